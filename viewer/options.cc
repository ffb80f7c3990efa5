#include "viewer/options.h"

#include "helpfile/index_view.h"
#include "viewer/utf8.h"

namespace viewer {

namespace {

bool ParseCount(const std::string& text, std::size_t& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

// The keyword as topic text bytes; nothing when the code page lacks one of
// its characters (or it is not UTF-8), so that no keyword can match.
std::optional<std::string> ToPage(codepage::CodePage page, const std::string& utf8) {
  std::optional<std::u32string> characters = DecodeUtf8(utf8);
  if (!characters) return std::nullopt;
  std::string bytes;
  for (char32_t c : *characters) {
    std::optional<unsigned char> byte = codepage::FromUnicode(page, c);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& words, Options& options, std::string& error) {
  std::vector<std::string> operands;
  bool only_operands = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (only_operands || word.size() < 2 || word[0] != '-') {
      operands.push_back(word);
      continue;
    }
    std::string name = word, value;
    bool has_value = false;
    if (std::size_t eq = word.find('='); eq != std::string::npos) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
      has_value = true;
    }
    auto take_value = [&]() {
      if (has_value) return true;
      if (i + 1 >= words.size()) return false;
      value = words[++i];
      return true;
    };
    if (name == "--") {
      only_operands = true;
    } else if (name == "--help" && !has_value) {
      options.help = true;
    } else if (name == "--version" && !has_value) {
      options.version = true;
    } else if (name == "--watch" && !has_value) {
      options.watch = true;
    } else if (name == "--topic") {
      std::size_t topic = 0;
      if (!take_value() || !ParseCount(value, topic)) {
        error = "--topic needs a topic number";
        return false;
      }
      options.topic = topic;
    } else if (name == "--source") {
      if (!take_value() || value.empty()) {
        error = "--source needs a file name";
        return false;
      }
      options.source = value;
    } else if (name == "--codepage") {
      std::optional<codepage::CodePage> page;
      if (take_value()) page = codepage::ParseCodePage(value);
      if (!page) {
        error = "--codepage takes 437 or 850";
        return false;
      }
      options.page = *page;
    } else {
      error = "unknown option " + word;
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (operands.empty() || operands.size() > 2) {
    error = operands.empty() ? "no help file named" : "too many arguments";
    return false;
  }
  options.file = operands[0];
  if (operands.size() == 2) options.keyword = operands[1];
  return true;
}

bool StartTopic(const Document& doc, const Options& options, std::size_t& topic,
                std::string& error) {
  std::size_t count = TopicCount(doc);
  if (count == 0) {
    error = "the file has no topics";
    return false;
  }
  if (options.keyword) {
    std::optional<std::string> bytes = ToPage(options.page, *options.keyword);
    std::optional<std::size_t> entry;
    if (bytes) entry = helpfile::FindKeyword(doc.file.index, *bytes);
    if (!entry) {
      error = "no keyword \"" + *options.keyword + "\" in the index";
      return false;
    }
    int target = doc.file.index[*entry].topic;
    if (target < 0 || static_cast<std::size_t>(target) >= count) {
      error = "the keyword \"" + *options.keyword + "\" leads to no topic";
      return false;
    }
    topic = static_cast<std::size_t>(target);
    return true;
  }
  topic = options.topic.value_or(0);
  if (topic >= count) {
    error = "no topic " + std::to_string(topic) + ": the file has " + std::to_string(count) +
            " topics";
    return false;
  }
  return true;
}

}  // namespace viewer
