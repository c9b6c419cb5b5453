// The case-blind LIKE matcher alone: wildcards, escapes, multi-byte characters, case folding
// beyond ASCII, and bytes that are not UTF-8.
#include "db/LikeMatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace orv;

namespace {

struct LikeCase {
    const char* pattern;
    const char* text;
    std::optional<char32_t> escape;
    bool expected;
};

void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << "'" << c.text << "' LIKE '" << c.pattern << "'";
    if (c.escape)
        *os << " ESCAPE U+" << std::hex << unsigned(*c.escape);
}

class LikeMatcherTable : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeMatcherTable, MatchesAsSqliteDoesButFoldsEveryAlphabet) {
    const LikeCase& c = GetParam();
    EXPECT_EQ(likeMatches(c.pattern, c.text, c.escape), c.expected);
    // A compiled pattern gives the same answer on reuse (it is kept between rows).
    const LikePattern compiled(c.pattern, c.escape);
    EXPECT_EQ(compiled.matches(c.text), c.expected);
    EXPECT_EQ(compiled.matches(c.text), c.expected);
}

constexpr std::optional<char32_t> kNoEscape = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, LikeMatcherTable,
    ::testing::Values(
        // Letter case, ASCII and beyond.
        LikeCase{"abc", "ABC", kNoEscape, true}, LikeCase{"abc", "abd", kNoEscape, false},
        LikeCase{"ива%", "Иванов", kNoEscape, true},
        LikeCase{"%ИВА%", "Сидоров-иванов", kNoEscape, true},
        LikeCase{"%ива%", "Петров", kNoEscape, false}, LikeCase{"ΟΔΟΣ", "οδος", kNoEscape, true},
        LikeCase{"ΟΔΟΣ", "οδός", kNoEscape, false},
        LikeCase{"straẞe", "STRASSE", kNoEscape, false}, // one letter stays one letter
        LikeCase{"STRAẞE", "straße", kNoEscape, true},   // capital sharp s folds to ß
        LikeCase{"%k%", "5 \u212A", kNoEscape, true},    // the Kelvin sign folds to k
        LikeCase{"%ü", "MÜ", kNoEscape, true},
        // Empty texts and patterns, '%' at either end or alone.
        LikeCase{"", "", kNoEscape, true}, LikeCase{"", "a", kNoEscape, false},
        LikeCase{"%", "", kNoEscape, true}, LikeCase{"%", "Иванов", kNoEscape, true},
        LikeCase{"%%", "", kNoEscape, true}, LikeCase{"_", "", kNoEscape, false},
        LikeCase{"%a", "ba", kNoEscape, true}, LikeCase{"%a", "ab", kNoEscape, false},
        LikeCase{"a%", "ab", kNoEscape, true}, LikeCase{"a%", "ba", kNoEscape, false},
        LikeCase{"%ab%", "xaab", kNoEscape, true}, LikeCase{"%%b%%", "b", kNoEscape, true},
        LikeCase{"a%b%c", "aXbYc", kNoEscape, true}, LikeCase{"a%b%c", "aXcYb", kNoEscape, false},
        LikeCase{"%aab", "aaaab", kNoEscape, true}, LikeCase{"%a_", "xab", kNoEscape, true},
        // '_' is one character, however many bytes it takes.
        LikeCase{"a_c", "aЖc", kNoEscape, true}, LikeCase{"a_c", "aЖЖc", kNoEscape, false},
        LikeCase{"a__c", "aЖЖc", kNoEscape, true}, LikeCase{"_", "😀", kNoEscape, true},
        LikeCase{"И_анов", "иВанов", kNoEscape, true},
        // Escapes.
        LikeCase{"10\\%", "10%", U'\\', true}, LikeCase{"10\\%", "100", U'\\', false},
        LikeCase{"a\\_c", "a_c", U'\\', true}, LikeCase{"a\\_c", "abc", U'\\', false},
        LikeCase{"a\\\\b", "a\\b", U'\\', true}, LikeCase{"ab\\", "ab\\", U'\\', false},
        LikeCase{"%!%%", "50%", U'!', true}, LikeCase{"%!%%", "50", U'!', false},
        LikeCase{"ж!Ж", "ЖЖ", U'!', true}, // an escaped letter still ignores case
        LikeCase{"%%", "%", U'%', true},   // the escape '%' is no wildcard any more
        LikeCase{"%%", "x", U'%', false}, LikeCase{"a%", "a%", U'Ж', true},
        LikeCase{"aЖ%b", "a%b", U'Ж', true}, LikeCase{"aЖ%b", "axb", U'Ж', false},
        // Bytes that are not UTF-8 are characters of their own that equal nothing else.
        LikeCase{"a_b",
                 "a\xFF"
                 "b",
                 kNoEscape, true},
        LikeCase{"a\xC3\xBF", "a\xFF", kNoEscape, false},
        LikeCase{"a\xFF", "a\xFF", kNoEscape, true}));

TEST(LikeMatcher, ReadsUtf8AndFoldsSingleCodePoints) {
    std::size_t at = 0;
    const std::string text = "Ж😀\xE0\x80";
    EXPECT_EQ(readUtf8(text, at), U'Ж');
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(readUtf8(text, at), U'😀');
    EXPECT_EQ(at, 6u);
    // A truncated sequence gives its lead byte as a character of its own.
    const char32_t stray = readUtf8(text, at);
    EXPECT_EQ(at, 7u);
    EXPECT_NE(stray, U'\u00E0');
    EXPECT_EQ(foldCase(U'Ж'), U'ж');
    EXPECT_EQ(foldCase(U'Z'), U'z');
    EXPECT_EQ(foldCase(U'ж'), U'ж');
    EXPECT_EQ(foldCase(U'7'), U'7');
}

} // namespace
