// JpegResize and PictureResizeToJpg: a picture file shrunk (or enlarged) into a JPEG file.
#include "script/api/ApiParts.h"
#include "script/api/PictureResize.h"

namespace orv::scriptapi {

namespace {

// Calls resizePictureFile with the input path, output path, width, height and quality taken from
// arguments 0 to 4, then maps its outcome kind to the script. Written gives true and OtherKind
// gives false. OpenFailed and NotAPicture raise their own exception classes. CannotResize breaks
// out of the switch, and so does any kind not listed; both reach the final
// EInvalidGraphicOperation raise. Each raise carries the result's message.
Value resize(const NativeCall& c, bool jpegOnly) {
    const PictureResizeResult r =
        resizePictureFile({S(c, 0), S(c, 1), int(I(c, 2)), int(I(c, 3)), int(I(c, 4)), jpegOnly});
    switch (r.kind) {
    case PictureResizeResult::Written:
        return boolean(true);
    case PictureResizeResult::OtherKind:
        return boolean(false); // a kind this function does not handle
    case PictureResizeResult::OpenFailed:
        script::raiseError("EFOpenError", r.message);
    case PictureResizeResult::NotAPicture:
        script::raiseError("EInvalidGraphic", r.message);
    case PictureResizeResult::CannotResize:
        break;
    }
    script::raiseError("EInvalidGraphicOperation", r.message);
}

} // namespace

void installPictureFunctions(ScriptRegistry& r) {
    // The two graphic exception classes go into the global registry, because script::raiseError
    // raises by class name.
    for (const char* e : {"EInvalidGraphic", "EInvalidGraphicOperation"})
        ScriptRegistry::global().addClass(QString::fromLatin1(e), QStringLiteral("Exception"));

    // JpegResize and PictureResizeToJpg share the resize helper and differ only in the jpegOnly
    // flag it passes on. The width, height and quality defaults come from the declared signatures.
    r.addFunction("function JpegResize(InJpgFile, OutJpgFile: string; NewWidth: integer = -1; "
                  "NewHeight: integer = -1; Quality: integer = 80): Variant",
                  [](NativeCall& c) { return resize(c, true); });
    r.addFunction("function PictureResizeToJpg(InFile, OutFile: string; NewWidth: integer = -1; "
                  "NewHeight: integer = -1; Quality: integer = 80): Variant",
                  [](NativeCall& c) { return resize(c, false); });
}

} // namespace orv::scriptapi
