"""Checks of the world mode: the lobby's records against hand-computed bytes, the world's answers to
what a client sends, its faults and checks, and the server's --world mode over a socket
(python3 -m unittest)."""

import os
import socket
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import datagram as dg  # noqa: E402
import gamemessages as gm  # noqa: E402
import world as wm  # noqa: E402

TICKET = "01234567-89AB-CDEF-0123-456789ABCDEF"
TICKET_BYTES = bytes.fromhex("00" "67452301" "ab89" "efcd" "0123" "456789abcdef")
NOW = 0x0102030405060708


def message(message_id, body=b""):
    return struct.pack("<h", message_id) + body


def ids(payloads):
    return [struct.unpack_from("<h", p)[0] for p in payloads]


class Records(unittest.TestCase):
    def test_online_players_and_game_list(self):
        players = gm.encode_online_players([{"name": "Al", "level": 3, "clan": 2, "male": 0, "flags": 0x40,
                                             "byte_e": 1, "silenced": 5}])
        self.assertEqual(players.hex(), "0100" "0200" "416c" "03" "0200" "00" "40" "01" "0500000000000000")
        games = gm.encode_game_list([{"id": 9, "type": 1, "turn_time": 40000, "host": "H", "title": "T",
                                      "locked": True}, {"id": 10}])
        first = "0900000000000000" "00" "01000000" "409c0000" "0100" "48" "0100" "54" "00" "ffff" "01"
        second = "0a00000000000000" "00" "00000000" "60ea0000" "0000" "0000" "00" "ffff" "00"
        self.assertEqual(games.hex(), "0200" + first + second)

    def test_player_data_is_player_storage_and_three_slots(self):
        unit = {"id": 5, "owner": 4, "name": "U"}
        body = gm.encode_player_data({"player": {"id": 4, "name": "P"}, "storage": {"owner": 4, "capacity": 7},
                                      "squad": [{"unit": unit, "container": {"owner": 5, "capacity": 2}}]})
        empty_slot = gm.encode_unit({}) + bytes.fromhex("0000000000000000" "0000" "0000")
        expected = (gm.encode_player_record({"id": 4, "name": "P"})
                    + bytes.fromhex("0400000000000000" "0700" "0000")
                    + gm.encode_unit(unit) + bytes.fromhex("0500000000000000" "0200" "0000")
                    + empty_slot * 2)
        self.assertEqual(body, expected)
        # A unit record: ids, name, three equipped ids, the 208-byte face, details omitted.
        self.assertEqual(len(gm.encode_unit(unit)), 16 + 3 + 24 + 208 + 1)


class Client:
    """A session of a world with the payloads it was sent since any client of the world last sent."""

    def __init__(self, world, others=None):
        self.sent = []
        self.session = world.connect(self.sent.append)
        self.world = world
        self.everyone = others if others is not None else []
        self.everyone.append(self)

    def send(self, message_id, body=b""):
        for client in self.everyone:
            del client.sent[:]
        self.world.receive(self.session, message(message_id, body))
        return self.sent

    def enter(self):
        self.send(17, TICKET_BYTES)
        player_id = self.session.player["id"]
        return self.send(15, struct.pack("<Q", player_id))


def make_world(**options):
    return wm.World(ticket=TICKET, clock=lambda: NOW, **options)


