// What no source or editor may make the server do: send a message no
// editor can take, grow without bound, or wait for good on a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "langserver_client.h"
#include "test_support.h"

namespace {

using lsp_client::Json;

// Under a sanitizer the server's memory holds the sanitizer's shadow (and
// quarantine) too: its peak says nothing of the server's own.
constexpr bool kPeakMeasured = !testing_support::kSanitizerAllocator;

// The server's peak resident memory so far, in MB.
double PeakMegabytes(const lsp_client::Client& client) {
  std::ifstream status("/proc/" + std::to_string(client.pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  ADD_FAILURE() << "no VmHWM for the server";
  return 0;
}

class Limits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lsp_client::Start(client_, Helpls_PATH));
    client_.timeout = std::chrono::milliseconds(120000);
    Json init = lsp_client::Request(client_, "initialize", {{"capabilities", Json::object()}});
    ASSERT_TRUE(init.contains("result")) << init;
    lsp_client::SendNotification(client_, "initialized", Json::object());
  }

  void Open(const std::string& uri, const std::string& text) {
    lsp_client::SendNotification(client_, "textDocument/didOpen",
                                 {{"textDocument", {{"uri", uri}, {"languageId", "helpsrc"}, {"version", 1}, {"text", text}}}});
  }

  lsp_client::Client client_;
};

// n copies of a label line make n(n-1)/2 of Movrel's reports; the editor
// gets one diagnostic a copy, pointing at the first.
TEST_F(Limits, RepeatedLabelLinesGiveOneDiagnosticACopy) {
  std::string text = "%OUTFILE a.hlp\r\n";
  for (int copy = 0; copy < 400; ++copy) text += "%10\r\nT\r\n";
  text += "%INDEX\r\n%END\r\n";
  Open("file:///nowhere/copies.hsrc", text);
  Json published = lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics");
  ASSERT_FALSE(published.is_null());
  EXPECT_LT(published.dump().size(), 1u << 20);
  int duplicates = 0;
  for (const Json& d : published["params"]["diagnostics"]) {
    if (d["message"] != "Duplicate Context label found") continue;
    ++duplicates;
    ASSERT_EQ(d["relatedInformation"].size(), 1u) << d;
    EXPECT_EQ(d["relatedInformation"][0]["location"]["range"]["start"]["line"], 1) << d;
    EXPECT_NE(d["range"]["start"]["line"], 1) << "the first copy is no duplicate";
  }
  EXPECT_EQ(duplicates, 399);
  if (kPeakMeasured) {
    EXPECT_LT(PeakMegabytes(client_), 50);
  }
}

// Past a thousand diagnostics one more says how many were left out.
TEST_F(Limits, DiagnosticsStopAtAThousand) {
  std::string text = "%OUTFILE a.hlp\r\n%1\r\nT\r\n";
  for (int line = 0; line < 1200; ++line) text += "~x~:99\r\n";
  text += "%INDEX\r\nT   1\r\n%END\r\n";
  Open("file:///nowhere/many.hsrc", text);
  Json published = lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics");
  const Json& diagnostics = published["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1001u);
  EXPECT_EQ(diagnostics[999]["message"], "Context for Keyword not found: no topic has label 99; readers are sent to "
                                         "topic 2, which the help file does not have");
  EXPECT_EQ(diagnostics[999]["range"]["start"]["line"], 1002);
  const Json& last = diagnostics[1000];
  EXPECT_EQ(last["source"], "Helpls");
  EXPECT_EQ(last["range"]["start"]["line"], 1003) << "at the first one left out";
  std::string message = last["message"];
  EXPECT_GE(std::stoi(message), 200) << message;
  EXPECT_NE(message.find(" more reports and findings"), std::string::npos) << message;
}

// An open document costs about its size, not a table of every label.
TEST_F(Limits, TenThousandSmallDocuments) {
  const std::string text = "%OUTFILE small.hlp\r\n%1\r\nContents\r\nSee ~Two~:2 and more text on a line.\r\n"
                           "%2\r\nTwo\r\nBack to ~One~:1.\r\n%INDEX\r\nContents   1\r\nTwo   2\r\n%END\r\n";
  // Each waited for in turn, as the pipes hold only so much.
  for (int document = 0; document < 10000; ++document) {
    Open("file:///nowhere/doc" + std::to_string(document) + ".hsrc", text);
    ASSERT_FALSE(lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics").is_null()) << document;
  }
  if (kPeakMeasured) {
    EXPECT_LT(PeakMegabytes(client_), 200);
  }
}

// A document whose file is a FIFO: the line-end check passes it over, and
// the server goes on answering.
TEST_F(Limits, AFileThatWouldBlockIsPassedOver) {
  std::string path = testing_support::MakeTempDir() + "/fifo.hsrc";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  Open("file://" + path, "%OUTFILE a.hlp\r\n%1\r\nT\r\n%INDEX\r\nT   1\r\n%END\r\n");
  lsp_client::SendNotification(client_, "textDocument/didSave", {{"textDocument", {{"uri", "file://" + path}}}});
  Json hover = lsp_client::Request(client_, "textDocument/hover",
                                   {{"textDocument", {{"uri", "file://" + path}}}, {"position", {{"line", 1}, {"character", 1}}}});
  EXPECT_TRUE(hover.contains("result")) << hover;
  EXPECT_FALSE(lsp_client::WaitForNotification(client_, "textDocument/publishDiagnostics").is_null());
}

}  // namespace
