// Edits of the template model that the designer makes: new bands and objects with unique
// names, the band stack of a page, the objects under a point or in a rectangle, and typed
// properties read and written by attribute name across several objects. No widgets: the
// functions work on the model only and are tested without a window.
#pragma once

#include "reports/model/ReportModel.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orv::reports::design {

// The caption of a band kind as designers show it ("Master data", "Page header", ...).
QString bandKindTitle(BandKind kind);
// The element class of a band kind ("TfrxMasterData").
QString bandClassName(BandKind kind);
// Every band kind, in the order the insert menu lists them.
const std::vector<BandKind>& allBandKinds();

// The object classes the designer inserts, with their menu titles, in menu order.
struct ObjectClass {
    QString className;
    QString title;
};
const std::vector<ObjectClass>& insertableObjects();

// A name that no object of `report` has yet: `base` followed by the lowest free number.
QString uniqueName(Report& report, const QString& base);

// An empty report of one A4 portrait page with 10 mm margins (the designer's defaults), the
// data set "Report" declared, and `variables` as its variables.
std::unique_ptr<Report> newReport(const QList<ReportVariable>& variables = {});

// The bands of `page`, ordered by Top (the order they are stacked on the canvas).
std::vector<Band*> bandsOf(ReportPage& page);
// Width of the printable area of `page` in 96-dpi pixels.
double printableWidth(const ReportPage& page);

// Adds a band of `kind` to `page` under the lowest band (with the designer's gap), full width,
// named uniquely. A data band is bound to the report's first data set. Returns the band.
Band* insertBand(Report& report, ReportPage& page, BandKind kind);

// Adds an object of `className` to `band` at `rect` (band coordinates, 96-dpi pixels), named
// uniquely after its class; nullptr for a class the designer does not insert.
ReportObject* insertObject(Report& report, Band& band, const QString& className, QRectF rect);

// A memo on `band` at `at` that prints `expression` ("[Report.\"Name\"]" or "[Var]").
MemoView* insertFieldMemo(Report& report, Band& band, const QString& expression, QPointF at);

// The object's rectangle in page coordinates (printable area, 96-dpi pixels): a band's own
// rectangle, a view's offset by its band.
QRectF pageRect(const ReportObject& object);

// The topmost view of `page` under `point` (page coordinates), else the band under it, else
// nullptr.
ReportObject* objectAt(ReportPage& page, QPointF point);
// The views of `page` whose rectangles intersect `rect` (page coordinates).
std::vector<ReportObject*> viewsIn(ReportPage& page, const QRectF& rect);
// The band of `page` under `point`, or nullptr.
Band* bandAt(ReportPage& page, QPointF point);

// The attribute names the designer edits that all of `objects` have (in the first object's
// binding order); empty for no objects.
QStringList commonProperties(const std::vector<ReportObject*>& objects);
// The value of `attr` shared by all `objects` as the file writes it; nullopt when they differ.
std::optional<QString> sharedValue(const std::vector<ReportObject*>& objects, const QString& attr,
                                   const ValueContext& cx);
// Sets `attr` to `text` on every object. False (nothing changed) when the text is not a valid
// value for one of them; `error` then says why.
bool setProperty(const std::vector<ReportObject*>& objects, const QString& attr,
                 const QString& text, const ValueContext& cx, QString* error = nullptr);

// Aligning and spacing views as a group. The first view is the reference for aligning and
// sizes; spacing keeps the outermost views and spreads the others evenly between them.
enum class Arrange {
    Lefts,
    Rights,
    Tops,
    Bottoms,
    HorizontalCentres,
    VerticalCentres,
    SameWidth,
    SameHeight,
    SpaceAcross,
    SpaceDown
};
// Arranges the views among `objects` (bands and pages are left out). False when there are too
// few views (two, or three for spacing) or nothing moved.
bool arrangeViews(const std::vector<ReportObject*>& objects, Arrange how);

// Removes `object` from its parent (views and bands; pages and the report stay).
void removeObject(ReportObject& object);

// Text a designer clipboard holds for `objects` (an XML fragment of the views), and the views
// read back from such text (empty for anything else).
QString objectsToText(const std::vector<ReportObject*>& objects, const ValueContext& cx);
std::vector<std::unique_ptr<ReportObject>> objectsFromText(const QString& text);

} // namespace orv::reports::design
