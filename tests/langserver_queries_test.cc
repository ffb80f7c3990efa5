// Definition, references and completion on small sources, in process: the
// places where a cursor can stand and what each must answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "langserver/server.h"

namespace {

using Json = nlohmann::json;

// An editor with one open document, talking to the handler directly. The constructor initializes
// and opens the text, so a test can ask at once.
struct Editor {
  langserver::ServerState state;
  int id = 1;

  explicit Editor(const std::string& text, const char* encoding = "utf-16") {
    Send({{"jsonrpc", "2.0"}, {"id", id++}, {"method", "initialize"},
          {"params", {{"capabilities", {{"general", {{"positionEncodings", {encoding}}}}}}}}});
    Send({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", "file:///q.hsrc"}, {"version", 1}, {"text", text}}}}}});
  }

  // Returns the first outgoing message with an id, passing over notifications such as published
  // diagnostics. Without one it returns null.
  Json Send(const Json& message) {
    state.outgoing.clear();
    langserver::HandleMessage(state, message.dump());
    for (const std::string& out : state.outgoing) {
      Json reply = Json::parse(out);
      if (reply.contains("id")) return reply;
    }
    return Json();
  }

  // Yields null for an error or a missing answer as well as for a null result, so a test that
  // expects null can't tell these apart. The context belongs to the references request but goes
  // along with each method.
  Json Ask(const std::string& method, int line, int character) {
    return Send({{"jsonrpc", "2.0"}, {"id", id++}, {"method", method},
                 {"params", {{"textDocument", {{"uri", "file:///q.hsrc"}}},
                             {"position", {{"line", line}, {"character", character}}},
                             {"context", {{"includeDeclaration", false}}}}}})["result"];
  }
};

// The line (from 0) that a definition answer leads to, -1 for none.
int DefinitionLine(Editor& editor, int line, int character) {
  Json found = editor.Ask("textDocument/definition", line, character);
  return found.is_null() ? -1 : found["range"]["start"]["line"].get<int>();
}

// The tests below give lines and columns into this text as plain numbers, so inserting a line or
// shifting a column here means changing them too.
const std::string kSource =
    "%OUTFILE q.hlp\r\n"       // 0
    "%1\r\n"                   // 1
    "One\r\n"                  // 2
    "~a~:1~b~:3 ~c~ ~d~:9\r\n"  // 3: adjacent, without label (label 2), to no topic
    "%3\r\n"                   // 4
    "Three\r\n"                // 5
    "%2\r\n"                   // 6
    "Two\r\n"                  // 7
    "%3\r\n"                   // 8: a second %3, which nothing can reach
    "Three again ~e~:1234567\r\n"  // 9: five digits count, 12345 is no label
    "%INDEX\r\n"               // 10
    "One   1\r\n"              // 11
    "Gone   77\r\n"            // 12
    "%END\r\n";

TEST(Queries, DefinitionAtEveryKindOfPlace) {
  Editor editor(kSource);
  struct Case {
    int line, character, leads_to;
    const char* what;
  };
  const Case cases[] = {
      {3, 0, 1, "on the opening tilde"},     {3, 4, 1, "on the label"},
      {3, 5, 4, "on the next reference's tilde, right after a label"},
      {3, 9, 4, "on the last digit"},        {3, 10, 4, "just past the label"},
      {3, 12, 6, "no label: label 2"},       {3, 17, -1, "a label no topic has"},
      {9, 14, -1, "the first five digits"},  {11, 0, 1, "an index line"},
      {12, 8, -1, "an index line to no topic"}, {2, 1, -1, "plain text"},
      {1, 1, -1, "a label line"},            {30, 0, -1, "past the last line"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefinitionLine(editor, c.line, c.character), c.leads_to) << c.what;
}

TEST(Queries, ReferencesLeadToTheFirstTopicOfALabel) {
  Editor editor(kSource);
  // Ask leaves out the declaration, so the topic's own label line isn't among the lines found.
  auto lines = [&](int line, int character) {
    std::vector<int> found;
    for (const Json& location : editor.Ask("textDocument/references", line, character)) {
      found.push_back(location["range"]["start"]["line"]);
    }
    return found;
  };
  EXPECT_EQ(lines(1, 0), (std::vector<int>{3, 11}));
  EXPECT_EQ(lines(4, 1), (std::vector<int>{3}));
  EXPECT_EQ(lines(8, 1), (std::vector<int>{})) << "the second %3";
  EXPECT_EQ(lines(3, 13), (std::vector<int>{3})) << "from ~c~, which leads to %2";
}

// The same source with a character of two UTF-16 units before a reference.
TEST(Queries, ColumnsFollowThePositionEncoding) {
  std::string source = kSource;
  source.replace(source.find("~a~"), 0, "\xF0\x9F\x98\x80");  // U+1F600: 2 units, 4 bytes
  // The second value is the emoji's width in the encoding: ~b~ begins at column 5 in the plain
  // source, so at 7 in UTF-16 and 9 in UTF-8.
  for (const auto& [encoding, before] : {std::pair{"utf-16", 2}, std::pair{"utf-8", 4}}) {
    Editor editor(source, encoding);
    EXPECT_EQ(DefinitionLine(editor, 3, before + 5), 4) << encoding << ": on ~b~";
    EXPECT_EQ(DefinitionLine(editor, 3, before + 1), 1) << encoding << ": on ~a~";
    Json hint = editor.Send({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "textDocument/inlayHint"},
                             {"params", {{"textDocument", {{"uri", "file:///q.hsrc"}}},
                                         {"range", {{"start", {{"line", 3}, {"character", 0}}},
                                                    {"end", {{"line", 3}, {"character", 99}}}}}}}})["result"][0];
    EXPECT_EQ(hint["position"]["character"], before + 5) << encoding << ": after ~a~:1";
  }
}

TEST(Queries, CompletionOnlyWhereALabelOrACommandGoes) {
  struct Case {
    std::string line;
    int character;
    std::vector<std::string> labels;
  };
  // The labels are expected in numeric order, not in source order, and 3 just once although two
  // topics have it.
  const Case cases[] = {
      {"See ~x~:", 8, {"1", "2", "3"}},
      {"See ~x~:2", 9, {"2"}},
      {"~a~:1 ~x~:", 10, {"1", "2", "3"}},
      {"See ~~:", 7, {}},        // two tildes are one tilde, no keyword
      {"See ~x:", 7, {}},        // the keyword is still open
      {"~a~ ~x~:", 8, {"1", "2", "3"}},
      {"See x:", 6, {}},
  };
  for (const Case& c : cases) {
    std::string source = kSource;
    source.replace(source.find("One\r\n") + 5, 0, c.line + "\r\n");
    Editor editor(source);
    std::vector<std::string> labels;
    Json result = editor.Ask("textDocument/completion", 3, c.character);
    // An answer with labels is an object holding items; otherwise the answer itself is walked, and
    // null or an empty list gives no labels.
    for (const Json& item : result.is_object() ? result["items"] : result) labels.push_back(item["label"]);
    EXPECT_EQ(labels, c.labels) << c.line;
  }
  Editor editor(kSource);
  // Column 7 is the end of "One   1", right after the typed 1, and of the labels 1, 2 and 3 just
  // one begins with it.
  Json index = editor.Ask("textDocument/completion", 11, 7);
  ASSERT_TRUE(index.is_object());
  EXPECT_EQ(index["items"].size(), 1u) << "the index line's label, begun with 1";
  Json none = editor.Ask("textDocument/completion", 11, 2);
  EXPECT_TRUE(none.empty()) << "in the keyword of an index line";
}

}  // namespace
