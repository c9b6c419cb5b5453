/*
 * Builds and runs the report designer window. The constructor lays out the object and data trees
 * on the left, the page tabs and the canvas scroll area in the middle and the property inspector
 * on the right, then builds the menus and copies the most-used actions onto the tool bar. Each
 * command that changes the report goes through `doc_->edit`, passing a lambda that changes the
 * model through the ModelEdit helpers. The document's `changed` and `selectionChanged` signals
 * keep the title, page tabs, status line and data tree up to date. Closing goes through
 * `confirmClose`, which can save first.
 */
#include "reports/designer/DesignerWindow.h"

#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignerPanels.h"
#include "reports/designer/ModelEdit.h"
#include "reports/designer/TextEditors.h"

#include "core/Dialogs.h"
#include "reports/model/ReportReader.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv::reports::design {

namespace {

QString caption() {
    return QObject::tr("Report designer");
}

// Every designer warning uses the same caption and a single OK button, owned by `owner` so it
// stays above that window.
void warn(const QString& text, QWidget* owner) {
    showMessage(text, caption(), MsgIcon::Warning, MbOk, owner);
}

} // namespace

DesignerWindow::DesignerWindow(std::unique_ptr<Report> report, const QString& path,
                               DesignerSetup setup, QWidget* parent)
    : QDialog(parent), doc_(std::make_unique<DesignerDocument>(std::move(report), path)),
      setup_(std::move(setup)) {
    // As a plain QDialog it would have no minimise or maximise buttons; these flags give it the
    // frame of an ordinary top-level window.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1280, 860);

    canvas_ = new DesignCanvas(*doc_);
    auto* scroll = new QScrollArea;
    scroll->setWidget(canvas_);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    // The page tabs sit above the scroll area in one column with no margins, so the tabs line up
    // with the canvas edge.
    pageTabs_ = new QTabBar;
    auto* middle = new QWidget;
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    middleLayout->addWidget(pageTabs_);
    middleLayout->addWidget(scroll, 1);

    tree_ = new ObjectTree(*doc_);
    data_ = new DataTree;
    auto* left = new QTabWidget;
    left->addTab(tree_, tr("Objects"));
    left->addTab(data_, tr("Data"));
    inspector_ = new PropertyInspector(*doc_);

    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(middle);
    split->addWidget(inspector_);
    // Only the middle column (index 1) takes extra width when the window grows; the two side
    // panels keep their sizes.
    split->setStretchFactor(1, 1);
    split->setSizes({240, 760, 300});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    auto* tools = new QToolBar(this);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    status_ = new QLabel(this);
    status_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(status_);

    zoomBox_ = new QComboBox(tools);
    zoomBox_->setEditable(false);
    // Each entry stores its zoom factor as item data, so 75 % holds 0.75.
    for (int z : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // -1 is a marker for "fit to width", not a factor; the activated handler below checks for it.
    zoomBox_->addItem(tr("Page width"), -1.0);
    // Index 2 is the 100 % entry.
    zoomBox_->setCurrentIndex(2);
    connect(zoomBox_, &QComboBox::activated, this, [this, scroll](int i) {
        const double z = zoomBox_->itemData(i).toDouble();
        // For "Page width" the factor is worked out from the current viewport width, so it fits
        // the window size at the moment the entry is picked.
        canvas_->setZoom(z > 0 ? z : canvas_->zoomForWidth(scroll->viewport()->width()));
    });
    connect(canvas_, &DesignCanvas::zoomChanged, this, [this](double z) {
        // The combo follows only zoom levels that match an entry exactly. After Zoom in from 100 %
        // the zoom is 1.25, `findData` returns -1, and the box keeps its old text.
        const int i = zoomBox_->findData(z);
        if (i >= 0)
            zoomBox_->setCurrentIndex(i);
    });

    // This must run after the menu bar has been set on the layout, which buildMenus reads back. It
    // must also run before the tool bar loop, which finds the actions by their object names.
    buildMenus();
    // The tool bar repeats the commands used most.
    const auto findAction = [this](const QString& name) { return findChild<QAction*>(name); };
    for (const char* name : {"actNew", "actOpen", "actSave", "", "actUndo", "actRedo", "", "actCut",
                             "actCopy", "actPaste", "actDelete", "", "actPreview"}) {
        // An empty name marks a separator. A name with no matching action is skipped.
        if (!*name)
            tools->addSeparator();
        else if (QAction* a = findAction(QString::fromLatin1(name)))
            tools->addAction(a);
    }
    tools->addSeparator();
    tools->addWidget(zoomBox_);

    refillDataTree();
    // A negative index means no tab is current, which happens while tabs are being removed; it is
    // not passed on to the document.
    connect(pageTabs_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            doc_->setPageIndex(i);
    });
    connect(doc_.get(), &DesignerDocument::changed, this, [this] {
        updateTitle();
        rebuildPageTabs();
        // Comparing names avoids refilling the data tree on every edit. The tree is refilled only
        // when another band becomes the first data band, or when none is left.
        if (firstDataBand() != dataTreeBand_)
            refillDataTree(); // the aggregates count over another band now
    });
    connect(canvas_, &DesignCanvas::objectActivated, this, [this](ReportObject* o) {
        // Double-clicking opens the text editor only for memos; other kinds are ignored here.
        if (o->kind == ObjectKind::Memo)
            editMemo(static_cast<MemoView&>(*o));
    });
    // The status line is connected to both signals because a move or resize changes `changed`
    // without a new selection.
    connect(doc_.get(), &DesignerDocument::selectionChanged, this, &DesignerWindow::updateStatus);
    connect(doc_.get(), &DesignerDocument::changed, this, &DesignerWindow::updateStatus);
    // Fill the tabs, title and status once at the start, because the signals above only fire after
    // the first change.
    rebuildPageTabs();
    updateTitle();
    updateStatus();
    canvas_->setFocus();
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::buildMenus() {
    // This reads the menu bar the constructor set on the layout, so the layout must exist and hold
    // it before this runs.
    auto* menus = qobject_cast<QMenuBar*>(layout()->menuBar());
    // This helper makes a named menu action and also adds it to the window. With a window-wide
    // shortcut context, shortcuts work while focus is in any panel, not only on the canvas.
    const auto act = [this](QMenu* menu, const QString& text, const char* name, QKeySequence key,
                            auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menus->addMenu(tr("&File"));
    act(file, tr("&New"), "actNew", QKeySequence::New, [this] { newReport(); });
    act(file, tr("&Open..."), "actOpen", QKeySequence::Open, [this] { openReport(); });
    act(file, tr("&Save"), "actSave", QKeySequence::Save, [this] { save(); });
    act(file, tr("Save &as..."), "actSaveAs", QKeySequence::SaveAs, [this] { saveAs(); });
    file->addSeparator();
    act(file, tr("&Preview"), "actPreview", QKeySequence(Qt::CTRL | Qt::Key_P),
        [this] { preview(); });
    file->addSeparator();
    act(file, tr("&Close"), "actClose", QKeySequence(), [this] { close(); });

    QMenu* edit = menus->addMenu(tr("&Edit"));
    // The undo stack makes these actions itself, so their enabled state and text follow the stack.
    // They get object names so the tool bar loop can find them.
    QAction* undo = doc_->undoStack().createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    addAction(undo);
    QAction* redo = doc_->undoStack().createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("actRedo"));
    // Ctrl+Y is added as a second redo shortcut beside the platform's standard one.
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(redo);
    addAction(redo);
    edit->addSeparator();
    act(edit, tr("Cu&t"), "actCut", QKeySequence::Cut, [this] { cutSelection(); });
    act(edit, tr("&Copy"), "actCopy", QKeySequence::Copy, [this] { copySelection(); });
    act(edit, tr("&Paste"), "actPaste", QKeySequence::Paste, [this] { paste(); });
    act(edit, tr("&Delete"), "actDelete", QKeySequence::Delete, [this] { deleteSelection(); });
    act(edit, tr("Select &all"), "actSelectAll", QKeySequence::SelectAll, [this] {
        // Select all gathers every object on every band of the shown page. It does not include the
        // bands themselves or other pages.
        std::vector<ReportObject*> all;
        for (Band* b : bandsOf(doc_->page()))
            for (auto& v : b->children)
                all.push_back(v.get());
        doc_->select(all);
    });

    QMenu* arrange = menus->addMenu(tr("&Align"));
    const struct {
        const char* text;
        Arrange how;
    } arrangements[] = {{"Align &left edges", Arrange::Lefts},
                        {"Align &right edges", Arrange::Rights},
                        {"Align &tops", Arrange::Tops},
                        {"Align &bottoms", Arrange::Bottoms},
                        {"Align &horizontal centres", Arrange::HorizontalCentres},
                        {"Align &vertical centres", Arrange::VerticalCentres},
                        {"Same &width", Arrange::SameWidth},
                        {"Same h&eight", Arrange::SameHeight},
                        {"Space evenly &across", Arrange::SpaceAcross},
                        {"Space evenly &down", Arrange::SpaceDown}};
    // The separators split the menu into three groups: edge and centre alignment, sizing, and
    // spacing.
    for (const auto& a : arrangements) {
        if (a.how == Arrange::SameWidth || a.how == Arrange::SpaceAcross)
            arrange->addSeparator();
        connect(arrange->addAction(tr(a.text)), &QAction::triggered, this,
                [this, how = a.how] { arrangeSelection(how); });
    }

    QMenu* insert = menus->addMenu(tr("&Insert"));
    QMenu* bands = insert->addMenu(tr("&Band"));
    for (BandKind kind : allBandKinds())
        connect(bands->addAction(bandKindTitle(kind)), &QAction::triggered, this,
                [this, kind] { insertBand(kind); });
    insert->addSeparator();
    for (const ObjectClass& c : insertableObjects())
        connect(insert->addAction(c.title), &QAction::triggered, this,
                [this, cls = c.className] { insertObject(cls); });

    QMenu* report = menus->addMenu(tr("&Report"));
    act(report, tr("&Script..."), "actScript", QKeySequence(Qt::Key_F11), [this] { editScript(); });
    // The new page is added at the end, so index size-1 after the edit is the page just made, and
    // it is shown at once.
    act(report, tr("&Add page"), "actAddPage", QKeySequence(), [this] {
        doc_->edit(tr("Add page"), [](Report& r) {
            auto page = createObject(QStringLiteral("TfrxReportPage"));
            page->name = uniqueName(r, QStringLiteral("Page"));
            r.addChild(std::move(page));
            return true;
        });
        doc_->setPageIndex(int(doc_->pages().size()) - 1);
    });

    QMenu* view = menus->addMenu(tr("&View"));
    act(view, tr("Zoom &in"), "actZoomIn", QKeySequence::ZoomIn,
        [this] { canvas_->setZoom(canvas_->zoom() * 1.25); });
    act(view, tr("Zoom &out"), "actZoomOut", QKeySequence::ZoomOut,
        [this] { canvas_->setZoom(canvas_->zoom() / 1.25); });
    act(view, tr("&100 %"), "actZoom100", QKeySequence(), [this] { canvas_->setZoom(1.0); });
    // The slot takes the checked state that `triggered` carries. Grid and snap both start on, set
    // below after the actions are made checkable.
    QAction* grid = act(view, tr("Show &grid"), "actGrid", QKeySequence(),
                        [this](bool on) { canvas_->setShowGrid(on); });
    grid->setCheckable(true);
    grid->setChecked(true);
    QAction* snap = act(view, tr("&Snap to grid"), "actSnap", QKeySequence(),
                        [this](bool on) { canvas_->setSnapToGrid(on); });
    snap->setCheckable(true);
    snap->setChecked(true);
}

void DesignerWindow::updateStatus() {
    const auto& sel = doc_->selection();
    // Model units are 96-dpi pixels, so a width of 94.49 px gives 94.49 × 2.54 / 96 = 2.50 cm.
    const auto cm = [](double px) { return QString::number(px * 2.54 / 96.0, 'f', 2); };
    // The geometry line is for one selected object that is a band or view. Selecting the report or
    // the page falls through to the page line.
    if (sel.size() == 1 && sel.front()->kind != ObjectKind::Report &&
        sel.front()->kind != ObjectKind::ReportPage) {
        const ReportObject& o = *sel.front();
        status_->setText(tr("%1: left %2 cm, top %3 cm, width %4 cm, height %5 cm")
                             .arg(o.name, cm(o.left), cm(o.top), cm(o.width), cm(o.height)));
    } else if (sel.size() > 1) {
        status_->setText(tr("%1 objects selected").arg(sel.size()));
    } else {
        status_->setText(tr("Page %1 of %2").arg(doc_->pageIndex() + 1).arg(doc_->pages().size()));
    }
}

QString DesignerWindow::firstDataBand() const {
    // Pages are searched in order, and each page's bands top to bottom, so this is the uppermost
    // data band of the earliest page that has one.
    for (ReportPage* page : doc_->pages())
        for (Band* b : bandsOf(*page))
            if (b->isDataBand())
                return b->name;
    return QString();
}

void DesignerWindow::refillDataTree() {
    // The band name is remembered so the `changed` handler can tell when the aggregates need
    // another band.
    dataTreeBand_ = firstDataBand();
    data_->fill(setup_.dataSet, setup_.fields, doc_->report().variables, dataTreeBand_);
}

void DesignerWindow::updateTitle() {
    const QString name =
        doc_->path().isEmpty() ? tr("(new report)") : QFileInfo(doc_->path()).fileName();
    setWindowTitle(caption() + QStringLiteral(" - ") + name +
                   (doc_->isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::rebuildPageTabs() {
    // Blocking the tab bar's signals stops `currentChanged`, fired while tabs are added or
    // removed, from switching the document's page midway.
    const QSignalBlocker block(pageTabs_);
    const auto pages = doc_->pages();
    // Existing tabs are reused and renamed. Only surplus tabs are removed from the end, and
    // missing ones are appended.
    while (pageTabs_->count() > int(pages.size()))
        pageTabs_->removeTab(pageTabs_->count() - 1);
    for (size_t i = 0; i < pages.size(); ++i) {
        // A page with no name is shown by its position, so the second one reads "Page 2".
        const QString text = pages[i]->name.isEmpty() ? tr("Page %1").arg(i + 1) : pages[i]->name;
        if (int(i) < pageTabs_->count())
            pageTabs_->setTabText(int(i), text);
        else
            pageTabs_->addTab(text);
    }
    pageTabs_->setCurrentIndex(doc_->pageIndex());
    // With a single page the tab bar is hidden and the canvas takes the whole column.
    pageTabs_->setVisible(pages.size() > 1);
}

// ------------------------------------------------------------------------------ inserting

Band* DesignerWindow::insertBand(BandKind kind) {
    Band* band = nullptr;
    // The band pointer is captured out of the edit lambda so it can be selected afterwards.
    doc_->edit(tr("Insert %1").arg(bandKindTitle(kind)), [&](Report& r) {
        band = design::insertBand(r, doc_->page(), kind);
        return true;
    });
    doc_->select({band});
    return band;
}

Band* DesignerWindow::targetBand() const {
    // The first selected object that is a band, or that sits on a band, decides the band.
    for (ReportObject* o : doc_->selection()) {
        if (o->kind == ObjectKind::Band)
            return static_cast<Band*>(o);
        if (o->parent && o->parent->kind == ObjectKind::Band)
            return static_cast<Band*>(o->parent);
    }
    const std::vector<Band*> bands = bandsOf(doc_->page());
    for (Band* b : bands)
        if (b->isDataBand())
            return b;
    // With nothing selected the first data band by position is used, then the topmost band. When
    // the page has no bands the result is nullptr.
    return bands.empty() ? nullptr : bands.front();
}

ReportObject* DesignerWindow::insertObject(const QString& className) {
    Band* band = targetBand();
    if (!band) {
        warn(tr("Insert a band first: objects are placed on bands."), this);
        return nullptr;
    }
    // Below the band's lowest object, where there is room, else at the top left.
    double y = 0;
    // `y` ends at the largest bottom edge among the band's objects. For bottoms of 18.9 and 40,
    // `y` is 40.
    for (auto& v : band->children)
        y = std::max(y, v->top + v->height);
    const bool square =
        className == QLatin1String("TfrxQRcode") || className == QLatin1String("TfrxCheckBoxView");
    const QSizeF size = square ? QSizeF(75.6, 75.6) : QSizeF(94.49, 18.9);
    // With band height 50, `y` = 40 and height 18.9, the bottom would be 58.9, which is past the
    // band, so the object goes to the top instead.
    if (y + size.height() > band->height)
        y = 0;
    ReportObject* object = nullptr;
    doc_->edit(tr("Insert object"), [&](Report& r) {
        object = design::insertObject(r, *band, className, QRectF(QPointF(0, y), size));
        // The lambda reports whether an object was created, so an unknown class name leaves
        // `object` null and nothing is selected.
        return object != nullptr;
    });
    if (object)
        doc_->select({object});
    return object;
}

bool DesignerWindow::arrangeSelection(Arrange how) {
    const std::vector<ReportObject*> sel = doc_->selection();
    const bool spacing = how == Arrange::SpaceAcross || how == Arrange::SpaceDown;
    // Only objects on a band count. Selected bands or the page are not aligned.
    const auto views = std::count_if(sel.begin(), sel.end(), [](const ReportObject* o) {
        return o->parent && o->parent->kind == ObjectKind::Band;
    });
    // The count is checked here so the status line can say why nothing happened; arrangeViews
    // applies the same limits itself.
    if (views < (spacing ? 3 : 2)) {
        status_->setText(spacing ? tr("Select three or more objects to space them.")
                                 : tr("Select two or more objects to align them; the first "
                                      "one selected stays in place."));
        return false;
    }
    return doc_->edit(tr("Align"), [&](Report&) { return arrangeViews(sel, how); });
}

void DesignerWindow::copySelection() {
    std::vector<ReportObject*> views;
    for (ReportObject* o : doc_->selection())
        if (o->parent && o->parent->kind == ObjectKind::Band)
            views.push_back(o);
    if (views.empty())
        return;
    // The text is kept in `clipboard_` and also put on the system clipboard, so paste works even
    // if another program replaces the system clipboard.
    clipboard_ = objectsToText(views, doc_->report().fileFormat);
    QApplication::clipboard()->setText(clipboard_);
}

void DesignerWindow::cutSelection() {
    copySelection();
    deleteSelection();
}

void DesignerWindow::paste() {
    // The system clipboard is used only when it holds designer objects, which carry the marker
    // band name. Otherwise the last copy made in this window is used.
    const QString system = QApplication::clipboard()->text();
    std::vector<std::unique_ptr<ReportObject>> objects =
        objectsFromText(system.contains(QLatin1String("OrvClipboardBand")) ? system : clipboard_);
    Band* band = targetBand();
    // Without objects or a target band, nothing is edited and the selection stays as it is.
    if (objects.empty() || !band)
        return;
    std::vector<ReportObject*> pasted;
    doc_->edit(tr("Paste"), [&](Report& r) {
        for (auto& o : objects) {
            // Pasted copies get fresh names and sit a little apart from their originals.
            o->forEach([&](ReportObject& x) {
                // `forEach` also visits children, so nested objects are renamed too. Only names
                // already in the report change.
                if (!x.name.isEmpty() && r.find(x.name)) {
                    QString base = x.name;
                    // Trailing digits are stripped so the copy counts from the same base: "Memo3"
                    // becomes base "Memo", which is then given the first free number. A name made
                    // only of digits falls back to "Object".
                    while (!base.isEmpty() && base.back().isDigit())
                        base.chop(1);
                    x.name = uniqueName(r, base.isEmpty() ? QStringLiteral("Object") : base);
                }
            });
            o->left += 7.56;
            // The copy moves down 7.56 but stays inside the band. For a band 18.9 high and a memo
            // 18.9 high at top 0, the result is min(7.56, 0) = 0.
            o->top = std::min(o->top + 7.56, std::max(0.0, band->height - o->height));
            pasted.push_back(band->addChild(std::move(o)));
        }
        return true;
    });
    doc_->select(pasted);
}

void DesignerWindow::deleteSelection() {
    std::vector<ReportObject*> sel = doc_->selection();
    // The report and its pages are never deleted through this command, even when selected.
    sel.erase(std::remove_if(sel.begin(), sel.end(),
                             [](ReportObject* o) {
                                 return o->kind == ObjectKind::ReportPage ||
                                        o->kind == ObjectKind::Report;
                             }),
              sel.end());
    if (sel.empty())
        return;
    doc_->edit(tr("Delete"), [&](Report&) {
        // Children before their parents, so no pointer is used after its band went.
        std::stable_sort(sel.begin(), sel.end(), [](ReportObject* a, ReportObject* b) {
            // The sort is stable, so the selection order is kept within the non-band group and
            // within the band group.
            return a->kind != ObjectKind::Band && b->kind == ObjectKind::Band;
        });
        for (ReportObject* o : sel)
            removeObject(*o);
        return true;
    });
    // The removed objects are gone, so the selection is cleared rather than left pointing at them.
    doc_->select({});
}

// ------------------------------------------------------------------------------ files

bool DesignerWindow::confirmClose() {
    // An unmodified report closes without asking.
    if (!doc_->isModified())
        return true;
    MessageRequest question;
    question.caption = caption();
    question.text =
        tr("The report %1 has unsaved changes. Save them?")
            .arg(doc_->path().isEmpty() ? tr("(new report)") : QFileInfo(doc_->path()).fileName());
    question.icon = MsgIcon::Question;
    question.buttons = MbSave | MbDiscard | MbCancel;
    question.defaultButton = MbSave;
    question.owner = this;
    switch (dialogs().message(question)) {
    case MbSave:
        // The result of save() is returned, so cancelling the save dialog or a failed write keeps
        // the window open.
        return save();
    case MbDiscard:
        return true;
    default:
        // Cancel, and any other answer such as closing the message box, keeps the window open.
        return false;
    }
}

void DesignerWindow::newReport() {
    if (!confirmClose())
        return;
    // The new report keeps the current report's variables.
    doc_->reset(design::newReport(doc_->report().variables), QString());
    // A new report starts with the bands most reports have.
    doc_->edit(tr("New report"), [this](Report& r) {
        design::insertBand(r, doc_->page(), BandKind::ReportTitle);
        design::insertBand(r, doc_->page(), BandKind::MasterData);
        design::insertBand(r, doc_->page(), BandKind::PageFooter);
        return true;
    });
    // Clearing the stack and marking it clean makes the starter bands part of the new report: they
    // cannot be undone, and the report does not count as modified.
    doc_->undoStack().clear();
    doc_->undoStack().setClean();
}

bool DesignerWindow::openReport() {
    if (!confirmClose())
        return false;
    FileRequest request;
    request.caption = tr("Open report");
    request.folder = setup_.folder;
    request.filter = tr("Report templates (*.fr3);;All files (*)");
    request.owner = this;
    const std::optional<QString> path = dialogs().openFile(request);
    if (!path)
        return false;
    ReadResult read = readReportFile(*path);
    QStringList errors;
    // Only problems marked as errors are listed; warnings do not stop opening.
    for (const ReportProblem& p : read.problems)
        if (p.isError)
            errors << p.toString(QFileInfo(*path).fileName());
    if (!read.complete || !errors.isEmpty()) {
        // At most 15 errors are shown, so a badly broken file still gives a message box of
        // readable size. On failure the current report stays open.
        warn(tr("The report template cannot be read:\n") + errors.mid(0, 15).join(u'\n'), this);
        return false;
    }
    doc_->reset(std::move(read.report), *path);
    // The opened report may have another first data band, so the aggregates in the data tree are
    // rebuilt.
    refillDataTree();
    return true;
}

bool DesignerWindow::save() {
    if (doc_->path().isEmpty())
        return saveAs();
    QString error;
    if (!doc_->saveAs(doc_->path(), &error)) {
        warn(tr("The report could not be saved: %1").arg(error), this);
        return false;
    }
    // The title is rebuilt so the name and the " *" mark match the document after saving.
    updateTitle();
    return true;
}

bool DesignerWindow::saveAs() {
    FileRequest request;
    request.caption = tr("Save report as");
    request.folder = setup_.folder;
    request.fileName =
        doc_->path().isEmpty() ? QStringLiteral("Report.fr3") : QFileInfo(doc_->path()).fileName();
    request.filter = tr("Report templates (*.fr3)");
    request.owner = this;
    std::optional<QString> path = dialogs().saveFile(request);
    if (!path || path->isEmpty())
        return false;
    // A name with no extension gets ".fr3", so "Sales" becomes "Sales.fr3". "Sales.v2" already has
    // the suffix "v2" and is left as it is.
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QStringLiteral(".fr3");
    QString error;
    if (!doc_->saveAs(*path, &error)) {
        warn(tr("The report could not be saved: %1").arg(error), this);
        return false;
    }
    updateTitle();
    return true;
}

void DesignerWindow::preview() {
    if (!setup_.preview) {
        warn(tr("The preview is not available here."), this);
        return;
    }
    const QString title =
        doc_->path().isEmpty() ? tr("New report") : QFileInfo(doc_->path()).completeBaseName();
    setup_.preview(doc_->report(), title, this);
}

void DesignerWindow::editScript() {
    ScriptEditor editor(doc_->report(), setup_.suppliedDataSets, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const QString script = editor.script();
    doc_->edit(tr("Edit script"), [&](Report& r) {
        // Returning false tells `edit` that nothing changed when the script comes back the same.
        if (r.scriptText == script)
            return false;
        r.scriptText = script;
        return true;
    });
}

void DesignerWindow::editMemo(MemoView& memo) {
    // The editor gets the same data set, fields, variables and first data band as the data tree,
    // so its entries match the panel's.
    MemoEditor editor(memo.text, setup_.dataSet, setup_.fields, doc_->report().variables,
                      firstDataBand(), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const QString text = editor.text();
    doc_->edit(tr("Edit text"), [&](Report&) {
        if (memo.text == text)
            return false;
        memo.text = text;
        return true;
    });
}

void DesignerWindow::reject() {
    // The dialog closes only when confirmClose allows it; otherwise Escape or the close button
    // does nothing.
    if (confirmClose())
        QDialog::done(QDialog::Rejected);
}

} // namespace orv::reports::design
