#include "core/lang/RussianLocale.h"

namespace orv {

bool isRussianLanguage(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Kazakh:
    case QLocale::Armenian:
    case QLocale::Kyrgyz:
    case QLocale::Tajik:
        return true;
    case QLocale::Azerbaijani:
        // Only the Cyrillic writing of Azerbaijani; the Latin one (the usual today) gets English.
        return locale.script() == QLocale::CyrillicScript;
    default:
        return false;
    }
}

bool IsRussianLocale() {
    return isRussianLanguage(QLocale::system());
}

} // namespace orv
