/*
 * Checks the interface texts. TLang holds one field per text, fill sets every field to English or
 * Russian, and lang() gives a process-wide instance that langText reads by key. SetFieldByName and
 * GetFieldByName reach only some fields by name, ignoring case, while langText reaches every
 * field. isRussianLanguage decides which locales get the Russian texts, and fillInterfaceTexts
 * applies it to the system locale. Because that locale is read once per process, one test runs the
 * test binary again for each locale.
 */
#include "core/lang/Lang.h"
#include "core/lang/RussianLocale.h"
#include "core/lang/WindowCaptions.h"

#include <QFile>
#include <QProcess>

#include <cstdio>

#include <gtest/gtest.h>

using namespace orv;

TEST(Lang, FillGivesEnglishOrRussianAndLeavesReportDesignerEmpty) {
    TLang l;
    l.fill(false);
    EXPECT_EQ(TLang::keys().size(), 42);
    EXPECT_EQ(l.Error, "Error");
    EXPECT_EQ(l.Info, "Information");
    EXPECT_EQ(l.Counter_field, "Counter");
    EXPECT_EQ(l.None, "None");
    EXPECT_TRUE(l.Open_report_designer.isEmpty());
    l.fill(true);
    EXPECT_EQ(l.Error, QString::fromUtf8("Ошибка"));
    EXPECT_EQ(l.Restart_the_program_to_apply_the_settings,
              QString::fromUtf8("Для применения настроек, необходимо перезапустить приложение."));
    EXPECT_EQ(l.None, QString::fromUtf8("Пусто"));
    EXPECT_TRUE(l.Open_report_designer.isEmpty());
    // Every key except Open_report_designer has text in both languages, and that one stays empty
    // in both.
    for (const bool russian : {false, true}) {
        lang().fill(russian);
        for (const QString& key : TLang::keys())
            EXPECT_EQ(langText(key).isEmpty(), key == "Open_report_designer") << key.toStdString();
    }
    // Refilled in English so that the tests that follow find the default texts.
    lang().fill(false);
}

TEST(Lang, OnlyTheScriptKeysAreAddressableAndCaseIsIgnored) {
    TLang l;
    l.fill(false);
    EXPECT_TRUE(l.SetFieldByName("error", "Fehler"));
    EXPECT_EQ(l.Error, "Fehler");
    EXPECT_EQ(l.GetFieldByName("ERROR"), "Fehler");
    EXPECT_TRUE(l.SetFieldByName("not_a_NUMBER", "Keine Zahl"));
    EXPECT_EQ(l.Not_a_number, "Keine Zahl");
    EXPECT_EQ(l.GetFieldByName("yes"), "Yes");
    // Open_report_designer is reachable but holds no text, so it reads as empty, just like an
    // unknown key.
    EXPECT_EQ(l.GetFieldByName("Open_report_designer"), "");

    // The map texts and None are held but not reachable by key.
    for (const char* key : {"Set_marker", "Set_marker_at_address", "Delete_marker", "Address",
                            "None", "NoSuchKey", ""}) {
        EXPECT_EQ(l.GetFieldByName(key), "") << key;
        EXPECT_FALSE(l.SetFieldByName(key, "changed")) << key;
    }
    // The refused writes left these fields unchanged.
    EXPECT_EQ(l.Address, "Address");
    EXPECT_EQ(l.None, "None");
}

TEST(Lang, ProcessWideTextsReachEveryField) {
    lang().fill(false);
    // langText finds None and Set_marker, which GetFieldByName refuses, and it ignores case as
    // well.
    EXPECT_EQ(langText("none"), "None");
    EXPECT_EQ(langText("Set_Marker"), "Set marker");
    EXPECT_EQ(langText("unknown"), "");
    lang().SetFieldByName("Info", "Hinweis");
    EXPECT_EQ(langText("info"), "Hinweis");
    lang().fill(false);
}

TEST(Lang, RussianSpeakingLocalesSelectRussian) {
    struct Case {
        QLocale locale;
        bool russian;
    } cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), true},
        {QLocale("uk_UA"), true},
        {QLocale("kk_KZ"), true},
        {QLocale("be_BY"), true},
        {QLocale("hy_AM"), true},
        {QLocale(QLocale::Azerbaijani, QLocale::CyrillicScript, QLocale::Azerbaijan), true},
        {QLocale(QLocale::Azerbaijani, QLocale::LatinScript, QLocale::Azerbaijan), false},
        {QLocale("ky_KG"), true},
        {QLocale("tg_TJ"), true},
        {QLocale("en_US"), false},
        {QLocale("de_DE"), false},
        {QLocale("pl_PL"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRussianLanguage(c.locale), c.russian) << c.locale.name().toStdString();
}

TEST(Lang, WindowCaptionsExistInBothLanguages) {
    for (const QString& element : fixedCaptionElements()) {
        EXPECT_FALSE(fixedCaption(element, false).isEmpty()) << element.toStdString();
        EXPECT_FALSE(fixedCaption(element, true).isEmpty()) << element.toStdString();
    }
    EXPECT_EQ(fixedCaption("mniOptions", true), QString::fromUtf8("Инструменты"));
    EXPECT_EQ(fixedCaption("TabDatabaseLoc", true), QString::fromUtf8(" Файл базы данных "));
    EXPECT_EQ(fixedCaption("mniReport", false), "Report designer");
    EXPECT_EQ(fixedCaption("bOK", true), "");
}

// Run in a child process by SystemLocaleChoosesTheTexts: the system locale is read once per
// process, so each locale needs a fresh one. Skipped when run on its own.
TEST(Lang, ChildReportsTheFilledTexts) {
    if (qEnvironmentVariableIsEmpty("ORV_LANG_CHILD"))
        GTEST_SKIP() << "helper of SystemLocaleChoosesTheTexts";
    const bool russian = fillInterfaceTexts();
    // This line is what the parent searches the output for, so its form must match the expected
    // strings there.
    std::printf("russian=%d error=%s\n", russian ? 1 : 0, lang().Error.toUtf8().constData());
}

TEST(Lang, SystemLocaleChoosesTheTexts) {
    struct Case {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"uk_UA.UTF-8", "russian=1 error=Ошибка"},
        {"kk_KZ.UTF-8", "russian=1 error=Ошибка"},
        {"de_DE.UTF-8", "russian=0 error=Error"},
    };
    for (const Case& c : cases) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORV_LANG_CHILD", "1");
        // Both LC_ALL and LANG are set, since either can decide the locale the child sees.
        env.insert("LC_ALL", c.locale);
        env.insert("LANG", c.locale);
        child.setProcessEnvironment(env);
        // /proc/self/exe names the running test binary on Linux. The filter makes the child run
        // only the helper test.
        child.start(QFile::symLinkTarget("/proc/self/exe"),
                    {"--gtest_filter=Lang.ChildReportsTheFilledTexts"});
        // Each child gets up to 30 seconds before the case fails.
        ASSERT_TRUE(child.waitForFinished(30000)) << c.locale;
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.expected)))
            << c.locale << ": " << out.toStdString();
    }
}
