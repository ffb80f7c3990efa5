#include "viewer/terminal.h"

#include <curses.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "common/whole_file.h"
#include "viewer/render.h"
#include "viewer/source_lines.h"

namespace viewer {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWatchTick = 250;  // milliseconds between looks at the file
constexpr int kShiftF1 = KEY_F(13), kAltF1 = KEY_F(49);  // xterm's modified F1

bool colours = false;

void StartColours() {
  colours = has_colors() && start_color() == OK;
  if (!colours) return;
  use_default_colors();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);   // text
  init_pair(2, COLOR_CYAN, COLOR_BLUE);    // frame
  init_pair(3, COLOR_YELLOW, COLOR_BLUE);  // cross reference
  init_pair(4, COLOR_BLACK, COLOR_CYAN);   // selected
  init_pair(5, COLOR_BLACK, COLOR_YELLOW); // search hit
  init_pair(6, COLOR_WHITE, COLOR_BLUE);   // heading
  init_pair(7, COLOR_BLACK, COLOR_WHITE);  // status line
}

void Look(Role role, attr_t& attr, short& pair) {
  pair = 0;
  attr = A_NORMAL;
  if (colours) {
    pair = static_cast<short>(static_cast<int>(role) + 1);
    if (role == Role::kHeading || role == Role::kLink) attr = A_BOLD;
    return;
  }
  switch (role) {
    case Role::kLink: attr = A_UNDERLINE; break;
    case Role::kSelected:
    case Role::kStatus: attr = A_REVERSE; break;
    case Role::kHit: attr = A_REVERSE | A_BOLD; break;
    case Role::kHeading: attr = A_BOLD; break;
    default: break;
  }
}

// What the terminal can show of `c`: itself, a plain line for the frame's
// box drawing, else "?".
wchar_t Shown(char32_t c, Role role) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  if (c < 128 || std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) != static_cast<std::size_t>(-1)) {
    return static_cast<wchar_t>(c);
  }
  if (role == Role::kFrame) return c == U'\u2500' ? L'-' : c == U'\u2502' ? L'|' : L'+';
  return L'?';
}

void Draw(const Viewer& v) {
  Frame frame = Render(v);
  for (int r = 0; r < frame.height; ++r) {
    for (int c = 0; c < frame.width; ++c) {
      const Cell& cell = frame.At(r, c);
      attr_t attr;
      short pair;
      Look(cell.role, attr, pair);
      wchar_t text[2] = {Shown(cell.character, cell.role), L'\0'};
      cchar_t shown;
      setcchar(&shown, text, attr, pair, nullptr);
      mvadd_wch(r, c, &shown);
    }
  }
  refresh();
}

std::optional<Key> KeyOf(int kind, wint_t code) {
  if (kind == KEY_CODE_YES) {
    switch (code) {
      case KEY_BTAB: return Named(KeyName::kBackTab);
      case KEY_ENTER: return Named(KeyName::kEnter);
      case KEY_BACKSPACE: return Named(KeyName::kBackspace);
      case KEY_UP: return Named(KeyName::kUp);
      case KEY_DOWN: return Named(KeyName::kDown);
      case KEY_LEFT: return Named(KeyName::kLeft);
      case KEY_RIGHT: return Named(KeyName::kRight);
      case KEY_PPAGE: return Named(KeyName::kPageUp);
      case KEY_NPAGE: return Named(KeyName::kPageDown);
      case KEY_HOME: return Named(KeyName::kHome);
      case KEY_END: return Named(KeyName::kEnd);
      case KEY_F(1): return Named(KeyName::kF1);
      case kShiftF1: return Named(KeyName::kShiftF1);
      case kAltF1: return Named(KeyName::kAltF1);
      default: return std::nullopt;
    }
  }
  switch (code) {
    case L'\t': return Named(KeyName::kTab);
    case L'\n':
    case L'\r': return Named(KeyName::kEnter);
    case 127:
    case 8: return Named(KeyName::kBackspace);
    case 27: return Named(KeyName::kEscape);
    default: return Char(static_cast<char32_t>(code));
  }
}

