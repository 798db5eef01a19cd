"""The bodies of the game messages, for the scripted game server.

A game message travels as one datagram payload: a signed 16-bit id (little-endian) and then the
body. Bodies are fields one after another without gaps: numbers little-endian in their natural
width, strings as a u16 length and the bytes, a ticket as 17 bytes (an empty flag, 0 for a valid
ticket, then the UUID with its first three groups little-endian), a cell as two s16 (x first).

Each table maps a message id to its name and its field list; a field is (name, type) where the
type is one of the names in TYPES, or ("if", earlier field, fields), present only when that earlier
field is not 0, or ("list", count type, fields), a count and that many entries. A later message
is added by writing its line in CLIENT_MESSAGES (what the client sends, decoded and recorded) or
SERVER_MESSAGES (what the server sends, encoded from name=value pairs).

Written from the message descriptions on its own, apart from the client's C++ code.
Standard library only.
"""

import struct
import time
import uuid

FILETIME_EPOCH_OFFSET = 11644473600  # seconds from 1601-01-01 to 1970-01-01


def filetime_now():
    """The current UTC time in 100-ns units since 1601."""
    return int((time.time() + FILETIME_EPOCH_OFFSET) * 10_000_000)


NUMBERS = {"u8": "<B", "s8": "<b", "u16": "<H", "s16": "<h", "u32": "<I", "i32": "<i", "u64": "<Q"}
TYPES = set(NUMBERS) | {"string", "ticket", "cell"}

# Client to server.
CLIENT_MESSAGES = {
    7: ("Login", [("login", "string"), ("password", "string"), ("flag", "u8")]),
    15: ("SelectPlayer", [("player", "u64")]),
    17: ("EnterGameServer", [("ticket", "ticket")]),
    18: ("Logout", []),
    51: ("EnterLocation", [("area", "u16")]),
    54: ("Chat", [("receiver", "string"), ("text", "string")]),
}

# Server to client.
SERVER_MESSAGES = {
    9: ("PlayerList", [("players", ("list", "s16", [("id", "u64"), ("name", "string"), ("level", "u16")]))]),
    17: ("EnterGameServer", [("accepted", "u8"), ("if", "accepted", [("male", "u8"), ("time", "u64")])]),
    18: ("Logout", [("reason", "u8")]),
    54: ("Chat", [("sender", "string"), ("receiver", "string"), ("text", "string")]),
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
        else:
            try:
                values[name] = int(text, 0)
            except ValueError:
                values[name] = text
    return values
