// The value syntax of forms.xml attributes, without widgets.
#include "forms/AttributeSyntax.h"
#include "controls/Anchors.h"
#include "controls/ControlLook.h"
#include "controls/EditMask.h"
#include "controls/VclTypes.h"
#include "forms/AttributeApplier.h"

#include <QPalette>

#include <gtest/gtest.h>

using namespace orv;

// Decimal text is trimmed first. A leading $ reads hexadecimal, and a full 32-bit pattern wraps
// into int, so $FFFFFFFF gives -1. Empty digits, fractions, letters and values wider than 32 bits
// give nullopt, whether decimal or hexadecimal.
TEST(AttributeSyntax, Integers) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"42", 42},
                 {"-7", -7},
                 {" 12 ", 12},
                 {"$1F", 31},
                 {"$ff", 255},
                 {"$FFFFFFFF", -1},
                 {"$", std::nullopt},
                 {"", std::nullopt},
                 {"1.5", std::nullopt},
                 {"abc", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"$1FFFFFFFF", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseVclInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

// True and False match in any letter case. Numbers, hexadecimal included, give false for zero and
// true otherwise, so 2 and $10 are both true. Other words and empty text give nullopt.
TEST(AttributeSyntax, Booleans) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {{"True", true}, {"true", true}, {"FALSE", false},      {"0", false},
                 {"2", true},    {"$10", true},  {"yes", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseVclBool(QString::fromLatin1(c.text)), c.value) << c.text;
}

// A name matches only exactly as declared and yields the value the meta-enum holds for it. A
// lower-case spelling or a name qualified with its type gives nullopt.
TEST(AttributeSyntax, EnumerationsCountLetterCase) {
    const QMetaEnum e = QMetaEnum::fromType<vcl::TPosition>();
    EXPECT_EQ(parseVclEnum(QStringLiteral("poMainFormCenter"), e), 6);
    EXPECT_EQ(parseVclEnum(QStringLiteral("pomainformcenter"), e), std::nullopt);
    EXPECT_EQ(parseVclEnum(QStringLiteral("TPosition::poDesigned"), e), std::nullopt);
}

// Members are split on commas or spaces and matched in any case, and each member counts as one
// bit, so the first two give 3. A single unknown member makes the whole result 0 and comes back
// through the optional out-parameter.
TEST(AttributeSyntax, SetsIgnoreCaseAndBecomeEmptyOnAnUnknownMember) {
    const QMetaEnum icons = QMetaEnum::fromType<vcl::TBorderIcon>();
    QString unknown;
    EXPECT_EQ(parseVclSet(QStringLiteral("[biSystemMenu,biMinimize]"), icons), 3);
    EXPECT_EQ(parseVclSet(QStringLiteral("[ BISYSTEMMENU  bimaximize ]"), icons), 5);
    EXPECT_EQ(parseVclSet(QStringLiteral("[]"), icons), 0);
    EXPECT_EQ(parseVclSet(QStringLiteral("[biSystemMenu,biHelp,biFoo]"), icons, &unknown), 0);
    EXPECT_EQ(unknown, QStringLiteral("biFoo"));
    const QMetaEnum options = QMetaEnum::fromType<vcl::TGridOption>();
    EXPECT_EQ(parseVclSet(QStringLiteral("[goGrid,goHeader,goSelectFullRow,goDisableColumnMoving,"
                                         "goSecondClickEdit]"),
                          options),
              vcl::kDefaultGridOptions);
}

// The flag picks edit rules (true) or date rules (false). Bracket forms become comparison
// operators under both. The <> operator and the % patterns survive only for edits, and like or
// empty text become =.
TEST(AttributeSyntax, SearchOperators) {
    const struct {
        const char* text;
        const char* edit;
        const char* date;
    } cases[] = {{"(=", "<=", "<="},  {")=", ">=", ">="}, {"()", "<>", "="}, {"like", "=", "="},
                 {"%s%", "%s%", "="}, {"s%", "s%", "="},  {"", "=", "="},    {"(", "<", "<"}};
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseSearchOperator(QString::fromLatin1(c.text), true),
                  QString::fromLatin1(c.edit))
            << c.text;
        EXPECT_EQ(normaliseSearchOperator(QString::fromLatin1(c.text), false),
                  QString::fromLatin1(c.date))
            << c.text;
    }
}

