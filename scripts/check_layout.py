#!/usr/bin/env python3
"""Checks the layout against LAYERS below, the one place the layering is written:
- an include names its header from the repository root; a bare name is for a header of the same
  folder and for the framework's afx*.h;
- no folder includes or links (in its CMakeLists.txt) a folder it does not stand on, and each
  folder stands only on folders below it that it includes or links;
- docs/layout.md lists the folders, and the libraries, in the order of LAYERS;
- docs/layout.md's seams section names every seam a header declares, by the rule it gives there,
  and no setter that is gone.
Prints each offence and exits 1 when there is one."""
import functools
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = {'.git', 'build'}
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)

# The layering, lowest first: each folder with the folders it stands on. A folder may include and
# link its own code, what it stands on and what those stand on, and nothing else. 'libs/' stands
# for every library. tests/ and bench/ may use anything.
LIBS = [
    ('libs/zvgeom/', []),
    ('libs/bytes/', []),
    ('libs/evalon/', []),
    ('libs/zvdbf/', []),
    ('libs/zvproj/', ['libs/zvgeom/']),
    ('libs/zvlibw/', ['framework/', 'libs/zvgeom/']),
    ('libs/dozizur2/', ['framework/', 'libs/zvgeom/']),
    ('libs/RuZodOdi3/', ['framework/', 'libs/dozizur2/']),
    ('libs/zviload/', ['libs/zvlibw/', 'libs/zvproj/']),
    ('libs/zvda/', ['framework/', 'libs/zvdbf/']),
    ('libs/zvwks/', ['libs/zvlibw/', 'libs/zvdbf/', 'libs/bytes/']),
    ('libs/filters/', ['framework/', 'libs/bytes/', 'libs/zvdbf/', 'libs/zvproj/', 'libs/zviload/']),
]
LAYERS = [
    ('framework/', []),
    ('resources/', []),
    *LIBS,
    ('core/services/', ['framework/', 'resources/', 'libs/']),
    ('core/geom/', ['core/services/']),
    ('core/settings/', ['core/geom/']),
    ('core/objects/', ['core/settings/']),
    ('document/', ['core/objects/']),
    ('ui/', ['document/']),
    ('geo/', ['ui/']),
    ('view/', ['ui/']),
    ('worksheet/', ['core/services/']),
    ('data/', ['view/', 'worksheet/']),
    ('thematic/', ['data/']),
    ('boundary/', ['view/']),
    ('calibration/', ['geo/', 'view/']),
    ('app/', ['geo/', 'thematic/', 'boundary/', 'calibration/']),
]
FREE = ['tests/', 'bench/']
STANDS_ON = dict(LAYERS)
ALL_LIBS = 'libs/'

def layer_of(rel):
    best = None
    for prefix in STANDS_ON:
        if rel.startswith(prefix) and (best is None or len(prefix) > len(best)):
            best = prefix
    return best


@functools.lru_cache(maxsize=None)
def reach(layer):
    """The folders a layer may use: itself and what it stands on, directly or not."""
    seen, todo = {layer}, list(STANDS_ON[layer])
    while todo:
        below = todo.pop()
        if below not in seen:
            seen.add(below)
            todo.extend([l for l, _ in LIBS] if below == ALL_LIBS else STANDS_ON[below])
    return frozenset(seen)


def may_use(layer, below):
    return below in reach(layer)


def position(prefix):
    names = [l for l, _ in LAYERS]
    return max(names.index(l) for l, _ in LIBS) if prefix == ALL_LIBS else names.index(prefix)


def read(rel):
    with open(os.path.join(ROOT, rel), encoding='latin-1') as f:
        return f.read()


def files(extensions):
    for folder, dirs, names in os.walk(ROOT):
        dirs[:] = [d for d in dirs if d not in SKIP and not d.startswith('build')]
        for name in names:
            if name.endswith(extensions):
                yield os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, '/')


def sources():
    return files(('.cpp', '.h', '.hpp', '.c'))


def free(rel):
    return rel.startswith(tuple(FREE))


