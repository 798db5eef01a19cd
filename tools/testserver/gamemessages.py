"""The bodies of the game messages, for the scripted game server.

A game message travels as one datagram payload: a signed 16-bit id (little-endian) and then the
body. Bodies are fields one after another without gaps: numbers little-endian in their natural
width, strings as a u16 length and the bytes, a ticket as 17 bytes (an empty flag, 0 for a valid
ticket, then the UUID with its first three groups little-endian), a cell as two s16 (x first).

Each table maps a message id to its name and its field list; a field is (name, type) where the
type is one of the names in TYPES, or ("if", earlier field, fields), present only when that earlier
field is not 0, ("list", count type, fields), a count and that many entries, or ("array", n,
fields), exactly n entries without a count. A later message is added by writing its line in
CLIENT_MESSAGES (what the client sends, decoded and recorded) or SERVER_MESSAGES (what the server
sends, encoded from name=value pairs).

Records this server does not model (a new team, a unit, a player, a game, a shop assortment, the
battle's start data) are "rest": the remaining bytes, given and recorded as hexadecimal. "bytesN"
is a block of exactly N bytes, also as hexadecimal. A "container" is an item container: u64 owner
id, s16 capacity, s16 count (0 or below: no items), then per item u64 id, u16 prototype id, u16
count, s16 attrition, the kind block of a weapon or an armour (none for other kinds), byte spare
flag and, when that is not 0, u64 spare id. As a value, a container is {"owner", "capacity",
"items": [{"id", "proto", "count", "attrition", "spare"}]}. The client reads the kind block by its
own prototypes, so an item of a weapon or an armour prototype carries it, given as "weapon":
{"random": six u32 words of the generator state (call counter, seed, four more), "upgrades": five
u16 upgrade ids, "codes": three u8 modification codes} or "armor": {"codes": [...]} (missing values
are 0). Reading a container back, this server knows an item's kind only from ITEM_KINDS (prototype
id to "weapon" or "armor"), which the "kinds" step of the game server fills.

The battle's records: the battle unit record (encode_battle_unit / decode_battle_unit: the unit's
stats, its 18-byte condition block, its team and its unit record), the unit record with its face
and skills, and the condition block alone (the field type "condition": a JSON object or 36
hexadecimal digits). Each takes and gives a JSON-like value; see the functions. Run as a program,
"gamemessages.py encode KIND JSON" prints the bytes of a record as hexadecimal and
"gamemessages.py decode KIND HEX" prints the record read from them as JSON (KIND: battleunit,
battleunits, unit, condition, stats, item, container).

A value on a script line that begins with "[" or "{" is read as JSON (lists, containers).

Written from the message descriptions on its own, apart from the client's C++ code.
Standard library only.
"""

import contextlib
import io
import json
import os
import struct
import sys
import time
import uuid

FILETIME_EPOCH_OFFSET = 11644473600  # seconds from 1601-01-01 to 1970-01-01


def filetime_now():
    """The current UTC time in 100-ns units since 1601."""
    return int((time.time() + FILETIME_EPOCH_OFFSET) * 10_000_000)


NUMBERS = {"u8": "<B", "s8": "<b", "u16": "<H", "s16": "<h", "u32": "<I", "i32": "<i", "u64": "<Q"}
TYPES = set(NUMBERS) | {"string", "ticket", "cell", "rest", "container", "condition", "gamestart", "effect",
                        "mapobjects"}  # and "bytesN"

ITEM_HEAD = [("id", "u64"), ("proto", "u16"), ("count", "u16"), ("attrition", "s16")]
# What a weapon's and an armour's record carry between the attrition and the spare flag.
WEAPON_BLOCK = [("random", ("array", 6, [("word", "u32")])), ("upgrades", ("array", 5, [("id", "u16")])),
                ("codes", ("array", 3, [("code", "u8")]))]
ARMOR_BLOCK = [("codes", ("array", 3, [("code", "u8")]))]
ITEM_BLOCKS = {"weapon": WEAPON_BLOCK, "armor": ARMOR_BLOCK}
# The kind ("weapon" or "armor") of a prototype id, for reading items back; others have no block.
ITEM_KINDS = {}

# The stat table, in record order; the skills follow as 12 s16 values.
STAT_NAMES = ["maxstuffweight", "maxstuffcount", "hp", "hpregeneration", "apcommon", "apmove", "viewradius",
              "viewpower", "accuracy", "critical_chance", "critical_power", "resistance_damage",
              "resistance_critical", "resistance_critical_power", "resistance_poison", "resistance_shock",
              "resistance_blind"]
