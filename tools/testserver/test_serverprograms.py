"""The servers as programs (python3 -m unittest): the port file each long-running server writes,
and the authorization server's record, which never holds a password in the clear."""

import json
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

# Limits for a stuck server only; every wait below ends on an event first.
PATIENCE = 300


def put_string(raw):
    return struct.pack("<H", len(raw)) + raw


class Server:
    """A server program started with `arguments`, serving until its standard input closes."""

    def __init__(self, program, arguments):
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, program)] + arguments,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.port = int(line.split()[1]) if line.startswith("PORT ") else None

    def stop(self):
        self.process.stdin.close()
        try:
            return self.process.wait(timeout=PATIENCE)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.process.stdout.close()


class PortFile(unittest.TestCase):
    def test_each_server_writes_the_port_it_announces(self):
        for program, arguments in (("authserver.py", []), ("gameserver.py", ["--serve"]),
                                   ("gameserver.py", ["--world"])):
            with self.subTest(program=program, arguments=arguments), tempfile.TemporaryDirectory() as folder:
                port_file = os.path.join(folder, "port")
                server = Server(program, arguments + ["--port-file", port_file])
                try:
                    self.assertIsNotNone(server.port)
                    with open(port_file, encoding="ascii") as f:
                        self.assertEqual(f.read(), "%d\n" % server.port)
                    self.assertFalse(os.path.exists(port_file + ".tmp"))
                    socket.create_connection(("127.0.0.1", server.port), timeout=PATIENCE).close()
                finally:
                    server.stop()


class AuthRecord(unittest.TestCase):
    # The result the server gives the closing login alone: its answer cannot be taken for the
    # answer to a login among the frames before it.
    LAST_RESULT = 77

    def exchange(self, arguments, frames):
        """Sends the frames, then a complete login, whose answer tells that every frame before it
        is recorded (the server records a message before it answers it, one message after the
        other); the record's entries. The frames' own logins are answered too, at once: only the
        closing login's answer ends the exchange."""
        with tempfile.TemporaryDirectory() as folder:
            record = os.path.join(folder, "auth.jsonl")
            server = Server("authserver.py", ["--record", record, "--answer", "last=%d" % self.LAST_RESULT]
                            + arguments)
            try:
                with socket.create_connection(("127.0.0.1", server.port), timeout=PATIENCE) as sock:
                    last = struct.pack("<H", 7) + put_string(b"last") + put_string(b"final-pw") + b"\x00"
                    sock.sendall(b"".join(dg.encode(frame, 0) for frame in frames) + dg.encode(last, 0))
                    decoder = dg.Decoder()
                    closing = struct.pack("<HB", 7, self.LAST_RESULT)
                    answers = []
                    while closing not in answers:
                        data = sock.recv(4096)
                        self.assertTrue(data, "the server closed before answering the closing login")
                        answers += [d.payload for d in decoder.feed(data)]
            finally:
                server.stop()
            with open(record, "rb") as f:
                text = f.read()
            return text, [json.loads(line) for line in text.decode("utf-8").splitlines()]

    def test_passwords_are_masked_in_their_field_and_in_the_body(self):
        login = struct.pack("<H", 7) + put_string(b"player") + put_string(b"secret1") + b"\x01"
        account = (struct.pack("<H", 1) + put_string(b"user") + put_string(b"907314") + put_string(b"u@m.io") +
                   b"\x01" + struct.pack("<HHH", 1980, 1, 31))
        # The length says 9 bytes, the body ends after 5 of them.
        cut = struct.pack("<H", 7) + put_string(b"player") + struct.pack("<H", 9) + b"hunte"
        text, entries = self.exchange(["--password", "secret1"], [login, account, cut])
        for secret in (b"secret1", b"907314", b"hunte", b"final-pw"):
            self.assertNotIn(secret, text)
            self.assertNotIn(secret.hex().encode("ascii"), text)
        self.assertEqual(len(entries), 4)
        self.assertEqual(entries[0], {
            "id": 7, "body": (put_string(b"player") + put_string(b"*******") + b"\x01").hex(), "login": "player",
            "password": "*******", "password_ok": True, "flag": 1, "complete": True})
        self.assertEqual(entries[1]["body"], account[2:].replace(b"907314", b"******").hex())
        self.assertEqual((entries[1]["password"], entries[1]["password_ok"], entries[1]["email"]),
                         ("******", False, "u@m.io"))
        self.assertEqual(entries[2]["body"], (put_string(b"player") + struct.pack("<H", 9) + b"*****").hex())
        self.assertIn("error", entries[2])
        self.assertEqual((entries[3]["password"], entries[3]["password_ok"]), ("********", False))

    def test_without_a_password_to_compare_the_record_does_not_judge(self):
        _, entries = self.exchange([], [])
        self.assertEqual(entries[0]["password"], "********")
        self.assertNotIn("password_ok", entries[0])


if __name__ == "__main__":
    unittest.main()
