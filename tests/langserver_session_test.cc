// A whole editing session against the real Helpls over pipes, as an editor
// holds one: every answer is checked against the fixture below.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "langserver_client.h"
#include "test_support.h"

namespace {

using lsp_client::Json;

// Topic numbers: %10 is 0, the two %20 are 1 and 2, %30 is 3, %$28 (40) is 4.
const char kFixture[] =
    "%OUTFILE session.hlp\r\n"       // 1
    "%DESCRIPTION Session help\r\n"  // 2
    "%10\r\n"                        // 3
    "Contents\r\n"                   // 4
    "See ~Editing~:20 and ~Files~:30.\r\n"  // 5
    "%20\r\n"                        // 6
    "Editing keys\r\n"               // 7
    "Back to ~Contents~:10 now.\r\n"  // 8
    "%20\r\n"                        // 9: a duplicate label
    "Editing again\r\n"              // 10
    "%30\r\n"                        // 11
    "Files\r\n"                      // 12
    "Bad ~nowhere~:99 here.\r\n"     // 13: leads nowhere
    "%$28\r\n"                       // 14
    "Lonely topic\r\n"               // 15
    "%INDEX\r\n"                     // 16
    "Contents                                  10\r\n"  // 17
    "Files                                     30\r\n"  // 18
    "%END\r\n";                      // 19

Json Pos(int line, int character) {
  return Json{{"line", line}, {"character", character}};
}

// A range within one line; the end column is exclusive, so RangeOf(5, 0, 3) covers the three
// characters of "%20".
Json RangeOf(int line, int first, int end) {
  return Json{{"start", Pos(line, first)}, {"end", Pos(line, end)}};
}

// Starts a server for each test and finishes the handshake, but leaves the document closed, so a
// test can also ask before opening it. The same text lies on disk, because the check after a save
// concerns the file and not the editor's text.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir();
    path_ = dir_ + "/session.hsrc";
    uri_ = "file://" + path_;
    testing_support::WriteFile(path_, kFixture);
    ASSERT_TRUE(lsp_client::Start(client_, Helpls_PATH));
    Json init = lsp_client::Request(client_, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}});
    ASSERT_TRUE(init.contains("result")) << init;
    lsp_client::SendNotification(client_, "initialized", Json::object());
  }

  Json Doc() const { return Json{{"uri", uri_}}; }

  // Members of extra are merged at the top level of the parameters, which is how rename gets its
  // newName and references its context.
  Json At(const std::string& method, int line, int character, Json extra = Json::object()) {
    Json params{{"textDocument", Doc()}, {"position", Pos(line, character)}};
    params.update(extra);
    return lsp_client::Request(client_, method, params);
  }

  // Takes the next published list, so a test should call it once for each publication it causes;
  // one left waiting would be taken for the answer to a later change.
  Json Diagnostics() {
    Json published = lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics");
    EXPECT_EQ(published["params"]["uri"], uri_);
    return published["params"]["diagnostics"];
  }

  // Does not wait: the caller takes the diagnostics that follow with Diagnostics().
  void Open() {
    lsp_client::SendNotification(client_, "textDocument/didOpen",
                                 {{"textDocument", {{"uri", uri_}, {"languageId", "helpsrc"}, {"version", 1},
                                                    {"text", kFixture}}}});
  }

  // Sends a change and waits for the diagnostics that follow it.
  Json Change(int version, Json changes) {
    lsp_client::SendNotification(client_, "textDocument/didChange",
                                 {{"textDocument", {{"uri", uri_}, {"version", version}}},
                                  {"contentChanges", std::move(changes)}});
    return Diagnostics();
  }

  std::string dir_, path_, uri_;
  lsp_client::Client client_;
};

// The report on line 13, with what readers get instead: the fallback topic 2.
const std::string kNowhere =
    "Context for Keyword not found: no topic has label 99; readers are sent to topic 2, \"Editing again\"";

// The Movrel diagnostics of a list, as "line:message" in order.
std::vector<std::string> MovrelLines(const Json& diagnostics) {
  // Other sources, such as Helplint, are left out so that their findings can be checked apart.
  std::vector<std::string> lines;
  for (const Json& d : diagnostics) {
    if (d["source"] == "Movrel") lines.push_back(std::to_string(d["range"]["start"]["line"].get<int>()) + ":" +
                                                 d["message"].get<std::string>());
  }
  return lines;
}

