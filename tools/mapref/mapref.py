#!/usr/bin/env python3
"""Independent reference of the battle map generator, the level background and the path finder.

Written from the written rules of the map contract, not from the C++ code, so that the agreement test
(tests/tools/mapref) catches a fault on either side. Standard library only; float32 arithmetic is
rounded through struct.

    mapref.py PROTOTYPE_FOLDER SETTING_ID SEED [PATH_SEED]

prints the same text as the C++ `mapdump`: the check value, the obstacle grid, the items, the ground
grid, the dynamic map objects and, with PATH_SEED, a set of paths found on the generated map.
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

GROUND_KINDS = ["terrain", "inhouse", "road", "roadside", "wall", "container"]
WALL_SEGMENTS = ["wallleft", "wallright", "cornerleft", "cornerright", "cornertop", "cornerbottom",
                 "cornercenter"]
ROAD_TILES = ["way_u", "way_d", "way_l", "way_r", "way_h", "way_v", "way_ul", "way_ur", "way_dl",
              "way_dr", "way_ulr", "way_dlr", "way_udl", "way_udr"]
DEFAULT_GROUND = "/object/levelgen/ground-concrete.xml"
CHAIN_START_TRIES = 10000
BLOCKED = 999999999


def warn(text):
    sys.stderr.write("warning: " + text + "\n")


# ---------------------------------------------------------------- numbers

def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def wrap16(value):
    value &= 0xFFFF
    return value - 0x10000 if value >= 0x8000 else value


def cdiv(a, b):
    """C++ integer division (truncates toward zero)."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def cmod(a, b):
    return a - cdiv(a, b) * b


def text_to_int(text):
    match = re.match(r"\s*([+-]?\d+)", text)
    if not match:
        return 0
    value = int(match.group(1))
    return max(-2 ** 31, min(2 ** 31 - 1, value))


def text_to_short(text):
    return wrap16(text_to_int(text))


def text_to_float(text):
    match = re.match(r"\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)", text)
    return f32(float(match.group(1))) if match else 0.0


def text_to_bool(text):
    return text.lower() in ("1", "on", "yes", "true")


_ROOTS = {}


def cell_length(dx, dy):
    """Length of a 16-bit cell difference: the square truncated to 16 bits, then its float root."""
    dx, dy = wrap16(dx), wrap16(dy)
    squared = wrap16(dx * dx + dy * dy)
    root = _ROOTS.get(squared)
    if root is None:
        if squared == 0:
            root = 0.0
        elif squared < 0:
            root = float("nan")
        else:
            root = f32(math.sqrt(squared))
        _ROOTS[squared] = root
    return root


class Rng:
    def __init__(self, seed):
        self.seed = seed & 0xFFFFFFFF

    def next(self):
        self.seed = (self.seed * 214013 + 2531011) & 0xFFFFFFFF
        return (self.seed >> 16) & 0x7FFF

    def next_float(self):
        return f32((self.next() % 1000000) * f32(1e-6))


