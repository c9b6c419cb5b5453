#include "controls/Anchors.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QResizeEvent>
#include <QString>
#include <QWidget>

namespace orv {

namespace {

const char* const kAnchorsProperty = "Anchors";

// Moves the anchored children of the widget it watches when that widget changes size.
class AnchorKeeper final : public QObject {
public:
    explicit AnchorKeeper(QWidget* parent) : QObject(parent), size_(parent->size()) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent()) {
            const QSize now = static_cast<QResizeEvent*>(event)->size();
            const int dx = now.width() - size_.width();
            const int dy = now.height() - size_.height();
            size_ = now;
            if (dx != 0 || dy != 0)
                moveChildren(static_cast<QWidget*>(watched), dx, dy);
        }
        return false;
    }

    void resetBase() { size_ = static_cast<QWidget*>(parent())->size(); }

private:
    static void shift(int sidesA, int sidesB, int delta, int& pos, int& length, bool& half) {
        if ((sidesA != 0) && (sidesB != 0))
            length += delta;
        else if (sidesB != 0)
            pos += delta;
        else if (sidesA == 0)
            half = true;
    }

    void moveChildren(QWidget* parent, int dx, int dy) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow())
                continue;
            const int sides = anchors(w);
            if (sides == kDefaultAnchors)
                continue;
            // Work on the unclamped rectangle, so that a parent that passes through a tiny
            // size (as pages do while they are laid out) gives its children their full size
            // back. A control moved by the program since then starts from its new place.
            auto it = tracked_.find(w);
            if (it == tracked_.end()) {
                connect(w, &QObject::destroyed, this, [this, w] { tracked_.remove(w); });
                it = tracked_.insert(w, {w->geometry(), w->geometry()});
            } else if (it->applied != w->geometry()) {
                *it = {w->geometry(), w->geometry()};
            }
            QRect& r = it->logical;
            int x = r.x(), y = r.y(), width = r.width(), height = r.height();
            bool halfX = false, halfY = false;
            shift(sides & AnchorLeft, sides & AnchorRight, dx, x, width, halfX);
            shift(sides & AnchorTop, sides & AnchorBottom, dy, y, height, halfY);
            // Neither side anchored: the centre keeps its relative place.
            if (halfX)
                x = (x * 2 + dx) / 2;
            if (halfY)
                y = (y * 2 + dy) / 2;
            r = QRect(x, y, width, height);
            it->applied = QRect(x, y, std::max(0, width), std::max(0, height));
            w->setGeometry(it->applied);
        }
    }

    struct Tracked {
        QRect logical; // may have a negative size
        QRect applied; // what the widget was given
    };
    QHash<QWidget*, Tracked> tracked_;
    QSize size_;
};

// The keeper watching `parent`, if any. (The keeper has no meta-object of its own, so it is
// recognised by its C++ type.)
AnchorKeeper* keeperOf(QObject* parent) {
    for (QObject* o : parent->children())
        if (auto* k = dynamic_cast<AnchorKeeper*>(o))
            return k;
    return nullptr;
}

} // namespace

int parseAnchors(const QString& text) {
    if (text.size() != 4)
        return -1;
    int sides = 0;
    const int bits[4] = {AnchorLeft, AnchorTop, AnchorRight, AnchorBottom};
    for (int i = 0; i < 4; ++i)
        if (text.at(i) == QLatin1Char('2'))
            sides |= bits[i];
    return sides;
}

void setAnchors(QWidget* widget, int sides) {
    widget->setProperty(kAnchorsProperty, sides);
    QWidget* parent = widget->parentWidget();
    if (!parent || sides == kDefaultAnchors)
        return;
    if (!keeperOf(parent)) {
        auto* keeper = new AnchorKeeper(parent);
        parent->installEventFilter(keeper);
    }
}

int anchors(const QWidget* widget) {
    const QVariant v = widget->property(kAnchorsProperty);
    return v.isValid() ? v.toInt() : kDefaultAnchors;
}

void resetAnchorBase(QWidget* root) {
    if (AnchorKeeper* k = keeperOf(root))
        k->resetBase();
    for (QObject* o : root->findChildren<QObject*>())
        if (auto* k = dynamic_cast<AnchorKeeper*>(o))
            k->resetBase();
}

} // namespace orv
