/*
 * Turns the child elements of one form's forms.xml element into widgets on that form.
 * loadFormControls makes one ControlLoader and walks the element tree depth-first. For each
 * element it claims the name, creates the widget from its catalog class, applies the own attribute
 * specs, runs class-specific fix-ups, reads dbOn* event properties, applies the common groups, and
 * then loads the children. Names must be unique across the whole form regardless of letter case.
 * Tab sheets take a separate path because their ordering within the page control interleaves with
 * reading their attributes. finishTabOrder runs last and chains focus from the TabOrder values
 * gathered on the way.
 */
#include "forms/ControlLoader.h"
#include "controls/ControlLook.h"
#include "controls/TdbButton.h"
#include "controls/TdbEdit.h"
#include "controls/TdbLabel.h"
#include "controls/TdbMap.h"
#include "controls/TdbPageControl.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTabSheet.h"
#include "forms/AttributeSyntax.h"
#include "forms/ControlCatalog.h"
#include "forms/TAForm.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>

namespace orv {

namespace {

using K = AttrKind;

// One control taking part in the tab order: its TabOrder attribute as written, its name.
struct TabEntry {
    // The text as written; it is parsed only in finishTabOrder.
    QString order;
    // A QPointer, so a widget deleted before finishTabOrder reads as null and is skipped there.
    QPointer<QWidget> widget;
};

class ControlLoader {
public:
    ControlLoader(LoadContext& ctx, TAForm& form, const QString& formName)
        : ctx_(ctx), form_(form), formName_(formName) {}

    void loadChildren(QWidget* parent, const QDomElement& element);
    void finishTabOrder();

private:
    void loadElement(QWidget* parent, const QDomElement& child);
    bool claimName(const QDomElement& element, const QString& name);
    void loadTabSheet(TdbPageControl* pages, const QDomElement& element);
    void applyCommon(QWidget* w, const QDomElement& el, const ControlClass& cls);
    void applyFont(QWidget* w, const QDomElement& el, const ControlClass& cls);
    void afterOwnAttributes(QWidget* w, const QDomElement& el);
    void readEvents(QWidget* w, const QDomElement& el);

