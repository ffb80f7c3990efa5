// Helpview: reads a compiled help file in the terminal as the IDE's help
// window shows it; into a pipe it prints the starting topic as text.
// Exit code 0: done. 1: the file cannot be read or is broken, or the
// keyword or topic asked for is not in it. 2: a usage error, or no memory.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/tool_start.h"
#include "viewer/options.h"
#include "viewer/terminal.h"
#include "viewer/topic_layout.h"
#include "viewer/viewer.h"

namespace {

using viewer::Options;

int Fail(const std::string& file, const std::string& error) {
  std::cerr << "Helpview: " << file << ": " << error << "\n";
  return 1;
}

int PrintTopic(const viewer::Viewer& v) {
  std::string out;
  for (const std::string& row : viewer::BracketedRows(v.layout)) {
    out += codepage::GlyphsToUtf8(v.page, row);
    out += '\n';
  }
  std::cout << out;
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "Helpview: cannot write the output\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helpview");
  std::setlocale(LC_ALL, "");
  Options options;
  std::string error;
  if (!viewer::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    return ToolUsageError(viewer::kCommand, error);
  }
  if (options.help) return PrintToolHelp(viewer::kCommand);
  if (options.version) return PrintToolVersion(viewer::kCommand.program);
  viewer::Document doc;
  if (!viewer::LoadDocument(options.file, doc, error)) return Fail(options.file, error);
  std::size_t topic = 0;
  if (!viewer::StartTopic(doc, options, topic, error)) return Fail(options.file, error);
  viewer::Viewer v;
  v.page = options.page;
  v.source = options.source;
  if (!viewer::StartViewer(v, std::move(doc), topic, error)) return Fail(options.file, error);
  if (!isatty(STDOUT_FILENO)) return PrintTopic(v);
  return viewer::RunTerminal(v, options.watch);
}
