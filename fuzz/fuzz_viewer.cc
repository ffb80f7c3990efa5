// The viewer's screen model on arbitrary help sources and key sequences:
// whatever the topics and the keys, the run keeps to topics that exist, to
// cross references the topic has, to scroll positions within its rows, and
// to the history's bound, and every screen fills the terminal exactly.
//
// Input: byte 0 the terminal's width, byte 1 its height, byte 2 the number
// of key bytes k, then k key bytes, then the help source after its %OUTFILE
// line, with LF for a line end (an index section and %END are added).
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/compile.h"
#include "fuzz_support.h"
#include "viewer/navigation.h"
#include "viewer/render.h"
#include "viewer/viewer.h"

using fuzz_support::Expect;

namespace {

using viewer::KeyName;

viewer::Key KeyOf(unsigned char byte) {
  static const KeyName kNamed[] = {
      KeyName::kTab,    KeyName::kBackTab,  KeyName::kEnter,    KeyName::kBackspace,
      KeyName::kEscape, KeyName::kUp,       KeyName::kDown,     KeyName::kLeft,
      KeyName::kRight,  KeyName::kPageUp,   KeyName::kPageDown, KeyName::kHome,
      KeyName::kEnd,    KeyName::kF1,       KeyName::kShiftF1,  KeyName::kAltF1};
  static const char32_t kCharacters[] = U"ib/ngre0129aAsZ~\u00E9\u2500";
  std::size_t named = sizeof kNamed / sizeof kNamed[0];
  if (byte % 32 < named) return viewer::Named(kNamed[byte % 32]);
  return viewer::Char(kCharacters[(byte % 32 - named) % (sizeof kCharacters / sizeof(char32_t) - 1)]);
}

void CheckState(const viewer::Viewer& v) {
  Expect(v.place.empty || v.place.topic < viewer::TopicCount(v.doc), "the topic shown exists");
  Expect(v.layout.topic == v.place.topic, "the layout is the topic shown");
  Expect(!v.place.selected || *v.place.selected < v.layout.links.size(),
         "the selected cross reference is one of the topic's");
  Expect(v.place.top <= viewer::MaxStart(v.layout.rows.size(), viewer::BodyRows(v)),
         "the scroll stays within the topic");
  Expect(v.layout.width <= viewer::BodyColumns(v), "no row is wider than the text area");
  Expect(v.history.size() <= viewer::kHistorySteps, "the history keeps to its bound");
  if (v.hit) {
    Expect(v.hit->at.topic != v.place.topic ||
               (v.hit->at.row < v.layout.rows.size() &&
                v.hit->at.column + v.hit->length <= v.layout.rows[v.hit->at.row].size()),
           "a hit lies inside its row");
  }
  Expect(!v.index.selected || *v.index.selected < v.index.view.entries.size(),
         "the index selects one of its entries, or none");
  viewer::Frame frame = viewer::Render(v);
  Expect(frame.cells.size() == static_cast<std::size_t>(v.width) * static_cast<std::size_t>(v.height),
         "the screen fills the terminal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  int width = data[0], height = data[1] % 80;
  std::size_t keys = std::min<std::size_t>(data[2], size - 3);
  std::string source = "%OUTFILE f.hlp\r\n";
  for (std::size_t i = 3 + keys; i < size; ++i) {
    if (data[i] == '\n') {
      source += "\r\n";
    } else {
      source += static_cast<char>(data[i]);
    }
  }
  source += "\r\n%INDEX\r\nkey 1\r\n%END\r\n";
  CompileResult compiled = CompileHelpSource({"f.txt", source}, BinarySink::kMemory);
  viewer::Document doc;
  std::string error;
  if (compiled.help_file.empty() || !viewer::OpenDocument(compiled.help_file, doc, error)) return 0;
  if (viewer::TopicCount(doc) == 0) return 0;
  viewer::Viewer v;
  v.width = width;
  v.height = height;
  if (!viewer::StartViewer(v, std::move(doc), 0, error)) return 0;
  CheckState(v);
  for (std::size_t k = 0; k < keys; ++k) {
    unsigned char byte = data[3 + k];
    if (byte >= 250) {
      viewer::Resize(v, (byte - 250) * 30, (byte - 250) * 7);
    } else {
      viewer::HandleKey(v, KeyOf(byte));
    }
    CheckState(v);
  }
  return 0;
}
