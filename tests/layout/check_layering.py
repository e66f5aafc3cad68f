#!/usr/bin/python3
"""Checks that every #include under src/ and apps/ points down the layers.

    platform <- backends (each on platform alone)
    platform <- state <- scenario, panel <- dynamics + environment
             <- commands, audio <- session <- api <- apps
    (api also uses the headless backend)

A file may include its own layer and the layers below it, in quotes or in
angle brackets alike; apps may use every layer, and a program only its own
headers and the shared code of apps/geodata, never another program's. SDL,
emscripten and GDAL headers belong to the backends and the programs alone.
Each include that breaks the order is named with its file and line; the
exit status is 1 when there is one.

    check_layering.py [ROOT]   (default: the repository holding this file)
"""
import os
import re
import sys

# What each layer may include besides itself.
BELOW = {
    'platform': set(),
    'state': {'platform'},
    'scenario': {'state', 'platform'},
    'panel': {'state', 'platform'},
    'dynamics': {'environment', 'panel', 'state', 'platform'},
    'environment': {'dynamics', 'panel', 'state', 'platform'},
    'audio': {'dynamics', 'environment', 'panel', 'state', 'platform'},
    'commands': {'dynamics', 'environment', 'panel', 'scenario', 'state', 'platform'},
    'session': {'commands', 'audio', 'dynamics', 'environment', 'panel', 'scenario', 'state', 'platform'},
}
# The library's C API stands on the session (and everything it may use),
# run on the headless backend.
BELOW['api'] = BELOW['session'] | {'session', 'backends/headless'}
BACKENDS = ('headless', 'sdl', 'web')
for backend in BACKENDS:
    BELOW['backends/' + backend] = {'platform'}
# Shared code of the programs, which any program may use.
SHARED_APPS = {'geodata'}
# Headers of the window, the page and GDAL, which only backends and programs use.
PLATFORM_HEADERS = re.compile(r'^(SDL|emscripten|gdal|ogr|cpl_|ogr_)', re.IGNORECASE)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = ('.h', '.hpp', '.c', '.cpp')


def layer_of(relative):
    """The layer of a path under src/, or None when it is in no layer."""
    parts = relative.split('/')
    if parts[0] == 'backends' and len(parts) > 2:
        return 'backends/' + parts[1]
    return parts[0] if parts[0] in BELOW else None


def resolve(root, including, target):
    """The including file's own folder first, then src/ and apps/."""
    here = os.path.join(os.path.dirname(including), target)
    if os.path.exists(here):
        return os.path.relpath(os.path.normpath(here), root)
    for base in ('src', 'apps'):
        candidate = os.path.join(root, base, target)
        if os.path.exists(candidate):
            return os.path.relpath(candidate, root)
    return None


def resolve_bracketed(root, target):
    """A header in angle brackets that names one of the project's own."""
    for base in ('src', 'apps'):
        candidate = os.path.join(root, base, target)
        if os.path.exists(candidate):
            return os.path.relpath(candidate, root)
    return None


def where(relative):
    """('src', layer) or ('apps', program) for a path from the root."""
    parts = relative.split('/')
    if parts[0] == 'src':
        return 'src', layer_of('/'.join(parts[1:]))
    if parts[0] == 'apps':
        return 'apps', parts[1]
    return None, None


def problems(root):
    found = []
    for base in ('src', 'apps'):
        for folder, _, files in os.walk(os.path.join(root, base)):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                kind, own = where(relative)
                if kind == 'src' and own is None:
                    found.append(f'{relative}: in no layer (src/ holds one folder per layer)')
                    continue
                with open(path, encoding='utf-8', errors='replace') as text:
                    lines = text.readlines()
                for number, line in enumerate(lines, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quote, target = match.groups()
                    shown = f'<{target}>' if quote == '<' else target
                    if kind == 'src' and not own.startswith('backends/') and PLATFORM_HEADERS.match(target):
                        found.append(f'{relative}:{number}: {own} includes {shown}; '
                                     'only backends and programs may')
                        continue
                    resolved = resolve(root, path, target) if quote == '"' else resolve_bracketed(root, target)
                    if resolved is None:
                        continue  # a system or generated header
                    target_kind, target_layer = where(resolved)
                    if kind == 'apps':
                        if target_kind == 'apps' and target_layer not in (own, *SHARED_APPS):
                            found.append(f'{relative}:{number}: the program {own} includes {target} '
                                         f'of the program {target_layer}')
                        continue
                    if target_kind == 'apps':
                        found.append(f'{relative}:{number}: includes {target} of the programs '
                                     f'(apps/); {own} may use only the layers below it')
                    elif target_layer != own and target_layer not in BELOW[own]:
                        found.append(f'{relative}:{number}: {own} includes {target} of '
                                     f'{target_layer}, which is not below it')
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    root = os.path.abspath(root)
    found = problems(root)
    for problem in found:
        print(problem)
    if found:
        print(f'{len(found)} include(s) against the layering')
        return 1
    print('layering: every include points down the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
