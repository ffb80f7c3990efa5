// The viewer's screen model without a terminal: layout of topics, the keys
// on cross references, history, index, search, reading again, and what the
// screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "viewer/navigation.h"
#include "viewer/render.h"
#include "viewer/viewer.h"
#include "viewer_fixture.h"

namespace {

using viewer::Char;
using viewer::KeyName;
using viewer::Named;
using viewer::Viewer;
using viewer_fixture::HelpFile;
using viewer_fixture::Topic;

// A file with cross references between its topics:
//   topic 0: title, a row with two links (to 1 and 2), a link to 9 (missing)
//   topic 1: a long topic of 60 rows, with a link on row 45 back to 0
//   topic 2: no links, a long line
std::vector<Topic> Topics() {
  // Index 0 holds the title and index r holds "row r", so a line's index is also its row on the
  // screen, as long as the text fits the width. The tests count on this when they expect row 45 in
  // view.
  std::vector<std::string> long_topic = {"Long topic"};
  for (int r = 1; r < 60; ++r) long_topic.push_back("row " + std::to_string(r));
  long_topic[45] = "row 45 leads \x02home\x02 again";
  // The targets pair with the \x02 pairs in reading order: "one" leads to 1, "two" to 2 and
  // "nowhere" to 2 as well. The last line of topic 2 is 153 characters long, wider than the text
  // area of the terminals used here, so it shows where a row is cut.
  return {
      {{"Start", "See \x02one\x02 and \x02two\x02.", "Gone: \x02nowhere\x02"}, {1, 2, 2}},
      {long_topic, {0}},
      {{"Plain", std::string(150, '=') + "END"}, {}},
  };
}

// EXPECT_TRUE rather than ASSERT_TRUE, because GoogleTest's fatal assertions work only in
// functions that return void. A refused start is therefore reported and the test goes on with the
// viewer as it stands.
Viewer Started(const std::string& bytes, std::size_t topic = 0, int width = 60, int height = 20) {
  Viewer v;
  v.width = width;
  v.height = height;
  std::string error;
  EXPECT_TRUE(viewer::StartViewer(v, viewer_fixture::Open(bytes), topic, error)) << error;
  return v;
}

// The keys go to one viewer in order, so a later key acts on what the earlier ones left: kHome
// before kTab scrolls up first and then looks for a link.
void Press(Viewer& v, const std::vector<viewer::Key>& keys) {
  for (const viewer::Key& key : keys) viewer::HandleKey(v, key);
}

// Every row of the screen, one line each.
std::string Screen(const Viewer& v) {
  // Each row ends with a newline, so a search in this text finds only words that stand together on
  // one row. A status that wraps in the middle of the words would not match.
  viewer::Frame f = viewer::Render(v);
  std::string text;
  for (int r = 0; r < f.height; ++r) text += viewer::RowText(f, r) + "\n";
  return text;
}

// The cast goes through unsigned char because plain char may be signed, and a byte from 0x80 up
// would otherwise arrive as a negative code.
void Type(Viewer& v, const std::string& text) {
  for (char c : text) viewer::HandleKey(v, Char(static_cast<unsigned char>(c)));
}

// The pairing itself is tested with helpfile/topic_text; here the rows and
// spans it becomes.
TEST(ViewerLayout, RowsAndCrossReferenceSpans) {
  // Three links but two targets, and the second link has no closing delimiter. Both are accepted:
  // the open link runs to the end of its line, and the link without a target gets -1.
  viewer::TopicLayout layout =
      viewer::LayoutTopic(7, {{"Ti\x02tle\x02", "", "a \x02open", "\x02x\x02"}, {3, 4}}, 77);
  EXPECT_EQ(layout.rows, (std::vector<std::string>{"Title", "", "a open", "x"}));
  std::string spans;
  for (const viewer::LinkSpan& s : layout.links) {
    spans += std::to_string(s.row) + ":" + std::to_string(s.begin) + "-" + std::to_string(s.end) +
             ">" + std::to_string(s.target) + " ";
  }
  // Each span reads row:begin-end>target, with the end one past the last column and the delimiters
  // not counted. "Ti\x02tle\x02" becomes "Title" with the link on columns 2 to 4, hence 0:2-5.
  EXPECT_EQ(spans, "0:2-5>3 2:2-6>4 3:0-1>-1 ");
  EXPECT_EQ(layout.title, "Title");
}

// The wrapping itself is tested with helpfile/help_window; here the rows
// it gives, and a cross reference cut off with its line.
TEST(ViewerLayout, RowsWrapAtTheTextWidthAndPipesGetBrackets) {
  // The literals are split after \x02 where a b or c follows, since a hex escape takes in as many
  // hex digits as it can. In "\x02gone" no split is needed, as g is not a hex digit.
  viewer::TopicLayout layout = viewer::LayoutTopic(
      0, {{"T", std::string(200, 'x'), "a \x02" "b\x02 \x02" "c\x02 d", " " + std::string(20, '-') + " \x02gone\x02"}, {1, 2, 3}},
      20);
  EXPECT_EQ(layout.width, 20u);
  // The 200 x's give a single row of 20, with nothing carried to a next row. The brackets come on
  // top of the cut rows and do not count towards the width.
  EXPECT_EQ(viewer::BracketedRows(layout),
            (std::vector<std::string>{"T", std::string(20, 'x'), "a [b] [c] d", " " + std::string(19, '-')}));
  // "gone" starts at column 22, past the 20 shown. The link keeps its place in the list and is
  // only marked as not shown, so the numbers of the other links do not shift.
  EXPECT_EQ(layout.links[2].row, viewer::kNotShown);
  // Rewrap gets nothing but the layout and the new width, yet the cut link comes back. The layout
  // must therefore keep the whole lines and not just the cut rows.
  viewer::Rewrap(layout, 40);
  EXPECT_EQ(viewer::BracketedRows(layout).back(), " " + std::string(20, '-') + " [gone]");
}

// With nothing selected, Tab takes the first link and Shift+Tab the last. The fourth press shows
// the wrap: after 0, 1, 2 comes 0 again, and after 2, 1, 0 comes 2.
TEST(ViewerLinks, TabOrderWrapsAndStartsWithNoneSelected) {
  Viewer v = Started(HelpFile(Topics()));
  EXPECT_FALSE(v.place.selected);
  std::vector<std::size_t> seen;
  for (int i = 0; i < 4; ++i) {
    Press(v, {Named(KeyName::kTab)});
    seen.push_back(*v.place.selected);
  }
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 0}));

  Viewer w = Started(HelpFile(Topics()));
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    Press(w, {Named(KeyName::kBackTab)});
    seen.push_back(*w.place.selected);
  }
  EXPECT_EQ(seen, (std::vector<std::size_t>{2, 1, 0, 2}));
}

