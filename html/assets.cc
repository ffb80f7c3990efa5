/*
 * Holds the two files whole as constants in the program and hands out views of them, which stay
 * valid as long as it runs. Names tie the two texts and the pages together: the script finds
 * elements by the ids text, q, search, status and results, and builds its results with the class
 * found and the element mark, which the style sheet shapes. A name changed on one side must change
 * on the others. The same script works on every page, as it starts a search only where it finds
 * the search form.
 */
#include "html/assets.h"

namespace html {

namespace {

// Everything up to the closing mark of the raw string is part of the style sheet, its comments
// included. Colours are variables set in the first :root; the light scheme sets the same twelve
// names again, and one missing there would keep its dark value. The rule for a focused link in the
// window drops the outline, so the background alone shows where Tab has gone. The :target rule
// marks the line that a search result leads to, and the class found keeps the blanks of a help
// line, which a page would otherwise run together.
constexpr std::string_view kStyle = R"css(/* The IDE's help window: a cyan window on the blue desktop. */
:root {
  --desk: #0000aa;
  --window: #00aaaa;
  --ink: #000000;
  --frame: #ffffff;
  --link: #ffff55;
  --link-focus-ink: #000000;
  --link-focus: #ffff55;
  --bar: #aaaaaa;
  --bar-ink: #000000;
  --off: #555555;
  --broken: #aa0000;
  --mark: #55ffff;
  color-scheme: dark;
}
@media (prefers-color-scheme: light) {
  :root {
    --desk: #eeeeee;
    --window: #ffffff;
    --ink: #1a1a1a;
    --frame: #888888;
    --link: #0645ad;
    --link-focus-ink: #ffffff;
    --link-focus: #0645ad;
    --bar: #dddddd;
    --bar-ink: #1a1a1a;
    --off: #888888;
    --broken: #b00000;
    --mark: #fff2a8;
    color-scheme: light;
  }
}
html { background: var(--desk); }
body {
  margin: 0;
  color: var(--ink);
  font-family: "DejaVu Sans Mono", "Liberation Mono", monospace;
  font-size: 16px;
  line-height: 1.25;
}
.bar {
  display: flex;
  flex-wrap: wrap;
  gap: 0 1.5em;
  padding: 0.2em 1em;
  background: var(--bar);
  color: var(--bar-ink);
}
.bar a { color: var(--bar-ink); text-decoration: none; }
.bar a:hover, .bar a:focus { text-decoration: underline; }
.bar a[aria-current] { font-weight: bold; }
.bar .off { color: var(--off); }
.bar .name { margin-left: auto; }
.window {
  margin: 1em auto;
  max-width: 82ch;
  padding: 0.5em 1em;
  background: var(--window);
  border: 3px double var(--frame);
}
/* Rows come wrapped as the IDE wraps them at 80 columns; a narrower screen
   wraps them again at blanks rather than scroll sideways. The line height is
   the glyph cell, so that box-drawing characters join from row to row. */
pre { margin: 0; font: inherit; line-height: normal; white-space: pre-wrap; overflow-wrap: anywhere; }
.note { font-style: italic; }
pre span:target { background: var(--mark); color: #000000; }
a { color: var(--link); }
.window a { text-decoration: none; }
.window a:hover { text-decoration: underline; }
.window a:focus { outline: none; background: var(--link-focus); color: var(--link-focus-ink); }
.broken { color: var(--broken); text-decoration: underline dotted; }
.nolink { color: var(--off); }
h1, h2 { font-size: 1em; margin: 0.8em 0 0.3em; }
h1 { text-align: center; }
.letters a { margin-right: 0.6em; }
ul { list-style: none; margin: 0; padding: 0 0 0 2ch; }
ol { margin: 0.5em 0; padding-left: 4ch; }
li { margin: 0.1em 0; }
.found { display: block; white-space: pre-wrap; }
mark { background: var(--mark); color: #000000; }
input, button { font: inherit; }
)css";

// The search reads window.helpTopics, where place t is topic t, item 0 its title and item l its
// line l: a match in topics[7][3] links to topic-7.html#l3. A topic is listed once, at its first
// matching line; counting goes on past 200, so 250 matches show 200 and say so. Results are built
// from text nodes, so no line or query is read as markup. With nothing selected, indexOf gives -1:
// of three links, Tab takes 0 and Shift+Tab takes 2. startSearch runs at once, so the form and the
// data must exist before this script runs.
constexpr std::string_view kCode = R"js(// The IDE's help keys, and the search of the search page.
"use strict";

(function () {
  function typing(target) {
    return target && (target.tagName === "INPUT" || target.tagName === "TEXTAREA" ||
                      target.isContentEditable);
  }

  document.addEventListener("keydown", function (event) {
    var plain = !event.altKey && !event.ctrlKey && !event.metaKey;
    var inField = typing(event.target);
    if ((event.key === "F1" && event.altKey) ||
        (event.key === "Backspace" && plain && !inField)) {
      event.preventDefault();
      history.back();
    } else if (event.key === "F1" && event.shiftKey) {
      event.preventDefault();
      location.href = "index.html";
    } else if (plain && !inField && event.key === "i") {
      event.preventDefault();
      location.href = "index.html";
    } else if (plain && event.key === "/" && (!inField || event.target.id === "q")) {
      // On the search page too: the key brings the field, it types nothing.
      event.preventDefault();
      var box = document.getElementById("q");
      if (box) {
        box.focus();
        box.select();
      } else {
        location.href = "search.html";
      }
    }
  });

  // As in the IDE, a topic opens with no cross reference selected, and Tab
  // and Shift+Tab go round the topic's cross references only.
  document.addEventListener("keydown", function (event) {
    if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
    var links = Array.prototype.slice.call(document.querySelectorAll("#text a"));
    if (links.length === 0) return;
    event.preventDefault();
    var at = links.indexOf(document.activeElement);
    var next = event.shiftKey ? (at <= 0 ? links.length - 1 : at - 1)
                              : (at < 0 || at === links.length - 1 ? 0 : at + 1);
    links[next].focus();
  });

  var shownAtMost = 200;

  // The line as text, the part that matched marked (when lowering the case
  // kept the line's length, so that the place found is the place shown).
  function showMatch(element, line, at, length) {
    if (line.toLowerCase().length !== line.length) {
      element.textContent = line;
      return;
    }
    var mark = document.createElement("mark");
    mark.textContent = line.substr(at, length);
    element.appendChild(document.createTextNode(line.substr(0, at)));
    element.appendChild(mark);
    element.appendChild(document.createTextNode(line.substr(at + length)));
  }

  function search(query) {
    var status = document.getElementById("status");
    var list = document.getElementById("results");
    list.textContent = "";
    var wanted = query.toLowerCase();
    if (wanted === "") {
      status.textContent = "Type a word and press Enter.";
      return;
    }
    var topics = window.helpTopics || [];
    var found = 0;
    for (var t = 0; t < topics.length; t++) {
      var entry = topics[t];
      for (var l = 1; l < entry.length; l++) {
        if (entry[l].toLowerCase().indexOf(wanted) < 0) continue;
        found++;
        if (found <= shownAtMost) {
          var item = document.createElement("li");
          var link = document.createElement("a");
          link.href = "topic-" + t + ".html#l" + l;
          link.textContent = entry[0] === "" ? "Topic " + t : entry[0];
          var line = document.createElement("span");
          line.className = "found";
          showMatch(line, entry[l], entry[l].toLowerCase().indexOf(wanted), wanted.length);
          item.appendChild(link);
          item.appendChild(line);
          list.appendChild(item);
        }
        break;
      }
    }
    status.textContent = found === 0 ? "No topic holds \u201c" + query + "\u201d." :
        (found === 1 ? "1 topic holds" : found + " topics hold") + " \u201c" + query + "\u201d" +
        (found > shownAtMost ? "; the first " + shownAtMost + " are shown." : ".");
  }

  function startSearch() {
    var form = document.getElementById("search");
    if (!form) return false;
    var box = document.getElementById("q");
    var query = new URLSearchParams(location.search).get("q") || "";
    box.value = query;
    search(query);
    box.focus();
    return true;
  }

  startSearch();
})();
)js";

}  // namespace

// The text begins right after the opening parenthesis of the raw string, so no empty line comes
// before its first comment.
std::string_view StyleSheet() { return kStyle; }
std::string_view Script() { return kCode; }

}  // namespace html