class WorldAnswers(unittest.TestCase):
    def test_entry_offers_the_player_and_opens_the_lobby(self):
        world = make_world(fillers=2, games=3)
        client = Client(world)
        answers = client.send(17, TICKET_BYTES)
        self.assertEqual(answers[0], bytes.fromhex("1100" "01" "01") + struct.pack("<Q", NOW))
        self.assertEqual(answers[1], gm.encode_server_message(9, {"players": [{"id": 100, "name": "tester",
                                                                                 "level": 2}]}))
        lobby = client.send(15, struct.pack("<Q", 100))
        self.assertEqual(ids(lobby), [16, 51, 55, 102])
        self.assertEqual(lobby[0][2:], world.player_data(client.session))
        area, count = struct.unpack_from("<HH", lobby[1], 2)
        self.assertEqual((area, count), (1, 3))  # the player and two fillers
        self.assertEqual(lobby[2], gm.encode_server_message(55, {"areas": [
            {"area": 1, "players": 3}, {"area": 2}, {"area": 3}, {"area": 4}]}))
        self.assertEqual(struct.unpack_from("<h", lobby[3], 2)[0], 3)
        self.assertEqual(world.check([17, 15]), [])

    def test_refused_ticket_and_requests_out_of_order(self):
        cases = [
            ("wrong ticket", [(17, TICKET_BYTES[:-1] + b"\x00")], [[17]], "message 15 before the ticket"),
            ("second ticket", [(17, TICKET_BYTES), (17, TICKET_BYTES)], [[17, 9], []], "a second ticket"),
            ("other player", [(17, TICKET_BYTES), (15, struct.pack("<Q", 7))], [[17, 9], []], "selected player 7"),
            ("short body", [(17, TICKET_BYTES), (15, b"\x01")], [[17, 9], []], "not read exactly"),
            ("long body", [(17, TICKET_BYTES), (51, b"\x01\x00\x00")], [[17, 9], []], "not read exactly"),
            ("area before player", [(17, TICKET_BYTES), (51, b"\x02\x00")], [[17, 9], []], "before selecting"),
        ]
        for name, sends, answer_ids, problem in cases:
            with self.subTest(name):
                world = make_world()
                client = Client(world)
                got = [ids(client.send(i, body)) for i, body in sends]
                if name == "wrong ticket":
                    self.assertEqual(client.sent, [bytes.fromhex("1100" "00")])
                    client.send(15, struct.pack("<Q", 100))
                    got.append(ids(client.sent))
                    answer_ids = answer_ids + [[]]
                self.assertEqual(got, answer_ids)
                self.assertTrue(any(problem in p for p in world.check()), world.check())

    def test_areas_move_players_between_lists(self):
        world = make_world()
        first = Client(world)
        second = Client(world, first.everyone)
        first.enter()
        joined = second.enter()
        self.assertEqual(second.session.player["name"], "tester2")
        self.assertEqual(ids(first.sent), [52])
        self.assertEqual(first.sent[0][2:], gm.encode_online_player(world._online_entry(second.session.player)))
        self.assertEqual(struct.unpack_from("<HH", joined[1], 2), (1, 2))
        moved = second.send(51, struct.pack("<H", 3))
        self.assertEqual(ids(moved), [51, 55, 102])
        self.assertEqual(first.sent, [gm.encode_server_message(53, {"name": "tester2"})])
        self.assertEqual(struct.unpack_from("<HH", moved[0], 2), (3, 1))
        self.assertEqual(ids(second.send(51, struct.pack("<H", 0xFFFF))), [51, 55, 102])
        self.assertEqual(struct.unpack_from("<H", second.sent[0], 2)[0], 3)
        self.assertEqual(second.send(51, struct.pack("<H", 9)), [])
        self.assertEqual(world.check(), ["connection 2: asked for the unknown area 9"])
        second.send(18)
        self.assertEqual(first.sent, [])  # no longer in the first one's area
        first.send(18)
        self.assertEqual(world.check([17, 15, 18])[1:], ["connection 2: sent 17,15,51,51,51,18, expected 17,15,18"])

    def test_chat_to_the_area_and_to_one_player(self):
        world = make_world()
        first = Client(world)
        second = Client(world, first.everyone)
        first.enter()
        second.enter()
        said = gm.put_string("") + gm.put_string("hi")
        line = gm.encode_server_message(54, {"sender": "tester", "receiver": "", "text": "hi"})
        self.assertEqual(first.send(54, said), [line])
        self.assertEqual(second.sent, [line])
        whisper = gm.put_string("tester2") + gm.put_string("psst")
        line = gm.encode_server_message(54, {"sender": "tester", "receiver": "tester2", "text": "psst"})
        self.assertEqual(first.send(54, whisper), [line])
        self.assertEqual(second.sent, [line])
        self.assertEqual(world.check(), [])

    def test_faults_unknown_area_invitation_and_greeting(self):
        world = make_world(faults={16: "cut", 51: "overlong"}, unknown_area=77, invite="Bob", greeting="welcome")
        client = Client(world)
        lobby = client.enter()
        self.assertEqual(ids(lobby), [16, 51, 55, 102, 54, 76])
        self.assertEqual(lobby[0][2:], world.player_data(client.session)[:-1])
        self.assertEqual(lobby[1][-1:], b"\x00")
        self.assertEqual(len(lobby[1]), 2 + 2 + 2 + len(gm.encode_online_player(
            world._online_entry(client.session.player))) + 1)
        self.assertIn(struct.pack("<Hhh", 77, 1, 0), lobby[2])
        self.assertEqual(lobby[4], gm.encode_server_message(54, {"sender": "server", "receiver": "",
                                                                 "text": "welcome"}))
        self.assertEqual(lobby[5], gm.encode_server_message(76, {"partner": "Bob"}))

    def test_fillers_and_games_vary(self):
        world = make_world(fillers=40, games=12)
        self.assertEqual(len({f["name"] for f in world.fillers}), 40)
        self.assertTrue(any(f["flags"] for f in world.fillers))
        self.assertTrue(any(f["silenced"] > NOW for f in world.fillers))
        self.assertTrue(any(g["locked"] for g in world.games) and not all(g["locked"] for g in world.games))
        self.assertEqual({g["type"] for g in world.games}, {0, 1})


# A face of a man as the team creation screen sends it: body 1, face 11, eyes 15, hair 61,
# undershirt 16, shoes 18 and pants 17, nothing worn for a time.
FACE_HEX = ("01000000" "0b000000" "0f000000" "00000000" "00000000" "00000000" "3d000000" "10000000"
            "00000000" "12000000" "11000000" "00000000" "00000000") + "00" * (13 * 4) + "00" * (13 * 8)
FACE = {"permanent": [1, 11, 15, 0, 0, 0, 61, 16, 0, 18, 17, 0, 0], "temporary": [0] * 13, "expiry": [0] * 13}


def new_team_hex(team="newbie", names=("Ash", "Birch-2", "c_3"), face_hex=FACE_HEX):
    """A new team's body by hand: u16 length and bytes of each text, the 208-byte faces."""
    out = "%04x" % int.from_bytes(struct.pack(">H", len(team)), "little") + team.encode().hex()
    for name in names:
        out += struct.pack("<H", len(name)).hex() + name.encode("latin-1").hex() + face_hex
    return out


