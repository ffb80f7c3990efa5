/*
 * Turns the comments of one declaration into a Doc, going by @tags or by XML elements. ReadDoc
 * picks the way for each comment: Reader::Block splits off the block tags, XmlReader::Top goes
 * through the outermost elements, and both append to the same Doc. Below them, Inline and
 * XmlReader::Text turn a stretch of text into runs and recurse for what is nested in it. Positions
 * are passed by reference, so a helper that reads an argument also moves its caller past it.
 * Blanks and breaks at the end of a part are trimmed after the last comment.
 */
#include "pascal/doc_comment.h"

#include <cctype>
#include <string_view>

#include "pascal/lexer.h"

namespace pascal {

namespace {

bool IsTagChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Tags that interrupt the description and go to BlockTag. They are compared with a lowered name,
// so they must be in lower case here; one without a branch in BlockTag becomes a note.
const char* const kBlockTags[] = {"param", "raises", "raise", "returns", "return", "result", "seealso", "see",
                                  "deprecated", "abstract", "exclude", "author", "created", "lastmod", "cvs",
                                  "value", "member"};

bool IsBlockTag(const std::string& tag) {
  for (const char* t : kBlockTags) {
    if (tag == t) return true;
  }
  return false;
}

// Appends to the last run when that is text too, so pieces cut apart by escapes join up again:
// "a@@b" arrives as "a", "@" and "b" and ends as the single run "a@b". Empty text adds no run,
// which lets callers flush without checking.
void AddText(DocText& out, std::string_view text) {
  if (text.empty()) return;
  if (!out.empty() && out.back().kind == DocRunKind::kText) {
    out.back().text += text;
  } else {
    out.push_back({DocRunKind::kText, std::string(text), {}});
  }
}

void AddBreak(DocText& out, DocRunKind kind, std::string mark = {}) {
  out.push_back({kind, std::move(mark), {}});
}

// Reads one comment written with @tags; XmlReader borrows it for reports and preformatted text. It
// holds references only, so it must not outlive the names, the report list and the comment it was
// built from.
struct Reader {
  const std::string& item_name;
  const std::string& class_name;
  std::vector<Report>& reports;
  const Comment& comment;

  void Unknown(const std::string& tag) {
    // XML callers pass the name in angle brackets, and the leading '<' keeps an '@' from being put
    // before it.
    std::string shown = !tag.empty() && tag[0] == '<' ? tag : "@" + tag;
    reports.push_back({comment.file, comment.line, 0, "Unknown tag " + shown + ": its text is kept"});
  }

  // The text inside a tag's parentheses (from just after the opening one);
  // `pos` ends past the closing one.
  static std::string_view Parenthesized(std::string_view s, std::size_t& pos) {
    std::size_t start = pos;
    // The opening parenthesis is already behind `pos`, hence 1. In "a (b) c) d" the depth goes 1,
    // 2, 1, 0 and the result is "a (b) c", with `pos` on the blank before d. Without a closing one
    // the argument is the rest of the text.
    int depth = 1;
    while (pos < s.size()) {
      // An escaped parenthesis must not change the depth, and "@@" is passed whole so that its
      // second '@' does not escape a parenthesis after it. The escapes stay in the result for
      // Inline to resolve.
      if (s[pos] == '@' && pos + 1 < s.size() && (s[pos + 1] == '(' || s[pos + 1] == ')' || s[pos + 1] == '@')) {
        pos += 2;
        continue;
      }
      if (s[pos] == '(') ++depth;
      if (s[pos] == ')' && --depth == 0) break;
      ++pos;
    }
    std::string_view inside = s.substr(start, pos - start);
    if (pos < s.size()) ++pos;
    return inside;
  }

