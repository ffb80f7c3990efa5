// Helpunit from units in memory to help sources, compiled by Movrel's own
// passes and checked by Helplint's.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>

#include "test_support.h"

#include "authoring/checks.h"
#include "authoring/outline.h"
#include "compiler/compile.h"
#include "compiler/messages.h"
#include "unitdoc/layout.h"
#include "unitdoc/run.h"

namespace {

const char kShapes[] = R"({ Shapes to draw. }
unit Shapes;
{$mode objfpc}
interface
uses Colours, SysUtils;
type
  { Base of all shapes. @seealso TCircle }
  TShape = class(TObject)
  private
    FSize: Integer;
  public
    { Makes a shape. @param(ASize its size in @link(TColour) units)
      @raises(EShape when ASize is negative) }
    constructor Create(ASize: Integer); virtual;
    { The area. @returns(the area in square units) }
    function Area: Double; virtual; abstract;
    { Its size. }
    property Size: Integer read FSize write FSize;
  end;
  { A round shape. }
  TCircle = class(TShape)
  public
    function Area: Double; override;
    procedure Fill(C: TColour);
  end;
procedure Draw(S: TShape); overload;
procedure Draw(S: TShape; Times: Integer); overload; deprecated 'draw once';
implementation
end.
)";

const char kColours[] = R"(unit Colours;
interface
type
  { A colour. }
  TColour = (cRed, //< red
             cBlue);
implementation
end.
)";

struct Result {
  unitdoc::UnitRun run;
  std::map<int, std::string> titles;             // by label, of the first part
  std::multimap<std::string, int> index;         // keyword -> label
};

Result RunUnits(std::map<std::string, std::string> files, std::vector<std::string> units) {
  Result r;
  r.run.options.units = std::move(units);
  r.run.options.outfile = "shapes.hlp";
  unitdoc::RunUnits(r.run, [&](const std::string& path, std::string& bytes) {
    auto found = files.find(path);
    if (found == files.end()) return false;
    bytes = found->second;
    return true;
  });
  std::istringstream in(r.run.parts.at(0).source);
  std::string line;
  bool in_index = false;
  int label = -1;
  bool title_next = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "%INDEX") {
      in_index = true;
    } else if (line == "%END") {
      break;
    } else if (in_index) {
      std::size_t blank = line.rfind(' ');
      r.index.emplace(line.substr(0, blank), std::stoi(line.substr(blank + 1)));
    } else if (line.size() > 1 && line[0] == '%' && isdigit(static_cast<unsigned char>(line[1]))) {
      label = std::stoi(line.substr(1));
      title_next = true;
    } else if (title_next) {
      r.titles[label] = line;
      title_next = false;
    }
  }
  return r;
}

// Movrel's reports for a source, less the one about its output file.
std::vector<std::string> Compile(const std::string& source) {
  CompileResult c = CompileHelpSource({"units.txt", source, nullptr}, BinarySink::kMemory);
  std::vector<std::string> reports;
  for (const ReportRecord& r : c.reports) {
    if (r.kind != ReportKind::kOutputOpened) reports.push_back(std::string(ReportText(r.kind)) + " at " + std::to_string(r.line));
  }
  return reports;
}

TEST(Helpunit, UnitsBecomeAHelpSourceThatCompilesAndLintsClean) {
  Result r = RunUnits({{"shapes.pas", kShapes}, {"colours.pas", kColours}}, {"shapes.pas", "colours.pas"});
  EXPECT_EQ(r.run.exit_code, unitdoc::kDone);
  EXPECT_TRUE(r.run.reports.empty()) << unitdoc::FormatReports(r.run);
  ASSERT_EQ(r.run.parts.size(), 1u);
  const std::string& source = r.run.parts[0].source;
  EXPECT_TRUE(source.starts_with("%OUTFILE shapes.hlp\r\n"));
  EXPECT_EQ(Compile(source), std::vector<std::string>{});
  authoring::Outline outline = authoring::ReadOutline(source, "units.txt");
  std::vector<authoring::Finding> findings = authoring::RunChecks(source, outline, {});
  for (const authoring::Finding& f : findings) ADD_FAILURE() << f.check << " at " << f.line << ": " << f.message;
}

