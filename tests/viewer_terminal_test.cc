// Helpview as an author meets it: in a real terminal (tmux), on a help file
// that Movrel compiled from a small source. Each test has its own tmux
// server on a socket of its own, so the tests can run side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "helpfile_fixture.h"
#include "test_support.h"

#if defined(TMUX_PATH) && defined(Helpview_PATH) && defined(Movrel_PATH)

namespace {

using testing_support::RunProgram;

// Topic numbers: 0 Start, 1 Links, 2 Wide, 3 Searching. The index
// keywords lead to 1, 2, 3.
std::string Source(const std::string& start_title = "Start here") {
  const std::vector<std::string> lines = {
      "%OUTFILE guide.hlp",
      "%1",
      start_title,
      "",
      "Read ~about links~:2 or ~wide lines~:3.",
      "%2",
      "About links",
      "",
      "Go on to ~searching~:4, or back to ~the start~:1.",
      "A needle in the links.",
      "%3",
      "Wide lines",
      std::string(130, '-') + "|END",
      "Caf\x82 \xC9\xCD\xBB",  // code page 437
      "%4",
      "Searching",
      "",
      "The needle is here.",
      "%INDEX",
      "links                                     2",
      "searching                                 4",
      "wide                                      3",
      "%END",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// One tmux server with one pane running Helpview, and a temporary folder
// with the compiled help file.
class Terminal {
 public:
  Terminal() : dir_(testing_support::MakeTempDir()) {
    // A socket of its own in the test's folder: tmux leaves the file behind.
    socket_ = dir_ + "/tmux-socket";
    Compile(Source());
  }
  ~Terminal() {
    Tmux({"kill-server"});
    std::remove(socket_.c_str());
  }

  const std::string& dir() const { return dir_; }

  void Compile(const std::string& source) {
    testing_support::WriteFile(dir_ + "/guide.txt", source);
    RunProgram({Movrel_PATH, "guide.txt"}, "", dir_);
  }

  // Runs Helpview with `args` in a 100 x 40 pane (or `width` x `height`); after it
  // ends the pane shows its exit code and then echoes a line typed into it.
  void Start(const std::vector<std::string>& args,
             const std::string& terminal = "TERM=xterm-256color LC_ALL=C.UTF-8", int width = 100,
             int height = 40) {
    // The shell outlives a Ctrl+C meant for Helpview.
    std::string command = "trap true INT; cd " + Quoted(dir_) + " && env " + terminal + " " +
                          Quoted(Helpview_PATH);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += "; echo \"[exit $?]\"; read line; echo \"typed: $line\"; sleep 120";
    Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height), "sh", "-c", command});
  }

  std::string Tmux(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TMUX_PATH, "-S", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv).output;
  }

  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  void Type(const std::string& text) { Tmux({"send-keys", "-t", "0", "-l", text}); }

  std::string Screen() { return Tmux({"capture-pane", "-p", "-t", "0"}); }
  // With the escape sequences of colours and attributes.
  std::string Painted() { return Tmux({"capture-pane", "-p", "-e", "-t", "0"}); }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    std::string screen = Screen();
    for (std::size_t at = 0; at < screen.size();) {
      std::size_t end = screen.find('\n', at);
      if (end == std::string::npos) end = screen.size();
      rows.push_back(screen.substr(at, end - at));
      at = end + 1;
    }
    return rows;
  }
  std::string Status() {
    std::vector<std::string> rows = Rows();
    return rows.size() >= 40 ? rows[39] : "";
  }
  bool AlternateScreen() { return Tmux({"display-message", "-p", "-t", "0", "#{alternate_on}"}) == "1\n"; }

  // Waits until the screen holds `text`; the screen as last seen.
  std::string WaitFor(const std::string& text) {
    std::string screen;
    for (int tries = 0; tries < 200; ++tries) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen;
  }

 private:
  std::string dir_;
  std::string socket_;
};

