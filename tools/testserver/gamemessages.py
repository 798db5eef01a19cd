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
count, s16 attrition, byte spare flag and, when that is not 0, u64 spare id. Items of weapons and
armour carry a further block that depends on their prototype: this server only speaks items of
prototypes without one (in tests, prototype ids the client does not know). As a value, a container
is {"owner", "capacity", "items": [{"id", "proto", "count", "attrition", "spare"}]}.

A value on a script line that begins with "[" or "{" is read as JSON (lists, containers).

Written from the message descriptions on its own, apart from the client's C++ code.
Standard library only.
"""

import json
import struct
import time
import uuid

FILETIME_EPOCH_OFFSET = 11644473600  # seconds from 1601-01-01 to 1970-01-01


def filetime_now():
    """The current UTC time in 100-ns units since 1601."""
    return int((time.time() + FILETIME_EPOCH_OFFSET) * 10_000_000)


NUMBERS = {"u8": "<B", "s8": "<b", "u16": "<H", "s16": "<h", "u32": "<I", "i32": "<i", "u64": "<Q"}
TYPES = set(NUMBERS) | {"string", "ticket", "cell", "rest", "container"}  # and "bytesN"

CONTAINER = [("owner", "u64"), ("capacity", "s16"),
             ("items", ("list", "s16", [("id", "u64"), ("proto", "u16"), ("count", "u16"), ("attrition", "s16"),
                                        ("spare_flag", "u8"), ("if", "spare_flag", [("spare", "u64")])]))]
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
    204: ("GameStarted", [("data", "rest")]),
    205: ("UnitState", [("unit", "u64"), ("look", "bytes14")]),
    206: ("ActionPoints", [("unit", "u64"), ("first", "u8"), ("second", "u8")]),
    207: ("AttackResult", [("unit", "u64"), ("condition", "bytes18"), ("first", "u8"), ("second", "u8")]),
    209: ("StatusEffect", [("effect", "bytes31")]),
    210: ("MapObjects", [("objects", "rest")]),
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
            container = dict(values.get(name) or {})
            items = [dict(item, spare_flag=1 if "spare" in item else 0) for item in container.get("items", [])]
            out += encode_fields(CONTAINER, dict(container, items=items))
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
            container = decode_fields(CONTAINER, reader)
            for item in container["items"]:
                del item["spare_flag"]
            values[name] = container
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