// The pointer leads into the list passed in, so it is good only until that list is assigned again
// or destroyed. Returns null when no message matches exactly.
const Json* FindDiagnostic(const Json& diagnostics, const std::string& message) {
  for (const Json& d : diagnostics) {
    if (d["message"] == message) return &d;
  }
  return nullptr;
}

// One long script whose steps build on each other: the edits change the text that later positions
// refer to, and versions go up by one with each change. A step added in the middle must leave the
// lines as it found them or shift the numbers after it.
TEST_F(Session, WholeSession) {
  Open();
  Json diagnostics = Diagnostics();
  EXPECT_EQ(MovrelLines(diagnostics), (std::vector<std::string>{"1:Description found",
                                                                "8:Duplicate Context label found",
                                                                "12:" + kNowhere}));
  const Json* duplicate = FindDiagnostic(diagnostics, "Duplicate Context label found");
  ASSERT_NE(duplicate, nullptr);
  // Severities are the protocol's: 1 is an error, 2 a warning, 3 information.
  EXPECT_EQ((*duplicate)["severity"], 1);
  EXPECT_EQ((*duplicate)["range"], RangeOf(8, 0, 3));
  ASSERT_EQ((*duplicate)["relatedInformation"].size(), 1u);
  EXPECT_EQ((*duplicate)["relatedInformation"][0]["location"]["range"], RangeOf(5, 0, 3));
  const Json* nowhere = FindDiagnostic(diagnostics, kNowhere);
  ASSERT_NE(nowhere, nullptr);
  EXPECT_EQ((*nowhere)["range"], RangeOf(12, 4, 13)) << "narrowed to ~nowhere~";
  EXPECT_EQ((*FindDiagnostic(diagnostics, "Description found"))["severity"], 3);
  // Helplint: two places lead to topic 0, nothing leads to %$28.
  std::vector<std::string> lint;
  for (const Json& d : diagnostics) {
    if (d["source"] != "Helplint") continue;
    EXPECT_EQ(d["severity"], 2) << d;
    lint.push_back(std::to_string(d["range"]["start"]["line"].get<int>()) + ":" + d["code"].get<std::string>() +
                   ":" + d["message"].get<std::string>());
  }
  EXPECT_EQ(lint, (std::vector<std::string>{"7:topic0:Leads to topic 0, which some viewers never show",
                                            "13:unreached:Topic is never reached: \"Lonely topic\"",
                                            "16:topic0:Leads to topic 0, which some viewers never show"}));

  // Definition from anywhere in ~Editing~:20, and from an index line.
  for (int character : {4, 8, 14, 15}) {
    // ~Editing~:20 fills columns 4 to 15, so these are the opening tilde, the keyword and both
    // digits. Label 20 is there twice, and the first topic that has it wins.
    Json found = At("textDocument/definition", 4, character);
    EXPECT_EQ(found["result"]["range"], RangeOf(5, 0, 3)) << character;
    EXPECT_EQ(found["result"]["uri"], uri_);
  }
  EXPECT_EQ(At("textDocument/definition", 17, 2)["result"]["range"], RangeOf(10, 0, 3));
  EXPECT_TRUE(At("textDocument/definition", 12, 6)["result"].is_null()) << "leads nowhere";
  EXPECT_TRUE(At("textDocument/definition", 3, 2)["result"].is_null()) << "plain text";

  // References of topic 3 (%30): its cross reference and its index line.
  Json refs = At("textDocument/references", 10, 1, {{"context", {{"includeDeclaration", true}}}});
  std::vector<Json> ranges;
  for (const Json& location : refs["result"]) ranges.push_back(location["range"]);
  // The label line comes first because the declaration was asked for, then the uses in source
  // order. The cross reference is given whole, from its tilde to its last digit, the index line
  // just by its label.
  EXPECT_EQ(ranges, (std::vector<Json>{RangeOf(10, 0, 3), RangeOf(4, 21, 31), RangeOf(17, 42, 44)}));
  EXPECT_EQ(At("textDocument/references", 4, 22, {{"context", {{"includeDeclaration", false}}}})["result"].size(),
            2u);

  // Hover: the target's number, title and first lines; a label line's count.
  EXPECT_EQ(At("textDocument/hover", 4, 6)["result"]["contents"]["value"],
            "Topic 1: Editing keys\n\nBack to ~Contents~:10 now.");
  EXPECT_EQ(At("textDocument/hover", 2, 1)["result"]["contents"]["value"], "Topic 0, reached from 2 places");
  EXPECT_EQ(At("textDocument/hover", 12, 6)["result"]["contents"]["value"], "Leads to no topic");

  // Typing a cross reference: an incremental change, then completion.
  Change(2, Json::array({{{"range", RangeOf(15, 0, 0)}, {"text", "~more~:\r\n"}}}));
  // The change put "~more~:" on a line of its own before %INDEX; column 7 is right after the
  // colon, where a label goes.
  Json completion = At("textDocument/completion", 15, 7);
  std::vector<std::string> items;
  for (const Json& item : completion["result"]["items"]) {
    items.push_back(item["label"].get<std::string>() + "=" + item["detail"].get<std::string>());
  }
  // Labels are offered in decimal, so %$28 shows as 40, and the doubled 20 shows once with the
  // title of its first topic.
  EXPECT_EQ(items, (std::vector<std::string>{"10=Contents", "20=Editing keys", "30=Files", "40=Lonely topic"}));
  EXPECT_EQ(completion["result"]["isIncomplete"], false);
  // A digit typed: the labels that begin with it, replacing it.
  Change(3, Json::array({{{"range", RangeOf(15, 7, 7)}, {"text", "3"}}}));
  Json narrowed = At("textDocument/completion", 15, 8)["result"]["items"];
  ASSERT_EQ(narrowed.size(), 1u) << narrowed;
  EXPECT_EQ(narrowed[0]["label"], "30");
  // The edit covers the typed 3, so accepting the item gives 30 and not 330.
  EXPECT_EQ(narrowed[0]["textEdit"]["range"], RangeOf(15, 7, 8));
  std::vector<std::string> commands;
  Change(4, Json::array({{{"range", RangeOf(15, 0, 8)}, {"text", "%IN"}}}));
  Json command_completion = At("textDocument/completion", 15, 3);
  // Commands come as a plain list, without the object and its items that labels come in. All four
  // are offered although IN is typed, and each replaces what follows the percent sign.
  for (const Json& item : command_completion["result"]) {
    commands.push_back(item["label"]);
    EXPECT_EQ(item["textEdit"]["range"], RangeOf(15, 1, 3));
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"OUTFILE", "DESCRIPTION", "INDEX", "END"}));
  // Takes out the whole trial line with its line end, so the lines from %INDEX on have their
  // fixture numbers again.
  Change(5, Json::array({{{"range", {{"start", Pos(15, 0)}, {"end", Pos(16, 0)}}}, {"text", ""}}}));

  // Mending the cross reference that led nowhere clears its report.
  diagnostics = Change(6, Json::array({{{"range", RangeOf(12, 14, 16)}, {"text", "30"}}}));
  // The change replaced the 99 at columns 14 to 16 with 30, so the line now leads to Files and
  // counts among that topic's references from here on.
  EXPECT_EQ(MovrelLines(diagnostics),
            (std::vector<std::string>{"1:Description found", "8:Duplicate Context label found"}));

  // The outline: the description, five topics, the index.
  Json symbols = lsp_client::Request(client_, "textDocument/documentSymbol", {{"textDocument", Doc()}})["result"];
  std::vector<std::string> names;
  for (const Json& symbol : symbols) names.push_back(symbol["name"].get<std::string>() + "|" + symbol["detail"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"Session help|%DESCRIPTION", "Contents|%10", "Editing keys|%20",
                                             "Editing again|%20", "Files|%30", "Lonely topic|%$28", "Index|2 lines"}));
  // The topic runs from its label line to the end of its last line of text, 22 columns long, and
  // leaves out the line end.
  EXPECT_EQ(symbols[4]["range"], (Json{{"start", Pos(10, 0)}, {"end", Pos(12, 22)}}));

  // Inlay hints: where each label leads.
  Json hints = lsp_client::Request(client_, "textDocument/inlayHint",
                                   {{"textDocument", Doc()}, {"range", {{"start", Pos(0, 0)}, {"end", Pos(18, 0)}}}})["result"];
  std::vector<std::string> shown;
  for (const Json& hint : hints) {
    shown.push_back(std::to_string(hint["position"]["line"].get<int>()) + ":" +
                    std::to_string(hint["position"]["character"].get<int>()) + " " + hint["label"].get<std::string>());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4:16 Editing keys", "4:31 Files", "7:21 Contents", "12:16 Files",
                                             "16:44 Contents", "17:44 Files"}));

  // Rename topic 3 (%30) to 300: label line, both cross references, index line.
  Json prepared = At("textDocument/prepareRename", 4, 29);
  // Just the digits are to be replaced, not the tildes, keyword or colon.
  EXPECT_EQ(prepared["result"]["range"], RangeOf(4, 29, 31));
  EXPECT_EQ(prepared["result"]["placeholder"], "30");
  // The answer only proposes edits. The test never sends them back as a change, so the label is
  // still 30 in the renames that follow.
  Json renamed = At("textDocument/rename", 4, 29, {{"newName", "300"}});
  std::vector<std::string> edits;
  for (const Json& edit : renamed["result"]["changes"][uri_]) {
    edits.push_back(std::to_string(edit["range"]["start"]["line"].get<int>()) + ":" +
                    std::to_string(edit["range"]["start"]["character"].get<int>()) + "-" +
                    std::to_string(edit["range"]["end"]["character"].get<int>()) + " " +
                    edit["newText"].get<std::string>());
  }
  // The first edit starts at column 1, which keeps the percent sign of the label line.
  EXPECT_EQ(edits, (std::vector<std::string>{"10:1-3 300", "4:29-31 300", "12:14-16 300", "17:42-44 300"}));
  // The label as typed on label and index lines, decimal at cross references.
  Json hex = At("textDocument/rename", 4, 29, {{"newName", "$2C"}});
  edits.clear();
  for (const Json& edit : hex["result"]["changes"][uri_]) edits.push_back(edit["newText"]);
  // $2C is 2 * 16 + 12 = 44. The order is label line, two cross references, index line.
  EXPECT_EQ(edits, (std::vector<std::string>{"$2C", "44", "44", "$2C"}));
  EXPECT_EQ(At("textDocument/rename", 13, 1, {{"newName", "41"}})["result"]["changes"][uri_][0]["newText"], "41");
  struct Refusal {
    int line, character;
    const char* name;
    const char* says;
  };
  // 60002 is refused because it would wrap to 60002 - 65536 = -5534, and $10000 is one past $FFFF.
  // The last two stand on plain text and on a reference's keyword, where there is no label to
  // rename.
  for (const Refusal& r : {Refusal{4, 29, "10", "already used by topic 0"}, Refusal{4, 29, "70000", "16-bit"},
                           Refusal{4, 29, "60002", "no 16-bit number: a label is -32768 to 32767, or $0 to $FFFF; "
                                                   "the compiler would read it as -5534"},
                           Refusal{4, 29, "$10000", "no 16-bit number"},
                           Refusal{4, 29, "ab", "16-bit"}, Refusal{3, 2, "5", "Only a topic's label"},
                           Refusal{4, 6, "5", "Only a topic's label"}}) {
    Json refused = At("textDocument/rename", r.line, r.character, {{"newName", r.name}});
    ASSERT_TRUE(refused.contains("error")) << r.name;
    // Each text need only be part of the message, so some cases name just its telling words.
    EXPECT_NE(refused["error"]["message"].get<std::string>().find(r.says), std::string::npos) << refused;
  }

  // The quick fix for topic 4, which nothing reaches: its index line after Files.
  Json actions = lsp_client::Request(client_, "textDocument/codeAction",
                                     {{"textDocument", Doc()}, {"range", RangeOf(13, 0, 0)},
                                      {"context", {{"diagnostics", Json::array()}}}})["result"];
  // The request carries no diagnostics, so the server has to find the unreached topic from the
  // range alone.
  ASSERT_EQ(actions.size(), 1u) << actions;
  Json edit = actions[0]["edit"]["changes"][uri_][0];
  // An empty range at the start of %END inserts the new line after the last index line.
  EXPECT_EQ(edit["range"], RangeOf(18, 0, 0));
  // The label is written in decimal, $28 being 40, and padded to column 42, where the other index
  // lines have theirs.
  EXPECT_EQ(edit["newText"], "Lonely topic                              40\r\n");

  // Saved with bare LF line ends, which the editor's lines cannot show.
  std::string unix_text = kFixture;
  // Strips each CR from a copy that goes to disk; the document open in the server keeps its text.
  for (std::size_t at; (at = unix_text.find('\r')) != std::string::npos;) unix_text.erase(at, 1);
  testing_support::WriteFile(path_, unix_text);
  lsp_client::SendNotification(client_, "textDocument/didSave", {{"textDocument", Doc()}});
  // Points into diagnostics, so it is set only after the new list has been assigned.
  const Json* lf = nullptr;
  diagnostics = Diagnostics();
  for (const Json& d : diagnostics) {
    if (d.contains("code") && d["code"] == "lf") lf = &d;
  }
  ASSERT_NE(lf, nullptr) << diagnostics;
  EXPECT_EQ((*lf)["source"], "Helplint");

  lsp_client::SendNotification(client_, "textDocument/didClose", {{"textDocument", Doc()}});
  // Closing publishes an empty list, which clears the editor's marks for the file.
  EXPECT_EQ(Diagnostics(), Json::array());
  EXPECT_TRUE(At("textDocument/definition", 4, 6)["result"].is_null()) << "closed";

  EXPECT_TRUE(lsp_client::Request(client_, "shutdown", nullptr)["result"].is_null());
  lsp_client::SendNotification(client_, "exit", nullptr);
  // The exit code is 0 because shutdown came before exit.
  EXPECT_EQ(lsp_client::WaitForExit(client_), 0);
}

