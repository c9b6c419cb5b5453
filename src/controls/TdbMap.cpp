/*
 * Builds the map control around the program's map view. The constructor reads the geocoder address
 * from the map service settings, builds the right-click menu's three actions, sets zoom 10 and
 * routes every view signal into scriptEvent. For map clicks, marker clicks, double clicks and drag
 * ends, the script event goes out first and the matching OnGoogle handler runs after it. A right
 * click stores rightClick_ or rightClickedMarker_ before the menu opens, and the menu commands
 * read those fields later. fillMarkerInfo and markerValueText turn MarkerInfoHTML into a marker's
 * info text.
 */
#include "controls/TdbMap.h"

#include "controls/map/Geocoder.h"
#include "controls/map/MapServices.h"
#include "core/Dialogs.h"
#include "core/FormatSettings.h"
#include "core/lang/Lang.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace orv {

namespace {

// The three mouse-button flags appended to click events, in the order left, right, middle; a right
// click gives {false, true, false}.
QVariantList buttons(Qt::MouseButton b) {
    return {b == Qt::LeftButton, b == Qt::RightButton, b == Qt::MiddleButton};
}

} // namespace

TdbMap::TdbMap(QWidget* parent) : map::MapView(parent) {
    geocoderUrl_ = map::mapServiceConfig().geocoderUrl;
    menu_ = new QMenu(this);
    setMarker_ = menu_->addAction(lang().Set_marker, this, &TdbMap::SetMarkerHere);
    setMarkerAtAddress_ =
        menu_->addAction(lang().Set_marker_at_address, this, &TdbMap::SetMarkerAtAddress);
    deleteMarker_ = menu_->addAction(lang().Delete_marker, this, &TdbMap::DeleteMarker);
    setZoom(10);
    connectEvents();
}

TdbMap::~TdbMap() = default;

// One hook shared by every map, created on first use and empty until it is installed; while it is
// empty ShowMarkerForm returns false.
TdbMap::MarkerFormHook& TdbMap::markerFormHook() {
    static MarkerFormHook hook;
    return hook;
}

bool TdbMap::ShowMarkerForm(int index, bool asNewRecord) {
    // An index out of range or a missing hook gives false without calling anything.
    if (index < 0 || index >= markerCount() || !markerFormHook())
        return false;
    return markerFormHook()(*this, index, asNewRecord);
}

void TdbMap::setDefaultLatitude(double v) {
    // Each coordinate setter pans to the pair, taking the other coordinate's stored value.
    defaultLat_ = v;
    panTo({defaultLat_, defaultLng_});
}

void TdbMap::setDefaultLongitude(double v) {
    defaultLng_ = v;
    panTo({defaultLat_, defaultLng_});
}

void TdbMap::setDisableDoubleClickZoom(bool v) {
    disableDblZoom_ = v;
    // The property is inverted: DisableDoubleClickZoom true turns the view's double-click zoom
    // off.
    setDoubleClickZoom(!v);
}

void TdbMap::setDraggable(bool v) {
    draggable_ = v;
    setPanningEnabled(v);
}

void TdbMap::setEnableKeyboard(bool v) {
    keyboardOn_ = v;
    setKeyboardEnabled(v);
}

void TdbMap::setScrollWheel(bool v) {
    scrollWheel_ = v;
    setWheelZoom(v);
}

// The menu commands pass -1 as dbIdMarker for a marker that has no row yet, and DeleteMarker
// relies on that value. Returns the index the view gives the new marker.
int TdbMap::AddMarker(double latitude, double longitude, qint64 dbIdMarker, const QString& title) {
    Marker m;
    m.latitude = latitude;
    m.longitude = longitude;
    m.title = title;
    m.dbID = dbIdMarker;
    m.draggable = MarkersDraggable();
    return addMapMarker(m);
}

void TdbMap::showEvent(QShowEvent* event) {
    map::MapView::showEvent(event);
    // pageLoaded_ limits this to the first show. The zero-delay timer runs the fit after the event
    // loop resumes, once the view has its size.
    if (!pageLoaded_) {
        pageLoaded_ = true;
        // The view is ready once it has a size: the markers known by then are brought into view.
        QTimer::singleShot(0, this, &TdbMap::OnGoogleDownloadFinish);
    }
}