SKILL_COUNT = 12
FACE_SLOTS = 13
CONDITION_SIZE = 18
STATS_SIZE = 17 * 4 + SKILL_COUNT * 2
UNIT_CELL = [("unit", "u64"), ("cell", "cell")]
UNIT_CELL_VALUE = UNIT_CELL + [("value", "u16")]
UNIT_ID = [("unit", "u64"), ("id", "u64")]
EQUIPPED = ("equipped", ("array", 3, [("id", "u64")]))

# Client to server.
CLIENT_MESSAGES = {
    7: ("Login", [("login", "string"), ("password", "string"), ("flag", "u8")]),
    13: ("CreateTeam", [("team", "rest")]),
    15: ("SelectPlayer", [("player", "u64")]),
    17: ("EnterGameServer", [("ticket", "ticket")]),
    18: ("Logout", []),
    20: ("UnitUpdate", [("unit", "u64"), ("first", ("list", "u16", [("value", "u16")])),
                        ("second", ("list", "u16", [("value", "u16")]))]),
    21: ("OpenShop", [("value", "u32")]),
    22: ("CloseShop", [("cart", "rest")]),
    51: ("EnterLocation", [("area", "u16")]),
    54: ("Chat", [("receiver", "string"), ("text", "string")]),
    57: ("SaveInventory", [("storage", "container"),
                           ("units", ("array", 3, [EQUIPPED, ("container", "container")]))]),
    76: ("TradeInvite", [("partner", "string")]),
    77: ("TradeAccept", []),
    80: ("TradeCancel", []),
    81: ("DropStuff", [("item", "u64")]),
    82: ("TradeConfirm", []),
    83: ("TradeAgree", []),
    84: ("TradeDisagree", []),
    85: ("TradeOffer", [("items", ("list", "u16", [("id", "u64")]))]),
    101: ("CreateGame", [("setup", "rest")]),
    104: ("JoinGame", [("game", "u64"), ("password", "string")]),
    105: ("UpdateGame", [("game", "rest")]),
    106: ("KickPlayer", [("name", "string"), ("ban", "u8")]),
    107: ("MovePlayer", [("from", "u8"), ("to", "u8")]),
    108: ("SetSlotClosed", [("slot", "u8"), ("closed", "u8")]),
    109: ("SetReady", [("ready", "u8")]),
    110: ("StartGame", []),
    201: ("LeaveGame", []),
    208: ("MoveUnit", UNIT_CELL),
    212: ("EndTurn", []),
    213: ("UseDoor", UNIT_CELL),
    214: ("OpenContainer", [("unit", "u64"), ("object", "u64")]),
    215: ("ChangeStuff", [("unit", "u64"), ("container", "container")]),
    217: ("InventoryUpdate", [("unit", "u64"), EQUIPPED, ("container", "container")]),
    218: ("SwitchWeapon", [("unit", "u64")]),
    219: ("Attack", UNIT_CELL_VALUE),
    220: ("UseStuffAtCell", UNIT_CELL_VALUE),
    221: ("UseStuff", UNIT_ID),
    222: ("PlaceTrap", UNIT_ID),
}