  // @longcode(#...#): the first character inside is the delimiter.
  static std::string_view Delimited(std::string_view s, std::size_t& pos) {
    if (pos >= s.size()) return {};
    // Parentheses are not counted here, so an unbalanced one in the code does not end it. For
    // "#f(1;#) x" the delimiter is '#', the result is "f(1;" and `pos` ends on the blank before x.
    char delimiter = s[pos];
    std::size_t start = ++pos;
    std::size_t end = s.find(delimiter, start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view inside = s.substr(start, end - start);
    pos = end < s.size() ? end + 1 : end;  // an unclosed one ends with the comment
    while (pos < s.size() && s[pos] != ')') ++pos;
    if (pos < s.size()) ++pos;
    return inside;
  }

  // The rest still starts with the blank after the word, so a caller that shows it has to strip
  // that blank or accept it. Blank text gives an empty word and an empty rest.
  static std::pair<std::string, std::string_view> FirstWord(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && IsBlank(text[b])) ++b;
    std::size_t e = b;
    while (e < text.size() && !IsBlank(text[e])) ++e;
    return {std::string(text.substr(b, e - b)), text.substr(e)};
  }

  void Preformatted(DocText& out, std::string_view code) {
    while (!code.empty() && (code.front() == '\n' || code.front() == '\r')) code.remove_prefix(1);
    while (!code.empty() && IsBlank(code.back())) code.remove_suffix(1);
    out.push_back({DocRunKind::kPreformatted, std::string(code), {}});
  }

  // @item(text) or @item text (to the next item), @itemLabel for a
  // definition list, @itemSpacing; at the list's own level only.
  void List(DocText& out, std::string_view inside, bool ordered) {
    struct Mark {
      std::size_t at, end;  // the tag's place and the end of its name
      std::string tag;
    };
    // The marks are collected first, because an item without parentheses ends where the next mark
    // begins.
    std::vector<Mark> marks;
    int depth = 0;
    for (std::size_t i = 0; i < inside.size(); ++i) {
      char c = inside[i];
      if (c == '@' && i + 1 < inside.size() && (inside[i + 1] == '(' || inside[i + 1] == ')' || inside[i + 1] == '@')) {
        ++i;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')') --depth;
      // Inside parentheses a tag belongs to an item's own text. In "@item(a
      // @unorderedList(@item(b)))" only the first @item is marked; the inner one is found when
      // Inline reads the item and calls List again.
      if (c != '@' || depth != 0) continue;
      std::size_t e = i + 1;
      while (e < inside.size() && IsTagChar(inside[e])) ++e;
      std::string tag = Lower(std::string(inside.substr(i + 1, e - i - 1)));
      if (tag == "item" || tag == "itemlabel" || tag == "itemspacing") marks.push_back({i, e, tag});
    }
    int number = 0;
    for (std::size_t m = 0; m < marks.size(); ++m) {
      std::size_t pos = marks[m].end;
      std::size_t limit = m + 1 < marks.size() ? marks[m + 1].at : inside.size();
      std::string_view item;
      if (pos < inside.size() && inside[pos] == '(') {
        ++pos;
        item = Parenthesized(inside, pos);
      } else {
        item = inside.substr(pos, limit - pos);
      }
      if (marks[m].tag == "itemspacing") continue;
      // The number goes up only for an @item of an ordered list, so labels and spacing use none
      // up: an item, a spacing and an item give "1." and "2.".
      AddBreak(out, DocRunKind::kListItem, marks[m].tag == "item" && ordered ? std::to_string(++number) + "." : "-");
      Inline(out, item);
      if (marks[m].tag == "itemlabel") AddText(out, ":");
    }
  }