class WorldNewTeam(unittest.TestCase):
    def test_the_new_team_record_against_hand_worked_bytes(self):
        body = bytes.fromhex("0600" "6e6577626965" + "0300" "417368" + FACE_HEX + "0700" "42697263682d32" + FACE_HEX
                             + "0300" "635f33" + FACE_HEX)
        self.assertEqual(new_team_hex(), body.hex())
        reader = gm.Reader(body)
        team = gm.decode_new_team(reader)
        self.assertTrue(reader.at_end())
        self.assertEqual(team, {"team": "newbie", "units": [{"name": "Ash", "face": FACE},
                                                            {"name": "Birch-2", "face": FACE},
                                                            {"name": "c_3", "face": FACE}]})
        self.assertEqual(gm.encode_new_team(team), body)
        with self.assertRaises(gm.BodyError):
            gm.decode_new_team(gm.Reader(body[:-1]))

    def test_a_new_login_creates_its_team_and_then_enters_the_lobby(self):
        world = make_world(name="newbie", fillers=1)
        client = Client(world)
        answers = client.send(17, TICKET_BYTES)
        self.assertEqual(ids(answers), [17, 9])
        self.assertEqual(answers[1], bytes.fromhex("0900" "0000"))
        self.assertEqual(client.send(13, bytes.fromhex(new_team_hex())),
                         [gm.encode_server_message(9, {"players": [{"id": 100, "name": "newbie", "level": 2}]})])
        self.assertEqual(client.session.team["units"][1]["name"], "Birch-2")
        lobby = client.send(15, struct.pack("<Q", 100))
        self.assertEqual(ids(lobby), [16, 51, 55, 102])
        # The squad is the created one: its names and looks.
        reader = gm.Reader(lobby[0][2:])
        gm.decode_fields(gm.PLAYER_RECORD, reader)
        gm.decode_container(reader)
        kinds = {wm.ARMOR_PROTO: "armor", wm.WEAPON_PROTO: "weapon"}
        for name in ("Ash", "Birch-2", "c_3"):
            unit = gm.decode_unit(reader)
            gm.decode_container(reader, kinds)
            self.assertEqual((unit["name"], unit["face"]), (name, FACE))
        self.assertTrue(reader.at_end())
        client.send(18)
        self.assertEqual(world.check([17, 13, 15, 18]), [])

    def test_teams_the_world_refuses_get_no_answer(self):
        worn = FACE_HEX[:104] + "13000000" + FACE_HEX[112:]  # a cap in the first temporary slot
        bald = FACE_HEX[:48] + "00000000" + FACE_HEX[56:]  # no hair
        cases = [
            ("another team name", "newbie", new_team_hex(team="other"), "not the login"),
            ("a blank", "newbie", new_team_hex(names=("Ash", "B irch", "c_3")), "breaks the rule"),
            ("a letter outside a-z", "newbie", new_team_hex(names=("Ash", "Ren\xe9", "c_3")), "breaks the rule"),
            ("an empty name", "newbie", new_team_hex(names=("Ash", "", "c_3")), "breaks the rule"),
            ("a duplicate", "newbie", new_team_hex(names=("Ash", "c_3", "c_3")), "is taken"),
            ("no hair", "newbie", new_team_hex(face_hex=bald), "slots [6] without"),
            ("worn for a time", "newbie", new_team_hex(face_hex=worn), "for a time"),
            ("cut", "newbie", new_team_hex()[:-2], "new team: body too short"),
            ("overlong", "newbie", new_team_hex() + "00", "1 bytes after"),
            ("an account with a team", "tester", new_team_hex(team="tester"), "has one"),
        ]
        for name, login, body, problem in cases:
            with self.subTest(name):
                world = make_world(name=login)
                client = Client(world)
                client.send(17, TICKET_BYTES)
                self.assertEqual(client.send(13, bytes.fromhex(body)), [])
                self.assertTrue(any(problem in p for p in world.check()), world.check())
        # A case variant of a taken name is another name.
        self.assertEqual(wm.World.new_team_faults(gm.decode_new_team(gm.Reader(bytes.fromhex(
            new_team_hex(names=("ash", "Ash", "ASH"))))), "newbie"), [])

    def test_no_player_before_the_team(self):
        world = make_world(name="newcomer")
        client = Client(world)
        client.send(17, TICKET_BYTES)
        self.assertEqual(client.send(15, struct.pack("<Q", 100)), [])
        self.assertEqual(world.check(), ["connection 1: selected player 100 before creating a team"])

    def test_players_connect_at_the_worlds_level(self):
        world = make_world(name="newbie")
        world.player_level = 6
        client = Client(world)
        client.send(17, TICKET_BYTES)
        self.assertEqual(client.send(13, bytes.fromhex(new_team_hex())),
                         [gm.encode_server_message(9, {"players": [{"id": 100, "name": "newbie", "level": 6}]})])

    def test_whois_answers_the_players_details(self):
        world = make_world(name="newbie", fillers=2)
        first = Client(world)
        second = Client(world, first.everyone)
        first.send(17, TICKET_BYTES)
        first.send(13, bytes.fromhex(new_team_hex()))
        first.send(15, struct.pack("<Q", 100))
        second.send(17, TICKET_BYTES)
        self.assertEqual(ids(second.sent), [17, 9])  # "newbie2" is new too
        second.send(13, bytes.fromhex(new_team_hex(team="newbie2", names=("Dune", "Elm", "Fir"))))
        second.send(15, struct.pack("<Q", 200))

        def whois(client, name):
            return client.send(54, gm.put_string("") + gm.put_string("/whois " + name))

        for asker, name, player_id, unit_names in ((second, "newbie", 100, ["Ash", "Birch-2", "c_3"]),
                                                   (first, "player002", 5001, ["Unit1", "Unit2", "Unit3"])):
            with self.subTest(name):
                answers = whois(asker, name)
                self.assertEqual(ids(answers), [19])
                reader = gm.Reader(answers[0][2:])
                player = gm.decode_fields(gm.PLAYER_RECORD, reader)
                self.assertEqual((player["id"], player["name"]), (player_id, name))
                if name == "player002":
                    self.assertEqual((player["level"], player["won"], player["killed"]), (2, 2, 6))
                self.assertEqual([u["id"] for u in player["units"]], [player_id * 10 + i for i in (1, 2, 3)])
                for unit_name in unit_names:
                    unit = gm.decode_unit(reader)
                    self.assertEqual(unit["name"], unit_name)
                    self.assertEqual(reader.take(14), struct.pack("<H", wm.WEAPON_PROTO) + bytes(10)
                                     + struct.pack("<H", wm.ARMOR_PROTO))
                self.assertTrue(reader.at_end())
                # Nobody else hears the question.
                self.assertEqual((first if asker is second else second).sent, [])
        self.assertEqual(whois(first, "nobody"), [])
        self.assertEqual(world.check(), [])


