// TdbMemo.Lines changes and reads the memo itself.
#include "HostFixture.h"

#include "controls/TdbMemo.h"

using namespace orv;
using namespace orv::test;

namespace {

using MemoLinesTest = HostFixture;

// Trace of the expected log: the text starts as two lines, because the trailing newline ends the
// last line rather than opening a third. After Add, the assignment, Insert and Delete, the lines
// are FIRST, between, third. IndexOf('THIRD') therefore gives 2 even though the case differs.
TEST_F(MemoLinesTest, LinesReadAndChangeTheMemo) {
    auto* memo = new TdbMemo(form.get());
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("first\nsecond\n"));
    auto* other = new TdbMemo(form.get());
    other->setObjectName(QStringLiteral("Memo2"));
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Log := IntToStr(Form1.Memo1.Lines.Count) + ';' + Form1.Memo1.Lines[1] + ';';
  Form1.Memo1.Lines.Add('third');
  Form1.Memo1.Lines[0] := 'FIRST';
  Form1.Memo1.Lines.Insert(1, 'between');
  Form1.Memo1.Lines.Delete(2);
  Log := Log + IntToStr(Form1.Memo1.Lines.IndexOf('THIRD')) + ';';
  try
    Form1.Memo1.Lines[9] := 'x';
  except
    Log := Log + 'out of range;';
  end;
  Form1.Memo2.Lines := Form1.Memo1.Lines;
  Form1.Memo1.Lines.Text := 'a'#13#10'b'#13#10;
  Log := Log + IntToStr(Form1.Memo1.Lines.Count) + ';' + Form1.Memo1.Lines.Text;
  Form1.Memo1.Lines.Clear;
  Log := Log + IntToStr(Form1.Memo1.Lines.Count);
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("2;second;2;out of range;2;a\nb\n0"));
    // Memo2 took the lines before Memo1 was rewritten and cleared, so the assignment copied the
    // text rather than linking the two lists.
    EXPECT_EQ(other->toPlainText(), QStringLiteral("FIRST\nbetween\nthird"));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

} // namespace
