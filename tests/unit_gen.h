// Pascal units made to measure: a unit of `classes` classes and the other
// kinds of declarations around them, every one with a doc comment, valid
// Free Pascal (objfpc mode) with its implementation part, and the list of
// the public identifiers it declares, as the help's index names them.
#pragma once

#include <string>
#include <vector>

namespace unitgen {

struct GeneratedUnit {
  std::string name;
  std::string source;
  std::vector<std::string> public_paths;  // TShape3, TShape3.Area, Unit.Const2 ... as index keywords
};

/// A unit named `name` with `classes` classes; `seed` varies the shapes.
/// `references` adds procedural types `reference to`, which only newer
/// compilers accept.
GeneratedUnit GenerateUnit(const std::string& name, unsigned seed, int classes, bool references);

}  // namespace unitgen
