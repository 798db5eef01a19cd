"""Checks of the world's pre-game rooms: the room records against hand-worked bytes, and the rooms'
answers, rules and scripted players on a hand-stepped clock (python3 -m unittest)."""

import os
import struct
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gamemessages as gm  # noqa: E402
import room as rm  # noqa: E402
import world as wm  # noqa: E402
import datagram as dg  # noqa: E402
import test_world as tw  # noqa: E402
from test_world import TICKET_BYTES, Client, ids, make_world, message  # noqa: E402

# A game record by hand: id 0x0102, not started, the given type and turn time, host "Al", title
# "T", count 2, value 0xFFFF.
def game_bytes(game_type, turn_time):
    return (bytes.fromhex("0201000000000000" "00") + struct.pack("<ii", game_type, turn_time)
            + bytes.fromhex("0200" "416c" "0100" "54" "02" "ffff"))


def parse_room(payload):
    """(game type, turn time, title, slots) of a 103 payload, read by hand: each slot (state, name,
    ready)."""
    assert struct.unpack_from("<h", payload)[0] == 103
    pos = 2 + 8 + 1
    game_type, turn_time = struct.unpack_from("<ii", payload, pos)
    pos += 8
    texts = []
    for _ in range(2):
        length = struct.unpack_from("<H", payload, pos)[0]
        texts.append(payload[pos + 2:pos + 2 + length].decode("latin-1"))
        pos += 2 + length
    pos += 3
    states = []
    for _ in range(10):
        state = struct.unpack_from("<b", payload, pos)[0]
        pos += 1
        name = None
        if state == 1:
            length = struct.unpack_from("<H", payload, pos)[0]
            name = payload[pos + 2:pos + 2 + length].decode("latin-1")
            pos += 2 + length + 1 + 2 + 1 + 1 + 1 + 8
        states.append((state, name))
    ready = payload[pos:pos + 10]
    assert len(payload) == pos + 10, "the record ends after the ready bytes"
    slots = [(state, name, ready[i]) for i, (state, name) in enumerate(states)]
    return game_type, turn_time, texts[1], slots


def occupied(slots):
    """{slot index: (name, ready)} of the occupied slots."""
    return {i: (name, ready) for i, (state, name, ready) in enumerate(slots) if state == 1}


class RoomRecords(unittest.TestCase):
    def test_game_records_read_with_the_readers_corrections(self):
        cases = [((0, 60000), (0, 60000)), ((1, 40000), (1, 40000)), ((7, 120000), (1, 120000)),
                 ((-1, 39999), (1, 120000)), ((0, 120001), (0, 120000))]
        for (game_type, turn_time), expected in cases:
            with self.subTest(game_type=game_type, turn_time=turn_time):
                reader = gm.Reader(game_bytes(game_type, turn_time))
                game = gm.decode_game_info(reader)
                self.assertTrue(reader.at_end())
                self.assertEqual((game["type"], game["turn_time"]), expected)
                self.assertEqual((game["id"], game["host"], game["title"], game["count"], game["value"]),
                                 (0x0102, "Al", "T", 2, 0xFFFF))

    def test_game_setup_is_the_game_then_password_setting_and_seed(self):
        body = game_bytes(3, 80000) + bytes.fromhex("0300" "707721" "0500" "feffffff")
        reader = gm.Reader(body)
        setup = gm.decode_game_setup(reader)
        self.assertTrue(reader.at_end())
        self.assertEqual((setup["type"], setup["turn_time"], setup["password"], setup["setting"], setup["seed"]),
                         (1, 80000, "pw!", 5, -2))
        with self.assertRaises(gm.BodyError):
            gm.decode_game_setup(gm.Reader(body[:-1]))

    def test_room_record_is_the_game_the_ten_slots_and_the_ready_bytes(self):
        body = gm.encode_pregame_info({
            "game": {"id": 0x0102, "type": 0, "turn_time": 60000, "host": "Al", "title": "T", "count": 2,
                     "value": 0xFFFF},
            "slots": [{"state": 1, "player": {"name": "Al", "level": 3, "clan": 2, "male": 1}, "ready": 1},
                      {"state": -1}, {}, {"state": 2, "ready": 1}]})
        expected = (game_bytes(0, 60000)
                    + bytes.fromhex("01" "0200" "416c" "03" "0200" "01" "00" "00" "0000000000000000")
                    + bytes.fromhex("ff" "00" "02" "00" "00" "00" "00" "00" "00")
                    + bytes.fromhex("01" "00" "00" "01" "00" "00" "00" "00" "00" "00"))
        self.assertEqual(body.hex(), expected.hex())


