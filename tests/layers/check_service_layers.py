#!/usr/bin/python3
"""Fails when a file of one of the service's layers includes a header of a layer its library does
not link: the layers' own CMakeLists.txt say which link which, and a quoted include is read as the
compiler reads it (beside the file first, then the include folders). Relative paths count too, so
"../routes/x.h" from the pages is caught although no include folder is involved.

    check_service_layers.py SERVICE_FOLDER
"""
import pathlib
import re
import sys


def layer_folders(root):
    """Each library of the service and the folder whose headers it publishes."""
    folders = {}
    for cmake in sorted(root.rglob("CMakeLists.txt")):
        text = cmake.read_text(encoding="utf-8")
        for name, where in re.findall(
            r"target_include_directories\((service_\w+)\s+\w+\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}(\S*)\)",
            text,
        ):
            folders[name] = (cmake.parent / where.lstrip("/")).resolve()
    return folders


def links(root):
    """Which service libraries each one links directly."""
    linked = {}
    for cmake in sorted(root.rglob("CMakeLists.txt")):
        text = cmake.read_text(encoding="utf-8")
        for name, body in re.findall(r"target_link_libraries\((service_\w+)([^)]*)\)", text):
            linked.setdefault(name, set()).update(re.findall(r"\bservice_\w+", body))
    return linked


def reachable(name, linked):
    seen, todo = {name}, [name]
    while todo:
        for below in linked.get(todo.pop(), ()):
            if below not in seen:
                seen.add(below)
                todo.append(below)
    return seen


def owner(path, folders):
    """The library whose folder holds the file: the deepest folder wins (store/values in store)."""
    best = None
    for name, folder in folders.items():
        if folder == path.parent or folder in path.parents:
            if best is None or len(folder.parts) > len(folders[best].parts):
                best = name
    return best


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    folders = layer_folders(root)
    linked = links(root)
    if not folders:
        print(f"no layer libraries found under {root}")
        return 1
    mistakes = []
    for source in sorted(list(root.rglob("*.cpp")) + list(root.rglob("*.h"))):
        mine = owner(source.resolve(), folders)
        if mine is None:
            continue
        allowed = reachable(mine, linked)
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            found = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not found:
                continue
            header = found.group(1)
            beside = (source.parent / header).resolve()
            if beside.is_file():
                places = [beside]
            else:
                places = [(f / header).resolve() for f in folders.values() if (f / header).is_file()]
            owners = {owner(p, folders) for p in places} - {None}
            if owners and not owners & allowed:
                mistakes.append(
                    f"{source.relative_to(root)}:{number}: {mine} includes {header} of "
                    f"{', '.join(sorted(owners))}, which it does not link"
                )
    for mistake in mistakes:
        print(mistake)
    return 1 if mistakes else 0


if __name__ == "__main__":
    sys.exit(main())