# Server to client.
SERVER_MESSAGES = {
    9: ("PlayerList", [("players", ("list", "s16", [("id", "u64"), ("name", "string"), ("level", "u16")]))]),
    15: ("SelectPlayer", [("data", "rest")]),
    16: ("PlayerData", [("data", "rest")]),
    17: ("EnterGameServer", [("accepted", "u8"), ("if", "accepted", [("male", "u8"), ("time", "u64")])]),
    18: ("Logout", [("reason", "u8")]),
    19: ("PlayerDetails", [("data", "rest")]),
    20: ("UnitUpdate", [("unit", "rest")]),
    21: ("OpenShop", [("money", "u64"), ("free", "u16"), ("has_assortment", "u8"),
                      ("if", "has_assortment", [("assortment", "rest")])]),
    51: ("EnterLocation", [("area", "u16"), ("players", "rest")]),
    52: ("OnlinePlayerUpdate", [("player", "rest")]),
    53: ("OnlinePlayerRemove", [("name", "string")]),
    54: ("Chat", [("sender", "string"), ("receiver", "string"), ("text", "string")]),
    55: ("WorldInfo", [("areas", ("list", "s16", [("area", "u16"), ("players", "s16"), ("clan", "u16")]))]),
    76: ("TradeInvite", [("partner", "string")]),
    77: ("TradeAccept", []),
    78: ("TradeContainer", [("container", "container")]),
    82: ("TradeConfirm", []),
    83: ("TradeAgree", []),
    84: ("TradeDisagree", []),
    85: ("TradeOffer", [("free", "u16"), ("container", "container")]),
    102: ("GameList", [("games", "rest")]),
    103: ("PreGameInfo", [("game", "rest")]),
    201: ("LeaveGame", [("player", "u64")]),
    202: ("GameFinished", [("result", "bytes28")]),
    203: ("PlayerState", [("player", "u64"), ("value", "i32")]),
    204: ("GameStarted", [("data", "rest"), ("start", "gamestart")]),
    205: ("UnitState", [("unit", "u64"), ("look", "bytes14")]),
    206: ("ActionPoints", [("unit", "u64"), ("first", "u8"), ("second", "u8")]),
    207: ("AttackResult", [("unit", "u64"), ("condition", "condition"), ("first", "u8"), ("second", "u8")]),
    209: ("StatusEffect", [("effect", "effect")]),
    210: ("MapObjects", [("objects", "mapobjects")]),
    211: ("TurnChange", [("player", "u64"), ("value", "i32")]),
    212: ("EndTurn", [("player", "u64")]),
    216: ("ContainerOpened", [("unit", "u64"), ("target", "u64"), ("container", "container")]),
    217: ("InventoryUpdate", [("unit", "u64"), EQUIPPED, ("container", "container")]),
    218: ("SwitchWeapon", [("unit", "u64")]),
    220: ("UseStuffAtCell", [("unit", "u64"), ("proto", "u16"), ("cell", "cell")]),
    221: ("UseStuff", UNIT_ID),
    222: ("PlaceTrap", [("owner", "u64"), ("first", "u16"), ("second", "u16"), ("trap", "u64"), ("third", "u16")]),
}


class BodyError(ValueError):
    pass