class RoomClient(Client):
    def create(self, game_type=0, turn_time=60000, title="Dunes", password=""):
        setup = gm.encode_fields(gm.GAME_SETUP, {"type": game_type, "turn_time": turn_time, "host": "x",
                                                 "title": title, "password": password})
        return self.send(101, setup)


class RoomFixture(unittest.TestCase):
    def setUp(self):
        self.now = 10000
        self.lines = []
        self.world = make_world(games=2, battle=wm.BattlePlan(cue=None, check=0xDEADBEEF))
        self.rooms = self.world.enable_rooms(rm.RoomPlan(step_ms=500), clock=lambda: self.now,
                                             say=self.lines.append)
        self.everyone = []
        self.client = RoomClient(self.world, self.everyone)
        self.client.enter()

    def advance(self, ms):
        """Moves the clock on and plays what is due; the rooms' records sent meanwhile."""
        for client in self.everyone:
            del client.sent[:]
        self.now += ms
        self.world.tick()
        return self.client.sent

    def game_body(self, game_type, turn_time, game_id):
        return gm.encode_fields(gm.GAME_INFO, {"id": game_id, "type": game_type, "turn_time": turn_time,
                                               "host": "tester", "title": "Dunes"})


class RoomScript(RoomFixture):
    def test_the_creator_opens_the_room_and_the_scripted_players_come_get_ready_and_go(self):
        answers = self.client.create(title="")
        self.assertEqual(ids(answers), [103])
        game_type, turn_time, title, slots = parse_room(answers[0])
        self.assertEqual((game_type, turn_time, title), (0, 60000, "Game of tester"))
        self.assertEqual(occupied(slots), {0: ("tester", 1)})

        seen = []
        for step in range(8):
            sent = self.advance(500)
            self.assertEqual(ids(sent), [103] if step < 7 else [103, 54])
            seen.append(occupied(parse_room(sent[0])[3]))
        self.assertEqual(seen[2], {0: ("tester", 1), 5: ("Avery", 0), 1: ("Brook", 0), 6: ("Casey", 0)},
                         "newcomers even the teams, team 1 first on a tie")
        self.assertEqual(seen[4], {0: ("tester", 1), 5: ("Avery", 1), 1: ("Brook", 0)}, "Casey left")
        self.assertEqual([s[1][1] for s in seen[5:]], [1, 0, 1], "Brook is ready, is not, and is again")
        # The script is done and everybody is ready: the first scripted player says so once.
        self.assertEqual(sent[1:], [gm.encode_server_message(54, {"sender": "Avery", "receiver": "",
                                                              "text": rm.ALL_READY_LINE})])
        self.assertEqual(self.advance(5000), [])
        self.assertEqual(self.world.check(), [])

    def test_a_settings_change_clears_the_guests_marks_and_they_get_ready_again(self):
        game_id = struct.unpack_from("<Q", self.client.create()[0], 2)[0]
        self.advance(500 * 8)
        self.advance(900)
        answers = self.client.send(105, self.game_body(1, 80000, game_id))
        self.assertEqual(self.rooms.crossings, 0, "the last record is more than 800 ms old")
        game_type, turn_time, _, slots = parse_room(answers[0])
        self.assertEqual((game_type, turn_time), (1, 80000))
        self.assertEqual(occupied(slots), {0: ("tester", 1), 5: ("Avery", 0), 1: ("Brook", 0)})
        self.assertEqual(self.rooms.settings, [(1, 80000)])
        self.assertIn("turn time 80000", self.lines[-1])

        first = self.advance(500)
        self.assertEqual(occupied(parse_room(first[0])[3])[1], ("Brook", 1))
        second = self.advance(500)
        self.assertEqual(ids(second), [103, 54])
        self.assertEqual(occupied(parse_room(second[0])[3])[5], ("Avery", 1))

        # The answer to a change goes out 300 ms before the next change arrives: it crossed the
        # click the client held back.
        self.advance(1000)
        self.client.send(105, self.game_body(1, 100000, game_id))
        self.assertEqual(self.rooms.crossings, 0)
        self.advance(300)
        self.client.send(105, self.game_body(1, 120000, game_id))
        self.assertEqual(self.rooms.crossings, 1)

    def test_a_change_that_changes_nothing_keeps_the_marks(self):
        game_id = struct.unpack_from("<Q", self.client.create()[0], 2)[0]
        self.advance(500 * 8)
        answers = self.client.send(105, self.game_body(0, 60000, game_id))
        self.assertEqual(occupied(parse_room(answers[0])[3])[5], ("Avery", 1))