bool Holds(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

#define EXPECT_SCREEN(term, text)                                      \
  do {                                                                 \
    std::string seen_ = (term).WaitFor(text);                          \
    EXPECT_TRUE(Holds(seen_, text)) << "waited for: " << (text) << "\n" << seen_; \
  } while (0)

TEST(ViewerTerminal, FirstScreenTabEnterAndBackspace) {
  Terminal t;
  t.Start({"guide.hlp"});
  EXPECT_SCREEN(t, "topic 0 · line 1 of 3");
  std::vector<std::string> rows = t.Rows();
  ASSERT_GE(rows.size(), 40u);
  EXPECT_EQ(rows[0].rfind("┌", 0), 0u);
  EXPECT_TRUE(Holds(rows[0], " Help ")) << rows[0];
  EXPECT_TRUE(Holds(rows[1], "│Start here")) << rows[1];
  EXPECT_EQ(rows[3], "│Read about links or wide lines." + std::string(67, ' ') + "│");
  EXPECT_TRUE(Holds(rows[39], "a link or the index opens it empty")) << rows[39];
  EXPECT_TRUE(t.AlternateScreen());

  t.Keys({"Tab", "Tab"});
  EXPECT_SCREEN(t, "Enter: to topic 2");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, "│Wide lines");
  EXPECT_SCREEN(t, "topic 2 · line 1 of 3");
  EXPECT_SCREEN(t, "│Café ╔═╗ ");
  EXPECT_SCREEN(t, "│" + std::string(97, '-') + " │");  // cut at the text width

  t.Keys({"BSpace"});
  EXPECT_SCREEN(t, "│Start here");
  EXPECT_SCREEN(t, "Enter: to topic 2");  // the selection it had
  t.Keys({"BTab", "Enter"});  // Shift+Tab: the one before
  EXPECT_SCREEN(t, "│About links");
  t.Keys({"Tab", "Enter"});
  EXPECT_SCREEN(t, "│Searching");
  t.Keys({"M-F1"});
  EXPECT_SCREEN(t, "│About links");
}

TEST(ViewerTerminal, IndexTypeAheadAndSearch) {
  Terminal t;
  t.Start({"--topic", "1", "guide.hlp"});
  EXPECT_SCREEN(t, "topic 1 · line 1 of 4");
  t.Keys({"i"});
  EXPECT_SCREEN(t, "│Help index");
  EXPECT_SCREEN(t, "│W");
  t.Type("Se");
  EXPECT_SCREEN(t, "Find: Se");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, "│Searching");

  t.Keys({"g"});
  t.Type("0");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, "│Start here");
  t.Keys({"/"});
  t.Type("NEEDLE");
  EXPECT_SCREEN(t, "Search: NEEDLE_");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, "topic 1 · line 1 of 4");
  // The hit is painted black on yellow.
  EXPECT_TRUE(Holds(t.Painted(), "43mneedle")) << t.Painted();
  t.Keys({"n"});
  EXPECT_SCREEN(t, "topic 3 · line 1 of 3");
  EXPECT_TRUE(Holds(t.Painted(), "43mneedle")) << t.Painted();
  t.Keys({"n"});  // round the whole file
  EXPECT_SCREEN(t, "topic 1 · line 1 of 4");
  t.Keys({"/"});
  t.Type("haystack");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, "Not found");
  t.Keys({"F1"});
  EXPECT_SCREEN(t, " Keys ");
  t.Keys({"Escape"});
  EXPECT_SCREEN(t, "│About links");
  t.Keys({"M-q"});  // an Alt key is no Escape: the viewer stays
  t.Keys({"F1"});
  EXPECT_SCREEN(t, " Keys ");
  t.Keys({"q"});  // closes the keys page
  EXPECT_SCREEN(t, "│About links");
  t.Keys({"q"});
  EXPECT_SCREEN(t, "[exit 0]");
}

TEST(ViewerTerminal, ResizeRedrawsAndRefusesTooSmall) {
  Terminal t;
  t.Start({"guide.hlp"});
  EXPECT_SCREEN(t, "│Start here");
  t.Tmux({"resize-window", "-t", "0", "-x", "60", "-y", "20"});
  EXPECT_SCREEN(t, "└" + [] { std::string s; for (int i = 0; i < 58; ++i) s += "─"; return s; }() + "┘");
  t.Tmux({"resize-window", "-t", "0", "-x", "39", "-y", "20"});
  EXPECT_SCREEN(t, "Terminal too small");
  t.Tmux({"resize-window", "-t", "0", "-x", "50", "-y", "9"});
  EXPECT_SCREEN(t, "Terminal too small");
  t.Tmux({"resize-window", "-t", "0", "-x", "40", "-y", "10"});
  EXPECT_SCREEN(t, "topic 0 · line 1 of 3");
  EXPECT_FALSE(Holds(t.Screen(), "Terminal too small"));
}