TEST(ViewerLinks, TabScrollsTheLinkIntoView) {
  // The 17 rows are the height of 20 less two frame rows and one status row. The width matters
  // too: a status too wide for one row would take a further row from the window.
  Viewer v = Started(HelpFile(Topics()), 1, 100, 20);  // 17 rows in view
  ASSERT_EQ(viewer::BodyRows(v), 17u);
  Press(v, {Named(KeyName::kTab)});
  // The view scrolls just far enough to make the link its last row: 45 - 17 + 1 = 29, so rows 29
  // to 45 are in view.
  EXPECT_EQ(v.place.top, 45u - 17 + 1);
  // The topic has a single link, so Tab lands on it again whether or not a selection outlives
  // kHome, and the view has to scroll down once more.
  Press(v, {Named(KeyName::kHome), Named(KeyName::kTab)});
  EXPECT_EQ(v.place.top, 29u);
}

TEST(ViewerLinks, TopicWithoutLinksIgnoresTabAndEnter) {
  Viewer v = Started(HelpFile(Topics()), 2);
  // Both keys for going back are pressed as well: with an empty history they must leave the topic
  // alone.
  Press(v, {Named(KeyName::kTab), Named(KeyName::kBackTab), Named(KeyName::kEnter),
            Named(KeyName::kBackspace), Char('b')});
  EXPECT_EQ(v.place.topic, 2u);
  EXPECT_FALSE(v.place.selected);
  EXPECT_TRUE(v.history.empty());
}

