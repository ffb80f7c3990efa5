// Names and numbers of the protocol that the server speaks (JSON-RPC 2.0
// with the Language Server Protocol 3.17 on top).
#pragma once

#include "common/version.h"

namespace langserver {

inline constexpr char kServerName[] = "Helpls";
inline constexpr const char* kServerVersion = kHelpToolsVersion;

// Error codes of answers.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;

// Diagnostic severities.
inline constexpr int kSeverityError = 1;
inline constexpr int kSeverityWarning = 2;
inline constexpr int kSeverityInformation = 3;

}  // namespace langserver
