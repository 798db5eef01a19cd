"""Checks of the shop's records against hand-computed bytes and of the world's shop: the open-shop
answers of each assortment kind and the close with and without a cart (python3 -m unittest)."""

import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gamemessages as gm  # noqa: E402
import shop  # noqa: E402
import world as wm  # noqa: E402
from test_world import TICKET, Client, ids, make_world  # noqa: E402


def cart_bytes(items=(), abilities=(), units=(101, 102, 103), faces=None):
    body = struct.pack("<H", len(items)) + b"".join(struct.pack("<I", i) for i in items)
    body += struct.pack("<H", len(abilities)) + b"".join(struct.pack("<I", i) for i in abilities)
    body += b"".join(struct.pack("<Q", u) for u in units)
    faces = faces or [[0] * 13 for _ in range(3)]
    return body + b"".join(struct.pack("<I", f) for unit in faces for f in unit)


class Records(unittest.TestCase):
    def test_category_and_assortment_bytes(self):
        category = shop.encode_category({"name": "Ab", "hint": 7, "ids": [3, 0x102],
                                         "children": [{"name": "", "hint": 0}]})
        self.assertEqual(category.hex(), "0200" "4162" "07000000" "0200" "0300" "0201" "0100"
                                         "0000" "00000000" "0000" "0000")
        assortment = shop.encode_assortment({"stamp": 9, "parts": [{"offers": [[5, 1000]], "root": {"name": "R"}}]})
        self.assertEqual(assortment.hex(), "09000000" "0100" "0100" "0500" "e8030000" "00000000"
                                           "0100" "52" "00000000" "0000" "0000")

    def test_cart_empty_full_and_wrong_lengths(self):
        empty = cart_bytes()
        self.assertEqual(len(empty), 184)
        self.assertEqual(shop.decode_cart(empty), {"items": [], "abilities": [], "units": [101, 102, 103],
                                                   "faces": [[0] * 13] * 3})
        faces = [[0] * 13, [0] * 13, [0] * 13]
        faces[2][8] = 33
        full = cart_bytes(items=(1301, 1301, 1001), abilities=(4,), faces=faces)
        self.assertEqual(len(full), 184 + 3 * 4 + 4)
        decoded = shop.decode_cart(full)
        self.assertEqual(decoded["items"], [1301, 1301, 1001])
        self.assertEqual(decoded["abilities"], [4])
        self.assertEqual(decoded["faces"][2][8], 33)
        with self.assertRaises(gm.BodyError):
            shop.decode_cart(empty[:-1])
        with self.assertRaises(gm.BodyError):
            shop.decode_cart(empty + b"\x00")

    def test_kinds(self):
        many = shop.build_assortment("many")
        self.assertEqual(len(many["parts"][0]["root"]["children"][0]["ids"]), 2000)
        self.assertEqual(len(shop.build_assortment("wide")["parts"][0]["root"]["children"]), 25)
        self.assertEqual(len(shop.build_assortment("short")["parts"]), 1)
        first, second = shop.build_assortment("changing", 0), shop.build_assortment("changing", 1)
        self.assertNotEqual(first["stamp"], second["stamp"])
        self.assertNotEqual(first["parts"][0], second["parts"][0])
        with self.assertRaises(ValueError):
            shop.ShopKeeper("odd")


def shop_world(kind="standard", free_places=20):
    world = make_world()
    world.shop = shop.ShopKeeper(kind, free_places)
    client = Client(world)
    client.enter()
    return world, client


def open_answer(payload):
    money, free, has = struct.unpack_from("<QHB", payload, 2)
    return money, free, has, payload[13:]


class WorldShop(unittest.TestCase):
    def test_open_sends_money_places_and_the_assortment_until_the_client_holds_it(self):
        world, client = shop_world()
        answer = client.send(21, struct.pack("<I", 0))
        self.assertEqual(ids(answer), [21])
        money, free, has, rest = open_answer(answer[0])
        self.assertEqual((money, free, has), (5000, 20, 1))
        self.assertEqual(rest, shop.encode_assortment(world.shop.assortment))
        money, free, has, rest = open_answer(client.send(21, struct.pack("<I", 1))[0])
        self.assertEqual((has, rest), (0, b""))
        self.assertEqual(world.check(), [])

    def test_none_never_sends_an_assortment_and_changing_sends_other_goods(self):
        _, client = shop_world("none")
        self.assertEqual(open_answer(client.send(21, struct.pack("<I", 0))[0])[2:], (0, b""))
        world, client = shop_world("changing")
        first = open_answer(client.send(21, struct.pack("<I", 0))[0])[3]
        second = open_answer(client.send(21, struct.pack("<I", 1))[0])[3]
        self.assertTrue(first and second and first != second)

    def test_a_bought_cart_costs_money_and_places_and_sends_the_player_data(self):
        world, client = shop_world(free_places=5)
        client.send(21, struct.pack("<I", 0))
        self.assertEqual(client.send(22), [])
        faces = [[0] * 13 for _ in range(3)]
        faces[0][8] = 19
        answer = client.send(22, cart_bytes(items=(1301, 1001), abilities=(2,), faces=faces))
        self.assertEqual(ids(answer), [16])
        cost = shop.item_price(1301) + shop.item_price(1001) + 200 + 40 + 19
        self.assertEqual(client.session.player["money"], 5000 - cost)
        self.assertEqual(world.shop.free_places, 3)
        self.assertEqual(answer[0][2:], world.player_data(client.session))
        lobby = client.send(51, struct.pack("<H", wm.LEAVE_SHOP_AREA))
        self.assertEqual(ids(lobby), [51, 55, 102])
        self.assertEqual(world.check([17, 15, 21, 22, 22, 51]), [])

    def test_a_cart_beyond_the_money_or_cut_short_is_a_problem(self):
        world, client = shop_world(free_places=1)
        client.send(21, struct.pack("<I", 0))
        self.assertEqual(client.send(22, cart_bytes(items=(1301, 1301))), [])
        self.assertEqual(client.send(22, cart_bytes()[:-2]), [])
        self.assertEqual(len(world.check()), 2)


if __name__ == "__main__":
    unittest.main()
