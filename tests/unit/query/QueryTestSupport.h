// Shared set-up of the query tests: the schema fixtures under data/ loaded into the
// process-wide lists, readable QString output, and a short way to write dates.
#pragma once

#include "../db/QtPrinters.h"
#include "core/AppState.h"
#include "core/rtl/RtlDateTime.h"
#include "db/Schema.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

// Loads tables.ini of the fixture folder data/<folder> and points the project folder at it
// (the per-call lookups read the file from there); restores both when it goes.
class SchemaScope {
public:
    explicit SchemaScope(const QString& folder) {
        const QString path = QStringLiteral(ORV_TEST_DATA "/") + folder + u'/';
        orv::appState().ProjectFolder = path;
        orv::LoadFieldTypes(path + QStringLiteral("tables.ini"));
    }
    ~SchemaScope() {
        orv::appState() = saved_;
        orv::LoadFieldTypes(QString());
    }
    SchemaScope(const SchemaScope&) = delete;
    SchemaScope& operator=(const SchemaScope&) = delete;

private:
    orv::AppState saved_ = orv::appState();
};

class SchemaFixture : public ::testing::Test {
protected:
    void SetUp() override { useProject("project"); }
    void TearDown() override { schema_.reset(); }
    void useProject(const QString& folder) {
        schema_.reset();
        schema_.emplace(folder);
        ASSERT_FALSE(orv::schemaLists().FieldTypeList.isEmpty()) << folder.toStdString();
    }

private:
    std::optional<SchemaScope> schema_;
};

inline double at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    double date = 0, time = 0;
    EXPECT_TRUE(orv::rtl::TryEncodeDate(y, m, d, date));
    EXPECT_TRUE(orv::rtl::TryEncodeTime(h, n, s, 0, time));
    return orv::rtl::ComposeDateTime(date, time);
}
