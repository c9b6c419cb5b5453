/*
 * Implements the process-wide interface texts from one static table. Each row pairs a key string
 * with a pointer to the TLang member it names, the English and Russian wording, and whether
 * scripts may address it. Every lookup by key (GetFieldByName, SetFieldByName, langText) goes
 * through findEntry's case-insensitive scan, while fill and keys walk the table in order. lang()
 * hands out one function-local TLang whose fields stay empty until fillInterfaceTexts or fill
 * runs, so that must happen before any text is shown.
 */
#include "core/lang/Lang.h"

#include "core/lang/RussianLocale.h"

namespace orv {

namespace {

// One table row. `field` is a pointer to a member, so the same row reads or writes that member on
// any TLang through this->*field.
struct Entry {
    const char* key;
    QString TLang::*field;
    const char* english;
    const char* russian;
    bool addressable; // reachable through GetFieldByName / SetFieldByName
};

// Stringizing `name` makes the key the member's own name, and &TLang::name does not compile unless
// such a member exists, so a row cannot carry a key that names no field.
#define ORV_LANG(name, en, ru, addr)                                                               \
    { #name, &TLang::name, en, ru, addr }

// Field order is the record's order; keys() and the fill rely on it.
const Entry kEntries[] = {
    ORV_LANG(Open_report_designer, "", "", true),
    ORV_LANG(Your_computer_does_not_have_Excel, "Your computer does not have Excel",
             "На вашем компьютере не установлен Excel.", true),
    ORV_LANG(Entry_to_edit_is_no_selected, "No record selected for editing.",
             "Не выбрана запись для редактирования.", true),
    ORV_LANG(Unable_to_determine_the_record_ID, "Unable to determine the record ID",
             "Не удалось определить идентификатор записи.", true),
    ORV_LANG(Please_select_record_in_grid, "Please, select record in grid.",
             "Пожалуйста, выберите запись в таблице.", true),
    ORV_LANG(Report_file_not_found, "Report file not found", "Файл отчета не найден", true),
    ORV_LANG(Entry_to_be_deleted_is_not_selected, "No record selected to delete.",
             "Запись для удаления не выбрана.", true),
    ORV_LANG(Are_you_sure_you_want_to_delete_the_record,
             "Are you sure you want to delete the record?",
             "Вы действительно желаете удалить запись?", true),
    ORV_LANG(The_database_file_is_not_found, "The database file is not found.",
             "Файл базы не найден.", true),
    ORV_LANG(Not_a_number, "Not a number.", "Не является числом.", true),
    ORV_LANG(Are_you_sure_you_want_to_delete_the_image_from_the_database,
             "Are you sure you want to delete the image from the database?",
             "Вы действительно желаете удалить изображение из базы данных?", true),
    ORV_LANG(There_is_no_file_to_save, "There is no file to save.", "Нет файла для сохранения.",
             true),
    ORV_LANG(Do_you_really_want_to_delete_the_file_from_the_database,
             "Do you really want to delete the file from the database?",
             "Вы действительно желаете удалить файл из базы данных?", true),
    ORV_LANG(Restart_the_program_to_apply_the_settings,
             "Restart the program to apply the settings.",
             "Для применения настроек, необходимо перезапустить приложение.", true),
    ORV_LANG(This_Field_is_required, "This field is required. Please enter a value for the field.",
             "Данное поле обязательное для заполнения.", true),
    ORV_LANG(Not_permitted_to_use_ComboBox_for_saving_record,
             "Not permitted to use ComboBox with the property MultiSelect=True for saving record.",
             "Нельзя использовать ComboBox со свойством MultiSelect=True для сохранения записи.",
             true),
    ORV_LANG(Saving_or_opening_file_from_database, "Saving or opening a file from the database",
             "Сохранение или открытие файла из базы данных", true),
    ORV_LANG(Select_file_stored_in_database, "Select a file to be stored in the database",
             "Выбрать файл для сохранения в базу данных", true),
    ORV_LANG(Export_image_from_database, "Export image from the database",
             "Сохранить изображение в файл", true),
    ORV_LANG(Open_image_to_save_the_database, "Open an image to save in the database",
             "Выбрать изображение для сохранения в базу данных", true),
    ORV_LANG(Delete_Image, "Delete image", "Удалить изображение", true),
    ORV_LANG(Calculated_field, "Calculated field", "Выч. поле", true),
    ORV_LANG(Counter_field, "Counter", "Счетчик", true),
    ORV_LANG(Open_file, "Open file", "Открыть файл", true),
    ORV_LANG(Save_file, "Save file", "Сохранить файл", true),
    ORV_LANG(Delete_file, "Delete file", "Удалить файл", true),
    ORV_LANG(Open_folder_with_file, "Open folder with file", "Открыть папку с файлом", true),
    ORV_LANG(Clear, "Clear", "Очистить", true),
    ORV_LANG(Open, "Open", "Открыть", true),
    ORV_LANG(Component, "Component", "Компонент", true),
    ORV_LANG(No_data_to_add, "No data to add.", "Нет данных для добавления.", true),
    ORV_LANG(File_not_found, "File not found.", "Файл не найден.", true),
    ORV_LANG(Confirm, "Confirm", "Подтверждение", true),
    ORV_LANG(Error, "Error", "Ошибка", true),
    ORV_LANG(Info, "Information", "Информация", true),
    ORV_LANG(Set_marker, "Set marker", "Установить маркер", false),
    ORV_LANG(Set_marker_at_address, "Set marker at address", "Установить маркер по адресу", false),
    ORV_LANG(Delete_marker, "Delete marker", "Удалить маркер", false),
    ORV_LANG(Address, "Address", "Адрес", false),
    ORV_LANG(Yes, "Yes", "Да", true),
    ORV_LANG(No, "No", "Нет", true),
    ORV_LANG(None, "None", "Пусто", false),
};

#undef ORV_LANG

// Adding or removing a row without changing this count fails the build. It counts only rows, not
// TLang's members, so a new member also needs a row here.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 42, "TLang has 42 texts");

// Linear scan over the rows, comparing against the Latin-1 key with case ignored, so "error",
// "ERROR" and "Error" all find the Error row; an unknown key gives null.
const Entry* findEntry(const QString& key) {
    for (const Entry& e : kEntries)
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

QString TLang::GetFieldByName(const QString& key) const {
    const Entry* e = findEntry(key);
    // A row that is not addressable (None, the map texts) answers like an unknown key: empty, even
    // though its field holds a text.
    return e && e->addressable ? this->*(e->field) : QString();
}

bool TLang::SetFieldByName(const QString& key, const QString& text) {
    const Entry* e = findEntry(key);
    // Same gate as GetFieldByName; false tells a script its replacement was not applied.
    if (!e || !e->addressable)
        return false;
    this->*(e->field) = text;
    return true;
}

// Overwrites every field but Open_report_designer, so running it after scripts have replaced texts
// discards those replacements.
void TLang::fill(bool russian) {
    for (const Entry& e : kEntries) {
        // The report-designer text has no wording in either language: it stays empty.
        if (e.field == &TLang::Open_report_designer)
            continue;
        // The table's literals are UTF-8 source text, which the Cyrillic wording needs, hence
        // fromUtf8 rather than Latin-1.
        this->*(e.field) = QString::fromUtf8(russian ? e.russian : e.english);
    }
}

// Keys come out in table order, which the comment above the table ties to field order.
QStringList TLang::keys() {
    QStringList out;
    for (const Entry& e : kEntries)
        out << QString::fromLatin1(e.key);
    return out;
}

TLang& lang() {
    // Constructed on the first call; all 42 fields start as empty QStrings.
    static TLang instance;
    return instance;
}

// Unlike GetFieldByName, there is no addressable check here, so Set_marker, Address and None are
// reachable too.
QString langText(const QString& key) {
    const Entry* e = findEntry(key);
    return e ? lang().*(e->field) : QString();
}

bool fillInterfaceTexts() {
    // The locale is consulted once, here; the result is returned so the caller can pick the same
    // language for fixedCaption.
    const bool russian = IsRussianLocale();
    lang().fill(russian);
    return russian;
}

} // namespace orv
