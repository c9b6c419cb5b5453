// TPicture: holds one graphic (or none) and loads and saves it.
//
// A picture of a control (TImage.Picture) is linked: it keeps one raster graphic that shows
// what the control shows, so loading, assigning or drawing into it changes the control.
#pragma once

#include "script/host/GfxObjects.h"

#include <memory>

namespace orv::host {

class ScriptGraphic;

class ScriptPicture final : public GfxObject {
public:
    // `linked`: the viewer-linked raster graphic of a control, kept for the picture's life;
    // nullptr for a free picture.
    explicit ScriptPicture(std::shared_ptr<ScriptGraphic> linked = nullptr);
    ~ScriptPicture() override;

    // The graphic held; nullptr when the picture is empty.
    std::shared_ptr<ScriptGraphic> graphic() const;
    // The picture as a bitmap: the raster graphic held, or a new empty one replacing a
    // metafile or nothing (a linked picture always answers its own).
    std::shared_ptr<ScriptGraphic> bitmap();
    // Holds a copy of `source` (of the same kind); nullptr empties the picture.
    void assign(const ScriptGraphic* source);

    int width() const;
    int height() const;
    // Reads a picture file into a raster graphic. False with `*error` set when it cannot.
    bool loadFromFile(const QString& fileName, QString* error);
    // Writes the graphic held; an empty picture is an error.
    bool saveToFile(const QString& fileName, QString* error) const;

private:
    std::shared_ptr<ScriptGraphic> graphic_;
    bool linked_ = false;
};

} // namespace orv::host
