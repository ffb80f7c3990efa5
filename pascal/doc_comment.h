// Doc comments read into their parts: the description and the tags of the
// documentation tools Pascal authors use (@param, @returns, @raises,
// @seealso, @link, @code, @longcode, @deprecated, @abstract, @exclude, @br,
// lists and tables), and Delphi's XML comments (/// <summary>, <param
// name="">, <returns>, <exception cref="">, <see cref="">).
//
// Text is a list of runs: words, links by name (resolved later), code,
// line and paragraph breaks, preformatted blocks and list items. A tag this
// reader does not know keeps its text and is reported.
#pragma once

#include <string>
#include <vector>

#include "pascal/model.h"
#include "pascal/token.h"

namespace pascal {

enum class DocRunKind : std::uint8_t {
  kText,          // words as written (blanks between them kept)
  kLink,          // `target` names an item; `text` is what to show
  kLineBreak,     // @br
  kParagraph,     // an empty line
  kPreformatted,  // @longcode, @preformatted, <code>: lines kept as they are
  kListItem,      // a new item of a list; `text` is its mark ("-", "1.")
};

struct DocRun {
  DocRunKind kind = DocRunKind::kText;
  std::string text;
  std::string target;
};

using DocText = std::vector<DocRun>;

struct DocEntry {
  std::string name;  // the parameter, the exception, the item seen also
  DocText text;
};

struct Doc {
  DocText abstract;
  DocText description;
  std::vector<DocEntry> params;
  DocText returns;
  std::vector<DocEntry> raises;
  std::vector<DocEntry> see_also;
  bool is_deprecated = false;
  DocText deprecated;
  std::vector<DocEntry> notes;  // @author, @created, @lastmod: the tag's name and its text
  bool exclude = false;
};

/// Reads the comments of one declaration (the one before it, then the ones
/// after it) into a Doc. `item_name` is what @name stands for, `class_name`
/// what @classname stands for. Unknown tags go to `reports`, at the
/// comment's place.
Doc ReadDoc(const std::vector<Comment>& comments, const std::string& item_name, const std::string& class_name,
            std::vector<Report>& reports);

/// The words of a text, as a reader would see them (links by their shown text).
std::string DocPlainText(const DocText& text);

}  // namespace pascal