class RoomRules(RoomFixture):
    def setUp(self):
        super().setUp()
        self.game_id = struct.unpack_from("<Q", self.client.create()[0], 2)[0]
        self.advance(500 * 2)  # Avery in 5, Brook in 1

    def slots(self, answers):
        self.assertEqual(ids(answers), [103])
        return parse_room(answers[0])[3]

    def test_moves_swaps_and_closed_slots(self):
        cases = [
            ((1, 7), {0: "tester", 5: "Avery", 7: "Brook"}),   # to an empty slot
            ((7, 5), {0: "tester", 7: "Avery", 5: "Brook"}),   # onto a player: the two swap
            ((0, 9), {9: "tester", 7: "Avery", 5: "Brook"}),   # the creator moves himself
        ]
        for (source, target), expected in cases:
            slots = self.slots(self.client.send(107, bytes([source, target])))
            self.assertEqual({i: name for i, (name, _) in occupied(slots).items()}, expected)
        slots = self.slots(self.client.send(108, bytes([3, 0])))
        self.assertEqual(slots[3][0], -1, "an open slot closes")
        slots = self.slots(self.client.send(107, bytes([9, 3])))
        self.assertEqual(slots[9][:2], (1, "tester"), "nobody moves into a closed slot")
        slots = self.slots(self.client.send(108, bytes([5, 0])))
        self.assertEqual(slots[5][:2], (1, "Brook"), "an occupied slot does not close")
        slots = self.slots(self.client.send(108, bytes([3, 1])))
        self.assertEqual(slots[3][0], 0, "a closed slot opens")
        self.assertEqual(self.world.check(), [])
        self.client.send(107, bytes([1, 10]))
        self.assertIn("out of range", self.world.check()[-1])

    def test_every_way_back_to_the_lobby_brings_the_game_list(self):
        # The lobby a client comes back to lists the games anew: nothing else would fill its list.
        # A game opened meanwhile is listed too.
        self.world.games.append(dict(self.world._game(len(self.world.games)), title="Opened meanwhile"))
        listed = message(102, gm.encode_game_list(self.world.games))
        guest = RoomClient(self.world, self.everyone)
        guest.enter()
        self.world.trade_partner = "Carla"
        join = struct.pack("<Q", self.game_id) + gm.put_string("")
        kick = gm.put_string(guest.session.player["name"]) + b"\x00"
        cases = [
            ("a kicked guest", guest, lambda: (guest.send(104, join), self.client.send(106, kick))),
            ("a guest whose creator left", guest, lambda: (guest.send(104, join), self.client.send(201))),
            ("the creator who left his room", self.client,
             lambda: (self.client.create(), self.client.send(201))),
            ("back from the shop", self.client, lambda: self.client.send(51, struct.pack("<H", wm.LEAVE_SHOP_AREA))),
            ("another area", self.client, lambda: self.client.send(51, struct.pack("<H", 2))),
            ("a trade cancelled", self.client, lambda: (self.client.send(77), self.client.send(80))),
        ]
        for name, who, act in cases:
            with self.subTest(name):
                act()
                self.assertEqual(ids(who.sent), [51, 55, 102])
                self.assertEqual(who.sent[2], listed)
        self.assertEqual(self.world.check(), [])

    def test_kick_ban_and_another_clients_requests(self):
        guest = RoomClient(self.world, self.everyone)
        guest.enter()
        answers = guest.send(104, struct.pack("<Q", self.game_id) + gm.put_string(""))
        self.assertEqual(occupied(self.slots(answers))[6], (guest.session.player["name"], 0))
        self.assertEqual(ids(self.client.sent), [103], "the creator sees him come")

        guest.send(107, bytes([0, 2]))
        self.assertIn("did not create the game", self.world.check()[-1])
        self.assertEqual(self.slots(guest.send(109, b"\x01"))[6][2], 1)
        guest.send(110)
        self.assertEqual(len(self.world.check()), 2)

        self.client.send(106, gm.put_string(guest.session.player["name"]) + b"\x01")
        self.assertEqual(ids(guest.sent), [51, 55, 102], "a kicked client is back in the lobby")
        self.assertNotIn(6, occupied(parse_room(self.client.sent[0])[3]))
        guest.send(104, struct.pack("<Q", self.game_id) + gm.put_string(""))
        self.assertIn("no place", self.world.check()[-1], "a banned player does not come back")
        self.client.send(106, gm.put_string("Avery") + b"\x00")
        self.assertNotIn(5, occupied(parse_room(self.client.sent[0])[3]))

    def test_the_start_waits_for_everybody_and_sends_the_battle(self):
        self.client.send(110)
        self.assertIn("may not start", self.world.check()[-1])
        self.advance(500 * 6 + 1)
        start = self.client.send(110)
        self.assertEqual(ids(start)[:1], [204])
        self.assertEqual(start[0][-4:], bytes.fromhex("efbeadde"), "the world's battle")
        self.assertIsNone(self.rooms.by_session.get(id(self.client.session)))
        self.assertEqual(self.advance(5000), [], "the scripted players stay behind")

    def test_leaving_goes_back_to_the_lobby_and_closes_the_creators_room(self):
        self.assertEqual(ids(self.client.send(201)), [51, 55, 102])
        self.assertEqual(self.rooms.rooms, [])
        self.assertEqual(self.advance(5000), [])
        self.assertEqual(self.world.check(), [])
        self.client.send(201)
        self.assertIn("outside a room", self.world.check()[-1])

    def test_joining_a_listed_game_finds_its_host(self):
        self.client.send(201)
        answers = self.client.send(104, struct.pack("<Q", 1000) + gm.put_string("x"))
        game_type, turn_time, title, slots = parse_room(answers[0])
        self.assertEqual((game_type, turn_time, title), (0, 40000, "Game 1"))
        self.assertEqual(occupied(slots), {0: ("player001", 1), 5: ("tester", 0)})
        self.client.send(105, self.game_body(1, 60000, 1000))
        self.assertIn("did not create the game", self.world.check()[-1])


