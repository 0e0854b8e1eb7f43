#!/usr/bin/env python3
"""`qelvon kwic`, `qelvon search --all` and `qelvon compare` against what is
worked out here, independently: the keys, their places and contexts from
Debian's chasen command run on each sentence of the prose (a key at a
sentence's start and at its end, a term never found, contexts shorter than
N, --field base and pos, --pos, the orders); the sentences that hold every
term; and compare's figures from the two files' `analyze --json` lists.

usage: kwic_compare_test.py QELVON PROSE_A.txt PROSE_B.txt (UTF-8)"""
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile

from chasen_reference import chasen_tokens, program_pieces

QELVON, FIXTURE_A, FIXTURE_B = sys.argv[1:4]
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)


def run(*args, stdin=None):
    r = subprocess.run([QELVON, *args], input=stdin, capture_output=True, timeout=60)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8", "replace")


def sentences_of(path):
    """(number, line, tokens) of each sentence of the file, as chasen has it."""
    with open(path, encoding="utf-8") as f:
        pieces = program_pieces(f.read())
    tokens = chasen_tokens([text for text, _ in pieces])
    check(len(tokens) == len(pieces), f"{path}: chasen gave {len(tokens)} outputs for {len(pieces)} pieces")
    return [(n, line, t) for n, ((_, line), t) in enumerate(zip(pieces, tokens), 1)]


def words_out(words, width):
    """The words of one side, nearest first, as many as reach into a
    context of width characters."""
    taken, characters = [], 0
    for w in words:
        if characters >= width:
            break
        taken.append(w)
        characters += len(w)
    return taken


def expected_kwic(sentences, matches, width, kept=lambda t: True):
    rows = []
    for number, line, tokens in sentences:
        surfaces = [t[0].replace("\r", "").replace("\n", "") for t in tokens]
        for i, token in enumerate(tokens):
            if not (matches(token) and kept(token)):
                continue
            left = "".join(surfaces[:i])[-width:] if width > 0 else ""
            right = "".join(surfaces[i + 1 :])[:width]
            rows.append({
                "sentence": number, "line": line, "left": left, "key": token[0], "right": right,
                "leftWords": words_out(list(reversed(surfaces[:i])), width),
                "rightWords": words_out(surfaces[i + 1 :], width),
            })
    return rows


def shown(rows):
    return [{k: r[k] for k in ("sentence", "line", "left", "key", "right")} for r in rows]


def kwic_json(*args):
    status, out, err = run("kwic", "--format", "json", *args)
    check(status == 0, f"kwic {args}: status {status}: {err}")
    return json.loads(out) if status == 0 else {"hits": [], "count": -1}


def columns(text):
    return sum(1 if ord(c) < 0x80 or 0xFF61 <= ord(c) <= 0xFF9F else 2 for c in text)


def cp932(words):
    return [w.encode("cp932") for w in words]


