// Moving about in a viewer run: the scroll kept within the topic, a place
// brought into view, other topics opened with the way back remembered.
// Shared by the keys of the topic, the index and the prompts.
#pragma once

#include <cstddef>
#include <optional>

#include "viewer/state.h"

namespace viewer {

/// Rows of the status line: its text wrapped at the terminal's width.
int StatusRows(const Viewer& v);

/// Rows and columns of topic text in view for the current terminal size.
std::size_t BodyRows(const Viewer& v);
std::size_t BodyColumns(const Viewer& v);

/// Opens `place.topic` with the rest of `place` kept where it fits.
bool OpenPlace(Viewer& v, Place place);

/// The first row (or column) from which `in_view` of `length` still fill the view.
std::size_t MaxStart(std::size_t length, std::size_t in_view);

/// Keeps the topic's scroll within its rows.
void Clamp(Viewer& v);

/// Scrolls the least that brings row `row` into view.
void Reveal(Viewer& v, std::size_t row);

/// Opens another topic at its top, remembering where the reader was.
bool Visit(Viewer& v, std::size_t topic);

/// Opens the empty window that the IDE shows for `target` (0, or kNoTarget
/// and other topics that do not exist), remembering where the reader was.
void VisitEmpty(Viewer& v, long target);

/// Back to the last place remembered that can still be shown.
void Back(Viewer& v);

/// A typed character as a byte of topic text; none for control characters
/// and those the code page lacks.
std::optional<unsigned char> TextByte(const Viewer& v, char32_t c);

}  // namespace viewer
