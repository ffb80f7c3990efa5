#!/usr/bin/env python3
"""Helpunit beside pasdoc on the same units.

Runs pasdoc --format simplexml and Helpunit on the units given, with the same
include folders and symbols, and prints:
  - where pasdoc's log of the run is kept;
  - the units each reads completely (pasdoc: no "Error EPasDoc" for the unit;
    Helpunit: no report but warnings when the unit is read alone), and how
    many units both read completely; a unit pasdoc logs as "Excluding item"
    (marked @exclude) is read completely and lists no items;
  - on the units both read completely, the share of pasdoc's items that
    Helpunit documents with the same name (qualified by the structure; where
    a topic's title shows only the path's start...end, the topic's longest
    index entry with that start and end), the
    same kind and the same description words, with the differences
    (--show N of each sort);
  - with --time, the two whole runs timed in turn, three pairs, and the
    median ratio of their wall times.

  bench/pasdoc_compare.py --helpunit build/unitdoc/Helpunit [-I DIR]... [-D SYM]...
      [--exclude NAME]... [--time] [--show N] UNIT.pas...

The same description words: the words (letters, digits, _) in the order
pasdoc's XML and Helpunit's topic give them, with two differences of form
counted the same and nothing else:
  - a cross reference: pasdoc's simplexml writes @link(Target Text) as the
    target the author wrote, Helpunit shows the text. Helpunit's ~text~:N
    counts as the words of its text, of the path of topic N (its title's
    first word), or of a trailing part of that path (Camera.Direction for
    TCastleCamera.Direction). Where the help source shows a link as plain
    text (its target is in another help file, or found nowhere), the words
    of a Text the sources give as @link(Target Text) count as Target's too.
    A link glued to a word (<i@link(X)) makes one word with it, as in pasdoc.
  - an address: pasdoc writes @url(ADDRESS text) as "ADDRESS (text)",
    Helpunit as "text (ADDRESS)"; either order counts.

The symbols are those fpc predefines (asked of fpc -va, as the build does),
plus the -D ones; --exclude leaves a unit out of both runs. pasdoc stops the
whole run on a missing @includeCode file: then it runs on a tree of links to
the files, in the work folder, with an empty file in each missing one's place.
"""
import argparse
import collections
import functools
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

HEADINGS = {"Parameters", "Returns", "Raises", "See also", "Deprecated", "Hints", "Ancestors", "Interfaces",
            "Fields", "Methods", "Properties", "Constants", "Nested types", "Values", "Uses", "Classes", "Objects",
            "Records", "Helpers", "Types", "Resource strings", "Variables", "Procedures and functions"}

STRUCTURE_KINDS = {"class": "class", "record": "record", "packed record": "record", "interface": "interface",
                   "dispinterface": "interface", "object": "object", "packed object": "object",
                   "class helper": "helper", "record helper": "helper", "type helper": "helper"}



def words(text):
    return re.findall(r"[a-z0-9_]+", text.lower())


def compiler_symbols():
    try:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "probe.pas"), "w") as f:
                f.write("unit probe;\ninterface\nimplementation\nend.\n")
            log = subprocess.run(["fpc", "-va", "probe.pas"], cwd=work, capture_output=True, text=True).stdout
    except OSError:
        return []
    symbols = []
    for line in log.splitlines():
        if re.search(r"Compiling .*probe\.pas", line):
            break
        m = re.search(r"Macro defined: (\w+)", line)
        if m and m.group(1) not in symbols:
            symbols.append(m.group(1))
    return symbols