class Reader:
    """Reads fields from a body; raises BodyError when the body ends too early."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, count):
        if self.pos + count > len(self.data):
            raise BodyError("body too short: %d bytes wanted at %d of %d" % (count, self.pos, len(self.data)))
        piece = self.data[self.pos:self.pos + count]
        self.pos += count
        return piece

    def number(self, kind):
        layout = NUMBERS[kind]
        return struct.unpack(layout, self.take(struct.calcsize(layout)))[0]

    def u8(self):
        return self.number("u8")

    def u16(self):
        return self.number("u16")

    def string(self):
        return self.take(self.u16()).decode("latin-1")

    def at_end(self):
        return self.pos == len(self.data)


def put_string(text):
    raw = text.encode("latin-1") if isinstance(text, str) else text
    return struct.pack("<H", len(raw)) + raw


def encode_ticket(text):
    if not text:
        return bytes([1]) + bytes(16)
    return bytes([0]) + uuid.UUID(text).bytes_le


def decode_ticket(raw):
    if raw[0] != 0:
        return ""
    return str(uuid.UUID(bytes_le=bytes(raw[1:]))).upper()


def encode_fields(fields, values):
    out = b""
    for field in fields:
        name, kind = field[0], field[1]
        if name == "if":
            if int(values.get(kind, 0)) != 0:
                out += encode_fields(field[2], values)
            continue
        if isinstance(kind, tuple) and kind[0] == "list":
            entries = values.get(name, [])
            out += struct.pack(NUMBERS[kind[1]], len(entries))
            for entry in entries:
                out += encode_fields(kind[2], entry)
        elif isinstance(kind, tuple) and kind[0] == "array":
            entries = list(values.get(name, []))
            entries += [{}] * (kind[1] - len(entries))
            for entry in entries[:kind[1]]:
                out += encode_fields(kind[2], entry)
        elif kind == "container":
            out += encode_container(values.get(name) or {})
        elif kind == "condition":
            out += encode_condition(values.get(name, ""))
        elif kind == "gamestart":
            if name in values:
                out += encode_game_start(values[name])
        elif kind == "effect":
            out += encode_effect(values.get(name, "00" * 31))
        elif kind == "mapobjects":
            entries = values.get(name, [])
            out += encode_map_objects(entries) if isinstance(entries, list) else bytes.fromhex(str(entries))
        elif kind == "rest" or kind.startswith("bytes"):
            raw = bytes.fromhex(str(values.get(name, "")))
            if kind != "rest":
                size = int(kind[5:])
                raw = (raw + bytes(size))[:size]
            out += raw
        elif kind in NUMBERS:
            out += struct.pack(NUMBERS[kind], int(values.get(name, 0)))
        elif kind == "string":
            out += put_string(str(values.get(name, "")))
        elif kind == "ticket":
            out += encode_ticket(values.get(name, ""))
        elif kind == "cell":
            x, y = values.get(name, (0, 0))
            out += struct.pack("<hh", x, y)
        else:
            raise BodyError("unknown field type %r" % (kind,))
    return out


def decode_fields(fields, reader):
    values = {}
    for field in fields:
        name, kind = field[0], field[1]
        if name == "if":
            if values.get(kind, 0) != 0:
                values.update(decode_fields(field[2], reader))
            continue
        if isinstance(kind, tuple) and kind[0] == "list":
            count = reader.number(kind[1])
            values[name] = [decode_fields(kind[2], reader) for _ in range(max(count, 0))]
        elif isinstance(kind, tuple) and kind[0] == "array":
            values[name] = [decode_fields(kind[2], reader) for _ in range(kind[1])]
        elif kind == "container":
            values[name] = decode_container(reader)
        elif kind == "condition":
            values[name] = decode_condition(reader)
        elif kind == "rest":
            values[name] = reader.take(len(reader.data) - reader.pos).hex()
        elif kind.startswith("bytes"):
            values[name] = reader.take(int(kind[5:])).hex()
        elif kind in NUMBERS:
            values[name] = reader.number(kind)
        elif kind == "string":
            values[name] = reader.string()
        elif kind == "ticket":
            values[name] = decode_ticket(reader.take(17))
        elif kind == "cell":
            values[name] = list(struct.unpack("<hh", reader.take(4)))
        else:
            raise BodyError("unknown field type %r" % (kind,))
    return values


# ---- Items and containers ------------------------------------------------------------------------

def _words(values, key, count):
    """A list of `count` numbers from values[key] (missing ones 0) as the array entries of a block."""
    given = list(values.get(key, []))[:count]
    return given + [0] * (count - len(given))


def encode_item(item):
    """One item record: id, prototype, count, attrition, the kind block of a "weapon" or "armor"
    entry, the spare flag and (when "spare" is given) the spare id."""
    out = encode_fields(ITEM_HEAD, {"count": 1, **item})
    for kind in ("weapon", "armor"):
        if kind in item:
            block = item[kind] or {}
            if kind == "weapon":
                out += struct.pack("<6I", *_words(block, "random", 6))
                out += struct.pack("<5H", *_words(block, "upgrades", 5))
            out += struct.pack("<3B", *_words(block, "codes", 3))
            break
    if "spare" in item:
        out += struct.pack("<BQ", 1, int(item["spare"]))
    else:
        out += b"\x00"
    return out


def decode_item(reader, kinds=None):
    """One item record; `kinds` (default ITEM_KINDS) tells which prototypes carry a block."""
    kinds = ITEM_KINDS if kinds is None else kinds
    item = decode_fields(ITEM_HEAD, reader)
    kind = kinds.get(item["proto"], kinds.get(str(item["proto"])))
    if kind == "weapon":
        item["weapon"] = {"random": list(struct.unpack("<6I", reader.take(24))),
                          "upgrades": list(struct.unpack("<5H", reader.take(10))),
                          "codes": list(reader.take(3))}
    elif kind == "armor":
        item["armor"] = {"codes": list(reader.take(3))}
    if reader.u8() != 0:
        item["spare"] = reader.number("u64")
    return item


def encode_container(container):
    """owner (u64), capacity (s16), the item count (s16) and the items."""
    items = container.get("items", [])
    out = struct.pack("<Qhh", int(container.get("owner", 0)), int(container.get("capacity", 0)), len(items))
    return out + b"".join(encode_item(item) for item in items)


def decode_container(reader, kinds=None):
    owner = reader.number("u64")
    capacity = reader.number("s16")
    count = reader.number("s16")
    return {"owner": owner, "capacity": capacity, "items": [decode_item(reader, kinds) for _ in range(max(count, 0))]}


# ---- Units and battle units ----------------------------------------------------------------------

def encode_condition(value):
    """The 18-byte condition block of a battle unit: {"hp" (s16), "kept" (4 bytes as hexadecimal,
    carried unread), "move" (u8, move points), "common" (u8, common points), "shock" (float, a
    fraction), "poison" (s16), "blind" (float, a fraction)}; a text is the block in hexadecimal."""
    if isinstance(value, (str, bytes)):
        raw = bytes.fromhex(value) if isinstance(value, str) else value
        return (raw + bytes(CONDITION_SIZE))[:CONDITION_SIZE]
    kept = (bytes.fromhex(value.get("kept", "")) + bytes(4))[:4]
    return (struct.pack("<h", int(value.get("hp", 0))) + kept
            + struct.pack("<BBfhf", int(value.get("move", 0)), int(value.get("common", 0)),
                          float(value.get("shock", 0.0)), int(value.get("poison", 0)), float(value.get("blind", 0.0))))


def decode_condition(reader):
    hp = reader.number("s16")
    kept = reader.take(4).hex()
    move, common, shock, poison, blind = struct.unpack("<BBfhf", reader.take(12))
    return {"hp": hp, "kept": kept, "move": move, "common": common, "shock": shock, "poison": poison,
            "blind": blind}


def encode_stats(value):
    """The 92-byte stats record: 17 floats in stat table order, then 12 s16 skills. "stats" is a list
    in table order or an object by stat name; missing ones are 0."""
    stats = value.get("stats", {})
    if isinstance(stats, dict):
        unknown = set(stats) - set(STAT_NAMES)
        if unknown:
            raise BodyError("unknown stats %s" % sorted(unknown))
        stats = [stats.get(name, 0.0) for name in STAT_NAMES]
    stats = [float(v) for v in _words({"s": stats}, "s", len(STAT_NAMES))]
    return struct.pack("<17f", *stats) + struct.pack("<12h", *_words(value, "skills", SKILL_COUNT))


def decode_stats(reader):
    stats = struct.unpack("<17f", reader.take(68))
    return {"stats": dict(zip(STAT_NAMES, stats)), "skills": list(struct.unpack("<12h", reader.take(24)))}


def encode_face(face):
    """The face record: 13 permanent and 13 temporary element ids (u32) and 13 expiry times (u64)."""
    return (struct.pack("<13I", *_words(face, "permanent", FACE_SLOTS))
            + struct.pack("<13I", *_words(face, "temporary", FACE_SLOTS))
            + struct.pack("<13Q", *_words(face, "expiry", FACE_SLOTS)))


def decode_face(reader):
    return {"permanent": list(struct.unpack("<13I", reader.take(52))),
            "temporary": list(struct.unpack("<13I", reader.take(52))),
            "expiry": list(struct.unpack("<13Q", reader.take(104)))}


def encode_unit(unit):
    """The unit record: id, owner, name, the three equipped item ids (armour, weapon 1, weapon 2),
    the face and, when "details" is given ({"feature", "skill" points, "skills": 12 values,
    "percs": ids}), the details; without it the details-omitted byte is 1. A name may be longer
    than any buffer: it is written as given (the client keeps at most 10000 bytes of a string)."""
    name = unit.get("name", "")
    out = struct.pack("<QQ", int(unit.get("id", 0)), int(unit.get("owner", 0))) + put_string(name)
    out += struct.pack("<3Q", *_words(unit, "equipped", 3)) + encode_face(unit.get("face", {}))
    details = unit.get("details")
    if details is None:
        return out + b"\x01"
    percs = sorted(int(p) for p in details.get("percs", []))
    return (out + b"\x00" + struct.pack("<HH", int(details.get("feature", 0)), int(details.get("skill", 0)))
            + struct.pack("<12H", *_words(details, "skills", SKILL_COUNT))
            + struct.pack("<h", len(percs)) + b"".join(struct.pack("<H", p) for p in percs))


def decode_unit(reader):
    unit_id, owner = struct.unpack("<QQ", reader.take(16))
    unit = {"id": unit_id, "owner": owner, "name": reader.string(),
            "equipped": list(struct.unpack("<3Q", reader.take(24))), "face": decode_face(reader)}
    if reader.u8() == 0:
        feature, skill = struct.unpack("<HH", reader.take(4))
        skills = list(struct.unpack("<12H", reader.take(24)))
        count = reader.number("s16")
        percs = [reader.u16() for _ in range(max(count, 0))]
        unit["details"] = {"feature": feature, "skill": skill, "skills": skills, "percs": percs}
    return unit


def encode_battle_unit(value):
    """The battle unit record of the battle's start data: the stats ("stats", "skills"), the
    condition block ("condition"), the team number (u8, "team") and the unit record ("unit")."""
    return (encode_stats(value) + encode_condition(value.get("condition", {}))
            + struct.pack("<B", int(value.get("team", 0))) + encode_unit(value.get("unit", {})))


def decode_battle_unit(reader):
    value = decode_stats(reader)
    value["condition"] = decode_condition(reader)
    value["team"] = reader.u8()
    value["unit"] = decode_unit(reader)
    return value


def encode_battle_units(units):
    """The units part of the start data: an s16 count and the battle unit records."""
    return struct.pack("<h", len(units)) + b"".join(encode_battle_unit(unit) for unit in units)


def decode_battle_units(reader):
    return [decode_battle_unit(reader) for _ in range(max(reader.number("s16"), 0))]


# ---- The battle's start data (message 204) ------------------------------------------------------

# A game as listed; the setup of a new game adds its password, map setting and map seed.
GAME_INFO = [("id", "u64"), ("started", "u8"), ("type", "i32"), ("turn_time", "i32"), ("host", "string"),
             ("title", "string"), ("count", "u8"), ("value", "u16")]
GAME_SETUP = GAME_INFO + [("password", "string"), ("setting", "u16"), ("seed", "i32")]
PLAYER_RECORD = [("id", "u64"), ("block", "bytes14"), ("units", ("array", 3, [("id", "u64")])), ("byte_a", "u8"),
                 ("area", "u16"), ("clan", "u16"), ("money", "u64"), ("name", "string"), ("male", "u8"),
                 ("level", "s16"), ("experience", "u64"), ("value_b", "u64"), ("silenced", "u64"),
                 ("killed", "u32"), ("lost", "u32"), ("damage_taken", "u64"), ("damage_given", "u64"),
                 ("won", "u32"), ("lost_games", "u32"), ("value_c", "u64"), ("extra_follows", "u8"),
                 ("if", "extra_follows", [("extra", "u64")])]
# The colour slot indexes the battle's slot colours; the two numbers are the participant's turn time
# left (ms) and his connection state (2: disconnected).
PARTICIPANT_HEAD = [("byte_k", "u8"), ("team", "u8"), ("slot", "u8"), ("turn_time", "i32"), ("connection", "i32"),
                    ("byte_n", "u8")]


def encode_player_record(player):
    """A player record; "units" may list plain unit ids."""
    values = dict(player)
    values["units"] = [u if isinstance(u, dict) else {"id": u} for u in player.get("units", [])]
    return encode_fields(PLAYER_RECORD, values)


# The look block that follows each unit of the player details: the weapon, its five upgrades and the
# armour (u16 each).
UNIT_LOOK = [("weapon", "u16"), ("upgrades", ("array", 5, [("id", "u16")])), ("armor", "u16")]


def encode_unit_look(look):
    """A unit's 14-byte look block from {"weapon", "upgrades": 5 ids, "armor"}, or from hexadecimal text
    (padded or cut to 14 bytes)."""
    if isinstance(look, str):
        return (bytes.fromhex(look) + bytes(14))[:14]
    values = dict(look)
    values["upgrades"] = [{"id": u} for u in list(look.get("upgrades", [])) + [0] * (5 - len(look.get("upgrades", [])))][:5]
    return encode_fields(UNIT_LOOK, values)


def encode_player_details(details):
    """The player details (message 19): the player record ("player") and, for each of its three units
    ("units", missing ones empty), the unit record and its look block ("look" of the unit)."""
    units = list(details.get("units", []))[:3]
    units += [{}] * (3 - len(units))
    return encode_player_record(details.get("player", {})) + b"".join(
        encode_unit(unit) + encode_unit_look(unit.get("look", {})) for unit in units)


def encode_participant(participant):
    """A participant of a battle: his head, his player record ("player") and the extra block's flag
    and 28 bytes ("extra", hexadecimal, only when given)."""
    out = encode_fields(PARTICIPANT_HEAD, participant) + encode_player_record(participant.get("player", {}))
    if "extra" in participant:
        return out + b"\x01" + (bytes.fromhex(participant["extra"]) + bytes(28))[:28]
    return out + b"\x00"


def map_check_value(prototype_folder, setting_id, seed):
    """The check value of the map that the generator builds for the setting and seed (the reference
    generator of tools/mapref); None for a setting that does not exist."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mapref"))
    import mapref
    # The reference generator's notes on the data set are its own checks' business, not the coder's.
    with contextlib.redirect_stderr(io.StringIO()):
        setting = mapref.Repository(prototype_folder).find_setting(setting_id)
        if setting is None:
            return None
        return mapref.generate(setting, seed & 0xFFFFFFFF)[3]