def encode_result(**values):
    return wm.encode_battle_result(**dict({"experience": 120, "duration_ms": 95000}, **values))


def unit_cell(unit, x, y, value=None):
    body = struct.pack("<Qhh", unit, x, y)
    return body if value is None else body + struct.pack("<H", value)


class WorldBattle(unittest.TestCase):
    """The battle a lobby chat cue starts: the player 100 (units 101-103) against 700 (701, 702)."""

    def start(self, **plan):
        world = make_world(battle=wm.BattlePlan(check=0xDEADBEEF, **plan))
        client = Client(world)
        client.enter()
        return world, client, client.send(54, gm.put_string("") + gm.put_string("!battle"))

    def test_the_cue_starts_the_battle(self):
        world, client, start = self.start()
        self.assertEqual(ids(start), [204] + [205] * 5 + [206] * 3 + [211, 210])
        self.assertEqual(start[0][2:10], struct.pack("<Q", 4242))  # the game's id opens the setup
        self.assertEqual(start[0][-4:], bytes.fromhex("efbeadde"))
        self.assertEqual(start[1], bytes.fromhex("cd00" "6500000000000000" "4d04" + "00" * 10 + "e903"))
        self.assertEqual(start[6], bytes.fromhex("ce00" "6500000000000000" "08" "08"))
        self.assertEqual(start[9], bytes.fromhex("d300" "6400000000000000" "60ea0000"))
        self.assertEqual(struct.unpack_from("<h", start[10], 2)[0], 7)  # five units, a door, a chest
        # Another line in the chat is only chat; the cue is nobody's chat line.
        self.assertEqual(ids(client.send(54, gm.put_string("") + gm.put_string("!battle?"))), [54])
        self.assertEqual(world.check(), [])

    def test_the_check_value_comes_from_the_generated_map(self):
        folder = os.environ.get("TARVIK_PROTOTYPES")
        if not folder:
            self.skipTest("no prototype folder given (TARVIK_PROTOTYPES)")
        world = make_world(battle=wm.BattlePlan(map_folder=folder, setting=3, seed=777))
        client = Client(world)
        client.enter()
        start = client.send(54, gm.put_string("") + gm.put_string("!battle"))
        self.assertEqual(start[0][-4:], struct.pack("<I", gm.map_check_value(folder, 3, 777)))

    def test_moves_doors_shots_traps_and_the_finish(self):
        world, client, _ = self.start()
        # Unit 102 steps from (29, 41) to (28, 40), beside the door of the shack at (28, 39).
        moved = client.send(208, unit_cell(102, 28, 40))
        self.assertEqual(moved, [bytes.fromhex("d200" "0100" "04" "00" "1c00" "2800" "6600000000000000" "01"
                                               "00000041" "01" "01")])
        # The door opens (state 1) for one common point: 7 move points (the step), 7 common.
        door = client.send(213, unit_cell(102, 28, 39))
        self.assertEqual(door, [bytes.fromhex("d200" "0100" "01" "01" "1c00" "2700" "b824000000000000"),
                                bytes.fromhex("ce00" "6600000000000000" "07" "07")])
        # The shot at 701 on (24, 40) with the carbine kills it: the effect names the rounds
        # 1023 and the killer, the result 0 hit points by a normal hit of class 4, then its bag.
        shot = client.send(219, unit_cell(102, 24, 40, 1101))
        self.assertEqual(shot, [
            bytes.fromhex("d100" "6600000000000000" "1c00" "2800" "1800" "2800" "4d04" "00" "00" "01" "0000"
                          "ff03000000000000"),
            bytes.fromhex("cf00" "bd02000000000000" "0000" "00000000" "08" "08" "00000000" "0000" "00000000"
                          "02" "04"),
            bytes.fromhex("d200" "0100" "02" "00" "1800" "2800" "3d28000000000000")])
        # The snare 1024 (prototype 1402, side 1) lies on the unit's cell; 1 common point is left.
        trap = client.send(222, struct.pack("<QQ", 102, 1024))
        self.assertEqual(trap, [
            bytes.fromhex("de00" "6400000000000000" "0100" "7a05" "0004000000000000" "0000"),
            bytes.fromhex("d200" "0100" "03" "00" "1c00" "2800" "0004000000000000" "01" "0000803f" "01" "01"),
            bytes.fromhex("ce00" "6600000000000000" "07" "01")])
        # The enemy's turn: 702 walks, shoots 101 for 40, walks beside the snare, which kills it.
        turn = client.send(212)
        self.assertEqual(ids(turn), [212, 206, 211, 210, 210, 209, 207, 210, 210, 209, 207, 210, 210,
                                     212, 206, 206, 206, 211, 202, 9])
        self.assertEqual(turn[1], bytes.fromhex("ce00" "be02000000000000" "08" "08"))
        self.assertEqual(turn[2], bytes.fromhex("d300" "bc02000000000000" "60ea0000"))
        self.assertEqual(turn[6][2:16], bytes.fromhex("6500000000000000" "3c00" "00000000"))  # 101 at 60
        self.assertEqual(turn[9], bytes.fromhex("d100" "0004000000000000" "1c00" "2800" "1b00" "2900" "5104"
                                                "00" "00" "01" "0000" "0000000000000000"))
        self.assertEqual(turn[10][2:12] + turn[10][-2:], bytes.fromhex("be02000000000000" "0000" "02" "0a"))
        self.assertEqual(turn[12], bytes.fromhex("d200" "0100" "03" "fe" "1c00" "2800" "0004000000000000" "01"
                                                 "0000803f" "01" "01"))
        self.assertEqual(turn[13], bytes.fromhex("d400" "bc02000000000000"))
        # Both enemies killed, none lost, 40 damage taken, 200 given, a win, 120 experience, 95 s.
        self.assertEqual(turn[18], bytes.fromhex("ca00" "0200" "0000" "28000000" "c8000000" "01000000" "78000000"
                                                 "1873010000000000"))
        # 2800 + 120 experience reach level 3 (from 2880 on).
        self.assertEqual(turn[19], gm.encode_server_message(9, {"players": [{"id": 100, "name": "tester",
                                                                               "level": 3}]}))
        self.assertEqual(ids(client.send(15, struct.pack("<Q", 100))), [16, 51, 55, 102])
        self.assertEqual(world.check([17, 15, 54, 208, 213, 219, 222, 212, 15]), [])
        # The record counts the battle: one more won, two more killed, 200 given and 40 taken.
        record = {k: client.session.player[k] for k in ("experience", "level", "won", "lost_games", "killed",
                                                         "lost", "damage_given", "damage_taken")}
        self.assertEqual(record, {"experience": 2920, "level": 3, "won": 4, "lost_games": 1, "killed": 14,
                                  "lost": 2, "damage_given": 1100, "damage_taken": 440})

    def test_without_the_trap_the_enemy_survives_and_the_battle_is_lost(self):
        world, client, _ = self.start()
        client.send(219, unit_cell(101, 24, 40, 1101))
        turn = client.send(212)
        self.assertEqual(ids(turn), [212, 206, 211, 210, 210, 209, 207, 210, 210, 212, 206, 206, 206, 211, 202, 9])
        self.assertEqual(turn[14][2:], encode_result(killed=1, damage_taken=40, damage_given=100, result=2))
        self.assertEqual(world.check(), [])

    def test_requests_the_battle_does_not_allow(self):
        cases = [
            ("an enemy's unit", 208, unit_cell(701, 30, 31), "for unit 701"),
            ("an unknown unit", 219, unit_cell(5, 24, 40, 1101), "for unit 5"),
            ("a shot at nobody", 219, unit_cell(101, 40, 40, 1101), "no unit stands"),
            ("a door that is not there", 213, unit_cell(101, 40, 40), "no door"),
            ("a trap the unit does not carry", 222, struct.pack("<QQ", 101, 1024), "carries no trap 1024"),
            ("a request without an answer", 218, struct.pack("<Q", 101), "no answer in a battle"),
        ]
        for name, message_id, body, problem in cases:
            with self.subTest(name):
                world, client, _ = self.start()
                self.assertEqual(client.send(message_id, body), [])
                self.assertTrue(any(problem in p for p in world.check()), world.check())
        # A dead unit shoots no more; a shot leaves a survivor standing.
        world, client, _ = self.start(damage=60)
        self.assertEqual(ids(client.send(219, unit_cell(101, 24, 40, 1101))), [209, 207])
        self.assertEqual(ids(client.send(219, unit_cell(101, 24, 40, 1101))), [209, 207, 210])
        self.assertEqual(client.send(219, unit_cell(101, 24, 40, 1101)), [])
        self.assertEqual(len(world.check()), 1)
        # A third shot needs 9 points of the 8 the unit has.
        world, client, _ = self.start(damage=10)
        client.send(219, unit_cell(101, 24, 40, 1101))
        client.send(219, unit_cell(101, 24, 40, 1101))
        self.assertEqual(client.send(219, unit_cell(101, 24, 40, 1101)), [])
        self.assertEqual(world.check(), ["connection 1: unit 101 has 2 points, a shot needs 3"])

    def test_expected_fields_are_checked_in_order(self):
        world = make_world(battle=wm.BattlePlan(check=1), expected_fields={
            208: [{"unit": 102, "cell": [28, 40]}], 219: [{"unit": 102, "value": 1101}, {"unit": 102}]})
        client = Client(world)
        client.enter()
        client.send(54, gm.put_string("") + gm.put_string("!battle"))
        client.send(208, unit_cell(102, 28, 40))
        client.send(219, unit_cell(101, 24, 40, 1101))
        self.assertEqual(world.check(), ["connection 1: sent message 219 1 times, expected 2",
                                         "connection 1: message 219 (#1): unit is 101, expected 102"])

    def test_the_players_level_follows_his_experience(self):
        # Levels begin at 0, 1200, 2880 and 5040 experience.
        for experience, level in ((-1, 0), (0, 1), (1199, 1), (1200, 2), (2879, 2), (2880, 3), (5040, 4)):
            with self.subTest(experience):
                self.assertEqual(wm.level_for_experience(experience), level)
        for level in (1, 2, 6):
            with self.subTest(level=level):
                world = make_world()
                world.player_level = level
                player = world.connect(lambda payload: None).player
                self.assertEqual(player["level"], level)
                self.assertEqual(wm.level_for_experience(player["experience"]), level)

    def test_a_battle_needs_its_check_value_source(self):
        with self.assertRaises(ValueError):
            wm.BattlePlan()


