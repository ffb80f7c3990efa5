// The analysis of an open document (authoring/analysis.h), made from the
// editor's text, and the line-end findings that only the saved file shows.
#pragma once

#include <string>
#include <vector>

#include "authoring/analysis.h"

namespace langserver {

struct Document;

/// Analyses the document's current text.
authoring::Analysis Analyse(const Document& document);

/// Line-end findings of the file behind `path`; empty when it cannot be read.
std::vector<authoring::Finding> LineEndFindings(const std::string& path);

}  // namespace langserver