  void Table(DocText& out, std::string_view inside) {
    std::size_t pos = 0;
    while ((pos = inside.find('@', pos)) != std::string_view::npos) {
      std::size_t e = pos + 1;
      while (e < inside.size() && IsTagChar(inside[e])) ++e;
      std::string tag = Lower(std::string(inside.substr(pos + 1, e - pos - 1)));
      pos = e;
      if (pos >= inside.size() || inside[pos] != '(') continue;
      ++pos;
      std::string_view row = Parenthesized(inside, pos);
      if (tag != "row" && tag != "rowhead") continue;
      AddBreak(out, DocRunKind::kLineBreak);
      std::size_t cp = 0;
      bool first = true;
      while ((cp = row.find("@cell(", cp)) != std::string_view::npos) {
        // Six is the length of "@cell(", so `cp` stands just after the parenthesis, as
        // Parenthesized expects. That call moves it past the whole cell, so a table nested in the
        // cell is left to Inline.
        cp += 6;
        if (!first) AddText(out, " | ");
        first = false;
        Inline(out, Parenthesized(row, cp));
      }
    }
    AddBreak(out, DocRunKind::kLineBreak);
  }

  // An inline tag at s[pos] == '@'; pos moves past it.
  // `glued`: right after a letter, where an unknown tag is text (an address).
  void InlineTag(DocText& out, std::string_view s, std::size_t& pos, bool glued) {
    std::size_t e = pos + 1;
    while (e < s.size() && IsTagChar(s[e])) ++e;
    std::string written(s.substr(pos + 1, e - pos - 1));
    std::string tag = Lower(written);
    pos = e;
    bool paren = pos < s.size() && s[pos] == '(';
    // @longcode keeps `pos` on its parenthesis, because its argument ends at a delimiter and not
    // where the parentheses balance.
    if (paren && tag != "longcode") ++pos;
    std::string_view arg = paren && tag != "longcode" ? Parenthesized(s, pos) : std::string_view();
    if (tag == "link") {
      auto [target, shown] = FirstWord(arg);
      std::string text(shown);
      // "Foo the foo" gives a link to Foo shown as "the foo"; "Foo" alone is shown by its own
      // name.
      std::size_t b = text.find_first_not_of(" \t\r\n");
      text = b == std::string::npos ? target : text.substr(b);
      out.push_back({DocRunKind::kLink, text, target});
    } else if (tag == "code" || tag == "bold" || tag == "italic" || tag == "noautolink") {
      Inline(out, arg);
    } else if (tag == "definitionlist") {
      List(out, arg, false);
      AddBreak(out, DocRunKind::kParagraph);
    } else if (tag == "url") {
      // The help window cannot open an address, so the reader is shown it:
      // "text (address)", or the address alone.
      auto [address, shown] = FirstWord(arg);
      std::size_t b = shown.find_first_not_of(" \t\r\n");
      if (b == std::string_view::npos) {
        AddText(out, address);
      } else {
        AddText(out, shown.substr(b, shown.find_last_not_of(" \t\r\n") + 1 - b));
        AddText(out, " (" + std::string(address) + ")");
      }
    } else if (tag == "br") {
      AddBreak(out, DocRunKind::kLineBreak);
    } else if (tag == "name") {
      AddText(out, item_name);
    } else if (tag == "classname") {
      AddText(out, class_name);
    } else if (tag == "true" || tag == "false" || tag == "nil") {
      AddText(out, tag == "true" ? "True" : tag == "false" ? "False" : "nil");
    } else if (tag == "inherited" || tag == "inheritedclass") {
      AddText(out, "inherited");
    } else if (tag == "longcode") {
      if (paren) ++pos;
      Preformatted(out, Delimited(s, pos));
    } else if (tag == "preformatted") {
      Preformatted(out, arg);
    } else if (tag == "unorderedlist" || tag == "orderedlist") {
      List(out, arg, tag == "orderedlist");
      AddBreak(out, DocRunKind::kParagraph);
    } else if (tag == "table") {
      Table(out, arg);
    } else if (tag == "section") {
      auto [level, rest] = FirstWord(arg);
      auto [anchor, title] = FirstWord(rest);
      AddBreak(out, DocRunKind::kParagraph);
      Inline(out, title);
      AddBreak(out, DocRunKind::kParagraph);
    } else if (tag == "html" || tag == "latex" || tag == "anchor" || tag == "image" || tag == "include" ||
               tag == "includecode" || tag == "noautolinkhere" || tag == "cvs" || tag == "shorttitle" ||
               tag == "title" || tag == "tableofcontents" || tag == "itemspacing" || tag == "groupbegin" ||
               tag == "groupend") {
    } else if (glued && !paren) {
      AddText(out, "@" + written);
    } else {
      Unknown(written);
      if (paren) {
        Inline(out, arg);
      } else {
        AddText(out, "@" + written);
      }
    }
  }