// Escaped \r\n pairs in SQL text become real line breaks. toCrLf turns a lone LF into CR LF
// without doubling existing pairs. Identifiers start with a letter or underscore, non-ASCII
// letters included. Floats accept only a dot as the decimal separator.
TEST(AttributeSyntax, TextsAndNames) {
    EXPECT_EQ(decodeSqlText(QStringLiteral("SELECT 1\\r\\nFROM t")),
              QStringLiteral("SELECT 1\r\nFROM t"));
    EXPECT_EQ(toCrLf(QStringLiteral("a\nb\r\nc\n")), QStringLiteral("a\r\nb\r\nc\r\n"));
    for (const char* ok : {"edName", "_x1", "Поле"})
        EXPECT_TRUE(isValidIdentifier(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", "1abc", "my-edit", "a b", "a.b"})
        EXPECT_FALSE(isValidIdentifier(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(parseVclFloat(QStringLiteral("55.75")), 55.75);
    EXPECT_EQ(parseVclFloat(QStringLiteral("55,75")), std::nullopt);
    EXPECT_EQ(parseVclFloat(QStringLiteral("-.5")), -0.5);
}

TEST(AttributeSyntax, AnchorsAndDensity) {
    // The first and third characters carry left and right, so 2020 sets those two. Any text that
    // is not exactly four characters long gives -1.
    EXPECT_EQ(parseAnchors(QStringLiteral("2020")), AnchorLeft | AnchorRight);
    EXPECT_EQ(parseAnchors(QStringLiteral("2222")),
              AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
    EXPECT_EQ(parseAnchors(QStringLiteral("22")), -1);
    // Grid sizes: nearest integer, ties to even.
    EXPECT_EQ(scaleForDensity(18, 96), 18);
    // Each result is size × ppi / 96, for example 18 × 144 / 96 = 27 and 16 × 120 / 96 = 20
    // exactly.
    EXPECT_EQ(scaleForDensity(18, 144), 27);
    EXPECT_EQ(scaleForDensity(18, 120), 22); // 22.5
    EXPECT_EQ(scaleForDensity(14, 120), 18); // 17.5
    EXPECT_EQ(scaleForDensity(16, 120), 20);
}

// System colour numbers are looked up in the palette passed in: kClBtnFace in Button and kClWindow
// in Base.
TEST(AttributeSyntax, ColoursResolveSystemNumbersThroughThePalette) {
    QPalette p;
    p.setColor(QPalette::Button, QColor(1, 2, 3));
    p.setColor(QPalette::Base, QColor(4, 5, 6));
    EXPECT_EQ(vclColor(kClBtnFace, p), QColor(1, 2, 3));
    EXPECT_EQ(vclColor(kClWindow, p), QColor(4, 5, 6));
    EXPECT_EQ(vclColor(255, p), QColor(255, 0, 0)); // blue*65536 + green*256 + red
    EXPECT_EQ(vclColor(0xFF0000, p), QColor(0, 0, 255));
    EXPECT_FALSE(vclColor(0x1FFFFFFF, p).isValid()); // clNone
}

// The date separator passed in replaces /. Designer 9 becomes Qt 0 and designer 0 becomes Qt 9. L,
// a, c and C become A, n, x and X, ! is dropped and <> becomes !. A second field of 0 clears
// keepLiterals. The blank character is kept, or defaults to _. Escaped characters stay escaped, so
// \; does not end the mask.
TEST(EditMask, DesignerMasksBecomeQtMasks) {
    const struct {
        const char* designer;
        const char* qt;
        bool keep;
    } cases[] = {{"!99/99/0000;1;_", "00.00.9999;_", true},
                 {"000-00;0; ", "999-99; ", false},
                 {"LLaa>cc<>C", "AAnn>xx!X;_", true},
                 {"\\9\\;0", "\\9\\;9;_", true},
                 {"", "", true}};
    for (const auto& c : cases) {
        const QtEditMask m = convertEditMask(QString::fromLatin1(c.designer), u'.', u':');
        EXPECT_EQ(m.mask, QString::fromLatin1(c.qt)) << c.designer;
        EXPECT_EQ(m.keepLiterals, c.keep) << c.designer;
    }
}
