// Movrel's report kinds: the words of each report line, the part of the run
// that makes it and how much it weighs. Everything that tells one report
// from another asks its kind, so the words stay Movrel's alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

enum class ReportKind : std::uint8_t {
  // Opening the files.
  kNoInputFile,
  kInputNotFound,
  kNoOutputName,
  kCannotOpenOutput,
  kOutputOpened,
  // The first pass.
  kDuplicateLabel,
  kDescriptionFound,
  kBadLabelOrCommand,
  kBadIndexLabel,
  kIndexLabelMissing,
  kIndexKeywordEmpty,
  kNoEndLine,
  // Between the passes.
  kNoIndexTable,
  kTooManyTopics,
  kIndexTooLarge,
  // The second pass.
  kRefLabelMissing,
  kRefNotEnded,
  kRefTargetMissing,
  kTopicTooLong,
  kHelpFileTooLarge,
  kSourceChanged,
};

enum class ReportPass : std::uint8_t {
  kOpening,  // before a source line is read as help
  kFirst,    // labels, description, index
  kBetween,  // the file's limits, checked once the first pass is done
  kSecond,   // the topics' text
};

enum class ReportSeverity : std::uint8_t {
  kFatal,        // the run stops; no help file is left that claims success
  kError,        // a fault in the source; the file is written all the same
  kInformation,  // news, not a fault
  kProgress,     // the run's own progress, nothing about the source
};

struct ReportKindFacts {
  std::string_view text;
  ReportPass pass;
  ReportSeverity severity;
};

inline constexpr ReportKindFacts kReportKinds[] = {
    {"Input file was not specified", ReportPass::kOpening, ReportSeverity::kFatal},
    {"Fatal Error: Cannot find input file", ReportPass::kOpening, ReportSeverity::kFatal},
    {"Fatal Error: Cannot find output file name", ReportPass::kOpening, ReportSeverity::kFatal},
    {"Fatal Error: Cannot open output file", ReportPass::kOpening, ReportSeverity::kFatal},
    {"Successfully opened output file", ReportPass::kOpening, ReportSeverity::kProgress},
    {"Duplicate Context label found", ReportPass::kFirst, ReportSeverity::kError},
    {"Description found", ReportPass::kFirst, ReportSeverity::kInformation},
    {"Invalid Context label or Command", ReportPass::kFirst, ReportSeverity::kError},
    {"Invalid Context label in Index list", ReportPass::kFirst, ReportSeverity::kError},
    {"Context label in index doesn't exist", ReportPass::kFirst, ReportSeverity::kError},
    // An empty keyword stops the IDE's viewer when its index opens, so the
    // entry is left out; the file is otherwise the same.
    {"Warning: Index line has no keyword, left out of the index", ReportPass::kFirst, ReportSeverity::kError},
    {"Unexpected end of file, should end with", ReportPass::kFirst, ReportSeverity::kError},
    {"Fatal Error: Index Table was not found", ReportPass::kBetween, ReportSeverity::kFatal},
    {"Fatal Error: Too many topics", ReportPass::kBetween, ReportSeverity::kFatal},
    {"Fatal Error: Index Table too large", ReportPass::kBetween, ReportSeverity::kFatal},
    {"Context label not found after keyword", ReportPass::kSecond, ReportSeverity::kError},
    {"End of Keyword not found", ReportPass::kSecond, ReportSeverity::kError},
    {"Context for Keyword not found", ReportPass::kSecond, ReportSeverity::kError},
    {"Topic text too long", ReportPass::kSecond, ReportSeverity::kError},
    {"Fatal Error: Help file too large", ReportPass::kSecond, ReportSeverity::kFatal},
    {"Fatal Error: Source changed during compilation", ReportPass::kSecond, ReportSeverity::kFatal},
};

inline constexpr const ReportKindFacts& FactsOf(ReportKind kind) {
  return kReportKinds[static_cast<std::size_t>(kind)];
}
inline constexpr std::string_view ReportText(ReportKind kind) { return FactsOf(kind).text; }
inline constexpr ReportPass PassOf(ReportKind kind) { return FactsOf(kind).pass; }
inline constexpr ReportSeverity SeverityOf(ReportKind kind) { return FactsOf(kind).severity; }
inline constexpr bool IsFatal(ReportKind kind) { return SeverityOf(kind) == ReportSeverity::kFatal; }

/// A text line's own reports: the second pass makes them as it encodes the
/// line's cross references, and they say nothing of any other line.
inline constexpr bool IsLineReport(ReportKind kind) {
  return PassOf(kind) == ReportPass::kSecond && SeverityOf(kind) == ReportSeverity::kError &&
         kind != ReportKind::kTopicTooLong;
}

static_assert(std::size(kReportKinds) == static_cast<std::size_t>(ReportKind::kSourceChanged) + 1);
