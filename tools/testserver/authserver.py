#!/usr/bin/env python3
"""Scripted authorization server for the launcher's and the client's tests.

Speaks the login exchange over the datagram framing of datagram.py:

  request  id 7 (login):       string login, string password, byte client flag
  answer   id 7:               byte result, then
             result 0:  byte ticket empty flag (0 = valid), 16 ticket bytes (UUID, first three
                        groups little-endian), byte male, s16 server count,
                        count x (string host, u16 port, byte, byte), byte has value [, u64 value]
             result 12: u16 year, u16 month, u16 day
  request  id 1 (new account): string nick, string password, string e-mail, byte male,
                               u16 year, u16 month, u16 day; no answer

Strings are a u16 length and the bytes. Answers travel with no flags (plain), which both the
launcher and the client read. Every received message is recorded as one JSON line in the record
file (fields decoded, and the raw body in hex) so that tests can check what was sent. A password
is never recorded: its field holds one "*" per character and its bytes in the body are "*" (0x2a)
each, its length kept; with --password the record says whether it was that one ("password_ok").

The answer depends on the login: --answer LOGIN=RESULT (repeatable), else --result. Once it
listens, the port is printed as the first line of standard output ("PORT <n>") and written into
--port-file when given. Ends when its standard input closes or it is stopped. Standard library only.
"""

import argparse
import json
import os
import socketserver
import struct
import sys
import threading
import time
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import datagram as dg  # noqa: E402
import serverbase  # noqa: E402
from gamemessages import Reader as BodyReader, put_string  # noqa: E402

LOGIN = 7
NEW_ACCOUNT = 1


def message(message_id, body):
    """A plain frame: 8-byte datagram header with no flags, then u16 id and body."""
    return dg.encode(struct.pack("<H", message_id) + body, 0)


def login_answer(config, login):
    result = config.answers.get(login, config.result)
    body = bytes([result])
    if result == 0:
        ticket = uuid.UUID(config.ticket)
        body += bytes([config.ticket_status]) + ticket.bytes_le + bytes([config.male])
        servers = [(config.game_host, config.game_port)] + [("127.0.0.2", 1)] * config.extra_servers
        if config.no_game_server:
            servers = []
        claimed = len(servers) if config.claim_servers is None else config.claim_servers
        body += struct.pack("<h", claimed)
        for host, port in servers:
            body += put_string(host) + struct.pack("<H", port) + bytes([0xFF, 2])
        if config.value is None:
            body += bytes([0])
        else:
            body += bytes([1]) + struct.pack("<Q", config.value)
    elif result == 12:
        year, month, day = (int(x) for x in config.date.split("-"))
        body += struct.pack("<HHH", year, month, day)
    if config.cut:
        body = body[:max(len(body) - config.cut, 0)]
    return message(LOGIN, body)


