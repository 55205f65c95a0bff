#!/usr/bin/env python3
"""The layer check (ctest "layers").

Reads the order of the libraries, their folders and the reasons of their links from the table in
docs/layers.md, the targets and their direct links from the graph CMake writes
(cmake/Layers.cmake), and the include lines of every C++ file of the tree. It fails when

- an include names a header of a library that the including target does not link, directly or
  through other libraries;
- a link or an include points up the documented order, or two libraries depend on each other;
- the table and the build disagree: a library without a line, a line without a library, a link
  its line does not name (or names without it), a source outside the library's folders, a file
  of the system in no library's folder, an exception that is no longer needed;
- the libraries of one top-level folder do not sit on consecutive lines of the order, so that the
  folders, read in the order of their first line, would not show the layers; the same for the
  subfolders of the folders in LAYERED_SUBFOLDERS (plugin/, whose subfolders are its layers);
- the Layout of README.md (one line per folder, a folder's subfolders indented under it) leaves a
  folder of the table out, names one that does not exist, or does not list the top-level folders,
  and each one's subfolders, in the order of their first line.

It also prints the count of upward folder arrows: pairs of top-level folders (or of subfolders
of one folder in LAYERED_SUBFOLDERS) where a library of one links or includes a library of a
folder that comes later in the order.

Targets defined under tests/, fuzz/ and bench/ stand outside the order: they may include what
they link. A header there belongs to the target that compiles the source of the same name, else
to every target that includes it.
"""

import argparse
import json
import os
import re
import sys

OUTSIDE_THE_ORDER = ("tests", "fuzz", "bench")
# Top-level folders whose subfolders hold one layer each, like the top-level folders themselves.
LAYERED_SUBFOLDERS = ("plugin",)
CXX_FILES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CODE = re.compile(r"`([^`]+)`")
EXCEPTION = re.compile(r"^- `([^`]+)` includes `([^`]+)`")
TO_COME = "(to come)"
LAYOUT_LINE = re.compile(r"^(  )?([^ /][^ ]*)/(\s|$)")


class Row:
    def __init__(self, name, folders, named, to_come, line):
        self.name, self.folders, self.named, self.to_come, self.line = name, folders, named, to_come, line


def parse_doc(path):
    """The rows of the "Order" table, lowest first, and the accepted include edges."""
    rows, exceptions, section = [], {}, None
    with open(path, encoding="utf-8") as doc:
        for number, line in enumerate(doc, 1):
            if line.startswith("## "):
                section = line[3:].strip().lower()
                continue
            if section == "order" and line.startswith("|"):
                cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
                names = CODE.findall(cells[0]) if cells else []
                if len(cells) < 3 or len(names) != 1:
                    continue  # the header and the rule under it
                folders = [f.rstrip("/") for f in CODE.findall(cells[1])]
                rows.append(Row(names[0], folders, set(CODE.findall(cells[2])), TO_COME in cells[0], number))
            elif section == "known exceptions":
                match = EXCEPTION.match(line)
                if match:
                    exceptions[(match.group(1), match.group(2))] = number
    return rows, exceptions