  // Text with inline tags and paragraph breaks.
  void Inline(DocText& out, std::string_view s) {
    std::size_t pos = 0, text_start = 0;
    // Adds the plain text gathered since `text_start`. A branch that adds something of its own
    // flushes first and then moves `text_start` past what it read, which keeps the runs in order
    // and free of repeats.
    auto flush = [&](std::size_t end) { AddText(out, s.substr(text_start, end - text_start)); };
    while (pos < s.size()) {
      char c = s[pos];
      if (c == '@' && pos + 1 < s.size() && (s[pos + 1] == '@' || s[pos + 1] == '(' || s[pos + 1] == ')')) {
        flush(pos);
        AddText(out, s.substr(pos + 1, 1));
        pos += 2;
        text_start = pos;
      } else if (c == '@' && pos + 1 < s.size() && std::isalpha(static_cast<unsigned char>(s[pos + 1]))) {
        flush(pos);
        InlineTag(out, s, pos, pos > 0 && IsTagChar(s[pos - 1]));
        text_start = pos;
      } else if (c == '\n') {
        // An empty line between two texts is a paragraph break.
        std::size_t q = pos + 1;
        while (q < s.size() && (s[q] == ' ' || s[q] == '\t' || s[q] == '\r')) ++q;
        // A single line end stays in the text. A longer gap, however many empty lines it has,
        // becomes one paragraph break, and reading goes on at the next word.
        if (q < s.size() && s[q] == '\n') {
          flush(pos);
          while (q < s.size() && IsBlank(s[q])) ++q;
          AddBreak(out, DocRunKind::kParagraph);
          pos = text_start = q;
        } else {
          ++pos;
        }
      } else {
        ++pos;
      }
    }
    flush(pos);
  }

  // A block tag's argument without parentheses: to the empty line or the
  // next block tag.
  static std::string_view ToParagraphEnd(std::string_view s, std::size_t& pos) {
    std::size_t start = pos;
    while (pos < s.size()) {
      if (s[pos] == '\n') {
        std::size_t q = pos + 1;
        while (q < s.size() && (s[q] == ' ' || s[q] == '\t' || s[q] == '\r')) ++q;
        if (q < s.size() && s[q] == '\n') break;
      }
      // An '@' right after a letter, digit or underscore is part of a word and starts no block
      // tag. `pos` is left on the '@' of the block tag found, or on the line end before an empty
      // line, and Block goes on from there.
      if (s[pos] == '@' && (pos == 0 || !IsTagChar(s[pos - 1]))) {
        std::size_t e = pos + 1;
        while (e < s.size() && IsTagChar(s[e])) ++e;
        if (IsBlockTag(Lower(std::string(s.substr(pos + 1, e - pos - 1))))) break;
      }
      ++pos;
    }
    return s.substr(start, pos - start);
  }