class WorldServer(unittest.TestCase):
    def run_server(self, arguments, talk):
        with tempfile.TemporaryDirectory() as folder:
            # The server's waits (for a connection's last messages among them) end on their event;
            # its limit only ends a stuck run.
            server = subprocess.Popen([sys.executable, os.path.join(HERE, "gameserver.py"), "--world",
                                       "--ticket", TICKET, "--messages", os.path.join(folder, "m.jsonl"),
                                       "--timeout", "300"] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True)
            try:
                port = int(server.stdout.readline().split()[1])
                with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
                    talk(sock)
                server.stdin.close()
                status = server.wait(timeout=300)
                return status, server.stderr.read()
            finally:
                if server.poll() is None:
                    server.kill()
                    server.wait()
                server.stdout.close()
                server.stderr.close()

    @staticmethod
    def receive(sock, decoder, count):
        got = []
        while len(got) < count:
            data = sock.recv(65536)
            if not data:
                break
            got += [d for d in decoder.feed(data) if not d.keepalive]
        return [d.payload for d in got]

    def entry(self, sock):
        decoder = dg.Decoder()
        sock.sendall(dg.encode(message(17, TICKET_BYTES)))
        self.assertEqual(ids(self.receive(sock, decoder, 2)), [17, 9])
        sock.sendall(dg.encode(message(15, struct.pack("<Q", 100))))
        self.assertEqual(ids(self.receive(sock, decoder, 4)), [16, 51, 55, 102])
        sock.sendall(dg.encode(message(18)))

    def test_entry_over_a_socket_passes_its_check(self):
        status, errors = self.run_server(["--expect-ids", "17,15,18", "--players", "3"], self.entry)
        self.assertEqual(status, 0, errors)
        self.assertIn("world: checks passed", errors)

    def test_unmet_expectation_fails(self):
        status, errors = self.run_server(["--expect-ids", "17,15,51,18"], self.entry)
        self.assertEqual(status, 1)
        self.assertIn("sent 17,15,18, expected 17,15,51,18", errors)

    def test_expected_fields_over_a_socket(self):
        status, errors = self.run_server(["--expect-fields", '15:{"player":100}'], self.entry)
        self.assertEqual(status, 0, errors)
        status, errors = self.run_server(["--expect-fields", '15:{"player":7}'], self.entry)
        self.assertEqual(status, 1)
        self.assertIn("message 15 (#1): player is 100, expected 7", errors)
        for bad in ("15", "x:{}", '15:[1]', "15:{"):
            with self.subTest(bad):
                result = subprocess.run([sys.executable, os.path.join(HERE, "gameserver.py"), "--world",
                                         "--expect-fields", bad], stdin=subprocess.DEVNULL, capture_output=True,
                                        text=True, timeout=300)
                self.assertEqual(result.returncode, 2)

    def test_the_trade_partner_answers_the_cue_over_a_socket(self):
        # As the run command's world at a display: the partner named on the command line invites.
        def talk(sock):
            decoder = dg.Decoder()
            sock.sendall(dg.encode(message(17, TICKET_BYTES)))
            self.receive(sock, decoder, 2)
            sock.sendall(dg.encode(message(15, struct.pack("<Q", 100))))
            self.receive(sock, decoder, 4)
            sock.sendall(dg.encode(message(54, gm.put_string("") + gm.put_string("!trade"))))
            self.assertEqual(self.receive(sock, decoder, 1), [gm.encode_server_message(76, {"partner": "Carla"})])
            sock.sendall(dg.encode(message(77)))
            self.assertEqual(ids(self.receive(sock, decoder, 3)), [77, 78, 85])
            sock.sendall(dg.encode(message(18)))

        status, errors = self.run_server(["--trade-partner", "Carla", "--expect-ids", "17,15,54,77,18"], talk)
        self.assertEqual(status, 0, errors)

    def test_bad_fault_is_a_usage_error(self):
        result = subprocess.run([sys.executable, os.path.join(HERE, "gameserver.py"), "--world", "--fault", "cut:x"],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 2)


