// Shared set-up of the value model tests: the engine choice and the regional formats are
// process-wide, so every test pins them and puts them back afterwards.
#pragma once

#include "core/AppState.h"
#include "core/FormatSettings.h"

#include "../../unit/db/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orv::test {

class ValueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedState_ = appState();
        savedFormats_ = formatSettings();
        useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        useEngine(false);
    }
    void TearDown() override {
        appState() = savedState_;
        formatSettings() = savedFormats_;
    }

    static void useLocale(const QLocale& locale) {
        formatSettings() = FormatSettings::forLocale(locale);
    }
    static void useEngine(bool mySql) {
        appState().IsMySQL = mySql;
        appState().SqlQuote = mySql ? QStringLiteral("`") : QStringLiteral("\"");
    }

private:
    AppState savedState_;
    FormatSettings savedFormats_;
};

} // namespace orv::test
