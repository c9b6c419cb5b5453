// The button picture list: twelve pictures that a button selects by name (dbIconName).
#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace orv {

// Number of pictures in the list.
inline constexpr int kButtonIconCount = 12;

// Index of the picture called `name`, compared case-sensitively: "none" is -1, then "New" 0,
// "Edit" 1, "Delete" 2, "OK" 3, "Cancel" 4, "Search" 5, "Printer" 6, "Report" 7, "Save" 8,
// "Exit" 9, "Excel" 10, "Database" 11. Nothing for any other name.
std::optional<int> buttonIconIndex(const QString& name);

// The picture at `index` (0 .. kButtonIconCount - 1); a null icon for any other index.
QIcon buttonIcon(int index);

} // namespace orv
