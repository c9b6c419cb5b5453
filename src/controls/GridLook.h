// Look and behaviour settings that the result grid and the tree share, and how they map to
// Qt's item views.
#pragma once

#include "controls/ControlLook.h"
#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

// The header names these view types only as pointer parameters of applyGridOptions and
// applyGridColors, so forward declarations are enough, and files that include it for the property
// and event lists do not pull in Qt's item-view headers.
class QAbstractItemView;
// applyGridOptions takes the header as a separate argument from the view, so the goHeader and
// goDisableColumnMoving bits act on it, while the other bits act on the view.
class QHeaderView;

// Stored properties common to TdbStringGridEx and TdbTreeView (the ones with a visible effect
// are declared by each class with its own setter).
#define ORV_GRID_LOOK_PROPS                                                                        \
    ORV_PROP(QString, dbListFields, QString())                                                     \
    ORV_PROP(QString, dbListFieldsNames, QString())                                                \
    ORV_PROP(QString, dbListFooters, QString())                                                    \
    ORV_PROP(QString, dbFilter, QString())                                                         \
    ORV_PROP(QString, dbCustomOrderBy, QString())                                                  \
    ORV_PROP(QString, dbSortField, QString())                                                      \
    ORV_PROP(bool, dbSortAsc, false)                                                               \
    ORV_PROP(QString, dbIncremSearch, QString())                                                   \
    ORV_PROP(int, AppearanceOptions, orv::vcl::kDefaultAppearanceOptions)                          \
    ORV_PROP(bool, AutoScroll, false)                                                              \
    ORV_PROP(QString, Caption, QString())                                                          \
    ORV_PROP(bool, EnableVisualStyles, true)                                                       \
    ORV_PROP(int, FixedCols, 0)                                                                    \
    ORV_PROP(int, FooterSize, 18)                                                                  \
    ORV_PROP(int, GridLinesColor, orv::kClBtnFace)                                                 \
    ORV_PROP(orv::vcl::TGridLinesStyle, GridLinesStyle, orv::vcl::TGridLinesStyle::lsActiveRows)   \
    ORV_PROP(orv::vcl::TGridStyle, GridStyle, orv::vcl::TGridStyle::gsReport)                      \
    ORV_PROP(orv::vcl::THeaderStyle, HeaderStyle, orv::vcl::THeaderStyle::hsAuto)                  \
    ORV_PROP(int, HighlightedTextColor, orv::kClWindowText)                                        \
    ORV_PROP(orv::vcl::THomeEndBehaviour, HomeEndBehaviour,                                        \
             orv::vcl::THomeEndBehaviour::hebTopBottom)                                            \
    ORV_PROP(int, InactiveSelectionColor, orv::kClBtnFace)                                         \
    ORV_PROP(int, InputSize, 16)                                                                   \
    ORV_PROP(bool, KeepUserSort, false)                                                            \
    ORV_PROP(bool, MouseWheelEnabled, true)                                                        \
    ORV_PROP(bool, ReadOnly, false)                                                                \
    ORV_PROP(int, SelectionColor, orv::kClHighlight)                                               \
    ORV_PROP(orv::vcl::TSelectionMoveDirection, SelectionMoveDirection,                            \
             orv::vcl::TSelectionMoveDirection::mdDown)                                            \
    ORV_PROP(orv::vcl::TSortedStyle, SortedStyle, orv::vcl::TSortedStyle::soDefault)               \
    ORV_PROP(bool, TabLeaveControl, true)                                                          \
    ORV_PROP(bool, WantReturns, false)                                                             \
    ORV_PROP(bool, WantTabs, false)                                                                \
    ORV_PROP(bool, AllowCreate, false)                                                             \
    ORV_PROP(bool, AllowEdit, false)                                                               \
    ORV_PROP(bool, AllowDelete, false)

// Events shared by the grid and the tree (without the grid's editing and row-move events).
#define ORV_GRID_EVENTS                                                                            \
    ORV_EVENT(dbOnAfterSort)                                                                       \
    ORV_EVENT(dbOnCellClick)                                                                       \
    ORV_EVENT(dbOnCellDoubleClick)                                                                 \
    ORV_EVENT(dbOnChange)                                                                          \
    ORV_EVENT(dbOnClick)                                                                           \
    ORV_EVENT(dbOnColumnResize)                                                                    \
    ORV_EVENT(dbOnDoubleClick)                                                                     \
    ORV_FOCUS_EVENTS                                                                               \
    ORV_EVENT(dbOnFooterClick)                                                                     \
    ORV_EVENT(dbOnHeaderClick)                                                                     \
    ORV_EVENT(dbOnHeaderDoubleClick)                                                               \
    ORV_KEY_EVENTS                                                                                 \
    ORV_EVENT(dbOnLoadProgress)                                                                    \
    ORV_MOUSE_EVENTS                                                                               \
    ORV_EVENT(dbOnResize)                                                                          \
    ORV_EVENT(dbOnSortColumn)

namespace orv {

// Applies the Options set (TGridOption bits) to `view` and its header: goGrid shows grid
// lines, goHeader the column header, goSelectFullRow selects rows, goDisableColumnMoving fixes
// the column order, goMultiSelect allows several selected rows.
void applyGridOptions(QAbstractItemView* view, QHeaderView* header, int options);

// Applies the selection and grid-line colours (designer colour values) to `view`.
void applyGridColors(QAbstractItemView* view, int selectionColor, int highlightedTextColor,
                     int inactiveSelectionColor);

} // namespace orv
