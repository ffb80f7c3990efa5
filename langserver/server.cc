/*
 * Takes one JSON-RPC message body at a time, routes it by method name through two tables and
 * queues what is to be sent in `outgoing`. HandleMessage parses the body and tells requests from
 * notifications by the presence of an id; a request gets one answer through Respond, while a
 * notification gets none, even when it is dropped. The session's phase decides what is let through
 * before either table is searched. CurrentAnalysis keeps one analysis per open document and renews
 * it when the text's revision has moved on.
 */
#include "langserver/server.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "langserver/handlers.h"
#include "langserver/incremental.h"
#include "langserver/protocol.h"

namespace langserver {
namespace {

struct RequestEntry {
  std::string_view method;
  RequestHandler handler;
};

struct NotificationEntry {
  std::string_view method;
  NotificationHandler handler;
};

// Names are compared whole and in order; a request that is not listed here is answered with
// kMethodNotFound.
constexpr RequestEntry kRequests[] = {
    {"initialize", Initialize},
    {"shutdown", Shutdown},
    {"textDocument/definition", Definition},
    {"textDocument/references", References},
    {"textDocument/hover", Hover},
    {"textDocument/completion", Completion},
    {"textDocument/documentSymbol", DocumentSymbols},
    {"textDocument/inlayHint", InlayHints},
    {"textDocument/prepareRename", PrepareRename},
    {"textDocument/rename", Rename},
    {"textDocument/codeAction", CodeActions},
};

// "exit" is not listed because HandleNotification takes it before the phase check, which these
// entries must pass.
constexpr NotificationEntry kNotifications[] = {
    {"textDocument/didOpen", DidOpen},
    {"textDocument/didChange", DidChange},
    {"textDocument/didSave", DidSave},
    {"textDocument/didClose", DidClose},
};

std::string Dump(const Json& message) {
  // The first argument keeps the message on one line without indentation; `replace` writes invalid
  // UTF-8 as U+FFFD, where the default handler would throw.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Respond(ServerState& state, const Json& id, Answer answer) {
  // `written_result` is JSON text already and is spliced in unparsed, so it must be one complete
  // value. An error takes precedence over it.
  if (answer.error == 0 && !answer.written_result.empty()) {
    state.outgoing.push_back("{\"id\":" + Dump(id) + ",\"jsonrpc\":\"2.0\",\"result\":" + answer.written_result + "}");
    return;
  }
  Json message{{"jsonrpc", "2.0"}, {"id", id}};
  if (answer.error != 0) {
    message["error"] = Json{{"code", answer.error}, {"message", answer.message}};
  } else {
    message["result"] = std::move(answer.result);
  }
  state.outgoing.push_back(Dump(message));
}

void HandleRequest(ServerState& state, const Json& id, std::string_view method, const Json* params) {
  // The phase is checked before the method is looked up, so even an unknown method gets
  // kServerNotInitialized here.
  if (state.phase == Phase::kStarting && method != "initialize") {
    Respond(state, id, Refuse(kServerNotInitialized, "the server has not been initialized"));
    return;
  }
  if (state.phase == Phase::kShutDown) {
    Respond(state, id, Refuse(kInvalidRequest, "the server is shut down; only exit is accepted"));
    return;
  }
  for (const RequestEntry& entry : kRequests) {
    if (entry.method == method) {
      Respond(state, id, entry.handler(state, params));
      return;
    }
  }
  Respond(state, id, Refuse(kMethodNotFound, "unknown method " + std::string(method)));
}

void HandleNotification(ServerState& state, std::string_view method, const Json* params) {
  // Accepted in every phase; the exit code is 0 only when a shutdown came first.
  if (method == "exit") {
    state.exited = true;
    state.exit_code = state.phase == Phase::kShutDown ? 0 : 1;
    return;
  }
  if (state.phase != Phase::kRunning) return;
  for (const NotificationEntry& entry : kNotifications) {
    if (entry.method == method) {
      entry.handler(state, params);
      return;
    }
  }
  // Unknown notifications ("$/" ones included) are dropped, as the protocol asks.
}

}  // namespace

std::string JsonString(std::string_view text) {
  // Most texts are printable ASCII with nothing to escape, written as they are.
  bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
  });
  // Everything else, such as quotes, backslashes, control characters and non-ASCII text, goes
  // through Dump for escaping and the replacement of bad UTF-8.
  if (plain) return "\"" + std::string(text) + "\"";
  return Dump(Json(text));
}

void Notify(ServerState& state, std::string_view method, Json params) {
  state.outgoing.push_back(Dump(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

// `params` must be complete JSON text: it goes out as it stands, without a Json tree being built,
// and only the method name is escaped.
void NotifyWritten(ServerState& state, std::string_view method, std::string_view params) {
  state.outgoing.push_back("{\"jsonrpc\":\"2.0\",\"method\":" + JsonString(method) + ",\"params\":" +
                           std::string(params) + "}");
}

void HandleMessage(ServerState& state, std::string_view body) {
  if (state.exited) return;
  // The last argument turns exceptions off, so a malformed body comes back as a discarded value.
  Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    Respond(state, nullptr, Refuse(kParseError, "the message is not JSON"));
    return;
  }
  const Json* id = Member(message, "id");
  // A fractional id such as 1.5 is not usable: its request is never run and the error goes out
  // with a null id.
  bool id_usable = id && (id->is_string() || id->is_number_integer());
  std::optional<std::string_view> method = StringMember(&message, "method");
  if (!method) {
    // A client's answer to a request of ours: the server sends none.
    if (id_usable && (Member(message, "result") || Member(message, "error"))) return;
    // A usable id is echoed, so a body with id 7 and no method, result or error is refused under
    // id 7.
    Respond(state, id_usable ? *id : Json(), Refuse(kInvalidRequest, "a message needs a method"));
    return;
  }
  const Json* params = Member(message, "params");
  if (!id) {
    HandleNotification(state, *method, params);
  } else if (!id_usable) {
    Respond(state, nullptr, Refuse(kInvalidRequest, "a request id is a number or a string"));
  } else {
    HandleRequest(state, *id, *method, params);
  }
}

// The pointer leads into the map, whose nodes stay put when other documents are added; it holds
// until this document's entry is erased, but a later call may rewrite what it points to.
const authoring::Analysis* CurrentAnalysis(ServerState& state, std::string_view uri) {
  auto document = state.documents.find(uri);
  if (document == state.documents.end()) return nullptr;
  auto analysis = state.analyses.find(uri);
  if (analysis == state.analyses.end()) analysis = state.analyses.emplace(std::string(uri), authoring::Analysis{}).first;
  Document& text = document->second;
  authoring::Analysis& known = analysis->second;
  // Revision 0 forces a reading even when both numbers agree.
  if (known.revision != text.revision || known.revision == 0) Reanalyse(known, text);
  // The record of edits restarts from this revision, now that the analysis has caught up. This
  // must follow Reanalyse, which would otherwise be handed a document with no edits noted.
  text.edits_from = text.revision;
  text.edited = EditedLines{EditedLines::Kind::kNone, 0, 0, 0};
  return &known;
}

}  // namespace langserver