    LoadContext& ctx_;
    TAForm& form_;
    QString formName_;
    // Keyed by lower-case name, so "Edit1" and "edit1" collide. The stored element supplies the
    // line of the first owner for the error message.
    QHash<QString, QDomElement> names_; // lower-case name -> element that took it
    // applyCommon appends here in document order for classes with GroupTab. The order matters
    // because equal TabOrder values keep it.
    QList<TabEntry> tabEntries_;
};

void ControlLoader::loadChildren(QWidget* parent, const QDomElement& element) {
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        loadElement(parent, child);
}

// Fails with an error on an empty, invalid or already used name, and the caller then skips the
// element with its whole subtree. The first element to claim a name keeps it.
bool ControlLoader::claimName(const QDomElement& element, const QString& name) {
    if (name.isEmpty()) {
        ctx_.error(element, QStringLiteral("%1 has no Name").arg(element.tagName()));
        return false;
    }
    if (!isValidIdentifier(name)) {
        ctx_.error(element, QStringLiteral("control name \"%1\" is not a valid identifier (a "
                                           "letter or _ followed by letters, digits or _)")
                                .arg(name));
        return false;
    }
    const QString key = name.toLower();
    if (const auto it = names_.constFind(key); it != names_.constEnd()) {
        ctx_.error(element, QStringLiteral("a control named \"%1\" already exists on form %2 "
                                           "(line %3)")
                                .arg(name, formName_)
                                .arg(it->lineNumber()));
        return false;
    }
    names_.insert(key, element);
    return true;
}

// An unknown element is warned about and its whole subtree is dropped.
void ControlLoader::loadElement(QWidget* parent, const QDomElement& child) {
    const QString tag = child.tagName();
    const ControlClass* cls = findControlClass(tag);
    if (!cls) {
        ctx_.warning(child, QStringLiteral("unknown element <%1> ignored").arg(tag));
        return;
    }
    auto* pages = qobject_cast<TdbPageControl*>(parent);
    // Tab sheets are checked before claimName because loadTabSheet claims the name itself. A sheet
    // is accepted only directly under a page control.
    if (tag == QLatin1String("TdbTabSheet")) {
        if (!pages) {
            ctx_.warning(child, QStringLiteral("TdbTabSheet outside a TdbPageControl ignored"));
            return;
        }
        loadTabSheet(pages, child);
        return;
    }
    const QString name = child.attribute(QStringLiteral("Name"));
    if (!claimName(child, name))
        return;
    // Pages of a page control are its tab sheets only; other controls go on the current page
    // area as in the designer, i.e. into the page control's own client area.
    QWidget* w = cls->create(parent);
    w->setObjectName(name);
    for (const AttrSpec& spec : cls->attributes)
        applyAttribute(ctx_, w, child, spec);
    // The fix-ups read values that the own specs have just set. The common groups come afterwards,
    // and the children come last, so a child's tab entry follows its parent's.
    afterOwnAttributes(w, child);
    readEvents(w, child);
    applyCommon(w, child, *cls);
    // A non-container with children drops all of them; only the first child is named in the
    // warning.
    if (cls->container)
        loadChildren(w, child);
    else if (!child.firstChildElement().isNull())
        ctx_.warning(child.firstChildElement(),
                     QStringLiteral("%1 cannot hold controls; <%2> ignored")
                         .arg(tag, child.firstChildElement().tagName()));
}

void ControlLoader::loadTabSheet(TdbPageControl* pages, const QDomElement& element) {
    const QString name = element.attribute(QStringLiteral("Name"));
    if (!claimName(element, name))
        return;
    // Created without a parent; addSheet places it in the page control. Caption and PageIndex are
    // read first because the sort below uses PageIndex.
    auto* sheet = new TdbTabSheet;
    sheet->setObjectName(name);
    applyAttribute(ctx_, sheet, element, {"Caption", K::Text, ""});
    applyAttribute(ctx_, sheet, element, {"PageIndex", K::Int, "0"});
    // Only the exact text "False" disables the sheet. Other controls read dbEnabled through
    // parseVclBool, where "false" and "0" also disable.
    sheet->setSheetEnabled(element.attribute(QStringLiteral("dbEnabled")) !=
                           QLatin1String("False"));
    pages->addSheet(sheet);
    // Pages are put in PageIndex order; each page moved becomes the active one in turn.
    for (int g = 0; g < pages->count(); ++g) {
        QList<TdbTabSheet*> atG;
        for (int i = 0; i < pages->count(); ++i)
            if (TdbTabSheet* s = pages->sheet(i); s && s->pageIndex() == g)
                atG.append(s);
        for (TdbTabSheet* s : atG) {
            pages->moveSheet(s, g);
            pages->setCurrentWidget(s);
        }
    }
    // TabVisible is read only after the reordering. Events and children then follow, as for other
    // controls.
    applyAttribute(ctx_, sheet, element, {"TabVisible", K::Bool, "True"});
    readEvents(sheet, element);
    loadChildren(sheet, element);
}

void ControlLoader::afterOwnAttributes(QWidget* w, const QDomElement& el) {
    if (auto* b = qobject_cast<TdbButton*>(w)) {
        // Report and save buttons start without a record.
        const auto a = b->dbActionType();
        // These three action types reset the table id to -1 after the specs have set the action
        // type.
        if (a == vcl::TActionDbType::adbReportNoSQL || a == vcl::TActionDbType::adbReport ||
            a == vcl::TActionDbType::adbSaveRecord)
            b->setdbGeneralTableId(-1);
    } else if (auto* label = qobject_cast<TdbLabel*>(w)) {
        if (label->autoSize()) {
            // A word-wrapping label keeps its width and takes the height needed at that width.
            // Otherwise it shrinks or grows to its text.
            if (label->wordWrap())
                label->resize(label->width(), label->heightForWidth(label->width()));
            else
                label->adjustSize();
        }
    } else if (auto* grid = qobject_cast<TdbStringGridEx*>(w)) {
        // The three colours set by the grid's specs are applied together once all of them are
        // known.
        applyGridColors(grid, grid->SelectionColor(), grid->HighlightedTextColor(),
                        grid->InactiveSelectionColor());
    } else if (auto* map = qobject_cast<TdbMap*>(w)) {
        // The start position changes only when both coordinates are numbers with a point.
        const auto lat = parseVclFloat(el.attribute(QStringLiteral("DefaultLatitude")));
        const auto lng = parseVclFloat(el.attribute(QStringLiteral("DefaultLongitude")));
        // Both values must parse. "51.5" together with "-0,1" gives the warning and leaves the
        // start position as it was. If both attributes are absent, nothing is said.
        if (lat && lng) {
            map->setDefaultLatitude(*lat);
            map->setDefaultLongitude(*lng);
        } else if (el.hasAttribute(QStringLiteral("DefaultLatitude")) ||
                   el.hasAttribute(QStringLiteral("DefaultLongitude"))) {
            ctx_.warning(el, QStringLiteral("DefaultLatitude and DefaultLongitude must both be "
                                            "numbers with \".\" as decimal separator; the map "
                                            "keeps its start position"));
        }
    } else if (w->inherits("orv::TdbFileToDatabase")) {
        // The height follows the font.
        w->resize(w->width(), w->sizeHint().height());
    }
}

// Each attribute whose name begins with "dbOn" is stored under that name with its raw text; no
// other attribute is touched here.
void ControlLoader::readEvents(QWidget* w, const QDomElement& el) {
    const QDomNamedNodeMap attrs = el.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        if (a.name().startsWith(QLatin1String("dbOn")))
            setDeclaredProperty(w, a.name().toLatin1().constData(), a.value());
    }
}

void ControlLoader::applyFont(QWidget* w, const QDomElement& el, const ControlClass& cls) {
    static const QStringList fontAttrs = {QStringLiteral("FontName"), QStringLiteral("FontHeight"),
                                          QStringLiteral("FontSize"), QStringLiteral("FontColor"),
                                          QStringLiteral("FontStyle")};
    // Font attributes are read only if at least one of them is non-empty. Otherwise the widget
    // keeps its font, and the colour and style stay black and 0.
    const bool any = std::any_of(fontAttrs.begin(), fontAttrs.end(),
                                 [&](const QString& a) { return !el.attribute(a).isEmpty(); });
    int color = kClBlack;
    int style = 0;
    if (any) {
        const auto height = parseVclInt(el.attribute(QStringLiteral("FontHeight")));
        const auto size = parseVclInt(el.attribute(QStringLiteral("FontSize")));
        style = parseVclInt(el.attribute(QStringLiteral("FontStyle"))).value_or(0);
        color = parseVclInt(el.attribute(QStringLiteral("FontColor"))).value_or(kClBlack);
        // FontHeight wins over FontSize when present; the default is -11 (8 points).
        const int h = height ? *height : (size ? 0 : -11);
        w->setFont(vclFont(w->font(), el.attribute(QStringLiteral("FontName")), h, size.value_or(8),
                           style));
        // The text colour is applied only when FontColor is written, even though `color` defaults
        // to kClBlack.
        if (!el.attribute(QStringLiteral("FontColor")).isEmpty())
            applyTextColor(w, color);
    }
    // Edit-like controls always get these defaults, including black and 0 when no font attribute
    // is written.
    if (cls.common & GroupEditLike) {
        setDeclaredProperty(w, "dbDefaultFontColor", color);
        setDeclaredProperty(w, "dbDefaultFontStyle", style);
    }
}

// Each group applies its defaults even when the attributes are absent. For example, a GroupTab
// control without TabStop ends up as no tab stop.
void ControlLoader::applyCommon(QWidget* w, const QDomElement& el, const ControlClass& cls) {
    auto attr = [&](const char* name) { return el.attribute(QLatin1String(name)); };
    if (cls.common & GroupFont)
        applyFont(w, el, cls);

    if (cls.common & GroupTab) {
        // Only the exact text "True" makes a tab stop.
        const bool tabStop = attr("TabStop") == QLatin1String("True");
        w->setProperty("TabStop", tabStop);
        // A control that could take focus before keeps ClickFocus, so it can still be clicked into
        // but Tab passes it by.
        const bool focusable = w->focusPolicy() != Qt::NoFocus;
        if (tabStop)
            w->setFocusPolicy(Qt::StrongFocus);
        else
            w->setFocusPolicy(focusable ? Qt::ClickFocus : Qt::NoFocus);
        tabEntries_.append({attr("TabOrder"), w});
    }

    // Read for every class. A control is hidden only when dbVisible parses as false; it is never
    // shown explicitly.
    w->setEnabled(parseVclBool(attr("dbEnabled")).value_or(true));
    if (!parseVclBool(attr("dbVisible")).value_or(true))
        w->setVisible(false);

    if (!(cls.common & GroupNoPointer)) {
        const QMetaEnum cursors = QMetaEnum::fromType<vcl::TCursor>();
        // An unknown or missing cursor name falls back to enum value 0, and BiDiMode works the
        // same way.
        const auto cursor = vcl::TCursor(parseVclEnum(attr("Cursor"), cursors).value_or(0));
        applyCursor(w, cursor);
        if (cls.common & GroupEditLike)
            setDeclaredProperty(w, "dbDefaultCursor", QVariant::fromValue(cursor));
        const QMetaEnum bidi = QMetaEnum::fromType<vcl::TBiDiMode>();
        applyBiDiMode(w, vcl::TBiDiMode(parseVclEnum(attr("BiDiMode"), bidi).value_or(0)));
        const QString hint = attr("Hint");
        const bool showHint = parseVclBool(attr("ShowHint")).value_or(false);
        w->setProperty("Hint", hint);
        w->setProperty("ShowHint", showHint);
        // The hint is stored even when ShowHint is false, but the tooltip is set only when
        // ShowHint is true.
        w->setToolTip(showHint ? hint : QString());
    }

    const int maxH = parseVclInt(attr("MaxHeight")).value_or(0);
    const int maxW = parseVclInt(attr("MaxWidth")).value_or(0);
    const int minH = parseVclInt(attr("MinHeight")).value_or(0);
    const int minW = parseVclInt(attr("MinWidth")).value_or(0);
    // Limits are set only when one of them is positive, and a non-positive maximum means no limit.
    // Example: MaxWidth="200" alone gives a minimum of 0x0 and a maximum of 200 by
    // QWIDGETSIZE_MAX.
    if (maxH > 0 || maxW > 0 || minH > 0 || minW > 0) {
        w->setMinimumSize(std::max(0, minW), std::max(0, minH));
        w->setMaximumSize(maxW > 0 ? maxW : QWIDGETSIZE_MAX, maxH > 0 ? maxH : QWIDGETSIZE_MAX);
    }

    if (cls.common & GroupAlignment) {
        const QMetaEnum e = QMetaEnum::fromType<vcl::TAlignment>();
        const auto a = vcl::TAlignment(parseVclEnum(attr("Alignment"), e).value_or(0));
        // When the declared property cannot take the value, the alignment is mapped by hand.
        // taRightJustify and taCenter get their Qt alignment, and anything else aligns left.
        if (!setDeclaredProperty(w, "Alignment", QVariant::fromValue(a))) {
            Qt::Alignment qa = Qt::AlignLeft;
            if (a == vcl::TAlignment::taRightJustify)
                qa = Qt::AlignRight;
            else if (a == vcl::TAlignment::taCenter)
                qa = Qt::AlignHCenter;
            if (auto* line = qobject_cast<QLineEdit*>(w))
                line->setAlignment(qa | Qt::AlignVCenter);
            w->setProperty("Alignment", int(a));
        }
    }

    const bool panel = cls.common & GroupPanelLook;
    if (cls.common & GroupBevel) {
        const QMetaEnum cut = QMetaEnum::fromType<vcl::TBevelCut>();
        const QMetaEnum kind = QMetaEnum::fromType<vcl::TBevelKind>();
        // A panel defaults to bvNone inside and bvRaised outside; other classes default to
        // bvRaised and bvLowered.
        const auto inner = vcl::TBevelCut(
            parseVclEnum(attr("BevelInner"), cut)
                .value_or(int(panel ? vcl::TBevelCut::bvNone : vcl::TBevelCut::bvRaised)));
        const auto outer = vcl::TBevelCut(
            parseVclEnum(attr("BevelOuter"), cut)
                .value_or(int(panel ? vcl::TBevelCut::bvRaised : vcl::TBevelCut::bvLowered)));
        if (!setDeclaredProperty(w, "BevelInner", QVariant::fromValue(inner)))
            w->setProperty("BevelInner", int(inner));
        if (!setDeclaredProperty(w, "BevelOuter", QVariant::fromValue(outer)))
            w->setProperty("BevelOuter", int(outer));
        w->setProperty("BevelKind", parseVclEnum(attr("BevelKind"), kind).value_or(0));
    }

    if (cls.common & GroupBorder) {
        const QString text = attr("BorderStyle");
        // Only the exact texts "bsSingle" and "bsNone" are recognised. Any other text keeps the
        // default, which is bsNone for a panel and bsSingle otherwise.
        vcl::TBorderStyle style = panel ? vcl::TBorderStyle::bsNone : vcl::TBorderStyle::bsSingle;
        if (text == QLatin1String("bsSingle"))
            style = vcl::TBorderStyle::bsSingle;
        else if (text == QLatin1String("bsNone"))
            style = vcl::TBorderStyle::bsNone;
        if (!setDeclaredProperty(w, "BorderStyle", QVariant::fromValue(style))) {
            w->setProperty("BorderStyle", int(style));
            const bool framed = style == vcl::TBorderStyle::bsSingle;
            if (auto* line = qobject_cast<QLineEdit*>(w))
                line->setFrame(framed);
            else if (auto* frame = qobject_cast<QFrame*>(w))
                frame->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
        }
    }

    if (cls.common & (GroupFaceColor | GroupWindowColor)) {
        // Nothing changes unless Color parses as an integer. A face colour goes to the Window role
        // and fills the background, except on a label. A window colour goes to the Base role.
        if (const auto color = parseVclInt(attr("Color"))) {
            w->setProperty("Color", *color);
            const bool face = cls.common & GroupFaceColor;
            applyBackgroundColor(w, *color, face ? QPalette::Window : QPalette::Base, false);
            if (auto* label = qobject_cast<TdbLabel*>(w)) {
                Q_UNUSED(label); // a transparent label shows its parent whatever its colour
            } else if (face) {
                w->setAutoFillBackground(true);
            }
        }
    }
}

void ControlLoader::finishTabOrder() {
    // Ascending by the number before the comma; a missing or non-numeric one counts as 999.
    // Equal numbers keep document order.
    QList<std::pair<int, QPointer<QWidget>>> sorted;
    for (const TabEntry& e : tabEntries_)
        sorted.append({parseVclInt(e.order).value_or(999), e.widget});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QHash<QWidget*, int> rank;
    for (int i = 0; i < sorted.size(); ++i) {
        if (!sorted[i].second)
            continue;
        // The TabOrder property is overwritten with the number actually used for sorting,
        // including 999.
        sorted[i].second->setProperty("TabOrder", sorted[i].first);
        // The rank is the position in one form-wide order. Siblings inside any container are
        // compared by it.
        rank.insert(sorted[i].second, i);
    }
    // Qt keeps one focus chain per window: walk the controls depth-first, each container's
    // children in their tab order, and chain the tab stops in that sequence.
    QList<QWidget*> chain;
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        QList<QWidget*> kids;
        for (QObject* o : parent->children())
            if (auto* k = qobject_cast<QWidget*>(o); k && !k->isWindow())
                kids.append(k);
        std::stable_sort(kids.begin(), kids.end(), [&](QWidget* a, QWidget* b) {
            // Widgets without a rank, those without GroupTab, sort last but are still walked, so
            // controls inside them are reached.
            return rank.value(a, INT_MAX) < rank.value(b, INT_MAX);
        });
        for (QWidget* k : kids) {
            // Only ranked widgets that accept Tab focus are chained. ClickFocus and NoFocus
            // controls are left out.
            if (rank.contains(k) && (k->focusPolicy() & Qt::TabFocus))
                chain.append(k);
            walk(k);
        }
    };
    walk(&form_);
    // Controls join the window's chain in the order they are made, which is usually already the
    // tab order; each setTabOrder walks the chain, so calls that would change nothing are left
    // out (a form of many thousands of controls took minutes otherwise).
    for (int i = 1; i < chain.size(); ++i)
        if (chain[i - 1]->nextInFocusChain() != chain[i])
            QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace

void loadFormControls(LoadContext& ctx, TAForm& form, const QDomElement& formElement) {
    // The form element's tag name serves as the form name in duplicate-name errors.
    ControlLoader loader(ctx, form, formElement.tagName());
    loader.loadChildren(&form, formElement);
    // Run only after every child has loaded, so the ranks cover the whole form.
    loader.finishTabOrder();
}

void applyPageControlTabIndexes(TAForm& form) {
    // Not called by loadFormControls. Each TdbPageControl found anywhere under the form applies
    // its own tab index.
    for (TdbPageControl* pages : form.findChildren<TdbPageControl*>())
        pages->applyTabIndex();
}

} // namespace orv