class WorldInventory(unittest.TestCase):
    """An inventory save kept for the next player data, and an inventory update in a battle told
    back as it came."""

    # Unit 101's backpack after the client moved the weapon into the second slot and dropped the
    # armour: owner 101, capacity 10, one item: id 1012 of prototype 1101 (0x044d), count 1,
    # attrition 300 (0x012c), the weapon block (24 bytes of random state, five upgrades, three
    # codes) and no spare id.
    BACKPACK = bytes.fromhex("6500000000000000" "0a00" "0100"
                             "f403000000000000" "4d04" "0100" "2c01" + "00" * 24 + "00" * 10 + "00" * 3 + "00")

    def save_body(self):
        storage = bytes.fromhex("6400000000000000" "3200" "0000")
        empty = struct.pack("<QQQ", 0, 0, 0) + bytes.fromhex("0000000000000000" "0000" "0000")
        return storage + struct.pack("<QQQ", 0, 0, 1012) + self.BACKPACK + empty * 2

    def test_a_save_is_what_the_next_player_data_shows(self):
        world = make_world()
        client = Client(world)
        client.enter()
        self.assertEqual(client.send(57, self.save_body()), [])
        data = client.send(15, struct.pack("<Q", 100))[0]
        # The unit record: its name, then the equipped ids as saved.
        self.assertIn(b"Unit1" + struct.pack("<QQQ", 0, 0, 1012), data)
        self.assertIn(self.BACKPACK, data)
        self.assertEqual(data[2:], world.player_data(client.session))
        self.assertEqual(world.check([17, 15, 57, 15]), [])

    def test_an_update_in_a_battle_is_told_back(self):
        world = wm.World(ticket=TICKET, clock=lambda: NOW, battle=wm.BattlePlan(check=0xDEADBEEF))
        client = Client(world)
        client.enter()
        client.send(54, gm.put_string("") + gm.put_string("!battle"))
        body = struct.pack("<QQQQ", 101, 0, 0, 1012) + self.BACKPACK
        self.assertEqual(client.send(217, body), [message(217, body)])
        self.assertEqual(world.check(), [])
        self.assertEqual(client.send(217, struct.pack("<QQQQ", 701, 0, 0, 0) + bytes(12)), [])
        self.assertTrue(any("message 217 for unit 701" in p for p in world.check()), world.check())
        self.assertEqual(client.send(57, self.save_body()), [])
        self.assertTrue(any("during a battle" in p for p in world.check()), world.check())
