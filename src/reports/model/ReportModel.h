// The typed model of a report template (.fr3): the report, its pages, bands and views, read by
// ReportReader and written back by ReportWriter. Every element of the file becomes one
// ReportObject of the matching kind; attributes the model knows are typed members, all others
// are kept verbatim (with their original order) so a template written back loses nothing.
//
// Units are those of the file: objects and bands in 96-dpi pixels, pages in millimetres.
#pragma once

#include "reports/model/PropData.h"
#include "reports/model/ReportValues.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace orv::reports {

enum class ObjectKind {
    Report,
    ReportPage,
    DataPage,
    DialogPage,
    Band,
    Memo,
    Picture,
    Line,
    Shape,
    Gradient,
    CheckBox,
    Subreport,
    Barcode,
    Barcode2D,
    QRcode,
    Rich,
    Chart,
    Cross,
    DialogControl,
    DataComponent,
    ListElement,
    Other
};

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    SubdetailData,
    DataBand4,
    DataBand5,
    DataBand6,
    GroupHeader,
    GroupFooter,
    ColumnHeader,
    ColumnFooter,
    Child,
    Overlay
};

using Attr = QPair<QString, QString>;

class ReportObject;
struct PropBinding;

// What a reader or writer needs to know about the file while converting values.
struct ValueContext {
    QChar decimalSeparator = u',';
};

class ReportObject {
public:
    ReportObject(ObjectKind kind, QString className);
    virtual ~ReportObject();
    ReportObject& operator=(const ReportObject&) = delete;

    // A deep copy (children included, parent left null).
    std::unique_ptr<ReportObject> clone() const;
    // The typed attributes of this object's class (base classes first).
    virtual const std::vector<PropBinding>& bindings() const;

    ObjectKind kind;
    QString className;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    int sourceLine = 0;
    ReportObject* parent = nullptr;
    std::vector<std::unique_ptr<ReportObject>> children;
    // Attributes the model does not know, verbatim, and the names of all attributes in file
    // order (the writer keeps that order).
    QList<Attr> extra;
    QStringList attributeOrder;

    ReportObject* addChild(std::unique_ptr<ReportObject> child);
    // The first descendant (or this) with that name, letter case ignored.
    ReportObject* find(const QString& objectName);
    // Depth-first walk over this object and its descendants.
    void forEach(const std::function<void(ReportObject&)>& fn);
    // The raw value of an unknown attribute, or `fallback`.
    QString extraValue(const QString& attr, const QString& fallback = QString()) const;

protected:
    // Copies the object's own members; children and parent are left out (clone() adds them).
    ReportObject(const ReportObject& other);
    virtual std::unique_ptr<ReportObject> cloneSelf() const = 0;
};

#define ORV_REPORT_CLONE(T)                                                                        \
    std::unique_ptr<ReportObject> cloneSelf() const override {                                     \
        return std::unique_ptr<ReportObject>(new T(*this));                                        \
    }

// Shared by views, bands and pages: font, frame, fill, visibility, data binding, events.
class ReportComponent : public ReportObject {
public:
    using ReportObject::ReportObject;
    const std::vector<PropBinding>& bindings() const override;

    bool visible = true;
    bool printable = true;
    bool parentFont = true;
    ReportFont font;
    ReportFrame frame;
    TColor color = clNone;
    int brushStyle = 0;  // bsSolid, bsClear, bsHorizontal, ...
    int align = 0;       // baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient
    int shiftMode = 0;   // smAlways, smDontShift, smWhenOverlapped
    int stretchMode = 0; // smDontStretch, smActualHeight, smMaxHeight
    QString dataSet, dataSetName, dataField;
    QString tagStr, url, style;
    QString onBeforePrint, onAfterPrint, onAfterData, onPreviewClick, onPreviewDblClick,
        onAfterCalcHeight;
};

struct DisplayFormat {
    enum Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Text;
    QString formatStr;
    QString decimalSeparator;
    bool operator==(const DisplayFormat&) const = default;
};

class MemoView : public ReportComponent {
public:
    MemoView(QString className, bool dotMatrix);
    const std::vector<PropBinding>& bindings() const override;

    bool dotMatrix;
    QString text;
    bool textInMemoText = false; // FR3 files store "Memo.Text" instead of "Text"
    int hAlign = 0;              // haLeft, haRight, haCenter, haBlock
    int vAlign = 0;              // vaTop, vaBottom, vaCenter
    DisplayFormat displayFormat;
    double gapX = 2, gapY = 1, lineSpacing = 2, charSpacing = 0;
    bool wordWrap = true, wordBreak = false, autoWidth = false, hideZeros = false;
    bool allowHTMLTags = false, allowExpressions = true, suppressRepeated = false;
    bool clipped = true, wysiwyg = true, underlines = false;
    int rotation = 0;
    QString expressionDelimiters = QStringLiteral("[,]");
    QString flowTo;
    QString highlightCondition;
    TColor highlightColor = clNone;
    ReportFont highlightFont;
    int dmpFontStyle = 0;

protected:
    ORV_REPORT_CLONE(MemoView)
};