TEST(ViewerLinks, EnterFollowsAndBackReturnsToTheSamePlace) {
  Viewer v = Started(HelpFile(Topics()), 0);
  Press(v, {Named(KeyName::kTab), Named(KeyName::kTab), Named(KeyName::kEnter)});
  EXPECT_EQ(v.place.topic, 2u);
  EXPECT_EQ(v.place.top, 0u);
  EXPECT_FALSE(v.place.selected);
  Press(v, {Named(KeyName::kAltF1)});
  EXPECT_EQ(v.place.topic, 0u);
  // The history keeps the whole place, not just the topic number, so the followed link is selected
  // again. Comparing the optional with 1u also fails if nothing is selected.
  EXPECT_EQ(v.place.selected, 1u);
  Press(v, {Named(KeyName::kBackspace)});  // no history left
  EXPECT_EQ(v.place.topic, 0u);
}

// As in the IDE: topic 0, and a topic the file lacks, open an empty window
// whose status says why; Back returns from it.
TEST(ViewerLinks, TopicZeroAndMissingTargetsOpenAnEmptyWindow) {
  Viewer v = Started(HelpFile(Topics()), 1);
  Press(v, {Named(KeyName::kTab)});  // row 45, scrolled; it leads to topic 0
  // Copied after Tab and before Enter, so it holds the scrolled top and the selected link that
  // going back has to restore.
  viewer::Place before = v.place;
  Press(v, {Named(KeyName::kEnter)});
  EXPECT_EQ(v.place.topic, 0u);
  EXPECT_TRUE(v.place.empty);
  EXPECT_TRUE(v.layout.rows.empty());
  // Row 0 is the frame's top edge, so row 1 is the first one inside: 60 columns less the two sides
  // leave 58 blanks.
  EXPECT_EQ(viewer::RowText(viewer::Render(v), 1), "│" + std::string(58, ' ') + "│");
  EXPECT_NE(Screen(v).find("Topic 0: the IDE's help window opens it empty"), std::string::npos) << Screen(v);
  Press(v, {Named(KeyName::kTab), Named(KeyName::kEnter)});  // nothing to select
  EXPECT_TRUE(v.place.empty);
  Press(v, {Char('b')});
  EXPECT_EQ(v.place.topic, before.topic);
  EXPECT_EQ(v.place.top, before.top);
  EXPECT_EQ(v.place.selected, before.selected);

  // The third link leads to topic 2, the compiler's fallback: a file of
  // two topics lacks it.
  Viewer two = Started(HelpFile({Topics()[0], Topics()[2]}));
  // Shift+Tab with nothing selected goes straight to the last link, whose target is 2. This file
  // has only topics 0 and 1. The empty window still counts as a step in the history, so there is a
  // way back from it.
  Press(two, {Named(KeyName::kBackTab), Named(KeyName::kEnter)});
  EXPECT_TRUE(two.place.empty);
  EXPECT_EQ(two.history.size(), 1u);
  EXPECT_NE(Screen(two).find("leads to no topic"), std::string::npos) << Screen(two);
}

// Topic text is decoded only when shown, so a fault in it shows then.
TEST(ViewerLinks, TopicWithBrokenCodesIsRefusedWhenOpened) {
  std::vector<helpfile_fixture::TopicSpec> topics = {
      {viewer_fixture::LiteralCodes({"\x02go\x02"}), {1}},
      {{15, 1, 0, 0, 0}, {}},  // the end-of-topic sequence is missing
  };
  // The start must succeed although topic 1 is broken: the fixture's Open reports a failure if the
  // document is refused. The fault comes up only when Enter opens the topic.
  Viewer v = Started(helpfile_fixture::BuildFile(0, "", "", topics));
  Press(v, {Named(KeyName::kTab), Named(KeyName::kEnter)});
  EXPECT_EQ(v.place.topic, 0u);
  // rfind with position 0 tests for a prefix, which leaves the offset and the reason after it
  // open. A refused topic changes neither the place nor the history, only the message.
  EXPECT_EQ(v.message.rfind("Topic 1 cannot be shown: offset ", 0), 0u) << v.message;
  EXPECT_TRUE(v.history.empty());
}