  // Sends each stretch between block tags to the description and each block tag's argument to
  // BlockTag; `text_start` is where the stretch not yet sent begins. For "Adds. @param(A first)
  // Done." the description gets "Adds. " and " Done.", and A becomes a parameter with the text "
  // first".
  void Block(Doc& doc, std::string_view s) {
    std::size_t pos = 0, text_start = 0;
    while (pos < s.size()) {
      if (s[pos] != '@' || (pos > 0 && IsTagChar(s[pos - 1]))) {
        ++pos;
        continue;
      }
      std::size_t e = pos + 1;
      while (e < s.size() && IsTagChar(s[e])) ++e;
      std::string tag = Lower(std::string(s.substr(pos + 1, e - pos - 1)));
      if (!IsBlockTag(tag)) {
        // Inline tags stay in the stretch for Inline to read later. Their parentheses are jumped
        // over so that a block tag inside them does not cut the argument in two.
        pos = e;
        if (pos < s.size() && s[pos] == '(') {
          ++pos;
          Parenthesized(s, pos);
        }
        continue;
      }
      Inline(doc.description, s.substr(text_start, pos - text_start));
      pos = e;
      std::string_view arg;
      if (pos < s.size() && s[pos] == '(') {
        ++pos;
        arg = Parenthesized(s, pos);
      } else {
        arg = ToParagraphEnd(s, pos);
        // Without parentheses @deprecated is a mark (its text stays
        // description) and @seealso names one item.
        if (tag == "deprecated") {
          // Going back to just after the name returns to the description what ToParagraphEnd had
          // taken.
          arg = {};
          pos = e;
        } else if (tag == "seealso" || tag == "see") {
          std::size_t b = e;
          while (b < s.size() && IsBlank(s[b])) ++b;
          std::size_t w = b;
          while (w < s.size() && !IsBlank(s[w])) ++w;
          arg = s.substr(b, w - b);
          pos = w;
        }
      }
      text_start = pos;
      BlockTag(doc, tag, arg);
    }
    Inline(doc.description, s.substr(text_start));
  }

  // The lists get a new entry for each tag, so a parameter documented twice has two entries.
  // Returns, abstract and deprecated are appended to, so a second @returns continues the first.
  void BlockTag(Doc& doc, const std::string& tag, std::string_view arg) {
    if (tag == "param" || tag == "raises" || tag == "raise" || tag == "value" || tag == "member") {
      auto [name, rest] = FirstWord(arg);
      DocEntry entry{name, {}};
      Inline(entry.text, rest);
      if (tag == "param") {
        doc.params.push_back(std::move(entry));
      } else if (tag == "raises" || tag == "raise") {
        doc.raises.push_back(std::move(entry));
      } else {
        doc.notes.push_back({tag + " " + name, std::move(entry.text)});
      }
    } else if (tag == "returns" || tag == "return" || tag == "result") {
      Inline(doc.returns, arg);
    } else if (tag == "seealso" || tag == "see") {
      auto [name, rest] = FirstWord(arg);
      DocEntry entry{name, {}};
      Inline(entry.text, rest);
      doc.see_also.push_back(std::move(entry));
    } else if (tag == "deprecated") {
      doc.is_deprecated = true;
      Inline(doc.deprecated, arg);
    } else if (tag == "abstract") {
      Inline(doc.abstract, arg);
    } else if (tag == "exclude") {
      doc.exclude = true;
    } else if (tag != "cvs") {
      DocEntry entry{tag, {}};
      Inline(entry.text, arg);
      doc.notes.push_back(std::move(entry));
    }
  }
};

// Makes one pass and does not look again at what it wrote, so "&amp;lt;" becomes "&lt;" and not
// "<". An entity outside the table is copied as it stands.
std::string DecodeEntities(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      static const std::pair<const char*, char> kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool done = false;
      for (auto [name, c] : kEntities) {
        if (text.substr(i).starts_with(name)) {
          out += c;
          i += std::string_view(name).size() - 1;
          done = true;
          break;
        }
      }
      if (done) continue;
    }
    out += text[i];
  }
  return out;
}

