/*
 * Checks a help file held in memory, record by record in their fixed order, and stops at the first
 * broken rule, keeping its offset and a message. The read functions share one ReadState: each
 * starts at st.pos, moves it past its record, fills its part of st.file, and returns false once
 * Fail has stored a fault. Their order matters, because index entries and cross references are
 * checked against the topic count from the context record, and text records against the positions
 * in it. Scan leaves the topics' codes undecoded; DecodeTopic later finds them by the positions
 * and byte counts the scan stored, and ParseHelpFile does so for every topic the scan got through.
 */
#include "helpfile/reader.h"

#include <algorithm>
#include <cstdio>

#include "common/keyword_order.h"
#include "helpfile/show_text.h"

namespace helpfile {

namespace {

namespace hf = helpformat;

// One parse: the bytes, the read position, what was read so far, and the
// first fault found.
struct ReadState {
  // A view into the caller's memory, which must stay alive while the parse runs. Keywords and the
  // description are copied out of it.
  std::string_view bytes;
  std::size_t pos = 0;
  HelpFile file;
  std::optional<ParseError> error;
};

// A record's head as read: where it starts, its body and the body's length.
struct Record {
  std::size_t position = 0;
  std::size_t body = 0;
  // As the file states it; it may reach past the end of the file until RequireBody has accepted
  // it.
  std::size_t length = 0;
};

// `digits` is the least width, filled with zeros: 10 gives 0x0A, and 0x1234 with 6 digits gives
// 0x001234. The buffer has room for the 16 digits of a 64-bit value.
std::string Hex(std::size_t value, int digits = 2) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*zX", digits, value);
  return text;
}

std::string Num(std::size_t value) { return std::to_string(value); }

std::string Count(std::size_t value, const std::string& one, const std::string& many) {
  return Num(value) + " " + (value == 1 ? one : many);
}

// Returns false so that a check can store its fault and leave in one statement. A second call
// would replace the first fault, so callers must return at once.
bool Fail(ReadState& st, std::size_t offset, std::string message) {
  st.error = ParseError{offset, std::move(message)};
  return false;
}

// Does no bounds check: the caller must have shown that `at` lies inside the file. The cast keeps
// bytes above 127 from becoming negative where char is signed.
unsigned char Byte(const ReadState& st, std::size_t at) {
  return static_cast<unsigned char>(st.bytes[at]);
}

// Low byte first: the bytes 34 12 (hex) give 0x1234. Both bytes must lie inside the file.
std::size_t Word(const ReadState& st, std::size_t at) {
  return Byte(st, at) | (Byte(st, at + 1) << 8);
}

// Gives 0 at or past the end, where a plain unsigned subtraction would wrap to a huge count.
std::size_t Left(const ReadState& st, std::size_t at) {
  return at < st.bytes.size() ? st.bytes.size() - at : 0;
}

bool CheckSignature(ReadState& st) {
  // The bytes that are there are compared before the length is judged, so a short file of another
  // kind is reported at its first wrong byte. An empty file passes the loop and fails at offset 0.
  std::size_t have = std::min(st.bytes.size(), sizeof hf::kSignature);
  for (std::size_t i = 0; i < have; ++i) {
    if (Byte(st, i) != hf::kSignature[i]) {
      return Fail(st, i, "signature byte " + Num(i) + " is " + Hex(Byte(st, i)) +
                             ", every help file has " + Hex(hf::kSignature[i]) + " there");
    }
  }
  if (have < sizeof hf::kSignature) {
    return Fail(st, have, "the file ends inside the 40-byte signature block, after " +
                              Count(have, "byte", "bytes"));
  }
  st.pos = have;
  return true;
}

// Reads the type byte and the length word at the read position.
bool ReadHead(ReadState& st, unsigned char type, const std::string& name, Record& rec) {
  // The read position stays on the type byte here; RequireBody moves it once the body is known to
  // fit. The type is tested before the room for the head, so a single stray byte at the end is
  // reported as a wrong record type.
  rec.position = st.pos;
  std::size_t left = Left(st, st.pos);
  if (left == 0) {
    return Fail(st, st.pos, "the file ends where the " + name + " (type " + Num(type) +
                                ") should begin");
  }
  if (Byte(st, st.pos) != type) {
    return Fail(st, st.pos, "expected the " + name + " (type " + Num(type) +
                                "), found a record of type " + Num(Byte(st, st.pos)));
  }
  if (left < hf::kRecordHeadSize) {
    return Fail(st, st.pos, "the file ends inside the head of the " + name);
  }
  rec.body = st.pos + hf::kRecordHeadSize;
  rec.length = Word(st, st.pos + 1);
  return true;
}

// Must succeed before the body's bytes are read, since Byte does not check its offset. On success
// st.pos already stands at the next record, so callers reach the body's fields through rec.body.
bool RequireBody(ReadState& st, const std::string& name, const Record& rec) {
  std::size_t left = Left(st, rec.body);
  if (rec.length > left) {
    return Fail(st, rec.position + 1, "the length word of the " + name + " gives " +
                                          Count(rec.length, "byte", "bytes") +
                                          ", but the file has only " +
                                          Count(left, "byte", "bytes") + " after its head");
  }
  st.pos = rec.body + rec.length;
  return true;
}

// `why` goes straight onto the end of the message, so it brings its own leading space; callers use
// it to show how the expected length came about.
bool RequireLength(ReadState& st, const std::string& name, const Record& rec,
                   std::size_t expected, const std::string& why) {
  if (rec.length == expected) return true;
  return Fail(st, rec.position + 1, "the length of the " + name + " is " + Num(rec.length) +
                                        ", it must be " + Num(expected) + why);
}

bool ReadHeader(ReadState& st) {
  const std::string name = "header record";
  Record rec;
  // The length is checked before the body is looked for, so a wrong length word is reported as
  // such even when the file also ends too soon.
  if (!ReadHead(st, hf::kHeaderRecord, name, rec) ||
      !RequireLength(st, name, rec, sizeof hf::kHeaderBody, "") ||
      !RequireBody(st, name, rec)) {
    return false;
  }
  for (std::size_t i = 0; i < sizeof hf::kHeaderBody; ++i) {
    if (Byte(st, rec.body + i) != hf::kHeaderBody[i]) {
      return Fail(st, rec.body + i, "header byte " + Num(i) + " is " +
                                        Hex(Byte(st, rec.body + i)) +
                                        ", every help file has " + Hex(hf::kHeaderBody[i]) +
                                        " there");
    }
  }
  return true;
}

// What a compiler's choice leaves in entries 1 to 13: distinct characters,
// the most frequent first, and once none is left to choose the last chosen
// one (entry 0 when none was chosen) repeated to the end. `table_at` is the
// offset of entry 0.
bool CheckTableEntries(ReadState& st, std::size_t table_at) {
  const CompressionTable& table = st.file.compression;
  std::size_t last = hf::kCompressionEntries - 1;
  // For the entries e, t, a, a, ... a the run of equal entries begins at 3, so tail moves from 13
  // down to 3. It stops at 1, which keeps entry 0 out of the run.
  std::size_t tail = last;  // first entry of the run of equal entries at the end
  while (tail > 1 && table[tail - 1] == table[last]) --tail;
  if (tail == 1 && table[1] == 0) return true;  // no character was counted
  // The repeated tail is checked too. A table with e in entry 1 and 0 from there on fails at entry
  // 2, because 0 is allowed only when entries 1 to 13 are all 0.
  for (std::size_t k = 1; k <= last; ++k) {
    if (!hf::CountedForTable(table[k])) {
      return Fail(st, table_at + k, "compression table entry " + Num(k) + " is " + Hex(table[k]) +
                                        ", a character no compiler puts in the table (it "
                                        "counts 32 to 254, never 126)");
    }
  }
  // Entries after tail equal entry tail, so only those up to it must differ from each other. With
  // e, t, t, a, a, ... entry 3 equals its neighbour and gets the first message; with e, t, e, a,
  // a, ... it equals entry 1 and gets the second.
  for (std::size_t k = 2; k <= tail; ++k) {
    for (std::size_t i = 1; i < k; ++i) {
      if (table[i] != table[k]) continue;
      if (i + 1 == k) {
        return Fail(st, table_at + k, "compression table entry " + Num(k) + " repeats entry " +
                                          Num(i) + " (" + Hex(table[k]) +
                                          "), but a later entry differs: only the last chosen "
                                          "character repeats, to the end of the table");
      }
      return Fail(st, table_at + k, "compression table entry " + Num(k) + " is " +
                                        Hex(table[k]) + ", already entry " + Num(i) +
                                        ": each character is chosen once");
    }
  }
  return true;
}

bool ReadCompression(ReadState& st) {
  const std::string name = "compression record";
  Record rec;
  if (!ReadHead(st, hf::kCompressionRecord, name, rec) ||
      !RequireLength(st, name, rec, 1 + hf::kCompressionEntries,
                     " (the compression type and 14 table entries)") ||
      !RequireBody(st, name, rec)) {
    return false;
  }
  // The type is the body's first byte, and the table follows at rec.body + 1.
  if (Byte(st, rec.body) != hf::kCompressionType) {
    return Fail(st, rec.body, "the compression type is " + Num(Byte(st, rec.body)) +
                                  ", it must be " + Num(hf::kCompressionType));
  }
  for (std::size_t k = 0; k < hf::kCompressionEntries; ++k) {
    st.file.compression[k] = Byte(st, rec.body + 1 + k);
  }
  if (st.file.compression[0] != 0) {
    return Fail(st, rec.body + 1, "compression table entry 0 is " +
                                      Hex(st.file.compression[0]) + ", it must be 0");
  }
  return CheckTableEntries(st, rec.body + 1);
}

bool ReadContext(ReadState& st) {
  const std::string name = "context record";
  Record rec;
  if (!ReadHead(st, hf::kContextRecord, name, rec)) return false;
  // The right length depends on the count inside the body, so the count word must first be shown
  // to exist, both by the record's length and by the file's. Only then can the whole length be
  // checked: 3 topics need 2 + 9 = 11 bytes.
  if (rec.length < 2) {
    return Fail(st, rec.position + 1, "the length of the context record is " + Num(rec.length) +
                                          ", too short for its topic count word");
  }
  if (Left(st, rec.body) < 2) {
    return Fail(st, rec.body, "the file ends inside the context record's topic count");
  }
  std::size_t n = Word(st, rec.body);
  if (!RequireLength(st, name, rec, hf::ContextBodySize(n),
                     " (2 + 3n for the topic count n = " + Num(n) + ")") ||
      !RequireBody(st, name, rec)) {
    return false;
  }
  for (std::size_t t = 0; t < n; ++t) {
    std::size_t at = rec.body + 2 + hf::kPositionSize * t;
    // Three bytes, low byte first: 10 02 01 (hex) give 0x010210. The positions are only stored
    // here; CheckContextEntry compares them once the scan reaches the text records. The size of
    // this table is the topic count used from here on.
    st.file.context.push_back(Byte(st, at) | (Byte(st, at + 1) << 8) |
                              (static_cast<std::uint32_t>(Byte(st, at + 2)) << 16));
  }
  return true;
}

// Stored keywords are the first p + m characters of the keywords written,
// so a difference within both decides, while a stored keyword that is a
// prefix of its predecessor's is out of order only when it is whole: fewer
// than 31 characters of its own.
bool InKeywordOrder(const IndexEntry& before, const IndexEntry& entry) {
  // After "EXITS", an entry "EXIT" with no characters of its own agrees in all 4 common
  // characters, is whole and is shorter, so it is out of order. With 31 characters of its own it
  // might have been cut, and it is accepted. Equal keywords are in order.
  std::size_t common = std::min(before.keyword.size(), entry.keyword.size());
  std::string_view a = std::string_view(before.keyword).substr(0, common);
  std::string_view b = std::string_view(entry.keyword).substr(0, common);
  int order = CompareKeywords(a, b);
  if (order != 0) return order < 0;
  bool whole = entry.keyword.size() - entry.shared < hf::kMaxOwnChars;
  return entry.keyword.size() >= before.keyword.size() || !whole;
}

// One front-coded entry at `at`, whose keyword follows `previous`; `end` is
// the end of the index record's body.
bool ReadIndexEntry(ReadState& st, std::size_t number, std::size_t& at, std::size_t end) {
  // The top three bits give the shared count, 0 to 7, and the low five the entry's own characters,
  // 0 to 31. After "Exit", the byte 0x82 shares 4 and brings 2: with "ed" the keyword is "Exited".
  // The caller must make sure that `at` is before `end`; `at` moves on only when the entry is
  // accepted.
  unsigned char head = Byte(st, at);
  IndexEntry entry;
  entry.position = at;
  entry.shared = head >> 5;
  std::size_t own = head & hf::kMaxOwnChars;
  const std::string previous = number == 0 ? "" : st.file.index.back().keyword;
  std::string label = "index entry " + Num(number);
  if (number == 0 && entry.shared != 0) {
    return Fail(st, at, label + " has the length byte " + Hex(head) + ": it shares " +
                            Num(entry.shared) +
                            " characters with a previous keyword, but it is the first entry");
  }
  // Without this test substr would quietly take fewer characters than the entry claims.
  if (entry.shared > previous.size()) {
    return Fail(st, at, label + " shares " + Num(entry.shared) +
                            " characters with the previous keyword \"" + ShowText(previous) +
                            "\", which has only " + Num(previous.size()));
  }
  // The limit is the end of the record, not of the file, so an entry cannot run on into the
  // description record. An entry at 100 with 4 characters takes 1 + 4 + 2 bytes and needs an end
  // of at least 107.
  if (at + 1 + own + 2 > end) {
    return Fail(st, at, label + " (" + Num(own) + " characters and a topic word) runs past "
                            "the end of the index record at offset " + Num(end));
  }
  entry.keyword = previous.substr(0, entry.shared) + std::string(st.bytes.substr(at + 1, own));
  if (number > 0 && !InKeywordOrder(st.file.index.back(), entry)) {
    return Fail(st, at, label + " \"" + ShowText(entry.keyword) + "\" comes after \"" + ShowText(previous) +
                            "\", out of keyword order (a to z count as capitals)");
  }
  std::size_t topic_at = at + 1 + own;
  // Read as signed, so the word FFFF becomes -1. The message below prints the word as stored,
  // without the sign.
  entry.topic = static_cast<std::int16_t>(Word(st, topic_at));
  std::size_t n = st.file.context.size();
  // The sign is tested before the cast to size_t, which would turn -1 into a huge number and
  // refuse entries without a topic.
  if (entry.topic < -1 || (entry.topic >= 0 && static_cast<std::size_t>(entry.topic) >= n)) {
    return Fail(st, topic_at, label + " \"" + ShowText(entry.keyword) + "\" leads to topic " +
                                  Num(Word(st, topic_at)) + ", but the file has " + Num(n) +
                                  " topics (and -1 means none)");
  }
  st.file.index.push_back(std::move(entry));
  at = topic_at + 2;
  return true;
}

bool ReadIndex(ReadState& st) {
  const std::string name = "index record";
  Record rec;
  st.file.index_position = st.pos;
  if (!ReadHead(st, hf::kIndexRecord, name, rec) || !RequireBody(st, name, rec)) return false;
  if (rec.length < 2) {
    return Fail(st, rec.position + 1, "the length of the index record is " + Num(rec.length) +
                                          ", too short for its entry count word");
  }
  std::size_t count = Word(st, rec.body);
  std::size_t end = rec.body + rec.length;
  std::size_t at = rec.body + 2;
  for (std::size_t e = 0; e < count; ++e) {
    // Equality is enough, because ReadIndexEntry never moves `at` past `end`. The test also
    // guarantees the one byte that ReadIndexEntry reads before it makes any check of its own.
    if (at == end) {
      return Fail(st, rec.body, "the entry count is " + Num(count) +
                                    ", but the index record's body (" + Num(rec.length) +
                                    " bytes) ends after " + Count(e, "entry", "entries"));
    }
    if (!ReadIndexEntry(st, e, at, end)) return false;
  }
  // Count and length must agree in both directions: bytes left after the last counted entry are a
  // fault too.
  if (at != end) {
    return Fail(st, at, "the index record's body has " + Count(end - at, "byte", "bytes") +
                            " left after the " + Count(count, "entry", "entries") +
                            " that its entry count gives");
  }
  return true;
}

bool ReadDescription(ReadState& st) {
  const std::string name = "description record";
  Record rec;
  st.file.description_position = st.pos;
  if (!ReadHead(st, hf::kDescriptionRecord, name, rec)) return false;
  // The body is two mark bytes, a text length byte, the text and a closing 0. The least length,
  // that of an empty text, makes sure the mark and the length byte can be read before the text
  // length is known.
  if (rec.length < hf::DescriptionBodySize(0)) {
    return Fail(st, rec.position + 1, "the length of the description record is " +
                                          Num(rec.length) + ", it must be at least " +
                                          Num(hf::DescriptionBodySize(0)));
  }
  if (!RequireBody(st, name, rec)) return false;
  if (Byte(st, rec.body) != hf::kDescriptionMark[0] || Byte(st, rec.body + 1) != hf::kDescriptionMark[1]) {
    return Fail(st, rec.body, "the description record begins with " +
                                  Hex(Byte(st, rec.body)) + " " +
                                  Hex(Byte(st, rec.body + 1)) + ", it must begin with FF FF");
  }
  std::size_t length = Byte(st, rec.body + 2);
  // The text length byte and the record's length word must agree: a text of 10 characters needs a
  // body of 14. The reads of the text and of its closing byte below rely on this.
  if (!RequireLength(st, name, rec, hf::DescriptionBodySize(length),
                     " (4 + the text length " + Num(length) + " at offset " +
                         Num(rec.body + 2) + ")")) {
    return false;
  }
  if (length > hf::kMaxDescription) {
    return Fail(st, rec.body + 2, "the description text has " + Num(length) +
                                      " characters, more than the " +
                                      Num(hf::kMaxDescription) + " the viewer takes");
  }
  std::string_view text = st.bytes.substr(rec.body + 3, length);
  std::size_t nul = text.find('\0');
  // The offset points at the 0 byte itself, while the message counts characters from 1.
  if (nul != std::string_view::npos) {
    return Fail(st, rec.body + 3 + nul, "the description text holds a 0 byte at character " +
                                            Num(nul + 1) + ", which would end it early");
  }
  if (Byte(st, rec.body + 3 + length) != 0) {
    return Fail(st, rec.body + 3 + length,
                "the description text ends with " + Hex(Byte(st, rec.body + 3 + length)) +
                    " instead of a 0 byte");
  }
  st.file.description = std::string(text);
  return true;
}

// `position` is where the scan really met the text record. The table is compared with it and not
// used to find the record, so records must follow one another without gaps.
bool CheckContextEntry(ReadState& st, std::size_t t, std::size_t position) {
  // The fault is placed at the table entry, which lies before the topics. That is why a scan can
  // fail at an offset lower than that of topics it has already passed. The table's place is fixed
  // because the records before it have fixed lengths.
  std::size_t at = hf::kContextTablePosition + hf::kPositionSize * t;
  if (position >= hf::kMaxTextPosition) {
    return Fail(st, at, "topic " + Num(t) + "'s text record starts at " + Num(position) +
                            ", beyond the reach of the 24-bit context table entries");
  }
  if (st.file.context[t] != position) {
    return Fail(st, at, "context table entry " + Num(t) + " gives " +
                            Num(st.file.context[t]) + " (" + Hex(st.file.context[t], 6) +
                            "), but topic " + Num(t) + "'s text record starts at " +
                            Num(position) + " (" + Hex(position, 6) + ")");
  }
  return true;
}

bool ReadText(ReadState& st, std::size_t t, Topic& topic) {
  const std::string name = "text record of topic " + Num(t);
  Record rec;
  topic.position = st.pos;
  if (!ReadHead(st, hf::kTextRecord, name, rec)) return false;
  // A byte holds two codes, so the length of the end mark is rounded up: three codes would take
  // two bytes. The codes themselves are not looked at here.
  std::size_t least = (sizeof hf::kEndOfTopic + 1) / 2;
  std::size_t most = hf::kMaxCodes / 2;
  if (rec.length < least || rec.length > most) {
    return Fail(st, rec.position + 1, "the length of the " + name + " is " + Num(rec.length) +
                                          ", it must be " + Num(least) + " to " + Num(most) +
                                          " bytes");
  }
  if (!RequireBody(st, name, rec) || !CheckContextEntry(st, t, topic.position)) return false;
  topic.text_bytes = rec.length;
  return true;
}

bool ReadKeywords(ReadState& st, std::size_t t, Topic& topic) {
  const std::string name = "keyword record of topic " + Num(t);
  Record rec;
  topic.keyword_position = st.pos;
  if (!ReadHead(st, hf::kKeywordRecord, name, rec)) return false;
  // Four zero bytes and the count word take 6 bytes, so the count can be read once this and
  // RequireBody have passed. Two keywords then need a length of 10.
  if (rec.length < 6) {
    return Fail(st, rec.position + 1, "the length of the " + name + " is " + Num(rec.length) +
                                          ", it must be at least 6");
  }
  if (!RequireBody(st, name, rec)) return false;
  for (std::size_t i = 0; i < sizeof hf::kKeywordRecordReserved; ++i) {
    if (Byte(st, rec.body + i) != hf::kKeywordRecordReserved[i]) {
      return Fail(st, rec.body + i, "byte " + Num(i) + " of the " + name + " is " +
                                        Hex(Byte(st, rec.body + i)) +
                                        ", its first 4 bytes must be 0");
    }
  }
  std::size_t k = Word(st, rec.body + 4);
  if (!RequireLength(st, name, rec, hf::KeywordBodySize(k),
                     " (6 + 2k for the keyword count k = " + Num(k) + ")")) {
    return false;
  }
  std::size_t n = st.file.context.size();
  for (std::size_t j = 0; j < k; ++j) {
    std::size_t at = rec.body + 6 + 2 * j;
    std::uint16_t target = static_cast<std::uint16_t>(Word(st, at));
    // The fallback value is let through although it is no topic number of this file, so whoever
    // follows a cross reference must test for it before using it as an index into the topics.
    if (target >= n && target != kFallbackTopic) {
      return Fail(st, at, "keyword " + Num(j) + " of topic " + Num(t) + " leads to topic " +
                              Num(target) + ", but the file has " + Num(n) + " topics");
    }
    topic.keywords.push_back(target);
  }
  return true;
}

bool ReadTopics(ReadState& st) {
  for (std::size_t t = 0; t < st.file.context.size(); ++t) {
    Topic topic;
    // A topic is added only when both of its records have passed, so st.file.topics holds just the
    // topics that can be decoded, even when the scan fails at a later one.
    if (!ReadText(st, t, topic) || !ReadKeywords(st, t, topic)) return false;
    st.file.topics.push_back(std::move(topic));
  }
  // The last record must end exactly at the end of the file. With no topics the loop does not run,
  // and the file must end with the description record.
  if (st.pos != st.bytes.size()) {
    return Fail(st, st.pos, Count(st.bytes.size() - st.pos, "byte is", "bytes are") +
                                " left over after " +
                                (st.file.topics.empty()
                                     ? std::string("the description record (the file has no topics)")
                                     : "the last topic's keyword record"));
  }
  return true;
}

bool CheckSize(ReadState& st) {
  if (st.bytes.size() <= kMaxFileSize) return true;
  // The offset is that of the first byte too many. The size check comes first in Scan, so nothing
  // of an overlong file is read.
  return Fail(st, kMaxFileSize, "the file goes on past " + Num(kMaxFileSize) +
                                    " bytes, more than any help file holds");
}

// Each step runs only if those before it returned true. The state is returned even after a fault,
// with what was read up to there, because ParseHelpFile still decodes the topics in it.
ReadState Scan(std::string_view bytes) {
  ReadState st;
  st.bytes = bytes;
  st.file.size = bytes.size();
  (void)(CheckSize(st) && CheckSignature(st) && ReadHeader(st) && ReadCompression(st) &&
         ReadContext(st) && ReadIndex(st) && ReadDescription(st) && ReadTopics(st));
  return st;
}

}  // namespace