TEST(Helpunit, EveryPublicIdentifierHasItsTopicUnderItsNameAndQualified) {
  Result r = RunUnits({{"shapes.pas", kShapes}, {"colours.pas", kColours}}, {"shapes.pas", "colours.pas"});
  struct Case {
    const char* keyword;
    std::vector<std::string> titles;
  } cases[] = {
      {"Shapes", {"Shapes unit"}},
      {"TShape", {"TShape class"}},
      {"Shapes.TShape", {"TShape class"}},
      {"Create", {"TShape.Create constructor"}},
      {"TShape.Create", {"TShape.Create constructor"}},
      {"Area", {"TShape.Area function", "TCircle.Area function"}},
      {"TCircle.Area", {"TCircle.Area function"}},
      {"Size", {"TShape.Size property"}},
      {"Draw", {"Draw procedure", "Draw procedure"}},
      {"Shapes.Draw", {"Draw procedure", "Draw procedure"}},
      {"cRed", {"TColour type"}},
      {"TColour.cBlue", {"TColour type"}},
      {"FSize", {}},  // private
  };
  for (const Case& c : cases) {
    std::vector<std::string> titles;
    auto [first, last] = r.index.equal_range(c.keyword);
    std::set<int> labels;
    for (auto it = first; it != last; ++it) {
      titles.push_back(r.titles[it->second]);
      labels.insert(it->second);
    }
    std::sort(titles.begin(), titles.end());
    std::vector<std::string> expected = c.titles;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles, expected) << c.keyword;
    EXPECT_EQ(labels.size(), titles.size()) << c.keyword << ": each item once";
  }
}

TEST(Helpunit, TopicsShowDeclarationDescriptionAndLinksByScope) {
  Result r = RunUnits({{"shapes.pas", kShapes}, {"colours.pas", kColours}}, {"shapes.pas", "colours.pas"});
  const std::string& s = r.run.parts[0].source;
  auto label_of = [&](const std::string& title) {
    for (const auto& [label, t] : r.titles) {
      if (t == title) return std::to_string(label);
    }
    return std::string("?");
  };
  // The parameter's type links to the enumeration in the used unit; the
  // ancestor and the class of a member link back.
  EXPECT_NE(s.find("  procedure Fill(C: ~TColour~:" + label_of("TColour type") + ");\r\n"), std::string::npos);
  EXPECT_NE(s.find("  ASize its size in ~TColour~:" + label_of("TColour type") + " units\r\n"), std::string::npos);
  EXPECT_NE(s.find("Ancestors\r\n  ~TShape~:" + label_of("TShape class") + " > TObject\r\n"), std::string::npos);
  EXPECT_NE(s.find("Unit: ~Shapes~:" + label_of("Shapes unit")), std::string::npos);
  EXPECT_NE(s.find("Returns\r\n  the area in square units\r\n"), std::string::npos);
  EXPECT_NE(s.find("Raises\r\n  EShape when ASize is negative\r\n"), std::string::npos);
  EXPECT_NE(s.find("See also\r\n  ~TCircle~:" + label_of("TCircle class")), std::string::npos);
  EXPECT_NE(s.find("Deprecated\r\n  'draw once'\r\n"), std::string::npos);
  EXPECT_NE(s.find("Uses\r\n  ~Colours~:" + label_of("Colours unit") + ", SysUtils\r\n"), std::string::npos);
  EXPECT_NE(s.find("  property Size: Integer read FSize write FSize;\r\n"), std::string::npos);
}

TEST(Helpunit, TheSameBytesOnEveryRun) {
  Result a = RunUnits({{"shapes.pas", kShapes}, {"colours.pas", kColours}}, {"shapes.pas", "colours.pas"});
  Result b = RunUnits({{"shapes.pas", kShapes}, {"colours.pas", kColours}}, {"shapes.pas", "colours.pas"});
  EXPECT_EQ(a.run.parts[0].source, b.run.parts[0].source);
}

