// Shared set-up of the query tests: the schema fixture in data/project loaded into the
// process-wide lists, readable QString output, and short ways to write dates.
#pragma once

#include "core/AppState.h"
#include "core/rtl/RtlDateTime.h"
#include "db/Schema.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Loads tables.ini of a fixture folder under data/ and points the project folder at it (the
// per-call lookups read the file from there); restores both afterwards.
class SchemaFixture : public ::testing::Test {
protected:
    void SetUp() override { useProject("project"); }
    void TearDown() override {
        orv::appState() = saved_;
        orv::LoadFieldTypes(QString());
    }
    void useProject(const QString& folder) {
        const QString path = QStringLiteral(ORV_TEST_DATA "/") + folder + u'/';
        orv::appState().ProjectFolder = path;
        orv::LoadFieldTypes(path + QStringLiteral("tables.ini"));
        ASSERT_FALSE(orv::schemaLists().FieldTypeList.isEmpty()) << path.toStdString();
    }

private:
    orv::AppState saved_ = orv::appState();
};

inline double at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    double date = 0, time = 0;
    EXPECT_TRUE(orv::rtl::TryEncodeDate(y, m, d, date));
    EXPECT_TRUE(orv::rtl::TryEncodeTime(h, n, s, 0, time));
    return orv::rtl::ComposeDateTime(date, time);
}
