"""Checks of the battle's records (battle unit, unit, condition block, stats, items with their kind
blocks) against hand-computed bytes, their decoders and the command-line coder
(python3 -m unittest)."""

import json
import os
import socket
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import datagram as dg  # noqa: E402
import gamemessages as gm  # noqa: E402

# hp -5, kept 01 02 03 04, move 1, common 2, shock 0.25, poison 7, blindness 0.5.
CONDITION = {"hp": -5, "kept": "01020304", "move": 1, "common": 2, "shock": 0.25, "poison": 7, "blind": 0.5}
CONDITION_HEX = "fbff" "01020304" "01" "02" "0000803e" "0700" "0000003f"


def face_hex(permanent=(), temporary=(), expiry=()):
    def words(values, count, width):
        values = list(values) + [0] * (count - len(values))
        return "".join(v.to_bytes(width, "little").hex() for v in values)
    return words(permanent, 13, 4) + words(temporary, 13, 4) + words(expiry, 13, 8)


class Condition(unittest.TestCase):
    def test_block_from_values_and_back(self):
        self.assertEqual(gm.encode_condition(CONDITION).hex(), CONDITION_HEX)
        self.assertEqual(gm.decode_condition(gm.Reader(bytes.fromhex(CONDITION_HEX))), CONDITION)

    def test_hexadecimal_text_is_padded_or_cut_to_18_bytes(self):
        self.assertEqual(gm.encode_condition("ff"), bytes([0xFF]) + bytes(17))
        self.assertEqual(gm.encode_condition("00" * 20), bytes(18))

    def test_attack_result_takes_the_block_as_an_object(self):
        payload = gm.encode_server_message(207, {"unit": 3, "condition": CONDITION, "first": 1, "second": 2})
        self.assertEqual(payload.hex(), "cf00" "0300000000000000" + CONDITION_HEX + "01" "02")


class Stats(unittest.TestCase):
    def test_named_stats_land_in_table_order(self):
        raw = gm.encode_stats({"stats": {"maxstuffweight": 30, "hp": 100, "apcommon": 6.5, "apmove": 4.0},
                               "skills": [1, -2]})
        floats = ("0000f041" "00000000" "0000c842" "00000000" "0000d040" "00008040") + "00000000" * 11
        skills = "0100" "feff" + "0000" * 10
        self.assertEqual(raw.hex(), floats + skills)
        self.assertEqual(len(raw), gm.STATS_SIZE)

    def test_unknown_stat_names_are_refused(self):
        with self.assertRaises(gm.BodyError):
            gm.encode_stats({"stats": {"hitpoints": 1}})


class Units(unittest.TestCase):
    def test_unit_without_details(self):
        raw = gm.encode_unit({"id": 0x0102, "owner": 9, "name": "Ana", "equipped": [5, 6],
                              "face": {"permanent": [1, 11], "expiry": [0, 0, 7]}})
        expected = ("0201000000000000" "0900000000000000" "0300" "416e61"
                    "0500000000000000" "0600000000000000" "0000000000000000"
                    + face_hex(permanent=[1, 11], expiry=[0, 0, 7]) + "01")
        self.assertEqual(raw.hex(), expected)

    def test_unit_with_details_sorts_its_percs(self):
        raw = gm.encode_unit({"id": 1, "details": {"feature": 2, "skill": 3, "skills": [4], "percs": [10, 1]}})
        tail = "00" "0200" "0300" "0400" + "0000" * 11 + "0200" "0100" "0a00"
        self.assertTrue(raw.hex().endswith(face_hex() + tail))
        back = gm.decode_unit(gm.Reader(raw))
        self.assertEqual(back["details"], {"feature": 2, "skill": 3, "skills": [4] + [0] * 11, "percs": [1, 10]})

    def test_battle_unit_record_is_stats_condition_team_unit(self):
        value = {"stats": {"hp": 100}, "condition": CONDITION, "team": 2, "unit": {"id": 7, "owner": 8, "name": "x"}}
        raw = gm.encode_battle_unit(value)
        self.assertEqual(raw[:92], gm.encode_stats(value))
        self.assertEqual(raw[92:110].hex(), CONDITION_HEX)
        self.assertEqual(raw[110], 2)
        self.assertEqual(raw[111:], gm.encode_unit(value["unit"]))
        back = gm.decode_battle_unit(gm.Reader(raw))
        self.assertEqual(back["condition"], CONDITION)
        self.assertEqual(back["unit"]["name"], "x")
        self.assertEqual(back["stats"]["hp"], 100.0)

    def test_battle_units_carry_their_count(self):
        raw = gm.encode_battle_units([{"unit": {"id": 1}}, {"unit": {"id": 2}}])
        self.assertEqual(raw[:2].hex(), "0200")
        self.assertEqual([u["unit"]["id"] for u in gm.decode_battle_units(gm.Reader(raw))], [1, 2])

    def test_a_record_cut_short_is_an_error(self):
        raw = gm.encode_battle_unit({"unit": {"id": 1, "name": "abc"}})
        with self.assertRaises(gm.BodyError):
            gm.decode_battle_unit(gm.Reader(raw[:-1]))


