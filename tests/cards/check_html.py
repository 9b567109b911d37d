"""Parses each HTML file given with html5lib in strict mode; prints the first error of each bad one."""
import sys

import html5lib

bad = False
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as file:
        text = file.read()
    parser = html5lib.HTMLParser(strict=True)
    try:
        parser.parse(text)
    except html5lib.html5parser.ParseError as error:
        line, column = parser.errors[-1][0] if parser.errors else (0, 0)
        start = sum(len(l) + 1 for l in text.split("\n")[: line - 1]) + column
        print(f"{path}: {error} near: {text[max(0, start - 60):start + 20]!r}")
        bad = True
sys.exit(1 if bad else 0)
