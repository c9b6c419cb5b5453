#include "controls/TdbComboBox.h"

#include "controls/DictionaryTemplate.h"
#include "core/FormatSettings.h"
#include "core/rtl/RtlNumbers.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/SqlErrorBox.h"
#include "db/SqlExecution.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

namespace orv {

namespace {

// How one field of the template is read from the reload's rows.
struct FieldReader {
    QString name;
    int column = -1;
    bool currency = false;
    QString mask, prefix, suffix;
};

// Keys that edit the typed text of a searchable combo while its list has the focus.
bool isTypingKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint();
}

} // namespace

TdbComboBox::TdbComboBox(QWidget* parent) : TCheckComboBox(parent) {
    setMaxVisibleItems(8);
    setInsertPolicy(QComboBox::NoInsert);
    applyEditing();
}

void TdbComboBox::setStyle(vcl::TComboBoxStyle style) {
    style_ = style;
    applyEditing();
}

void TdbComboBox::setAutoComplete(bool on) {
    autoComplete_ = on;
    applyEditing();
}

void TdbComboBox::setSearchable(bool on) {
    searchable_ = on;
    if (on) {
        style_ = vcl::TComboBoxStyle::csDropDown;
        autoComplete_ = false;
    }
    applyEditing();
}

void TdbComboBox::setFirstEmptyItem(bool on) {
    firstEmptyItem_ = on;
    setTopEmptyItem(on);
}

void TdbComboBox::setMultiSelect(bool on) {
    TCheckComboBox::setMultiSelect(on);
    if (on)
        style_ = vcl::TComboBoxStyle::csDropDown;
    else
        applyEditing();
}

void TdbComboBox::applyEditing() {
    if (multiSelect())
        return; // the multi-select mode owns the edit part
    // A searchable combo types and filters whatever Style and AutoComplete say, so the order in
    // which the loader sets them does not matter.
    const bool typing = searchable_ || style_ == vcl::TComboBoxStyle::csDropDown ||
                        style_ == vcl::TComboBoxStyle::csSimple;
    setEditable(typing);
    if (!typing)
        return;
    // setEditable may have made a new line edit; its typing drives the filter.
    if (lineEdit() != watchedEdit_) {
        watchedEdit_ = lineEdit();
        connect(watchedEdit_, &QLineEdit::textEdited, this, &TdbComboBox::onTextEdited);
    }
    if (!autoComplete_ || searchable_) {
        setCompleter(nullptr);
    } else if (!completer()) {
        auto* c = new QCompleter(model(), lineEdit());
        c->setCompletionMode(QCompleter::InlineCompletion);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(c);
    }
}