class Grid:
    def __init__(self, width, height, value=0):
        self.width = max(0, width)
        self.height = max(0, height)
        self.cells = [[value] * self.width for _ in range(self.height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.cells[y][x] if self.inside(x, y) else 0

    def set(self, x, y, value):
        if self.inside(x, y):
            self.cells[y][x] = value

    def copy(self):
        grid = Grid(self.width, self.height)
        grid.cells = [row[:] for row in self.cells]
        return grid


# ---------------------------------------------------------------- prototypes

def element_text(element):
    return (element.text or "") + "".join(child.tail or "" for child in element)


def list_xml_files(folder):
    """Every ".xml" file, sub-folders scanned where they are met, names ordered ignoring case."""
    result = []
    try:
        names = sorted(os.listdir(folder), key=lambda name: name.lower())
    except OSError:
        return result
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            result.extend(list_xml_files(path))
        elif name.endswith(".xml"):
            result.append(path)
    return result


def read_root(path, name):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError):
        return None
    return root if root.tag == name else None


class MapObject:
    def __init__(self):
        self.name = ""
        self.type = 0
        self.width = 0
        self.height = 0
        self.elements = []  # (x, y, [obstacle value per state])


def read_object(path):
    obj = MapObject()
    root = read_root(path, "mapobject")
    if root is None:
        return obj
    for child in root:
        if child.tag == "name":
            obj.name = element_text(child)
        elif child.tag == "type":
            obj.type = text_to_int(element_text(child))
        elif child.tag == "mapelement":
            x = y = 0
            states = []
            for field in child:
                if field.tag == "x":
                    x = text_to_short(element_text(field))
                elif field.tag == "y":
                    y = text_to_short(element_text(field))
                elif field.tag == "state" and len(states) < 3:
                    value = 0
                    for part in field:
                        if part.tag == "obstacletype":
                            value = text_to_int(element_text(part))
                    states.append(value)
            if x < 0 or y < 0:
                continue
            obj.width = max(obj.width, x + 1)
            obj.height = max(obj.height, y + 1)
            obj.elements.append((x, y, states))
    return obj


class Compound:
    def __init__(self):
        self.name = ""
        self.max_segment_count = 0
        self.walls = [None] * 7
        self.groups = []  # (offset x, offset y, [objects], chance)
        self.need_ground = []
        self.avoid_ground = []
        self.avoid_distance = 0.0
        self.avoid_objects = []
        self.replace_ground = -1

    def needs_ground(self, kind):
        return not self.need_ground or kind in self.need_ground


class Setting:
    def __init__(self):
        self.id = 0
        self.width = 50
        self.height = 50
        self.background = None
        self.compounds = []  # (compound, chance, maxcount)


class Background:
    def __init__(self, element):
        self.ground = DEFAULT_GROUND
        self.ground_elements = []  # (node, maxcount)
        self.thickness = 2
        self.tiles = [""] * 14
        for child in element:
            if child.tag == "ground":
                self.ground = element_text(child)
            elif child.tag == "groundelement":
                node, count = "", 0
                for field in child:
                    if field.tag == "node":
                        node = element_text(field)
                    elif field.tag == "maxcount":
                        count = text_to_int(element_text(field))
                if node:
                    self.ground_elements.append((node, count))
            elif child.tag == "way_thickness":
                self.thickness = text_to_int(element_text(child))
            elif child.tag in ROAD_TILES:
                self.tiles[ROAD_TILES.index(child.tag)] = element_text(child)
        u, d, l, r = 0, 1, 2, 3
        for missing, tiles in ((l, ("way_ul", "way_dl", "way_ulr", "way_dlr", "way_udl")),
                               (r, ("way_ur", "way_dr", "way_ulr", "way_dlr", "way_udr")),
                               (u, ("way_ul", "way_ur", "way_ulr", "way_udl", "way_udr")),
                               (d, ("way_dl", "way_dr", "way_dlr", "way_udl", "way_udr"))):
            if not self.tiles[missing]:
                for name in tiles:
                    self.tiles[ROAD_TILES.index(name)] = ""
        self.enabled = [tile for tile in range(4, 14) if self.tiles[tile]]


class Repository:
    def __init__(self, folder):
        self.objects = [o for o in (read_object(p) for p in list_xml_files(os.path.join(folder, "mapobject")))
                        if o.name]
        self.compounds = []
        for path in list_xml_files(os.path.join(folder, "mapcompound")):
            compound = self.read_compound(path)
            if compound.name:
                self.compounds.append(compound)
        self.settings = []
        for path in list_xml_files(os.path.join(folder, "mapsetting")):
            setting = self.read_setting(path)
            if setting.id != 0:
                self.settings.append(setting)

    def find_object(self, name):
        for obj in self.objects:
            if obj.name == name:
                return obj
        return None

    def find_compound(self, name):
        for compound in self.compounds:
            if compound.name == name:
                return compound
        return None

    def find_setting(self, ident):
        for setting in self.settings:
            if setting.id == ident:
                return setting
        return None

    def read_compound(self, path):
        compound = Compound()
        root = read_root(path, "mapcompound")
        if root is None:
            return compound
        for child in root:
            text = element_text(child)
            if child.tag == "name":
                compound.name = text
            elif child.tag in ("needground", "avoidground"):
                if text in GROUND_KINDS:
                    target = compound.need_ground if child.tag == "needground" else compound.avoid_ground
                    target.append(GROUND_KINDS.index(text))
            elif child.tag == "avoiddistance":
                compound.avoid_distance = text_to_float(text)
            elif child.tag == "avoidmapobject":
                obj = self.find_object(text)
                if obj is not None:
                    compound.avoid_objects.append(obj)
            elif child.tag == "chain":
                for field in child:
                    value = element_text(field)
                    if field.tag == "maxsegmentcount":
                        compound.max_segment_count = text_to_int(value)
                    elif field.tag in WALL_SEGMENTS and value:
                        compound.walls[WALL_SEGMENTS.index(field.tag)] = self.find_object(value)
            elif child.tag == "group":
                ox = oy = 0
                objects = []
                chance = 1.0
                for field in child:
                    value = element_text(field)
                    if field.tag == "mapobject":
                        obj = self.find_object(value)
                        if obj is not None:
                            objects.append(obj)
                    elif field.tag == "x":
                        ox = text_to_short(value)
                    elif field.tag == "y":
                        oy = text_to_short(value)
                    elif field.tag == "chance":
                        chance = text_to_float(value)
                if objects and chance > 0:
                    compound.groups.append((ox, oy, objects, chance))
            elif child.tag == "replaceground":
                compound.replace_ground = GROUND_KINDS.index(text) if text in GROUND_KINDS else -1
        return compound

    def read_setting(self, path):
        setting = Setting()
        root = read_root(path, "mapsetting")
        if root is None:
            return setting
        for child in root:
            text = element_text(child)
            if child.tag == "id":
                setting.id = text_to_int(text) & 0xFFFF
            elif child.tag == "width":
                setting.width = text_to_short(text)
            elif child.tag == "height":
                setting.height = text_to_short(text)
            elif child.tag == "background":
                setting.background = Background(child)
            elif child.tag == "compound":
                compound, chance, count = None, 1, 1
                for field in child:
                    value = element_text(field)
                    if field.tag == "name":
                        compound = self.find_compound(value)
                    elif field.tag == "chance":
                        chance = text_to_int(value)
                    elif field.tag == "maxcount":
                        count = text_to_int(value)
                if compound is not None and chance > 0:
                    setting.compounds.append((compound, chance, count))
        return setting


# ---------------------------------------------------------------- battle map

class Item:
    """A map object at a cell in state 0: its obstacle values per footprint cell."""

    def __init__(self, x, y, obj):
        self.x, self.y = x, y
        self.obj = obj
        self.state = 0
        self.values = Grid(obj.width, obj.height)
        if obj.type not in (0, 1, 2, 3, 4):
            self.state = 255  # a type without states: no state, no obstacle values
            return
        for ex, ey, states in obj.elements:
            value = states[0] if states else 0
            if self.values.get(ex, ey) < value or value == -1:
                self.values.set(ex, ey, value)


class BattleMap:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.items = []
        self.keep_markers = True
        self.idle_containers_block = True

    def grid(self):
        grid = Grid(self.width, self.height)
        for item in self.items:
            idle = item.obj.type == 2 and item.state == 0
            for j in range(item.obj.height):
                for i in range(item.obj.width):
                    tx, ty = wrap16(item.x + i), wrap16(item.y + j)
                    if not grid.inside(tx, ty):
                        continue
                    h = item.values.get(i, j)
                    current = grid.get(tx, ty)
                    if (h > current and (self.idle_containers_block or not idle)) or \
                            (h == -1 and self.keep_markers):
                        grid.set(tx, ty, h)
        return grid

    def obstacle_grid(self, threshold):
        grid = self.grid()
        for row in grid.cells:
            for x, value in enumerate(row):
                if value < threshold and not (value == -1 and self.keep_markers):
                    row[x] = 0
        return grid

    def items_near(self, x, y, distance):
        return [item for item in self.items if cell_length(item.x - x, item.y - y) <= distance]


# ---------------------------------------------------------------- level background

def build_background(background, rng, ground):
    width, height = ground.width, ground.height
    if not background.ground:
        return  # nothing is drawn; the map view is still set up for this map
    if background.enabled:
        third_h, third_w = cdiv(height, 3), cdiv(width, 3)
        cy = third_h + int(f32(rng.next_float() * f32(third_h)))
        cx = int(f32(rng.next_float() * f32(third_w))) + third_w
        tile = background.enabled[rng.next() % len(background.enabled)]
        name = ROAD_TILES[tile][4:]
        if tile == 4:
            directions = "lr"
        elif tile == 5:
            directions = "ud"
        else:
            directions = name
        steps = {"u": (0, -1), "d": (0, 1), "l": (-1, 0), "r": (1, 0)}
        k = background.thickness
        for direction in "udlr":
            if direction not in directions:
                continue
            sx, sy = steps[direction]
            x, y = cx, cy
            while ground.inside(x, y):
                for yy in range(y - k, y + k + 1):
                    for xx in range(x - k, x + k + 1):
                        ground.set(xx, yy, 2)
                x, y = x + sx, y + sy
        for x in range(width):
            for y in range(height):
                if ground.get(x, y) == 2:
                    for yy in range(y - 2, y + 3):
                        for xx in range(x - 2, x + 3):
                            if ground.inside(xx, yy) and ground.get(xx, yy) == 0:
                                ground.set(xx, yy, 3)
    if width > 0 and height > 0:
        for _node, count in background.ground_elements:
            for _ in range(count):
                rng.next()
                rng.next()


# ---------------------------------------------------------------- placement

def place_groups(compound, snapshot, ground, rng, battle_map):
    width, height = snapshot.width, snapshot.height
    placed = []
    fw = fh = 0
    for ox, oy, objects, chance in compound.groups:
        if rng.next_float() <= chance:
            obj = objects[rng.next() % len(objects)]
            fw = max(fw, obj.width + ox)
            fh = max(fh, obj.height + oy)
            placed.append(Item(ox, oy, obj))
    if not placed:
        return []
    if height - fh - 3 <= 0 or width - fw - 3 <= 0:
        return []  # the footprint does not fit: no attempt is drawn
    footprint = Grid(fw, fh)
    for item in placed:
        for i in range(item.obj.width):
            for j in range(item.obj.height):
                value = item.values.get(i, j)
                tx, ty = item.x + i, item.y + j
                if footprint.get(tx, ty) < value or value == -1:
                    footprint.set(tx, ty, value)
    # The ground does not change between attempts: the cells to keep away from, column by column.
    avoided = [(x, y) for x in range(width) for y in range(height)
               if ground.get(x, y) in compound.avoid_ground]
    for _attempt in range(100):
        py = rng.next() % (height - fh - 3) + 1
        px = rng.next() % (width - fw - 3) + 1
        free = True
        for i in range(fw):
            for j in range(fh):
                x, y = px + i, py + j
                acceptable = snapshot.get(x, y) == 0 and compound.needs_ground(ground.get(x, y))
                if not acceptable and footprint.get(i, j) != 0:
                    free = False
                    break
            if not free:
                break
        zx, zy = px + fw // 2, py + fh // 2
        if free and compound.avoid_ground and compound.avoid_distance > 0.5:
            for x, y in avoided:
                if cell_length(zx - x, zy - y) < compound.avoid_distance:
                    free = False
                    break
        if free and compound.avoid_objects and compound.avoid_distance > 0.5:
            for item in battle_map.items_near(zx, zy, compound.avoid_distance):
                if any(item.obj is avoided for avoided in compound.avoid_objects):
                    free = False
                    break
        if free:
            if compound.replace_ground != -1:
                for x in range(px, px + fw):
                    for y in range(py, py + fh):
                        ground.set(x, y, compound.replace_ground)
            for item in placed:
                item.x, item.y = item.x + px, item.y + py
                if item.obj.type in (1, 2):
                    ground.set(item.x, item.y, 5)
            return placed
    return []


def place_chain(compound, snapshot, ground, rng):
    wall_left, wall_right = compound.walls[0], compound.walls[1]
    if wall_left is None or wall_right is None:
        return []
    width, height = snapshot.width, snapshot.height
    piece = wall_right.width
    half = wall_right.height // 2
    if width < 2 or height < 3 or piece < 1:
        return []  # no start band or no piece length: nothing is drawn

    def acceptable(x, y):
        return snapshot.inside(x, y) and snapshot.get(x, y) == 0 and compound.needs_ground(ground.get(x, y))

    start = None
    for _try in range(CHAIN_START_TRIES):
        x = cdiv(width, 4) + rng.next() % cdiv(width, 2)
        y = rng.next() % (cdiv(height, 3) * 2) + 2
        if acceptable(x, y):
            start = (x, y)
            break
    if start is None:
        return []
    path = [start]
    directions = [(1, 0), (-1, 0), (0, 1)]
    while len(path) < 7:
        lx, ly = path[-1]
        runs = []
        for dx, dy in directions:
            count = 0
            kx, ky = lx, ly
            while snapshot.inside(kx + 3 * dx, ky + 3 * dy) and acceptable(kx + dx, ky + dy):
                kx, ky = kx + dx, ky + dy
                count += 1
            if count < piece + 2:
                runs.append(0)
            else:
                runs.append(min(rng.next() % (count - piece - 1) + piece + 2, 3 * piece + 2))
        if not any(runs):
            break
        while True:
            d = rng.next() % 3
            if runs[d]:
                break
        path.append((lx + runs[d] * directions[d][0], ly + runs[d] * directions[d][1]))
    if len(path) < 3:
        return []
    changed = True
    while changed:
        changed = False
        for k in range(1, len(path) - 1):
            (px, py), (mx, my), (qx, qy) = path[k - 1], path[k], path[k + 1]
            if (px == mx == qx) or (py == my == qy):
                del path[k]
                changed = True
                break
    placed = []
    for k in range(1, len(path) - 1):
        (px, py), (mx, my), (qx, qy) = path[k - 1], path[k], path[k + 1]
        kind = None
        if px == mx and qx > mx:
            kind = 5
        elif px == mx and qx < mx:
            kind = 3
        elif px > mx and qy > my:
            kind = 2
        elif px < mx and qy > my:
            kind = 4
        if kind is not None:
            if compound.walls[kind] is None:
                warn("chain corner without a map object: " + WALL_SEGMENTS[kind])
            else:
                placed.append(Item(mx, my, compound.walls[kind]))
    for k in range(len(path) - 1):
        (ax, ay), (bx, by) = path[k], path[k + 1]
        sx = (bx > ax) - (bx < ax)
        sy = (by > ay) - (by < ay)
        tx, ty = ax, ay
        while True:
            for yy in range(ty - 1, ty + 2):
                for xx in range(tx - 1, tx + 2):
                    ground.set(xx, yy, 4)
            tx, ty = tx + sx, ty + sy
            if not ground.inside(tx, ty) or (tx, ty) == (bx, by):
                break
        if bx > ax:
            step, length = (1, 0), bx - ax
        elif bx < ax:
            step, length = (-1, 0), ax - bx
        else:
            step, length = (0, 1), by - ay
        pieces, rest = cdiv(length - 1, piece), cmod(length - 1, piece)
        if pieces >= 4 and rest < 2:
            pieces, rest = pieces - 1, rest + piece
        sx, sy = ax + step[0], ay + step[1]
        for _ in range(pieces):
            if step == (1, 0):
                placed.append(Item(sx, sy - half, wall_right))
            elif step == (-1, 0):
                placed.append(Item(sx - (piece - 1), sy - half, wall_right))
            else:
                placed.append(Item(sx - half, sy, wall_left))
            sx, sy = sx + piece * step[0], sy + piece * step[1]
            if rest != 0:
                gap = min((rng.next() % rest) % 3, rest)
                sx, sy = sx + gap * step[0], sy + gap * step[1]
                rest -= gap
    return placed


def generate(setting, seed):
    rng = Rng(seed)
    ground = Grid(setting.width, setting.height)
    if setting.background is not None:
        build_background(setting.background, rng, ground)
    battle_map = BattleMap(setting.width, setting.height)
    dynamic = []
    for compound, chance, count in setting.compounds:
        for _ in range(count):
            if rng.next_float() <= chance:
                snapshot = battle_map.obstacle_grid(1)
                if compound.max_segment_count != 0:
                    placed = place_chain(compound, snapshot, ground, rng)
                else:
                    placed = place_groups(compound, snapshot, ground, rng, battle_map)
                for item in placed:
                    battle_map.items.append(item)
                    if item.obj.type != 0:
                        state = item.state - 256 if item.state >= 128 else item.state
                        dynamic.append((item.obj.type, state, item.x, item.y))
    battle_map.keep_markers = False
    return battle_map, ground, dynamic, rng.seed


# ---------------------------------------------------------------- path finder

def wave(grid, start):
    sx, sy = start
    if not grid.inside(sx, sy):
        return grid
    grid.set(sx, sy, 1)
    front = [start]

    def closed(x, y):
        return not grid.inside(x, y) or grid.get(x, y) == BLOCKED

    while front:
        following = []

        def relax(x, y, value):
            if not grid.inside(x, y):
                return
            current = grid.get(x, y)
            if current == BLOCKED or (current != 0 and current <= value):
                return
            grid.set(x, y, value)
            following.append((x, y))

        for x, y in front:
            value = grid.get(x, y) + 1
            relax(x + 1, y, value)
            relax(x - 1, y, value)
            relax(x, y + 1, value)
            relax(x, y - 1, value)
            west, east, north, south = (not closed(x - 1, y), not closed(x + 1, y),
                                        not closed(x, y - 1), not closed(x, y + 1))
            if south and east:
                relax(x + 1, y + 1, value)
            if north and east:
                relax(x + 1, y - 1, value)
            if south and west:
                relax(x - 1, y + 1, value)
            if north and west:
                relax(x - 1, y - 1, value)
        front = following
    return grid


def find_path(grid, target):
    tx, ty = target
    if not grid.inside(tx, ty) or grid.get(tx, ty) == 0:
        return []
    blocked_target = grid.get(tx, ty) == BLOCKED
    result = [] if blocked_target else [target]
    cx, cy = target
    while grid.get(cx, cy) > 1:
        best, best_drop = None, 0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if dx == 0 and dy == 0:
                    continue
                nx, ny = cx + dx, cy + dy
                if not grid.inside(nx, ny):
                    continue
                diagonal = dx != 0 and dy != 0
                if diagonal and (grid.get(cx, ny) == BLOCKED or grid.get(nx, cy) == BLOCKED):
                    continue
                drop = grid.get(cx, cy) - grid.get(nx, ny)
                if drop <= 0 or grid.get(nx, ny) <= 0:
                    continue
                if best is None or drop > best_drop or (not diagonal and drop >= best_drop):
                    best, best_drop = (nx, ny), drop
        if best is None:
            return []
        result.insert(0, best)
        cx, cy = best
    if blocked_target:
        while len(result) >= 2 and abs(result[-2][0] - tx) <= 1 and abs(result[-2][1] - ty) <= 1:
            result.pop()
    return result


def unreachable(grid, cell):
    """A cell the wave never entered: outside the grid, blocked, or not reached."""
    x, y = cell
    return not grid.inside(x, y) or grid.get(x, y) in (0, BLOCKED)


# ---------------------------------------------------------------- output

def dump(folder, setting_id, seed, path_seed=None):
    repository = Repository(folder)
    setting = repository.find_setting(setting_id)
    if setting is None:
        sys.stderr.write("Setting not found: %d\n" % setting_id)
        return 1
    battle_map, ground, dynamic, check = generate(setting, seed)
    obstacle = battle_map.grid()
    lines = ["check %d" % check, "obstacle %d %d" % (obstacle.width, obstacle.height)]
    lines += [" ".join(str(v) for v in row) for row in obstacle.cells]
    lines.append("items %d" % len(battle_map.items))
    lines += ["%d %d %d %s" % (i.x, i.y, i.state, i.obj.name) for i in battle_map.items]
    lines.append("ground %d %d" % (ground.width, ground.height))
    lines += [" ".join(str(v) for v in row) for row in ground.cells]
    lines.append("dynamic %d" % len(dynamic))
    lines += ["%d %d %d %d" % entry for entry in dynamic]
    if path_seed is not None:
        lines += dump_paths(obstacle, path_seed)
    sys.stdout.write("\n".join(lines) + "\n")
    return 0


def dump_paths(obstacle, path_seed, count=20):
    """Paths between cells drawn with a generator seeded by `path_seed`, on the grid the battle
    prepares (every non-zero cell blocked)."""
    rng = Rng(path_seed)
    lines = ["paths %d" % count]
    width, height = max(obstacle.width, 1), max(obstacle.height, 1)
    for _ in range(count):
        start = (rng.next() % width, rng.next() % height)
        target = (rng.next() % width, rng.next() % height)
        grid = Grid(obstacle.width, obstacle.height)
        for y in range(obstacle.height):
            for x in range(obstacle.width):
                grid.set(x, y, BLOCKED if obstacle.get(x, y) != 0 else 0)
        waved = wave(grid, start)
        path = find_path(waved, target)
        lines.append("%d %d %d %d :%s | %s" % (start + target + ("".join(" %d,%d" % p for p in path),
                                                                 "unreachable" if unreachable(waved, target)
                                                                 else "reachable")))
    return lines


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    path_seed = int(argv[4]) & 0xFFFFFFFF if len(argv) == 5 else None
    return dump(argv[1], int(argv[2]), int(argv[3]) & 0xFFFFFFFF, path_seed)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