ParseResult ScanHelpFile(std::string_view bytes) {
  ReadState st = Scan(bytes);
  ParseResult result;
  if (st.error) {
    result.error = std::move(*st.error);
  } else {
    // The file is handed out only when there was no fault; what a failed scan had read is dropped.
    result.file = std::move(st.file);
  }
  return result;
}

TopicResult DecodeTopic(std::string_view bytes, const HelpFile& file, std::size_t topic) {
  TopicResult result;
  // The stored positions hold only for the bytes that were scanned. Only the size is compared, so
  // the caller must pass those same bytes. This refusal has offset 0 because it names no place in
  // the file.
  if (bytes.size() != file.size || topic >= file.topics.size()) {
    result.error = ParseError{0, "no topic " + Num(topic) + " in a file of " +
                                     Count(file.topics.size(), "topic", "topics") + " and " +
                                     Count(file.size, "byte", "bytes")};
    return result;
  }
  const Topic& t = file.topics[topic];
  std::size_t body = t.position + hf::kRecordHeadSize;
  DecodeResult decoded = DecodeText(bytes.substr(body, t.text_bytes), file.compression);
  if (decoded.error) {
    // Two codes share a byte, so the code index is halved: with the body at offset 200, a fault at
    // code 7 is reported at offset 203.
    result.error = ParseError{body + decoded.error->code_index / 2,
                              "topic " + Num(topic) + "'s text, code " +
                                  Num(decoded.error->code_index) + ": " + decoded.error->message};
  } else {
    result.text = std::move(decoded.text);
  }
  return result;
}

