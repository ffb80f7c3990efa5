/*
 * Runs the Pascal preprocessor on short sources held in memory and checks which code tokens
 * survive, which files were read and what was reported. A test fills a Files object with the
 * include files it needs, and Preprocess passes its reader to the code under test along with a
 * fixed unit path and two include folders. Code then flattens the resulting tokens into one
 * string, so a test can compare the kept code at a glance. Files must outlive the run, because the
 * reader works on that object directly.
 */
#include "pascal/preprocessor.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Files {
  std::map<std::string, std::string> bytes;
  std::vector<std::string> asked;
  // The lambda holds a pointer to this object, and the view it fills points into `bytes`. Moving
  // the object, or changing an entry while the view is in use, would leave either one dangling.
  // For an unknown path `out` stays as it was.
  pascal::ReadSource Reader() {
    return [this](const std::string& path, std::string_view& out) {
      asked.push_back(path);
      auto found = bytes.find(path);
      if (found == bytes.end()) return false;
      out = found->second;
      return true;
    };
  }
};

// The code tokens left, joined by blanks.
std::string Code(const pascal::PreprocessResult& r) {
  std::string out;
  for (const pascal::Token& t : r.tokens) {
    if (t.kind == pascal::TokenKind::kEnd || t.kind == pascal::TokenKind::kComment) continue;
    if (!out.empty()) out += ' ';
    out += t.text;
  }
  return out;
}

pascal::PreprocessResult Preprocess(std::string_view source, Files& files, pascal::Symbols symbols = {}) {
  // The unit sits in src/, so src/ is where its own includes are looked for first. One folder is
  // given without a closing slash and one with it, so both spellings are exercised.
  pascal::PreprocessInput input{"src/u.pas", source, {"inc", "more/"}, std::move(symbols), pascal::Mode::kObjFpc,
                                files.Reader(), {}, false, pascal::kMaxIncludedBytes};
  return pascal::Preprocess(input);
}

TEST(PascalPreprocessor, ConditionsChooseTheCode) {
  struct Case {
    const char* source;
    const char* code;
  } cases[] = {
      {"{$IFDEF A} a {$ELSE} b {$ENDIF}", "a"},
      {"{$IFNDEF A} a {$ELSE} b {$ENDIF}", "b"},
      {"{$IFDEF NONE} a {$ENDIF} c", "c"},
      {"{$IF defined(A) and (V >= 3)} a {$ELSEIF defined(A)} b {$ELSE} c {$IFEND}", "b"},
      {"{$IF V = 2} a {$ELSEIF V = 2} b {$ENDIF}", "a"},
      {"{$IFDEF NONE} {$IFDEF A} a {$ELSE} b {$ENDIF} {$ELSE} c {$ENDIF}", "c"},
      {"{$DEFINE B} {$IFDEF B} b {$ENDIF} {$UNDEF B} {$IFDEF B} x {$ENDIF}", "b"},
      {"{$DEFINE N := 5} {$IF N > 4} big {$ENDIF}", "big"},
      {"{$IFDEF FPC_OBJFPC} o {$ENDIF} {$MODE DELPHI} {$IFDEF FPC_DELPHI} d {$ENDIF} {$IFDEF FPC_OBJFPC} x {$ENDIF}", "o d"},
      {"{$H+} {$IFOPT H+} long {$ELSE} short {$ENDIF}", "long"},
      {"{$IFOPT R+} checked {$ENDIF} plain", "plain"},
      // Skipped code is not evaluated: no report for what only Delphi knows.
      {"{$IFDEF NONE} {$IF CompilerVersion >= 24} x {$IFEND} {$ENDIF} y", "y"},
  };
  for (const Case& c : cases) {
    Files files;
    // A is defined without a value and V is 2. So `V >= 3` fails and the `$ELSEIF defined(A)`
    // branch gives "b", while of two branches that both ask `V = 2` only the first is kept.
    pascal::PreprocessResult r = Preprocess(c.source, files, {{"A", ""}, {"V", "2"}});
    EXPECT_EQ(Code(r), c.code) << c.source;
    EXPECT_TRUE(r.reports.empty()) << c.source << ": " << (r.reports.empty() ? "" : r.reports[0].message);
  }
}

TEST(PascalPreprocessor, AConditionItCannotEvaluateIsReportedAndFalse) {
  Files files;
  pascal::PreprocessResult r = Preprocess("{$IF CompilerVersion >= 24} a {$ELSE} b {$IFEND}", files);
  EXPECT_EQ(Code(r), "b");
  // An ASSERT, since the lines below index the first report.
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_EQ(r.unevaluated, 1u);
  EXPECT_NE(r.reports[0].message.find("cannot be evaluated"), std::string::npos);
  EXPECT_NE(r.reports[0].message.find("CompilerVersion"), std::string::npos);
}