TEST(Helpunit, FaultsInAUnitAreReportedInMovrelsFormAndTheRestIsKept) {
  Result r = RunUnits({{"bad.pas", "unit Bad;\ninterface\n{$I gone.inc}\nconst A = 1;\n  B 2;\n"
                              "{$IF CompilerVersion > 20}\nconst C = 3;\n{$IFEND}\n"
                              "{ @weird(x) }\nprocedure P;\nimplementation\nend.\n"}},
                 {"bad.pas", "missing.pas"});
  EXPECT_EQ(r.run.exit_code, unitdoc::kRefused);
  EXPECT_EQ(r.run.parse_failures, 1u);
  EXPECT_EQ(r.run.unevaluated, 1u);
  EXPECT_EQ(unitdoc::FormatReports(r.run),
            "File bad.pas\r\n"
            "3        Include file not found: gone.inc \"{$I gone.inc}\".\r\n"
            "6        Condition cannot be evaluated (CompilerVersion, which is no symbol), taken as false: "
            "{$IF CompilerVersion > 20} \"{$IF CompilerVersion > 20}\".\r\n"
            "5        Syntax error: a declaration expected, found \"B\" \"  B 2;\".\r\n"
            "File missing.pas\r\n"
            "0        Cannot read the unit \"\".\r\n"
            "File bad.pas\r\n"
            "9        Warning: Unknown tag @weird: its text is kept \"{ @weird(x) }\".\r\n");
  EXPECT_EQ(r.index.count("A"), 1u);
  EXPECT_EQ(r.index.count("P"), 1u);
  EXPECT_EQ(Compile(r.run.parts[0].source), std::vector<std::string>{});
}

// A unit topic of some thousand short cross references, in a help file
// whose compression table leaves out most of their characters and their
// marks: the topic is cut where the marks' codes, not only its letters',
// would fill it. (An input the fuzzer found: the first byte is the mode,
// the include file's bytes follow the marker.)
TEST(Helpunit, ATopicOfShortLinksIsCutBeforeItsCodesRunOut) {
  std::string input = testing_support::ReadFile(PROJECT_ROOT_DIR
                                                "/fuzz/regressions/fuzz_pascal_reader/short_links_among_rare_characters");
  const std::string marker = "\n//INCLUDE\n";
  std::size_t split = input.find(marker);
  ASSERT_NE(split, std::string::npos);
  unitdoc::UnitRun run;
  run.options.mode = pascal::Mode::kObjFpc;
  run.options.units = {"u.pas"};
  unitdoc::RunUnits(run, [&](const std::string& path, std::string& bytes) {
    bytes = path == "u.pas" ? input.substr(1, split - 1) : input.substr(split + marker.size());
    return true;
  });
  ASSERT_FALSE(run.parts.empty());
  for (const unitdoc::HelpPart& part : run.parts) {
    EXPECT_EQ(Compile(part.source), std::vector<std::string>{}) << part.help_file;
  }
}

