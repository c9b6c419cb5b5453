/*
 * Keeps one fixed table of element names with an English and a Russian caption. fixedCaption finds
 * a row by exact, case-sensitive name and decodes the chosen column from UTF-8, and
 * fixedCaptionElements lists the names in table order.
 */
#include "core/lang/WindowCaptions.h"

namespace orv {

namespace {

// One row per object name of a fixed window; the two captions are UTF-8 literals.
struct Caption {
    const char* element;
    const char* english;
    const char* russian;
};

// Backslashes are C escapes: "\\\\PCNAME" becomes two backslashes in the caption. The %appdata%
// and %projectname% markers stay literal text here, and this code substitutes nothing.
const Caption kCaptions[] = {
    {"mniFile", "File", "Файл"},
    {"mniClose", "Close", "Закрыть"},
    {"mniOptions", "Options", "Инструменты"},
    {"mniSettings", "Settings", "Настройка"},
    {"mniReport", "Report designer", "Открыть дизайнер отчетов"},
    {"mniAbout", "About", "О программе"},
    {"frmOptionsVelmo", "Options", "Настройка"},
    {"TabDatabaseLoc", "Database location", " Файл базы данных "},
    {"rbAppFolder", "Save the database file in the folder with the application.",
     "Сохранять файл базы данных в папке с программой."},
    {"rbDBFilename", "Specify the filename of the database.",
     "Выбрать местоположение файла базы данных."},
    {"lbPath", "You can also use a network folder (e.g. \\\\PCNAME\\Folder\\sqlite.db)",
     "Допустимо использовать базу данных в сети (пример: \\\\PCNAME\\Folder\\sqlite.db)"},
    {"bCancel", "Cancel", "Отмена"},
    {"TabSettings", "Settings", "Настройка"},
    {"GroupBoxSettings", "Configuration file (settings.ini)", "Файл настроек"},
    {"rbSettingsIniApp", "Save the configuration file in the folder with the application.",
     "Файл настроек расположить в папке с программой"},
    {"rbSettingsIniAppData",
     "Save the configuration file in the folder:\n%appdata%\\Orvanta Configurations\\%projectname%",
     "Файл настроек расположить в папке:\n%appdata%\\Orvanta Configurations\\%projectname%"},
};

} // namespace

// Exact comparison, unlike TLang's keys: "mnifile" finds nothing and gives an empty text.
QString fixedCaption(const QString& element, bool russian) {
    for (const Caption& c : kCaptions)
        if (element == QLatin1String(c.element))
            return QString::fromUtf8(russian ? c.russian : c.english);
    return {};
}

// Names come out in table order, menu items first.
QStringList fixedCaptionElements() {
    QStringList out;
    for (const Caption& c : kCaptions)
        out << QString::fromLatin1(c.element);
    return out;
}

} // namespace orv