TEST(ViewerHistory, KeepsAtLeastAHundredSteps) {
  Viewer v = Started(HelpFile(Topics()));
  // Neighbouring steps lead to different topics (0, 1, 2, 0 and so on), so a step lost or kept
  // twice shows at the first wrong topic on the way back.
  for (int i = 0; i < 150; ++i) {
    Press(v, {Char('g')});
    Type(v, std::to_string(i % 3));
    Press(v, {Named(KeyName::kEnter)});
  }
  ASSERT_EQ(v.place.topic, 149u % 3);
  for (int i = 149; i > 0; --i) {
    Press(v, {Named(KeyName::kBackspace)});
    ASSERT_EQ(v.place.topic, static_cast<std::size_t>((i - 1) % 3)) << i;
  }
  // The loop has returned to the topic of step 0. This last press takes back the first jump, from
  // the starting topic 0 to topic 0.
  Press(v, {Named(KeyName::kBackspace)});
  EXPECT_EQ(v.place.topic, 0u);  // where the run started
  EXPECT_TRUE(v.history.empty());
}

TEST(ViewerGoto, OpensTopicByNumberOrSaysThereIsNone) {
  Viewer v = Started(HelpFile(Topics()));
  Press(v, {Char('g')});
  // The x is dropped from the input and does not spoil it, so Enter opens topic 2.
  Type(v, "2x");  // letters are not taken
  Press(v, {Named(KeyName::kEnter)});
  EXPECT_EQ(v.place.topic, 2u);
  Press(v, {Char('g')});
  Type(v, "17");
  Press(v, {Named(KeyName::kEnter)});
  EXPECT_EQ(v.place.topic, 2u);
  // Topics count from 0, so a file with 3 topics ends at topic 2. The number asked for is named in
  // the message and the place stays.
  EXPECT_EQ(v.message, "No topic 17: the file has 3 topics");
}

// The keywords are listed in keyword order because HelpFile writes them as given and does not
// sort. "Break" and "break" differ only in case, which makes them equal keywords, and -1 is stored
// as 0xFFFF.
std::string IndexFile() {
  std::vector<Topic> topics;
  for (const char* title : {"zero", "one", "two", "three"}) topics.push_back({{title}, {}});
  return HelpFile(topics, {{"Append", 1}, {"assign", 2}, {"Assigned", 3}, {"Break", -1},
                           {"break", 2}, {"Close", 3}});
}

// The selection is a position in the entries of the index view and may be unset, so it is tested
// before it is used.
std::string Selected(const Viewer& v) {
  if (!v.index.selected) return "(none)";
  const helpfile::IndexViewEntry& entry = v.index.view.entries[*v.index.selected];
  return entry.keyword + ">" + std::to_string(entry.topic);
}