// Many small units with small limits: the parts compile, each holds whole
// units, and every item is in exactly one part's index.
TEST(Helpunit, DocumentationBeyondTheLimitsIsSplitOverFiles) {
  std::map<std::string, std::string> files;
  std::vector<std::string> units;
  for (int u = 0; u < 6; ++u) {
    std::string name = "U" + std::to_string(u);
    std::string text = "unit " + name + ";\ninterface\n";
    for (int i = 0; i < 5; ++i) text += "{ Item " + std::to_string(i) + ". }\nprocedure P" + name + "_" + std::to_string(i) + ";\n";
    text += "implementation\nend.\n";
    files[name + ".pas"] = text;
    units.push_back(name + ".pas");
  }
  // One unit alone too long for one topic's codes: its topic goes on.
  std::string big = "unit Big;\ninterface\n";
  for (int i = 0; i < 400; ++i) big += "procedure LongNamedProcedureNumber" + std::to_string(i) + ";\n";
  files["big.pas"] = big + "implementation\nend.\n";
  units.push_back("big.pas");

  unitdoc::UnitRun run;
  run.options.units = units;
  run.options.outfile = "all.hlp";
  run.limits.topics = 16;
  unitdoc::RunUnits(run, [&](const std::string& path, std::string& bytes) {
    bytes = files.at(path);
    return true;
  });
  ASSERT_GE(run.parts.size(), 3u);
  EXPECT_EQ(run.parts[1].help_file, "all-2.hlp");
  std::map<std::string, int> parts_of_keyword;
  for (const unitdoc::HelpPart& part : run.parts) {
    EXPECT_EQ(Compile(part.source), std::vector<std::string>{}) << part.help_file;
    EXPECT_TRUE(part.source.starts_with("%OUTFILE " + part.help_file + "\r\n"));
    std::size_t index = part.source.find("%INDEX\r\n");
    std::istringstream in(part.source.substr(index + 8));
    std::string line;
    while (std::getline(in, line) && line != "%END\r") parts_of_keyword[line.substr(0, line.rfind(' '))]++;
  }
  EXPECT_EQ(parts_of_keyword["Units"], static_cast<int>(run.parts.size()));
  for (int u = 0; u < 6; ++u) {
    for (int i = 0; i < 5; ++i) {
      std::string name = "PU" + std::to_string(u) + "_" + std::to_string(i);
      EXPECT_EQ(parts_of_keyword[name], 1) << name;
    }
  }
  EXPECT_EQ(parts_of_keyword["LongNamedProcedureNumber399"], 1);
  bool continued = false;
  for (const unitdoc::HelpPart& part : run.parts) continued |= part.source.find("Big unit (continued)") != std::string::npos;
  EXPECT_TRUE(continued);
}

TEST(HelpunitLayout, LinesWrapAtTheWindowAndCutLongWordsBetweenTheirParts) {
  std::vector<unitdoc::Line> lines;
  unitdoc::Wrapper w(lines, 2, 4);
  w.Text("See https://example.org/a/very/long/address/that/goes/on/and/on/beyond/the/window/index.html now.");
  w.Piece("Linked", 7, true);
  w.Text(", then words");
  w.Flush();
  std::vector<std::string> shown;
  for (const unitdoc::Line& l : lines) {
    std::string text;
    for (const unitdoc::Span& s : l.spans) text += s.target >= 0 ? "[" + s.text + "]" : s.text;
    shown.push_back(text);
    EXPECT_LE(unitdoc::Width(l), unitdoc::kWindowWidth);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "  See",
                       "    https://example.org/a/very/long/address/that/goes/on/and/on/beyond/the/",
                       "    window/index.html now. [Linked], then words"}));
  // A word of text and cross references glued together, wider than a line:
  // it breaks before a cross reference.
  std::vector<unitdoc::Line> glued;
  unitdoc::Wrapper g(glued, 2, 6);
  g.Text("[low(");
  g.Piece(std::string(35, 'T'), 1, false);
  g.Text(")..high(");
  g.Piece(std::string(35, 'T'), 1, false);
  g.Text(")]");
  g.Flush();
  ASSERT_GE(glued.size(), 2u);
  for (const unitdoc::Line& l : glued) EXPECT_LE(unitdoc::Width(l), unitdoc::kWindowWidth);
  EXPECT_EQ(unitdoc::CutPoint("abc", 10), 3u);
  EXPECT_EQ(unitdoc::CutPoint("abcdefghij", 4), 4u);
  EXPECT_EQ(unitdoc::CutPoint("ab/cdefghij", 4), 3u);
}