def encode_game_start(start):
    """The start data of a battle: the game setup ("setup"), an i32 count ("participant_count", else
    the list's length) and the participants ("participants"), an s16 count ("unit_count") and the
    battle units ("units"), and the u32 map check value ("check"; with "map_folder", the prototype
    folder, the generated map's own value when "check" is not given). "cut" drops that many bytes
    from the end."""
    setup = start.get("setup", {})
    participants = start.get("participants", [])
    units = start.get("units", [])
    out = encode_fields(GAME_SETUP, setup)
    out += struct.pack("<i", int(start.get("participant_count", len(participants))))
    out += b"".join(encode_participant(p) for p in participants)
    out += struct.pack("<h", int(start.get("unit_count", len(units))))
    out += b"".join(encode_battle_unit(unit) for unit in units)
    check = start.get("check")
    if check is None and "map_folder" in start:
        check = map_check_value(start["map_folder"], int(setup.get("setting", 0)), int(setup.get("seed", 0)))
    out += struct.pack("<I", int(check or 0) & 0xFFFFFFFF)
    cut = int(start.get("cut", 0))
    return out[:len(out) - cut] if cut > 0 else out


EFFECT_RECORD = [("source", "u64"), ("from", "cell"), ("to", "cell"), ("proto", "u16"), ("silenced", "u8"),
                 ("poison", "u8"), ("killer", "u8"), ("spare", "u16"), ("ammo", "u64")]


