/*
 * Checks three things. httpEncode turns text into the bytes of a single-byte code page and
 * percent-escapes them form-style. singleByteCodePage picks that page from a language code.
 * formBody joins lines into one form body.
 */
#include "net/UrlEncoding.h"

#include <gtest/gtest.h>

using namespace orv::net;

TEST(HttpEncode, BytesOfTheCodePage) {
    struct Case {
        QString text;
        const char* codePage;
        const char* expected;
    };
    // Letters, digits, the marks . _ - and !$'()*@ pass through unchanged, and a space becomes +.
    // Other ASCII signs, ~ included, are escaped in uppercase hex. A character that is not in the
    // page becomes one '?' (%3F), and the text ends at the first NUL.
    const Case cases[] = {
        {"a b&c", "windows-1252", "a+b%26c"},
        {"x.y_z-1", "windows-1252", "x.y_z-1"},
        {"!$'()*@", "windows-1252", "!$'()*@"},
        {"~/?=#%+", "windows-1252", "%7E%2F%3F%3D%23%25%2B"},
        {QString::fromUtf8("é€"), "windows-1252", "%E9%80"},
        {QString::fromUtf8("Ж"), "windows-1252", "%3F"}, // not in the page
        {QString::fromUtf8("Жё"), "windows-1251", "%C6%B8"},
        {QString::fromUtf8("😀x"), "windows-1252", "%3Fx"}, // one '?' per character
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), "windows-1252", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpEncode(c.text, c.codePage).toStdString(), c.expected)
            << c.text.toStdString() << " in " << c.codePage;
}

TEST(HttpEncode, CodePageFollowsTheLanguage) {
    // An empty or unlisted language falls back to windows-1252. A region suffix such as _UA is
    // ignored.
    EXPECT_EQ(singleByteCodePage(""), "windows-1252");
    EXPECT_EQ(singleByteCodePage("en"), "windows-1252");
    EXPECT_EQ(singleByteCodePage("de"), "windows-1252");
    EXPECT_EQ(singleByteCodePage("ru"), "windows-1251");
    EXPECT_EQ(singleByteCodePage("uk_UA"), "windows-1251");
    EXPECT_EQ(singleByteCodePage("pl"), "windows-1250");
    EXPECT_EQ(singleByteCodePage("el"), "windows-1253");
    EXPECT_EQ(singleByteCodePage("tr"), "windows-1254");
}

TEST(FormBody, NamesAndValuesEncodedLinesJoined) {
    // In a line with '=', the name and the value are encoded separately, so the first '=' stays;
    // any later '=' and '&' are escaped. Empty lines are dropped, a line without '=' is encoded
    // whole, and the Cyrillic value is escaped as UTF-8 bytes, not in a code page.
    EXPECT_EQ(formBody({"name=a b", "q=1&2=3", "", "plain line", "text=Привет"}),
              "name=a+b&q=1%262%3D3&plain+line&text=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82");
    EXPECT_EQ(formBody({}), "");
}
