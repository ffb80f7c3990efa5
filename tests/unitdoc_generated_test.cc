// Generated units: valid Pascal, as Debian's Free Pascal compiler says
// where it is installed, and every public identifier they declare has its
// topic and its index entry in what Helpunit writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "compiler/compile.h"
#include "compiler/messages.h"
#include "tests/unit_gen.h"
#include "unitdoc/run.h"

namespace {

std::set<std::string> IndexKeywords(const std::vector<unitdoc::HelpPart>& parts) {
  std::set<std::string> keywords;
  for (const unitdoc::HelpPart& part : parts) {
    // The 8 skips %INDEX and its CR LF, so each part must hold that line. getline leaves the CR
    // on, hence the comparison with %END and a CR. An entry ends in its label after the last
    // blank: "TShape0.Area 12" gives TShape0.Area.
    std::istringstream in(part.source.substr(part.source.find("%INDEX\r\n") + 8));
    std::string line;
    while (std::getline(in, line) && line != "%END\r") keywords.insert(line.substr(0, line.rfind(' ')));
  }
  return keywords;
}

TEST(HelpunitGenerated, EveryPublicIdentifierIsInTheIndex) {
  for (unsigned seed : {1u, 2u, 3u}) {
    unitgen::GeneratedUnit unit = unitgen::GenerateUnit("Gen" + std::to_string(seed), seed, 6, true);
    unitdoc::UnitRun run;
    run.options.units = {"gen.pas"};
    // The reader returns the generated text whatever path it is asked for. No Pascal compiler runs
    // in this test, so the unit can hold the newer types.
    unitdoc::RunUnits(run, [&](const std::string&, std::string& bytes) {
      bytes = unit.source;
      return true;
    });
    EXPECT_EQ(unitdoc::FormatReports(run), "") << seed;
    std::set<std::string> keywords = IndexKeywords(run.parts);
    // A set counts 0 or 1, so this shows that the path is present, not how many topics carry it.
    for (const std::string& path : unit.public_paths) EXPECT_EQ(keywords.count(path), 1u) << path << " (seed " << seed << ")";
    for (const char* hidden : {"FHidden0", "FSize1", "GetItem0", "Changed", "TShape0.FItems0"})
      EXPECT_EQ(keywords.count(hidden), 0u) << hidden;
    for (const unitdoc::HelpPart& part : run.parts) {
      CompileResult c = CompileHelpSource({"gen.txt", part.source, nullptr}, BinarySink::kNothing);
      for (const ReportRecord& r : c.reports) {
        EXPECT_EQ(r.kind, ReportKind::kOutputOpened) << ReportText(r.kind) << " at " << r.line;
      }
    }
  }
}

#ifdef FPC_PATH
// True when the compiler, run in `dir`, accepts `reference to` types.
bool FpcTakesFunctionReferences(const std::filesystem::path& dir) {
  // The temporary stream closes at the end of the statement, so the file is written out before the
  // compiler starts.
  std::ofstream(dir / "refprobe.pas") << "unit RefProbe;\n{$mode objfpc}{$modeswitch functionreferences}\ninterface\n"
                                         "type\n  TF = reference to function(X: Integer): Integer;\n"
                                         "implementation\nend.\n";
  // With -Sew warnings count as errors, so a zero status means there were none. FPC_PATH must be a
  // string literal, as it is joined to the literals beside it.
  std::string command = "cd '" + dir.string() + "' && " FPC_PATH " -vw -Sew refprobe.pas > refprobe.log 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(HelpunitGenerated, TheUnitsAreValidPascal) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("unitgen." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  bool references = FpcTakesFunctionReferences(dir);
  if (!references) {
    std::printf("note: %s does not take 'reference to' types; the units are checked without them\n", FPC_PATH);
  }
  for (unsigned seed : {1u, 2u, 3u}) {
    unitgen::GeneratedUnit unit = unitgen::GenerateUnit("Gen" + std::to_string(seed), seed, 6, references);
    std::string file = "gen" + std::to_string(seed) + ".pas";
    std::ofstream(dir / file) << unit.source;
    std::string command = "cd '" + dir.string() + "' && " FPC_PATH " -vw -Sew " + file + " > fpc" +
                          std::to_string(seed) + ".log 2>&1";
    int status = std::system(command.c_str());
    std::ifstream log(dir / ("fpc" + std::to_string(seed) + ".log"));
    std::stringstream text;
    text << log.rdbuf();
    // EXPECT lets the other seeds run and the directory still be removed after a failure; the
    // message carries the unit and the compiler's log.
    EXPECT_EQ(status, 0) << unit.source << "\n" << text.str();
  }
  std::filesystem::remove_all(dir);
}
#else
// The test has the same name as in the other branch, so a build without the compiler reports a
// skip.
TEST(HelpunitGenerated, TheUnitsAreValidPascal) {
  GTEST_SKIP() << "no fpc was found when the build was configured (Debian package fp-compiler)";
}
#endif

}  // namespace
