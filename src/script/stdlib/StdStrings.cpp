// String routines. Positions are 1-based and count UTF-16 units, as Delphi's strings do.
#include "script/stdlib/StdHelpers.h"

#include "core/rtl/Rtl.h"

namespace orv::script::std_detail {

namespace {

// Copy(S, Index, Count) with Delphi's clamping: Index < 1 counts from 1, too long is cut.
QString copyOf(const QString& s, std::int64_t index, std::int64_t count) {
    // copyOf('abcdef', 0, 3) starts at 1 and gives 'abc'. copyOf('abcdef', 5, 10) trims the count
    // to 6-5+1 = 2 and gives 'ef'. Index 7 is past the end and gives ''.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(int(index - 1), int(std::min<std::int64_t>(count, s.size() - index + 1)));
}

} // namespace

void installStrings(ScriptRegistry& r) {
    r.addFunction(
        "function Copy(const S: String; Index: Integer; Count: Integer = 2147483647): String",
        [](NativeCall& c) { return str(copyOf(S(c, 0), I(c, 1), I(c, 2))); });
    r.addFunction("function Pos(const SubStr, S: String): Integer", [](NativeCall& c) {
        const QString sub = S(c, 0);
        // indexOf gives -1 when the substring is absent, so adding 1 yields 0. For 'c' in 'abc' it
        // yields 2+1 = 3. An empty SubStr returns 0 without searching.
        return num(sub.isEmpty() ? 0 : S(c, 1).indexOf(sub) + 1);
    });
    r.addFunction(
        "function PosEx(const SubStr, S: String; Offset: Integer = 1): Integer", [](NativeCall& c) {
            const QString sub = S(c, 0);
            // An Offset below 1 or an empty SubStr returns 0. The 0-based start is capped at the
            // string's length, so a large Offset finds nothing. PosEx('a', 'banana', 3) searches
            // from index 2 and returns 4.
            const std::int64_t off = I(c, 2);
            if (sub.isEmpty() || off < 1)
                return num(0);
            return num(S(c, 1).indexOf(sub, int(std::min<std::int64_t>(off - 1, S(c, 1).size()))) +
                       1);
        });
    // Same search as Pos: not locale-aware, exact UTF-16 match.
    r.addFunction("function AnsiPos(const SubStr, S: String): Integer", [](NativeCall& c) {
        const QString sub = S(c, 0);
        return num(sub.isEmpty() ? 0 : S(c, 1).indexOf(sub) + 1);
    });
    // Shared by Delete and DeleteStr. An out-of-range Index or a non-positive Count leaves S as it
    // was, but S is still written back. Delete('abcdef', 5, 10) removes min(10, 2) units and
    // leaves 'abcd'.
    auto del = [](NativeCall& c) {
        QString s = S(c, 0);
        const std::int64_t index = I(c, 1), count = I(c, 2);
        if (index >= 1 && index <= s.size() && count > 0)
            s.remove(int(index - 1), int(std::min<std::int64_t>(count, s.size() - index + 1)));
        c.arg(0) = str(s);
        return Value();
    };
    r.addFunction("procedure Delete(var S: String; Index, Count: Integer)", del);
    r.addFunction("procedure DeleteStr(var S: String; Index, Count: Integer)", del);
    r.addFunction("procedure Insert(const Source: String; var S: String; Index: Integer)",
                  [](NativeCall& c) {
                      QString s = S(c, 1);
                      // Index is clamped to 1..Length(S)+1, so 0 prepends and a large index
                      // appends: Insert('X', 'abc', 10) gives 'abcX'.
                      const std::int64_t index = std::clamp<std::int64_t>(I(c, 2), 1, s.size() + 1);
                      s.insert(int(index - 1), S(c, 0));
                      c.arg(1) = str(s);
                      return Value();
                  });
    // The loop registers one lambda under both names, so the plain and Ansi forms both use the
    // locale from formatSettings().
    for (const char* name : {"UpperCase", "AnsiUpperCase"})
        r.addFunction(QString("function %1(const S: String): String").arg(name),
                      [](NativeCall& c) { return str(formatSettings().Locale.toUpper(S(c, 0))); });
    for (const char* name : {"LowerCase", "AnsiLowerCase"})
        r.addFunction(QString("function %1(const S: String): String").arg(name),
                      [](NativeCall& c) { return str(formatSettings().Locale.toLower(S(c, 0))); });
    // Uppercases the whole argument, not only its first character.
    r.addFunction("function UpCase(const C: Char): Char",
                  [](NativeCall& c) { return str(S(c, 0).toUpper()); });
    r.addFunction("function Trim(const S: String): String",
                  [](NativeCall& c) { return str(rtl::Trim(S(c, 0))); });
    r.addFunction("function TrimLeft(const S: String): String",
                  [](NativeCall& c) { return str(rtl::TrimLeft(S(c, 0))); });
    r.addFunction("function TrimRight(const S: String): String",
                  [](NativeCall& c) { return str(rtl::TrimRight(S(c, 0))); });
    r.addSet("TReplaceFlags", {"rfReplaceAll", "rfIgnoreCase"});
    r.addFunction("function StringReplace(const S, OldPattern, NewPattern: String; Flags: "
                  "TReplaceFlags): String",
                  [](NativeCall& c) {
                      // Bit 1 goes to rtl::StringReplace's fourth argument and bit 2 to its fifth,
                      // in the order rfReplaceAll, rfIgnoreCase are declared above.
                      const std::int64_t flags = I(c, 3);
                      return str(
                          rtl::StringReplace(S(c, 0), S(c, 1), S(c, 2), flags & 1, flags & 2));
                  });
    r.addFunction("function QuotedStr(const S: String): String",
                  [](NativeCall& c) { return str(rtl::QuotedStr(S(c, 0))); });
    r.addFunction("function AnsiQuotedStr(const S: String; Quote: Char): String",
                  [](NativeCall& c) {
                      // Only the first character of Quote is used. An empty Quote falls back to a
                      // double quote.
                      const QString q = S(c, 1);
                      return str(rtl::AnsiQuotedStr(S(c, 0), q.isEmpty() ? QChar(u'"') : q[0]));
                  });
    // Reduces a comparison result of any size to -1, 0 or 1.
    auto sign = [](int v) { return num(v < 0 ? -1 : v > 0 ? 1 : 0); };
    r.addFunction("function CompareText(const S1, S2: String): Integer",
                  [](NativeCall& c) { return num(rtl::CompareText(S(c, 0), S(c, 1))); });
    r.addFunction("function CompareStr(const S1, S2: String): Integer",
                  [](NativeCall& c) { return num(rtl::CompareStr(S(c, 0), S(c, 1))); });
    r.addFunction("function AnsiCompareText(const S1, S2: String): Integer", [sign](NativeCall& c) {
        // Both strings are lowercased with the locale before the locale-aware compare, which makes
        // the comparison case-insensitive.
        return sign(formatSettings().Locale.toLower(S(c, 0)).localeAwareCompare(
            formatSettings().Locale.toLower(S(c, 1))));
    });
    r.addFunction("function AnsiCompareStr(const S1, S2: String): Integer",
                  [sign](NativeCall& c) { return sign(S(c, 0).localeAwareCompare(S(c, 1))); });
    r.addFunction("function SameText(const S1, S2: String): Boolean",
                  [](NativeCall& c) { return boolean(rtl::SameText(S(c, 0), S(c, 1))); });
    r.addFunction("function AnsiSameText(const S1, S2: String): Boolean", [](NativeCall& c) {
        // Uses Qt's case folding, not the locale that AnsiCompareText uses.
        return boolean(S(c, 0).compare(S(c, 1), Qt::CaseInsensitive) == 0);
    });
    r.addFunction("function SameStr(const S1, S2: String): Boolean",
                  [](NativeCall& c) { return boolean(S(c, 0) == S(c, 1)); });
    r.addFunction("function StringOfChar(const Ch: Char; Count: Integer): String",
                  [](NativeCall& c) {
                      const QString ch = S(c, 0);
                      const std::int64_t n = I(c, 1);
                      // Counts above 100,000,000 raise EOutOfMemory before any allocation. A
                      // non-positive Count or an empty Ch gives '', and only Ch's first character
                      // is repeated.
                      if (n > 100'000'000)
                          raiseError("EOutOfMemory", "StringOfChar: count too large");
                      return str(n <= 0 || ch.isEmpty() ? QString() : QString(int(n), ch[0]));
                  });
    r.addFunction("function DupeString(const S: String; Count: Integer): String",
                  [](NativeCall& c) {
                      const std::int64_t n = I(c, 1);
                      // The limit applies to Count times Length(S), the size of the result. A
                      // non-positive Count gives ''.
                      if (n * S(c, 0).size() > 100'000'000)
                          raiseError("EOutOfMemory", "DupeString: result too large");
                      return str(n <= 0 ? QString() : S(c, 0).repeated(int(n)));
                  });
    r.addFunction("function ReverseString(const S: String): String", [](NativeCall& c) {
        QString s = S(c, 0);
        // Reverses UTF-16 units one by one, the same units positions count elsewhere in this file.
        std::reverse(s.begin(), s.end());
        return str(s);
    });
    r.addFunction("function LeftStr(const S: String; Count: Integer): String",
                  [](NativeCall& c) { return str(copyOf(S(c, 0), 1, I(c, 1))); });
    r.addFunction("function RightStr(const S: String; Count: Integer): String", [](NativeCall& c) {
        const QString s = S(c, 0);
        // Count is clamped to 0..Length(S), so a negative Count gives '' and a large one the whole
        // string.
        const std::int64_t n = std::clamp<std::int64_t>(I(c, 1), 0, s.size());
        return str(s.right(int(n)));
    });
    r.addFunction("function MidStr(const S: String; Start, Count: Integer): String",
                  [](NativeCall& c) { return str(copyOf(S(c, 0), I(c, 1), I(c, 2))); });
    r.addFunction("function NameCase(const S: String): String", [](NativeCall& c) {
        // Everything is lowercased first, then the first character and each character after a
        // space are uppercased. Only spaces start a word: 'jOHN smith-jones' becomes 'John
        // Smith-jones'.
        QString s = S(c, 0).toLower();
        for (int i = 0; i < s.size(); ++i)
            if (i == 0 || s[i - 1] == u' ')
                s[i] = s[i].toUpper();
        return str(s);
    });
    r.addFunction("function LastDelimiter(const Delimiters, S: String): Integer",
                  [](NativeCall& c) {
                      const QString d = S(c, 0), s = S(c, 1);
                      // Scans from the end and returns the 1-based position of the last character
                      // found in Delimiters, or 0. For Delimiters '/\' and 'a/b\c' it returns 4.
                      for (int i = s.size() - 1; i >= 0; --i)
                          if (d.contains(s[i]))
                              return num(i + 1);
                      return num(0);
                  });
    r.addFunction(
        "function ContainsText(const AText, ASubText: String): Boolean",
        [](NativeCall& c) { return boolean(S(c, 0).contains(S(c, 1), Qt::CaseInsensitive)); });
    r.addFunction("function ContainsStr(const AText, ASubText: String): Boolean",
                  [](NativeCall& c) { return boolean(S(c, 0).contains(S(c, 1))); });
    // The substring comes first and the text second, so the text is argument 1 here and in the
    // three functions below.
    r.addFunction("function StartsText(const ASubText, AText: String): Boolean", [](NativeCall& c) {
        return boolean(S(c, 1).startsWith(S(c, 0), Qt::CaseInsensitive));
    });
    r.addFunction("function EndsText(const ASubText, AText: String): Boolean", [](NativeCall& c) {
        return boolean(S(c, 1).endsWith(S(c, 0), Qt::CaseInsensitive));
    });
    r.addFunction("function StartsStr(const ASubText, AText: String): Boolean",
                  [](NativeCall& c) { return boolean(S(c, 1).startsWith(S(c, 0))); });
    r.addFunction("function EndsStr(const ASubText, AText: String): Boolean",
                  [](NativeCall& c) { return boolean(S(c, 1).endsWith(S(c, 0))); });
    r.addFunction("function IsDelimiter(const Delimiters, S: String; Index: Integer): Boolean",
                  [](NativeCall& c) {
                      const QString s = S(c, 1);
                      const std::int64_t i = I(c, 2);
                      // An Index outside 1..Length(S) gives False rather than an error.
                      return boolean(i >= 1 && i <= s.size() && S(c, 0).contains(s[int(i - 1)]));
                  });
    r.addFunction("function WrapText(const Line: String; MaxCol: Integer = 45): String",
                  [](NativeCall& c) {
                      // Splits on single spaces, so doubled spaces carry empty words through as
                      // extra spaces. A word longer than MaxCol is never broken. With MaxCol 10,
                      // 'aaa bbb ccc' gives 'aaa bbb', then 7+1+3 = 11 exceeds 10, so the result
                      // is 'aaa bbb' + #10 + 'ccc'.
                      const QStringList words = S(c, 0).split(u' ');
                      QString out, line;
                      for (const QString& w : words) {
                          if (!line.isEmpty() && line.size() + 1 + w.size() > I(c, 1)) {
                              out += line + "\n";
                              line.clear();
                          }
                          line += (line.isEmpty() ? "" : " ") + w;
                      }
                      return str(out + line);
                  });
    // A single line feed on every platform, the same break WrapText inserts.
    r.addConstant("sLineBreak", str("\n"), "String");

    // File names.
    r.addFunction("function ExtractFilePath(const FileName: String): String", [](NativeCall& c) {
        const QString s = S(c, 0);
        // The path ends after the last '/', '\' or ':' and keeps that separator. 'C:\dir\a.txt'
        // gives 'C:\dir\'. With no separator i is -1 and the result is ''.
        const int i =
            std::max(s.lastIndexOf(u'/'), std::max(s.lastIndexOf(u'\\'), s.lastIndexOf(u':')));
        return str(s.left(i + 1));
    });
    r.addFunction("function ExtractFileDir(const FileName: String): String", [](NativeCall& c) {
        const QString s = S(c, 0);
        const int i = std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
        // The trailing separator is dropped unless it is the first character, so '/home/x.txt'
        // gives '/home' and '/x' gives '/'. ':' is not a separator here.
        return str(i > 0 ? s.left(i) : s.left(i + 1));
    });
    r.addFunction("function ExtractFileName(const FileName: String): String", [](NativeCall& c) {
        const QString s = S(c, 0);
        const int i =
            std::max(s.lastIndexOf(u'/'), std::max(s.lastIndexOf(u'\\'), s.lastIndexOf(u':')));
        // With no separator i+1 is 0, and the whole string is the name.
        return str(s.mid(i + 1));
    });
    r.addFunction("function ExtractFileExt(const FileName: String): String", [](NativeCall& c) {
        const QString s = S(c, 0);
        // The dot counts only after the last separator, so 'dir.d/file' has no extension.
        // 'a/b.tar.gz' gives '.gz', dot included.
        const int dot = s.lastIndexOf(u'.');
        const int sep = std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
        return str(dot > sep ? s.mid(dot) : QString());
    });
    r.addFunction("function ChangeFileExt(const FileName, Extension: String): String",
                  [](NativeCall& c) {
                      const QString s = S(c, 0);
                      const int dot = s.lastIndexOf(u'.');
                      const int sep = std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
                      // Extension is appended as given, so the caller supplies the dot. Without an
                      // extension it is appended to the whole name.
                      return str((dot > sep ? s.left(dot) : s) + S(c, 1));
                  });
    r.addFunction("function IncludeTrailingPathDelimiter(const S: String): String",
                  [](NativeCall& c) {
                      const QString s = S(c, 0);
                      // Appends '/' even when the path uses backslashes. An empty string becomes
                      // '/'.
                      return str(s.endsWith(u'/') || s.endsWith(u'\\') ? s : s + "/");
                  });
    r.addFunction("function ExcludeTrailingPathDelimiter(const S: String): String",
                  [](NativeCall& c) {
                      QString s = S(c, 0);
                      // Strips every trailing separator but keeps at least one character, so '/'
                      // stays '/' and 'a//' becomes 'a'.
                      while (s.size() > 1 && (s.endsWith(u'/') || s.endsWith(u'\\')))
                          s.chop(1);
                      return str(s);
                  });
}

} // namespace orv::script::std_detail
