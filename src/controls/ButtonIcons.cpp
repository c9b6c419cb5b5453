/*
 * Maps the twelve picture names to indexes by their place in one fixed list. It turns an index
 * into an icon loaded from compiled-in resources and registers those resources on first use.
 */
#include "controls/ButtonIcons.h"

#include <QStringList>

// The pictures are compiled into this static library; registering them from here makes sure
// the linker keeps them.
static void initButtonIconResources() {
    Q_INIT_RESOURCE(buttonicons);
}

namespace orv {

namespace {

const QStringList& iconNames() {
    // The order of this list fixes the indexes, and it must hold kButtonIconCount entries.
    static const QStringList names = {
        QStringLiteral("New"),     QStringLiteral("Edit"),   QStringLiteral("Delete"),
        QStringLiteral("OK"),      QStringLiteral("Cancel"), QStringLiteral("Search"),
        QStringLiteral("Printer"), QStringLiteral("Report"), QStringLiteral("Save"),
        QStringLiteral("Exit"),    QStringLiteral("Excel"),  QStringLiteral("Database")};
    return names;
}

} // namespace

std::optional<int> buttonIconIndex(const QString& name) {
    // "none" gives -1, which differs from an unknown name: that gives no value at all.
    if (name == QLatin1String("none"))
        return -1;
    const int i = int(iconNames().indexOf(name));
    if (i < 0)
        return std::nullopt;
    return i;
}

QIcon buttonIcon(int index) {
    if (index < 0 || index >= kButtonIconCount)
        return {};
    // Static initialisation runs the registration once, on the first call with a valid index.
    static const bool registered = (initButtonIconResources(), true);
    Q_UNUSED(registered);
    // The file name is the list name in lower case: index 3 loads :/orv/buttonicons/ok.svg.
    return QIcon(QStringLiteral(":/orv/buttonicons/%1.svg").arg(iconNames().at(index).toLower()));
}

} // namespace orv