TEST(ViewerIndex, OpensWithNothingSelectedThenTypeAheadArrowsAndEnter) {
  Viewer v = Started(IndexFile(), 0);
  Press(v, {Char('i')});
  EXPECT_EQ(v.mode, viewer::Mode::kIndex);
  EXPECT_EQ(Selected(v), "(none)");
  Press(v, {Named(KeyName::kEnter)});  // nothing to open
  EXPECT_EQ(v.mode, viewer::Mode::kIndex);
  // Shown: Append assign / Assigned | Break break / Close; Break (no topic)
  // before break (topic 2) as equal keywords go by topic.
  struct Step {
    viewer::Key key;
    std::string selected;
  };
  // The typed text grows and picks the first keyword that starts with it, ignoring case: "assign"
  // gives assign, "assigne" gives Assigned. The x matches nothing but stays in the text, so the
  // first Backspace removes the x and the second the e, back to assign. Left and Right go through
  // the entries in reading order, Up and Down stay in their column.
  const Step steps[] = {
      {Char('a'), "Append>1"},         {Char('S'), "assign>2"},
      {Char('s'), "assign>2"},         {Char('i'), "assign>2"},
      {Char('g'), "assign>2"},         {Char('n'), "assign>2"},
      {Char('e'), "Assigned>3"},       {Char('x'), "Assigned>3"},  // no such keyword: stays
      {Named(KeyName::kBackspace), "Assigned>3"},
      {Named(KeyName::kBackspace), "assign>2"},
      {Named(KeyName::kRight), "Assigned>3"}, {Named(KeyName::kRight), "Break>-1"},  // over a heading
      {Named(KeyName::kEnd), "Close>3"},      {Named(KeyName::kUp), "Break>-1"},
      {Named(KeyName::kHome), "Append>1"},    {Named(KeyName::kDown), "Assigned>3"},
      {Named(KeyName::kLeft), "assign>2"},
  };
  for (const Step& s : steps) {
    Press(v, {s.key});
    EXPECT_EQ(Selected(v), s.selected) << "after " << static_cast<char>(s.key.character);
  }
  // The arrow keys have ended the earlier typed text: were "br" added to it, nothing would match
  // and assign would stay selected.
  Type(v, "br");
  EXPECT_EQ(Selected(v), "Break>-1");
  Press(v, {Named(KeyName::kEnter)});  // Break leads to no topic: an empty window
  EXPECT_EQ(v.mode, viewer::Mode::kTopic);
  EXPECT_TRUE(v.place.empty);
  EXPECT_TRUE(v.layout.rows.empty());
  // Back leads to the topic that was open before the index, with its text, and not to the index
  // itself.
  Press(v, {Named(KeyName::kBackspace)});
  EXPECT_EQ(v.place.topic, 0u);
  EXPECT_FALSE(v.place.empty);
  Press(v, {Char('i')});
  EXPECT_EQ(Selected(v), "(none)");  // again nothing selected
  Type(v, "br");
  // Typing "br" stops at the first of the two equal keywords, the one without a topic. One step to
  // the right reaches break, which opens topic 2.
  Press(v, {Named(KeyName::kRight), Named(KeyName::kEnter)});
  EXPECT_EQ(v.mode, viewer::Mode::kTopic);
  EXPECT_EQ(v.place.topic, 2u);
  Press(v, {Named(KeyName::kShiftF1), Named(KeyName::kEscape)});
  EXPECT_EQ(v.mode, viewer::Mode::kTopic);
  EXPECT_EQ(v.place.topic, 2u);
}

