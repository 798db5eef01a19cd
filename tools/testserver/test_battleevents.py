"""Checks of the battle event records (the status effect record of message 209, the changed map
objects of message 210) against hand-computed bytes (python3 -m unittest)."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gamemessages as gm  # noqa: E402


class EffectRecordTest(unittest.TestCase):
    def test_fields_lie_at_their_offsets(self):
        raw = gm.encode_effect({"source": 0x0102030405060708, "from": [3, -2], "to": [-1, 40], "proto": 1103,
                                "silenced": 1, "poison": 2, "killer": 3, "spare": 0xBEEF, "ammo": 9002})
        self.assertEqual(raw.hex(),
                         "0807060504030201" "0300" "feff" "ffff" "2800" "4f04" "01" "02" "03" "efbe"
                         "2a23000000000000")

    def test_a_hexadecimal_record_must_hold_31_bytes(self):
        self.assertEqual(gm.encode_effect("00" * 31), bytes(31))
        with self.assertRaises(gm.BodyError):
            gm.encode_effect("00" * 30)

    def test_the_message_carries_the_record_alone(self):
        payload = gm.encode_server_message(209, {"effect": {"source": 5, "proto": 1101}})
        self.assertEqual(payload.hex(), "d100" "0500000000000000" + "00" * 8 + "4d04" + "00" * 13)


class MapObjectsTest(unittest.TestCase):
    def test_doors_and_containers_carry_no_side_units_and_traps_do(self):
        raw = gm.encode_map_objects([
            {"kind": 1, "state": 1, "cell": [2, 3], "id": 7},
            {"kind": 4, "state": -2, "cell": [-1, 5], "id": 501, "side": 2, "radius": 8.0, "power": 3,
             "threshold": 4},
            {"kind": 0, "cell": [1, 1]},
        ])
        self.assertEqual(raw.hex(),
                         "0300"
                         "01" "01" "0200" "0300" "0700000000000000"
                         "04" "fe" "ffff" "0500" "f501000000000000" "02" "00000041" "03" "04"
                         "00" "00" "0100" "0100")


if __name__ == "__main__":
    unittest.main()