def encode_effect(value):
    """The 31-byte status effect record of message 209: {"source" (u64 unit or trap id), "from" and
    "to" (cells [x, y]), "proto" (u16 weapon prototype), "silenced", "poison", "killer" (u8 flags),
    "ammo" (u64 ammunition item id, 0 for none)}; a text is the record in hexadecimal."""
    if isinstance(value, str):
        raw = bytes.fromhex(value)
        if len(raw) != 31:
            raise BodyError("an effect record has 31 bytes, not %d" % len(raw))
        return raw
    return encode_fields(EFFECT_RECORD, value)


def encode_map_object(value):
    """One changed map object of message 210: {"kind" (1 door, 2 container, 3 trap, 4 unit),
    "state" (s8; below 0 gone, -2 a trap set off), "cell" [x, y], "id" (u64; not sent for kind 0),
    and for traps and units "side" (u8), "radius" (float), "power" and "threshold" (u8)}."""
    kind = int(value.get("kind", 0))
    cell = value.get("cell", [0, 0])
    out = struct.pack("<Bbhh", kind, int(value.get("state", 0)), int(cell[0]), int(cell[1]))
    if kind != 0:
        out += struct.pack("<Q", int(value.get("id", 0)))
    if kind in (3, 4):
        out += struct.pack("<BfBB", int(value.get("side", 0)), float(value.get("radius", 0.0)),
                           int(value.get("power", 1)), int(value.get("threshold", 1)))
    return out


