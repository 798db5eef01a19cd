"""Checks of the battle's start data (message 204) against hand-computed bytes, its counts and cuts,
and its map check value from the reference generator (python3 -m unittest)."""

import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gamemessages as gm  # noqa: E402

SETUP = {"id": 7, "started": 1, "type": 0, "turn_time": 60000, "host": "Me", "title": "T", "count": 2,
         "value": 3, "password": "", "setting": 3, "seed": -2}
SETUP_HEX = ("0700000000000000" "01" "00000000" "60ea0000" "0200" "4d65" "0100" "54" "02" "0300"
             "0000" "0300" "feffffff")
PLAYER = {"id": 500, "units": [501, 502, 503], "name": "Me", "male": 1, "level": 4}
PLAYER_HEX = ("f401000000000000" + "00" * 14 + "f501000000000000" "f601000000000000" "f701000000000000"
              "00" "0000" "0000" "0000000000000000" "0200" "4d65" "01" "0400" + "00" * 24 + "00000000" * 2
              + "00" * 16 + "00000000" * 2 + "00" * 8 + "00")
PARTICIPANT_HEX = "00" "01" "05" "30750000" "02000000" "00" + PLAYER_HEX + "00"


class GameStart(unittest.TestCase):
    def test_layout_against_hand_computed_bytes(self):
        body = gm.encode_game_start({"setup": SETUP, "participants": [
            {"team": 1, "slot": 5, "turn_time": 30000, "connection": 2, "player": PLAYER}], "check": 0x01020304})
        expected = SETUP_HEX + "01000000" + PARTICIPANT_HEX + "0000" + "04030201"
        self.assertEqual(body.hex(), expected)

    def test_units_counts_extra_block_and_cut(self):
        unit = {"team": 2, "unit": {"id": 9, "owner": 500}}
        with_unit = gm.encode_game_start({"units": [unit], "check": 1})
        self.assertEqual(with_unit[-4 - len(gm.encode_battle_unit(unit)) - 2:][:2], struct.pack("<h", 1))
        absurd = gm.encode_game_start({"participant_count": 100000, "unit_count": 30000})
        self.assertIn(struct.pack("<i", 100000), absurd)
        self.assertIn(struct.pack("<h", 30000), absurd)
        full = gm.encode_game_start({"participants": [{"player": PLAYER, "extra": "ab"}]})
        self.assertEqual(len(full), len(gm.encode_fields(gm.GAME_SETUP, {})) + 4 + len(PARTICIPANT_HEX) // 2 + 28 + 2 + 4)
        self.assertEqual(gm.encode_game_start({"participants": [{"player": PLAYER}], "cut": 3}),
                         gm.encode_game_start({"participants": [{"player": PLAYER}]})[:-3])

    def test_message_from_json_in_a_step(self):
        payload = gm.encode_server_message(204, {"start": {"setup": SETUP, "check": 5}})
        self.assertEqual(payload.hex(), "cc00" + SETUP_HEX + "00000000" "0000" "05000000")
        # As a script step writes it.
        step = gm.parse_assignments(['start={"setup":{"setting":3,"seed":5},"check":7}'])
        self.assertEqual(gm.encode_server_message(204, step)[-16:].hex(),
                         "0300" "05000000" "00000000" "0000" "07000000")

    def test_check_value_of_the_generated_map(self):
        folder = os.environ.get("TARVIK_PROTOTYPES")
        if not folder:
            self.skipTest("no prototype folder given (TARVIK_PROTOTYPES)")
        check = gm.map_check_value(folder, 3, 12345)
        self.assertIsNotNone(check)
        self.assertNotEqual(check, gm.map_check_value(folder, 3, 12346))
        body = gm.encode_game_start({"setup": {"setting": 3, "seed": 12345}, "map_folder": folder})
        self.assertEqual(body[-4:], struct.pack("<I", check))
        self.assertIsNone(gm.map_check_value(folder, 999, 1))


if __name__ == "__main__":
    unittest.main()
