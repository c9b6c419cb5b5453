// The pictures of the image and file controls' own buttons.
#pragma once

#include <QIcon>

namespace orv {

enum class PictureIcon { OpenPicture, ExportPicture, DeletePicture, ChooseFile, FileMenu };

// The icon of `which` (compiled into the library).
QIcon pictureIcon(PictureIcon which);

} // namespace orv
