// LIKE pattern matching that ignores letter case for every alphabet, not only for ASCII.
//
// Semantics are those of SQLite's LIKE: '%' matches any run of characters (none included), '_'
// exactly one character, every other character itself without regard to case (simple Unicode
// case folding of one code point, so "ИВА" matches "ива" and "Straße" matches "STRASSE" only
// letter by letter: 'ß' stays one character). An escape character makes the character after it
// literal; a pattern that ends in the escape character matches nothing. When the escape
// character is '%' or '_', that character is no longer a wildcard.
//
// Texts are UTF-8 as the database hands them over; bytes that are not valid UTF-8 are compared
// one by one. Matching does not allocate: the pattern is compiled once (per statement in the
// database function) and the text is decoded as it is scanned.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orv {

class LikePattern {
public:
    // Compiles `pattern` (UTF-8) with `escape` as the escape character, if any.
    LikePattern(std::string_view pattern, std::optional<char32_t> escape);

    // True when all of `text` (UTF-8) matches the pattern.
    bool matches(std::string_view text) const;

private:
    enum class Kind : std::uint8_t { Char, AnyOne, AnyRun };
    struct Token {
        Kind kind;
        char32_t folded = 0; // Char: the case-folded code point
        // Char: the first UTF-8 bytes of every character that folds to `folded`, so that a
        // '%' can skip text without decoding it; empty for a character that cannot be skipped
        // to (a byte that is not UTF-8).
        std::bitset<256> starts;
    };
    static Token literal(char32_t c);
    bool matchFrom(std::size_t token, std::string_view text, std::size_t at) const;
    // The first position at or after `at` where token `token` may match.
    std::size_t nextCandidate(std::string_view text, std::size_t at, std::size_t token) const;

    std::vector<Token> tokens_;
    bool never_ = false; // the pattern ended in a lone escape character
};

// One-off match (tests, callers without a reusable pattern).
bool likeMatches(std::string_view pattern, std::string_view text,
                 std::optional<char32_t> escape = std::nullopt);

// The code point at `text[at]` (UTF-8); `at` moves past it. A byte that does not start a valid
// sequence is returned as itself (0x80..0xFF) and `at` moves by one.
char32_t readUtf8(std::string_view text, std::size_t& at);

// Simple case folding of one code point (ASCII by table, the rest through Qt's tables).
char32_t foldCase(char32_t c);

} // namespace orv
