"""What the tests work out from Debian's chasen command, independently of
the program: the pieces a text is cut into and chasen's own tokens of each.
Imported by the tests of tests/analysis that check the program against it."""
import subprocess


def program_pieces(text):
    """The pieces the program cuts and numbers as its sentences, for text with
    LF line ends and no line that starts with 。: a piece ends at each line
    feed and after each run of 。, and a run of 。 at a line's end ends at
    the line feed instead. Each piece is (its text without the line feed, the
    line it is on, from 1); an empty line is a piece of its own, and the
    line feed at the file's end starts none."""
    pieces = []
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()  # the file ends with a line feed
    for number, line in enumerate(lines, 1):
        start = 0
        for i, c in enumerate(line):
            if c == "。" and (i + 1 == len(line) or line[i + 1] != "。") and i + 1 < len(line):
                pieces.append((line[start : i + 1], number))
                start = i + 1
        pieces.append((line[start:], number))
    return pieces


def chasen_tokens(texts):
    """Each text's tokens as (surface, base, part of speech), one chasen run
    over all of them, a text a line; base is empty where chasen gives none
    (an unknown word)."""
    out = subprocess.run(
        ["chasen", "-F", "%m\\t%M\\t%U(%P/)\\n"],
        input="\n".join(texts) + "\n",
        capture_output=True,
        text=True,
        timeout=60,
        check=True,
    ).stdout
    sentences, tokens = [], []
    for line in out.split("\n"):
        if line == "EOS":
            sentences.append(tokens)
            tokens = []
        elif line:
            surface, base, pos = line.split("\t")
            tokens.append((surface, base, pos))
    return sentences
