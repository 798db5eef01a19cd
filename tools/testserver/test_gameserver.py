"""Checks of the game server's message bodies against hand-computed bytes, and of its ticket
exchange, script steps and serve mode (python3 -m unittest)."""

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

TICKET = "01234567-89AB-CDEF-0123-456789ABCDEF"
# Empty flag 0, then the UUID with its first three groups little-endian.
TICKET_BYTES = bytes.fromhex("00" "67452301" "ab89" "efcd" "0123" "456789abcdef")


class Bodies(unittest.TestCase):
    def test_enter_answer_accepted_and_refused(self):
        accepted = gm.encode_server_message(17, {"accepted": 1, "male": 0, "time": 0x0102030405060708})
        self.assertEqual(accepted, bytes.fromhex("1100" "01" "00" "0807060504030201"))
        self.assertEqual(gm.encode_server_message(17, {"accepted": 0, "time": 5}), bytes.fromhex("1100" "00"))

    def test_ticket_and_strings_decode(self):
        entry = gm.decode_client_message(bytes.fromhex("1100") + TICKET_BYTES)
        self.assertEqual(entry["fields"], {"ticket": TICKET})
        self.assertTrue(entry["complete"])
        login = gm.decode_client_message(bytes.fromhex("0700" "0200" "6869" "0000" "01" "ff"))
        self.assertEqual(login["fields"], {"login": "hi", "password": "", "flag": 1})
        self.assertFalse(login["complete"])

    def test_lists_and_short_bodies(self):
        payload = gm.encode_server_message(9, {"players": [{"id": 2, "name": "a", "level": 3}]})
        self.assertEqual(payload, bytes.fromhex("0900" "0100" "0200000000000000" "0100" "61" "0300"))
        short = gm.decode_client_message(bytes.fromhex("1100" "00"))
        self.assertIn("error", short)
        self.assertFalse(short["complete"])

    def test_containers_arrays_and_cells(self):
        container = {"owner": 5, "capacity": 10, "items": [{"id": 7, "proto": 999, "count": 1, "attrition": -2},
                                                            {"id": 8, "proto": 1, "count": 2, "attrition": 3,
                                                             "spare": 9}]}
        item7 = "0700000000000000" "e703" "0100" "feff" "00"
        item8 = "0800000000000000" "0100" "0200" "0300" "01" "0900000000000000"
        payload = gm.encode_server_message(85, {"free": 3, "container": container})
        self.assertEqual(payload, bytes.fromhex("5500" "0300" "0500000000000000" "0a00" "0200" + item7 + item8))
        body = ("0100000000000000" "0000" "0000"
                + ("0200000000000000" "0000000000000000" "0300000000000000" "0400000000000000" "0000" "0100" + item7)
                + ("00" * 24 + "00" * 8 + "0000" "0000") * 2)
        entry = gm.decode_client_message(bytes.fromhex("3900") + bytes.fromhex(body))
        self.assertTrue(entry["complete"])
        self.assertEqual(entry["fields"]["storage"], {"owner": 1, "capacity": 0, "items": []})
        first = entry["fields"]["units"][0]
        self.assertEqual([e["id"] for e in first["equipped"]], [2, 0, 3])
        self.assertEqual(first["container"]["items"], [{"id": 7, "proto": 999, "count": 1, "attrition": -2}])
        move = gm.decode_client_message(bytes.fromhex("d000" "0900000000000000" "feff" "0300"))
        self.assertEqual(move["fields"], {"unit": 9, "cell": [-2, 3]})
        self.assertTrue(move["complete"])

    def test_blocks_rest_and_json_values(self):
        self.assertEqual(gm.encode_server_message(202, {"result": "ab"}), bytes.fromhex("ca00" "ab" + "00" * 27))
        self.assertEqual(gm.encode_server_message(204, {"data": "0102"}), bytes.fromhex("cc00" "0102"))
        values = gm.parse_assignments(['areas=[{"area": 2, "players": -1, "clan": 4}]', "x=now"])
        self.assertEqual(gm.encode_server_message(55, values), bytes.fromhex("3700" "0100" "0200" "ffff" "0400"))
        with self.assertRaises(gm.BodyError):
            gm.parse_assignments(["areas=[1,"])
        team = gm.decode_client_message(bytes.fromhex("0d00" "0102"))
        self.assertEqual(team["fields"], {"team": "0102"})
        self.assertTrue(team["complete"])

    def test_negative_id_and_unknown_ids(self):
        self.assertEqual(gm.split_payload(bytes.fromhex("ffff"))[0], -1)
        self.assertEqual(gm.decode_client_message(bytes.fromhex("e803" "aa")), {"id": 1000, "name": "", "body": "aa"})
        with self.assertRaises(gm.BodyError):
            gm.split_payload(b"\x01")