def unit_name(path):
    """The name a unit's source declares (unit, program or library), else its file's."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r"\{[^}]*\}|\(\*.*?\*\)|//[^\n]*", " ", text, flags=re.DOTALL)
    m = re.search(r"\b(?:unit|program|library)\s+([\w.]+)", text, re.IGNORECASE)
    return m.group(1) if m else os.path.splitext(os.path.basename(path))[0]


def unit_sources(units, includes):
    """The units and the Pascal files of the include folders."""
    sources = list(units)
    for d in includes:
        sources += [os.path.join(d, f) for f in os.listdir(d) if f.lower().endswith((".inc", ".pas", ".pp"))]
    return sources


def mirror_for_include_code(sources, work):
    """(a function giving a path's place for pasdoc, the number of stand-ins).
    Where an @includeCode file is missing, pasdoc runs on a tree of links to
    the files with an empty file in each missing one's place."""
    missing = set()
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            for m in re.finditer(r"@includeCode\(\s*([^)\s]+)", f.read(), re.IGNORECASE):
                target = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(path)), m.group(1)))
                if not os.path.exists(target):
                    missing.add(target)
    if not missing:
        return (lambda p: p), 0
    root = os.path.commonpath([os.path.abspath(p) for p in sources])
    depth = max(os.path.relpath(t, root).split(os.sep).count("..") for t in missing)
    mirror = os.path.join(work, "tree", *(["up"] * depth), "root")
    shutil.copytree(root, mirror, copy_function=os.symlink, symlinks=True)
    for t in missing:
        stand_in = os.path.normpath(os.path.join(mirror, os.path.relpath(t, root)))
        os.makedirs(os.path.dirname(stand_in), exist_ok=True)
        open(stand_in, "w").close()
    return (lambda p: os.path.join(mirror, os.path.relpath(os.path.abspath(p), root))), len(missing)


