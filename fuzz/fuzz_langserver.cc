// The language server's message handler on random byte streams and on
// random messages of the shapes an editor sends: the server must answer
// every request exactly once with valid JSON, keep each document's lines in
// step with its text, and know after each edit what reading the whole text
// gives, whatever arrives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "langserver/analysis.h"
#include "langserver/framing.h"
#include "langserver/positions.h"
#include "langserver/server.h"

namespace {

using Json = nlohmann::json;

// Aborting makes libFuzzer keep the input that led here; the message alone would not stop the run.
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "PROPERTY BROKEN: %s\n", what);
  std::abort();
}

// What an analysis knows, for comparing two.
std::string Summary(const authoring::Analysis& a) {
  // Two analyses count as equal when these fields match in the same order, so a reordered list
  // differs too. A finding is compared by line and check alone; a field to be guarded must be
  // added here.
  std::string out = a.outline.source + "\n";
  for (const auto& t : a.outline.topics) {
    out += std::to_string(t.label) + "," + t.title + "," + std::to_string(t.label_line) + "," +
           std::to_string(t.last_line) + "\n";
  }
  for (const auto& r : a.outline.refs) {
    out += std::to_string(r.line) + "," + std::to_string(r.first_column) + "," + std::to_string(r.end_column) + "," +
           r.label_text + "," + std::to_string(r.target) + "," + std::to_string(r.topic) + "\n";
  }
  for (const auto& x : a.outline.index) out += std::to_string(x.line) + "," + x.label_text + "\n";
  for (const auto& r : a.outline.reports) out += std::to_string(r.source_line) + "," + std::string(ReportText(r.kind)) + "," + r.quoted + "\n";
  for (const auto& f : a.findings) out += std::to_string(f.line) + "," + f.check + "\n";
  return out;
}

// An analysis brought up to date from the lines an edit changed must be
// what reading the whole text gives.
void CheckAnalyses(langserver::ServerState& state) {
  for (const auto& [uri, analysis] : state.analyses) {
    auto document = state.documents.find(uri);
    // An analysis can lag behind its document between publishes, or outlast it. Only one made for
    // the current revision can be held against a fresh reading.
    if (document == state.documents.end() || analysis.revision != document->second.revision) continue;
    if (Summary(analysis) != Summary(langserver::Analyse(document->second))) Broken("the edited lines read otherwise than the whole text");
  }
}

// Every message sent parses, and answers come only for ids that were asked.
std::size_t CheckOutgoing(langserver::ServerState& state) {
  std::size_t answers = 0;
  for (const std::string& body : state.outgoing) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so the failure is
    // reported through Broken.
    Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded()) Broken("a message sent is not JSON");
    // An id together with a method is a request from the server itself, and a notification has no
    // id; neither is an answer.
    if (message.contains("id") && !message.contains("method")) ++answers;
  }
  // Emptied so that the next call counts new messages only; otherwise answers would be counted
  // twice.
  state.outgoing.clear();
  for (const auto& [uri, document] : state.documents) {
    if (document.starts != langserver::LineStarts(document.text)) Broken("line starts out of step with the text");
  }
  return answers;
}

// The count from CheckOutgoing is dropped here, since nobody knows how many requests random bytes
// hold. The reader lives across chunks, so a frame may arrive in parts.
void FeedStream(FuzzedDataProvider& data) {
  langserver::ServerState state;
  langserver::FrameReader reader;
  while (data.remaining_bytes() > 0 && !state.exited) {
    // Takes at least one byte while any remain, so the loop ends.
    std::string chunk = data.ConsumeRandomLengthString(256);
    langserver::FeedFrames(reader, chunk);
    // One chunk may complete several messages, or none.
    while (std::optional<std::string> body = langserver::NextBody(reader)) {
      langserver::HandleMessage(state, *body);
      CheckOutgoing(state);
    }
    langserver::PublishDueDiagnostics(state);
    CheckOutgoing(state);
  }
}

// Every piece is whole UTF-8, because dump() throws on a broken sequence. The multibyte ones make
// columns differ by encoding: the last of them is four bytes but two UTF-16 units. Line ends come
// as CR LF, LF and CR.
const char* const kPieces[] = {
    "%OUTFILE a.hlp\r\n", "%DESCRIPTION d\r\n", "%10\r\n", "%$1F\r\n", "%-1\r\n", "% 7\r\n", "%INDEX\r\n",
    "%END\r\n", "%end", "%", "Title\r\n", "~x~:10", "~y~:31", "~~", "~", ":", "12", "$", "  ", " ", "\r\n",
    "\n", "\r", "#c\r\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t", "Key   10\r\n", "\x1A"};

