/*
 * Drives the language server's message handler in process, with no pipes, and checks what it
 * answers before initialize, while running and after shutdown. A test builds a JSON-RPC body,
 * passes it through Send with a ServerState, and reads the parsed replies. The phase lives in that
 * ServerState, so messages sent with the same state build on each other, and a test that needs a
 * clean phase makes a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "langserver/server.h"

namespace {

using langserver::HandleMessage;
using langserver::ServerState;
using Json = nlohmann::json;

// Clearing the outgoing list first means the result holds just what this one message caused.
std::vector<Json> Send(ServerState& state, const std::string& body) {
  state.outgoing.clear();
  HandleMessage(state, body);
  std::vector<Json> out;
  for (const std::string& message : state.outgoing) out.push_back(Json::parse(message));
  return out;
}

std::string Request(int id, const std::string& method, const Json& params = Json::object()) {
  return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump();
}

std::string Notification(const std::string& method, const Json& params = Json::object()) {
  return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump();
}

// Gives 0 for a result, but also for no message or several, so a caller expecting success must
// check the count itself.
int ErrorCode(const std::vector<Json>& out) {
  if (out.size() != 1 || !out[0].contains("error")) return 0;
  return out[0]["error"]["code"].get<int>();
}

TEST(Lifecycle, AnnouncesItsCapabilities) {
  ServerState state;
  std::vector<Json> out = Send(state, Request(1, "initialize", {{"capabilities", Json::object()}}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["id"], 1);
  const Json& capabilities = out[0]["result"]["capabilities"];
  EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
  // 2 is the protocol's incremental sync: the editor sends changed ranges, not whole texts.
  EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
  EXPECT_EQ(capabilities["renameProvider"]["prepareProvider"], true);
  // A Json object keeps its keys sorted, so this list is alphabetical, and a new capability has to
  // be added at its sorted place.
  std::vector<std::string> providers;
  for (auto& [name, value] : capabilities.items()) providers.push_back(name);
  EXPECT_EQ(providers, (std::vector<std::string>{"codeActionProvider", "completionProvider", "definitionProvider",
                                                 "documentSymbolProvider", "hoverProvider", "inlayHintProvider",
                                                 "positionEncoding", "referencesProvider", "renameProvider",
                                                 "textDocumentSync"}));
  EXPECT_EQ(out[0]["result"]["serverInfo"]["name"], "Helpls");
  // The same state is already initialized, so a second initialize is an invalid request.
  EXPECT_EQ(ErrorCode(Send(state, Request(2, "initialize"))), -32600);
}

TEST(Lifecycle, Utf8ColumnsOnlyWhenOffered) {
  // The last case offers a bare string where a list belongs, which counts as no offer and leaves
  // UTF-16.
  for (const auto& [offered, chosen] : std::vector<std::pair<Json, std::string>>{
           {Json::array({"utf-16", "utf-8"}), "utf-8"}, {Json::array({"utf-32"}), "utf-16"}, {"utf-8", "utf-16"}}) {
    ServerState state;
    std::vector<Json> out =
        Send(state, Request(1, "initialize", {{"capabilities", {{"general", {{"positionEncodings", offered}}}}}}));
    EXPECT_EQ(out[0]["result"]["capabilities"]["positionEncoding"], chosen) << offered;
  }
}

// What each phase answers; -1 stands for "no answer at all".
TEST(Lifecycle, MessagesInEachPhase) {
  struct Case {
    const char* name;
    std::string body;
    int before, running, after;  // error code, 0 for a result, -1 for silence
  };
  // A notification carries no id to answer to, hence -1 throughout, even before initialize.
  const Case cases[] = {
      {"not JSON", "{\"id\":1,", -32700, -32700, -32700},
      {"not an object", "[1,2]", -32600, -32600, -32600},
      {"no method", R"({"jsonrpc":"2.0","id":4})", -32600, -32600, -32600},
      {"an id of the wrong kind", R"({"jsonrpc":"2.0","id":[1],"method":"shutdown"})", -32600, -32600, -32600},
      {"an unknown request", Request(5, "textDocument/unknown"), -32002, -32601, -32600},
      {"an unknown notification", Notification("$/setTrace"), -1, -1, -1},
      {"an answer from the client", R"({"jsonrpc":"2.0","id":9,"result":null})", -1, -1, -1},
      {"shutdown", Request(6, "shutdown"), -32002, 0, -32600},
  };
  for (const Case& c : cases) {
    int phase_codes[] = {c.before, c.running, c.after};
    for (int phase = 0; phase < 3; ++phase) {
      // A new state for each pair of case and phase, as the shutdown case would otherwise move the
      // next one into another phase.
      ServerState state;
      if (phase >= 1) Send(state, Request(1, "initialize"));
      if (phase == 2) Send(state, Request(2, "shutdown"));
      std::vector<Json> out = Send(state, c.body);
      int expected = phase_codes[phase];
      if (expected == -1) {
        EXPECT_TRUE(out.empty()) << c.name << " in phase " << phase;
      } else {
        // Needed before ErrorCode, whose 0 would let an empty list pass for a result.
        ASSERT_EQ(out.size(), 1u) << c.name << " in phase " << phase;
        EXPECT_EQ(ErrorCode(out), expected) << c.name << " in phase " << phase;
        if (expected == 0) {
          EXPECT_TRUE(out[0].contains("result") && out[0]["result"].is_null()) << c.name;
        }
      }
    }
  }
}

TEST(Lifecycle, ExitCodeSaysWhetherShutdownCameFirst) {
  for (bool shut_down : {false, true}) {
    ServerState state;
    Send(state, Request(1, "initialize"));
    if (shut_down) Send(state, Request(2, "shutdown"));
    EXPECT_TRUE(Send(state, Notification("exit")).empty());
    EXPECT_TRUE(state.exited);
    // Exit after shutdown ends with 0, exit straight from the running phase with 1.
    EXPECT_EQ(state.exit_code, shut_down ? 0 : 1);
  }
}

}  // namespace