TEST(ViewerSearch, FindsIgnoringCaseFromThePlaceOnAndRoundAgain) {
  std::vector<Topic> topics = {
      {{"First", "a Needle here", "and NEEDLE there"}, {}},
      {{"Second", "no match"}, {}},
      {{"Third", "\x02needle\x02 in a link"}, {0}},
  };
  Viewer v = Started(HelpFile(topics), 1);
  Press(v, {Char('/')});
  Type(v, "neeDLE");
  Press(v, {Named(KeyName::kEnter)});
  struct Where {
    std::size_t topic, row, column;
  };
  // The search starts in topic 1, which has no match, and goes on to topic 2, then round to topic
  // 0. In "\x02needle\x02" the hit is at column 0, as delimiters take up no column. The fourth
  // entry is the first hit again, after a full round.
  std::vector<Where> expected = {{2, 1, 0}, {0, 1, 2}, {0, 2, 4}, {2, 1, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(v.hit) << i;
    EXPECT_EQ(v.place.topic, expected[i].topic) << i;
    EXPECT_EQ(v.hit->at.row, expected[i].row) << i;
    EXPECT_EQ(v.hit->at.column, expected[i].column) << i;
    EXPECT_EQ(v.hit->length, 6u);
    Press(v, {Char('n')});
  }
  Press(v, {Char('/')});
  Type(v, "haystack");
  Press(v, {Named(KeyName::kEnter)});
  // A failed search also clears the hit of the search before it, so no old match stays marked.
  EXPECT_FALSE(v.hit);
  EXPECT_EQ(v.message, "Not found");
}

TEST(ViewerSearch, FindInRowsStartsAtThePlace) {
  std::vector<std::string> rows = {"abcabc", "", "xABC"};
  struct Case {
    std::string pattern;
    std::size_t row, column;
    std::optional<std::pair<std::size_t, std::size_t>> found;
  };
  // The start column counts only in the first row: from row 0, column 4 the hit is at row 2,
  // column 1. There is no wrap, so "bca" from column 2 misses the match at column 1. An empty
  // pattern finds nothing, and "abcx" shows that rows are not joined for a match.
  const Case cases[] = {
      {"abc", 0, 0, {{0, 0}}}, {"abc", 0, 1, {{0, 3}}}, {"abc", 0, 4, {{2, 1}}},
      {"bca", 0, 2, std::nullopt}, {"", 0, 0, std::nullopt}, {"abcx", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<viewer::TextPlace> at = viewer::FindInRows(rows, c.pattern, c.row, c.column);
    // ASSERT stops here on a mismatch, because the comparison below reads c.found, which must not
    // be empty then.
    ASSERT_EQ(at.has_value(), c.found.has_value()) << c.pattern << c.column;
    if (at) {
      EXPECT_EQ(std::make_pair(at->row, at->column), *c.found);
    }
  }
}

TEST(ViewerScreen, FramedTopicWithTitleLinesAndStatus) {
  Viewer v = Started(HelpFile(Topics()), 0, 44, 10);
  viewer::Frame f = viewer::Render(v);
  // The IDE's frame: "Help" and the window's number.
  EXPECT_EQ(viewer::RowText(f, 0), "┌────────────────── Help ────────────── 1 ─┐");
  EXPECT_EQ(viewer::RowText(f, 1), "│Start                                     │");
  EXPECT_EQ(viewer::RowText(f, 2), "│See one and two.                          │");
  // A status wider than the terminal wraps and the window gives it rows.
  EXPECT_EQ(viewer::RowText(f, 7), "└──────────────────────────────────────────┘");
  EXPECT_EQ(viewer::RowText(f, 8), " Topic 0: a link or the index opens it");
  EXPECT_EQ(viewer::RowText(f, 9), " empty                topic 0 · line 1 of 3");
  // One letter for each column: f frame, t text, l link, s selected link. "See " gives four t
  // after the frame, then "one" is lll, " and " is five t and "two" is lll.
  EXPECT_EQ(viewer::RowRoles(f, 2).substr(0, 18), "fttttllltttttllltt");
  Press(v, {Named(KeyName::kTab), Named(KeyName::kTab)});
  // A frame is a picture of the viewer at one moment, so it has to be rendered again after keys.
  f = viewer::Render(v);
  EXPECT_EQ(viewer::RowRoles(f, 2).substr(0, 18), "fttttllltttttssstt");
  EXPECT_EQ(viewer::RowText(f, 8), " Enter: to topic 2   Tab Next  Bksp Back");
  EXPECT_EQ(viewer::RowText(f, 9), " F1 Keys              topic 0 · line 1 of 3");
  Press(v, {Named(KeyName::kEscape)});
  // Escape only leaves a request in the viewer; acting on it is up to the caller.
  EXPECT_EQ(v.request, viewer::Request::kQuit);
  Viewer wide = Started(HelpFile(Topics()), 0, 80, 10);
  EXPECT_EQ(viewer::RowText(viewer::Render(wide), 9),
            " Topic 0: a link or the index opens it empty              topic 0 · line 1 of 3");
}

// A message can hold a file name or a reader's words: every character a
// terminal takes as a control is shown as its byte, letters stay.
TEST(ViewerScreen, StatusLineShowsControlsAsBytes) {
  Viewer v = Started(HelpFile(Topics()), 0, 80, 10);
  // \xC2\x9B is the UTF-8 form of U+009B, a control above the ASCII range that some terminals read
  // like ESC [. It is shown as one code, \x9B, while \xC3\xA9 is a letter and stays as it is.
  v.message = "a\rb\nc\bd\x1B[2J\x7F\xC2\x9B\xC3\xA9";
  const std::string shown = " a\\x0Db\\x0Ac\\x08d\\x1B[2J\\x7F\\x9B\xC3\xA9  ";
  EXPECT_EQ(viewer::RowText(viewer::Render(v), 9).substr(0, shown.size()), shown);
}

TEST(ViewerScreen, LongLinesAreCutAtTheTextWidthAndSmallTerminalsAreRefused) {
  Viewer v = Started(HelpFile(Topics()), 2, 42, 10);  // 39 columns of text
  // 42 columns less two for the frame and one kept blank at the right leave 39 for text.
  EXPECT_EQ(viewer::RowText(viewer::Render(v), 2), "│" + std::string(39, '=') + " │");
  Press(v, {Named(KeyName::kRight)});  // nothing lies beside the window
  EXPECT_EQ(viewer::RowText(viewer::Render(v), 2), "│" + std::string(39, '=') + " │");
  // The smallest screen drawn is 40 by 10, so 39 columns are refused here and 9 rows below. The
  // message is centred: (39 - 18) / 2 gives 10 blanks, on row 30 / 2 = 15.
  viewer::Resize(v, 39, 30);
  viewer::Frame small = viewer::Render(v);
  EXPECT_EQ(viewer::RowText(small, 15), "          Terminal too small");
  viewer::Resize(v, 80, 9);
  EXPECT_EQ(viewer::RowText(viewer::Render(v), 4), "                               Terminal too small");
  for (int height : {0, 1}) {  // no row to draw on, or just the one for the message
    viewer::Resize(v, 60, height);
    viewer::Frame tiny = viewer::Render(v);
    // A height of 0 must give a frame without cells, and a height of 1 puts the message on row 0.
    EXPECT_EQ(tiny.cells.size(), static_cast<std::size_t>(60 * height));
    if (height == 1) {
      EXPECT_EQ(viewer::RowText(tiny, 0), std::string(21, ' ') + "Terminal too small");
    }
  }
  viewer::Resize(v, 80, 10);  // wider: the cut moves with the edge
  // 80 - 3 = 77 columns, more than the 39 shown before: the sizes refused in between have not cost
  // the topic its text.
  EXPECT_EQ(viewer::RowText(viewer::Render(v), 2), "│" + std::string(77, '=') + " │");
}

TEST(ViewerScreen, IndexInTwoColumnsUnderHeadingsAndKeysPage) {
  Viewer v = Started(IndexFile(), 0, 40, 16);  // 37 columns of text: the second column at 18
  Press(v, {Char('i')});
  viewer::Frame f = viewer::Render(v);
  std::vector<std::string> rows;
  for (int r = 1; r <= 12; ++r) rows.push_back(viewer::RowText(f, r));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "│Help index                            │", "│                                      │",
                      "│A                                     │", "│                                      │",
                      "│Append            assign              │", "│Assigned                              │",
                      "│                                      │", "│B                                     │",
                      "│                                      │", "│Break             break               │",
                      "│                                      │", "│C                                     │"}));
  const std::string plain = "f" + std::string(38, 't') + "f";
  EXPECT_EQ(viewer::RowRoles(f, 5), plain);  // nothing selected
  Press(v, {Named(KeyName::kRight)});
  // The second column starts at 37 / 2 = 18, and the bar is one narrower, 17, which leaves a gap
  // between the columns. The first Right with nothing selected takes the first entry.
  EXPECT_EQ(viewer::RowRoles(viewer::Render(v), 5), "f" + std::string(17, 's') + std::string(21, 't') + "f");
  Press(v, {Named(KeyName::kRight)});
  EXPECT_EQ(viewer::RowRoles(viewer::Render(v), 5),
            "f" + std::string(18, 't') + std::string(17, 's') + std::string(3, 't') + "f");
  Press(v, {Named(KeyName::kEscape), Named(KeyName::kF1)});
  EXPECT_NE(viewer::RowText(viewer::Render(v), 0).find(" Keys "), std::string::npos);
}

