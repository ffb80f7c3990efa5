// The state of one Helpview run: the file, the topic laid out, the history,
// the index and the prompts. The key handling (viewer.h) and its helpers
// change it; Render (render.h) draws it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "helpfile/index_view.h"
#include "viewer/document.h"
#include "viewer/search.h"
#include "viewer/topic_layout.h"

namespace viewer {

/// At least this many steps back are kept; older ones are dropped.
inline constexpr std::size_t kHistorySteps = 1000;

enum class Mode { kTopic, kIndex, kKeys, kSearchPrompt, kGotoPrompt };

/// Where a reader stands in a topic.
struct Place {
  std::size_t topic = 0;
  std::size_t top = 0;   // first row in view
  std::optional<std::size_t> selected;  // cross reference, none when a topic opens
  bool empty = false;    // the empty window of topic 0 or of no topic
};

struct IndexScreen {
  helpfile::IndexView view;
  std::vector<helpfile::IndexScreenRow> rows;
  std::optional<std::size_t> selected;  // entry of the view; none when the index opens
  std::size_t top = 0;       // first row in view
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

}  // namespace viewer
