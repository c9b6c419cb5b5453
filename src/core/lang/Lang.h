// The runtime's own interface texts (messages and titles of its message boxes).
//
// One process-wide TLang holds 42 texts, each a field whose name is also its key. Start-up
// fills it with the English texts and, for users of a Russian-speaking locale, replaces them with
// the Russian ones; project scripts may then replace any recognised text by key (that is how a
// project localises the runtime into other languages). Every layer takes its message texts
// from here, never from string literals, so that such a replacement reaches every box.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

struct TLang {
    QString Open_report_designer;
    QString Your_computer_does_not_have_Excel;
    QString Entry_to_edit_is_no_selected;
    QString Unable_to_determine_the_record_ID;
    QString Please_select_record_in_grid;
    QString Report_file_not_found;
    QString Entry_to_be_deleted_is_not_selected;
    QString Are_you_sure_you_want_to_delete_the_record;
    QString The_database_file_is_not_found;
    QString Not_a_number;
    QString Are_you_sure_you_want_to_delete_the_image_from_the_database;
    QString There_is_no_file_to_save;
    QString Do_you_really_want_to_delete_the_file_from_the_database;
    QString Restart_the_program_to_apply_the_settings;
    QString This_Field_is_required;
    QString Not_permitted_to_use_ComboBox_for_saving_record;
    QString Saving_or_opening_file_from_database;
    QString Select_file_stored_in_database;
    QString Export_image_from_database;
    QString Open_image_to_save_the_database;
    QString Delete_Image;
    QString Calculated_field;
    QString Counter_field;
    QString Open_file;
    QString Save_file;
    QString Delete_file;
    QString Open_folder_with_file;
    QString Clear;
    QString Open;
    QString Component;
    QString No_data_to_add;
    QString File_not_found;
    QString Confirm;
    QString Error;
    QString Info;
    QString Set_marker;
    QString Set_marker_at_address;
    QString Delete_marker;
    QString Address;
    QString Yes;
    QString No;
    QString None;

    // The text of the field named `key` (letter case ignored), or an empty text when `key` is
    // not one of the keys scripts may address. Those are Open_report_designer through Info,
    // plus Yes and No; the map texts (Set_marker ... Address) and None are not among them.
    QString GetFieldByName(const QString& key) const;
    // Replaces the text of the field named `key` (letter case ignored). An unrecognised key
    // (see GetFieldByName) changes nothing; returns whether a field was changed.
    bool SetFieldByName(const QString& key, const QString& text);

    // Fills every field with its English text (Open_report_designer stays empty), or with its
    // Russian text when `russian` is true.
    void fill(bool russian);

    // The 42 keys in field order.
    static QStringList keys();
};

// The process-wide texts. Empty until fillInterfaceTexts() or TLang::fill() has run.
TLang& lang();

// The text of any of the 42 fields by key, letter case ignored, including the ones scripts
// cannot address through GetFieldByName; an unknown key gives an empty text.
QString langText(const QString& key);

// Start-up fill of the process-wide texts: English, replaced by Russian when
// IsRussianLocale() is true. Returns whether the Russian set was chosen, so the caller
// applies the Russian window captions (fixedCaption) together with it.
bool fillInterfaceTexts();

} // namespace orv
