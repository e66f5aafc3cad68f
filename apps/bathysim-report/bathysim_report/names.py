"""Names read from a trace or a file (a scenario, a save, a seafloor), made
safe to print: a control character is shown as its escape (\\x1b), never
sent to the terminal or drawn as a missing glyph."""
import unicodedata

CONTROLS = ("Cc", "Cf", "Zl", "Zp")  # controls, format marks, line breaks


def _shown(c):
    if unicodedata.category(c) not in CONTROLS:
        return c
    return f"\\x{ord(c):02x}" if ord(c) < 0x100 else f"\\u{ord(c):04x}"


def printable(name):
    return "".join(_shown(c) for c in str(name))
