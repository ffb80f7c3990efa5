#include "viewer/document.h"

#include <sys/stat.h>

#include "common/whole_file.h"


namespace viewer {

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<long long>(info.st_size);
  stamp.modified_ns = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                      info.st_mtim.tv_nsec;
  return stamp;
}

bool LoadDocument(const std::string& path, Document& doc, std::string& error) {
  // The stamp is taken before the read: a rewrite during the read then
  // shows as a change at the next look.
  std::optional<FileStamp> stamp = StampOf(path);
  std::string bytes;
  // Reading stops past the longest help file, so that a device or a huge
  // file cannot fill the memory; the reader then finds it too long.
  if (!ReadWholeFile(path, helpfile::kMaxFileSize, bytes, error)) return false;
  if (!OpenDocument(std::move(bytes), doc, error)) return false;
  doc.path = path;
  doc.stamp = stamp.value_or(FileStamp{});
  return true;
}

bool OpenDocument(std::string bytes, Document& doc, std::string& error) {
  helpfile::ParseResult result = helpfile::ScanHelpFile(bytes);
  if (!result.file) {
    error = helpfile::FormatError(result.error);
    return false;
  }
  doc.bytes = std::move(bytes);
  doc.file = std::move(*result.file);
  return true;
}

std::size_t TopicCount(const Document& doc) { return doc.file.topics.size(); }

bool ReadTopic(const Document& doc, std::size_t topic, TopicRecord& text, std::string& error) {
  if (topic >= doc.file.topics.size()) {
    error = "no topic " + std::to_string(topic);
    return false;
  }
  helpfile::TopicResult decoded = helpfile::DecodeTopic(doc.bytes, doc.file, topic);
  if (!decoded.text) {
    error = helpfile::FormatError(decoded.error);
    return false;
  }
  text.lines = std::move(decoded.text->lines);
  text.keywords = doc.file.topics[topic].keywords;
  return true;
}

}  // namespace viewer
