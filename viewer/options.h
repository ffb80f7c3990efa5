// Helpview's command line, and where a run starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/tool_options.h"
#include "viewer/document.h"

namespace viewer {

/// Helpview's usage, help and options.
extern const ToolCommand kCommand;

struct Options {
  std::optional<std::size_t> topic;
  bool watch = false;
  std::string source;
  codepage::CodePage page = codepage::CodePage::k437;
  std::string file;
  std::optional<std::string> keyword;  // as typed, UTF-8
  bool help = false;
  bool version = false;
};

/// The words after the program name; on a usage error `error` says what is
/// wrong with them.
bool ParseOptions(const std::vector<std::string>& words, Options& options, std::string& error);

/// The topic a run starts on: that of the index keyword, else --topic, else
/// topic 0. On failure `error` says why there is none.
bool StartTopic(const Document& doc, const Options& options, std::size_t& topic,
                std::string& error);

}  // namespace viewer