void TdbMap::OnGoogleDownloadFinish() {
    // With no markers nothing moves; one marker is panned to; two or more are zoomed to their
    // common bounds.
    if (markerCount() == 1)
        panTo({markers().first().latitude, markers().first().longitude});
    else if (markerCount() > 1)
        zoomToBounds(markersBounds());
}

// --- events ------------------------------------------------------------------------------

void TdbMap::connectEvents() {
    // Makes a slot that sends the named event with lat, lng, x, y.
    auto pos4 = [this](const char* event) {
        return [this, event](double lat, double lng, int x, int y) {
            emit scriptEvent(QString::fromLatin1(event), {lat, lng, x, y});
        };
    };
    connect(this, &MapView::mapDoubleClicked, this, pos4("MapDblClick"));
    connect(this, &MapView::mapMouseEntered, this, pos4("MapMouseEnter"));
    connect(this, &MapView::mapMouseLeft, this, pos4("MapMouseExit"));
    connect(this, &MapView::mapMouseMoved, this, pos4("MapMouseMove"));
    connect(this, &MapView::mapMoved, this, pos4("MapMove"));
    connect(this, &MapView::mapMoveEnded, this, pos4("MapMoveEnd"));
    connect(this, &MapView::mapMoveStarted, this, pos4("MapMoveStart"));
    connect(this, &MapView::zoomChanged, this,
            [this](int z) { emit scriptEvent(QStringLiteral("MapZoomChange"), {z}); });
    connect(this, &MapView::tilesFailed, this,
            [this] { emit scriptEvent(QStringLiteral("WebGMapsError"), {0}); });
    connect(
        this, &MapView::mapClicked, this,
        [this](double lat, double lng, int x, int y, Qt::MouseButton b) {
            // MapClick carries seven values: lat, lng, x, y, then the three button flags.
            emit scriptEvent(QStringLiteral("MapClick"), QVariantList{lat, lng, x, y} + buttons(b));
            OnGoogleMapClick(lat, lng, x, y, b);
        });
    // Values for marker events: title, index, latitude, longitude. marker4 emits only for an index
    // inside the list.
    auto markerValues = [this](int i) {
        const Marker& m = markers()[i];
        return QVariantList{m.title, i, m.latitude, m.longitude};
    };
    auto marker4 = [this, markerValues](const char* event) {
        return [this, event, markerValues](int i) {
            if (i >= 0 && i < markerCount())
                emit scriptEvent(QString::fromLatin1(event), markerValues(i));
        };
    };
    connect(this, &MapView::markerDragged, this, marker4("MarkerDrag"));
    connect(this, &MapView::markerDragStarted, this, marker4("MarkerDragStart"));
    connect(this, &MapView::markerMouseDown, this, marker4("MarkerMouseDown"));
    connect(this, &MapView::markerMouseEntered, this, marker4("MarkerMouseEnter"));
    connect(this, &MapView::markerMouseLeft, this, marker4("MarkerMouseExit"));
    connect(this, &MapView::markerMouseUp, this, marker4("MarkerMouseUp"));
    connect(this, &MapView::markerClicked, this, [this, markerValues](int i, Qt::MouseButton b) {
        emit scriptEvent(QStringLiteral("MarkerClick"), markerValues(i) + buttons(b));
        OnGoogleMarkerClick(i, b);
    });
    connect(this, &MapView::markerDoubleClicked, this, [this, markerValues](int i) {
        emit scriptEvent(QStringLiteral("MarkerDblClick"), markerValues(i));
        OnGoogleMarkerDblClick(i);
    });
    connect(this, &MapView::markerDragEnded, this,
            [this, markerValues](int i, double lat, double lng) {
                emit scriptEvent(QStringLiteral("MarkerDragEnd"), markerValues(i));
                OnGoogleMarkerDragEnd(i, lat, lng);
            });
    connect(this, &MapView::infoWindowCloseClicked, this,
            [this](int i) { emit scriptEvent(QStringLiteral("MarkerInfoWindowCloseClick"), {i}); });
    // Polyline and polygon events carry only their id; their clicks also carry the three button
    // flags.
    auto id1 = [this](const char* event) {
        return [this, event](int i) { emit scriptEvent(QString::fromLatin1(event), {i}); };
    };
    auto idClick = [this](const char* event) {
        return [this, event](int i, Qt::MouseButton b) {
            emit scriptEvent(QString::fromLatin1(event), QVariantList{i} + buttons(b));
        };
    };
    connect(this, &MapView::polylineClicked, this, idClick("PolylineClick"));
    connect(this, &MapView::polylineDoubleClicked, this, id1("PolylineDblClick"));
    connect(this, &MapView::polylineMouseDown, this, id1("PolylineMouseDown"));
    connect(this, &MapView::polylineMouseEntered, this, id1("PolylineMouseEnter"));
    connect(this, &MapView::polylineMouseLeft, this, id1("PolylineMouseExit"));
    connect(this, &MapView::polylineMouseUp, this, id1("PolylineMouseUp"));
    connect(this, &MapView::polylineChanged, this, id1("PolylineChanged"));
    connect(this, &MapView::polygonClicked, this, idClick("PolygonClick"));
    connect(this, &MapView::polygonDoubleClicked, this, id1("PolygonDblClick"));
    connect(this, &MapView::polygonMouseDown, this, id1("PolygonMouseDown"));
    connect(this, &MapView::polygonMouseEntered, this, id1("PolygonMouseEnter"));
    connect(this, &MapView::polygonMouseLeft, this, id1("PolygonMouseExit"));
    connect(this, &MapView::polygonMouseUp, this, id1("PolygonMouseUp"));
    connect(this, &MapView::polygonChanged, this, id1("PolygonChanged"));
}

