/*
 * Implements the SQL functions like/2, like/3, lower/1 and upper/1 as callbacks that
 * installUnicodeFunctions registers on one connection. like compiles its pattern into a
 * LikePattern and stores it as auxiliary data on argument 0. Later rows of the same statement that
 * pass the same pattern and escape reuse that compiled form, while a different pattern is checked
 * against the connection's pattern length limit and replaces it. lower and upper share
 * caseFunction, which maps pure ASCII byte by byte and passes any text holding a byte at or above
 * 0x80 to QString's case mapping. A callback that returns without setting a result gives SQL NULL.
 */
#include "db/SqliteUnicodeFunctions.h"

#include "db/LikeMatcher.h"

#include <QString>

#include <sqlite3.h>

#include <memory>
#include <string>

namespace orv {

namespace {

#ifdef SQLITE_INNOCUOUS
// SQLITE_INNOCUOUS is added only when the included header defines it, so the file also builds
// against headers that lack the flag.
constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
#else
constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#endif

// A null text pointer (a NULL value or a failed conversion) gives an empty view. The length is
// read after sqlite3_value_text so that it counts the UTF-8 form, and the view stays valid only
// while the value is unchanged.
std::string_view textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// The compiled pattern of a statement, kept with the text it came from: SQLite keeps it
// between rows while the pattern argument stays the same.
struct CachedPattern {
    // Compared byte for byte with the next row's pattern to decide whether the compiled form can
    // be reused.
    std::string source;
    // Part of the cache key: like(X,Y,E) with the same X but a different E compiles differently.
    std::optional<char32_t> escape;
    LikePattern pattern;
};

// Passed to sqlite3_set_auxdata; the library calls it when it drops or replaces the cached
// pattern.
void deleteCachedPattern(void* p) {
    delete static_cast<CachedPattern*>(p);
}

// like(pattern, text[, escape]): 1 or 0; NULL when an argument is NULL.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // NULL-ness is recorded before the escape is checked. A NULL escape yields NULL first, and a
    // malformed escape is reported as an error even when the pattern or text is NULL.
    const bool nullIn =
        sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL;
    const std::string_view pattern = textOf(argv[0]);
    std::optional<char32_t> escape;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL)
            return; // NULL
        const std::string_view e = textOf(argv[2]);
        std::size_t at = 0;
        // readUtf8 advances `at` past one character. The escape is accepted only when that one
        // character used up the whole text, so an empty escape or a two-character escape such as
        // "ab" is an error.
        const char32_t c = e.empty() ? 0 : readUtf8(e, at);
        if (e.empty() || at != e.size()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = c;
    }
    if (nullIn)
        return; // NULL
    const std::string_view text = textOf(argv[1]);

    auto* cached = static_cast<CachedPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (cached && cached->source == pattern && cached->escape == escape) {
        sqlite3_result_int(ctx, cached->pattern.matches(text) ? 1 : 0);
        return;
    }
    // A new pattern: the connection's length limit applies (a kept one passed it already).
    const int limit =
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    // The cast keeps the comparison signed. A pattern exactly at the limit passes, and one byte
    // over it fails.
    if (static_cast<long long>(pattern.size()) > limit) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    // The cache keeps its own copy of the pattern text because `pattern` only views the argument's
    // buffer, which does not outlive this row.
    auto fresh = std::make_unique<CachedPattern>(
        CachedPattern{std::string(pattern), escape, LikePattern(pattern, escape)});
    sqlite3_result_int(ctx, fresh->pattern.matches(text) ? 1 : 0);
    // Last: the library may free the data before this call returns.
    sqlite3_set_auxdata(ctx, 0, fresh.release(), deleteCachedPattern);
}

// lower(x) / upper(x) with every letter mapped; NULL stays NULL.
void caseFunction(sqlite3_context* ctx, sqlite3_value* arg, bool upper) {
    if (sqlite3_value_type(arg) == SQLITE_NULL)
        return;
    const std::string_view in = textOf(arg);
    std::string out(in);
    // Bytes below 0x80 are mapped in place. The first byte at or above 0x80 stops the loop, and
    // the partly mapped copy is then replaced wholesale from the untouched input.
    bool ascii = true;
    for (char& ch : out) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80) {
            ascii = false;
            break;
        }
        if (upper && b >= 'a' && b <= 'z')
            ch = static_cast<char>(b - ('a' - 'A'));
        else if (!upper && b >= 'A' && b <= 'Z')
            ch = static_cast<char>(b + ('a' - 'A'));
    }
    if (!ascii) {
        // The mapped UTF-8 may differ in byte length from the input, so `out` is reassigned as a
        // whole rather than edited in place.
        const QString s = QString::fromUtf8(in.data(), static_cast<qsizetype>(in.size()));
        const QByteArray mapped = (upper ? s.toUpper() : s.toLower()).toUtf8();
        out.assign(mapped.constData(), static_cast<std::size_t>(mapped.size()));
    }
    // SQLITE_TRANSIENT makes the library copy the bytes, which is needed because `out` is
    // destroyed when this function returns.
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void lowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    caseFunction(ctx, argv[0], false);
}

void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    caseFunction(ctx, argv[0], true);
}

} // namespace

// && stops at the first refused registration, so later functions stay unregistered while earlier
// ones remain. like/2 and like/3 are separate registrations of the same callback, which tells them
// apart by argc.
bool installUnicodeFunctions(sqlite3* db) {
    return sqlite3_create_function_v2(db, "like", 2, kFlags, nullptr, likeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, kFlags, nullptr, likeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "lower", 1, kFlags, nullptr, lowerFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "upper", 1, kFlags, nullptr, upperFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

} // namespace orv
