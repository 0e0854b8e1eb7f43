#!/usr/bin/env python3
"""The term lists of `qelvon analyze` and the hits of `qelvon search` against
Debian's chasen command run here on the same text, independently: the form
and base-form lists, with --pos and --stop, worked out from chasen's own
tokens (the base form asked for with %M), and the CSV and TSV tables read
back into the counts of the JSON.

usage: term_lists_test.py QELVON PROSE.txt (UTF-8, no 〜 or −)"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

from chasen_reference import chasen_tokens

QELVON, FIXTURE = sys.argv[1:3]
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)


def run(*args, stdin=None):
    r = subprocess.run([QELVON, *args], input=stdin, capture_output=True, timeout=60)
    return r.returncode, r.stdout, r.stderr.decode("utf-8", "replace")


def pieces_of(text):
    """The pieces the program cuts: at each line feed and after each 。."""
    pieces = []
    for line in text.split("\n"):
        start = 0
        for i, c in enumerate(line):
            if c == "。":
                pieces.append(line[start : i + 1])
                start = i + 1
        pieces.append(line[start:])
    return [p for p in pieces if p.strip()]


def ordered(terms):
    """A list as the program orders it: by count, most first; among equal
    counts, the term first met later comes first."""
    counts, first = {}, []
    for term in terms:
        if term not in counts:
            counts[term] = 0
            first.append(term)
        counts[term] += 1
    newest_first = list(reversed(first))
    return [[t, counts[t]] for t in sorted(newest_first, key=lambda t: -counts[t])]


def expected_lists(sentences, prefixes=None, stop=()):
    kept = [t for s in sentences for t in s if prefixes is None or t[2].startswith(tuple(prefixes))]
    form = [e for e in ordered([t[0] for t in kept]) if e[0] not in stop]
    base = [e for e in ordered([t[1] or t[0] for t in kept]) if e[0] not in stop]
    return form, base


def analyze_json(*args):
    status, out, err = run("analyze", "--format", "json", *args, FIXTURE)
    check(status == 0, f"analyze {args}: status {status}: {err}")
    return json.loads(out.decode("utf-8")), err


def main():
    with open(FIXTURE, encoding="utf-8") as f:
        text = f.read()
    pieces = pieces_of(text)
    sentences = chasen_tokens(pieces)
    check(len(sentences) == len(pieces), f"chasen gave {len(sentences)} outputs for {len(pieces)} pieces")

    form, base = expected_lists(sentences)
    check(any(b == "" for s in sentences for _, b, _ in s), "the fixture has unknown words (no %M)")
    check(any(s != b and b for s in sentences for s, b, _ in s), "the fixture has conjugated words")
    got, _ = analyze_json()
    check(got["lists"]["form"]["entries"] == form, "the form list equals chasen's surface forms counted")
    check(got["lists"]["base"]["entries"] == base, "the base list equals chasen's %M counted")
    check(got["lists"]["base"]["total"] == got["lists"]["form"]["total"], "base and form lists have one total")
    status, out, _ = run("analyze", "--list", "base", FIXTURE)
    check(out.decode() == "".join(f"{t}\t{n}\n" for t, n in base), "the text of --list base")
    for unknown in ("ｶ", "①"):
        check([unknown, 1] in base or any(e[0] == unknown for e in base), f"unknown word {unknown} listed as itself")

    # --pos: the content words.
    prefixes = ["名詞", "動詞/自立"]
    pform, pbase = expected_lists(sentences, prefixes)
    got, err = analyze_json("--pos", ",".join(prefixes))
    check(got["lists"]["form"]["entries"] == pform, "--pos form list")
    check(got["lists"]["base"]["entries"] == pbase, "--pos base list")
    check(err == "", f"--pos with prefixes that match says nothing: {err}")
    # 待っ and 待た are one 待つ: a base form that several surface forms share.
    surfaces = {}
    for s in sentences:
        for m, b, pos in s:
            if b and pos.startswith("動詞/自立"):
                surfaces.setdefault(b, set()).add(m)
    merged = [b for b, forms in surfaces.items() if len(forms) >= 2]
    check(bool(merged) and all(dict(map(tuple, pbase)).get(b, 0) > max(dict(map(tuple, pform)).get(m, 0)
                                                                   for m in surfaces[b]) for b in merged),
          f"a verb's surface forms are counted as its one base form: {merged}")

    # --stop: a file in CP932 with CR LF line ends and an empty line.
    stop_terms = ["は", "を", "行く", "た", "私"]
    with tempfile.TemporaryDirectory() as d:
        stop_path = os.path.join(d, "stop.txt")
        with open(stop_path, "wb") as f:
            f.write(("\r\n".join(stop_terms[:2]) + "\r\n\r\n" + "\r\n".join(stop_terms[2:]) + "\r\n").encode("cp932"))
        sform, sbase = expected_lists(sentences, None, stop_terms)
        got, _ = analyze_json("--stop", stop_path)
        check(got["lists"]["base"]["entries"] == sbase, "--stop base list")
        check(got["lists"]["form"]["entries"] == sform, "--stop form list")
        check(got["lists"]["base"]["total"] == sum(n for _, n in sbase), "--stop: the total of what stays")
        _, psbase = expected_lists(sentences, prefixes, stop_terms)
        got, _ = analyze_json("--pos", ",".join(prefixes), "--stop", stop_path)
        check(got["lists"]["base"]["entries"] == psbase, "--pos with --stop base list")
        status, _, err = run("analyze", "--stop", os.path.join(d, "missing.txt"), FIXTURE)
        check(status == 1 and "missing.txt" in err and "No such file" in err,
              f"an unreadable --stop file is status 1 with the reason: {status} {err}")

    # A prefix that begins no part of speech: no error, an empty list, and
    # stderr names it (and only it).
    got, err = analyze_json("--pos", "名詞,形容動詞/存在しない")
    check("--pos 形容動詞/存在しない" in err and "--pos 名詞" not in err, f"the unmatched prefix named: {err}")
    got, err = analyze_json("--pos", "存在しない")
    check(all(got["lists"][k]["entries"] == [] for k in ("form", "base", "pos", "conj")), "nothing matched: empty lists")

    # CSV and TSV read back into the JSON's counts, with a term holding a
    # comma and one holding a quote.
    full, _ = analyze_json()
    entries = full["lists"]["form"]["entries"]
    total = full["lists"]["form"]["total"]
    check(any("," in t for t, _ in entries) and any('"' in t for t, _ in entries), "the list has , and \" terms")
    status, out, err = run("analyze", "--format", "csv", FIXTURE)
    check(status == 0 and out.startswith(b"\xef\xbb\xbf"), "CSV starts with a UTF-8 byte-order mark")
    rows = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline="")))
    check(rows[0] == ["term", "count", "percent"], f"CSV header {rows[0]}")
    check([[t, int(n)] for t, n, _ in rows[1:]] == entries, "CSV rows equal the JSON's entries")
    check(all(abs(float(p) - int(n) * 100 / total) < 1e-4 for _, n, p in rows[1:]), "CSV shares in per cent")
    status, out, err = run("analyze", "--format", "tsv", "--list", "base", FIXTURE)
    lines = out.decode("utf-8").split("\n")
    check(lines[0] == "term\tcount\tpercent" and lines[-1] == "", "TSV header and line ends")
    check([[l.split("\t")[0], int(l.split("\t")[1])] for l in lines[1:-1]] == full["lists"]["base"]["entries"],
          "TSV rows equal the JSON's base entries")

    # search --pos: the sentences with a token 行く that is a verb.
    expected_hits = [p for p, s in zip(pieces, sentences) if any(m == "行く" and pos.startswith("動詞") for m, _, pos in s)]
    status, out, err = run("search", "--pos", "動詞", "--format", "csv", "行く", FIXTURE)
    rows = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline="")))
    check(rows[0] == ["sentence", "text"], f"search CSV header {rows[0]}")
    check([r[1] for r in rows[1:]] == expected_hits, f"search --pos hits {rows[1:]} vs {expected_hits}")
    status, out, err = run("search", "--pos", "名詞", "行く", FIXTURE)
    check(out.decode() == "検索結果: 0\n" and status == 0, "行く is no noun")
    status, out, err = run("search", "--json", "--pos", "助詞", "行く", FIXTURE)
    check(json.loads(out)["count"] == 0 and "--pos 助詞" not in err, "a matched prefix is not named")

    for failure in FAILURES:
        print("FAILED:", failure, file=sys.stderr)
    if not FAILURES:
        print("PASSED: the lists and hits equal those worked out from chasen's own output")
    return 1 if FAILURES else 0


sys.exit(main())