def encode_map_objects(objects):
    """The body of message 210: an s16 count and the records (see encode_map_object)."""
    return struct.pack("<h", len(objects)) + b"".join(encode_map_object(o) for o in objects)


# ---- The lobby's records ------------------------------------------------------------------------

# An entry of the location's online players: the name is the list's key; flags 0x40 or 0x80 mark a
# moderator; "silenced" is the end of the player's chat silence in server time.
ONLINE_PLAYER = [("name", "string"), ("level", "u8"), ("clan", "u16"), ("male", "u8"), ("flags", "u8"),
                 ("byte_e", "u8"), ("silenced", "u64")]


def encode_online_player(player):
    return encode_fields(ONLINE_PLAYER, {"male": 1, "level": 1, **player})


def encode_online_players(players):
    """The location's online players: an unsigned 16-bit count and the entries, in the given order
    (the client orders them itself)."""
    return struct.pack("<H", len(players)) + b"".join(encode_online_player(p) for p in players)


def encode_game_list(games):
    """The open games: an s16 count, then per game its record and a byte, not 0 when the game asks
    for a password ("locked")."""
    out = struct.pack("<h", len(games))
    for game in games:
        out += encode_fields(GAME_INFO, {"turn_time": 60000, "value": 0xFFFF, **game})
        out += struct.pack("<B", 1 if game.get("locked") else 0)
    return out


def encode_player_data(data):
    """The own player's data: the player record ("player"), the storage container ("storage") and
    for each of the three squad slots the unit record and its container ("squad": a list of
    {"unit", "container"}; missing slots are empty units with empty containers)."""
    squad = list(data.get("squad", []))[:3]
    squad += [{}] * (3 - len(squad))
    out = encode_player_record(data.get("player", {})) + encode_container(data.get("storage") or {})
    for slot in squad:
        out += encode_unit(slot.get("unit", {})) + encode_container(slot.get("container") or {})
    return out