def pasdoc_items(xml_file):
    """(path, kind) -> description words, for every item of one unit."""
    items = {}
    with open(xml_file, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # pasdoc's simplexml puts markup into attribute values unescaped.
    text = re.sub(r'(\w+=")([^"]*)(")', lambda m: m.group(1) + m.group(2).replace("<", "&lt;").replace(">", "&gt;")
                  + m.group(3), text)
    text = re.sub(r"&(?!(lt|gt|amp|quot|apos|#\d+|#x[0-9a-fA-F]+);)", "&amp;", text)
    root = ET.fromstring(text)

    def shown(element):
        # A definition list's label is an attribute of its item, shown before it.
        label = re.sub(r"<[^>]*>", "", element.get("label", ""))
        return " ".join([label, element.text or ""] + [shown(c) + " " + (c.tail or "") for c in element])

    def description(element):
        d = element.find("description")
        if d is None:
            return ([],)
        text = shown(d)
        # pasdoc writes @url(ADDRESS text) as "ADDRESS (text)"; Helpunit shows "text (ADDRESS)".
        swapped = URL_THEN_TEXT.sub(r"\2 (\1)", text)
        return (words(text),) if swapped == text else (words(text), words(swapped))

    def walk(element, prefix):
        for child in element:
            tag = child.tag
            name = child.get("name", "")
            if tag == "function":
                kind = child.get("type", "function")
            elif tag == "constant":
                name, kind = re.split(r"\s*[=:]", name, 1)[0], "constant"
            elif tag == "variable" and name.startswith("const "):  # a class's constant
                name, kind = re.split(r"\s*[=:]", name[6:], 1)[0], "constant"
            elif tag == "variable" and name.startswith("property "):  # a unit's property
                name, kind = re.split(r"\s*[:\[;]", name[9:], 1)[0], "property"
            elif tag == "variable":
                name = re.sub(r"^(class var|var|class threadvar|threadvar) ", "", name, flags=re.IGNORECASE)
                name, kind = re.split(r"\s*[:=,]", name, 1)[0], "field" if prefix else "variable"
            elif tag == "type":
                name, kind = re.split(r"\s*=", name, 1)[0], "type"
            elif tag == "structure":
                kind = STRUCTURE_KINDS.get(child.get("type", ""), child.get("type", ""))
            elif tag == "property":
                kind = "property"
            else:
                continue
            name = name.strip()
            path = prefix + name
            items.setdefault((path, kind), []).append(description(child))
            if tag == "structure":
                walk(child, path + ".")

    walk(root, "")
    return items


URL_THEN_TEXT = re.compile(r"\b([a-z][a-z0-9+.-]*:[^\s()<>]+) \(([^()]*)\)", re.IGNORECASE)
LINK = re.compile(r"~((?:[^~]|~~)*)~:(-?\d+)")


def unlink(line):
    """The text as shown: a cross reference by its text."""
    return LINK.sub(lambda m: m.group(1), unmark(line)).replace("~~", "~")


def unmark(line):
    return re.sub(r"^\s+(\d+\.|-)\s", " ", line)  # a list item's mark: indented, unlike a wrapped "0."


WORD_CHAR = re.compile(r"[A-Za-z0-9_]")


def segments(lines, targets):
    """A text as the words a reader may meet in it: a list of pieces, each a
    tuple of the word lists it may stand for. A plain word stands for itself;
    a cross reference for the words of its text, of the path of the item it
    leads to (the first word of that topic's title, which pasdoc's simplexml
    writes as the author wrote the target), or of a trailing part of that path.
    A cross reference glued to a word (<i~Name~) makes one word with it."""
    text = " ".join(unmark(l) for l in lines)
    out, at, glued_after = [], 0, False
    for m in LINK.finditer(text):
        before = text[at:m.start()].replace("~~", "~")
        plain = words(before)
        if glued_after and plain and WORD_CHAR.match(before[:1]):
            out[-1] = tuple(a[:-1] + [a[-1] + plain[0]] if a else [plain[0]] for a in out[-1])
            plain = plain[1:]
        out += [([w],) for w in plain]
        path = targets.get(int(m.group(2)), "").split(".")
        shown = m.group(1).replace("~~", "~")
        alts = [words(shown)] + [words(".".join(path[k:])) for k in range(len(path)) if path[k]]
        if out and WORD_CHAR.match(text[m.start() - 1:m.start()] or " ") and WORD_CHAR.match(shown[:1]):
            w = out.pop()[0][0]
            alts = [[w + a[0]] + a[1:] if a else [w] for a in alts]
        out.append(tuple(alts))
        glued_after = WORD_CHAR.match(shown[-1:] or " ") is not None
        at = m.end()
    rest = text[at:].replace("~~", "~")
    plain = words(rest)
    if glued_after and plain and WORD_CHAR.match(rest[:1]):
        out[-1] = tuple(a[:-1] + [a[-1] + plain[0]] if a else [plain[0]] for a in out[-1])
        plain = plain[1:]
    return out + [([w],) for w in plain]


def shown_words(pieces):
    return [w for piece in pieces for w in piece[0]]


# The @link(Target Text) pairs the authors wrote: words of the text -> words of
# the targets. A link the help source shows as plain text (its target is in
# another help file, or not found) counts the same with its target's words.
ALIASES = collections.defaultdict(set)
ALIASES_BY_FIRST = {}  # first word of a text -> [(text, targets)]


def learn_links(sources):
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            for m in re.finditer(r"@link\(\s*([\w.]+)\s+([^()@]*?)\s*\)", f.read(), re.IGNORECASE):
                text, target = tuple(words(m.group(2))), tuple(words(m.group(1)))
                if text and text != target:
                    ALIASES[text].add(target)
    for text, targets in ALIASES.items():
        ALIASES_BY_FIRST.setdefault(text[0], []).append((text, targets))


def matches(found, pieces):
    """True when the word list `found` is what the pieces may stand for."""
    reach = [set() for _ in range(len(pieces) + 1)]  # by piece: the places in `found` reached before it
    reach[0].add(0)
    for u, piece in enumerate(pieces):
        for i in reach[u]:
            for alt in piece:
                if found[i:i + len(alt)] == alt:
                    reach[u + 1].add(i + len(alt))
            if len(piece) == 1 and len(piece[0]) == 1:  # a plain word may begin a link's text
                for text, targets in ALIASES_BY_FIRST.get(piece[0][0], ()):
                    if u + len(text) <= len(pieces) and tuple(shown_words(pieces[u:u + len(text)])) == text and \
                            all(len(p) == 1 for p in pieces[u:u + len(text)]):
                        for target in targets:
                            if tuple(found[i:i + len(target)]) == target:
                                reach[u + len(text)].add(i + len(target))
    return len(found) in reach[len(pieces)]


def helpunit_items(sources):
    """unit -> {(path, kind): [description words, ...]} from Helpunit's help sources."""
    units = collections.defaultdict(dict)
    for source in sources:
        with open(source, encoding="cp437") as f:
            lines = [l.rstrip("\r\n") for l in f]
        end = lines.index("%INDEX")
        keywords = collections.defaultdict(list)  # label -> its index entries
        for line in lines[end + 1:]:
            if line == "%END":
                break
            keyword, _, label = line.rpartition(" ")
            keywords[int(label)].append(keyword)

        def full_path(label, shown):
            """A title too wide for the window shows its path's start...end:
            the longest index entry of the topic with that start and end."""
            if "..." not in shown:
                return shown
            start, _, tail = shown.partition("...")
            found = [k for k in keywords[label] if k.startswith(start) and k.endswith(tail)]
            return max(found, key=len) if found else shown

        starts = [i for i in range(1, end) if re.fullmatch(r"%-?\d+", lines[i])]
        targets = {int(lines[i][1:]): full_path(int(lines[i][1:]), lines[i + 1].split(" ")[0])
                   for i in starts if i + 1 < end}
        for n, start in enumerate(starts):
            body = lines[start + 1:(starts[n + 1] if n + 1 < len(starts) else end)]
            if len(body) < 2 or not body[1].startswith("Unit: ") or body[0].endswith(" (continued)"):
                continue
            title = body[0]
            m = re.match(r"(\S+) (class )?(.+)$", title)
            if not m:
                continue
            path, kind = targets[int(lines[start][1:])], m.group(3)
            unit = unlink(body[1]).split()[1]
            text, deprecated, i = [], [], 2
            while i < len(body) and body[i] != "":  # the place line, wrapped
                i += 1
            while i < len(body) and body[i] == "":
                i += 1
            while i < len(body) and body[i].startswith("  "):  # the declaration
                i += 1
            # A heading's lines are indented, if it has any; a text's line may read "See also" too.
            while i < len(body) and not (body[i] in HEADINGS and (i + 1 == len(body) or body[i + 1] == "" or
                                                                 body[i + 1].startswith("  "))):
                text.append(body[i])
                i += 1
            if "Deprecated" in body:  # pasdoc counts @deprecated's text as description
                j = body.index("Deprecated") + 1
                while j < len(body) and body[j].startswith("  "):
                    if not body[j].startswith("  '"):  # not the declaration's own message
                        deprecated.append(unlink(body[j]))
                    j += 1
            described = segments(text, targets)
            entry = units[unit.lower()].setdefault((path, kind), [])
            entry.append(described)
            if deprecated:
                entry.append([(words(" ".join(deprecated)),)] + described)
                entry.append(described + [(words(" ".join(deprecated)),)])
    return units


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--helpunit", required=True)
    ap.add_argument("-I", dest="includes", action="append", default=[])
    ap.add_argument("-D", dest="defines", action="append", default=[])
    ap.add_argument("--exclude", action="append", default=[])
    ap.add_argument("--time", action="store_true")
    ap.add_argument("--show", type=int, default=10, help="differences to print")
    ap.add_argument("units", nargs="+")
    args = ap.parse_args()
    units = [u for u in args.units if os.path.basename(u) not in args.exclude]
    symbols = compiler_symbols() + args.defines
    work = tempfile.mkdtemp(prefix="pasdoc_compare.")
    os.makedirs(work + "/xml")
    os.makedirs(work + "/help")
    # pasdoc stops the whole run on a missing @includeCode file: it runs on a
    # mirror of the tree (links to the files) where each missing one is empty.
    sources = unit_sources(units, args.includes)
    at, stand_ins = mirror_for_include_code(sources, work)
    learn_links(sources)
    # Helpunit documents public and published members; pasdoc, told so, too.
    pasdoc = ["pasdoc", "--format", "simplexml", "--visible-members", "public,published", "--output", work + "/xml"] + \
             ["-I" + at(d) for d in args.includes] + ["-D" + s for s in symbols] + [at(u) for u in units]
    helpunit = [args.helpunit, "-o", work + "/help/units.txt"] + \
               sum([["-I", d] for d in args.includes], []) + sum([["-D", s] for s in args.defines], []) + units
    # Verbosity 3 logs "Excluding item Name": a unit marked @exclude is read
    # completely but gets no XML file.
    log = subprocess.run(pasdoc[:1] + ["--verbosity", "3"] + pasdoc[1:], capture_output=True, text=True,
                         errors="replace")
    log_text = log.stdout + log.stderr
    with open(work + "/pasdoc.log", "w") as f:
        f.write(log_text)
    print(f"pasdoc's log: {work}/pasdoc.log" + (f" (on a mirror, {stand_ins} missing @includeCode files empty)"
                                                if stand_ins else ""))
    if "Fatal Error" in log_text:
        sys.exit("pasdoc stopped: " + [l for l in log_text.splitlines() if "Fatal" in l][0])
    pasdoc_broken = set(m.lower() for m in re.findall(r"Error EPasDoc: .* while parsing unit (\S+?)\.\w+,", log_text))
    excluded = set(m.lower() for m in re.findall(r"Excluding item (\S+)", log_text))
    xml_of = {}  # a unit's file name (lower case, no extension) -> its XML file, named after the unit
    for f in os.listdir(work + "/xml"):
        with open(os.path.join(work, "xml", f), encoding="utf-8", errors="replace") as x:
            m = re.search(r'<unit name="([^"]+)"', x.read(4096))
        if m:
            xml_of[os.path.splitext(os.path.basename(m.group(1)))[0].lower()] = f
    subprocess.run(helpunit, capture_output=True)
    sources = sorted(os.path.join(work, "help", f) for f in os.listdir(work + "/help"))
    ours = helpunit_items(sources)

    helpunit_broken = set()
    for unit in units:
        alone = subprocess.run([args.helpunit] + sum([["-I", d] for d in args.includes], []) +
                               sum([["-D", s] for s in args.defines], []) + [unit], capture_output=True,
                               text=True, errors="replace")
        faults = [l for l in alone.stderr.splitlines() if l[:1].isdigit() and "Warning: " not in l]
        if faults:
            helpunit_broken.add(unit)

    total = same = 0
    missing, other_words = [], []
    compared_units = 0
    unexplained = []  # read by pasdoc without a fault, yet no XML file and not excluded
    excluded_units = 0
    for unit in units:
        base = os.path.splitext(os.path.basename(unit))[0].lower()
        if base in pasdoc_broken or unit in helpunit_broken:
            continue
        if base not in xml_of:
            if unit_name(unit).lower() in excluded:
                compared_units += 1  # pasdoc lists none of its items
                excluded_units += 1
            else:
                unexplained.append(unit)
            continue
        theirs = pasdoc_items(os.path.join(work, "xml", xml_of[base]))
        mine = ours.get(os.path.splitext(xml_of[base])[0].lower(), {})
        mine_lower = {(p.lower(), k): v for (p, k), v in mine.items()}
        compared_units += 1
        for (path, kind), descriptions in theirs.items():
            for d in descriptions:
                total += 1
                candidates = mine_lower.get((path.lower(), kind))
                if candidates is None and kind == "constant":
                    candidates = mine_lower.get((path.lower(), "resource string"))
                if candidates is None and kind in ("record", "class", "type"):
                    candidates = mine_lower.get((path.lower(), "helper"))
                if candidates is None:
                    missing.append(f"{unit}: {path} {kind}")
                elif any(matches(alt, c) for alt in d for c in candidates):
                    same += 1
                else:
                    d = d[0]
                    c = shown_words(candidates[0])
                    k = next((i for i in range(min(len(d), len(c))) if d[i] != c[i]), min(len(d), len(c)))
                    other_words.append(f"{unit}: {path} {kind}: from word {k}: pasdoc {' '.join(d[max(0, k - 2):k + 8])!r}"
                                       f" / Helpunit {' '.join(c[max(0, k - 2):k + 8])!r}")
    print(f"units given: {len(units)}; read completely by pasdoc: {len(units) - len(pasdoc_broken & set(os.path.splitext(os.path.basename(u))[0].lower() for u in units))},"
          f" by Helpunit: {len(units) - len(helpunit_broken)}; compared: {compared_units}"
          f" ({excluded_units} of them marked @exclude)")
    if unexplained:
        print(f"  read by pasdoc without a fault but written nowhere: {' '.join(unexplained)}")
    print(f"pasdoc's items: {total}; documented by Helpunit with the same name, kind and description words: "
          f"{same} ({math.floor(10000 * same / max(total, 1)) / 100:.2f} %, rounded down)")
    print(f"  not found by name and kind: {len(missing)}; other description words: {len(other_words)}")
    for line in (missing[:args.show] + other_words[:args.show]):
        print("  " + line)
    if args.time:
        time_in_turn(pasdoc, helpunit)


def time_in_turn(pasdoc, helpunit, pairs=3):
    """Times the two whole runs in turn and prints their medians and ratio."""
    def wall(cmd):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        return time.perf_counter() - start
    times = [(wall(helpunit), wall(pasdoc)) for _ in range(pairs)]
    ours = statistics.median(t[0] for t in times)
    theirs = statistics.median(t[1] for t in times)
    ratio = statistics.median(t[0] / t[1] for t in times)
    print(f"{pairs} pairs in turn: Helpunit {ours:.2f} s, pasdoc {theirs:.2f} s wall (medians); "
          f"ratio {ratio:.3f}, {1 / ratio:.1f} times as fast")


if __name__ == "__main__":
    main()