class Band : public ReportComponent {
public:
    Band(QString className, BandKind bandKind);
    const std::vector<PropBinding>& bindings() const override;
    bool isDataBand() const;
    // 1 for master data, 2 detail, 3 subdetail, 4..6; 0 for other bands.
    int dataLevel() const;

    BandKind bandKind;
    QString child;
    bool keepChild = false, printChildIfInvisible = false, stretched = false;
    bool allowSplit = false, startNewPage = false, keepTogether = false;
    QString outlineText;
    // data bands
    int rowCount = 0, columns = 0;
    double columnWidth = 0, columnGap = 0;
    bool printIfDetailEmpty = false, footerAfterEach = false, keepFooter = false;
    bool keepHeader = false, vertical = false;
    QString filter;
    // group header
    QString condition;
    bool reprintOnNewPage = false, drillDown = false, resetPageNumbers = false;
    bool expandDrillDown = false, showFooterIfDrillDown = false;
    // page header/footer, overlay
    bool printOnFirstPage = true, printOnLastPage = true, printOnTop = false;

protected:
    ORV_REPORT_CLONE(Band)
};

// An embedded image: the graphic class named in the stream and the image file's bytes.
struct EmbeddedPicture {
    QString graphicClass;
    QByteArray data;          // a complete BMP/PNG/JPEG/GIF/EMF/WMF file; empty when none
    QString originalPropData; // kept so an untouched picture is written back byte for byte
};

class PictureView : public ReportComponent {
public:
    explicit PictureView(QString className);
    const std::vector<PropBinding>& bindings() const override;

    bool center = false, autoSize = false, stretched = true, keepAspectRatio = true;
    bool hightQuality = false, transparent = false;
    TColor transparentColor = clWhite;
    QString fileLink;
    EmbeddedPicture picture;

protected:
    ORV_REPORT_CLONE(PictureView)
};

class LineView : public ReportComponent {
public:
    explicit LineView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    bool diagonal = false, arrowStart = false, arrowEnd = false;

protected:
    ORV_REPORT_CLONE(LineView)
};

class ShapeView : public ReportComponent {
public:
    explicit ShapeView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    // skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2
    int shape = 0;
    int curve = 0;

protected:
    ORV_REPORT_CLONE(ShapeView)
};

class GradientView : public ReportComponent {
public:
    explicit GradientView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    // gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter
    int gradientStyle = 0;
    TColor beginColor = clWhite, endColor = 0x808080;

protected:
    ORV_REPORT_CLONE(GradientView)
};

class CheckBoxView : public ReportComponent {
public:
    explicit CheckBoxView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    TColor checkColor = clBlack;
    int checkStyle = 0;   // csCross, csCheck, csLineCross, csPlus
    int uncheckStyle = 0; // usEmpty, usCross, usLineCross, usMinus
    bool checked = true;
    QString expression;

protected:
    ORV_REPORT_CLONE(CheckBoxView)
};

class SubreportView : public ReportComponent {
public:
    explicit SubreportView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    QString page;
    bool printOnParent = false;

protected:
    ORV_REPORT_CLONE(SubreportView)
};

class BarcodeView : public ReportComponent {
public:
    explicit BarcodeView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    QString barType = QStringLiteral("bcCode39");
    int rotation = 0;
    QString text = QStringLiteral("12345678");
    QString expression;
    double zoom = 1, wideBarRatio = 2;
    bool showText = true, calcCheckSum = false;

protected:
    ORV_REPORT_CLONE(BarcodeView)
};

// QR text encodings, in the order templates name them.
enum class QrEncoding { Auto, Numeric, Alphanumeric, ISO88591, Utf8NoBom, Utf8Bom };

// The 2-D barcode view (QR, PDF417, DataMatrix) and our own QR object share this class; the
// QR object uses `qrMargin` for its quiet zone and a default text of its own.
class Barcode2DView : public ReportComponent {
public:
    Barcode2DView(QString className, bool qrObject);
    const std::vector<PropBinding>& bindings() const override;
    bool qrObject; // TfrxQRcode rather than the 2-D barcode view
    QString barType = QStringLiteral("bcCodeQR");
    QString text; // from HexData (UTF-16LE hex) or Text
    bool textAsHex = false;
    QString expression;
    int rotation = 0;
    double zoom = 1;
    bool showText = true, fontScaled = true;
    int quietZone = 0;
    QrEncoding encoding = QrEncoding::Auto;
    int errorLevel = 0; // ecL, ecM, ecQ, ecH
    double pixelSize = 2;
    int codePage = 0;
    int qrMargin = 2;

protected:
    ORV_REPORT_CLONE(Barcode2DView)
};

