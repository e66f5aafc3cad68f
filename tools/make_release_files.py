#!/usr/bin/python3
"""Writes the package's files that come from NEWS.md: the Debian changelog
(changelog.gz, gzip'd without a time stamp) and the AppStream metadata from
its template, with every version's release notes and the developer in the
form of the AppStream version APPSTREAM the metadata is for (1.0's
<developer>; <developer_name> before 1.0, which knows no <developer>).

    make_release_files.py NEWS.md VERSION MAINTAINER DEVELOPER APPSTREAM HOMEPAGE METAINFO.in OUTDIR

Stops with a message when NEWS.md's newest version is not VERSION.
"""
import datetime
import gzip
import os
import re
import sys
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")


def releases(news):
    """(version, date, lines of text, bullets) of each version, newest first."""
    found = []
    for line in news.splitlines():
        heading = HEADING.match(line)
        if heading:
            found.append((heading[1], heading[2], [], []))
        elif found and line.startswith("- "):
            found[-1][3].append(line[2:].strip())
        elif found and line.strip():
            found[-1][2].append(line.strip())
    return found


def debian_changelog(all_releases, maintainer):
    out = []
    for version, date, text, bullets in all_releases:
        when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        out.append(f"bathysim ({version}) unstable; urgency=medium\n")
        for item in [" ".join(text)] + bullets if text else bullets:
            words, line = item.split(), "  *"
            for word in words:
                if len(line) + 1 + len(word) > 78:
                    out.append(line)
                    line = "   "
                line += " " + word
            out.append(line)
        out.append(f"\n -- {maintainer}  {when.strftime('%a, %d %b %Y %H:%M:%S %z')}\n")
    return "\n".join(out)


def release_notes(text, bullets):
    notes = [f"        <p>{escape(' '.join(text))}</p>"] if text else []
    if bullets:
        notes.append("        <ul>")
        notes += [f"          <li>{escape(item)}</li>" for item in bullets]
        notes.append("        </ul>")
    return "\n".join(notes)


def developer_element(name, appstream):
    """The developer's element for AppStream version `appstream` ("0.16.1")."""
    if tuple(int(part) for part in re.findall(r"\d+", appstream)[:2]) < (1, 0):
        return f"<developer_name>{escape(name)}</developer_name>"
    return f'<developer id="org.bathysim">\n    <name>{escape(name)}</name>\n  </developer>'


def main(argv):
    if len(argv) != 8:
        sys.stderr.write(__doc__)
        return 2
    news_path, version, maintainer, developer, appstream, homepage, template_path, outdir = argv
    with open(news_path, encoding="utf-8") as f:
        all_releases = releases(f.read())
    if not all_releases or all_releases[0][0] != version:
        newest = all_releases[0][0] if all_releases else "none"
        sys.stderr.write(f"{news_path}: the newest version is {newest}, the project's is {version}: "
                         "say what this version brought first\n")
        return 1
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, "changelog.gz"), "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as packed:
        packed.write(debian_changelog(all_releases, maintainer).encode())
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    version_, date, text, bullets = all_releases[0]
    metainfo = (template.replace("@BATHYSIM_HOMEPAGE@", escape(homepage))
                .replace("@BATHYSIM_DEVELOPER@", developer_element(developer, appstream))
                .replace("@PROJECT_VERSION@", version_).replace("@BATHYSIM_RELEASE_DATE@", date)
                .replace("@BATHYSIM_RELEASE_NOTES@", release_notes(text, bullets)))
    with open(os.path.join(outdir, "org.bathysim.bathysim.metainfo.xml"), "w", encoding="utf-8") as f:
        f.write(metainfo)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
