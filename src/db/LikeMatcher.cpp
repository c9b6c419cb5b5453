#include "db/LikeMatcher.h"

#include <QChar>

#include <algorithm>
#include <utility>

namespace orv {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Invalid UTF-8 bytes become lone surrogates, which no valid text or pattern decodes to, so a
// stray byte never equals a real character.
constexpr char32_t kStrayByteBase = 0xDC00;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

char32_t foldAscii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

} // namespace

char32_t readUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        ++at;
        return b0;
    }
    const std::size_t left = text.size() - at;
    // Lead byte: sequence length, its payload bits and the least code point of that length.
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0x80;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        minimum = 0x10000;
    }
    bool valid = length != 0 && left >= length;
    for (std::size_t i = 1; valid && i < length; ++i) {
        valid = isContinuation(byte(at + i));
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    valid = valid && c >= minimum && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid) {
        ++at;
        return kStrayByteBase + b0;
    }
    at += length;
    return c;
}

char32_t foldCase(char32_t c) {
    if (c < 0x80)
        return foldAscii(c);
    return QChar::toCaseFolded(c);
}

LikePattern::LikePattern(std::string_view pattern, std::optional<char32_t> escape) {
    std::size_t at = 0;
    while (at < pattern.size()) {
        char32_t c = readUtf8(pattern, at);
        if (escape && c == *escape) {
            if (at >= pattern.size()) {
                never_ = true; // nothing left to escape
                return;
            }
            tokens_.push_back(literal(readUtf8(pattern, at)));
        } else if (c == U'%') {
            if (tokens_.empty() || tokens_.back().kind != Kind::AnyRun)
                tokens_.push_back({Kind::AnyRun, 0, {}});
        } else if (c == U'_') {
            tokens_.push_back({Kind::AnyOne, 0, {}});
        } else {
            tokens_.push_back(literal(c));
        }
    }
}

namespace {

// Every character that folds to another one, as (folded, original) pairs in the order of the
// folded one; built once from Qt's tables.
const std::vector<std::pair<char32_t, char32_t>>& foldingPairs() {
    static const std::vector<std::pair<char32_t, char32_t>> pairs = [] {
        std::vector<std::pair<char32_t, char32_t>> v;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c == 0xD800)
                c = 0xE000; // no surrogates
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c)
                v.emplace_back(f, c);
        }
        std::sort(v.begin(), v.end());
        return v;
    }();
    return pairs;
}

// The first byte of `c` in UTF-8.
unsigned leadByte(char32_t c) {
    if (c < 0x80)
        return c;
    if (c < 0x800)
        return 0xC0 | (c >> 6);
    if (c < 0x10000)
        return 0xE0 | (c >> 12);
    return 0xF0 | (c >> 18);
}

} // namespace

LikePattern::Token LikePattern::literal(char32_t c) {
    Token t{Kind::Char, foldCase(c), {}};
    if (t.folded >= kStrayByteBase && t.folded < kStrayByteBase + 0x100)
        return t; // a stray byte may sit inside a character: no skipping to it
    t.starts.set(leadByte(t.folded));
    const auto& pairs = foldingPairs();
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(t.folded, char32_t(0)));
    for (; it != pairs.end() && it->first == t.folded; ++it)
        t.starts.set(leadByte(it->second));
    return t;
}

// Lead bytes never occur inside a character, so a scan for them lands on character starts.
std::size_t LikePattern::nextCandidate(std::string_view text, std::size_t at,
                                       std::size_t token) const {
    const Token& t = tokens_[token];
    if (t.kind != Kind::Char || t.starts.none())
        return at;
    while (at < text.size() && !t.starts.test(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// Greedy matching with one resume point: after a mismatch the most recent '%' takes one more
// character. With only '%' and '_' as wildcards this finds a match whenever one exists.
bool LikePattern::matchFrom(std::size_t p, std::string_view text, std::size_t t) const {
    const std::size_t n = tokens_.size();
    std::size_t resumeToken = kNone;
    std::size_t resumeText = 0;
    while (true) {
        if (p < n && tokens_[p].kind == Kind::AnyRun) {
            ++p;
            if (p == n)
                return true; // a trailing '%' takes the rest
            resumeToken = p;
            t = nextCandidate(text, t, p);
            resumeText = t;
            continue;
        }
        if (t == text.size())
            return p == n;
        if (p < n) {
            const Token& token = tokens_[p];
            const auto byte = static_cast<unsigned char>(text[t]);
            if (byte < 0x80 && (token.kind == Kind::AnyOne ||
                                (token.kind == Kind::Char && token.folded == foldAscii(byte)))) {
                ++p; // the common case: an ASCII character, no decoding
                ++t;
                continue;
            }
            std::size_t next = t;
            const char32_t c = readUtf8(text, next);
            if (token.kind == Kind::AnyOne ||
                (token.kind == Kind::Char && (token.folded == c || token.folded == foldCase(c)))) {
                ++p;
                t = next;
                continue;
            }
        }
        if (resumeToken == kNone)
            return false;
        readUtf8(text, resumeText); // the '%' takes one more character
        resumeText = nextCandidate(text, resumeText, resumeToken);
        p = resumeToken;
        t = resumeText;
    }
}

bool LikePattern::matches(std::string_view text) const {
    return !never_ && matchFrom(0, text, 0);
}

bool likeMatches(std::string_view pattern, std::string_view text, std::optional<char32_t> escape) {
    return LikePattern(pattern, escape).matches(text);
}

} // namespace orv