def check_kwic(sentences, path):
    surface = lambda term: lambda t: t[0] == term
    # 私 starts sentences (an empty left context), 。 ends them (an empty
    # right one); both have contexts shorter than 20 at the other side too.
    for term, width in (("私", 20), ("。", 20), ("町", 5), ("花", 3)):
        expected = expected_kwic(sentences, surface(term), width)
        got = kwic_json("--width", str(width), term, path)
        check(got["hits"] == shown(expected), f"kwic {term} --width {width}: {got['hits'][:3]} vs {shown(expected)[:3]}")
        check(got["count"] == len(expected) and got["path"] == path, f"kwic {term}: count and path")
    starts = [r for r in expected_kwic(sentences, surface("私"), 20) if r["left"] == ""]
    ends = [r for r in expected_kwic(sentences, surface("。"), 20) if r["right"] == ""]
    short = [r for r in expected_kwic(sentences, surface("私"), 20) if 0 < len(r["right"]) < 20]
    check(starts and ends and short, "the prose has keys at a sentence's start and end, and a short context")

    # Two terms, in file order; a term never found gives nothing.
    expected = expected_kwic(sentences, lambda t: t[0] in ("私", "町"), 20)
    check(kwic_json("私,町,象", path)["hits"] == shown(expected), "kwic of two terms and one never found")
    got = kwic_json("象", path)
    check(got["hits"] == [] and got["count"] == 0, "a term never found: no hit")

    # --field base: 聞い and 聞き are both 聞く; --field pos, and --pos.
    expected = expected_kwic(sentences, lambda t: (t[1] or t[0]) == "聞く", 20)
    check(len({r["key"] for r in expected}) >= 2, "聞く has several surface forms in the prose")
    check(kwic_json("--field", "base", "聞く", path)["hits"] == shown(expected), "kwic --field base")
    expected = expected_kwic(sentences, lambda t: t[2].startswith("名詞/固有名詞"), 20)
    check(kwic_json("--field", "pos", "名詞/固有名詞", path)["hits"] == shown(expected), "kwic --field pos")
    expected = expected_kwic(sentences, lambda t: t[0] == "の", 20, lambda t: t[2].startswith("助詞/連体化"))
    check(kwic_json("--pos", "助詞/連体化", "の", path)["hits"] == shown(expected), "kwic --pos")

    # The orders, ties in file order.
    rows = expected_kwic(sentences, lambda t: t[0] in ("私", "町", "山", "花"), 8)
    orders = {
        "key": sorted(rows, key=lambda r: r["key"].encode("cp932")),
        "left": sorted(rows, key=lambda r: cp932(r["leftWords"])),
        "right": sorted(rows, key=lambda r: cp932(r["rightWords"])),
    }
    for order, expected in orders.items():
        got = kwic_json("--width", "8", "--sort", order, "私,町,山,花", path)
        check(got["hits"] == shown(expected), f"kwic --sort {order}")

    # Text: the left context right-aligned to 2N columns, the key between two
    # spaces; TSV and CSV the same rows as the JSON.
    rows = shown(expected_kwic(sentences, surface("町"), 6))
    status, out, _ = run("kwic", "--width", "6", "町", path)
    text = "".join(" " * (12 - columns(r["left"])) + r["left"] + " " + r["key"] + " " + r["right"] + "\n" for r in rows)
    check(status == 0 and out == text, f"kwic text:\n{out}\nvs\n{text}")
    check(len({columns(l[: l.index(" 町 ")]) for l in out.split("\n")[:-1]}) == 1, "every key starts at one column")
    status, out, _ = run("kwic", "--format", "csv", "--width", "6", "町", path)
    table = list(csv.reader(io.StringIO(out.lstrip("\ufeff"), newline="")))
    check(table[0] == ["sentence", "line", "left", "key", "right"], f"kwic CSV header {table[0]}")
    check([{"sentence": int(s), "line": int(l), "left": a, "key": k, "right": b} for s, l, a, k, b in table[1:]] == rows,
          "kwic CSV rows")

    # Standard input, the help, and usage errors.
    with open(path, "rb") as f:
        status, out, _ = run("kwic", "--format", "json", "町", "-", stdin=f.read())
    check(status == 0 and json.loads(out)["hits"] == shown(expected_kwic(sentences, surface("町"), 20)), "kwic -")
    status, out, _ = run("kwic", "--help")
    check(status == 0 and out.startswith("usage: qelvon kwic"), "kwic --help")
    for bad in (["--width", "x"], ["--width", "-1"], ["--sort", "middle"], ["--field", "conj"]):
        status, _, _ = run("kwic", *bad, "町", path)
        check(status == 2, f"kwic {bad}: status {status}")
    status, _, _ = run("kwic", "", path)
    check(status == 2, "kwic with empty TERMS is a usage error")

    # Many keys, put in context and written out in ranges: all of them, in
    # file order, each with its line, one header row.
    with tempfile.TemporaryDirectory() as d:
        many = os.path.join(d, "many.txt")
        count = 30000
        with open(many, "w", encoding="utf-8") as f:
            f.write("".join(f"{'町に' if i % 3 == 0 else ''}猫がいる。\n" for i in range(count)))
        got = kwic_json("--width", "3", "猫", many)
        check(got["count"] == count and [h["line"] for h in got["hits"]] == list(range(1, count + 1)) and
              [h["sentence"] for h in got["hits"]] == list(range(1, count + 1)),
              "kwic of many keys: every one, in file order")
        check(all(h["left"] == ("町に" if i % 3 == 0 else "") and h["right"] == "がいる"
                  for i, h in enumerate(got["hits"])), "kwic of many keys: their contexts")
        status, out, _ = run("kwic", "--width", "3", "猫", many)
        lines = out.split("\n")[:-1]
        check(len(lines) == count and lines[0] == "  町に 猫 がいる" and lines[1] == "       猫 がいる",
              f"kwic text of many keys: {lines[:2]}")
        status, out, _ = run("kwic", "--format", "tsv", "猫", many)
        check(out.count("sentence\tline") == 1 and len(out.split("\n")) == count + 2, "kwic TSV of many keys")
        status, out, _ = run("kwic", "--sort", "left", "--width", "3", "猫", many)
        lines = out.split("\n")[:-1]
        check(lines[: 2 * count // 3] == ["       猫 がいる"] * (2 * count // 3) and lines[-1] == "  町に 猫 がいる",
              "kwic --sort left of many keys")


def check_search_all(sentences, path):
    def holding(*terms):
        return [n for n, _, tokens in sentences if all(any(t[0] == term for t in tokens) for term in terms)]

    for terms in (("私", "山"), ("山", "町", "の"), ("私", "象")):
        expected = holding(*terms)
        status, out, err = run("search", "--all", "--json", ",".join(terms), path)
        got = [h["sentence"] for h in json.loads(out)["hits"]] if status == 0 else None
        check(got == expected, f"search --all {terms}: {got} vs {expected} {err}")
        status, out, _ = run("search", "--json", "+".join(terms), path)
        got = [h["sentence"] for h in json.loads(out)["hits"]] if status == 0 else None
        check(got == expected, f"search {'+'.join(terms)}: {got} vs {expected}")
    check(holding("私", "山") and holding("山", "町", "の"), "the prose has sentences with all of the terms")
    # + joins, the comma gives the choice: 私+山,寺.
    expected = sorted(set(holding("私", "山")) | set(holding("寺")))
    status, out, _ = run("search", "--json", "私+山,寺", path)
    check([h["sentence"] for h in json.loads(out)["hits"]] == expected, "search 私+山,寺")


def g2(a, b, total_a, total_b):
    if a * total_b == b * total_a:
        return 0.0
    both = total_a + total_b
    e_a = total_a * (a + b) / both
    e_b = total_b * (a + b) / both
    part = lambda c, e: c * math.log(c / e) if c > 0 else 0.0
    return 2.0 * (part(a, e_a) + part(b, e_b))


def expected_compare(list_a, list_b):
    counts_a = dict(map(tuple, list_a["entries"]))
    counts_b = dict(map(tuple, list_b["entries"]))
    ta, tb = list_a["total"], list_b["total"]
    rows = []
    for term in set(counts_a) | set(counts_b):
        a, b = counts_a.get(term, 0), counts_b.get(term, 0)
        side = "A" if a * tb > b * ta else "B" if a * tb < b * ta else "="
        rows.append({"term": term, "countA": a, "countB": b, "per10kA": 10000 * a / ta if ta else 0.0,
                     "per10kB": 10000 * b / tb if tb else 0.0, "g2": g2(a, b, ta, tb), "side": side})
    return {r["term"]: r for r in rows}


def close(x, y):
    return abs(x - y) <= 1e-9 * max(1.0, abs(y))


def check_compare_with(label, list_name, options):
    def lists(path):
        status, out, err = run("analyze", "--format", "json", *options, path)
        check(status == 0, f"analyze {options} {path}: {err}")
        return json.loads(out)["lists"][list_name]

    la, lb = lists(FIXTURE_A), lists(FIXTURE_B)
    expected = expected_compare(la, lb)
    status, out, err = run("compare", "--format", "json", "--list", list_name, *options, FIXTURE_A, FIXTURE_B)
    check(status == 0, f"compare {label}: status {status}: {err}")
    got = json.loads(out)
    check(got["a"] == FIXTURE_A and got["b"] == FIXTURE_B, f"compare {label}: a and b")
    check(got["totalA"] == la["total"] and got["totalB"] == lb["total"], f"compare {label}: the totals")
    terms = got["terms"]
    check(sorted(r["term"] for r in terms) == sorted(expected), f"compare {label}: every term of either list")
    for r in terms:
        e = expected.get(r["term"])
        if e is None:
            continue
        ok = (r["countA"], r["countB"], r["side"]) == (e["countA"], e["countB"], e["side"]) and all(
            close(r[k], e[k]) for k in ("per10kA", "per10kB", "g2"))
        check(ok, f"compare {label}: {r} vs {e}")
    # The most characteristic first: by G², then by term.
    order = [(-r["g2"], r["term"].encode("cp932")) for r in terms]
    check(order == sorted(order), f"compare {label}: by G², then by term")
    check({r["side"] for r in terms} >= {"A", "B"}, f"compare {label}: terms of both sides")
    return got


def check_compare():
    got = check_compare_with("form", "form", [])
    check(got["terms"][0]["g2"] > 3.84, "the first term is characteristic at p < 0.05")
    check_compare_with("base", "base", [])
    with tempfile.TemporaryDirectory() as d:
        stop = os.path.join(d, "stop.txt")
        with open(stop, "w", encoding="utf-8") as f:
            f.write("は\nの\n私\n")
        check_compare_with("--pos --stop", "base", ["--pos", "名詞,動詞/自立", "--stop", stop])
    # A file against itself: every rate equal, every side =, G² 0, by term.
    status, out, _ = run("compare", "--json", FIXTURE_A, FIXTURE_A)
    terms = json.loads(out)["terms"]
    check(all(r["side"] == "=" and r["g2"] == 0 for r in terms), "a file against itself: neither side")
    check([r["term"].encode("cp932") for r in terms] == sorted(r["term"].encode("cp932") for r in terms),
          "equal G² by term")
    # Text and CSV say the same as the JSON.
    status, out, _ = run("compare", "--format", "json", FIXTURE_A, FIXTURE_B)
    rows = json.loads(out)["terms"]
    status, out, _ = run("compare", FIXTURE_A, FIXTURE_B)
    lines = out.split("\n")[:-1]
    check(len(lines) == len(rows) and all(
        l.split("\t") == [r["term"], str(r["countA"]), str(r["countB"]), f"{r['per10kA']:.2f}",
                          f"{r['per10kB']:.2f}", f"{r['g2']:.2f}", r["side"]] for l, r in zip(lines, rows)),
          "compare text: a term a line")
    status, out, _ = run("compare", "--format", "csv", FIXTURE_A, FIXTURE_B)
    table = list(csv.reader(io.StringIO(out.lstrip("\ufeff"), newline="")))
    check(table[0] == ["term", "countA", "countB", "per10kA", "per10kB", "g2", "side"], "compare CSV header")
    check(all(t[0] == r["term"] and float(t[5]) == r["g2"] and t[6] == r["side"] for t, r in zip(table[1:], rows)),
          "compare CSV rows")
    with open(FIXTURE_B, "rb") as f:
        status, out, _ = run("compare", "--json", FIXTURE_A, "-", stdin=f.read())
    check(status == 0 and json.loads(out)["terms"] == rows, "compare A -")
    status, out, err = run("compare", "--json", "--pos", "名詞,存在しない", FIXTURE_A, FIXTURE_B)
    check(status == 0 and f"{FIXTURE_A}: --pos 存在しない" in err and f"{FIXTURE_B}: --pos 存在しない" in err
          and "--pos 名詞" not in err, f"compare: the prefix that matched nothing named with each file: {err}")
    status, _, err = run("compare", "-", "-")
    check(status == 2, f"compare - -: {status} {err}")
    status, _, err = run("compare", FIXTURE_A, os.path.join(os.path.dirname(FIXTURE_A), "missing.txt"))
    check(status == 1 and "missing.txt" in err, f"compare with a missing file: {status} {err}")


def main():
    sentences = sentences_of(FIXTURE_B)
    check_kwic(sentences, FIXTURE_B)
    check_search_all(sentences, FIXTURE_B)
    check_compare()
    for failure in FAILURES:
        print("FAILED:", failure, file=sys.stderr)
    if not FAILURES:
        print("PASSED: kwic, search --all and compare equal what chasen's tokens and analyze's lists give")
    return 1 if FAILURES else 0


sys.exit(main())