def parse_layout(path):
    """The folder lines of the README's Layout block as (top, subfolder or None, line number), and
    the numbers of lines in it that name no folder."""
    folders, strays, section, block = [], [], None, False
    with open(path, encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            if line.startswith("## "):
                section = line[3:].strip().lower()
                continue
            if section != "layout":
                continue
            if line.startswith("```"):
                if block:
                    break
                block = True
                continue
            if not block or not line.strip():
                continue
            match = LAYOUT_LINE.match(line)
            if not match:
                strays.append(number)
            elif match.group(1):
                if folders:
                    folders.append((folders[-1][0], match.group(2), number))
            else:
                folders.append((match.group(2), None, number))
    return folders, strays


def tarjan(graph):
    """The strongly connected components of more than one node."""
    index, low, stack, on_stack, result, counter = {}, {}, [], set(), [], [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for other in sorted(graph.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            component = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                component.append(other)
                if other == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the repository")
    parser.add_argument("--targets", required=True, help="the graph cmake/Layers.cmake writes")
    parser.add_argument("--doc", help="the layer table (default: <root>/docs/layers.md)")
    parser.add_argument("--readme", help="the README whose Layout lists the folders (default: <root>/README.md)")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    doc_path = args.doc or os.path.join(root, "docs", "layers.md")
    doc_name = os.path.relpath(doc_path, root)
    errors = []

    def rel(path):
        return os.path.relpath(os.path.realpath(path), root)

    rows, exceptions = parse_doc(doc_path)
    rank = {row.name: i for i, row in enumerate(rows)}
    by_name = {row.name: row for row in rows}
    if len(rank) != len(rows):
        errors.append(f"{doc_name}: a library has more than one line")

    build_dir = os.path.dirname(os.path.dirname(os.path.realpath(args.targets)))
    with open(args.targets, encoding="utf-8") as graph_file:
        targets = json.load(graph_file)
    links = {name: [link for link in t["links"] if link in targets] for name, t in targets.items()}
    in_order = {name for name, t in targets.items() if rel(t["dir"]).split(os.sep)[0] not in OUTSIDE_THE_ORDER}

    def closure(name):
        seen, todo = set(), list(links.get(name, ()))
        while todo:
            link = todo.pop()
            if link not in seen:
                seen.add(link)
                todo.extend(links.get(link, ()))
        return seen

    reach = {name: closure(name) for name in targets}
    # Loaded at run time: a shared library a target is built after (add_dependencies).
    loads = {name: {dep for dep in t.get("loads", []) if targets.get(dep, {}).get("type") == "SHARED_LIBRARY"}
             for name, t in targets.items()}

    # The table against the build.
    for name in sorted(in_order - set(rank)):
        errors.append(f"{doc_name}: {name} ({rel(targets[name]['dir'])}) has no line in the order")
    for row in rows:
        if row.name not in targets:
            if not row.to_come:
                errors.append(f"{doc_name}:{row.line}: {row.name} is no target of the build")
            continue
        if row.to_come:
            errors.append(f"{doc_name}:{row.line}: {row.name} exists now: describe it and drop '{TO_COME}'")
        if row.name not in in_order:
            errors.append(f"{doc_name}:{row.line}: {row.name} is a target of tests/, fuzz/ or bench/")
        for folder in row.folders:
            if not os.path.exists(os.path.join(root, folder)):
                errors.append(f"{doc_name}:{row.line}: {row.name}: {folder} does not exist")
        named = {n for n in row.named if n in rank or n in targets}
        for link in links[row.name]:
            if link not in in_order:
                errors.append(f"{row.name} links {link}, a target of tests/, fuzz/ or bench/")
                continue
            if rank.get(link, -1) >= rank[row.name]:
                errors.append(f"{row.name} links {link}, on a later line of {doc_name}: up the order")
            if link not in named:
                errors.append(f"{doc_name}:{row.line}: {row.name} links {link}; its line does not say why")
        for link in sorted(named - set(links[row.name]) - {row.name}):
            if link in targets:
                errors.append(f"{doc_name}:{row.line}: {row.name} names {link}, which it does not link")

    # Who owns each file: the table's folders (the longest one that holds the file), else the
    # targets outside the order that compile it or the source of the same name.
    folder_owner = {}
    for row in rows:
        for folder in row.folders:
            folder_owner[folder] = row.name

    def row_owner(path):
        while path:
            if path in folder_owner:
                return folder_owner[path]
            path = os.path.dirname(path)
        return None

    compiled_by = {}
    for name, target in targets.items():
        for source in target["sources"]:
            compiled_by.setdefault(rel(source), set()).add(name)
    for name in sorted(set(rank) & set(targets)):
        if by_name[name].folders:
            for source in targets[name]["sources"]:
                owner = row_owner(rel(source))
                # Sources the build generates (embedded resource bundles) belong to their target.
                if os.path.realpath(source).startswith(build_dir + os.sep):
                    continue
                if owner != name and source.endswith(CXX_FILES):
                    errors.append(f"{name} compiles {rel(source)}, which {doc_name} gives to {owner}")

    # What a target may include: what it links, what it carries (objects or sources of another
    # library compiled into it), what it loads at run time, and, for a module loaded at run
    # time, what its host links.
    allowed = {}
    for name, target in targets.items():
        mine = reach[name] | loads[name] | {c for c in target.get("carries", []) if c in targets}
        mine |= {row_owner(rel(s)) for s in target["sources"] if row_owner(rel(s))} - {name}
        for host, loaded in loads.items():
            if name in loaded:
                mine |= reach[host]
        allowed[name] = mine

    files = []
    for top, dirs, names in os.walk(root):
        here = os.path.relpath(top, root)
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not (here == "." and d.startswith("build")))
        files.extend(os.path.normpath(os.path.join(here, n)) for n in sorted(names) if n.endswith(CXX_FILES))
    file_set = set(files)

    owners = {}
    for path in files:
        owner = row_owner(path)
        if owner:
            owners[path] = {owner}
        elif path.split(os.sep)[0] in OUTSIDE_THE_ORDER:
            mine = set(compiled_by.get(path, set()))
            if path.endswith((".h", ".hpp", ".inl")):
                stem = os.path.splitext(path)[0]
                for ext in (".cpp", ".cc", ".c"):
                    mine |= compiled_by.get(stem + ext, set())
            owners[path] = mine - set(rank)
        else:
            errors.append(f"{path} lies in no library's folder of {doc_name}")

    def includes(path):
        result = []
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                candidates = [os.path.join(os.path.dirname(path), name)] if kind == '"' else []
                candidates.append(name)
                for candidate in candidates:
                    candidate = os.path.normpath(candidate)
                    if candidate in file_set:
                        result.append(candidate)
                        break
        return result

    include_cache = {}

    def included(path):
        if path not in include_cache:
            include_cache[path] = includes(path)
        return include_cache[path]

    # Include edges: each owner of a file against each owner of what it includes; a header
    # nobody owns is read as part of its includer.
    used_exceptions = set()
    include_edges = {}
    for path in files:
        for owner in sorted(owners.get(path, ())):
            seen, todo = set(), [path]
            while todo:
                current = todo.pop()
                for header in included(current):
                    header_owners = owners.get(header, set())
                    if not header_owners:
                        if header not in seen:
                            seen.add(header)
                            todo.append(header)
                        continue
                    if owner in header_owners:
                        continue
                    if (current, header) in exceptions:
                        used_exceptions.add((current, header))
                        continue
                    permitted = header_owners & allowed.get(owner, set())
                    if not permitted:
                        names = ", ".join(sorted(header_owners))
                        error = f"{current} includes {header} of {names}, which {owner} does not link"
                        if owner in rank and any(rank.get(other, -1) >= rank[owner] for other in header_owners):
                            error += f", on a later line of {doc_name}: up the order"
                        errors.append(error)
                        continue
                    for other in permitted:
                        if owner in rank and other in rank:
                            include_edges.setdefault(owner, set()).add(other)
                            if rank[other] >= rank[owner]:
                                errors.append(f"{current} includes {header} of {other}, on a later line of "
                                              f"{doc_name} than {owner}: up the order")
    for (source, header), line in sorted(exceptions.items()):
        if (source, header) not in used_exceptions:
            errors.append(f"{doc_name}:{line}: the exception {source} -> {header} is no longer needed; remove it")

    # A top-level folder holds one layer: its libraries sit on consecutive lines of the order; so
    # does each subfolder of a folder in LAYERED_SUBFOLDERS.
    def folder_path(name):
        row = by_name[name]
        return row.folders[0] if row.folders else (rel(targets[name]["dir"]) if name in targets else "")

    def top_folder(name):
        return folder_path(name).split("/")[0] or None

    def subfolder(name):
        parts = folder_path(name).split("/")
        return "/".join(parts[:2]) if parts[0] in LAYERED_SUBFOLDERS else None

    def consecutive(folder_of):
        folder_rank, previous = {}, None
        for row in rows:
            folder = folder_of[row.name]
            if folder is None:
                continue
            if folder in folder_rank and folder != previous:
                errors.append(f"{doc_name}:{row.line}: {row.name} of {folder}/ sits after libraries of "
                              f"{previous}/: the libraries of a folder sit on consecutive lines")
            folder_rank.setdefault(folder, len(folder_rank))
            previous = folder
        return folder_rank

    folder_of = {row.name: top_folder(row.name) for row in rows}
    folder_rank = consecutive(folder_of)
    subfolder_of = {row.name: subfolder(row.name) for row in rows}
    subfolder_ranks = consecutive(subfolder_of)

    # The README's Layout: one line per folder, the top-level folders in the order of their first
    # line, each folder's subfolders under it in the order of theirs.
    readme_path = args.readme or os.path.join(root, "README.md")
    readme_name = os.path.relpath(readme_path, root)
    layout, strays = parse_layout(readme_path)
    for number in strays:
        errors.append(f"{readme_name}:{number}: a line of the Layout that names no folder: one line per folder")
    subfolder_rank = {}
    for row in rows:
        parts = row.folders[0].split("/") if row.folders else []
        if len(parts) > 1:
            subfolder_rank.setdefault(parts[0], {}).setdefault(parts[1], len(subfolder_rank[parts[0]]))
    listed = {}
    for top, sub, number in layout:
        if not os.path.isdir(os.path.join(root, top, sub or "")):
            errors.append(f"{readme_name}:{number}: the Layout names {top}/{sub + '/' if sub else ''}, "
                          "which is no folder")
        listed.setdefault(top, []).append((sub, number))
    tops = [top for top, sub, _ in layout if sub is None]
    expected = [folder for folder in folder_rank if folder in tops]
    if [top for top in tops if top in folder_rank] != expected:
        errors.append(f"{readme_name}: the Layout lists the folders of {doc_name} as "
                      f"{', '.join(t for t in tops if t in folder_rank)}; their order is {', '.join(folder_rank)}")
    for folder in folder_rank:
        if folder not in listed:
            errors.append(f"{readme_name}: the Layout has no line for {folder}/")
    for top, subs in subfolder_rank.items():
        if top not in listed:
            continue
        names = [sub for sub, _ in listed[top] if sub]
        order = sorted(subs, key=subs.get)
        if [sub for sub in names if sub in subs] != order or set(subs) - set(names):
            errors.append(f"{readme_name}: the Layout lists {top}/'s subfolders as {', '.join(names)}; "
                          f"in the order of their first line they are {', '.join(order)}")

    # Cycles among the libraries, over links and includes together.
    graph = {name: set(links[name]) & set(rank) for name in set(rank) & set(targets)}
    for owner, others in include_edges.items():
        graph.setdefault(owner, set()).update(others)
    for component in tarjan(graph):
        errors.append("these libraries depend on each other: " + ", ".join(component))

    def upward_arrows(folder_of, folder_rank):
        return {(folder_of[a], folder_of[b]) for a, others in graph.items() for b in others
                if folder_of.get(a) and folder_of.get(b) and folder_rank[folder_of[b]] > folder_rank[folder_of[a]]}

    upward = upward_arrows(folder_of, folder_rank) | upward_arrows(subfolder_of, subfolder_ranks)
    for a, b in sorted(upward):
        print(f"layers: upward folder arrow {a}/ -> {b}/")
    arrows = f"{len(upward)} upward folder arrow(s)"
    if errors:
        print("layers: " + arrows)
        for error in errors:
            print("layers: " + error)
        print(f"layers: {len(errors)} problem(s); the order and the reasons are in {doc_name}")
        return 1
    edges = sum(len(v) for v in graph.values())
    print(f"layers: {len(rank)} lines, {len(targets)} targets, {len(files)} files, {edges} library edges, "
          + arrows + ": fine")
    return 0


if __name__ == "__main__":
    sys.exit(main())