// A title keeps its kind word in one row: a path too wide loses its middle,
// the item's own name staying whole where it leaves the start some room.
TEST(HelpunitLayout, TitlesKeepTheirKindInOneRow) {
  const std::string path67 = "TShapes." + std::string(59, 'A');
  const std::string root = "TCastleAbstractRootTransform.";
  struct Case {
    std::string path, kind, title;
  } cases[] = {
      {"Shapes.TShape", "class", "Shapes.TShape class"},
      {path67, "procedure", path67 + " procedure"},  // 77 columns: whole
      {root + std::string(39, 'M'), "procedure", "TCastleAbstractRootTransf..." + std::string(39, 'M') + " procedure"},
      {"TA." + std::string(70, 'x'), "function", "TA." + std::string(19, 'x') + "..." + std::string(43, 'x') + " function"},
      {std::string(200, 'm'), "class", std::string(23, 'm') + "..." + std::string(45, 'm') + " class"},
  };
  for (const Case& c : cases) {
    std::string title = unitdoc::TitleOf(c.path, c.kind);
    EXPECT_EQ(title, c.title) << c.path;
    EXPECT_LE(title.size(), unitdoc::kWindowWidth) << c.path;
  }
}

TEST(HelpunitLayout, TextBecomesCodePage437) {
  EXPECT_EQ(unitdoc::ToHelpText("caf\xC3\xA9 \xE2\x82\xAC\tx\x01"), "caf\x82 ? x ");
  EXPECT_EQ(unitdoc::ToHelpText("Latin-1 \xE9"), "Latin-1 \x82");  // no valid UTF-8: read as Latin-1
}

// Names longer than a source line: the index lines and cross references
// stay within what the compiler keeps of a line.
TEST(Helpunit, NamesLongerThanALineStillCompile) {
  std::string name(200, 'm');
  std::string unit = "unit " + name + ";\ninterface\ntype\n  T" + name + " = class\n    procedure P(X: T" + name +
                     ");\n  end;\nimplementation\nend.\n";
  Result r = RunUnits({{"long.pas", unit}}, {"long.pas"});
  EXPECT_EQ(Compile(r.run.parts.at(0).source), std::vector<std::string>{});
  auto method = r.index.find("P");
  ASSERT_NE(method, r.index.end());
  EXPECT_EQ(r.titles[method->second].substr(unitdoc::kWindowWidth - 10), " procedure");
}

// Members of a nested class, added while the items grow, keep their owner's path.
TEST(Helpunit, NestedMembersKeepTheirPaths) {
  std::string unit = "unit N;\ninterface\ntype\n  TOuter = class\n  public type\n    TInner = class\n    public\n";
  for (int i = 0; i < 300; ++i) unit += "      F" + std::to_string(i) + ": Integer;\n";
  unit += "    end;\n  end;\nimplementation\nend.\n";
  Result r = RunUnits({{"n.pas", unit}}, {"n.pas"});
  auto found = r.index.find("TInner.F299");
  ASSERT_NE(found, r.index.end());
  EXPECT_EQ(r.titles[found->second], "TOuter.TInner.F299 field");
}

