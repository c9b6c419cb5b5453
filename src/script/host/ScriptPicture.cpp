/*
 * Keeps at most one graphic in a shared pointer, in one of two modes fixed at construction: a
 * linked picture keeps its control's graphic for life and changes it in place, while a free
 * picture swaps in new graphic objects when it assigns or loads.
 */
#include "script/host/ScriptPicture.h"

#include "script/host/ScriptGraphic.h"

namespace orv::host {

ScriptPicture::ScriptPicture(std::shared_ptr<ScriptGraphic> linked)
    : graphic_(std::move(linked)), linked_(graphic_ != nullptr) {}

ScriptPicture::~ScriptPicture() = default;

std::shared_ptr<ScriptGraphic> ScriptPicture::graphic() const {
    if (graphic_)
        graphic_->refresh();
    // A linked picture always holds a graphic but counts as empty when that graphic is; a free
    // picture holding an empty graphic still answers it.
    if (!graphic_ || (linked_ && graphic_->isEmpty()))
        return nullptr;
    return graphic_;
}

std::shared_ptr<ScriptGraphic> ScriptPicture::bitmap() {
    if (!graphic_ || graphic_->kind() != ScriptGraphic::Kind::Raster)
        graphic_ = std::make_shared<ScriptGraphic>(ScriptGraphic::Kind::Raster);
    graphic_->refresh();
    return graphic_;
}

void ScriptPicture::assign(const ScriptGraphic* source) {
    if (linked_) {
        if (source)
            graphic_->assign(*source);
        else
            graphic_->setImage(QImage());
        return;
    }
    if (!source) {
        graphic_.reset();
        return;
    }
    // A new object of the source's kind, so the picture never shares the caller's graphic object.
    auto copy = std::make_shared<ScriptGraphic>(source->kind());
    copy->assign(*source);
    graphic_ = std::move(copy);
}

int ScriptPicture::width() const {
    const auto g = graphic();
    return g ? g->width() : 0;
}

int ScriptPicture::height() const {
    const auto g = graphic();
    return g ? g->height() : 0;
}

bool ScriptPicture::loadFromFile(const QString& fileName, QString* error) {
    if (linked_)
        return graphic_->loadFromFile(fileName, error);
    // Loads into a fresh graphic and swaps it in only on success, so a failed load keeps the
    // previous picture.
    auto loaded = std::make_shared<ScriptGraphic>(ScriptGraphic::Kind::Raster);
    if (!loaded->loadFromFile(fileName, error))
        return false;
    graphic_ = std::move(loaded);
    return true;
}

bool ScriptPicture::saveToFile(const QString& fileName, QString* error) const {
    const auto g = graphic();
    if (!g) {
        *error = QStringLiteral("The picture is empty: nothing to save to \"%1\"").arg(fileName);
        return false;
    }
    return g->saveToFile(fileName, error);
}

} // namespace orv::host