class Server(unittest.TestCase):
    def start(self, arguments, folder):
        messages = os.path.join(folder, "messages.jsonl")
        server = subprocess.Popen([sys.executable, os.path.join(HERE, "gameserver.py"), "--messages", messages,
                                   "--timeout", "300"] + arguments,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, server)
        port = int(server.stdout.readline().split()[1])
        return server, port, messages

    @staticmethod
    def stop(server):
        if server.poll() is None:
            server.kill()
        server.wait()
        for stream in (server.stdin, server.stdout, server.stderr):
            stream.close()

    @staticmethod
    def enter(port, ticket_bytes):
        with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
            sock.sendall(dg.encode(bytes.fromhex("1100") + ticket_bytes))
            decoder = dg.Decoder()
            got = []
            while not got:
                data = sock.recv(4096)
                if not data:
                    break
                got += decoder.feed(data)
            sock.sendall(dg.encode(bytes.fromhex("1200")))
            return got[0].payload if got else None

    def test_scripted_enter_checks_the_ticket(self):
        with tempfile.TemporaryDirectory() as folder:
            server, port, messages = self.start(["--ticket", TICKET, "enter", "expect 18"], folder)
            wrong = bytes(TICKET_BYTES[:-1]) + b"\x00"
            self.assertEqual(self.enter(port, wrong), bytes.fromhex("1100" "00"))
            self.assertEqual(server.wait(timeout=300), 0)
            with open(messages, encoding="utf-8") as f:
                lines = [json.loads(line) for line in f]
            self.assertEqual([m["name"] for m in lines], ["EnterGameServer", "Logout"])

    def test_json_values_in_steps(self):
        # The server answers with a trade offer written from JSON and expects the client's offer by
        # its item ids.
        with tempfile.TemporaryDirectory() as folder:
            server, port, _ = self.start(
                ['reply 85 free=2 container={"owner":5,"capacity":9,"items":[{"id":7,"proto":999,"count":1,"attrition":3}]}',
                 'expect 85 items=[{"id":7},{"id":8}]'], folder)
            with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
                decoder = dg.Decoder()
                got = []
                while not got:
                    data = sock.recv(4096)
                    self.assertTrue(data, "server closed early")
                    got += decoder.feed(data)
                self.assertEqual(got[0].payload, bytes.fromhex(
                    "5500" "0200" "0500000000000000" "0900" "0100" "0700000000000000" "e703" "0100" "0300" "00"))
                sock.sendall(dg.encode(bytes.fromhex("5500" "0200" "0700000000000000" "0800000000000000")))
            self.assertEqual(server.wait(timeout=300), 0)

    def test_battle_requests_are_answered_by_their_rules(self):
        # Each request is sent only once the answer to the one before has come, so the bytes of every
        # answer can be told apart; the unanswered move is followed by a door request at once.
        unit = "f501000000000000"
        requests_and_answers = [
            ("d000" + unit + "0300" "0400",  # move to (3, 4)
             ["d200" "0100" "04" "00" "0300" "0400" + unit + "01" "00004040" "01" "01"]),
            ("d000" + unit + "0500" "0400", []),  # move left unanswered
            ("d500" + unit + "0400" "0300",  # use the door at (4, 3)
             ["d200" "0100" "01" "01" "0400" "0300" "4d00000000000000",
              "ce00" + unit + "02" "03"]),
            ("d600" + unit + "2923000000000000",  # open container 9001
             ["d800" + unit + "2923000000000000" "0000000000000000" "0000" "0000"]),
            ("db00" + unit + "0700" "0400" "4d04",  # attack (7, 4) with 1101
             ["d100" + "00" * 31, "cf00" "0900000000000000" + "00" * 18 + "00" "00"]),
            ("dc00" + unit + "0900" "0400" "dd05",  # optic 1501 at (9, 4)
             ["dc00" + unit + "dd05" "0900" "0400"]),
            ("dd00" + unit + "0d00000000000000",  # medical kit 13
             ["dd00" + unit + "0d00000000000000"]),
            ("de00" + unit + "0e00000000000000",  # trap 14
             ["de00" "f401000000000000" "0000" "0000" "0e00000000000000" "0000"]),
            ("da00" + unit,  # weapon switch
             ["da00" + unit]),
        ]
        with tempfile.TemporaryDirectory() as folder:
            server, port, _ = self.start(["answer 208", "answer 208 silent", "answer 213 door=77 move=2 common=3",
                                          "answer 214", "answer 219 target=9", "answer 220", "answer 221",
                                          "answer 222 player=500", "answer 218"], folder)
            with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
                decoder = dg.Decoder()
                for request, answers in requests_and_answers:
                    sock.sendall(dg.encode(bytes.fromhex(request)))
                    got = []
                    while len(got) < len(answers):
                        data = sock.recv(4096)
                        self.assertTrue(data, "server closed early")
                        got += decoder.feed(data)
                    self.assertEqual([g.payload.hex() for g in got], answers)
            self.assertEqual(server.wait(timeout=300), 0)

    def test_answer_wants_the_request_it_names(self):
        with tempfile.TemporaryDirectory() as folder:
            server, port, _ = self.start(["answer 208"], folder)
            with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
                sock.sendall(dg.encode(bytes.fromhex("d500" "f501000000000000" "0400" "0300")))
                self.assertEqual(server.wait(timeout=300), 1)

    def test_serve_mode_answers_each_connection_and_ends_with_stdin(self):
        with tempfile.TemporaryDirectory() as folder:
            server, port, _ = self.start(["--serve", "--ticket", TICKET], folder)
            for _ in range(2):
                answer = self.enter(port, TICKET_BYTES)
                self.assertEqual(answer[:4], bytes.fromhex("1100" "01" "01"))
                now = gm.filetime_now()
                sent = int.from_bytes(answer[4:12], "little")
                self.assertLess(abs(now - sent), 600 * 10_000_000)
            server.stdin.close()
            self.assertEqual(server.wait(timeout=300), 0)
            self.assertIn("ticket accepted", server.stderr.read())

    def test_failed_expectation_fails_the_script(self):
        with tempfile.TemporaryDirectory() as folder:
            server, port, _ = self.start(["expect 18"], folder)
            self.enter(port, TICKET_BYTES)
            self.assertEqual(server.wait(timeout=300), 1)
            self.assertIn("expected message 18", server.stderr.read())


if __name__ == "__main__":
    unittest.main()