ParseResult ParseHelpFile(std::string_view bytes) {
  ReadState st = Scan(bytes);
  // The scan passed these topics' records, so their codes can be read; the
  // first broken one may still lie before the scan's fault (which can be in
  // the context table), and the earlier of the two is reported.
  for (std::size_t t = 0; t < st.file.topics.size(); ++t) {
    // Scan sets the file's size before its first check, so DecodeTopic's size test also passes
    // after a scan that failed.
    TopicResult decoded = DecodeTopic(bytes, st.file, t);
    if (!decoded.text) {
      // If topic 0 has a bad code at offset 900 and the scan failed at 4000 in topic 5, offset 900
      // is reported; a scan fault in the context table stays. Topics lie in file order, so none
      // after the first broken one can have an earlier fault and the loop can stop.
      if (!st.error || decoded.error.offset < st.error->offset) st.error = decoded.error;
      break;
    }
    st.file.topics[t].text = std::move(*decoded.text);
  }
  ParseResult result;
  if (st.error) {
    result.error = std::move(*st.error);
  } else {
    result.file = std::move(st.file);
  }
  return result;
}

// For callers that hold unsigned bytes; it makes a view of them, not a copy.
ParseResult ParseHelpFile(const unsigned char* bytes, std::size_t length) {
  return ParseHelpFile(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

// A width of 0 leaves the hexadecimal offset without leading zeros.
std::string FormatError(const ParseError& error) {
  return "offset " + Num(error.offset) + " (" + Hex(error.offset, 0) + "): " + error.message;
}

}  // namespace helpfile
