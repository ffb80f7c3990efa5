// The unit reader and Helpunit's writer on arbitrary bytes: the first byte
// picks the starting mode, the rest is a unit; "\n//INCLUDE\n" splits off
// the bytes every include file (and every used unit found) reads as.
// Whatever is read, the help sources written must compile with Movrel's
// passes without a fatal report or a cross reference that leads nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "compiler/compile.h"
#include "compiler/messages.h"
#include "unitdoc/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  static constexpr std::string_view kSplit = "\n//INCLUDE\n";
  std::size_t split = input.find(kSplit);
  std::string unit(input.substr(0, split));
  std::string include = split == std::string_view::npos ? std::string() : std::string(input.substr(split + kSplit.size()));
  unitdoc::UnitRun run;
  static const pascal::Mode kModes[] = {pascal::Mode::kFpc, pascal::Mode::kObjFpc, pascal::Mode::kDelphi, pascal::Mode::kTp};
  run.options.mode = kModes[data[0] % 4];
  run.options.private_members = (data[0] & 4) != 0;
  run.options.units = {"u.pas"};
  // Used units are looked for there (for their constants): they read as the include bytes.
  run.options.include_dirs = {"inc"};
  if (data[0] & 8) run.limits.topics = 8;  // splitting, on small inputs too
  unitdoc::RunUnits(run, [&](const std::string& path, std::string& bytes) {
    bytes = path == "u.pas" ? unit : include;
    return path == "u.pas" || split != std::string_view::npos;
  });
  unitdoc::FormatReports(run);
  for (const unitdoc::HelpPart& part : run.parts) {
    CompileResult compiled = CompileHelpSource({"units.txt", part.source, nullptr}, BinarySink::kNothing);
    for (const ReportRecord& r : compiled.reports) {
      if (r.kind == ReportKind::kOutputOpened || r.kind == ReportKind::kDescriptionFound) continue;
      std::fprintf(stderr, "Movrel reports \"%s\" at line %u of a help source Helpunit wrote\n",
                   std::string(ReportText(r.kind)).c_str(), r.line);
      std::abort();
    }
  }
  return 0;
}