def include_offences(uses):
    """The include offences; fills uses with the (layer, layer) pairs an include makes."""
    for rel in sources():
        here = os.path.dirname(rel)
        layer = layer_of(rel)
        if layer is None and not free(rel):
            yield f'{rel}: its folder is not in the layering (scripts/check_layout.py LAYERS)'
            continue
        text = read(rel)
        for m in INCLUDE.finditer(text):
            line_no = text.count('\n', 0, m.start()) + 1
            quoted, angled = m.group(1), m.group(2)
            where = f'{rel}:{line_no}: "{quoted or angled}"'
            if angled is not None:
                if not os.path.exists(os.path.join(ROOT, 'framework', angled)):
                    continue
                target = 'framework/' + angled
            elif '/' not in quoted:
                if os.path.exists(os.path.join(ROOT, here, quoted)):
                    continue
                if os.path.exists(os.path.join(ROOT, 'framework', quoted)):
                    target = 'framework/' + quoted
                else:
                    yield f'{where} is a bare name of another folder; name its folder'
                    continue
            else:
                target = quoted
                if not os.path.exists(os.path.join(ROOT, target)):
                    yield f'{where} is not a path from the repository root'
                    continue
                if os.path.dirname(target) == here:
                    yield f'{where} names its own folder; use the bare name'
                    continue
            if layer is None:
                continue
            below = layer_of(target)
            uses.add((layer, below))
            if not may_use(layer, below):
                yield f'{where} reaches a folder {layer.rstrip("/")} does not stand on'


CMAKE_DEFINE = re.compile(r'\b(?:orrelin_add_library|orrelin_add_filter_library|orrelin_add_filter|add_library|'
                          r'add_executable)\(\s*([A-Za-z_][\w-]*)')
CMAKE_LINK = re.compile(r'\b(orrelin_add_library|orrelin_add_filter_library|orrelin_add_filter|'
                        r'target_link_libraries)\(([^)]*)\)')


def cmake_offences(uses):
    """The link offences of the layered folders' CMakeLists.txt; fills uses with their pairs."""
    lists = {rel: re.sub(r'#.*', '', read(rel)) for rel in files(('CMakeLists.txt',))}
    folder_of = {}
    for rel, text in lists.items():
        for name in CMAKE_DEFINE.findall(text):
            folder_of[name] = layer_of(rel)
    for rel, text in lists.items():
        layer = layer_of(rel)
        if layer is None:
            continue
        for command, args in CMAKE_LINK.findall(text):
            words = args.split()
            for word in words[1:]:
                below = folder_of.get(word)
                if below is None or word == words[0]:
                    continue
                uses.add((layer, below))
                if not may_use(layer, below):
                    yield (f'{rel}: {command}({words[0]}) links {word} of {below.rstrip("/")}, which '
                           f'{layer.rstrip("/")} does not stand on')


def layering_offences(uses):
    for layer, below_list in LAYERS:
        for below in below_list:
            if position(below) >= position(layer):
                yield f'LAYERS: {layer} stands on {below}, which is not below it'
            used = any(a == layer and (b == below or (below == ALL_LIBS and b.startswith(ALL_LIBS)))
                       for a, b in uses)
            if not used:
                yield f'LAYERS: {layer} stands on {below} but neither includes nor links it'


def doc_offences(doc):
    """docs/layout.md's folder table lists the layers in order, the libraries in one row."""
    rows = re.findall(r'^\| `([^`]+)` \|(.*)$', doc, re.M)
    expected = []
    for layer, _ in LAYERS:
        name = 'libs/<name>/' if layer.startswith(ALL_LIBS) else layer
        if name not in expected:
            expected.append(name)
    listed = [name for name, _ in rows if name not in FREE]
    if listed != expected:
        yield f'docs/layout.md lists the folders {listed}; the layering is {expected}'
    libs_row = next((text for name, text in rows if name == 'libs/<name>/'), '')
    lib_names = [layer.split('/')[1] for layer, _ in LIBS]
    named = [n for n in re.findall(r'`([^`/]+)`', libs_row) if n in lib_names]
    if named != lib_names:
        yield f'docs/layout.md names the libraries {named}; the layering is {lib_names}'


def strip_code(text):
    """The text without comments, string and character literals and preprocessor lines."""
    text = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                  lambda m: '""' if m.group(0).startswith('"') else ' ', text, flags=re.S)
    return re.sub(r'^\s*#[^\n]*(?:\\\n[^\n]*)*', '', text, flags=re.M)


