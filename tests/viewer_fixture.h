// Help files for the viewer's tests, written from topic lines: every
// character as a literal code, "\x02" for a keyword delimiter.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "helpfile_fixture.h"
#include "viewer/document.h"

namespace viewer_fixture {

struct Topic {
  std::vector<std::string> lines;
  std::vector<unsigned> targets;  // of the cross references, in reading order
};

inline std::vector<int> LiteralCodes(const std::vector<std::string>& lines) {
  std::vector<int> codes;
  for (const std::string& line : lines) {
    for (unsigned char c : line) {
      codes.insert(codes.end(), {15, c & 15, c >> 4});
    }
    codes.push_back(0);
  }
  codes.insert(codes.end(), {0, 15, 1, 0, 0});
  return codes;
}

/// `index`: keywords (in keyword order) with their topics, -1 for none.
inline std::string HelpFile(const std::vector<Topic>& topics,
                            const std::vector<std::pair<std::string, int>>& index = {}) {
  std::string entries;
  for (const auto& [keyword, topic] : index) {
    entries += static_cast<char>(keyword.size()) + keyword +
               helpfile_fixture::Word(static_cast<unsigned>(topic) & 0xFFFF);
  }
  std::vector<helpfile_fixture::TopicSpec> specs;
  for (const Topic& topic : topics) {
    specs.push_back({LiteralCodes(topic.lines), topic.targets});
  }
  return helpfile_fixture::BuildFile(static_cast<unsigned>(index.size()), entries, "", specs);
}

inline viewer::Document Open(const std::string& bytes) {
  viewer::Document doc;
  std::string error;
  if (!viewer::OpenDocument(bytes, doc, error)) ADD_FAILURE() << "fixture rejected: " << error;
  return doc;
}

}  // namespace viewer_fixture
