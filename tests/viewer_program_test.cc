// Helpview as a program into a pipe: exit codes, and the starting topic
// printed as text; and the compiled sample read through the keys alone.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "test_support.h"
#include "viewer/navigation.h"
#include "viewer/viewer.h"

namespace {

// Compiles the sample help source in memory and checks the result in two ways. The first test,
// built only where the program's path is defined, writes the bytes to a temporary folder and runs
// the program on them once per table row, comparing exit code and output. The second opens the
// bytes in-process and drives the viewer with key events, reading its state after each. Each test
// compiles the sample for itself, so they share no state.
std::string SampleSource() { return testing_support::ReadFile(PROJECT_ROOT_DIR "/examples/sample.txt"); }

#if defined(Helpview_PATH)

// The rows fall into three groups: exit code 2 for a command line that is refused, 1 for a file,
// keyword or topic that cannot be opened, 0 for a run that prints. File names are relative, so
// each run has to take place in the temporary folder.
TEST(ViewerProgram, ExitCodesAndTheTopicInAPipe) {
  std::string dir = testing_support::MakeTempDir();
  CompileResult compiled = CompileHelpSource({"sample.txt", SampleSource()}, BinarySink::kMemory);
  testing_support::WriteFile(dir + "/sample.hlp", compiled.help_file);
  testing_support::WriteFile(dir + "/broken.hlp", compiled.help_file.substr(0, 100));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    // Compared as a prefix, so "Helpview " accepts whatever follows it. An empty string matches
    // any output.
    std::string output_start;
  };
  const Case cases[] = {
      {{}, 2, ""},
      {{"--bogus", "sample.hlp"}, 2, ""},
      {{"--topic", "x", "sample.hlp"}, 2, ""},
      {{"sample.hlp", "a", "b"}, 2, ""},
      {{"missing.hlp"}, 1, ""},
      {{"broken.hlp"}, 1, ""},
      {{"sample.hlp", "nothing"}, 1, ""},
      {{"--topic", "99", "sample.hlp"}, 1, ""},
      {{"sample.hlp"}, 0, "About this help\n\nThe IDE's help window never shows"},
      {{"sample.hlp", "SEARCH"}, 0, "Searching\n\nCtrl+Q F finds a text"},
      {{"--watch", "--topic", "2", "sample.hlp"}, 0,
       "Cross references\n\nA highlighted word leads to another topic. Move to it with Tab\n"
       "and press Enter; Alt+F1 goes back to the topic you came from.\nSee also [Help on help].\n"},
      {{"--help"}, 0, "Usage: Helpview [--topic N] [--watch]"},
      {{"--version"}, 0, "Helpview "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {Helpview_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testing_support::ProgramResult result = testing_support::RunProgram(argv, "", dir);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.exit_code, c.exit_code) << shown;
    // substr cuts at the end of a shorter output, so too little text fails the comparison and does
    // not throw.
    EXPECT_EQ(result.output.substr(0, c.output_start.size()), c.output_start) << shown;
    // The prefix of a failing row is empty and would accept anything; this check demands that no
    // output came at all.
    if (c.exit_code != 0) {
      EXPECT_EQ(result.output, "") << shown;
    }
  }
}

#endif

// Every topic of the sample can be reached from the first through the
// cross references or the index, and Backspace comes back each time.
TEST(ViewerSample, EveryTopicIsReachedAndBackspaceReturns) {
  CompileResult compiled = CompileHelpSource({"sample.txt", SampleSource()}, BinarySink::kMemory);
  viewer::Document doc;
  std::string error;
  ASSERT_TRUE(viewer::OpenDocument(compiled.help_file, doc, error)) << error;
  // Counted here because doc is moved into the viewer below.
  std::size_t topics = viewer::TopicCount(doc);
  viewer::Viewer v;
  v.width = 100;
  v.height = 40;
  ASSERT_TRUE(viewer::StartViewer(v, std::move(doc), 0, error)) << error;

  std::set<std::size_t> reached = {0};
  // A topic is pushed only when its insertion into reached is new, so the walk ends even where
  // topics refer to each other in a circle.
  std::vector<std::size_t> to_visit = {0};
  while (!to_visit.empty()) {  // through the cross references, as a reader tabs
    std::size_t topic = to_visit.back();
    to_visit.pop_back();
    // Emptied so that entries left from another topic cannot satisfy the history check after
    // Enter.
    v.history.clear();
    ASSERT_TRUE(viewer::OpenPlace(v, viewer::Place{topic, 0, std::nullopt, false}));
    for (std::size_t link = 0; link < v.layout.links.size(); ++link) {
      // One Tab per round is enough because Backspace restores the selection: the third round
      // starts on the second link and moves to the third.
      viewer::HandleKey(v, viewer::Named(viewer::KeyName::kTab));
      viewer::Place before = v.place;
      viewer::HandleKey(v, viewer::Named(viewer::KeyName::kEnter));
      ASSERT_NE(v.history.size(), 0u) << "topic " << topic << " link " << link << ": " << v.message;
      if (reached.insert(v.place.topic).second) to_visit.push_back(v.place.topic);
      viewer::HandleKey(v, viewer::Named(viewer::KeyName::kBackspace));
      EXPECT_EQ(v.place.topic, before.topic);
      EXPECT_EQ(v.place.selected, before.selected);
    }
  }
  std::set<std::size_t> from_index;
  // The index opens with nothing selected: Home selects the first entry.
  for (std::size_t entry = 0; entry < v.index.view.entries.size(); ++entry) {
    // Enter leaves the index, so each round opens it again and counts from the first entry: entry
    // 2 takes Home and two steps right.
    viewer::HandleKey(v, viewer::Char(U'i'));
    viewer::HandleKey(v, viewer::Named(viewer::KeyName::kHome));
    for (std::size_t step = 0; step < entry; ++step) viewer::HandleKey(v, viewer::Named(viewer::KeyName::kRight));
    viewer::HandleKey(v, viewer::Named(viewer::KeyName::kEnter));
    ASSERT_EQ(v.mode, viewer::Mode::kTopic) << v.message;
    ASSERT_FALSE(v.place.empty) << "entry " << entry;
    from_index.insert(v.place.topic);
  }
  // Merged only now; from_index stays separate so that the index's own coverage can be checked
  // below.
  reached.insert(from_index.begin(), from_index.end());
  EXPECT_EQ(reached.size(), topics);
  // The sample's index names every topic but topic 0, which the IDE never shows.
  EXPECT_EQ(from_index.size(), topics - 1);
  // The size alone would also fit a set that holds topic 0 and lacks another one.
  EXPECT_FALSE(from_index.contains(0));
}

}  // namespace
