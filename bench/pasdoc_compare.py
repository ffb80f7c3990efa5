#!/usr/bin/env python3
"""Helpunit beside pasdoc on the same units.

Runs pasdoc --format simplexml and Helpunit on the units given, with the same
include folders and symbols, and prints:
  - the units each reads completely (pasdoc: no "Error EPasDoc" for the unit;
    Helpunit: no report but warnings when the unit is read alone);
  - on the units both read completely, the share of pasdoc's items that
    Helpunit documents with the same name (qualified by the structure), the
    same kind and the same description words, with the first differences;
  - with --time, the two whole runs timed in turn, three pairs, and the
    median ratio of their wall times.

  bench/pasdoc_compare.py --helpunit build/unitdoc/Helpunit [-I DIR]... [-D SYM]...
      [--exclude NAME]... [--time] UNIT.pas...

The symbols are those fpc predefines (asked of fpc -va, as the build does),
plus the -D ones; --exclude leaves a unit out of both runs (pasdoc stops the
whole run when an @include file is missing).
"""
import argparse
import collections
import os
import re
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


LINKS_AS_TARGETS = False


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
        return words(shown(d)) if d is not None else []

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
                name = re.sub(r"^(class var|var|class threadvar|threadvar) ", "", name)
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


def unlink(line, targets=None):
    """The text as shown; with `targets`, a cross reference as the path of
    the item it leads to (what pasdoc's simplexml writes for @link)."""
    if targets is None:
        line = re.sub(r"~([^~]*)~:-?\d+", r"\1", line)
    else:
        line = re.sub(r"~([^~]*)~:(-?\d+)", lambda m: targets.get(int(m.group(2)), m.group(1)), line)
    line = re.sub(r"^\s+(\d+\.|-)\s", " ", line)  # a list item's mark: indented, unlike a wrapped "0."
    return line.replace("~~", "~")


def helpunit_items(sources):
    """unit -> {(path, kind): [description words, ...]} from Helpunit's help sources."""
    units = collections.defaultdict(dict)
    for source in sources:
        with open(source, encoding="cp437") as f:
            lines = [l.rstrip("\r\n") for l in f]
        end = lines.index("%INDEX")
        starts = [i for i in range(1, end) if re.fullmatch(r"%-?\d+", lines[i])]
        targets = {int(lines[i][1:]): lines[i + 1].split(" ")[0] for i in starts if i + 1 < end}
        for n, start in enumerate(starts):
            body = lines[start + 1:(starts[n + 1] if n + 1 < len(starts) else end)]
            if len(body) < 2 or not body[1].startswith("Unit: ") or body[0].endswith(" (continued)"):
                continue
            title = body[0]
            m = re.match(r"(\S+) (class )?(.+)$", title)
            if not m:
                continue
            path, kind = m.group(1), m.group(3)
            unit = unlink(body[1]).split()[1]
            text, deprecated, i = [], [], 2
            while i < len(body) and body[i] != "":  # the place line, wrapped
                i += 1
            while i < len(body) and body[i] == "":
                i += 1
            while i < len(body) and body[i].startswith("  "):  # the declaration
                i += 1
            while i < len(body) and body[i] not in HEADINGS:
                text.append(unlink(body[i], targets if LINKS_AS_TARGETS else None))
                i += 1
            if "Deprecated" in body:  # pasdoc counts @deprecated's text as description
                j = body.index("Deprecated") + 1
                while j < len(body) and body[j].startswith("  "):
                    if not body[j].startswith("  '"):  # not the declaration's own message
                        deprecated.append(unlink(body[j]))
                    j += 1
            described = words(" ".join(text))
            entry = units[unit.lower()].setdefault((path, kind), [])
            entry.append(described)
            if deprecated:
                entry.append(words(" ".join(deprecated)) + described)
                entry.append(described + words(" ".join(deprecated)))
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
    # Helpunit documents public and published members; pasdoc, told so, too.
    pasdoc = ["pasdoc", "--format", "simplexml", "--visible-members", "public,published", "--output", work + "/xml"] + \
             ["-I" + d for d in args.includes] + ["-D" + s for s in symbols] + units
    helpunit = [args.helpunit, "-o", work + "/help/units.txt"] + \
               sum([["-I", d] for d in args.includes], []) + sum([["-D", s] for s in args.defines], []) + units
    os.makedirs(work + "/xml")
    os.makedirs(work + "/help")
    log = subprocess.run(pasdoc, capture_output=True, text=True, errors="replace")
    if "Fatal Error" in log.stdout + log.stderr:
        sys.exit("pasdoc stopped: " + [l for l in (log.stdout + log.stderr).splitlines() if "Fatal" in l][0])
    pasdoc_broken = set(m.lower() for m in re.findall(r"Error EPasDoc: .* while parsing unit (\S+?)\.\w+,",
                                                       log.stdout + log.stderr))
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
    for unit in units:
        base = os.path.splitext(os.path.basename(unit))[0].lower()
        xml_files = [f for f in os.listdir(work + "/xml") if f.lower() == base + ".xml"]
        if base in pasdoc_broken or unit in helpunit_broken or not xml_files:
            continue
        theirs = pasdoc_items(os.path.join(work, "xml", xml_files[0]))
        mine = ours.get(base, {})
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
                elif d in candidates:
                    same += 1
                else:
                    c = candidates[0]
                    k = next((i for i in range(min(len(d), len(c))) if d[i] != c[i]), min(len(d), len(c)))
                    other_words.append(f"{unit}: {path} {kind}: from word {k}: pasdoc {' '.join(d[max(0, k - 2):k + 8])!r}"
                                       f" / Helpunit {' '.join(c[max(0, k - 2):k + 8])!r}")
    print(f"units given: {len(units)}; read completely by pasdoc: {len(units) - len(pasdoc_broken & set(os.path.splitext(os.path.basename(u))[0].lower() for u in units))},"
          f" by Helpunit: {len(units) - len(helpunit_broken)}; compared: {compared_units}")
    print(f"pasdoc's items: {total}; documented by Helpunit with the same name, kind and description words: "
          f"{same} ({100.0 * same / max(total, 1):.2f} %)")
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