class WorldTradePartner(unittest.TestCase):
    KINDS = {wm.ARMOR_PROTO: "armor", wm.WEAPON_PROTO: "weapon"}

    def decode(self, payload):
        message_id = struct.unpack_from("<h", payload)[0]
        reader = gm.Reader(payload[2:])
        values = {}
        for name, kind in gm.SERVER_MESSAGES[message_id][1]:
            values[name] = gm.decode_container(reader, self.KINDS) if kind == "container" else reader.number(kind)
        self.assertTrue(reader.at_end(), message_id)
        return values

    @staticmethod
    def item_ids(container):
        return [item["id"] for item in container["items"]]

    def test_accept_offer_confirm_agree_and_cancel(self):
        world = make_world(invite="Carla")
        client = Client(world)
        self.assertEqual(ids(client.enter())[-1], 76)
        opened = client.send(77)
        self.assertEqual(ids(opened), [77, 78, 85])
        storage = self.decode(opened[1])["container"]
        self.assertEqual((storage["owner"], storage["capacity"]), (100, 50))
        self.assertEqual(self.item_ids(storage), [5101, 5102, 5103, 5104])
        offer = self.decode(opened[2])
        self.assertEqual((offer["free"], self.item_ids(offer["container"])), (3, [8801, 8802]))
        # The client's first offer makes the partner add an item; later changes are only kept.
        changed = client.send(85, bytes.fromhex("0100" "ee13000000000000"))
        self.assertEqual(ids(changed), [85])
        self.assertEqual(self.item_ids(self.decode(changed[0])["container"]), [8801, 8802, 8803])
        self.assertEqual(client.send(85, bytes.fromhex("0200" "f013000000000000" "ee13000000000000")), [])
        self.assertEqual(ids(client.send(82)), [82])
        self.assertEqual(ids(client.send(84)), [84])
        done = client.send(83)
        self.assertEqual(ids(done), [83, 78, 85])
        self.assertEqual(self.item_ids(self.decode(done[1])["container"]), [5101, 5103, 8801, 8802, 8803])
        self.assertEqual(self.item_ids(self.decode(done[2])["container"]), [])
        self.assertEqual(ids(client.send(80)), [51, 55, 102])
        self.assertEqual(world.check(), [])

    def test_offers_of_foreign_ids_and_trade_messages_without_a_trade_are_problems(self):
        cases = [
            ("foreign id", [77, (85, "0100" "0900000000000000")], "not in the storage"),
            ("an id twice", [77, (85, "0200" "ed13000000000000" "ed13000000000000")], "twice"),
            ("confirm without a trade", [82], "without a trade"),
        ]
        for name, sends, problem in cases:
            with self.subTest(name):
                world = make_world(invite="Carla")
                client = Client(world)
                client.enter()
                for send in sends:
                    message_id, body = send if isinstance(send, tuple) else (send, "")
                    client.send(message_id, bytes.fromhex(body))
                self.assertTrue(any(problem in p for p in world.check()), world.check())
        # A refused invitation is a cancel without a trade: nothing to answer, nothing wrong.
        world = make_world(invite="Carla")
        client = Client(world)
        client.enter()
        self.assertEqual(client.send(80), [])
        self.assertEqual(world.check(), [])

    def test_the_trade_partner_invites_on_the_cue_and_trades(self):
        world = make_world()
        world.trade_partner = "Carla"
        client = Client(world)
        self.assertNotIn(76, ids(client.enter()))
        cue = client.send(54, gm.encode_fields(gm.CLIENT_MESSAGES[54][1], {"receiver": "", "text": wm.TRADE_CUE}))
        self.assertEqual(cue, [gm.encode_server_message(76, {"partner": "Carla"})])
        self.assertEqual(ids(client.send(77)), [77, 78, 85])
        self.assertEqual(world.check(), [])

    def test_without_an_inviting_partner_trade_messages_are_left_alone(self):
        world = make_world()
        client = Client(world)
        client.enter()
        self.assertEqual(client.send(77), [])
        self.assertEqual(world.check(), [])



