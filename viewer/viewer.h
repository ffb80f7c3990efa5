// The state of one Helpview run and what each key does to it. No terminal
// in here: the front feeds keys and the screen size, draws what Render
// (render.h) makes of the state, and carries out the requests it leaves.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "helpfile/index_view.h"
#include "viewer/document.h"
#include "viewer/key.h"
#include "viewer/search.h"
#include "viewer/topic_layout.h"

namespace viewer {

/// At least this many steps back are kept; older ones are dropped.
inline constexpr std::size_t kHistorySteps = 1000;
/// Columns that Left and Right scroll.
inline constexpr std::size_t kSideStep = 8;

enum class Mode { kTopic, kIndex, kKeys, kSearchPrompt, kGotoPrompt };

/// Where a reader stands in a topic.
struct Place {
  std::size_t topic = 0;
  std::size_t top = 0;   // first row in view
  std::size_t left = 0;  // first column in view
  std::optional<std::size_t> selected;  // cross reference, none when a topic opens
};

struct IndexScreen {
  helpfile::IndexView view;
  std::size_t selected = 0;  // row of the selected keyword
  std::size_t top = 0;
  std::string typed;         // the letters typed so far, topic text bytes
};

/// What the front must do for the model after a key.
enum class Request { kNone, kEdit, kQuit };

struct Viewer {
  Document doc;
  codepage::CodePage page = codepage::CodePage::k437;
  std::string source;  // --source, empty when none
  int width = 80;      // of the terminal
  int height = 24;

  TopicLayout layout;  // of place.topic
  Place place;
  std::vector<Place> history;
  Mode mode = Mode::kTopic;
  IndexScreen index;
  std::size_t keys_top = 0;      // scroll of the keys page
  std::u32string prompt;         // typed into the search or go-to prompt
  std::string search;            // the last search, topic text bytes
  std::optional<Hit> hit;        // highlighted in its topic
  std::string message;           // status line, UTF-8; empty: the key hints
  Request request = Request::kNone;
};

/// Rows and columns of topic text in view for the current terminal size.
std::size_t BodyRows(const Viewer& v);
std::size_t BodyColumns(const Viewer& v);

/// Starts the run on `doc` at topic `topic` (below its topic count).
bool StartViewer(Viewer& v, Document doc, std::size_t topic, std::string& error);

/// Opens `place.topic` with the rest of `place` kept where it fits.
bool OpenPlace(Viewer& v, Place place);

void HandleKey(Viewer& v, const Key& key);

/// The terminal changed size.
void Resize(Viewer& v, int width, int height);

/// Reads the file again; the same topic and line stay in view where they
/// still exist. When the file is broken the shown version stays and the
/// fault goes to the status line. `quiet`: no message when it worked.
bool Reload(Viewer& v, bool quiet = false);

/// The help for the keys, one row each.
const std::vector<std::string>& KeyHelp();

}  // namespace viewer
