// How every message, the dump and the comparison show bytes they did not
// write themselves (a help file's text, a file name): printable ASCII as it
// is, every other byte as \xNN. A keyword or a line of a help file can hold
// any byte; shown this way none of them reaches a terminal as a control.
#pragma once

#include <string>
#include <string_view>

namespace helpfile {

std::string ShowByte(unsigned char c);
std::string ShowText(std::string_view text);

}  // namespace helpfile
