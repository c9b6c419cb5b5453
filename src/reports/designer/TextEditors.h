// The designer's text editors: the memo editor (the text with an expression list beside it
// that inserts fields, variables and functions at the cursor) and the report script editor
// (PascalScript highlighting, a compile check that lists problems and jumps to their line).
#pragma once

#include "reports/model/ReportModel.h"

#include <QDialog>
#include <QSyntaxHighlighter>

class QListWidget;
class QPlainTextEdit;

namespace orv::reports::design {

class DataTree;

// Keywords, strings, comments and numbers of PascalScript.
class PascalHighlighter : public QSyntaxHighlighter {
public:
    explicit PascalHighlighter(QTextDocument* doc);

protected:
    void highlightBlock(const QString& text) override;
};

class MemoEditor : public QDialog {
    Q_OBJECT
public:
    MemoEditor(const QString& text, const QString& dataSet, const QStringList& fields,
               const QList<ReportVariable>& variables, const QString& dataBand = QString(),
               QWidget* parent = nullptr);
    QString text() const;
    QPlainTextEdit* editor() const { return edit_; }

private:
    QPlainTextEdit* edit_;
    DataTree* data_;
};

class ScriptEditor : public QDialog {
    Q_OBJECT
public:
    // `report` is the template (for the compile check); the editor starts with its script.
    ScriptEditor(const Report& report, const QStringList& suppliedDataSets,
                 QWidget* parent = nullptr);
    QString script() const;
    QPlainTextEdit* editor() const { return edit_; }
    QListWidget* problems() const { return problems_; }
    // Compiles the script being edited with the template's expressions and lists the
    // problems; the cursor goes to the first error's line. True when there is no error.
    bool check();

    // Puts the cursor on `line` (1-based) at `column` (1-based; 0 for the line's start).
    void goToLine(int line, int column);

private:
    const Report& report_;
    QStringList supplied_;
    QPlainTextEdit* edit_;
    QListWidget* problems_;
};

} // namespace orv::reports::design
