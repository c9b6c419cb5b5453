// Whether the user's language calls for the Russian interface texts.
//
// The Russian set serves Russian speakers and the neighbouring languages whose users commonly
// read Russian: Russian, Ukrainian, Belarusian, Kazakh, Armenian, Azerbaijani written in
// Cyrillic, Kyrgyz and Tajik. Any other language gets the English set.
#pragma once

#include <QLocale>

namespace orv {

// True when `locale`'s language is one of the eight above (Azerbaijani only in Cyrillic).
bool isRussianLanguage(const QLocale& locale);

// isRussianLanguage() of the user's system locale (on Linux taken from LC_ALL / LANG).
bool IsRussianLocale();

} // namespace orv