// Without colours the roles are video attributes; without UTF-8 the frame
// is drawn in ASCII and what the terminal cannot show is "?".
TEST(ViewerTerminal, PlainTerminalGetsReverseVideoAndQuestionMarks) {
  Terminal t;
  t.Start({"guide.hlp", "links"}, "TERM=vt100 LC_ALL=C");
  EXPECT_SCREEN(t, "|About links");
  std::vector<std::string> rows = t.Rows();
  ASSERT_GE(rows.size(), 40u);
  EXPECT_EQ(rows[0].substr(0, 5), "+----") << rows[0];
  EXPECT_TRUE(Holds(rows[39], "topic 1 ? line 1 of 4")) << rows[39];
  t.Keys({"Tab"});
  EXPECT_SCREEN(t, "Enter: to topic 3");
  std::string painted = t.Painted();
  EXPECT_TRUE(Holds(painted, "\x1b[7msearching")) << painted;  // selected: reverse
  EXPECT_TRUE(Holds(painted, "\x1b[4mthe start")) << painted;  // the others: underlined
  EXPECT_TRUE(Holds(painted, "\x1b[7m Enter: to topic 3")) << painted;
  EXPECT_FALSE(Holds(painted, "\x1b[44m")) << painted;  // no colours
  t.Keys({"g", "2", "Enter"});
  EXPECT_SCREEN(t, "|Caf? ??? ");
}

TEST(ViewerTerminal, WatchReadsTheRecompiledFile) {
  Terminal t;
  t.Start({"--watch", "guide.hlp"});
  EXPECT_SCREEN(t, "│Start here");
  std::string good = testing_support::ReadFile(t.dir() + "/guide.hlp");
  testing_support::WriteFile(t.dir() + "/guide.hlp", good.substr(0, good.size() / 2));
  EXPECT_SCREEN(t, "Not read again, the last good version stays");
  EXPECT_SCREEN(t, "│Start here");
  // The message is wider than the terminal: it wraps, its end stays in view.
  EXPECT_SCREEN(t, "\n record of topic 0 gives 10 bytes, but the file has only 2 bytes after its head\n");
  t.Compile(Source("Start, compiled again"));
  EXPECT_SCREEN(t, "│Start, compiled again");
  EXPECT_SCREEN(t, "Read again: 4 topics");
}

// A file rewritten with a keyword full of terminal controls: the status
// line names it with its bytes shown, and the terminal obeys none of them.
TEST(ViewerTerminal, WatchShowsABrokenKeywordWithoutItsControls) {
  Terminal t;
  t.Start({"--watch", "guide.hlp"}, "TERM=xterm-256color LC_ALL=C.UTF-8", 220);
  EXPECT_SCREEN(t, "│Start here");
  std::string title = t.Tmux({"display-message", "-p", "-t", "0", "#{pane_title}"});
  testing_support::WriteFile(t.dir() + "/guide.hlp", helpfile_fixture::ControlKeywordFile());
  EXPECT_SCREEN(t, "stays: offset 107 (0x6B): index entry 0 \"\\x1B]2;OWNED\\x07\\x1B[2J\\x1B[H\\x0D\\x08\\x0A\\x9B1m\" leads to");
  std::vector<std::string> rows = t.Rows();
  ASSERT_EQ(rows.size(), 40u) << t.Screen();
  EXPECT_TRUE(Holds(rows[1], "│Start here")) << t.Screen();
  EXPECT_TRUE(rows[39].starts_with(" Not read again, the last good version stays: ")) << t.Screen();
  EXPECT_EQ(t.Tmux({"display-message", "-p", "-t", "0", "#{pane_title}"}), title);
}

// The comparison with the IDE's help window, on tests/viewer_ide_cases.txt
// (LF line ends there; <LF> and <8E> stand for those bytes).
std::string IdeCases() {
  std::string text = testing_support::ReadFile(std::string(TEST_SOURCE_DIR) + "/viewer_ide_cases.txt");
  std::string source;
  for (char c : text) source += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (auto [mark, byte] : {std::pair<std::string, std::string>{"<LF>", "\n"}, {"<8E>", "\x8E"}}) {
    for (std::size_t at = source.find(mark); at != std::string::npos; at = source.find(mark)) source.replace(at, mark.size(), byte);
  }
  return source;
}

std::string Rep(std::size_t n, char c) { return std::string(n, c); }

// A row of topic text as the window frames it, `width` columns of text.
std::string Framed(const std::string& text, std::size_t width) {
  return "│" + text + Rep(width - text.size(), ' ') + " │";
}

