/*
 * Turns what is typed at the search and go-to prompts into a move through the document.
 * StartPrompt opens a prompt, PromptKey edits it key by key, and Enter hands it to RunSearchPrompt
 * or RunGotoPrompt. Both kinds share v.prompt, while v.search outlives the prompt so that
 * SearchAgain can go on from v.hit.
 */
#include "viewer/prompts.h"

#include "viewer/navigation.h"

namespace viewer {

namespace {

std::string Num(std::size_t value) { return std::to_string(value); }

void ShowHit(Viewer& v, const Hit& hit) {
  // An empty window shows no text to mark: the hit's topic opens.
  if ((hit.at.topic != v.place.topic || v.place.empty) && !Visit(v, hit.at.topic)) return;
  v.hit = hit;
  Reveal(v, hit.at.row);
}

void SearchOn(Viewer& v, bool after_hit) {
  // From an empty window that stands for no topic, from the first topic.
  TextPlace from{v.place.topic < TopicCount(v.doc) ? v.place.topic : 0, v.place.top, 0};
  if (after_hit && v.hit && v.hit->at.topic == v.place.topic) {
    from = v.hit->at;
    // One column on, so the same hit is not found at once, yet an overlapping one is: after "aa"
    // at column 0 of "aaa" comes column 1.
    ++from.column;
  }
  std::optional<Hit> hit = SearchTopics(v.doc, v.search, from, BodyColumns(v));
  if (!hit) {
    v.hit.reset();
    v.message = "Not found";
    return;
  }
  v.message.clear();
  ShowHit(v, *hit);
}

void RunSearchPrompt(Viewer& v) {
  if (!v.prompt.empty()) {
    std::string pattern;
    for (char32_t c : v.prompt) {
      std::optional<unsigned char> byte = TextByte(v, c);
      if (!byte) {  // no topic can hold a character its code page lacks
        v.search.clear();
        v.hit.reset();
        v.message = "Not found";
        return;
      }
      pattern += static_cast<char>(*byte);
    }
    // Stored only when every character converted; an empty prompt skips this and repeats the last
    // search from the top row in view.
    v.search = pattern;
  }
  if (v.search.empty()) return;
  SearchOn(v, false);
}

void RunGotoPrompt(Viewer& v) {
  // Nine digits at most keep the number within even a 32-bit size_t.
  if (v.prompt.empty() || v.prompt.size() > 9) return;
  std::size_t topic = 0;
  for (char32_t c : v.prompt) topic = topic * 10 + (c - U'0');
  if (topic >= TopicCount(v.doc)) {
    v.message = "No topic " + Num(topic) + ": the file has " + Num(TopicCount(v.doc)) + " topics";
    return;
  }
  Visit(v, topic);
}

}  // namespace

void StartPrompt(Viewer& v, Mode mode) {
  v.mode = mode;
  v.prompt.clear();
  v.message.clear();
}

void PromptKey(Viewer& v, const Key& key) {
  // Read before Enter resets the mode, since the choice of run function depends on it.
  bool digits_only = v.mode == Mode::kGotoPrompt;
  switch (key.name) {
    case KeyName::kEscape:
      v.mode = Mode::kTopic;
      return;
    case KeyName::kBackspace:
      if (!v.prompt.empty()) v.prompt.pop_back();
      return;
    case KeyName::kEnter:
      v.mode = Mode::kTopic;
      v.message.clear();
      if (digits_only) {
        RunGotoPrompt(v);
      } else {
        RunSearchPrompt(v);
      }
      return;
    case KeyName::kCharacter:
      if (digits_only ? (key.character >= U'0' && key.character <= U'9')
                      : key.character >= 32 && key.character != 127) {
        v.prompt += key.character;
      }
      return;
    default:
      return;
  }
}

void SearchAgain(Viewer& v) {
  if (v.search.empty()) {
    v.message = "No search yet: / starts one";
  } else {
    SearchOn(v, true);
  }
}

}  // namespace viewer