TEST(PascalPreprocessor, IncludesAreFoundBesideTheFileThenInTheFolders) {
  Files files;
  // conf.inc is absent from src/, so it must come from inc/. The symbol it defines has to remain
  // set in the unit afterwards, which the word "yes" shows. The other names test a missing
  // extension and a quoted name in the wrong case; `{$I+}` is a switch and must not be taken for
  // an include.
  files.bytes = {{"src/here.inc", "here"}, {"inc/conf.inc", "{$DEFINE CONF} conf {$I nested}"},
                 {"inc/nested.inc", "nested"}, {"more/lower.inc", "lower"}, {"src/plain.pp", "pp"}};
  pascal::PreprocessResult r =
      Preprocess("{$I here.inc} {$INCLUDE conf.inc} {$I 'LOWER.INC'} {$i plain} {$IFDEF CONF} yes {$ENDIF} {$I+}", files);
  EXPECT_EQ(Code(r), "here conf nested lower pp yes");
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(r.files, (std::vector<std::string>{"src/u.pas", "src/here.inc", "inc/conf.inc", "inc/nested.inc",
                                               "more/lower.inc", "src/plain.pp"}));
  // Tokens keep the file they came from.
  EXPECT_EQ(r.tokens[1].file, 2u);
}

TEST(PascalPreprocessor, BadDirectivesAreReportedNeverFatal) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"{$I missing.inc} a", "Include file not found: missing.inc"},
      {"{$I self.inc}", "Include files nested too deep; the rest are left out: self.inc"},
      {"{$ENDIF} a", "{$ENDIF} without {$IF}"},
      {"{$ELSE} a", "{$ELSE} without {$IF}"},
      {"{$IFDEF A} a", "{$IF} without {$ENDIF} at the end of the file"},
      {"{$MODE PASCAL99}", "Unknown mode: PASCAL99"},
      // A file that includes itself four times: 4^32 reads unless the
      // first one too deep ends the including.
      {"{$I four.inc}", "Include files nested too deep; the rest are left out: four.inc"},
      // A file that includes another 2,001 times.
      {"{$I wide.inc}", "Too many include files read for one unit; the rest are left out: leaf.inc"},
  };
  for (const Case& c : cases) {
    Files files;
    files.bytes["src/self.inc"] = "{$I self.inc}";
    files.bytes["src/four.inc"] = "a {$I four.inc} {$I four.inc} {$I four.inc} {$I four.inc}";
    files.bytes["src/leaf.inc"] = "a";
    for (int i = 0; i < 2001; ++i) files.bytes["src/wide.inc"] += "{$I leaf.inc}\n";
    pascal::PreprocessResult r = Preprocess(c.source, files, {{"A", ""}});
    ASSERT_FALSE(r.reports.empty()) << c.source;
    // Only the last report is compared, so nothing may be reported after the expected message.
    EXPECT_EQ(r.reports.back().message, c.message) << c.source;
  }
}

// The parser reads a unit's interface only: past `implementation` nothing
// is kept, but the directives there are still read and reported.
TEST(PascalPreprocessor, AUnitsImplementationIsReadForItsDirectivesOnly) {
  struct Case {
    const char* source;
    const char* code;
  } cases[] = {
      {"{ about } unit U; interface const A = 1; implementation {$I late.inc} {$I gone.inc} {$IF NOPE} x {$ENDIF} B\nend.",
       "unit U ; interface const A = 1 ; implementation"},
      {"program P; {$I late.inc} {$I gone.inc} {$IF NOPE} x {$ENDIF} B\nend.", "program P ; late B end ."},
  };
  for (const Case& c : cases) {
    Files files;
    files.bytes["src/late.inc"] = "late";
    pascal::PreprocessResult r = Preprocess(c.source, files);
    EXPECT_EQ(Code(r), c.code) << c.source;
    // gone.inc is asked for after late.inc but not found, so it must not join the list of files.
    EXPECT_EQ(r.files.back(), "src/late.inc") << c.source;
    ASSERT_EQ(r.reports.size(), 2u) << c.source;
    EXPECT_EQ(r.reports[0].message, "Include file not found: gone.inc");
    EXPECT_EQ(r.unevaluated, 1u);
    EXPECT_EQ(r.tokens.back().line, 2u) << "the end is where the unit ends";
  }
}

// A file's own reading faults come first, then its directives' reports in
// order, an include's reports where the include stands.
TEST(PascalPreprocessor, ReportsComeInReadingOrderOverIncludes) {
  Files files;
  // The open quote ends with its line, so directives on later lines are still read.
  files.bytes["src/bad.inc"] = "{$ENDIF} 'x\n";
  pascal::PreprocessResult r = Preprocess("{$ELSE} {$I bad.inc} 'open\n{$ENDIF}", files);
  std::vector<std::string> seen;
  for (const pascal::Report& report : r.reports) {
    // A report names its file by an index into `files`; the path is put in so that the order
    // across files can be seen.
    seen.push_back(r.files[report.file] + ":" + std::to_string(report.line) + " " + report.message);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"src/u.pas:1 Unterminated string", "src/u.pas:1 {$ELSE} without {$IF}",
                                            "src/bad.inc:1 Unterminated string", "src/bad.inc:1 {$ENDIF} without {$IF}",
                                            "src/u.pas:2 {$ENDIF} without {$IF}"}));
}

}  // namespace
