/*
 * Provides the designer's text dialogs: a Pascal syntax highlighter, a memo editor, and a script
 * editor. The memo editor places a DataTree beside the text, and double-clicking an entry inserts
 * its expression at the cursor. The script editor checks a clone of the report that carries the
 * edited script, lists the problems found, and moves the cursor to the line and column a problem
 * names. Both dialogs edit text with \n line ends and return it with \r\n. The script editor also
 * turns \r\n into \n on input, so line ends survive the round trip.
 */
#include "reports/designer/TextEditors.h"

#include "reports/designer/DesignerPanels.h"
#include "reports/engine/ReportEngine.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace orv::reports::design {

// ------------------------------------------------------------------------------ highlighter

PascalHighlighter::PascalHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

// Formats are applied in passes, and each later setFormat overrides earlier ones on the same
// characters. So a keyword inside a string gets the string colour, and anything inside a comment
// gets the comment format.
void PascalHighlighter::highlightBlock(const QString& text) {
    static const QRegularExpression keywords(
        QStringLiteral("\\b(and|array|begin|case|const|div|do|downto|else|end|except|finally|"
                       "for|function|if|in|is|mod|nil|not|of|or|procedure|program|record|"
                       "repeat|shl|shr|then|to|try|type|until|uses|var|while|with|xor|true|"
                       "false|exit|break|continue)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
    static const QRegularExpression strings(QStringLiteral("'[^']*'"));
    QTextCharFormat kw;
    kw.setForeground(QColor(0, 0, 140));
    kw.setFontWeight(QFont::Bold);
    QTextCharFormat num;
    num.setForeground(QColor(140, 0, 140));
    QTextCharFormat str;
    str.setForeground(QColor(0, 120, 0));
    QTextCharFormat comment;
    comment.setForeground(QColor(128, 128, 128));
    comment.setFontItalic(true);
    for (auto it = keywords.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), kw);
    }
    for (auto it = numbers.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), num);
    }
    for (auto it = strings.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), str);
    }
    // Comments: // to the end of the line, and { } / (* *) blocks across lines.
    setCurrentBlockState(0);
    // Block state 1 means a { or (* comment was still open at the end of the previous line. In
    // that case this line starts inside the comment at column 0. The first block reports -1 and so
    // starts outside a comment.
    int start = previousBlockState() == 1 ? 0 : -1;
    int i = 0;
    while (i < text.size()) {
        if (start >= 0) {
            const int close = text.indexOf(u'}', i);
            const int close2 = text.indexOf(QLatin1String("*)"), i);
            // The open comment ends at whichever of } or *) comes first; -1 means neither occurs
            // on this line.
            int end = close < 0 ? close2 : close2 < 0 ? close : std::min(close, close2);
            if (end < 0) {
                // Nothing closes the comment on this line, so the rest of the line is grey, and
                // state 1 carries the comment into the next block.
                setFormat(start, int(text.size()) - start, comment);
                setCurrentBlockState(1);
                return;
            }
            // The end moves past the closing mark. For "x { y } z", start is 2 and } is at 6, so
            // end becomes 7 and the five characters "{ y }" are formatted.
            end += text.at(end) == u'}' ? 1 : 2;
            setFormat(start, end - start, comment);
            start = -1;
            i = end;
            continue;
        }
        const QChar c = text.at(i);
        // Quoted text is skipped so that // or { inside a string does not start a comment; a quote
        // with no closing quote skips to the end of the line.
        if (c == u'\'') {
            const int close = text.indexOf(u'\'', i + 1);
            i = close < 0 ? int(text.size()) : close + 1;
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text.at(i + 1) == u'/') {
            setFormat(i, int(text.size()) - i, comment);
            return;
        }
        // Only the opening position is recorded here; the next pass through the loop, in the start
        // >= 0 branch, finds where the comment closes.
        if (c == u'{' || (c == u'(' && i + 1 < text.size() && text.at(i + 1) == u'*')) {
            start = i;
            i += c == u'{' ? 1 : 2;
            continue;
        }
        ++i;
    }
}

