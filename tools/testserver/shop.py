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

`ShopKeeper` answers a world's clients: the open-shop request with the player's money, the free
places and an assortment of the game's data set (kinds: "standard"; "many", 2,000 offers in one
category; "wide", 25 categories; "none", no assortment ever; "short", the items part only;
"changing", other goods with every answer), and the close request by taking the cart's price from
the player's money and the cart's items from the free places, then sending the player data again.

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


# The data set's goods, by page: (category name, hint number, ids, sub-categories). The item
# categories are named by the language's icons (the buttons are small); the hint number names the
# category's text.
WEAPONS = ("#{s_assaultrifle}", 3, [1101, 1104, 1107, 1103],
           [("#{s_assaultrifle}", 3, [1101], []), ("#{s_rocketlauncher}", 3, [1104, 1107], []),
            ("#{s_grenade}", 3, [1103], [])])
ITEM_CATEGORIES = [WEAPONS, ("#{s_ammo}", 4, [1301, 1302, 1303], []), ("#{s_armor}", 5, [1001], []),
                   ("#{s_implantant}", 6, [1601], []), ("#{s_upgrade}", 7, [1701, 1702, 1703, 1704, 1705], []),
                   ("#{s_medikit}", 4, [1201, 1202, 1203, 1501, 1502, 1503, 1401], [])]
ELEMENT_CATEGORIES = [("Hats", 8, [19, 33, 34], []), ("Clothes", 9, [31, 32, 35], [])]
ABILITY_CATEGORIES = [("Squad", 10, [1, 2, 3, 4, 5, 6, 7], [])]
KINDS = ("standard", "many", "wide", "none", "short", "changing")


def _category(entry):
    name, hint, ids, children = entry
    return {"name": name, "hint": hint, "ids": list(ids), "children": [_category(c) for c in children]}


def _part(root_name, root_hint, categories, price):
    ids = []
    for entry in categories:
        for i in entry[2] + [i for child in entry[3] for i in child[2]]:
            if i not in ids:
                ids.append(i)
    return {"offers": [[i, price(i)] for i in ids],
            "root": {"name": root_name, "hint": root_hint, "children": [_category(c) for c in categories]}}


def item_price(item_id):
    return 50 + (item_id % 100) * 10


def build_assortment(kind, round_index=0):
    """The assortment of a kind; for "changing" the goods of its `round_index`-th answer."""
    items = ITEM_CATEGORIES
    if kind == "many":
        items = [("All", 3, [ITEM_CATEGORIES[i % 5][2][0] for i in range(2000)], [])]
    elif kind == "wide":
        items = [("Group %d" % (i + 1), 3 + i % 5, ITEM_CATEGORIES[i % 5][2], []) for i in range(25)]
    elif kind == "changing" and round_index % 2 == 1:
        items = [("Ammunition", 4, [1301, 1303], []), ("Armour", 5, [1001], [])]
    parts = [_part("Goods", 0, items, item_price),
             _part("Looks", 1, ELEMENT_CATEGORIES, lambda i: 40 + i),
             _part("Abilities", 2, ABILITY_CATEGORIES, lambda i: 100 * i)]
    if kind == "short":
        parts = parts[:1]
    return {"stamp": 1 + round_index if kind == "changing" else 1, "parts": parts}


def price_of(assortment, page, offer_id):
    parts = assortment.get("parts", [])
    if page >= len(parts):
        return 0
    for offer in parts[page]["offers"]:
        if offer[0] == offer_id:
            return offer[1]
    return 0


class ShopKeeper:
    """The shop of a world: what it offers and what the clients bought."""

    def __init__(self, kind="standard", free_places=20):
        if kind not in KINDS:
            raise ValueError("unknown shop kind %r" % kind)
        self.kind = kind
        self.free_places = free_places
        self.opened = 0
        self.assortment = build_assortment(kind)
        self.purchases = []

    def receive(self, world, session, message_id, entry):
        """Message 21 or 22 of a session of `world`."""
        if message_id == 21:
            self._open(world, session, entry["fields"]["value"])
        elif message_id == 22:
            self._close(world, session, bytes.fromhex(entry["fields"]["cart"]))

    def _open(self, world, session, held_stamp):
        if self.kind == "changing":
            self.assortment = build_assortment(self.kind, self.opened)
        self.opened += 1
        player = session.player
        send = self.kind != "none" and held_stamp != self.assortment["stamp"]
        body = struct.pack("<QHB", player["money"], self.free_places, 1 if send else 0)
        if send:
            body += encode_assortment(self.assortment)
        world._send(session, 21, body=body)

    def _close(self, world, session, body):
        if not body:
            return
        try:
            cart = decode_cart(body)
        except gamemessages.BodyError as error:
            world._problem(session, "close-shop cart: %s" % error)
            return
        total = sum(price_of(self.assortment, 0, i) for i in cart["items"])
        total += sum(price_of(self.assortment, 2, i) for i in cart["abilities"])
        total += sum(price_of(self.assortment, 1, i) for unit in cart["faces"] for i in unit if i)
        player = session.player
        if total > player["money"] or len(cart["items"]) > self.free_places:
            world._problem(session, "bought for %d with %d money and %d free places" % (
                total, player["money"], self.free_places))
            return
        player["money"] -= total
        self.free_places -= len(cart["items"])
        self.purchases.append(cart)
        world._send(session, 16, body=world.player_data(session))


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
