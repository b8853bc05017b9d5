#!/usr/bin/env python3
"""Checks the include layout: one include root, bare names only inside a folder, no layer
including a layer above it. Prints each offence and exits 1 when there is one."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = {'.git', 'build'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# What each folder may include, by path prefix, lowest layer first. A folder not listed here
# (tests, bench) may include anything.
BASE = ['framework/', 'libs/', 'resources/']
CORE = ['core/services/', 'core/geom/', 'core/settings/', 'core/objects/']
ALLOWED = {
    'framework/': ['framework/'],
    'libs/': ['framework/', 'libs/', 'resources/'],
    'resources/': ['resources/'],
    'core/services/': BASE + CORE[:1],
    'core/geom/': BASE + CORE[:2],
    'core/settings/': BASE + CORE[:3],
    'core/objects/': BASE + CORE,
    'document/': BASE + CORE + ['document/'],
    'ui/': BASE + CORE + ['document/', 'ui/'],
    'geo/': BASE + CORE + ['document/', 'ui/', 'geo/'],
    'view/': BASE + CORE + ['document/', 'ui/', 'view/'],
    'worksheet/': BASE + CORE + ['ui/', 'worksheet/'],
    'data/': BASE + CORE + ['document/', 'ui/', 'view/', 'worksheet/', 'data/'],
    'thematic/': BASE + CORE + ['document/', 'ui/', 'view/', 'geo/', 'worksheet/', 'data/', 'thematic/'],
    'boundary/': BASE + CORE + ['document/', 'ui/', 'view/', 'boundary/'],
    'calibration/': BASE + CORE + ['document/', 'ui/', 'geo/', 'view/', 'data/', 'calibration/'],
    'app/': BASE + CORE + ['document/', 'ui/', 'geo/', 'view/', 'worksheet/', 'data/', 'thematic/',
             'boundary/', 'calibration/', 'app/'],
}


def layer_of(rel):
    best = None
    for prefix in ALLOWED:
        if rel.startswith(prefix) and (best is None or len(prefix) > len(best)):
            best = prefix
    return best


def sources():
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if d not in SKIP and not d.startswith('build')]
        for name in files:
            if name.endswith(('.cpp', '.h', '.hpp', '.c')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, ROOT)


def offences():
    for rel in sources():
        here = os.path.dirname(rel)
        layer = layer_of(rel)
        with open(os.path.join(ROOT, rel), encoding='latin-1') as f:
            text = f.read()
        for line_no, name in ((text.count('\n', 0, m.start()) + 1, m.group(1))
                              for m in INCLUDE.finditer(text)):
            where = f'{rel}:{line_no}: "{name}"'
            if '/' not in name:
                if os.path.exists(os.path.join(ROOT, here, name)):
                    continue
                if os.path.exists(os.path.join(ROOT, 'framework', name)):
                    target = 'framework/' + name
                else:
                    yield f'{where} is a bare name of another folder; name its folder'
                    continue
            else:
                target = name
                if not os.path.exists(os.path.join(ROOT, target)):
                    yield f'{where} is not a path from the repository root'
                    continue
                if os.path.dirname(target) == here:
                    yield f'{where} names its own folder; use the bare name'
                    continue
            if layer and not any(target.startswith(p) for p in ALLOWED[layer]):
                yield f'{where} reaches above its layer ({layer.rstrip("/")})'


def main():
    found = list(offences())
    for line in found:
        print(line)
    print(f'include layout: {len(found)} offences')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