// A class of many interfaces whose include file includes itself: every
// level's copy searches its own interfaces and the levels around it for
// each name. Each scope is searched once per name, not once per lookup:
// before, a name no level declares walked all 32 levels' interfaces per
// parameter (13 s in a normal build).
TEST(Helpunit, ManySameNamedScopesAreSearchedOncePerName) {
  std::string include;
  std::string interfaces;
  for (int i = 0; i < 200; ++i) {
    include += "  I" + std::to_string(i) + " = interface end;\n";
    interfaces += ", I" + std::to_string(i);
  }
  include += "  TEnd = class(TObject" + interfaces + ")\n  public\n";
  for (int p = 0; p < 60; ++p) {
    std::string n = std::to_string(p);
    include += "    procedure P" + n + "(A, B: TA" + n + "; C: TB" + n + ");\n";
  }
  include += "  type\n{$I self.inc}\n  end;\n";
  auto start = std::chrono::steady_clock::now();
  Result r = RunUnits({{"deep.pas", "unit Deep;\ninterface\ntype\n{$I self.inc}\nimplementation\nend.\n"},
                       {"self.inc", include}},
                      {"deep.pas"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Well under a second in a normal build, 15 s when every scope was
  // searched again for each path to it; the sanitizer builds are
  // unoptimised and some thirty times slower.
  EXPECT_LT(seconds, testing_support::kSanitizerAllocator ? 60.0 : 5.0);
  ASSERT_EQ(r.run.parts.size(), 1u);
  EXPECT_EQ(Compile(r.run.parts[0].source), std::vector<std::string>{});
  // Inside the second level's class its own nested interfaces come before
  // those of the level around it.
  const std::string& source = r.run.parts[0].source;
  std::size_t topic = source.find("\nTEnd.TEnd class\r\n");
  ASSERT_NE(topic, std::string::npos);
  std::size_t link = source.find("~I0~:", topic);
  ASSERT_NE(link, std::string::npos);
  EXPECT_EQ(r.titles[std::stoi(source.substr(link + 5))], "TEnd.TEnd.I0 interface");
}

// The help window cannot open an address, so a reader is shown it.
TEST(Helpunit, AnAddressIsShownWithItsText) {
  struct Case {
    const char* comment;
    const char* shown;
  } cases[] = {
      {"Visit @url(https://example.org/a the site).", "Visit the site (https://example.org/a)."},
      {"Visit @url(https://example.org/b).", "Visit https://example.org/b."},
      {"Visit @url(https://example.org/c   spaced  words  ).", "Visit spaced words (https://example.org/c)."},
      {"Visit @url(mailto:someone@example.org someone).", "Visit someone (mailto:someone@example.org)."},
  };
  std::string unit = "unit Web;\ninterface\nconst\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    unit += "  { " + std::string(cases[i].comment) + " }\n  C" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  }
  unit += "implementation\nend.\n";
  Result r = RunUnits({{"web.pas", unit}}, {"web.pas"});
  const std::string& s = r.run.parts.at(0).source;
  for (const Case& c : cases) {
    EXPECT_NE(s.find(std::string("\r\n") + c.shown + "\r\n"), std::string::npos) << c.comment;
  }
}

// A fault in a file read many times is one report: a file that includes
// itself 1,000 times used to repeat its report for every include of every
// copy (2 million lines), and a file included three times its syntax error.
TEST(Helpunit, AFaultInAFileReadManyTimesIsReportedOnce) {
  std::string self;
  for (int i = 0; i < 1000; ++i) self += "{$I self.inc}\n";
  Result r = RunUnits({{"rep.pas", "unit Rep;\ninterface\nconst\n{$I bad.inc}\n{$I bad.inc}\n{$I bad.inc}\n"
                                   "{$I self.inc}\nimplementation\nend.\n"},
                       {"self.inc", self},
                       {"bad.inc", "  { A @weird tag. }\n  A = 1;\n  B 2;\n"}},
                      {"rep.pas"});
  std::istringstream reports(unitdoc::FormatReports(r.run));
  std::vector<std::string> lines;
  for (std::string line; std::getline(reports, line);) lines.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(lines, (std::vector<std::string>{"File self.inc\r", "1        Include files nested too deep; the rest are left out",
                                             "File bad.inc\r", "3        Syntax error", "1        Warning"}));
}

// The text of the topic at `label`, title included, up to the next command.
std::string TopicAt(const std::string& source, int label) {
  std::string head = "\r\n%" + std::to_string(label) + "\r\n";
  std::size_t start = source.find(head);
  if (start == std::string::npos) return {};
  start += head.size();
  return source.substr(start, source.find("\r\n%", start) - start + 2);
}

// Labels of the topics titled `title`, in the order of the source.
std::vector<int> LabelsOf(const Result& r, const std::string& title) {
  std::vector<int> labels;
  for (const auto& [label, t] : r.titles) {
    if (t == title) labels.push_back(label);
  }
  return labels;
}

const char kInternal[] = R"({ Helpers no user calls. @exclude }
unit Internal;
interface
type
  TPoint = class
    procedure Move;
  end;
const
  Limit = 3;
procedure Helper;
implementation
end.
)";

const char kOther[] = R"(unit Other;
interface
type
  TPoint = class end;
  TOnlyOther = class end;
const
  Limit = 9;
implementation
end.
)";

