#include "controls/pictures/PictureIcons.h"

// The pictures are compiled into this static library; registering them from here makes sure
// the linker keeps them.
static void initPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace orv {

QIcon pictureIcon(PictureIcon which) {
    static const bool registered = (initPictureResources(), true);
    Q_UNUSED(registered);
    const char* name = "open";
    switch (which) {
    case PictureIcon::OpenPicture:
        name = "open";
        break;
    case PictureIcon::ExportPicture:
        name = "export";
        break;
    case PictureIcon::DeletePicture:
        name = "remove";
        break;
    case PictureIcon::ChooseFile:
        name = "choose";
        break;
    case PictureIcon::FileMenu:
        name = "filemenu";
        break;
    }
    return QIcon(QStringLiteral(":/orv/pictures/%1.svg").arg(QLatin1String(name)));
}

} // namespace orv
