// SQLite's LIKE, lower() and upper() for every alphabet.
//
// The library folds only ASCII letters, so a search for "ива" would not find "Иванов". These
// replacements keep the library's rules (the wildcards '%' and '_', like(X,Y) and the
// three-argument like(X,Y,E) behind "LIKE ... ESCAPE", NULL in gives NULL out, the error texts
// for a pattern longer than the connection's LIKE pattern limit and for an escape that is not
// one character) and change only letter case: LIKE compares by Unicode simple case folding,
// lower() and upper() map every letter.
#pragma once

struct sqlite3;

namespace orv {

// Registers like/2, like/3, lower/1 and upper/1 on `db` (deterministic, UTF-8). False when
// the library refused one of them.
bool installUnicodeFunctions(sqlite3* db);

} // namespace orv
