/*
 * Turns the command line into Options and then chooses the topic to show first. ParseOptions comes
 * first and needs no file; StartTopic needs its result and the opened document, because keywords
 * and topic numbers are checked against that file. Both return false with the reason in `error`.
 */
#include "viewer/options.h"

#include "common/utf8.h"
#include "helpfile/index_view.h"

namespace viewer {

namespace {

bool ParseCount(const std::string& text, std::size_t& value) {
  // Nine digits give at most 999999999, which fits 32 bits, so the loop needs no overflow check. A
  // sign or a space is refused as a non-digit.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "42" becomes 4, then 4 * 10 + 2 = 42.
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
    // One character without a byte rejects the whole keyword; leaving it out could match a
    // different one.
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace

constexpr char kUsage[] =
    "Usage: Helpview [--topic N] [--watch] [--source SOURCE] [--codepage 437|850] FILE [KEYWORD]\n";

constexpr char kHelp[] =
    "Shows a compiled help file as the IDE's help window does, from the topic of\n"
    "KEYWORD in its index, or topic N, or topic 0; F1 lists the keys. Into a pipe it\n"
    "prints that topic as text.\n"
    "  --topic N           start on topic N (from 0)\n"
    "  --watch             read the file again when it changes\n"
    "  --source SOURCE     the help source, opened in the editor on a key\n"
    "  --codepage 437|850  the DOS character set of the help text (default 437)\n"
    "  -h, --help          this text\n"
    "  --version           the program's version\n";

// `true` marks an option that takes a value. ParseOptions needs a branch for each name here, since
// its chain has no final else and would pass over a new one silently.
constexpr ToolOption kOptions[] = {
    {"topic", true}, {"watch"}, {"source", true}, {"codepage", true}};

const ToolCommand kCommand = {"Helpview", kUsage, kHelp, kOptions};

bool ParseOptions(const std::vector<std::string>& words, Options& options, std::string& error) {
  ToolArguments args;
  if (!ParseToolArguments(kCommand.options, words, args, error)) return false;
  options.help = args.help;
  options.version = args.version;
  // A later entry overwrites an earlier one of the same name.
  for (const ToolArguments::Given& given : args.options) {
    const std::string& value = given.value;
    if (given.name == "watch") {
      options.watch = true;
    } else if (given.name == "topic") {
      std::size_t topic = 0;
      if (!ParseCount(value, topic)) {
        error = "--topic needs a topic number";
        return false;
      }
      options.topic = topic;
    } else if (given.name == "source") {
      if (value.empty()) {
        error = "--source needs a file name";
        return false;
      }
      options.source = value;
    } else if (given.name == "codepage") {
      std::optional<codepage::CodePage> page = codepage::ParseCodePage(value);
      if (!page) {
        error = "--codepage takes 437 or 850";
        return false;
      }
      options.page = *page;
    }
  }
  const std::vector<std::string>& operands = args.operands;
  // Help and version need no file, so this comes before the operand count. It comes after the
  // loop, so a bad option value found there still fails.
  if (options.help || options.version) return true;
  if (operands.empty() || operands.size() > 2) {
    error = operands.empty() ? "no help file named" : "too many arguments";
    return false;
  }
  options.file = operands[0];
  // The keyword stays unset without a second operand; StartTopic tells the two cases apart by
  // that, not by an empty text.
  if (operands.size() == 2) options.keyword = operands[1];
  return true;
}

bool StartTopic(const Document& doc, const Options& options, std::size_t& topic,
                std::string& error) {
  std::size_t count = TopicCount(doc);
  // Tested first, because even the default topic 0 does not exist in an empty file.
  if (count == 0) {
    error = "the file has no topics";
    return false;
  }
  // A keyword takes precedence: with both a keyword and --topic 5, the 5 is not looked at, even
  // when the keyword is missing from the index.
  if (options.keyword) {
    std::optional<std::string> bytes = ToPage(options.page, *options.keyword);
    std::optional<std::size_t> entry;
    // A keyword that cannot be written in the code page leaves `entry` empty and gets the same
    // error as one that is not in the index.
    if (bytes) entry = helpfile::FindKeyword(doc.file.index, *bytes);
    if (!entry) {
      error = "no keyword \"" + *options.keyword + "\" in the index";
      return false;
    }
    int target = doc.file.index[*entry].topic;
    // The index may hold a target outside the file: with 12 topics only 0 to 11 pass. Topic 0 is
    // accepted here, whereas opening such an entry on the index screen shows the empty window.
    if (target < 0 || static_cast<std::size_t>(target) >= count) {
      error = "the keyword \"" + *options.keyword + "\" leads to no topic";
      return false;
    }
    topic = static_cast<std::size_t>(target);
    return true;
  }
  topic = options.topic.value_or(0);
  // Topics count from 0, so in a file of 12 topics --topic 11 is the last accepted and --topic 12
  // fails.
  if (topic >= count) {
    error = "no topic " + std::to_string(topic) + ": the file has " + std::to_string(count) +
            " topics";
    return false;
  }
  return true;
}

}  // namespace viewer
