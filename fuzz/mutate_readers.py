#!/usr/bin/env python3
"""Mutated help files into every reader, under the sanitizers.

  fuzz/mutate_readers.py [--build DIR] [--files N] [--seed S] [--jobs J]

Compiles the sample and the compiler's fuzz seeds with the build's Movrel,
takes the valid help files among them and the reader's own seeds, and makes
N mutants of them (bit flips, bytes set, length words set to 0 or 0xFFFF,
pieces cut, repeated or moved, the file cut short). Each mutant goes to
every program that reads a help file: Helpdump (the check, --strict,
--source, --diff against its seed), Helpview printing into a pipe (its first
topic and a later one) and Helphtml. A run must end by itself within the
time limit with one of its program's documented exit codes, with no
sanitizer report, and with no control byte but the line end in what it says
on standard error. Each finding is kept in DIR/mutate-findings/ (the mutant
and what broke); the script then ends 1.

Meant for the asan preset's build (the default, build-sanitize/); any build
works. The same mutants come back for the same seed.
"""
import argparse
import collections
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIME_LIMIT = 20  # seconds a run may take under the sanitizers
SANITIZER_WORDS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:")


def program(build, name):
    for folder in ("dump", "helpfile", "viewer", "html", "compiler"):
        path = os.path.join(build, folder, name)
        if os.path.exists(path):
            return path
    sys.exit(f"mutate_readers: no {name} in {build} (build it first)")


def seeds(build, work):
    """The valid help files to start from."""
    movrel, helpdump = program(build, "Movrel"), program(build, "Helpdump")
    sources = [open(os.path.join(ROOT, "examples", "sample.txt"), "rb").read()]
    corpus = os.path.join(ROOT, "fuzz", "corpus")
    for name in sorted(os.listdir(os.path.join(corpus, "fuzz_compiler"))):
        body = open(os.path.join(corpus, "fuzz_compiler", name), "rb").read()
        sources.append(b"%OUTFILE seed.hlp\r\n" + body)
    files = []
    for i, source in enumerate(sources):
        first_end = source.find(b"\r")
        source = b"%OUTFILE seed.hlp" + source[first_end:]
        with open(os.path.join(work, "seed.txt"), "wb") as out:
            out.write(source)
        subprocess.run([movrel, "seed.txt"], cwd=work, capture_output=True, timeout=60)
        path = os.path.join(work, "seed.hlp")
        if os.path.exists(path):
            files.append(open(path, "rb").read())
            os.remove(path)
    for name in sorted(os.listdir(os.path.join(corpus, "fuzz_helpfile_reader"))):
        files.append(open(os.path.join(corpus, "fuzz_helpfile_reader", name), "rb").read())
    valid = []
    for i, data in enumerate(files):
        path = os.path.join(work, f"seed{i}.hlp")
        with open(path, "wb") as out:
            out.write(data)
        if subprocess.run([helpdump, path], capture_output=True, timeout=60).returncode == 0:
            valid.append(path)
    return valid


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        if not data:
            break
        kind = rng.randrange(7)
        at = rng.randrange(len(data))
        if kind == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1:
            data[at] = rng.choice((0, 1, 2, 0x1A, 0x7F, 0x80, 0xFF, rng.randrange(256)))
        elif kind == 2 and at + 1 < len(data):
            data[at:at + 2] = rng.choice((b"\x00\x00", b"\xff\xff"))
        elif kind == 3:
            del data[at:at + rng.randint(1, 64)]
        elif kind == 4:
            piece = data[at:at + rng.randint(1, 64)]
            data[at:at] = piece
        elif kind == 5:
            piece = data[at:at + rng.randint(1, 64)]
            del data[at:at + len(piece)]
            to = rng.randrange(len(data) + 1)
            data[to:to] = piece
        else:
            del data[at:]
    return bytes(data)


def commands(build, mutant, seed, site):
    helpdump = program(build, "Helpdump")
    helpview = program(build, "Helpview")
    helphtml = program(build, "Helphtml")
    return [
        ([helpdump, mutant], {0, 1}),
        ([helpdump, "--strict", mutant], {0, 1}),
        ([helpdump, "--source", mutant], {0, 2, 3}),
        ([helpdump, "--diff", seed, mutant], {0, 1, 2}),
        ([helpview, mutant], {0, 1}),
        ([helpview, "--topic", "3", mutant], {0, 1}),
        ([helphtml, mutant, site], {0, 1}),
    ]


def check(build, findings, number, data, seed, tally):
    """Runs every reader on one mutant; gives the findings' descriptions and
    counts each reader's exit codes in `tally`."""
    work = tempfile.mkdtemp(prefix="mutant-")
    mutant = os.path.join(work, "mutant.hlp")
    with open(mutant, "wb") as out:
        out.write(data)
    found = []
    for argv, allowed in commands(build, mutant, seed, os.path.join(work, "site")):
        name = " ".join(os.path.basename(a) if a.startswith("/") else a for a in argv)
        reader = " ".join(a for a in name.split() if not a.endswith(".hlp") and a != "site")
        try:
            run = subprocess.run(argv, cwd=work, capture_output=True, timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            found.append(f"{name}: no end within {TIME_LIMIT} s")
            tally[(reader, "timeout")] += 1
            continue
        tally[(reader, run.returncode)] += 1
        if any(word in run.stderr for word in SANITIZER_WORDS):
            found.append(f"{name}: sanitizer report\n{run.stderr.decode(errors='replace')}")
        elif run.returncode not in allowed:
            found.append(f"{name}: exit {run.returncode}\n{run.stderr.decode(errors='replace')}")
        if any(b < 32 and b != 10 for b in run.stderr):
            found.append(f"{name}: a control byte on standard error: {run.stderr[:300]!r}")
        shutil.rmtree(os.path.join(work, "site"), ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
    if found:
        with open(os.path.join(findings, f"mutant-{number}.hlp"), "wb") as out:
            out.write(data)
        with open(os.path.join(findings, f"mutant-{number}.txt"), "w") as out:
            out.write(f"seed file: {seed}\n" + "\n".join(found) + "\n")
    return found


def main():
    parser = argparse.ArgumentParser(description="Mutated help files into every reader.")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-sanitize"))
    parser.add_argument("--files", type=int, default=2000, help="mutants to make (default 2000)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    findings = os.path.join(build, "mutate-findings")
    os.makedirs(findings, exist_ok=True)
    work = tempfile.mkdtemp(prefix="mutate-seeds-")
    try:
        starts = seeds(build, work)
        if not starts:
            sys.exit("mutate_readers: no valid help file to start from")
        rng = random.Random(args.seed)
        mutants = []
        for number in range(args.files):
            seed = rng.choice(starts)
            mutants.append((number, mutate(open(seed, "rb").read(), rng), seed))
        broken = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            tally = collections.Counter()
            runs = [pool.submit(check, build, findings, n, d, s, tally) for n, d, s in mutants]
            for run in concurrent.futures.as_completed(runs):
                if run.result():
                    broken += 1
                    print("\n".join(run.result()), file=sys.stderr)
        for (reader, code), count in sorted(tally.items(), key=str):
            print(f"  {reader}: exit {code} x {count}")
        readers = len(commands(build, "", "", ""))
        print(f"{args.files} mutants of {len(starts)} help files, {args.files * readers} runs: "
              f"{broken} with a finding" + (f" (kept in {findings})" if broken else ""))
        return 1 if broken else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