std::string Attribute(std::string_view tag, std::string_view name) {
  std::string key = std::string(name) + "=\"";
  std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  std::size_t end = tag.find('"', at);
  return std::string(tag.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

// Delphi's XML comments.
struct XmlReader {
  Reader& reader;
  Doc& doc;

  // Text with inline elements into `out`, up to the element `until` closes.
  void Text(std::string_view s, std::size_t& pos, DocText& out, const std::string& until) {
    // Nested elements are read by a recursive call that shares `pos`. After each call `start` must
    // be set to `pos` again, or the next flush would add the text of the nested element a second
    // time.
    std::size_t start = pos;
    auto flush = [&](std::size_t end) { AddText(out, DecodeEntities(s.substr(start, end - start))); };
    while (pos < s.size()) {
      if (s[pos] != '<') {
        ++pos;
        continue;
      }
      std::size_t close = s.find('>', pos);
      if (close == std::string_view::npos) break;
      std::string_view tag = s.substr(pos + 1, close - pos - 1);
      flush(pos);
      pos = close + 1;
      start = pos;
      bool ending = !tag.empty() && tag[0] == '/';
      bool empty = !tag.empty() && tag.back() == '/';
      // For a closing tag the slash is skipped at the front and taken off the length too: "/para"
      // gives "para", and "br/" gives "br".
      std::string name = Lower(std::string(tag.substr(ending ? 1 : 0, tag.find_first_of(" /", 1) - (ending ? 1 : 0))));
      if (ending) {
        // Closing tags of elements read without a call of their own, such as list and item, do not
        // match and are passed over.
        if (name == until) return;
        continue;
      }
      if (name == "see" || name == "seealso") {
        std::string target = Attribute(tag, "cref");
        if (!empty) {
          DocText shown;
          Text(s, pos, shown, name);
          start = pos;
          std::string text = DocPlainText(shown);
          out.push_back({DocRunKind::kLink, text.empty() ? target : text, target});
        } else {
          out.push_back({DocRunKind::kLink, target, target});
        }
      } else if (name == "paramref" || name == "typeparamref") {
        AddText(out, Attribute(tag, "name"));
      } else if (name == "para") {
        if (!empty) {
          AddBreak(out, DocRunKind::kParagraph);
          Text(s, pos, out, name);
          start = pos;
          AddBreak(out, DocRunKind::kParagraph);
        }
      } else if (name == "br") {
        AddBreak(out, DocRunKind::kLineBreak);
      } else if (name == "code") {
        std::size_t end = s.find("</code>", pos);
        if (end == std::string_view::npos) end = s.size();
        reader.Preformatted(out, DecodeEntities(s.substr(pos, end - pos)));
        pos = std::min(s.size(), end + 7);
        start = pos;
      } else if (name == "c" || name == "b" || name == "i" || name == "term" || name == "description") {
        if (!empty) {
          Text(s, pos, out, name);
          start = pos;
        }
      } else if (name == "list" || name == "item") {
        // Neither element makes a call, so a list is read flat: its tags vanish, and each item
        // puts a mark before the words that follow.
        if (name == "item") AddBreak(out, DocRunKind::kListItem, "-");
      } else if (!empty) {
        reader.Unknown("<" + name + ">");
        Text(s, pos, out, name);
        start = pos;
      }
    }
    flush(pos);
  }

  // Each pass finds one opening element, reads its attribute and lets Text take the content and
  // move `pos` past the closing tag. Words between the outermost elements are not kept.
  void Top(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
      std::size_t open = s.find('<', pos);
      if (open == std::string_view::npos) break;
      std::size_t close = s.find('>', open);
      if (close == std::string_view::npos) break;
      std::string_view tag = s.substr(open + 1, close - open - 1);
      std::string name = Lower(std::string(tag.substr(0, tag.find_first_of(" /"))));
      pos = close + 1;
      if (!tag.empty() && tag.back() == '/') {
        if (name == "seealso" || name == "see") doc.see_also.push_back({Attribute(tag, "cref"), {}});
        continue;
      }
      if (name == "summary" || name == "remarks") {
        if (!doc.description.empty()) AddBreak(doc.description, DocRunKind::kParagraph);
        Text(s, pos, doc.description, name);
      } else if (name == "param" || name == "typeparam") {
        DocEntry entry{Attribute(tag, "name"), {}};
        // Needed for a typeparam as well, though its text is then dropped, because this call moves
        // `pos` past the element.
        Text(s, pos, entry.text, name);
        if (name == "param") doc.params.push_back(std::move(entry));
      } else if (name == "returns" || name == "result") {
        Text(s, pos, doc.returns, name);
      } else if (name == "exception") {
        DocEntry entry{Attribute(tag, "cref"), {}};
        Text(s, pos, entry.text, name);
        doc.raises.push_back(std::move(entry));
      } else if (name == "seealso") {
        DocEntry entry{Attribute(tag, "cref"), {}};
        Text(s, pos, entry.text, name);
        doc.see_also.push_back(std::move(entry));
      } else if (name == "value" || name == "example") {
        if (!doc.description.empty()) AddBreak(doc.description, DocRunKind::kParagraph);
        Text(s, pos, doc.description, name);
      } else {
        reader.Unknown("<" + name + ">");
        Text(s, pos, doc.description, name);
      }
    }
  }
};

// Drops the decorations authors put at the start of a comment's lines
// ("* " inside (* *), a line of stars or dashes).
std::string Undecorate(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t b = line.find_first_not_of(" \t");
    // The star goes only when a space or the end of the line follows, so "* text" becomes " text"
    // while "**text" is kept.
    if (b != std::string::npos && line[b] == '*' && (b + 1 >= line.size() || line[b + 1] == ' ')) line.erase(0, b + 1);
    // A ruler such as "-----" becomes an empty line instead of vanishing, so the texts above and
    // below it are parted by a paragraph break.
    if (line.find_first_not_of("*-=~ \t\r") == std::string::npos) line.clear();
    if (!out.empty() || start > 0) out += '\n';
    out += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Drops blanks and breaks at the end of a text.
void Trim(DocText& text) {
  while (!text.empty()) {
    DocRun& last = text.back();
    if (last.kind == DocRunKind::kParagraph || last.kind == DocRunKind::kLineBreak) {
      text.pop_back();
      continue;
    }
    // A link, a preformatted block or a list mark stops the trimming; what stands before it is
    // left alone.
    if (last.kind != DocRunKind::kText) break;
    std::size_t end = last.text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) {
      text.pop_back();
      continue;
    }
    last.text.resize(end + 1);
    break;
  }
}

}  // namespace

