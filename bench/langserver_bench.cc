// Helpls as an editor meets it: the real server over pipes, holding the
// 20,000-topic source. A one-character change until its diagnostics
// arrive, and the answers to definition, references, hover and completion,
// each beside the time the compiler takes for the same source in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "compiler/compile.h"
#include "tests/langserver_client.h"

namespace {

using lsp_client::Json;

constexpr std::size_t kTopics = 20000;

// The editor's view of the source: its lines, and a place in it.
struct Place {
  int line = 0;
  int character = 0;
};

struct Server {
  lsp_client::Client client;
  std::string uri = "file:///bench/source.hsrc";
  Place ref_text;       // on the text of a cross reference in the middle of the source
  Place ref_label;      // on its label's first digit: completion after "~text~:"
  Place label_line;     // on a label line from the middle of the source on
  Place change;         // where a blank is typed and taken back, above the cross reference
  Place index_line;     // in the keyword of an index line in the middle of the index
  Place relabel;        // just after the % of label line %5000: a digit typed there makes it %15000
  Place join;           // the end of the line before a label line (a topic's last line) in the middle of the source
  Place end_line;       // after the END of the %END line: a letter typed there unmakes the end line
  int version = 1;
};

// Finds, from the middle of the source on, a line with a cross reference.
void FindPlaces(const std::string& bytes, Server& server) {
  int line = 0;
  std::size_t at = 0;
  bool found_ref = false;
  bool found_label = false;
  while (at < bytes.size() && !(found_ref && found_label)) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view text(bytes.data() + at, end - at);
    bool middle = at > bytes.size() / 2;
    std::size_t colon = text.find("~:");
    if (middle && !found_ref && colon != std::string_view::npos && text.find('~') < colon) {
      server.ref_text = Place{line, static_cast<int>(text.find('~') + 1)};
      server.ref_label = Place{line, static_cast<int>(colon + 2)};
      found_ref = true;
    }
    // A plain topic line above it takes the typing, so that the places
    // asked about stay where they are.
    if (middle && !found_ref && !text.empty() && text[0] != '%' && text[0] != '#') server.change = Place{line, 0};
    if (middle && !found_label && text.size() > 1 && text[0] == '%' && text[1] >= '0' && text[1] <= '9') {
      server.label_line = Place{line, 1};
      found_label = true;
    }
    at = end + 2;
    ++line;
  }
}

// The places of the edits that change no topic's text, and the line end
// that joins two topics.
void FindFramePlaces(const std::string& bytes, Server& server) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at <= bytes.size();) {
    std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
    lines.emplace_back(bytes.data() + at, end - at);
    at = end + 2;
  }
  int index = 0;
  for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
    if (lines[line] == "%INDEX") index = line;
    if (lines[line] == "%5000") server.relabel = Place{line, 1};
  }
  int end = index;
  while (end + 1 < static_cast<int>(lines.size()) && lines[end + 1] != "%END") ++end;
  server.index_line = Place{(index + end) / 2, 2};
  server.end_line = Place{end + 1, 4};
  for (int line = static_cast<int>(lines.size()) / 2; line + 1 < static_cast<int>(lines.size()); ++line) {
    std::string_view next = lines[line + 1];
    if (next.size() > 1 && next[0] == '%' && next[1] >= '0' && next[1] <= '9') {
      server.join = Place{line, static_cast<int>(lines[line].size())};
      break;
    }
  }
}

// One server for all the benchmarks, opened on the source once.
Server& OpenServer() {
  static Server* server = [] {
    auto* made = new Server;
    const std::string& bytes = benchsupport::SourceBytes(kTopics);
    FindPlaces(bytes, *made);
    FindFramePlaces(bytes, *made);
    made->client.timeout = std::chrono::milliseconds(60000);
    lsp_client::Start(made->client, Helpls_PATH);
    lsp_client::Request(made->client, "initialize", {{"capabilities", Json::object()}});
    lsp_client::SendNotification(made->client, "initialized", Json::object());
    lsp_client::SendNotification(
        made->client, "textDocument/didOpen",
        {{"textDocument", {{"uri", made->uri}, {"languageId", "helpsrc"}, {"version", 1}, {"text", bytes}}}});
    lsp_client::WaitForNotification(made->client, "textDocument/publishDiagnostics");
    return made;
  }();
  return *server;
}