class Exchanges(unittest.TestCase):
    def start(self, **plan):
        world = wm.World(ticket=TICKET, clock=lambda: NOW, battle=wm.BattlePlan(check=0xDEADBEEF, **plan))
        client = Client(world)
        client.enter()
        client.send(54, gm.put_string("") + gm.put_string("!battle"))
        return world, client

    @staticmethod
    def opened(payload):
        reader = gm.Reader(payload[2:])
        fields = gm.decode_fields(gm.SERVER_MESSAGES[216][1], reader)
        assert reader.at_end()
        return fields["unit"], fields["target"], fields["container"]

    def test_the_chest_keeps_what_the_exchange_left(self):
        world, client = self.start()
        opened = client.send(214, struct.pack("<QQ", 101, wm.CHEST_ID))
        self.assertEqual(ids(opened), [216])
        # The chest's record by hand: owner, capacity, count, then each item and its spare flag.
        chest = struct.pack("<QhhQHHhBQHHhB", wm.CHEST_ID, 8, 2, 9501, 1301, 30, 0, 0, 9502, 1201, 3, 0, 0)
        self.assertEqual(opened[0], message(216, struct.pack("<QQ", 101, wm.CHEST_ID) + chest))
        left = struct.pack("<QhhQHHhB", wm.CHEST_ID, 8, 1, 9502, 1201, 3, 0, 0)
        self.assertEqual(client.send(215, struct.pack("<Q", 101) + left), [])
        self.assertEqual(client.send(214, struct.pack("<QQ", 102, wm.CHEST_ID))[0][18:], left)
        self.assertEqual(world.check(), [])

    def test_a_mate_and_the_double_opening(self):
        world, client = self.start()
        unit, target, backpack = self.opened(client.send(214, struct.pack("<QQ", 101, 102))[0])
        self.assertEqual((unit, target, backpack["owner"]), (101, 102, 102))
        # The mate's armour and carbine, and the rounds and trap each unit carries into the battle.
        self.assertEqual([item["id"] for item in backpack["items"]], [1021, 1022, 1023, 1024])
        world, client = self.start(double_open=True)
        both = [self.opened(p) for p in client.send(214, struct.pack("<QQ", 101, wm.CHEST_ID))]
        self.assertEqual([(u, t) for u, t, _ in both], [(101, wm.CHEST_ID), (101, 102)])
        self.assertEqual(world.check(), [])

    def test_exchanges_the_battle_does_not_allow(self):
        cases = [
            ("an object nobody can open", 214, struct.pack("<QQ", 101, 4242), "object 4242"),
            ("an enemy opening the chest", 214, struct.pack("<QQ", 701, wm.CHEST_ID), "for unit 701"),
            ("a container never opened", 215, struct.pack("<QQhh", 101, wm.CHEST_ID, 8, 0), "not open"),
        ]
        for name, message_id, body, problem in cases:
            with self.subTest(name):
                world, client = self.start()
                self.assertEqual(client.send(message_id, body), [])
                self.assertTrue(any(problem in p for p in world.check()), world.check())


if __name__ == "__main__":
    unittest.main()