class RichView : public ReportComponent {
public:
    explicit RichView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    double gapX = 2, gapY = 1;
    QByteArray rtf; // from PropData "RichEdit"
    QString originalPropData;

protected:
    ORV_REPORT_CLONE(RichView)
};

// Charts and cross-tabs carry their data for the exporters; the engine draws their frame.
class ChartView : public ReportComponent {
public:
    explicit ChartView(QString className);
    QByteArray chartStream; // the "TPF0" form stream of the chart
    PropStream propData;
    QString originalPropData;

protected:
    ORV_REPORT_CLONE(ChartView)
};

class CrossView : public ReportComponent {
public:
    explicit CrossView(QString className);
    const std::vector<PropBinding>& bindings() const override;
    bool fromDataSet; // TfrxDBCrossView
    int rowLevels = 1, columnLevels = 1, cellLevels = 1;
    double addWidth = 0, addHeight = 0, nextCrossGap = 0;
    bool downThenAcross = false;
    QString rowFields, columnFields, cellFields; // lines
    QString memosXml;                            // PropData "Memos"
    QString originalPropData;

protected:
    ORV_REPORT_CLONE(CrossView)
};

class ReportPage : public ReportComponent {
public:
    ReportPage(QString className, bool dotMatrix);
    const std::vector<PropBinding>& bindings() const override;
    bool dotMatrix;
    double paperWidth = 210, paperHeight = 297;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    int paperSize = 9;
    bool landscape = false;
    int columns = 0;
    double columnWidth = 0;
    QString columnPositions;
    bool printOnPreviousPage = false, endlessHeight = false, endlessWidth = false;
    bool resetPageNumbers = false, titleBeforeHeader = true, printIfEmpty = true;
    bool backPictureVisible = true;
    int mirrorMode = 0;
    QString onManualBuild;

protected:
    ORV_REPORT_CLONE(ReportPage)
};

// Dialog pages, dialog controls, internal data components, FR5+ list elements and unknown
// classes: their attributes stay in `extra`, a few are typed for the engine.
class GenericObject : public ReportComponent {
public:
    GenericObject(ObjectKind kind, QString className);

protected:
    ORV_REPORT_CLONE(GenericObject)
};

struct ReportDataSetRef {
    QString dataSet;     // host component path (informational)
    QString dataSetName; // the name expressions use
    bool operator==(const ReportDataSetRef&) const = default;
};

struct ReportVariable {
    QString name;  // a leading space marks a category heading
    QString value; // expression text; empty = supplied by the host
    bool hasValue = false;
    bool isCategory() const { return name.startsWith(u' '); }
    bool operator==(const ReportVariable&) const = default;
};

class Report : public ReportComponent {
public:
    Report();
    const std::vector<PropBinding>& bindings() const override;

    ValueContext fileFormat; // decimal separator the file uses (kept when writing back)
    QString version;         // empty for FR 3.0x files
    QString scriptText = QStringLiteral("begin\r\n\r\nend.");
    QString scriptLanguage = QStringLiteral("PascalScript");
    bool doublePass = false, convertNulls = true, printIfEmpty = true, dotMatrixReport = false;
    QString onStartReport, onStopReport, onReportPrint;
    QList<ReportDataSetRef> dataSets;
    QList<ReportVariable> variables;

    // How the lists were stored: the root PropData (FR 3/4; `legacyCollections` for FR 3.0x)
    // or child elements (FR 5+); the original blob is kept for an untouched write-back.
    bool listsAsElements = false;
    bool legacyCollections = false;
    QString originalPropData;
    QList<ReportDataSetRef> originalDataSets;
    QList<ReportVariable> originalVariables;
    PropStream rootPropData;

    // The report pages (TfrxReportPage / TfrxDMPPage) in file order.
    std::vector<ReportPage*> reportPages() const;
    // A declared data set name with this spelling, letter case ignored; empty when none.
    QString declaredDataSet(const QString& nameAnyCase) const;

protected:
    ORV_REPORT_CLONE(Report)
};

// A typed attribute: how to read it into the object, its current text, and whether it holds
// the class default (a new object only writes what differs).
struct PropBinding {
    QString attr;
    std::function<bool(ReportObject&, const QString&, const ValueContext&)> read;
    std::function<QString(const ReportObject&, const ValueContext&)> format;
    std::function<bool(const ReportObject&)> isDefault;
    // The text to write when the attribute was not in the file: nullopt at the default.
    std::optional<QString> write(const ReportObject& o, const ValueContext& cx) const {
        if (isDefault(o))
            return std::nullopt;
        return format(o, cx);
    }
};

// The class of a new object for an element name (unknown names give a GenericObject).
std::unique_ptr<ReportObject> createObject(const QString& className);

} // namespace orv::reports