class RoomServer(unittest.TestCase):
    """The world's rooms over a socket: the option, the scripted players' own clock, the battle."""

    run_server = tw.WorldServer.run_server
    receive = staticmethod(tw.WorldServer.receive)

    def test_a_created_room_comes_alive_and_starts_the_battle(self):
        def talk(sock):
            decoder = dg.Decoder()
            sock.sendall(dg.encode(message(17, TICKET_BYTES)))
            self.receive(sock, decoder, 2)
            sock.sendall(dg.encode(message(15, struct.pack("<Q", 100))))
            self.receive(sock, decoder, 4)
            setup = gm.encode_fields(gm.GAME_SETUP, {"turn_time": 60000, "title": "Dunes"})
            sock.sendall(dg.encode(message(101, setup)))
            # The room, eight scripted steps and the "ready" line, whatever the pace.
            room = self.receive(sock, decoder, 10)
            self.assertEqual(ids(room), [103] * 9 + [54])
            self.assertEqual(len(occupied(parse_room(room[8])[3])), 3)
            sock.sendall(dg.encode(message(110)))
            # The whole start (data, looks, points, the turn, the map objects), however many of its
            # messages one read brings.
            start = [204] + [205] * 5 + [206] * 3 + [211, 210]
            self.assertEqual(ids(self.receive(sock, decoder, len(start))), start)
            sock.sendall(dg.encode(message(18)))

        status, errors = self.run_server(["--room", "--room-step-ms", "10", "--battle-check", "7",
                                          "--expect-ids", "17,15,101,110,18"], talk)
        self.assertEqual(status, 0, errors)
        self.assertIn("room 5001: tester created it (type 0, turn time 60000)", errors)
        self.assertIn("room 5001: the creator starts the battle", errors)

    def test_rooms_need_a_battle(self):
        result = subprocess.run([sys.executable, os.path.join(HERE, "gameserver.py"), "--world", "--room"],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
        self.assertEqual(result.returncode, 2)
        self.assertIn("--room needs", result.stderr)


if __name__ == "__main__":
    unittest.main()
