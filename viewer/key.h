// The keys the viewer acts on, as the terminal front reports them.
#pragma once

namespace viewer {

enum class KeyName {
  kCharacter,  // a typed character: Key::character
  kTab,
  kBackTab,    // Shift+Tab
  kEnter,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kF1,
  kShiftF1,
  kAltF1,
};

struct Key {
  KeyName name = KeyName::kCharacter;
  char32_t character = 0;
};

inline Key Char(char32_t c) { return Key{KeyName::kCharacter, c}; }
inline Key Named(KeyName name) { return Key{name, 0}; }

}  // namespace viewer