// Internal comes last in the uses list: its TPoint and Limit are the ones meant.
const char kUsers[] = R"(unit Users;
interface
uses Other, Internal;
type
  TUser = class(TPoint) end;
procedure Use(P: TPoint; O: TOnlyOther; N: Integer = Limit);
implementation
end.
)";

TEST(Helpunit, AUnitMarkedExcludeIsLeftOutButItsNamesStillMeanIt) {
  Result r = RunUnits({{"internal.pas", kInternal}, {"other.pas", kOther}, {"users.pas", kUsers}},
                      {"internal.pas", "other.pas", "users.pas"});
  ASSERT_EQ(r.run.parts.size(), 1u);
  const std::string& s = r.run.parts[0].source;
  EXPECT_EQ(Compile(s), std::vector<std::string>{});
  struct Keyword {
    const char* keyword;
    std::vector<std::string> titles;
  } keywords[] = {
      {"Internal", {}},
      {"Helper", {}},
      {"Internal.Helper", {}},
      {"Move", {}},
      {"TPoint.Move", {}},
      {"Internal.Limit", {}},
      {"TPoint", {"TPoint class"}},
      {"Limit", {"Limit constant"}},
      {"Other", {"Other unit"}},
      {"Users", {"Users unit"}},
  };
  for (const Keyword& k : keywords) {
    std::vector<std::string> titles;
    auto [first, last] = r.index.equal_range(k.keyword);
    for (auto it = first; it != last; ++it) titles.push_back(r.titles[it->second]);
    EXPECT_EQ(titles, k.titles) << k.keyword;
  }
  std::vector<int> other_point = LabelsOf(r, "TPoint class");
  ASSERT_EQ(other_point.size(), 1u);
  std::string only_other = std::to_string(LabelsOf(r, "TOnlyOther class").at(0));
  std::string other = std::to_string(LabelsOf(r, "Other unit").at(0));
  std::string users = std::to_string(LabelsOf(r, "Users unit").at(0));
  struct Shown {
    std::string topic;  // title
    std::string text;   // a line as the topic has it
  } shown[] = {
      // The names mean Internal's items: no link, and none to Other's namesakes.
      {"Use procedure", "  procedure Use(P: TPoint; O: ~TOnlyOther~:" + only_other + "; N: Integer = Limit);\r\n"},
      {"TUser class", "  TUser = class(TPoint)\r\n"},
      {"TUser class", "Ancestors\r\n  TPoint\r\n"},
      {"Users unit", "Uses\r\n  ~Other~:" + other + ", Internal\r\n"},
      {"Units", "  ~Other~:" + other + "\r\n  ~Users~:" + users + "\r\n"},
  };
  for (const Shown& c : shown) {
    std::vector<int> labels = LabelsOf(r, c.topic);
    ASSERT_EQ(labels.size(), 1u) << c.topic;
    EXPECT_NE(TopicAt(s, labels[0]).find(c.text), std::string::npos) << c.topic << ": " << c.text << "\n"
                                                                    << TopicAt(s, labels[0]);
  }
  EXPECT_EQ(s.find("Internal unit"), std::string::npos);
  EXPECT_EQ(s.find("Helper"), std::string::npos);
}

// Every unit given marked @exclude: still a help file, with an empty list.
TEST(Helpunit, OnlyExcludedUnitsStillGiveAHelpSourceThatCompiles) {
  Result r = RunUnits({{"internal.pas", kInternal}}, {"internal.pas"});
  EXPECT_EQ(r.run.exit_code, unitdoc::kDone);
  ASSERT_EQ(r.run.parts.size(), 1u);
  const std::string& source = r.run.parts[0].source;
  EXPECT_EQ(Compile(source), std::vector<std::string>{});
  authoring::Outline outline = authoring::ReadOutline(source, "units.txt");
  for (const authoring::Finding& f : authoring::RunChecks(source, outline, {})) {
    ADD_FAILURE() << f.check << " at " << f.line << ": " << f.message;
  }
  std::vector<std::string> keywords;
  for (const auto& [keyword, label] : r.index) keywords.push_back(keyword);
  EXPECT_EQ(keywords, std::vector<std::string>{"Units"});
}

