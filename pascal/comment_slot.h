// Which comment documents a declaration.
//
// Authors of Pascal units write their comments for one convention, and the
// reader follows it. The comments are read in order into one slot:
//   - a comment replaces the slot's comment, except that a `//` comment
//     joins the `//` comments already there (code or blank lines between do
//     not part them);
//   - a declaration takes the slot when the reader meets its first word
//     (the name, or `procedure`, `class`, `property` ...): the slot is then
//     empty, and the next declaration gets no comment until one is read;
//     so a comment anywhere inside a declaration (its value, its
//     directives, a `uses` list, after a section word) documents the next one;
//   - in a list of names (A, B: Integer) each name takes the slot, and one
//     that finds it empty shares the first name's comment;
//   - comments inside a routine's parameters and result type, and inside a
//     procedural type (not a `reference to` one), are never read into the slot;
//   - the word `uses`, and the semicolon after a record's, object's, class's
//     or interface's `end`, empty the slot;
//   - back comments (`//<`, `{<`) document the declaration before them and
//     never enter the slot.
#pragma once

#include <cstddef>
#include <vector>

#include "pascal/token.h"

namespace pascal {

struct CommentSlot {
  const std::vector<Token>* tokens = nullptr;
  std::size_t read = 0;                // tokens before this index were read
  std::vector<const Token*> comment;  // the slot: one comment, or a run of `//`
};

/// Reads the comments before token `upto` into the slot.
void ReadComments(CommentSlot& slot, std::size_t upto);
/// Passes over the tokens before `upto` without reading their comments.
void PassComments(CommentSlot& slot, std::size_t upto);
/// Reads up to `upto` and empties the slot.
void DropComment(CommentSlot& slot, std::size_t upto);
/// The comment a declaration whose first token is `first` takes; the slot is
/// empty after it.
std::vector<const Token*> TakeComment(CommentSlot& slot, std::size_t first);

/// A back comment (`//<`, `{<`): it documents the declaration before it.
bool IsBackComment(const Token& t);

}  // namespace pascal