Json At(const Server& server, Place place) {
  return Json{{"textDocument", {{"uri", server.uri}}},
              {"position", {{"line", place.line}, {"character", place.character}}},
              {"context", {{"includeDeclaration", true}}}};
}

void BM_CompileInMemory(benchmark::State& state) {
  const std::string& bytes = benchsupport::SourceBytes(kTopics);
  for (auto _ : state) {
    CompileInput input;
    input.name = "source.hsrc";
    input.bytes = bytes;
    CompileResult result = CompileHelpSource(input);
    benchmark::DoNotOptimize(result.reports.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CompileInMemory)->Unit(benchmark::kMillisecond);

// A blank typed at the start of a topic line, then taken back: each is a
// change whose diagnostics are waited for.
void BM_HelplsChangeToDiagnostics(benchmark::State& state) {
  Server& server = OpenServer();
  bool typed = false;
  for (auto _ : state) {
    Json range{{"start", {{"line", server.change.line}, {"character", 0}}},
               {"end", {{"line", server.change.line}, {"character", typed ? 1 : 0}}}};
    lsp_client::SendNotification(server.client, "textDocument/didChange",
                                 {{"textDocument", {{"uri", server.uri}, {"version", ++server.version}}},
                                  {"contentChanges", Json::array({{{"range", range}, {"text", typed ? "" : " "}}})}});
    typed = !typed;
    Json published = lsp_client::WaitForNotification(server.client, "textDocument/publishDiagnostics");
    if (published.is_null()) state.SkipWithError("no diagnostics");
  }
}
BENCHMARK(BM_HelplsChangeToDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

// A line broken in two at its start (Enter typed) and joined again: each
// adds or removes a line, so that every line after it moves.
void BM_HelplsNewLineToDiagnostics(benchmark::State& state) {
  Server& server = OpenServer();
  bool broken = false;
  for (auto _ : state) {
    int line = server.change.line;
    Json range = broken ? Json{{"start", {{"line", line - 1}, {"character", 0}}}, {"end", {{"line", line}, {"character", 0}}}}
                        : Json{{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line}, {"character", 0}}}};
    if (!broken) ++server.change.line, ++server.ref_text.line, ++server.ref_label.line;
    else --server.change.line, --server.ref_text.line, --server.ref_label.line;
    lsp_client::SendNotification(server.client, "textDocument/didChange",
                                 {{"textDocument", {{"uri", server.uri}, {"version", ++server.version}}},
                                  {"contentChanges", Json::array({{{"range", range}, {"text", broken ? "" : "\n"}}})}});
    broken = !broken;
    Json published = lsp_client::WaitForNotification(server.client, "textDocument/publishDiagnostics");
    if (published.is_null()) state.SkipWithError("no diagnostics");
  }
  if (broken) {
    int line = server.change.line;
    Json range{{"start", {{"line", line - 1}, {"character", 0}}}, {"end", {{"line", line}, {"character", 0}}}};
    lsp_client::SendNotification(server.client, "textDocument/didChange",
                                 {{"textDocument", {{"uri", server.uri}, {"version", ++server.version}}},
                                  {"contentChanges", Json::array({{{"range", range}, {"text", ""}}})}});
    --server.change.line, --server.ref_text.line, --server.ref_label.line;
    lsp_client::WaitForNotification(server.client, "textDocument/publishDiagnostics");
  }
}
BENCHMARK(BM_HelplsNewLineToDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sends one change and waits for its diagnostics.
void Change(benchmark::State& state, Server& server, Place start, Place end, const char* text) {
  Json range{{"start", {{"line", start.line}, {"character", start.character}}},
             {"end", {{"line", end.line}, {"character", end.character}}}};
  lsp_client::SendNotification(server.client, "textDocument/didChange",
                               {{"textDocument", {{"uri", server.uri}, {"version", ++server.version}}},
                                {"contentChanges", Json::array({{{"range", range}, {"text", text}}})}});
  Json published = lsp_client::WaitForNotification(server.client, "textDocument/publishDiagnostics");
  if (published.is_null()) state.SkipWithError("no diagnostics");
}

// `text` typed at `place`, then taken back: each a change whose
// diagnostics are waited for.
void TypeAndTakeBack(benchmark::State& state, Place Server::*place, const char* text) {
  Server& server = OpenServer();
  Place at = server.*place;
  Place after{at.line, at.character + 1};
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      Change(state, server, at, after, "");
    } else {
      Change(state, server, at, at, text);
    }
    typed = !typed;
  }
  if (typed) Change(state, server, at, after, "");
}