def scan_header(text):
    """The namespace-scope statements of a header and its class bodies (name, has a base, body)."""
    statements, classes = [], []
    i, start, n = 0, 0, len(text)
    while i < n:
        c = text[i]
        if c == ';':
            statements.append(text[start:i].strip())
            start = i + 1
        elif c == '}':
            start = i + 1   # the end of a namespace
        elif c == '{':
            head = text[start:i].strip()
            if re.fullmatch(r'(?:inline\s+)?namespace(?:\s+[\w:]+)?|extern\s*""', head):
                start = i + 1
            else:
                depth, j = 1, i + 1
                while j < n and depth:
                    depth += {'{': 1, '}': -1}.get(text[j], 0)
                    j += 1
                m = re.match(r'.*\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(:.*)?$', head, re.S)
                if m and '(' not in head:
                    classes.append((m.group(1), bool(m.group(2)), text[i + 1:j - 1]))
                else:
                    statements.append(head)
                i, start = j, j
                continue
        i += 1
    return statements, classes


FUNCTION_POINTER = re.compile(r'\(\s*(?:\w+\b\s*)*\*\s*\w*\s*\)\s*\(')
SETTER = re.compile(r'^(?!typedef\b|using\b|friend\b|return\b)[\w:<>*&\s]*?\b((?:Set|Install)[A-Z]\w*)\s*\((.*)\)'
                    r'\s*(?:noexcept)?$', re.S)


def split_params(params):
    parts, depth, current = [], 0, ''
    for c in params:
        depth += {'(': 1, '<': 1, ')': -1, '>': -1}.get(c, 0)
        if c == ',' and depth == 0:
            parts.append(current)
            current = ''
        else:
            current += c
    parts.append(current)
    return [p.split('=')[0].strip() for p in parts if p.strip() and p.strip() != 'void']


def declared_seams():
    """The seams the headers declare, (name, header), by the rule of docs/layout.md; and the headers."""
    headers = {rel: strip_code(read(rel)) for rel in files(('.h', '.hpp')) if layer_of(rel) and not free(rel)}
    pointer_types, code_classes, candidates = set(), set(), []
    for text in headers.values():
        pointer_types.update(re.findall(r'\btypedef\b[^;{}]*\(\s*(?:\w+\b\s*)*\*\s*(\w+)\s*\)\s*\(', text))
        pointer_types.update(re.findall(r'\busing\s+(\w+)\s*=[^;{}]*\(\s*\*\s*\)\s*\(', text))
    for rel, text in headers.items():
        statements, classes = scan_header(text)
        for name, has_base, body in classes:
            if (not has_base and re.search(r'\bvirtual\b', body)) or FUNCTION_POINTER.search(body):
                code_classes.add(name)
        for statement in statements:
            m = SETTER.match(statement)
            if m and re.match(r'\s*\w', statement[:m.start(1)]):
                candidates.append((m.group(1), split_params(m.group(2)), rel))

    def hands_code(name, params):
        if name.startswith('Install'):
            return True
        if len(params) != 1:
            return False
        param = params[0]
        if FUNCTION_POINTER.search(param) or 'std::function' in param:
            return True
        words = [w for w in re.findall(r'[\w:]+', param) if w not in ('const', 'volatile', 'struct', 'class')]
        kind = words[0].split('::')[-1] if words else ''
        return kind in pointer_types or (kind in code_classes and re.search(r'[*&]', param) is not None)

    # The folders of the program that call each Set.../Install... name.
    callers = {}
    for rel in sources():
        if layer_of(rel) and not free(rel):
            for name in set(re.findall(r'\b((?:Set|Install)[A-Z]\w*)\s*\(', strip_code(read(rel)))):
                callers.setdefault(name, set()).add(layer_of(rel))
    seams = [(name, header) for name, params, header in candidates if hands_code(name, params)
             and callers.get(name, set()) - {layer_of(header)}]
    return seams, headers


def seam_offences(doc):
    section = doc.split('## The seams', 1)[-1].split('\n## ', 1)[0]
    named = {n.split('::')[-1] for n in re.findall(r'`((?:\w+::)?(?:Set|Install)[A-Z]\w*)`', section)}
    seams, headers = declared_seams()
    for name, header in seams:
        if name not in named:
            yield f'{header}: {name} is a seam (docs/layout.md says what counts) missing from its seams section'
    for name in sorted(named):
        if not any(re.search(r'\b' + name + r'\s*\(', text) for text in headers.values()):
            yield f'docs/layout.md\'s seams section names {name}, which no header declares'


def offences():
    uses = set()
    yield from include_offences(uses)
    yield from cmake_offences(uses)
    yield from layering_offences(uses)
    doc = read('docs/layout.md')
    yield from doc_offences(doc)
    yield from seam_offences(doc)


def main():
    found = list(offences())
    for line in found:
        print(line)
    print(f'layout: {len(found)} offences')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