namespace {

// The script line (and column) a problem of the compile check names: script problems carry
// them in their text ("report script, line 4, column 8: ..."); 0 when it names none.
QPair<int, int> scriptPlace(const ReportProblem& p) {
    static const QRegularExpression place(
        QStringLiteral("report script, line (\\d+)(?:, column (\\d+))?"));
    const auto m = place.match(p.message);
    if (!m.hasMatch())
        return {0, 0};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

QPlainTextEdit* codeEdit(const QString& text, QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setPlainText(text);
    // Code is not wrapped, so a checker's line numbers match the lines on screen; the memo editor
    // turns wrapping back on.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

} // namespace

// ------------------------------------------------------------------------------ memo editor

MemoEditor::MemoEditor(const QString& text, const QString& dataSet, const QStringList& fields,
                       const QList<ReportVariable>& variables, const QString& dataBand,
                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Memo"));
    resize(720, 420);
    auto* split = new QSplitter(this);
    edit_ = codeEdit(text, split);
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    data_ = new DataTree(split);
    data_->fill(dataSet, fields, variables, dataBand);
    data_->setToolTip(tr("Double-click an entry to insert it at the cursor"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Only entries with a non-empty expression in kExpressionRole insert text; any double-click
    // still returns focus to the editor.
    connect(data_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString expr = item->data(0, kExpressionRole).toString();
        if (!expr.isEmpty())
            edit_->insertPlainText(expr);
        edit_->setFocus();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Text; expressions in [ ]:"), this));
    layout->addWidget(split);
    layout->addWidget(buttons);
    edit_->setFocus();
}

QString MemoEditor::text() const {
    // QPlainTextEdit separates lines with \n; for example, "a\nb" is returned as "a\r\nb".
    return edit_->toPlainText().replace(u'\n', QLatin1String("\r\n"));
}

// ------------------------------------------------------------------------------ script editor

ScriptEditor::ScriptEditor(const Report& report, const QStringList& suppliedDataSets,
                           QWidget* parent)
    : QDialog(parent), report_(report), supplied_(suppliedDataSets) {
    setWindowTitle(tr("Report script"));
    resize(820, 560);
    QString script = report.scriptText;
    edit_ = codeEdit(script.replace(QLatin1String("\r\n"), QLatin1String("\n")), this);
    // The highlighter takes the document as its parent, so it needs no pointer here and is deleted
    // with the document.
    new PascalHighlighter(edit_->document());
    problems_ = new QListWidget(this);
    problems_->setMaximumHeight(110);
    connect(problems_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Each problem row stores its script line in UserRole and its column in UserRole + 1; both
        // are 0 when the message names no place.
        goToLine(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
        edit_->setFocus();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* checkButton = buttons->addButton(tr("Check"), QDialogButtonBox::ActionRole);
    connect(checkButton, &QPushButton::clicked, this, [this] { check(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_, 1);
    layout->addWidget(problems_);
    layout->addWidget(buttons);
}

QString ScriptEditor::script() const {
    return edit_->toPlainText().replace(u'\n', QLatin1String("\r\n"));
}

bool ScriptEditor::check() {
    // The script is checked on a clone, so the report being designed is not changed until the
    // dialog is accepted.
    std::unique_ptr<ReportObject> copy = report_.clone();
    auto& probe = static_cast<Report&>(*copy);
    probe.scriptText = script();
    const QList<ReportProblem> found = checkReport(probe, supplied_);
    problems_->clear();
    QPair<int, int> firstError{0, 0};
    for (const ReportProblem& p : found) {
        auto* item = new QListWidgetItem(p.toString(), problems_);
        const QPair<int, int> at = scriptPlace(p);
        item->setData(Qt::UserRole, at.first);
        item->setData(Qt::UserRole + 1, at.second);
        item->setForeground(p.isError ? QColor(170, 0, 0) : QColor(120, 90, 0));
        // The cursor goes to the first error that names a line; errors without a place leave
        // firstError at 0, so a later error can still take it.
        if (p.isError && firstError.first == 0)
            firstError = at;
    }
    if (found.isEmpty())
        new QListWidgetItem(tr("No problems found."), problems_);
    if (firstError.first > 0)
        goToLine(firstError.first, firstError.second);
    // Warnings alone still count as passing; only a problem marked isError makes the result false.
    return std::none_of(found.begin(), found.end(),
                        [](const ReportProblem& p) { return p.isError; });
}

} // namespace orv::reports::design

namespace orv::reports::design {

void ScriptEditor::goToLine(int line, int column) {
    if (line <= 0)
        return;
    QTextCursor c(edit_->document()->findBlockByNumber(line - 1));
    // The move is clamped to the block length minus its separator. Column 8 on "abc" (length 4)
    // moves 3 places, to the end of the line.
    if (column > 1)
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                       std::min(column - 1, c.block().length() - 1));
    edit_->setTextCursor(c);
    edit_->centerCursor();
}

} // namespace orv::reports::design
