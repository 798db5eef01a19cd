#!/usr/bin/env python3
"""Lists the include arrows between the folders of a source tree and fails on a circle.

    include_arrows.py ROOT FOLDER [FOLDER ...]

Every folder at or below each FOLDER (relative to ROOT) that holds sources is one area
(engine/presentation/scene, engine/presentation/gui, ...). An arrow A -> B means a file of A includes
a header of B, B being one of those areas. Prints the arrows with their counts, then the circles
found; exits 1 when there is a circle between areas.
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def area_of(path, areas):
    return path if path in areas else None


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    areas = []  # kept in order; membership tests go through a set below
    for folder in argv[2:]:
        folder = folder.strip("/")
        areas.append(folder)
        for path, folders, _ in os.walk(os.path.join(root, folder)):
            folders.sort()
            for entry in folders:
                areas.append(os.path.relpath(os.path.join(path, entry), root))

    area_set = set(areas)
    arrows = defaultdict(lambda: defaultdict(int))
    for area in areas:
        full = os.path.join(root, area)
        for name in sorted(os.listdir(full)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(full, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                to = area_of(os.path.dirname(target), area_set)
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
    return 1 if circles else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
