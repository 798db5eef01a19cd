#!/usr/bin/env python3
"""Lists the include arrows between the folders of a source tree and fails on a circle or on an
arrow that points up the layers.

    include_arrows.py ROOT FOLDER [FOLDER ...] [--as-one FOLDER ...] [--layers FOLDER ...]

Every folder at or below each FOLDER (relative to ROOT) that holds sources is one area
(engine/presentation/scene, engine/presentation/gui, ...); a folder named after --as-one is one area
with everything below it. An arrow A -> B means a file of A includes a header of B, B being one of
those areas. --layers names folders from the lowest layer to the highest: an area belongs to the
layer whose folder holds it, and no area may include a header of a higher layer. Prints the arrows
with their counts, then the circles and upward arrows found; exits 1 when there is any.
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def area_of(path, areas, merged):
    for folder in merged:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return path if path in areas else None


def layer_of(area, layers):
    for index, folder in enumerate(layers):
        if area == folder or area.startswith(folder + "/"):
            return index
    return None


def split_options(argv):
    """The plain folders and the folders of each option, in order."""
    options = {"": [], "--as-one": [], "--layers": []}
    current = ""
    for arg in argv:
        if arg in options:
            current = arg
        else:
            options[current].append(arg.strip("/"))
    return options[""], options["--as-one"], options["--layers"]


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    folders_given, merged, layers = split_options(argv[2:])
    areas = []  # kept in order; membership tests go through a set below
    files = defaultdict(list)  # area -> its source files
    for folder in folders_given:
        for path, folders, names in os.walk(os.path.join(root, folder)):
            folders.sort()
            relative = os.path.relpath(path, root)
            area = area_of(relative, {relative}, merged)
            if area not in areas:
                areas.append(area)
            files[area] += [os.path.join(path, name) for name in sorted(names)]

    area_set = set(areas)
    arrows = defaultdict(lambda: defaultdict(int))
    for area in areas:
        for name in files[area]:
            if not name.endswith((".h", ".cpp")):
                continue
            with open(name, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                to = area_of(os.path.dirname(target), area_set, merged)
                if to and to != area:
                    arrows[area][to] += 1

    for source in sorted(arrows):
        for target in sorted(arrows[source]):
            print(f"{source} -> {target} ({arrows[source][target]})")

    # Circles: depth-first search for back edges.
    state = {}
    circles = []

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(arrows.get(node, {})):
            if state.get(nxt) == 1:
                circles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(areas):
        if node not in state:
            visit(node, [])
    for circle in circles:
        print("circle: " + " -> ".join(circle))

    upward = []
    for source in sorted(arrows):
        for target in sorted(arrows[source]):
            low, high = layer_of(source, layers), layer_of(target, layers)
            if low is not None and high is not None and high > low:
                upward.append(f"{source} -> {target}")
    for arrow in upward:
        print("upward: " + arrow)
    return 1 if circles or upward else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
