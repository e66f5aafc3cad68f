#!/usr/bin/python3
"""Writes a program's manual page from its own --help and --version, so that
the page and the program never disagree; for the window it adds the key card
from the one key table (bathysim-keycard --markdown), cut off the end of
--help, where the window prints it as text.

    make_manpage.py PROGRAM SECTION SUMMARY DATE OUT.gz [--keycard KEYCARD]

PROGRAM is the built program (run with --help and --version), SUMMARY the
line of NAME, DATE the release's (YYYY-MM-DD). The page is written gzip'd
without a time stamp, as Debian installs manual pages.
"""
import gzip
import os
import re
import subprocess
import sys

SEE_ALSO = [("bathysim", 6), ("bathysim-run", 1), ("bathysim-import", 1),
            ("bathysim-export", 1), ("bathysim-report", 1)]


def output_of(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          env=dict(os.environ, COLUMNS="80")).stdout


# Units a number is never parted from at a line's end, and "101 x 101".
UNITS = r"(?:km|m|cm|mm|s|ms|h|Hz|kHz|dB|C|kC|V|A|W|B|KiB|MiB|GiB|kB|MB|GB|%|degrees?)"


def escape(text):
    """Text as roff reads it: backslashes kept, a leading dot or quote kept
    as text, a hyphen that starts a word (an option) as a minus, a number
    and its unit (and the x of a size) held together by unbreakable
    spaces."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w\\])-", r"\\-", text)
    text = re.sub(r"(?<![\w.])(\d(?:[\d.,]*\d)?) (?=" + UNITS + r"(?![\w]))", r"\1\\~", text)
    text = re.sub(r"(?<![\w.])(\d+) x (?=\d)", r"\1\\~x\\~", text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def paragraphs(lines):
    block = []
    for line in lines:
        if line.strip():
            block.append(line.rstrip())
        elif block:
            yield block
            block = []
    if block:
        yield block


def is_heading(block):
    """A block that opens with a short unindented title ("Options",
    "options:") over indented items."""
    head = block[0]
    return (len(block) > 1 and indent_of(head) == 0 and len(head.rstrip(":").split()) <= 3
            and all(indent_of(line) > 0 for line in block[1:]))


def items(lines):
    """(term, description lines) of the indented items under a heading: an
    item starts at the smallest indent; its term ends at two blanks."""
    base = min(indent_of(line) for line in lines)
    found = []
    for line in lines:
        if indent_of(line) == base:
            term, _, rest = line.strip().partition("  ")
            found.append((term, [rest.strip()] if rest.strip() else []))
        else:
            found[-1][1].append(line.strip())
    return found


def roff_block(block):
    """A paragraph: unindented lines filled, indented ones kept as they are."""
    out = [".PP"]
    verbatim = False
    for line in block:
        if indent_of(line) > 0 and not verbatim:
            out += [".RS 2", ".nf"]
            verbatim = True
        elif indent_of(line) == 0 and verbatim:
            out += [".fi", ".RE"]
            verbatim = False
        out.append(escape(line.strip() if not verbatim else line[2:]))
    if verbatim:
        out += [".fi", ".RE"]
    return out


def key_card(markdown, heading):
    """The key card's Markdown table as one subsection a group, one item a
    row, under the card's own heading line."""
    out = [".SH KEYS", ".PP", escape(heading)]
    for row in markdown.splitlines()[2:]:
        cells = [cell.strip() for cell in row.strip().strip("|").split(" | ")]
        if len(cells) != 3:
            raise SystemExit(f"make_manpage: a key card row of {len(cells)} cells: {row}")
        group, keys, what = cells
        if group:
            out.append(".SS " + group.capitalize())
        out += [".TP", "\\fB" + escape(keys.replace("`", "")).replace(" or ", "\\fR or \\fB")
                .replace(", ", "\\fR, \\fB") + "\\fR", escape(what)]
    return out


def manual_page(program, section, summary, date, keycard):
    name = os.path.basename(program)
    help_text = output_of(program, "--help")
    version = output_of(program, "--version").split()[-1]
    out = [f'.TH {name.upper()} {section} "{date}" "bathysim {version}" "bathysim manual"',
           ".SH NAME", f"{escape(name)} \\- {escape(summary)}"]
    if keycard:
        card_text = output_of(keycard, "--text")
        if not help_text.endswith(card_text):
            raise SystemExit(f"make_manpage: {name} --help does not end with the key card")
        help_text = help_text[: -len(card_text)]
    lines = help_text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("usage:")), None)
    if start is None:
        raise SystemExit(f"make_manpage: {name} --help holds no usage")
    end = start + 1
    while end < len(lines) and indent_of(lines[end]) >= 7:
        end += 1
    usage = lines[start:end]
    out += [".SH SYNOPSIS", ".nf"] + [escape(line[len("usage: "):] if i == 0 else line[7:])
                                      for i, line in enumerate(usage)] + [".fi"]
    # Notes under the usage, indented to set them off from it on a bad
    # command line, are the description's first paragraph: filled, as prose.
    notes_end = end
    while notes_end < len(lines) and 0 < indent_of(lines[notes_end]) < 7:
        notes_end += 1
    notes = [line.strip() for line in lines[end:notes_end]]
    out.append(".SH DESCRIPTION")
    for block in paragraphs(lines[:start] + [""] + notes + [""] + lines[notes_end:]):
        if is_heading(block):
            out.append(".SH " + escape(block[0].rstrip(":").upper()))
            for term, description in items(block[1:]):
                out += [".TP", "\\fB" + escape(term) + "\\fR"] + [escape(d) for d in description]
        else:
            out += roff_block(block)
    if keycard:
        out += key_card(output_of(keycard, "--markdown"), card_text.splitlines()[0])
    out += [".SH VERSION", f"This page belongs to bathysim {escape(version)}.", ".SH SEE ALSO"]
    others = [f"\\fB{escape(other)}\\fR({number})" for other, number in SEE_ALSO if other != name]
    out.append(",\n".join(others))
    return "\n".join(out) + "\n"


def main(argv):
    keycard = None
    if "--keycard" in argv:
        at = argv.index("--keycard")
        keycard = argv[at + 1]
        del argv[at:at + 2]
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    program, section, summary, date, out = argv
    page = manual_page(program, section, summary, date, keycard)
    with open(out, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0,
                                               compresslevel=9) as packed:
        packed.write(page.encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