std::string Words(const char* stem, int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    text += (text.empty() ? "" : " ") + std::string(stem) + (i < 10 ? "0" : "") + std::to_string(i);
  }
  return text;
}

TEST(ViewerTerminal, WrapsAsTheIdeAt80x25) {
  Terminal t;
  t.Compile(IdeCases());
  t.Start({"--topic", "1", "cases.hlp"}, "TERM=xterm-256color LC_ALL=C.UTF-8", 80, 25);
  EXPECT_SCREEN(t, "│Wrapping");
  const std::vector<std::string> rows = {
      Rep(76, 'a'), "bbb", Rep(77, 'a'), "bbb", Rep(77, 'a'), "bbb", Rep(77, 'C'),
      Words("w", 0, 19), Words("w", 19, 19), Words("w", 38, 2),
      ("    " + Words("in", 0, 20)).substr(0, 77), Rep(40, 'q'), Rep(40, 'r'), Rep(40, 's'),
      Rep(70, 'x'), Rep(20, 'y'), Rep(70, 'a') + " ", Rep(10, 'b'), Rep(74, 'a') + "  ", "bbb ccc",
      Rep(77, 'y'), " z",
  };
  // Row after row; a page down where the screen ends (a page is the rows
  // in view, so the next page goes on from the last row seen).
  std::string screen = t.Screen();
  std::size_t at = screen.find(Framed("Wrapping", 77));
  for (const std::string& row : rows) {
    std::size_t next = screen.find(Framed(row, 77), at);
    if (next == std::string::npos) {
      std::string last = t.Rows()[1];
      t.Keys({"NPage"});
      for (int i = 0; i < 100 && t.Rows()[1] == last; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      screen = t.Screen();
      next = screen.find(Framed(row, 77));
    }
    EXPECT_NE(next, std::string::npos) << row << "\n" << screen;
    if (next == std::string::npos) break;
    at = next;
  }
  t.Keys({"NPage", "NPage"});
  EXPECT_SCREEN(t, Framed("word word word word word word word word word word word word word word", 77));
  EXPECT_SCREEN(t, Framed("a linked phrase that runs on and more text after it to wrap", 77));
  EXPECT_SCREEN(t, Framed("lead a link that is long enough to straddle the edge of the row for sure and", 77));
  EXPECT_SCREEN(t, Framed("then more words", 77));
  EXPECT_SCREEN(t, Framed(Rep(77, 'L'), 77));
  EXPECT_SCREEN(t, Framed(" after", 77));
  // The frame: "Help" and the window's number.
  EXPECT_TRUE(Holds(t.Rows()[0], "─ Help ─")) << t.Rows()[0];
  EXPECT_TRUE(Holds(t.Rows()[0], " 1 ─┐")) << t.Rows()[0];
  // The last link leads to topic 0: an empty window, and the status says why.
  t.Keys({"BTab", "Enter"});
  EXPECT_SCREEN(t, "Topic 0: the IDE's help window opens it empty");
  EXPECT_SCREEN(t, Framed("", 77));
  EXPECT_FALSE(Holds(t.Screen(), "Zero"));
  t.Keys({"BSpace"});
  EXPECT_SCREEN(t, "│To topic zero.");
  // A lone LF is not drawn and shifts its line by 11 blanks.
  t.Keys({"g"});
  t.Type("4");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, Framed(Rep(11, ' ') + "abcd", 77));
  t.Keys({"Escape"});
  EXPECT_SCREEN(t, "[exit 0]");
}

TEST(ViewerTerminal, WrapsAtTheWidthLessThreeAt100x30) {
  Terminal t;
  t.Compile(IdeCases());
  t.Start({"--topic", "1", "cases.hlp"}, "TERM=xterm-256color LC_ALL=C.UTF-8", 100, 30);
  EXPECT_SCREEN(t, "│Wrapping");
  for (const std::string& row : {Rep(76, 'a') + " bbb", Rep(78, 'a') + " bbb", Rep(97, 'C'), Words("w", 0, 24),
                                 Words("w", 24, 16), Rep(40, 'q') + " " + Rep(40, 'r'), Rep(40, 's')}) {
    EXPECT_SCREEN(t, Framed(row, 97));
  }
  t.Keys({"NPage", "NPage"});
  EXPECT_SCREEN(t, Framed(Rep(80, 'L') + " after", 97));
}

