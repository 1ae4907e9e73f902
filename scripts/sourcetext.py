"""Reading C++ sources as text for the checks of scripts/: string literals
(plain and raw) and comments blanked without moving lines."""
import re

STRING = re.compile(r'(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<raw>.*?)\)(?P=delim)"|"(?P<text>(?:[^"\\\n]|\\.)*)"',
                    re.DOTALL)


def strip_comments(text):
    """Blanks out comments, keeping strings and line numbers."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or (c == "R" and text.startswith('R"', i)):
            m = STRING.match(text, i if c == '"' else i)
            if not m:
                out.append(c)
                i += 1
                continue
            out.append(m.group(0))
            i = m.end()
        elif c == "'":
            m = re.match(r"'(?:[^'\\\n]|\\.)*'", text[i:])
            s = m.group(0) if m else c
            out.append(s)
            i += len(s)
        else:
            out.append(c)
            i += 1
    return "".join(out)