// A letter typed in the keyword of an index line, then taken back: the
// index and its reports change, no topic does.
void BM_HelplsIndexLineToDiagnostics(benchmark::State& state) {
  TypeAndTakeBack(state, &Server::index_line, "x");
}
BENCHMARK(BM_HelplsIndexLineToDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

// A digit typed in a label line (%5000 becomes %15000, a label that a
// later topic has too), then taken back: the cross references to either
// label lead elsewhere.
void BM_HelplsLabelLineToDiagnostics(benchmark::State& state) {
  TypeAndTakeBack(state, &Server::relabel, "1");
}
BENCHMARK(BM_HelplsLabelLineToDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

// A letter typed after %END, then taken back: without its end line the
// source ends unexpectedly, and every line after the index is text.
void BM_HelplsEndLineToDiagnostics(benchmark::State& state) {
  TypeAndTakeBack(state, &Server::end_line, "x");
}
BENCHMARK(BM_HelplsEndLineToDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

// The line end before a label line deleted (Backspace at the start of the
// label line: the topic before loses its last line and every line after
// moves), then put back.
void BM_HelplsJoinTopicsToDiagnostics(benchmark::State& state) {
  Server& server = OpenServer();
  Place end = server.join;
  Place next{end.line + 1, 0};
  bool joined = false;
  for (auto _ : state) {
    if (joined) {
      Change(state, server, end, end, "\n");
    } else {
      Change(state, server, end, next, "");
    }
    joined = !joined;
  }
  if (joined) Change(state, server, end, end, "\n");
}
BENCHMARK(BM_HelplsJoinTopicsToDiagnostics)->Unit(benchmark::kMillisecond)->UseRealTime();

void Ask(benchmark::State& state, const char* method, Place Server::*place) {
  Server& server = OpenServer();
  Json params = At(server, server.*place);
  for (auto _ : state) {
    Json answer = lsp_client::Request(server.client, method, params);
    if (!answer.contains("result") || answer["result"].is_null()) state.SkipWithError("no answer");
  }
}

void BM_HelplsDefinition(benchmark::State& state) {
  Ask(state, "textDocument/definition", &Server::ref_text);
}
BENCHMARK(BM_HelplsDefinition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelplsReferences(benchmark::State& state) {
  Ask(state, "textDocument/references", &Server::label_line);
}
BENCHMARK(BM_HelplsReferences)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelplsHover(benchmark::State& state) {
  Ask(state, "textDocument/hover", &Server::ref_text);
}
BENCHMARK(BM_HelplsHover)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelplsCompletion(benchmark::State& state) {
  Ask(state, "textDocument/completion", &Server::ref_label);
}
BENCHMARK(BM_HelplsCompletion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not among the answers that must be quick, but an editor asks for it
// after changes: every topic of the 20,000, written as 4.7 MB of JSON.
void BM_HelplsDocumentSymbols(benchmark::State& state) {
  Ask(state, "textDocument/documentSymbol", &Server::ref_text);
}
BENCHMARK(BM_HelplsDocumentSymbols)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