QString TdbComboBox::dbGetTableName() const {
    const QString& fk = m_dbForeignKey;
    if (fk.isEmpty())
        return {};
    const int dot = fk.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return fk;
    const QString after = fk.mid(dot + 1);
    if (after.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return fk.left(dot);
    QString name = after.mid(3);
    for (int i = 0; i < 2 && !name.isEmpty() && name.back() >= u'0' && name.back() <= u'9'; ++i)
        name.chop(1);
    return name;
}

QString TdbComboBox::dbForeignKeyShort() const {
    const int dot = m_dbForeignKey.indexOf(QLatin1Char('.'));
    return dot < 0 ? m_dbForeignKey : m_dbForeignKey.mid(dot + 1);
}

qint64 TdbComboBox::dbIndexToID(int index) const {
    if (index < 0 || index >= count())
        return -1;
    bool ok = false;
    const qint64 id = itemData(index).toLongLong(&ok);
    return ok ? id : -1;
}

qint64 TdbComboBox::dbItemID() const {
    return dbIndexToID(currentIndex());
}

int TdbComboBox::indexOfId(qint64 id) const {
    for (int i = 0; i < count(); ++i)
        if (dbIndexToID(i) == id)
            return i;
    return -1;
}

void TdbComboBox::setdbItemID(qint64 id) {
    setCurrentIndex(id == -1 ? -1 : indexOfId(id));
}

QString TdbComboBox::sqlValue() const {
    const qint64 id = dbItemID();
    return id == -1 ? QStringLiteral("NULL") : QString::number(id);
}

QList<qint64> TdbComboBox::checkedIds() const {
    QList<qint64> ids;
    for (int row = (firstEmptyItem_ || TopEmptyItem()) ? 1 : 0; row < count(); ++row) {
        const qint64 id = dbIndexToID(row);
        if (isChecked(row) && id != -1)
            ids << id;
    }
    return ids;
}

void TdbComboBox::showItems(const QList<DictionaryItem>& items) {
    QComboBox::clear();
    auto* m = qobject_cast<QStandardItemModel*>(model());
    Q_ASSERT(m); // the combo's own model; nobody replaces it
    QList<QStandardItem*> rows;
    rows.reserve(items.size());
    for (const DictionaryItem& item : items) {
        auto* row = new QStandardItem(item.text);
        row->setData(QVariant::fromValue(item.id), Qt::UserRole);
        rows << row;
    }
    // One insertion for all rows: views and the caption see a single change.
    m->invisibleRootItem()->appendRows(rows);
    setCurrentIndex(-1);
}

void TdbComboBox::Clear() {
    filtering_ = false;
    stored_.clear();
    QComboBox::clear();
}

void TdbComboBox::setStoredItems(const QList<DictionaryItem>& items) {
    const qint64 id = dbItemID();
    stored_ = items;
    if (filtering_ && lineEdit()) {
        applyFilter(lineEdit()->text());
        return;
    }
    showItems(stored_);
    setdbItemID(id);
}

void TdbComboBox::dbAddRecord(qint64 id, const QString& text) {
    stored_.append({text, id});
    // Adding to an empty combo would select the new item; a program's addition selects nothing.
    const int current = currentIndex();
    addItem(text, QVariant::fromValue(id));
    if (currentIndex() != current)
        setCurrentIndex(current);
}

void TdbComboBox::dbEditRecord(qint64 id, const QString& text) {
    const int index = indexOfId(id);
    if (index >= 0)
        setItemText(index, text);
    // The stored list follows, or a filtered list would bring the old text back.
    for (DictionaryItem& item : stored_)
        if (item.id == id) {
            item.text = text;
            break;
        }
}

void TdbComboBox::dbDeleteRecord(qint64 id) {
    const int index = indexOfId(id);
    if (index >= 0) {
        const bool wasSelected = index == currentIndex();
        removeItem(index);
        // The combo would move on to a neighbour; a deleted record leaves nothing selected.
        if (wasSelected)
            setCurrentIndex(-1);
    }
    // The stored list follows, or a filtered list would offer the deleted record again.
    for (qsizetype i = 0; i < stored_.size(); ++i)
        if (stored_[i].id == id) {
            stored_.removeAt(i);
            break;
        }
}

QString TdbComboBox::dbUpdateStatement() const {
    if (m_dbForeignKey.isEmpty() || m_dbField.isEmpty())
        return {};
    return dictionaryStatement(dbGetTableName(), templateFields(m_dbField), m_dbFilter, m_dbSort);
}

void TdbComboBox::dbUpdate() {
    if (m_dbForeignKey.isEmpty() || m_dbField.isEmpty())
        return;
    const QString table = dbGetTableName();
    const qint64 previous = dbItemID();
    Clear();
    const QString sql = dbUpdateStatement();
    if (sql.isEmpty())
        return; // a template without a field name reads nothing
    QObject* form = window();
    const std::unique_ptr<ResultSet> rows = OpenQueryChecked(sql, form, this);
    if (!rows)
        return;

    QList<FieldReader> readers;
    for (const QString& field : templateFields(m_dbField)) {
        FieldReader r{field, rows->columnIndex(field)};
        r.currency =
            GetFieldType(table, field).compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0;
        if (r.currency) {
            r.mask = GetNumberFormat(table, field);
            r.prefix = GetFieldAffix(table, field, 1);
            r.suffix = GetFieldAffix(table, field, 2);
        }
        readers << r;
    }
    QStringList fields;
    for (const FieldReader& r : readers)
        fields << r.name;

    const FormatSettings& fs = formatSettings();
    QList<DictionaryItem> items;
    if (firstEmptyItem_)
        items.append({QString(), -1});
    QStringList values;
    while (rows->next()) {
        values.clear();
        for (const FieldReader& r : readers) {
            QString text = rows->value(r.column).toText();
            double number = 0;
            // Stored with either decimal separator: SQLite keeps what was written.
            if (r.currency && !text.isEmpty() && readLenientNumber(text, number, fs))
                text = r.prefix + rtl::FormatFloat(r.mask, number, fs) + r.suffix;
            values << text;
        }
        items.append({applyTemplate(m_dbField, fields, values), rows->value(0).toInt64()});
    }
    const QString readError = rows->error();
    stored_ = items;
    showItems(items);
    if (!readError.isEmpty()) {
        ShowSqlError(form, this, readError, sql);
        return;
    }
    setCurrentIndex(m_dbDefaultID != 0 && m_dbDefaultID < count() ? m_dbDefaultID : -1);
    if (previous != -1)
        setdbItemID(previous);
}

void TdbComboBox::dbSQLExecute(const QString& sql) {
    Connection& connection = databaseSession().active();
    std::unique_ptr<ResultSet> rows = connection.query(sql);
    QString error = rows ? QString() : connection.lastError();
    QList<DictionaryItem> items;
    if (rows) {
        const int columns = rows->columnCount();
        const int idColumn = rows->columnIndex(QStringLiteral("id"));
        const int textColumn = idColumn == 0 ? 1 : 0;
        while (rows->next()) {
            if (items.isEmpty() && columns > 0)
                items.append({QString(), -1});
            if (textColumn < columns)
                items.append({rows->value(textColumn).toText(),
                              idColumn >= 0 ? rows->value(idColumn).toInt64() : -1});
        }
        error = rows->error();
    }
    if (!error.isEmpty()) {
        // A half-read result would silently lose rows; the items stay as they were.
        if (!callSqlExceptionHook(this, error, sql)) {
            const QString context = componentContext(window(), this) +
                                    QStringLiteral("\n\nScript:\nfunction dbSQLExecute");
            showSqlErrorBox(sqlErrorText(error, context), sql, nullptr);
        }
        return;
    }
    Clear();
    stored_ = items;
    showItems(items);
}

void TdbComboBox::onTextEdited(const QString& text) {
    if (!searchable_ || multiSelect())
        return;
    applyFilter(text);
    if (!view()->isVisible()) {
        QLineEdit* edit = lineEdit();
        const int cursor = edit->cursorPosition();
        const int selStart = edit->selectionStart();
        const int selLength = edit->selectionLength();
        showPopup();
        if (edit->text() != text)
            edit->setText(text);
        if (selLength > 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(cursor);
    }
}

void TdbComboBox::applyFilter(const QString& text) {
    QLineEdit* edit = lineEdit();
    Q_ASSERT(edit);
    const int cursor = edit->cursorPosition();
    const int selStart = edit->selectionStart();
    const int selLength = edit->selectionLength();
    // A record filtered out of sight stays the selected one until the user picks another.
    if (!filtering_)
        keptId_ = dbItemID();
    filtering_ = true;
    QList<DictionaryItem> shown;
    if (text.isEmpty()) {
        shown = stored_;
    } else {
        for (const DictionaryItem& item : stored_)
            if (item.text.contains(text, Qt::CaseInsensitive))
                shown << item;
    }
    showItems(shown);
    setdbItemID(keptId_);

    // Rebuilding the items rewrote the edit part; the user's text and caret come back.
    edit->setText(text);
    if (selLength > 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(cursor);
    if (view()->isVisible())
        QComboBox::showPopup(); // fits the open list to the new number of items
}

void TdbComboBox::hidePopup() {
    const bool wasOpen = view()->isVisible();
    TCheckComboBox::hidePopup();
    if (!wasOpen || !searchable_ || multiSelect() || closePending_)
        return;
    // Queued: the list closes before the pick in it is applied, and the pick refers to the
    // shown (filtered) items.
    closePending_ = true;
    QMetaObject::invokeMethod(this, &TdbComboBox::finishFiltering, Qt::QueuedConnection);
}

void TdbComboBox::finishFiltering() {
    closePending_ = false;
    if (filtering_) {
        filtering_ = false;
        showItems(stored_);
        setdbItemID(keptId_);
    }
    DoOnChange();
}

void TdbComboBox::focusOutEvent(QFocusEvent* event) {
    TCheckComboBox::focusOutEvent(event);
    // Typing that matched nothing never opened the list, so no close restores the items;
    // leaving the combo does (focus that moves into the open list is no leaving).
    if (filtering_ && !closePending_ && event->reason() != Qt::PopupFocusReason &&
        !view()->isVisible())
        finishFiltering();
}

void TdbComboBox::onActivated(int index) {
    if (filtering_)
        keptId_ = dbIndexToID(index);
    // A searchable combo reports its change when the list closes.
    if (searchable_ && !multiSelect() && (closePending_ || view()->isVisible()))
        return;
    TCheckComboBox::onActivated(index);
}

bool TdbComboBox::eventFilter(QObject* watched, QEvent* event) {
    // While the list is open it has the keyboard; typing still goes to the edit part, so the
    // filter keeps working without closing the list.
    if (searchable_ && !multiSelect() && watched == view() && lineEdit() &&
        event->type() == QEvent::KeyPress && isTypingKey(static_cast<QKeyEvent*>(event))) {
        QCoreApplication::sendEvent(lineEdit(), event);
        return true;
    }
    return TCheckComboBox::eventFilter(watched, event);
}

} // namespace orv