// A burst of changes, as an editor sends a rename at many places or a
// paste, each a few milliseconds after the one before: the diagnostics are
// published once, after the burst, for its last version, and never for an
// older text.
TEST_F(Session, ABurstOfChangesIsPublishedOnceForItsEnd) {
  Open();
  // Takes the publication for the opening, which would otherwise be counted as the one for the
  // burst.
  Diagnostics();
  constexpr int kChanges = 40;
  // The number of changes is even, so the last one takes back the last blank and the text ends as
  // it began.
  for (int i = 0; i < kChanges; ++i) {
    bool typed = i % 2 == 0;  // a blank typed at the start of line 4, then taken back
    lsp_client::SendNotification(client_, "textDocument/didChange",
                                 {{"textDocument", {{"uri", uri_}, {"version", 2 + i}}},
                                  {"contentChanges", Json::array({{{"range", RangeOf(3, 0, typed ? 0 : 1)},
                                                                   {"text", typed ? " " : ""}}})}});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Json published = lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics");
  // Versions run from 2 to 41, that is 1 + 40, and the one list published must carry the last.
  EXPECT_EQ(published["params"]["version"], 1 + kChanges);
  // The next wait is meant to run out, so the timeout is cut to half a second; silence for that
  // long is the pass.
  client_.timeout = std::chrono::milliseconds(500);
  Json more = lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics");
  EXPECT_TRUE(more.is_null()) << "published again: " << more;
}

// Bad input never ends the server.
TEST_F(Session, BadInputIsAnsweredOrPassedOver) {
  lsp_client::SendBytes(client_, langserver::FrameBody("{\"jsonrpc\":\"2.0\",\"id\":"));
  // The frame is whole but its JSON breaks off before the id's value, so the error comes back with
  // a null id.
  EXPECT_EQ(lsp_client::WaitForAnswer(client_, nullptr)["error"]["code"], -32700);
  EXPECT_EQ(lsp_client::Request(client_, "no/such", Json::object())["error"]["code"], -32601);
  // A header block without a length, and a body cut short by the next header.
  lsp_client::SendBytes(client_, "Content-Type: x\r\n\r\n{}");
  // Promises 500 bytes and sends only a few, so the header of the next request arrives where the
  // body should go on. The hover below is answered only if the server picks up again at that
  // header.
  lsp_client::SendBytes(client_, "Content-Length: 500\r\n\r\n{\"cut\":");
  EXPECT_TRUE(At("textDocument/hover", 0, 0)["result"].is_null()) << "not open";
  Open();
  Diagnostics();
  EXPECT_TRUE(At("textDocument/hover", 400, 0)["result"].is_null()) << "past the end";
  // Column 9999 is far past the line's end and must not be taken for the reference nearest to it.
  EXPECT_TRUE(At("textDocument/references", 4, 9999)["result"].empty());
  // A normal question at the end shows that the document and the connection came through all of
  // the above.
  EXPECT_EQ(At("textDocument/definition", 4, 6)["result"]["range"], RangeOf(5, 0, 3));
  lsp_client::SendNotification(client_, "exit", nullptr);
  EXPECT_EQ(lsp_client::WaitForExit(client_), 1) << "exit without shutdown";
}

}  // namespace