void TdbMap::openMenu(bool onMarker) {
    // A marker click shows only Delete marker, and a click on the surface shows only the two set
    // commands. popup() returns at once, and the chosen command runs later.
    setMarker_->setVisible(!onMarker);
    setMarkerAtAddress_->setVisible(!onMarker);
    deleteMarker_->setVisible(onMarker);
    menu_->popup(QCursor::pos());
}

void TdbMap::OnGoogleMapClick(double lat, double lng, int, int, Qt::MouseButton button) {
    // Only a right click opens the menu, and only while DisableMenu is false; the stored position
    // is what SetMarkerHere uses.
    if (button != Qt::RightButton || DisableMenu())
        return;
    rightClick_ = {lat, lng};
    openMenu(false);
}

void TdbMap::OnGoogleMarkerClick(int index, Qt::MouseButton button) {
    if (index < 0 || index >= markerCount())
        return;
    if (button == Qt::RightButton) {
        rightClickedMarker_ = index;
        openMenu(true);
    } else if (button == Qt::LeftButton && !MarkerInfoHTML().isEmpty()) {
        openInfoWindow(index, markerInfoText(index));
    }
}

void TdbMap::OnGoogleMarkerDblClick(int index) {
    // Needs a marker form. Every info window is closed first so that none stays open while the
    // form is shown.
    if (FormMarker().isEmpty() || index < 0 || index >= markerCount())
        return;
    if (!MarkerInfoHTML().isEmpty())
        for (int i = 0; i < markerCount(); ++i)
            closeInfoWindow(i);
    ShowMarkerForm(index, false);
}

void TdbMap::OnGoogleMarkerDragEnd(int index, double lat, double lng) {
    if (index < 0 || index >= markerCount())
        return;
    Marker& m = markerList()[index];
    m.latitude = lat;
    m.longitude = lng;
    // PosChanged marks the marker as moved for the later save; markersChanged is called after the
    // stored position has been updated.
    m.PosChanged = true;
    markersChanged();
}

// --- menu commands -----------------------------------------------------------------------