// A declaration's own name is no link, not even to an overload of it; the
// other names in it still are.
TEST(Helpunit, ADeclaredNameIsNeverALink) {
  const char unit[] = R"(unit Names;
interface
type
  TBase = class end;
  TItem = class(TBase)
    function Equals(const A: string): Boolean; overload;
    function Equals(const A: array of string): Boolean; overload;
    constructor Create; overload;
    constructor Create(Base: TBase); overload;
  end;
const
  Size = 4;
procedure Draw(N: Integer = Size); overload;
procedure Draw(const S: TBase); overload;
implementation
end.
)";
  Result r = RunUnits({{"names.pas", unit}}, {"names.pas"});
  const std::string& s = r.run.parts.at(0).source;
  std::string base = std::to_string(LabelsOf(r, "TBase class").at(0));
  std::string size = std::to_string(LabelsOf(r, "Size constant").at(0));
  struct Case {
    std::string topic;
    std::size_t nth;   // of the topics with that title
    std::string text;  // its declaration's line
  } cases[] = {
      {"TItem.Equals function", 0, "  function Equals(const A: string): Boolean; overload;\r\n"},
      {"TItem.Equals function", 1, "  function Equals(const A: array of string): Boolean; overload;\r\n"},
      {"TItem.Create constructor", 1, "  constructor Create(Base: ~TBase~:" + base + "); overload;\r\n"},
      {"Draw procedure", 0, "  procedure Draw(N: Integer = ~Size~:" + size + "); overload;\r\n"},
      {"Draw procedure", 1, "  procedure Draw(const S: ~TBase~:" + base + "); overload;\r\n"},
      {"TItem class", 0, "  TItem = class(~TBase~:" + base + ")\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<int> labels = LabelsOf(r, c.topic);
    ASSERT_GT(labels.size(), c.nth) << c.topic;
    std::string topic = TopicAt(s, labels[c.nth]);
    EXPECT_NE(topic.find(c.text), std::string::npos) << c.topic << " #" << c.nth << ":\n" << topic;
  }
}

// A condition takes a constant of a unit the unit uses, as the compiler
// does: the used unit is found in the include folders, its constant is
// evaluated in its own scope (here with a constant of the unit it uses in
// turn, which the first unit does not see), and defined() knows symbols only.
TEST(Helpunit, ConditionsTakeConstantsOfTheUnitsUsed) {
  const std::map<std::string, std::string> files = {
      {"app.pas",
       "unit App;\ninterface\nuses Ver;\nconst\n{$IF Full >= 302} Newer = 1; {$ELSE} Older = 1; {$ENDIF}\n"
       "{$IF defined(Full)} Defined = 1; {$ENDIF}\n{$IF Major > 0} Seen = 1; {$ENDIF}\nimplementation\nend.\n"},
      {"lib/ver.pas", "unit Ver;\ninterface\nuses Base;\nconst\n  Full = Major * 100 + 2;\nimplementation\nend.\n"},
      {"lib/base.pas", "unit Base;\ninterface\nconst\n  Major = 3;\n  Typed: Integer = 9;\nimplementation\nend.\n"},
  };
  unitdoc::UnitRun run;
  run.options.units = {"app.pas"};
  run.options.include_dirs = {"lib"};
  unitdoc::RunUnits(run, [&](const std::string& path, std::string& bytes) {
    auto found = files.find(path);
    if (found == files.end()) return false;
    bytes = found->second;
    return true;
  });
  const std::string& source = run.parts.at(0).source;
  EXPECT_NE(source.find("\r\nNewer constant\r\n"), std::string::npos);
  for (const char* absent : {"Older", "Defined", "Seen"}) EXPECT_EQ(source.find(absent), std::string::npos) << absent;
  EXPECT_EQ(run.unevaluated, 1u);
  EXPECT_NE(unitdoc::FormatReports(run).find("(Major, which is no symbol)"), std::string::npos);
}

}  // namespace