Doc ReadDoc(const std::vector<Comment>& comments, const std::string& item_name, const std::string& class_name,
            std::vector<Report>& reports) {
  Doc doc;
  for (const Comment& comment : comments) {
    Reader reader{item_name, class_name, reports, comment};
    // Parts this comment from what the earlier ones gave. If nothing more is added to the
    // description, the break is left at the end and Trim removes it.
    if (!doc.description.empty()) AddBreak(doc.description, DocRunKind::kParagraph);
    // Both tests are needed: a comment marked as XML but without a '<' is read as @tag text, since
    // Top would find no element in it and keep nothing.
    if (comment.xml && comment.text.find('<') != std::string::npos) {
      XmlReader{reader, doc}.Top(comment.text);
    } else {
      reader.Block(doc, Undecorate(comment.text));
    }
  }
  for (DocText* text : {&doc.description, &doc.returns, &doc.abstract, &doc.deprecated}) Trim(*text);
  for (auto* entries : {&doc.params, &doc.raises, &doc.see_also, &doc.notes}) {
    for (DocEntry& e : *entries) Trim(e.text);
  }
  return doc;
}

// Each break or list item becomes one blank, so the words on both sides stay apart and a mark such
// as "1." is not shown.
std::string DocPlainText(const DocText& text) {
  std::string out;
  for (const DocRun& run : text) {
    if (run.kind == DocRunKind::kText || run.kind == DocRunKind::kLink || run.kind == DocRunKind::kPreformatted) {
      out += run.text;
    } else {
      out += ' ';
    }
  }
  return out;
}

}  // namespace pascal
