/*
 * Keeps the comment waiting for the next declaration while walking the token list forward once;
 * `read` never moves back, so an index at or below it reads nothing.
 */
#include "pascal/comment_slot.h"

namespace pascal {

bool IsBackComment(const Token& t) { return !t.text.empty() && t.text[0] == '<'; }

void ReadComments(CommentSlot& slot, std::size_t upto) {
  const std::vector<Token>& tokens = *slot.tokens;
  for (; slot.read < upto && slot.read < tokens.size(); ++slot.read) {
    const Token& t = tokens[slot.read];
    if (t.kind != TokenKind::kComment || IsBackComment(t)) continue;
    // `//a`, `{b}`, `//c` leaves only `//c`, since the block comment cleared the run.
    bool joins = t.style == CommentStyle::kSlashes && !slot.comment.empty() &&
                 slot.comment.back()->style == CommentStyle::kSlashes;
    if (!joins) slot.comment.clear();
    // Pointers into `slot.tokens`: that vector must stay unchanged while they are held.
    slot.comment.push_back(&t);
  }
}

void PassComments(CommentSlot& slot, std::size_t upto) {
  if (upto > slot.read) slot.read = upto;
}

void DropComment(CommentSlot& slot, std::size_t upto) {
  ReadComments(slot, upto);
  slot.comment.clear();
}

std::vector<const Token*> TakeComment(CommentSlot& slot, std::size_t first) {
  ReadComments(slot, first);
  std::vector<const Token*> taken;
  taken.swap(slot.comment);
  return taken;
}

}  // namespace pascal