class Config:
    pass


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        config = self.server.config
        decoder = dg.Decoder()
        while True:
            try:
                data = self.request.recv(65536)
            except OSError:
                return
            if not data:
                return
            try:
                frames = decoder.feed(data)
            except dg.DatagramError as error:
                self.server.record({"error": str(error)})
                return
            for frame in frames:
                if frame.keepalive:
                    continue
                if self.answer(config, frame.payload) is False:
                    return

    def answer(self, config, payload):
        if len(payload) < 2:
            self.server.record({"error": "payload without message id"})
            return False
        message_id = struct.unpack_from("<H", payload)[0]
        body = payload[2:]
        reader = BodyReader(body)
        entry = {"id": message_id, "body": None}
        # Where the password's bytes begin and end in the body (to its end when it is cut short).
        secret = None

        def password():
            nonlocal secret
            secret = (reader.pos + 2, len(body))
            text = reader.string()
            secret = (secret[0], reader.pos)
            if config.password is not None:
                entry["password_ok"] = text == config.password
            return "*" * len(text)

        try:
            if message_id == LOGIN:
                entry.update(login=reader.string(), password=password(), flag=reader.u8())
            elif message_id == NEW_ACCOUNT:
                entry.update(nick=reader.string(), password=password(), email=reader.string(),
                             male=reader.u8(), year=reader.u16(), month=reader.u16(), day=reader.u16())
            entry["complete"] = reader.at_end()
        except ValueError as error:
            entry["error"] = str(error)
        if secret is not None and secret[0] < secret[1]:
            body = body[:secret[0]] + b"*" * (secret[1] - secret[0]) + body[secret[1]:]
        entry["body"] = body.hex()
        self.server.record(entry)
        if message_id != LOGIN or "error" in entry:
            return None
        if config.hang_up:
            return False
        reply = b""
        if config.other_id is not None:
            # A whole frame with another message id, in the same write as the answer.
            reply += message(config.other_id, bytes([0]))
        if not config.silent:
            reply += login_answer(config, entry["login"])
        if config.junk_frame:
            # A frame of another kind first: the launcher must skip it.
            junk = struct.pack("<H", LOGIN) + b"\x00junk"
            self.request.sendall(dg.pack_header(0, len(junk), 0, magic=0x13) + junk)
        if not reply:
            return None
        if config.split:
            for i in range(len(reply)):
                self.request.sendall(reply[i:i + 1])
                time.sleep(0.002)
        else:
            self.request.sendall(reply)
        if config.close_after_answer:
            return False
        return None


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, address, config):
        super().__init__(address, Handler)
        self.config = config
        self.lock = threading.Lock()

    def record(self, entry):
        if not self.config.record:
            return
        with self.lock:
            with open(self.config.record, "a", encoding="utf-8") as out:
                out.write(json.dumps(entry) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", help="file that gets the listening port")
    parser.add_argument("--record", help="JSON-lines file of every received message")
    parser.add_argument("--password", help="the record notes whether a password sent was this one")
    parser.add_argument("--result", type=int, default=0, help="login result for logins not named by --answer")
    parser.add_argument("--answer", action="append", default=[], metavar="LOGIN=RESULT")
    parser.add_argument("--ticket", default="01234567-89AB-CDEF-0123-456789ABCDEF")
    parser.add_argument("--ticket-status", type=int, default=0)
    parser.add_argument("--game-host", default="127.0.0.1")
    parser.add_argument("--game-port", type=int, default=12201)
    parser.add_argument("--extra-servers", type=int, default=1, help="further game servers after the first")
    parser.add_argument("--date", default="2026-12-14", help="date of a result 12 answer")
    parser.add_argument("--split", action="store_true", help="send the answer one byte at a time")
    parser.add_argument("--junk-frame", action="store_true", help="send a frame of another kind first")
    parser.add_argument("--silent", action="store_true", help="record but never answer")
    parser.add_argument("--close-after-answer", action="store_true")
    parser.add_argument("--hang-up", action="store_true", help="close the connection instead of answering")
    parser.add_argument("--other-id", type=int, help="send a frame with this message id before the answer")
    parser.add_argument("--no-game-server", action="store_true", help="a result 0 answer with no game server")
    parser.add_argument("--value", type=int, help="the optional u64 value after the game servers")
    parser.add_argument("--male", type=int, default=1, help="the male flag of a result 0 answer")
    parser.add_argument("--claim-servers", type=int, help="the server count written, whatever follows it")
    parser.add_argument("--cut", type=int, default=0, help="leave this many bytes off the end of the answer")
    args = parser.parse_args()
    serverbase.check_loopback(parser, args.bind)

    config = Config()
    config.__dict__.update(vars(args))
    config.answers = {}
    for item in args.answer:
        login, _, result = item.rpartition("=")
        config.answers[login] = int(result)

    with Server((args.bind, args.port), config) as server:
        serverbase.serve(server, args.port_file)


if __name__ == "__main__":
    main()
