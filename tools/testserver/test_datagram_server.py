"""Checks of the scripted server itself: a script file, echo, split and recording (python3 -m unittest)."""

import os
import socket
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import datagram as dg  # noqa: E402


class ScriptedServer(unittest.TestCase):
    def run_server(self, script_lines, client):
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "steps.txt")
            record = os.path.join(folder, "record.txt")
            with open(script, "w", encoding="ascii") as f:
                f.write("\n".join(script_lines) + "\n")
            server = subprocess.Popen(
                [sys.executable, os.path.join(HERE, "gameserver.py"), "--script", script, "--record", record,
                 "--timeout", "300"],
                stdout=subprocess.PIPE, text=True)
            try:
                port = int(server.stdout.readline().split()[1])
                with socket.create_connection(("127.0.0.1", port), timeout=300) as sock:
                    client(sock)
                self.assertEqual(server.wait(timeout=300), 0)
            finally:
                if server.poll() is None:
                    server.kill()
                    server.wait()
                server.stdout.close()
            with open(record, encoding="ascii") as f:
                return f.read().splitlines()

    def receive(self, sock):
        data = sock.recv(4096)
        self.assertTrue(data, "server closed early")
        return data

    def read_datagrams(self, sock, count):
        decoder = dg.Decoder()
        got = []
        while len(got) < count:
            got += decoder.feed(self.receive(sock))
        return got, decoder

    def test_script_file_with_comments_echo_and_split(self):
        message = bytes(range(100))

        def client(sock):
            sock.sendall(dg.encode(b"ping") + dg.keepalive())
            got, decoder = self.read_datagrams(sock, 2)
            self.assertEqual([d.payload for d in got], [b"\x01\x02", b"ping"])
            # The split frame: the first 5 bytes (perhaps read together with the echo), then
            # nothing more until the go-ahead.
            while decoder.pending < 5:
                self.assertEqual(decoder.feed(self.receive(sock)), [])
            self.assertEqual(decoder.pending, 5)
            sock.sendall(dg.encode(b"go"))
            rest = []
            while not rest:
                rest = decoder.feed(self.receive(sock))
            self.assertEqual(rest[0].payload, message)

        record = self.run_server(["# a comment", "send 0102", "echo 1   # back to the client",
                                  "split %s 5" % message.hex()], client)
        self.assertEqual(record, ["DATAGRAM 05 70696e67", "KEEPALIVE", "DATAGRAM 05 676f", "CLOSED"])

    def test_broken_client_frame_is_recorded(self):
        def client(sock):
            sock.sendall(dg.pack_header(0, 20001, 0))
            sock.recv(10)  # the server stops reading and waits for the close

        record = self.run_server(["sleep 50"], client)
        self.assertEqual(record, ["ERROR length", "CLOSED"])


if __name__ == "__main__":
    unittest.main()