TEST(ViewerTerminal, IndexAsTheIdeShowsIt) {
  for (auto [width, height] : {std::pair<int, int>{80, 25}, {100, 30}}) {
    Terminal t;
    t.Compile(IdeCases());
    t.Start({"cases.hlp", "exit"}, "TERM=xterm-256color LC_ALL=C.UTF-8", width, height);
    // The keyword takes "Exit [1]", topic 2.
    EXPECT_SCREEN(t, "│Second");
    t.Keys({"i"});
    EXPECT_SCREEN(t, "│Help index");
    std::size_t text = static_cast<std::size_t>(width - 3), second = text / 2;
    std::vector<std::string> rows = t.Rows();
    const std::vector<std::string> expected = {
        "Help index", "", "", "", "2nd-week", "", "A", "", "alpha", "", "B", "", "BETA", "", "E", "",
        "Exit [1]" + Rep(second - 8, ' ') + "Exit [2]", "", "G", "", "gamma" + Rep(second - 5, ' ') + "Gamma",
    };
    ASSERT_GE(rows.size(), expected.size() + 1) << t.Screen();
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(rows[r + 1], Framed(expected[r], text)) << r;
    // Nothing selected: no row in reverse or in the selection's colours.
    EXPECT_FALSE(Holds(t.Painted(), "\x1b[30m\x1b[46m")) << t.Painted();
    t.Keys({"NPage", "NPage", "NPage"});
    EXPECT_SCREEN(t, Framed("~Tilde", text));
    EXPECT_SCREEN(t, "│\xC3\x84rger" + Rep(text - 5, ' ') + " │");  // under its own heading at the end
    EXPECT_SCREEN(t, Framed("watering", text));  // one entry for watering and Watering, as the source spells it first
    EXPECT_SCREEN(t, Framed("zero", text));
    // Equal but for case, not side by side: no numbers.
    EXPECT_SCREEN(t, Framed("Keep" + Rep(second - 4, ' ') + "keep", text));
    t.Type("Gone");
    t.Keys({"Enter"});
    EXPECT_SCREEN(t, "This leads to no topic: the IDE's help window opens empty");
    t.Keys({"i"});
    t.Type("zero");
    t.Keys({"Enter"});
    EXPECT_SCREEN(t, "Topic 0: the IDE's help window opens it empty");
  }
}

TEST(ViewerTerminal, BrokenFileLeavesTheTerminalUsable) {
  Terminal t;
  testing_support::WriteFile(t.dir() + "/broken.hlp", "not a help file");
  t.Start({"broken.hlp"});
  EXPECT_SCREEN(t, "[exit 1]");
  EXPECT_TRUE(Holds(t.Screen(), "Helpview: broken.hlp: offset 0 (0x0): signature byte 0 is 0x6E"))
      << t.Screen();
  EXPECT_FALSE(t.AlternateScreen());
  t.Type("hello");
  t.Keys({"Enter"});
  EXPECT_SCREEN(t, "typed: hello");
}

TEST(ViewerTerminal, QuittingLeavesNoAlternateScreen) {
  struct Case {
    std::string key;
    std::string exit;
  };
  const Case cases[] = {{"q", "[exit 0]"}, {"Escape", "[exit 0]"}, {"C-c", "[exit 130]"}};
  for (const Case& c : cases) {
    Terminal t;
    t.Start({"guide.hlp", "WIDE"});
    EXPECT_SCREEN(t, "│Wide lines");
    t.Keys({c.key});
    EXPECT_SCREEN(t, c.exit);
    EXPECT_FALSE(t.AlternateScreen()) << c.key;
    EXPECT_FALSE(Holds(t.Screen(), "Wide lines")) << t.Screen();
    t.Type("hello");
    t.Keys({"Enter"});
    EXPECT_SCREEN(t, "typed: hello");
  }
}

TEST(ViewerTerminal, EditorOpensAtTheTopicsLabelLine) {
  Terminal t;
  testing_support::WriteFile(t.dir() + "/editor", "#!/bin/sh\necho \"$@\" > edited.txt\n");
  chmod((t.dir() + "/editor").c_str(), 0755);
  setenv("VISUAL", (t.dir() + "/editor").c_str(), 1);
  t.Start({"--source", "guide.txt", "guide.hlp", "links"});
  unsetenv("VISUAL");
  EXPECT_SCREEN(t, "│About links");
  t.Keys({"e"});
  EXPECT_SCREEN(t, "Read again: 4 topics");
  EXPECT_EQ(testing_support::ReadFile(t.dir() + "/edited.txt"), "+6 guide.txt\n");
  EXPECT_SCREEN(t, "│About links");
}

}  // namespace

#endif
