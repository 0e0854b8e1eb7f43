#!/usr/bin/env python3
"""Writes the benchmark corpus: real Japanese prose from Debian's Japanese
documentation (debian-reference-ja, maint-guide-ja, manpages-ja) with the
markup stripped, about 8 MB in CP932, and the same text in UTF-8.

usage: make_corpus.py OUT_DIR [CP932_BYTES]"""
import glob
import gzip
import html.parser
import os
import re
import sys


class TextOf(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.skip:
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data)


def html_text(path):
    parser = TextOf()
    with open(path, encoding="utf-8", errors="replace") as f:
        parser.feed(f.read())
    return "".join(parser.parts)


ROFF_ESCAPE = re.compile(r"\\f[BIRP]|\\f\(..|\\\(..|\\[&|^e-]|\\s[-+]?\d")


def man_text(path):
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        lines = []
        for line in f:
            if line.startswith((".", "'")):
                # A macro line; keep the text of the ones that carry it.
                words = line.split(None, 1)
                if len(words) == 2 and words[0] in (".SH", ".SS", ".B", ".I", ".BR", ".IR", ".IP", ".TP"):
                    lines.append(words[1].replace('"', ""))
                continue
            lines.append(ROFF_ESCAPE.sub("", line))
        return "".join(lines)


def sources():
    for path in sorted(glob.glob("/usr/share/debian-reference/*.ja.html")):
        yield html_text, path
    for path in sorted(glob.glob("/usr/share/doc/maint-guide-ja/html/*.ja.html")):
        yield html_text, path
    for path in sorted(glob.glob("/usr/share/man/ja/man*/*.gz")):
        yield man_text, path


def main():
    out_dir = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 8_000_000
    os.makedirs(out_dir, exist_ok=True)
    chunks = []
    size = 0
    for read, path in sources():
        text = read(path)
        # Blank runs and long lines of whitespace say nothing; keep the
        # prose lines, each at most a few hundred characters like prose.
        lines = [l.strip() for l in text.splitlines()]
        text = "\n".join(l for l in lines if l) + "\n"
        data = text.encode("cp932", errors="ignore")
        if size + len(data) > limit:
            data = data[: limit - size]
            data = data[: data.rfind(b"\n") + 1]
        chunks.append(data)
        size += len(data)
        if size >= limit * 0.999:
            break
    cp932 = b"".join(chunks)
    with open(os.path.join(out_dir, "corpus.cp932.txt"), "wb") as f:
        f.write(cp932)
    with open(os.path.join(out_dir, "corpus.utf8.txt"), "wb") as f:
        f.write(cp932.decode("cp932").encode("utf-8"))
    print(f"corpus: {len(cp932)} bytes CP932")


main()