std::string SourceText(FuzzedDataProvider& data) {
  std::string text;
  std::size_t pieces = data.ConsumeIntegralInRange<std::size_t>(0, 40);
  for (std::size_t i = 0; i < pieces; ++i) text += data.PickValueInArray(kPieces);
  return text;
}

Json Place(FuzzedDataProvider& data) {
  // Both limits are fixed whatever the text holds, so a place may lie past the end of its line or
  // of the document.
  return Json{{"line", data.ConsumeIntegralInRange<int>(0, 25)}, {"character", data.ConsumeIntegralInRange<int>(0, 45)}};
}

Json RangeOf(FuzzedDataProvider& data) {
  // Start and end are drawn separately, so a range may run backwards.
  return Json{{"start", Place(data)}, {"end", Place(data)}};
}

// The unknown method carries an id like the others and so must be answered as well.
const char* const kRequests[] = {
    "textDocument/definition", "textDocument/references",    "textDocument/hover",
    "textDocument/completion", "textDocument/documentSymbol", "textDocument/inlayHint",
    "textDocument/prepareRename", "textDocument/rename",     "textDocument/codeAction",
    "shutdown",                "no/such/method"};

// By ParseInt16's rules "$1F" and "31" are the same number, and "-1" and "$FFFF" the same 16 bits.
const char* const kNames[] = {"10", "$1F", "-1", "70000", "31", "x", "", " 5", "$FFFF"};

void SendShapes(FuzzedDataProvider& data) {
  langserver::ServerState state;
  std::size_t asked = 0;
  std::size_t answered = 0;
  // One address for every message, so that opens, edits, closes and requests act on the same
  // document.
  const Json doc{{"uri", "file:///fuzz/a.hsrc"}};
  auto send = [&](const Json& message) {
    // Counted before handling; a message without an id adds nothing and must get no answer.
    if (message.contains("id")) ++asked;
    langserver::HandleMessage(state, message.dump());
    answered += CheckOutgoing(state);
  };
  Json offered = data.ConsumeBool() ? Json::array({"utf-8"}) : Json::array({"utf-16"});
  send(Json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
            {"params", {{"capabilities", {{"general", {{"positionEncodings", offered}}}}}}}});
  int id = 1;
  while (data.remaining_bytes() > 0 && !state.exited) {
    // Of seven values, two give an edit and three (4 to 6) a request.
    switch (data.ConsumeIntegralInRange<int>(0, 6)) {
      case 0:
        send(Json{{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                  {"params", {{"textDocument", {{"uri", doc["uri"]}, {"version", 1}, {"text", SourceText(data)}}}}}});
        break;
      case 1:
      case 2: {
        Json change{{"text", SourceText(data)}};
        // About one edit in ten has no range, which in the protocol replaces the whole text.
        if (data.ConsumeIntegralInRange<int>(0, 9) > 0) change["range"] = RangeOf(data);
        send(Json{{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                  {"params", {{"textDocument", {{"uri", doc["uri"]}, {"version", id}}},
                              {"contentChanges", Json::array({change})}}}});
        break;
      }
      case 3:
        send(Json{{"jsonrpc", "2.0"}, {"method", data.ConsumeBool() ? "textDocument/didSave" : "textDocument/didClose"},
                  {"params", {{"textDocument", doc}}}});
        break;
      default: {
        // One set of parameters serves every method, each finding its own among them.
        Json params{{"textDocument", doc}, {"position", Place(data)}, {"range", RangeOf(data)},
                    {"newName", data.PickValueInArray(kNames)},
                    {"context", {{"includeDeclaration", data.ConsumeBool()}, {"diagnostics", Json::array()}}}};
        send(Json{{"jsonrpc", "2.0"}, {"id", id++}, {"method", data.PickValueInArray(kRequests)}, {"params", params}});
        break;
      }
    }
    // Publishing only sometimes lets several edits pile up before the next analysis.
    if (data.ConsumeBool()) {
      langserver::PublishDueDiagnostics(state);
      answered += CheckOutgoing(state);
    }
    CheckAnalyses(state);
  }
  // A lost answer leaves answered below asked; a second one, or a reply to a notification, lifts
  // it above.
  if (answered != asked) Broken("a request was not answered exactly once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // FuzzedDataProvider takes this bit from the last input byte. Empty input gives false, so
  // SendShapes still checks the initialize exchange.
  if (data.ConsumeBool()) {
    FeedStream(data);
  } else {
    SendShapes(data);
  }
  return 0;
}