TEST(ViewerScreen, CodePageCharactersAsGlyphs) {
  // The bytes stay in the file's code page until they are drawn. \xD5 tells the two pages apart: ╒
  // in 437 and ı in 850. The others used here look the same in both, and \x01 is drawn as a glyph,
  // not sent as a control.
  std::string bytes = HelpFile({{{"\xC9\xCD\xBB \x82t\x82 \xD5 \x01"}, {}}});
  struct Case {
    codepage::CodePage page;
    std::string row;
  };
  const Case cases[] = {
      {codepage::CodePage::k437, "│╔═╗ été ╒ ☺"},
      {codepage::CodePage::k850, "│╔═╗ été ı ☺"},
  };
  for (const Case& c : cases) {
    Viewer v;
    v.width = 40;
    v.height = 10;
    v.page = c.page;
    std::string error;
    ASSERT_TRUE(viewer::StartViewer(v, viewer_fixture::Open(bytes), 0, error));
    EXPECT_EQ(viewer::RowText(viewer::Render(v), 1).substr(0, c.row.size()), c.row);
  }
}

TEST(ViewerReload, KeepsTopicAndLineAndSurvivesABrokenFile) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/help.hlp";
  std::vector<Topic> topics = Topics();
  testing_support::WriteFile(path, HelpFile(topics));
  viewer::Document doc;
  std::string error;
  // Loaded by path, unlike in the other tests, since reading again needs a file to go back to.
  ASSERT_TRUE(viewer::LoadDocument(path, doc, error)) << error;
  Viewer v;
  v.width = 60;
  v.height = 20;
  ASSERT_TRUE(viewer::StartViewer(v, std::move(doc), 1, error));
  // Three steps down make row 3 the top row, the very line changed next, so both the position and
  // the new text can be checked.
  Press(v, {Named(KeyName::kDown), Named(KeyName::kDown), Named(KeyName::kDown)});

  topics[1].lines[3] = "row 3, changed";
  testing_support::WriteFile(path, HelpFile(topics));
  Press(v, {Char('r')});
  EXPECT_EQ(v.place.topic, 1u);
  EXPECT_EQ(v.place.top, 3u);
  EXPECT_EQ(v.layout.rows[3], "row 3, changed");
  EXPECT_EQ(v.message, "Read again: 3 topics");

  std::string whole = HelpFile(topics);
  // Without its last 4 bytes the file is refused as a whole. The document already in the viewer
  // stays in use, and the message says where the reading failed.
  testing_support::WriteFile(path, whole.substr(0, whole.size() - 4));  // still being written
  Press(v, {Char('r')});
  EXPECT_EQ(v.layout.rows[3], "row 3, changed");
  EXPECT_EQ(v.message.rfind("Not read again, the last good version stays: offset ", 0), 0u)
      << v.message;

  topics[1].lines.resize(5);  // the line in view is gone: the end comes into view
  testing_support::WriteFile(path, HelpFile(topics));
  // kEnd still works on the old 60 rows and scrolls far down. After the reading only 5 rows are
  // left, which all fit in the window, so the top goes back to 0.
  Press(v, {Named(KeyName::kEnd), Char('r')});
  EXPECT_EQ(v.place.topic, 1u);
  EXPECT_EQ(v.place.top, 0u);
  topics = {{{"Only"}, {}}};  // the topic itself is gone
  testing_support::WriteFile(path, HelpFile(topics));
  Press(v, {Char('r')});
  // With its topic gone the viewer falls back to topic 0, and the message names the topic that was
  // lost.
  EXPECT_EQ(v.place.topic, 0u);
  EXPECT_EQ(v.message, "Topic 1 is no longer in the file");
}

}  // namespace