class Items(unittest.TestCase):
    WEAPON = {"id": 1, "proto": 1101, "count": 1, "attrition": 50,
              "weapon": {"random": [1, 2, 3, 4, 5, 6], "upgrades": [1701, 0, 0, 1704], "codes": [3]}}
    WEAPON_HEX = ("0100000000000000" "4d04" "0100" "3200"
                  "01000000" "02000000" "03000000" "04000000" "05000000" "06000000"
                  "a506" "0000" "0000" "a806" "0000" "030000" "00")

    def test_weapon_and_armour_blocks(self):
        self.assertEqual(gm.encode_item(self.WEAPON).hex(), self.WEAPON_HEX)
        armor = {"id": 2, "proto": 1201, "attrition": -1, "armor": {"codes": [8, 7]}, "spare": 3}
        self.assertEqual(gm.encode_item(armor).hex(),
                         "0200000000000000" "b104" "0100" "ffff" "080700" "01" "0300000000000000")

    def test_containers_read_back_with_the_kinds_given(self):
        container = {"owner": 4, "capacity": 5, "items": [self.WEAPON, {"id": 9, "proto": 3, "count": 2, "attrition": 0}]}
        raw = gm.encode_container(container)
        self.assertEqual(raw[:12].hex(), "0400000000000000" "0500" "0200")
        back = gm.decode_container(gm.Reader(raw), {1101: "weapon"})
        self.assertEqual(back["items"][0]["weapon"], {"random": [1, 2, 3, 4, 5, 6], "upgrades": [1701, 0, 0, 1704, 0],
                                                      "codes": [3, 0, 0]})
        self.assertEqual(back["items"][1], {"id": 9, "proto": 3, "count": 2, "attrition": 0})
        # Without the kind the block would be read as the next fields: the body does not end right.
        reader = gm.Reader(raw)
        try:
            gm.decode_container(reader, {})
            self.assertFalse(reader.at_end())
        except gm.BodyError:
            pass

    def test_inventory_update_carries_kind_blocks(self):
        payload = gm.encode_server_message(217, {"unit": 1, "equipped": [{"id": 0}, {"id": 1}],
                                                 "container": {"owner": 1, "capacity": 3, "items": [self.WEAPON]}})
        self.assertTrue(payload.hex().endswith("0100" + self.WEAPON_HEX))


class ServerSteps(unittest.TestCase):
    def test_kinds_step_reads_the_clients_weapons_with_their_block(self):
        # The client's inventory update (217) carries the Kestrel's weapon block; after "kinds" the
        # server reads it to the end and compares the item.
        weapon = Items.WEAPON
        body = (gm.encode_fields([("unit", "u64"), gm.EQUIPPED], {"unit": 3, "equipped": [{"id": 0}, {"id": 1}]})
                + gm.encode_container({"owner": 3, "capacity": 4, "items": [weapon]}))
        expected = json.dumps({"owner": 3, "capacity": 4, "items": [dict(weapon, weapon={
            "random": [1, 2, 3, 4, 5, 6], "upgrades": [1701, 0, 0, 1704, 0], "codes": [3, 0, 0]})]},
            separators=(",", ":"))
        for steps, status in ((['kinds {"1101":"weapon"}', "expect 217 container=" + expected], 0),
                              (["expect 217"], 1)):
            with tempfile.TemporaryDirectory() as folder:
                server = subprocess.Popen([sys.executable, os.path.join(HERE, "gameserver.py"), "--timeout", "300"] + steps,
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
                try:
                    port = int(server.stdout.readline().split()[1])
                    with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
                        sock.sendall(dg.encode(bytes.fromhex("d900") + body))
                    self.assertEqual(server.wait(timeout=300), status, server.stderr.read())
                finally:
                    if server.poll() is None:
                        server.kill()
                    server.wait()
                    for stream in (server.stdin, server.stdout, server.stderr):
                        stream.close()


class CommandLine(unittest.TestCase):
    def run_coder(self, *args):
        return subprocess.run([sys.executable, os.path.join(HERE, "gamemessages.py")] + list(args),
                              capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))

    def test_encode_and_decode_round_trip(self):
        done = self.run_coder("encode", "condition", json.dumps(CONDITION))
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.strip(), CONDITION_HEX)
        back = self.run_coder("decode", "condition", CONDITION_HEX)
        self.assertEqual(json.loads(back.stdout), CONDITION)

    def test_bad_input_fails(self):
        self.assertEqual(self.run_coder("decode", "condition", CONDITION_HEX + "00").returncode, 1)
        self.assertEqual(self.run_coder("encode", "nothing", "{}").returncode, 2)


if __name__ == "__main__":
    unittest.main()
