// initialize and shutdown; "exit" is handled where messages are told apart,
// since it is allowed in every phase.
#include "langserver/handlers.h"
#include "langserver/protocol.h"

namespace langserver {
namespace {

// UTF-8 columns are used only when the client offers them.
PositionEncoding ChosenEncoding(const Json* params) {
  // Any level may be missing: Member gives null for it and takes null in the next call, so one
  // check at the end is enough.
  const Json* offered = Member(Member(Member(params, "capabilities"), "general"), "positionEncodings");
  if (offered && offered->is_array()) {
    for (const Json& name : *offered) {
      // The place in the list does not count: "utf-16" before "utf-8" still gives UTF-8. The type
      // is tested first because get_ref throws on a value that is no string.
      if (name.is_string() && name.get_ref<const std::string&>() == "utf-8") return PositionEncoding::kUtf8;
    }
  }
  return PositionEncoding::kUtf16;
}

Json Capabilities(PositionEncoding encoding) {
  return Json{
      {"positionEncoding", encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", {":", "%"}}}},
      {"documentSymbolProvider", true},
      {"renameProvider", {{"prepareProvider", true}}},
      {"inlayHintProvider", true},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
  };
}

}  // namespace

Answer Initialize(ServerState& state, const Json* params) {
  // Refused before anything is stored, so a second initialize cannot change the encoding that the
  // client was already told.
  if (state.phase != Phase::kStarting) return Refuse(kInvalidRequest, "initialize was already received");
  // Stored before the answer is built from it, so that the state and the client count columns in
  // the same units.
  state.encoding = ChosenEncoding(params);
  state.phase = Phase::kRunning;
  return Result(Json{{"capabilities", Capabilities(state.encoding)},
                     {"serverInfo", {{"name", kServerName}, {"version", kServerVersion}}}});
}

Answer Shutdown(ServerState& state, const Json*) {
  state.phase = Phase::kShutDown;
  // An empty Json is null, the result the protocol sets for shutdown.
  return Result(Json());
}

}  // namespace langserver
