"""Checks of the player details message's body (the player record, then three units each followed by
its look block) against hand-computed bytes (python3 -m unittest)."""

import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gamemessages as gm  # noqa: E402


class UnitLook(unittest.TestCase):
    def test_weapon_upgrades_and_armour_as_little_endian_words(self):
        look = {"weapon": 0x0102, "upgrades": [3, 4], "armor": 0xA0B0}
        self.assertEqual(gm.encode_unit_look(look).hex(), "0201" "0300" "0400" "0000" "0000" "0000" "b0a0")

    def test_hexadecimal_text_is_padded_or_cut_to_14_bytes(self):
        self.assertEqual(gm.encode_unit_look("ff"), b"\xff" + bytes(13))
        self.assertEqual(gm.encode_unit_look("11" * 20), b"\x11" * 14)


class PlayerDetails(unittest.TestCase):
    def test_record_then_three_units_each_with_its_look(self):
        player = {"id": 7, "name": "Quinn", "level": 3, "units": [21, 22, 23]}
        units = [{"id": 21, "owner": 7, "name": "Ash", "face": {"permanent": [1, 11]}, "look": {"weapon": 9}},
                 {"id": 22, "owner": 7, "name": "Elm"}]
        body = gm.encode_player_details({"player": player, "units": units})

        record = gm.encode_player_record(player)
        self.assertEqual(body[:len(record)], record)
        rest = body[len(record):]
        reader = gm.Reader(rest)
        first = gm.decode_unit(reader)
        self.assertEqual((first["id"], first["owner"], first["name"]), (21, 7, "Ash"))
        self.assertEqual(first["face"]["permanent"][:3], [1, 11, 0])
        self.assertEqual(reader.take(14), struct.pack("<H", 9) + bytes(12))
        second = gm.decode_unit(reader)
        self.assertEqual(second["name"], "Elm")
        self.assertEqual(reader.take(14), bytes(14))
        # A missing third unit is an empty record with an empty look.
        third = gm.decode_unit(reader)
        self.assertEqual((third["id"], third["name"]), (0, ""))
        self.assertEqual(reader.take(14), bytes(14))
        self.assertTrue(reader.at_end())


if __name__ == "__main__":
    unittest.main()