# ---- A new team (message 13) --------------------------------------------------------------------

def encode_new_team(team):
    """The record that creates a team: the team name ("team"), then for each of the three units its
    name and its face record ("units": a list of {"name", "face"}; missing units are empty)."""
    units = list(team.get("units", []))[:3]
    units += [{}] * (3 - len(units))
    return put_string(team.get("team", "")) + b"".join(
        put_string(unit.get("name", "")) + encode_face(unit.get("face", {})) for unit in units)


def decode_new_team(reader):
    team = {"team": reader.string()}
    team["units"] = [{"name": reader.string(), "face": decode_face(reader)} for _ in range(3)]
    return team


RECORDS = {
    "gamestart": (encode_game_start, None),
    "effect": (encode_effect, None),
    "mapobjects": (encode_map_objects, None),
    "onlineplayers": (encode_online_players, None),
    "gamelist": (encode_game_list, None),
    "playerdata": (encode_player_data, None),
    "battleunit": (encode_battle_unit, decode_battle_unit),
    "battleunits": (encode_battle_units, decode_battle_units),
    "unit": (encode_unit, decode_unit),
    "condition": (encode_condition, decode_condition),
    "stats": (encode_stats, decode_stats),
    "item": (encode_item, decode_item),
    "container": (encode_container, decode_container),
    "newteam": (encode_new_team, decode_new_team),
}


def main(argv):
    """encode KIND JSON: the record's bytes as hexadecimal; decode KIND HEX: the record as JSON."""
    if len(argv) != 4 or argv[1] not in ("encode", "decode") or argv[2] not in RECORDS:
        print("usage: gamemessages.py encode|decode %s JSON|HEX" % "|".join(sorted(RECORDS)), file=sys.stderr)
        return 2
    encode, decode = RECORDS[argv[2]]
    if argv[1] == "decode" and decode is None:
        print("gamemessages.py: %s is only encoded" % argv[2], file=sys.stderr)
        return 2
    try:
        if argv[1] == "encode":
            print(encode(json.loads(argv[3])).hex())
        else:
            reader = Reader(bytes.fromhex(argv[3]))
            value = decode(reader)
            if not reader.at_end():
                raise BodyError("%d bytes left after the record" % (len(reader.data) - reader.pos))
            print(json.dumps(value))
    except (BodyError, ValueError, TypeError, struct.error) as error:
        print("gamemessages.py: %s" % error, file=sys.stderr)
        return 1
    return 0


def split_payload(payload):
    """(id, body) of a message payload; raises BodyError when it holds no id."""
    if len(payload) < 2:
        raise BodyError("payload of %d bytes has no message id" % len(payload))
    return struct.unpack_from("<h", payload)[0], payload[2:]


def decode_client_message(payload):
    """A dict: id, name, fields (decoded when the id is known), complete (read exactly to its end),
    error (when the body was too short), body (hex)."""
    message_id, body = split_payload(payload)
    name, fields = CLIENT_MESSAGES.get(message_id, ("", None))
    entry = {"id": message_id, "name": name, "body": body.hex()}
    if fields is None:
        return entry
    reader = Reader(body)
    try:
        entry["fields"] = decode_fields(fields, reader)
        entry["complete"] = reader.at_end()
    except BodyError as error:
        entry["error"] = str(error)
        entry["complete"] = False
    return entry


def encode_server_message(message_id, values):
    """The payload of a server message from its field values (missing ones are 0 or empty)."""
    if message_id not in SERVER_MESSAGES:
        raise BodyError("no server message %d in the table" % message_id)
    return struct.pack("<h", message_id) + encode_fields(SERVER_MESSAGES[message_id][1], values)


def parse_assignments(words):
    """name=value words as a dict; numbers become ints (0x... allowed), "now" the current file time."""
    values = {}
    for word in words:
        name, sep, text = word.partition("=")
        if not sep:
            raise BodyError("expected name=value, got %r" % word)
        if text == "now":
            values[name] = filetime_now()
        elif text[:1] in ("[", "{"):
            try:
                values[name] = json.loads(text)
            except ValueError as error:
                raise BodyError("%s: not JSON: %s" % (name, error)) from None
        else:
            try:
                values[name] = int(text, 0)
            except ValueError:
                values[name] = text
    return values


if __name__ == "__main__":
    sys.exit(main(sys.argv))
