// Real-world scripts: each one compiles and runs, or fails with a precise message and
// position. Scripts written for forms or reports name classes this layer does not have, and
// must say so at the right place.
#include "ScriptTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::script::test {
namespace {

// Runs each script of a shared corpus folder and checks one of two outcomes: the script compiles
// and runs and shows the expected messages, or it fails to compile at an exact "line:col" with the
// expected message text. Each row of the kCorpus table becomes one instance of the parameterized
// test. A script file that is missing makes its case skip, not fail. Each run takes place with the
// working directory moved to a temporary folder, so scripts that create files leave nothing
// behind. A separate test also checks the bytes that fs_file.pas writes to disk.
struct CorpusCase {
    const char* file;
    const char* output;   // messages shown, joined by '|' (when it runs)
    const char* position; // "" when it compiles, else the error's "line:col"
    const char* message;  // part of the compile error
};

// An empty position means the script must compile and run. Rows with both output and position
// empty, such as fs_file.pas, must run and show nothing. For example, fs_defparams.pas must show
// the four texts "0 1", "1 2", "0 1" and "3" in that order.
const CorpusCase kCorpus[] = {
    {"fs_array.pas", "0123456789", "", ""},
    {"fs_bmp.pas", "", "9:26", "Unknown type: 'TBitmap'"},
    {"fs_case.pas", "10", "", ""},
    {"fs_defparams.pas", "0 1|1 2|0 1|3", "", ""},
    {"fs_dynamicarray.pas", "", "2:16", "Unknown type: 'TEdit'"},
    {"fs_file.pas", "", "", ""},
    {"fs_for1.pas", "11", "", ""},
    {"fs_forms.pas", "", "11:31", "Unknown type: 'TButton'"},
    {"fs_forms1.pas", "", "9:3", "Unknown identifier: 'Form1'"},
    {"fs_if.pas", "1", "", ""},
    {"fs_is.pas", "o is TObject|p is TObject|o is not TPersistent", "", ""},
    {"fs_nestedproc.pas", "1|11", "", ""},
    {"fs_repeat.pas", "11", "", ""},
    {"fs_set.pas", "7", "", ""},
    {"fs_vararray.pas", "1|2", "", ""},
    {"fs_while.pas", "11", "", ""},
    {"fs_with.pas", "", "10:31", "Unknown type: 'TButton'"},
    {"fsbench_expressions1.pas", "", "", ""},
    {"sx_fr3demo45_setget.pas", "", "3:14", "Illegal character '\"'"},
    {"sx_fr3demo72_calendar.pas", "", "28:16", "Expression expected but '<' found"},
    {"sx_frdemo102_createobj.pas", "", "1:42", "Unknown type: 'TfrxComponent'"},
    {"sx_frdemo10_totals.pas", "", "11:37", "Illegal character '\"'"},
    {"sx_frdemo13_previewclick.pas", "", "1:39", "Unknown type: 'TfrxView'"},
    {"sx_frdemo24_charts_with.pas", "", "3:3", "Unknown identifier: 'Chart1'"},
    {"sx_frdemo60_cross_addvalue.pas", "", "1:39", "Unknown type: 'TfrxComponent'"},
    {"sx_nolic_qr_strreplace.pas", "", "27:3", "Unknown identifier: 'Barcode2D1'"},
    {"sx_nolic_ru_inputbox.pas", "", "4:40", "Unknown type: 'TfrxView'"},
    {"testunit.pas", "unit1 initialization|unit2 initialization|hello from main proc", "", ""},
    {"unit1.pas", "unit1 initialization", "", ""},
    {"unit2.pas", "unit1 initialization|unit2 initialization", "", ""},
};

class Corpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Corpus, CompilesOrFailsPrecisely) {
    const CorpusCase& c = GetParam();
    // The corpus sits beside the source tree, outside this test folder, and is located from the
    // ORV_SOURCE_DIR macro joined to a fixed relative path.
    const QString dir = QStringLiteral(ORV_SOURCE_DIR "/../shared/corpus/script");
    QFile f(dir + "/" + c.file);
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "corpus not available: " << c.file;
    const QString source = QString::fromUtf8(f.readAll());
    // Scripts that write files do so in a scratch folder.
    QTemporaryDir scratch;
    // The old directory is saved and set back before any assertion runs, because a failing ASSERT
    // returns early and would otherwise leave later tests running inside a directory that is about
    // to be deleted.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    // The script's own path is passed so that errors can name the file, and so that units such as
    // unit1.pas are looked up next to it.
    const RunResult r = runScript(source, dir + "/" + c.file);
    QDir::setCurrent(cwd);
    // A first character that is not the terminator means the position string is not empty, so this
    // case expects a compile error.
    if (*c.position) {
        ASSERT_FALSE(r.compiled);
        EXPECT_EQ(r.error.position().toStdString(), c.position) << r.error.message.toStdString();
        EXPECT_TRUE(r.error.message.contains(QString::fromUtf8(c.message)))
            << r.error.message.toStdString();
        return;
    }
    // ASSERT stops the case here, so the output is never compared for a script that did not
    // compile.
    ASSERT_TRUE(r.compiled) << r.error.toString().toStdString();
    EXPECT_TRUE(r.ran) << r.error.toString().toStdString();
    // The shown texts are joined with '|' to match the table, so the two messages "1" and "11"
    // become "1|11".
    EXPECT_EQ(r.shown.join("|").toStdString(), c.output);
}

// Test names may only hold letters, digits and underscores, so every other character becomes '_':
// "fs_array.pas" becomes "fs_array_pas".
INSTANTIATE_TEST_SUITE_P(Scripts, Corpus, testing::ValuesIn(kCorpus),
                         [](const testing::TestParamInfo<CorpusCase>& i) {
                             std::string n = i.param.file;
                             // The char is cast to unsigned char because passing a negative char
                             // to isalnum is undefined behaviour.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// The table row for fs_file.pas only checks that the script runs; this test checks the content of
// the file it writes.
TEST(Corpus, FileStreamDemoWritesItsText) {
    QFile f(QStringLiteral(ORV_SOURCE_DIR "/../shared/corpus/script/fs_file.pas"));
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "corpus not available";
    QTemporaryDir scratch;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    const RunResult r = runScript(QString::fromUtf8(f.readAll()));
    QDir::setCurrent(cwd);
    ASSERT_TRUE(r.ran) << r.error.toString().toStdString();
    // The script writes test.txt with a relative path, so the file lands in the scratch folder,
    // which is still alive at this point.
    QFile out(scratch.filePath("test.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Each line must end in CR LF.
    EXPECT_EQ(out.readAll(), QByteArray("Testing file...\r\nTested OK!\r\n"));
}

} // namespace
} // namespace orv::script::test