void TdbMap::SetMarkerHere() {
    // In single-marker mode the new marker replaces every existing one.
    if (!ManyMarkers())
        clearMarkers();
    const int index = AddMarker(rightClick_.lat, rightClick_.lng, -1, QString());
    // With a marker form, a new marker whose form is not confirmed is removed again, but only
    // while its index is still within the list.
    if (!FormMarker().isEmpty() && !ShowMarkerForm(index, true) && index < markerCount())
        deleteMapMarker(index);
}

void TdbMap::SetMarkerAtAddress() {
    const auto answer =
        dialogs().input(lang().Set_marker_at_address, lang().Address, QString(), window());
    // A cancelled dialog or an empty address changes nothing.
    if (!answer || answer->isEmpty())
        return;
    const map::GeocodeOutcome found = map::geocodeAddress(geocoderUrl_, *answer);
    // A failed lookup shows a message and returns before any marker is cleared, so the existing
    // markers stay.
    if (!found.result) {
        showMessage(QStringLiteral("Problem with the geocoding of the address."), QString(),
                    MsgIcon::None, MbOk, window());
        return;
    }
    if (!ManyMarkers())
        clearMarkers();
    const map::LatLng at = found.result->position;
    AddMarker(at.lat, at.lng, -1, QString());
    panTo(at);
}

void TdbMap::DeleteMarker() {
    const int i = rightClickedMarker_;
    if (i < 0 || i >= markerCount())
        return;
    // Resetting to -1 makes a second call without a new right click do nothing.
    rightClickedMarker_ = -1;
    Marker& m = markerList()[i];
    // In many-marker mode a marker that has a row (dbID not -1) is only hidden and marked with
    // "delete". Any other marker is removed from the list.
    if (ManyMarkers() && m.dbID != -1) {
        // Kept (hidden) so that the save deletes its row.
        m.data = QStringLiteral("delete");
        m.visible = false;
        closeInfoWindow(i);
        markersChanged();
    } else {
        deleteMapMarker(i);
    }
}

// --- info windows ------------------------------------------------------------------------

QString TdbMap::markerInfoText(int index) const {
    // An index out of range gives an empty text.
    if (index < 0 || index >= markerCount())
        return {};
    return fillMarkerInfo(MarkerInfoHTML(), markers()[index], dbFieldLatitude(), dbFieldLongitude(),
                          formatSettings().DecimalSeparator);
}

QString markerValueText(const QVariant& value, QChar decimalSeparator) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits, with the point swapped for the separator: 3.5 with ',' gives
        // "3,5".
        QString s = QString::number(value.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), decimalSeparator);
        return s;
    }
    default:
        return value.toString();
    }
}

QString fillMarkerInfo(const QString& templ, const map::MapMarker& marker, const QString& latField,
                       const QString& lngField, QChar decimalSeparator) {
    QString text = templ;
    // Walks the field/value pairs up to the shorter list. Line breaks are removed inside this
    // loop, so a marker with no values keeps the template's line breaks. Given "<b>{Name}</b>" and
    // the field "name" with the value "A&B", the result is "<b>A&amp;B</b>".
    for (int i = 0; i < marker.arrayFields.size() && i < marker.arrayValues.size(); ++i) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        text.replace(QLatin1Char('{') + marker.arrayFields[i] + QLatin1Char('}'),
                     markerValueText(marker.arrayValues[i], decimalSeparator).toHtmlEscaped(),
                     Qt::CaseInsensitive);
    }
    // The coordinates are filled after the value loop and are not escaped. Unlike the value
    // placeholders, these and "{id}" match letter case exactly. If a column in the value lists
    // already filled this placeholder, nothing is left to replace here. Latitude 48.2 with ','
    // gives "48,2".
    text.replace(QLatin1Char('{') + latField + QLatin1Char('}'),
                 markerValueText(marker.latitude, decimalSeparator));
    text.replace(QLatin1Char('{') + lngField + QLatin1Char('}'),
                 markerValueText(marker.longitude, decimalSeparator));
    // A marker without a row shows -1 here.
    text.replace(QStringLiteral("{id}"), QString::number(marker.dbID));
    return text;
}

} // namespace orv
