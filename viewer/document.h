// The help file a viewer shows: its bytes as last read, what the reader
// found in them, and the file's stamp for noticing a rewrite.
//
// The one place where the viewer calls the reader: the file's records are
// checked when it is opened, and a topic's text is decoded when it is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "helpfile/reader.h"

namespace viewer {

struct FileStamp {
  long long size = -1;
  long long modified_ns = 0;  // modification time in nanoseconds
  bool operator==(const FileStamp&) const = default;
};

struct Document {
  std::string path;
  std::string bytes;
  helpfile::HelpFile file;
  FileStamp stamp;
};

struct TopicRecord {
  std::vector<std::string> lines;        // keyword delimiters kept as 0x02
  std::vector<std::uint16_t> keywords;   // target of each cross reference
};

/// The file's size and modification time; nothing when it cannot be read.
std::optional<FileStamp> StampOf(const std::string& path);

/// Reads `path` and checks it. On failure `error` holds what went wrong: the
/// reader's own description of the fault, or why the file could not be read.
bool LoadDocument(const std::string& path, Document& doc, std::string& error);
/// The same for bytes already in memory.
bool OpenDocument(std::string bytes, Document& doc, std::string& error);

std::size_t TopicCount(const Document& doc);

/// Decodes topic `topic` (below TopicCount); on a fault in its codes
/// `error` holds the reader's description.
bool ReadTopic(const Document& doc, std::size_t topic, TopicRecord& text, std::string& error);

}  // namespace viewer
