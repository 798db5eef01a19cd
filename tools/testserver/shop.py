"""The shop's records for the scripted game server: the assortment it offers (the open-shop
answer, message 21) and the cart the client buys (the close-shop request, message 22).

Assortment: u32 stamp, s16 part count, then per part (0 items, 1 appearance elements, 2 abilities)
s16 offer count, per offer u16 id, u32 price, u32 a third value, then the part's category tree:
a category is a string name (u16 length and bytes), u32 hint number, s16 id count and u16 ids,
s16 child count and the children. As a value an assortment is {"stamp", "parts": [{"offers":
[[id, price], ...], "root": category}]} and a category {"name", "hint", "ids": [...],
"children": [...]}.

Cart: u16 count and u32 item ids, u16 count and u32 ability ids, the three u64 unit ids, then
3 x 13 u32 appearance element ids (unit by unit, slot by slot, 0 = none): 184 bytes when empty.

Written from the message descriptions on its own, apart from the client's C++ code.
Standard library only. Run as a program, "shop.py cart HEX" prints the decoded cart as JSON.
"""

import json
import struct
import sys

import gamemessages

UNIT_COUNT = 3
FACE_SLOTS = 13


def encode_category(category):
    ids = category.get("ids", [])
    children = category.get("children", [])
    name = category.get("name", "").encode("latin-1")
    out = struct.pack("<H", len(name)) + name + struct.pack("<Ih", category.get("hint", 0), len(ids))
    out += b"".join(struct.pack("<H", i) for i in ids)
    out += struct.pack("<h", len(children))
    return out + b"".join(encode_category(child) for child in children)


def encode_assortment(assortment):
    parts = assortment.get("parts", [])
    out = struct.pack("<Ih", assortment.get("stamp", 0), len(parts))
    for part in parts:
        offers = part.get("offers", [])
        out += struct.pack("<h", len(offers))
        for offer in offers:
            out += struct.pack("<HII", offer[0], offer[1], offer[2] if len(offer) > 2 else 0)
        out += encode_category(part.get("root", {}))
    return out


def decode_cart(data):
    """The cart of a close-shop body; raises gamemessages.BodyError for a short or long body."""
    reader = gamemessages.Reader(data)
    items = [reader.number("u32") for _ in range(reader.u16())]
    abilities = [reader.number("u32") for _ in range(reader.u16())]
    units = [reader.number("u64") for _ in range(UNIT_COUNT)]
    faces = [[reader.number("u32") for _ in range(FACE_SLOTS)] for _ in range(UNIT_COUNT)]
    if not reader.at_end():
        raise gamemessages.BodyError("cart: %d bytes after its end" % (len(data) - reader.pos))
    return {"items": items, "abilities": abilities, "units": units, "faces": faces}


def main(argv):
    if len(argv) == 3 and argv[1] == "cart":
        try:
            print(json.dumps(decode_cart(bytes.fromhex(argv[2])), sort_keys=True))
        except gamemessages.BodyError as error:
            print("error: %s" % error)
            return 1
        return 0
    print("usage: shop.py cart HEX", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