// An Escape that another key follows at once is the Alt prefix: Alt+F1 goes
// back, any other Alt key is passed over (it must not quit the viewer).
std::optional<Key> AfterEscape() {
  timeout(0);
  wint_t code;
  int kind = get_wch(&code);
  if (kind == ERR) return Named(KeyName::kEscape);
  if (kind == KEY_CODE_YES && code == KEY_F(1)) return Named(KeyName::kAltF1);
  return std::nullopt;
}

void RunEditor(Viewer& v) {
  std::string line = "+1";
  std::string source, error;
  if (ReadWholeFile(v.source, 64u << 20, source, error)) {
    if (std::optional<std::size_t> at = LabelLineOf(source, v.place.topic)) line = "+" + std::to_string(*at);
  }
  const char* editor = std::getenv("VISUAL");
  if (!editor || !*editor) editor = std::getenv("EDITOR");
  if (!editor || !*editor) editor = "vi";
  def_prog_mode();
  endwin();
  pid_t pid = fork();
  if (pid == 0) {
    // The editor setting may carry its own arguments, as in a shell.
    std::string command = std::string(editor) + " \"$@\"";
    execl("/bin/sh", "sh", "-c", command.c_str(), "sh", line.c_str(), v.source.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  reset_prog_mode();
  clear();
  Reload(v);
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    v.message = std::string("The editor did not run: ") + editor;
  }
}

// Looks at the file while --watch is on: reads it again when its stamp
// changed, retries while it is broken (the compiler may still be writing),
// and reads once more a file that was younger than a second when read, in
// case a last write fell into the same clock tick.
struct Watch {
  std::optional<FileStamp> failed;
  Clock::time_point last_try{};
  bool recheck = false;
  Clock::time_point recheck_at{};
};

bool Young(const FileStamp& stamp) {
  using namespace std::chrono;
  long long now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return now - stamp.modified_ns < 1000000000LL;
}

void LookAtFile(Viewer& v, Watch& w) {
  std::optional<FileStamp> stamp = StampOf(v.doc.path);
  Clock::time_point now = Clock::now();
  bool changed = stamp && *stamp != v.doc.stamp;
  bool due = changed && (!w.failed || *w.failed != *stamp ||
                         now - w.last_try >= std::chrono::seconds(1));
  if (due) {
    w.last_try = now;
    if (Reload(v)) {
      w.failed.reset();
      if (Young(v.doc.stamp)) {
        w.recheck = true;
        w.recheck_at = now + std::chrono::seconds(1);
      }
    } else {
      w.failed = stamp;
    }
  } else if (w.recheck && now >= w.recheck_at) {
    w.recheck = false;
    Reload(v, true);
  }
}

// Ctrl+C, a hang-up or a kill still leaves the terminal as it was.
void EndOnSignal(int signal) {
  endwin();
  _exit(128 + signal);
}

}  // namespace

int RunTerminal(Viewer& v, bool watch) {
  set_escdelay(25);
  initscr();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (std::signal(signal, EndOnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);  // kept ignored
  }
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  StartColours();
  Watch w;
  getmaxyx(stdscr, v.height, v.width);
  Resize(v, v.width, v.height);
  for (;;) {
    Draw(v);
    timeout(watch ? kWatchTick : -1);
    wint_t code;
    int kind = get_wch(&code);
    if (kind == ERR) {
      if (watch) LookAtFile(v, w);
      continue;
    }
    if (kind == KEY_CODE_YES && code == KEY_RESIZE) {
      int height, width;
      getmaxyx(stdscr, height, width);
      Resize(v, width, height);
      continue;
    }
    std::optional<Key> key = kind == OK && code == 27 ? AfterEscape() : KeyOf(kind, code);
    if (!key) continue;
    HandleKey(v, *key);
    if (v.request == Request::kQuit) break;
    if (v.request == Request::kEdit) RunEditor(v);
  }
  endwin();
  return 0;
}

}  // namespace viewer
