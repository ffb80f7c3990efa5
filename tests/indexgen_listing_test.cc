/*
 * Checks the title listing against fixed cases and against a plain model. Build runs the real code
 * through AddTitle and SortListing, while WalkFromTheHead links the same titles one by one with
 * index_walk::Insert. Both give pairs of entry text and label, so one comparison covers cutting,
 * filling and order. Labels are reading positions from 1, which tells equal titles apart after
 * sorting.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "indexgen/index_generator.h"
#include "index_walk.h"

namespace {

using Listed = std::vector<std::pair<std::string, int>>;  // entry, label

// The titles with the labels 1, 2, ... in reading order, listed.
Listed Build(const std::vector<std::string>& titles) {
  TitleListing listing;
  for (std::size_t i = 0; i < titles.size(); ++i) AddTitle(listing, titles[i], static_cast<std::uint16_t>(i + 1));
  SortListing(listing);
  Listed listed;
  for (const ListedTitle& entry : listing.titles) listed.emplace_back(std::string(TitleView(entry)), entry.label);
  return listed;
}

std::string Fill(std::string title) {
  title.resize(kEntryWidth, ' ');
  return title;
}

// Works out the entry text without the listing's own code, so that a mistake there is not repeated
// in the expected value.
std::string FitPlainly(std::string title) {
  std::size_t two = title.find("  ");
  // The first of the two blanks stays: in "Hello world  more text" they start at 11, so 12
  // characters are kept. A title that starts with two blanks shrinks to one blank and fills up as
  // an empty entry.
  if (two != std::string::npos) title = title.substr(0, two + 1);
  if (title.size() > 39) title = title.substr(0, 39);
  while (title.size() < 39) title += ' ';
  return title;
}

Listed WalkFromTheHead(const std::vector<std::string>& titles) {
  Listed listed;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    index_walk::Insert(listed, {FitPlainly(titles[i].substr(0, 128)), static_cast<int>(i + 1)},
                       [](const auto& entry) { return std::string_view(entry.first); });
  }
  return listed;
}

TEST(Listing, TitleIsCutAtTwoBlanksAndFilledTo39) {
  struct Case {
    std::string title;
    std::string entry;
  } cases[] = {
      {"Hello world  more text", Fill("Hello world ")},
      {"single blanks only stay whole", Fill("single blanks only stay whole")},
      {"a title that runs on for well over thirty-nine columns", "a title that runs on for well over thir"},
      {"  starts with two blanks", Fill("")},
      {"", Fill("")},
      {"trailing blank ", Fill("trailing blank ")},
      {"ends in two  ", Fill("ends in two ")},
      {"Mixed CASE kept", Fill("Mixed CASE kept")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Build({c.title}), (Listed{{c.entry, 1}})) << c.title;
  }
}

// No two titles in a case are equal, so reading order cannot matter. Folding goes to upper case,
// which puts '_' (95) behind 'Z' (90); folding to lower case would put it in front of 'z' (122).
// The byte E9 must compare as 233, behind the letters, and not as a negative char.
TEST(Listing, CaseBlindOrderOfDifferentTitles) {
  struct Case {
    std::vector<std::string> titles;
    std::vector<std::string> order;
  } cases[] = {
      {{"ABD", "abc"}, {"abc", "ABD"}},
      {{"AB_C", "ABZ"}, {"ABZ", "AB_C"}},
      {{"abz", "AB_C", "ab"}, {"ab", "abz", "AB_C"}},
      {{"\xE9t\xE9", "zebra", "Apple"}, {"Apple", "zebra", "\xE9t\xE9"}},
      {{"print line", "print", "Print!"}, {"print", "print line", "Print!"}},
      {{"m", "b", "z", "a"}, {"a", "b", "m", "z"}},
  };
  for (const Case& c : cases) {
    Listed expected;
    for (const std::string& title : c.order) {
      // The label is the title's place in the reading order plus 1. Each title in `order` must
      // also stand in `titles`, or the search runs off the end.
      std::size_t read_as = 0;
      while (c.titles[read_as] != title) ++read_as;
      expected.emplace_back(Fill(title), static_cast<int>(read_as + 1));
    }
    EXPECT_EQ(Build(c.titles), expected) << c.titles.front();
  }
}

// An equal title goes right behind the head if the head equals it, else in front of its equals.
// "Same", "SAME", "same" gives 1, then 1 2, then 1 3 2. With "Less" as head, the later ones land
// in front each time: 1 4 3 2.
TEST(Listing, EqualTitlesDependOnWhetherTheyStartTheListing) {
  struct Case {
    std::vector<std::string> titles;
    std::vector<int> order;  // labels = reading order from 1
  } cases[] = {
      {{"Same", "SAME", "same"}, {1, 3, 2}},
      {{"Less", "Same", "SAME", "same"}, {1, 4, 3, 2}},
      {{"Same", "SAME", "Less", "same"}, {3, 4, 1, 2}},
      {{"b", "a", "b", "b"}, {2, 4, 3, 1}},
      {{"x", "x", "x", "x", "x"}, {1, 5, 4, 3, 2}},
      {{"a", "b", "a", "b"}, {1, 3, 4, 2}},
  };
  for (const Case& c : cases) {
    Listed listed = Build(c.titles);
    std::vector<int> order;
    for (const auto& node : listed) order.push_back(node.second);
    EXPECT_EQ(order, c.order) << c.titles.front() << " " << c.titles.back();
  }
}

TEST(Listing, MatchesTheWalkFromTheHeadOnRandomTitles) {
  // The fixed seed repeats the same titles on every run, so the round number in a failure is
  // enough to find the case again.
  std::mt19937 random(20240611);
  // Few letters in both cases make equal titles likely. The others bring in blanks, '_' between
  // the two cases, and a byte above 127.
  const std::string alphabets[] = {"aA", "abAB ", "aB_z", std::string("a\xE9 Z", 4)};
  for (int round = 0; round < 3000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    int count = 1 + static_cast<int>(random() % 40);
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) {
      // Mostly short titles, so that equal ones are frequent; now and then
      // one past 39 columns or with two blanks in it.
      int length = static_cast<int>(random() % 4);
      // Lengths 38 to 41 lie on both sides of the cut at 39.
      if (random() % 16 == 0) length = 38 + static_cast<int>(random() % 4);
      std::string title;
      for (int k = 0; k < length; ++k) title += alphabet[random() % alphabet.size()];
      titles.push_back(title);
    }
    ASSERT_EQ(Build(titles), WalkFromTheHead(titles)) << "round " << round;
  }
}

}  // namespace
