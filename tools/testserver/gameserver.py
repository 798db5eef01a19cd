#!/usr/bin/env python3
"""The scripted game server: the test server of the game client's connection.

Listens on 127.0.0.1 (never another address) and prints "PORT <n>" on its standard output once it
listens (serverbase.py), writing the number into --port-file as well when given. By default it accepts one connection and runs its script of steps against
it, while a reader thread decodes every frame the client sends and records it. With --serve it
accepts any number of connections, one after another or at once, runs the script on each (by
default "enter": the ticket exchange) and ends when its standard input closes: the run command's
game server. With --world it keeps a world instead of running steps (world.py): it takes the ticket,
offers the player, answers the player's selection with his data, his location's online players, the
areas' counters and the open games, answers area changes and chat, and records the rest; with
--battle-cue a lobby chat line saying the cue starts a battle (start data, looks, points, the turn,
the map objects), whose moves, doors, shots, traps and exchanges (the chest, a squad mate) it
answers; the end of the turn brings the
enemy's turn (a walk, a shot at an own unit, the player's trap going off under the enemy) and the
battle's end, a win when no enemy stands, offering the player again for the way back to the lobby;
--expect-fields adds the field values each client request must hold to the checks; it sends
keep-alives (every 10 s unless --keepalive-ms says otherwise) and ends, like --serve, when its
standard input closes, with status 1 when the world found a problem or --expect-ids was not met.
The world also answers a unit update (20) with the unit record, its raises and new perks applied
when the rules of unitrules.py allow them all, else unchanged.
In the world a --player name beginning with "new" first creates its team (13, checked) and a public
"/whois NAME" chat line is answered with that player's details (19).
With --room (and --battle-prototypes or --battle-check) the world keeps pre-game rooms (room.py):
a client creates (101) or joins (104) a game, the creator's requests (105 to 108, 110), the ready
marks (109) and leaving (201) are answered with the room's state (103) or, for leaving, the lobby
(51); scripted players join, get ready and leave (--room-step-ms apart), and the start (110)
begins the battle of --battle-cue.
Steps come from the command line (one argument each) and/or a script file (one step
a line, "#" starts a comment).

Framing steps (HEX is a byte string in hexadecimal, FLAGS a number such as 7 or 0x80):
  send HEX [FLAGS]        one framed message (flags default 7: checksum, zlib when >= 60 bytes,
                          scrambled)
  burst HEX [HEX ...]     several framed messages (flags 7) in one write
  split HEX CUT [CUT ...] one framed message (flags 7) written in pieces cut at the given byte
                          offsets; before each further piece the server takes one more datagram
                          from the client (a go-ahead), so the client has read the earlier piece
  raw HEX                 bytes as they are
  keepalive               one keep-alive frame
  max-length              a valid frame of exactly 20000 payload bytes (no flags, all "M")
  wait N                  wait until N datagrams (keep-alives not counted) arrived in all
  echo N                  take the next N datagrams and send each payload back with flags 7
                          ("split", "echo" and "expect" take datagrams in arrival order, each once)
  sleep MS                pause
  wait-close              wait until the client closes the connection
Game message steps (message bodies from gamemessages.py; NAME=VALUE sets a field, "now" is the
current file time, a number may be written 0x..., a value beginning with "[" or "{" is JSON written
without spaces, such as items=[{"id":7}], and records the server does not model are hexadecimal):
  expect ID [NAME=VALUE ...]  take the next datagram; it must be message ID, read exactly to its
                          end, with the given field values
  reply ID [NAME=VALUE ...]   send server message ID (flags 7); missing fields are 0 or empty
  answer ID [silent] [NAME=VALUE ...]
                          take the next datagram; it must be battle request ID, read exactly to its
                          end; then play the server's answer to it:
                            208 move       210 with the unit (kind 4, state 0) on the asked cell,
                                           owner=side (default 1), radius (default 3) - unless
                                           "silent": a move can be left unanswered
                            213 door       210 with the door (kind 1, id=door, state, default 1) on
                                           the asked cell, then 206 with move= and common= points
                            214 container  216 for the unit and the object, an empty container
                                           (or container=JSON)
                            219 attack     209 (effect=HEX, default zeros), then 207 for target=
                                           (default the attacker) with condition=JSON
                            218, 220-222   the same message back (220 with proto = the request's
                                           value, 222 with owner=player and trap = the item id)
  kinds JSON              from now on read the items of these prototypes with their kind block,
                          e.g. kinds {"1101":"weapon","1201":"armor"}
  enter [NAME=VALUE ...]  the ticket exchange: expect message 17 (with --ticket, the ticket must
                          be that one, else the answer refuses), then reply 17 with accepted=1,
                          male=1, time=now unless given
Faults:
  bad-magic               a frame whose magic is 0x13
  bad-checksum            a checksummed frame whose checksum is off by one
  bad-zlib                a checksummed frame flagged compressed whose zlib stream is cut short
  oversize                a header announcing 20001 bytes, followed by 64 bytes
  truncated               a header announcing 100 bytes, 10 of them, then the connection closes
  close                   close the connection at once

After the last step the server keeps reading until the client closes (or --timeout passes).

The record file (--record) gets one line per event, flushed at once:
  DATAGRAM <wire flags, 2 hex digits> <payload hex>   a message (payload unscrambled, inflated)
  KEEPALIVE                                           a keep-alive frame
  ERROR <magic|length|checksum|inflate>               a broken frame (reading stops)
  CLOSED                                              reading ended: the client closed, or a frame broke
The message file (--messages) gets one JSON line per game message the client sent: id, name,
fields, complete (read exactly to its end), body (hex); --serve also writes them to standard error.
--hold-reading PATH makes the server read nothing until that file exists (a full send buffer).
--read-size N makes the server take at most N bytes per read (1: a peer that reads one byte at a
time).
--receive-buffer N fixes the system's receive buffer of the connection at N bytes (the system may
double it) instead of letting it grow with the traffic: a slow peer then holds a known amount.

Exit status: 0 when every step ran, 1 on a step that failed or timed out, 2 on a usage error.
"""

import argparse
import json
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import datagram as dg  # noqa: E402
import gamemessages as gm  # noqa: E402
import serverbase  # noqa: E402
import world as worldmodule  # noqa: E402
import shop  # noqa: E402
import room as roommodule  # noqa: E402


class StepError(Exception):
    pass


def parse_hex(text):
    try:
        return bytes.fromhex(text)
    except ValueError:
        raise StepError("not hexadecimal: %r" % text) from None


def parse_int(text):
    try:
        return int(text, 0)
    except ValueError:
        raise StepError("not a number: %r" % text) from None


class Recorder:
    """The record file, the message file and (with --serve) standard error, shared by connections."""

    def __init__(self, record_path=None, messages_path=None, echo=False):
        self._lock = threading.Lock()
        self._record = open(record_path, "w", encoding="ascii") if record_path else None
        self._messages = open(messages_path, "w", encoding="utf-8") if messages_path else None
        self._echo = echo

    def note(self, line):
        with self._lock:
            if self._record is not None:
                self._record.write(line + "\n")
                self._record.flush()

    def message(self, entry):
        line = json.dumps(entry, sort_keys=True)
        with self._lock:
            if self._messages is not None:
                self._messages.write(line + "\n")
                self._messages.flush()
            if self._echo:
                sys.stderr.write("gameserver: message %s\n" % line)
                sys.stderr.flush()

    def say(self, text):
        if self._echo:
            with self._lock:
                sys.stderr.write("gameserver: %s\n" % text)
                sys.stderr.flush()

    def close(self):
        for f in (self._record, self._messages):
            if f is not None:
                f.close()


def describe(payload):
    """The decoded game message of a payload, or a note on why it is none."""
    try:
        return gm.decode_client_message(payload)
    except gm.BodyError as error:
        return {"error": str(error), "body": payload.hex()}


class Connection:
    """One accepted client: a locked writer, a reader thread and the record."""

    def __init__(self, sock, record, timeout, hold_path=None, ticket=None, read_size=65536):
        self.sock = sock
        self._hold_path = hold_path
        self._read_size = read_size
        self.timeout = timeout
        self._record = record
        self.ticket = ticket
        self._write_lock = threading.Lock()
        self._state = threading.Condition()
        self.received = []  # datagrams other than keep-alives, in order
        self.consumed = 0  # how many of them "split" and "echo" have used up
        self.closed = False
        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()

    def _note(self, line):
        if self._record is not None:
            self._record.note(line)

    def _read_loop(self):
        decoder = dg.Decoder()
        # A client whose peer reads nothing fills the system buffers: lets tests see that state.
        deadline = time.monotonic() + self.timeout
        while self._hold_path and not os.path.exists(self._hold_path) and time.monotonic() < deadline:
            time.sleep(0.01)
        while True:
            try:
                data = self.sock.recv(self._read_size)
            except OSError:
                data = b""
            if not data:
                break
            try:
                datagrams = decoder.feed(data)
            except dg.DatagramError as error:
                with self._state:
                    self._note("ERROR " + error.kind)
                break
            with self._state:
                for d in datagrams:
                    if d.keepalive:
                        self._note("KEEPALIVE")
                    else:
                        self._note("DATAGRAM %02x %s" % (d.wire_flags, d.payload.hex()))
                        if self._record is not None:
                            self._record.message(describe(d.payload))
                        self.received.append(d)
                self._state.notify_all()
        with self._state:
            self.closed = True
            self._note("CLOSED")
            self._state.notify_all()

    def write(self, data):
        # A client that drops the connection on a broken frame may be gone before the next write:
        # that is the client's answer, not a failure of the script.
        with self._write_lock:
            try:
                self.sock.sendall(data)
            except (BrokenPipeError, ConnectionResetError):
                pass

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + self.timeout
        with self._state:
            while not predicate():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise StepError("timed out waiting for " + what)
                self._state.wait(left)

    def wait_count(self, count):
        def enough():
            if len(self.received) >= count:
                return True
            if self.closed:
                raise StepError("client closed before %d datagrams arrived" % count)
            return False
        self.wait_for(enough, "%d datagrams" % count)

    def close_now(self):
        with self._write_lock:
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self.wait_for(lambda: self.closed, "the reader to stop")
        self.sock.close()


def run_step(conn, words):
    name, args = words[0], words[1:]
    if name == "send":
        flags = parse_int(args[1]) if len(args) > 1 else dg.FLAGS_MESSAGE
        conn.write(dg.encode(parse_hex(args[0]), flags))
    elif name == "burst":
        conn.write(b"".join(dg.encode(parse_hex(a)) for a in args))
    elif name == "split":
        frame = dg.encode(parse_hex(args[0]))
        cuts = [parse_int(a) for a in args[1:]]
        if cuts != sorted(cuts) or any(c <= 0 or c >= len(frame) for c in cuts):
            raise StepError("cuts must rise inside the %d-byte frame" % len(frame))
        start = 0
        for cut in cuts + [len(frame)]:
            if start:
                conn.wait_count(conn.consumed + 1)
                conn.consumed += 1
            conn.write(frame[start:cut])
            start = cut
    elif name == "raw":
        conn.write(parse_hex(args[0]))
    elif name == "keepalive":
        conn.write(dg.keepalive())
    elif name == "max-length":
        conn.write(dg.pack_header(0, dg.MAX_PAYLOAD, 0) + b"M" * dg.MAX_PAYLOAD)
    elif name == "wait":
        conn.wait_count(parse_int(args[0]))
    elif name == "echo":
        first = conn.consumed
        count = parse_int(args[0])
        conn.wait_count(first + count)
        conn.consumed += count
        for d in conn.received[first:first + count]:
            conn.write(dg.encode(d.payload))
    elif name == "expect":
        expect_message(conn, parse_int(args[0]), args[1:])
    elif name == "reply":
        reply_message(conn, parse_int(args[0]), args[1:])
    elif name == "enter":
        enter(conn, args)
    elif name == "kinds":
        set_item_kinds(args[0])
    elif name == "answer":
        answer_request(conn, parse_int(args[0]), args[1:])
    elif name == "sleep":
        time.sleep(parse_int(args[0]) / 1000.0)
    elif name == "wait-close":
        conn.wait_for(lambda: conn.closed, "the client to close")
    elif name == "bad-magic":
        conn.write(dg.pack_header(dg.FLAG_CHECKSUM, 3, dg.checksum(b"bad"), magic=0x13) + b"bad")
    elif name == "bad-checksum":
        frame = bytearray(dg.encode(b"broken checksum"))
        frame[6] ^= 0x01
        conn.write(bytes(frame))
    elif name == "bad-zlib":
        cut = dg.zlib.compress(b"z" * 200)[:-6]
        conn.write(dg.pack_header(dg.FLAG_CHECKSUM | dg.FLAG_COMPRESSED, len(cut), dg.checksum(cut)) + cut)
    elif name == "oversize":
        conn.write(dg.pack_header(0, dg.MAX_PAYLOAD + 1, 0) + b"O" * 64)
    elif name == "truncated":
        conn.write(dg.pack_header(0, 100, 0) + b"T" * 10)
        conn.close_now()
    elif name == "close":
        conn.close_now()
    else:
        raise StepError("unknown step %r" % name)


def set_item_kinds(text):
    try:
        kinds = json.loads(text)
    except ValueError as error:
        raise StepError("kinds: not JSON: %s" % error) from None
    if not isinstance(kinds, dict) or any(v not in gm.ITEM_BLOCKS for v in kinds.values()):
        raise StepError("kinds: expected an object of prototype ids to \"weapon\" or \"armor\"")
    gm.ITEM_KINDS.update((int(k), v) for k, v in kinds.items())


def next_message(conn):
    """The next datagram in arrival order as a decoded game message."""
    conn.wait_count(conn.consumed + 1)
    payload = conn.received[conn.consumed].payload
    conn.consumed += 1
    return describe(payload)


def parse_values(words):
    try:
        return gm.parse_assignments(words)
    except gm.BodyError as error:
        raise StepError(str(error)) from None


def expect_message(conn, message_id, words):
    entry = next_message(conn)
    if entry.get("id") != message_id:
        raise StepError("expected message %d, got %s" % (message_id, json.dumps(entry)))
    if not entry.get("complete", False):
        raise StepError("message %d not read exactly to its end: %s" % (message_id, json.dumps(entry)))
    fields = entry.get("fields", {})
    for name, value in parse_values(words).items():
        if fields.get(name) != value:
            raise StepError("message %d: %s is %r, expected %r" % (message_id, name, fields.get(name), value))
    return entry


def reply_message(conn, message_id, words):
    send_message(conn, message_id, parse_values(words))


def answer_request(conn, message_id, words):
    """Takes battle request `message_id` and sends what the server answers to it."""
    silent = "silent" in words
    given = parse_values([w for w in words if w != "silent"])
    fields = expect_message(conn, message_id, [])["fields"]
    unit = fields.get("unit", 0)
    if message_id == 208:
        if not silent:
            send_message(conn, 210, {"objects": [{
                "kind": 4, "state": 0, "cell": fields["cell"], "id": unit, "side": given.get("side", 1),
                "radius": given.get("radius", 3.0)}]})
    elif message_id == 213:
        send_message(conn, 210, {"objects": [{
            "kind": 1, "state": given.get("state", 1), "cell": fields["cell"], "id": given.get("door", 0)}]})
        send_message(conn, 206, {"unit": unit, "first": given.get("move", 0), "second": given.get("common", 0)})
    elif message_id == 214:
        send_message(conn, 216, {"unit": unit, "target": fields["object"], "container": given.get("container", {})})
    elif message_id == 219:
        send_message(conn, 209, {"effect": given.get("effect", "00" * 31)})
        send_message(conn, 207, {"unit": given.get("target", unit), "condition": given.get("condition", {}),
                                 "first": given.get("first", 0), "second": given.get("second", 0)})
    elif message_id == 218:
        send_message(conn, 218, {"unit": unit})
    elif message_id == 220:
        send_message(conn, 220, {"unit": unit, "proto": fields["value"], "cell": fields["cell"]})
    elif message_id == 221:
        send_message(conn, 221, {"unit": unit, "id": fields["id"]})
    elif message_id == 222:
        send_message(conn, 222, {"owner": given.get("player", 0), "trap": fields["id"]})
    else:
        raise StepError("answer: no answer rule for message %d" % message_id)


def send_message(conn, message_id, values):
    try:
        payload = gm.encode_server_message(message_id, values)
    except (gm.BodyError, ValueError, TypeError) as error:
        raise StepError(str(error)) from None
    conn.write(dg.encode(payload))


def enter(conn, words):
    entry = expect_message(conn, 17, [])
    ticket = entry["fields"]["ticket"]
    answer = {"accepted": 1, "male": 1, "time": "now"}
    if conn.ticket and ticket.upper() != conn.ticket.upper():
        answer["accepted"] = 0
    answer.update((k, v) for k, v in (w.split("=", 1) for w in words if "=" in w))
    if conn._record is not None:
        conn._record.say("ticket %s, answer %s" % ("accepted" if int(answer["accepted"]) else "refused", answer))
    reply_message(conn, 17, ["%s=%s" % item for item in answer.items()])


def read_steps(options):
    steps = []
    if options.script:
        with open(options.script, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    steps.append(line.split())
    steps += [s.split() for s in options.steps if s.strip()]
    return steps


def keepalive_loop(conn, interval_ms, stop):
    while not stop.wait(interval_ms / 1000.0):
        try:
            conn.write(dg.keepalive())
        except OSError:
            return


def run_connection(sock, recorder, options, steps):
    """Runs the steps on one accepted connection; 0 when every step ran, else 1."""
    conn = Connection(sock, recorder, options.timeout, options.hold_reading, options.ticket,
                      max(1, options.read_size))
    stop = threading.Event()
    if options.keepalive_ms > 0:
        threading.Thread(target=keepalive_loop, args=(conn, options.keepalive_ms, stop), daemon=True).start()
    status = 0
    try:
        for words in steps:
            run_step(conn, words)
        conn.wait_for(lambda: conn.closed, "the client to close")
    except (StepError, OSError, IndexError) as error:
        print("step failed: %s" % error, file=sys.stderr, flush=True)
        status = 1
    stop.set()
    try:
        sock.close()
    except OSError:
        pass
    return status


def serve_connections(listener, recorder, handle):
    """Accepts connections until standard input closes and runs handle(sock) on each in its own
    thread; returns the threads."""
    listener.settimeout(None)
    threads = []

    def accept_loop():
        while True:
            try:
                sock, address = listener.accept()
            except OSError:
                return
            recorder.say("connection from %s:%d" % address[:2])
            thread = threading.Thread(target=handle, args=(sock,), daemon=True)
            threads.append(thread)
            thread.start()

    threading.Thread(target=accept_loop, daemon=True).start()
    serverbase.wait_for_stdin_close()
    listener.close()
    return list(threads)


def serve_forever(listener, recorder, options, steps):
    """Runs the steps on every connection until standard input closes."""
    def handle(sock):
        status = run_connection(sock, recorder, options, steps)
        recorder.say("connection closed (steps %s)" % ("done" if status == 0 else "failed"))

    serve_connections(listener, recorder, handle)
    return 0


def run_world_connection(sock, recorder, options, world):
    """Feeds what one client sends to the world until the client closes."""
    conn = Connection(sock, recorder, options.timeout, options.hold_reading, options.ticket,
                      max(1, options.read_size))
    session = world.connect(lambda payload: conn.write(dg.encode(payload)))
    stop = threading.Event()
    threading.Thread(target=keepalive_loop, args=(conn, options.keepalive_ms or 10000, stop), daemon=True).start()
    while True:
        # Answers are written outside the reader's lock: a client slow to read must not stop it.
        with conn._state:
            while conn.consumed == len(conn.received) and not conn.closed:
                conn._state.wait(1.0)
            payloads = [d.payload for d in conn.received[conn.consumed:]]
            conn.consumed = len(conn.received)
            closed = conn.closed
        for payload in payloads:
            world.receive(session, payload)
        if closed and not payloads:
            break
    world.disconnect(session)
    stop.set()
    try:
        sock.close()
    except OSError:
        pass


def parse_faults(words):
    faults = {}
    for word in words:
        kind, _, message_id = word.partition(":")
        if kind not in worldmodule.FAULTS or not message_id.isdigit():
            raise ValueError("a fault is cut:ID or overlong:ID, not %r" % word)
        faults[int(message_id)] = kind
    return faults


def parse_expected_fields(words):
    """ID:JSON words (a JSON object of field values each) as message id -> the list of the objects
    in the order given."""
    expected = {}
    for word in words:
        message_id, _, text = word.partition(":")
        try:
            fields = json.loads(text)
        except ValueError:
            fields = None
        if not message_id.isdigit() or not isinstance(fields, dict):
            raise ValueError("expected fields are ID:JSON-object, not %r" % word)
        expected.setdefault(int(message_id), []).append(fields)
    return expected


def battle_plan(options):
    """The world's battle from the options; None without a cue."""
    if not options.battle_cue and not options.room:
        return None
    return worldmodule.BattlePlan(cue=options.battle_cue, setting=options.battle_setting, seed=options.battle_seed,
                                  map_folder=options.battle_prototypes, check=options.battle_check,
                                  double_open=options.battle_double_open)


def tick_loop(world, stop):
    """Lets the world's rooms play their scripted steps until `stop` is set."""
    while not stop.wait(0.02):
        world.tick()


def serve_world(listener, recorder, options):
    """Serves the world until standard input closes; 1 when a check failed."""
    world = worldmodule.World(ticket=options.ticket, name=options.player, areas=options.areas,
                              fillers=options.players, games=options.games, faults=parse_faults(options.fault),
                              unknown_area=options.unknown_area, invite=options.invite, greeting=options.greeting,
                              battle=battle_plan(options), expected_fields=parse_expected_fields(options.expect_fields))
    if options.shop:
        world.shop = shop.ShopKeeper(options.shop, options.shop_free_places)
    world.player_level = options.player_level
    world.trade_partner = options.trade_partner
    ticking = threading.Event()
    if options.room:
        world.enable_rooms(roommodule.RoomPlan(step_ms=options.room_step_ms), say=recorder.say)
        threading.Thread(target=tick_loop, args=(world, ticking), daemon=True).start()
    threads = serve_connections(listener, recorder, lambda sock: run_world_connection(sock, recorder, options, world))
    ticking.set()
    # What a client sent before it closed counts: each connection works off its last messages.
    for thread in threads:
        thread.join(options.timeout)
    expected = [int(i) for i in options.expect_ids.split(",") if i] if options.expect_ids is not None else None
    problems = world.check(expected)
    for problem in problems:
        print("world: %s" % problem, file=sys.stderr, flush=True)
    if not problems:
        print("world: checks passed", file=sys.stderr, flush=True)
    for connection, unit_id, reason in world.unit_refusals or []:
        print("world: connection %d: unit update of unit %d refused: %s" % (connection, unit_id, reason),
              file=sys.stderr, flush=True)
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0, help="loopback port (0: the system picks one)")
    parser.add_argument("--port-file", help="file that gets the listening port")
    parser.add_argument("--script", help="file of steps, one a line")
    parser.add_argument("--record", help="file that records what the client sends")
    parser.add_argument("--messages", help="JSON-lines file of the game messages the client sends")
    parser.add_argument("--ticket", help="the only ticket the enter step accepts")
    parser.add_argument("--serve", action="store_true",
                        help="accept connections until standard input closes (steps default to \"enter\")")
    parser.add_argument("--world", action="store_true", help="keep a world and answer the clients (see above)")
    parser.add_argument("--player", default="tester", help="world: the name of the first client's player")
    parser.add_argument("--areas", type=lambda t: [int(a) for a in t.split(",") if a], default=[1, 2, 3, 4],
                        help="world: the known area ids, the start area first (default 1,2,3,4)")
    parser.add_argument("--players", type=int, default=0, help="world: more players online in the start area")
    parser.add_argument("--games", type=int, default=0, help="world: open games in the game list")
    parser.add_argument("--fault", action="append", default=[], metavar="KIND:ID",
                        help="world: cut:ID drops the last byte of every message ID sent, overlong:ID adds one")
    parser.add_argument("--unknown-area", type=int, help="world: an area id the world info names besides the known")
    parser.add_argument("--invite", metavar="NAME", help="world: NAME invites each player to trade in the lobby")
    parser.add_argument("--trade-partner", metavar="NAME",
                        help="world: NAME invites whoever says \"!trade\" in the lobby and trades with him")
    parser.add_argument("--greeting", metavar="TEXT", help="world: a chat line each player gets in the lobby")
    parser.add_argument("--battle-cue", metavar="TEXT",
                        help="world: a chat line TEXT in the lobby starts a battle against two enemies")
    parser.add_argument("--battle-prototypes", metavar="DIR",
                        help="world: the prototype folder the battle's map check value comes from")
    parser.add_argument("--battle-check", type=lambda t: int(t, 0), metavar="N",
                        help="world: send N as the battle's map check value instead (e.g. a wrong one)")
    parser.add_argument("--battle-setting", type=int, default=3, help="world: the battle's map setting")
    parser.add_argument("--battle-seed", type=int, default=12345, help="world: the battle's map seed")
    parser.add_argument("--shop", choices=shop.KINDS,
                        help="world: answer the shop's requests with an assortment of this kind")
    parser.add_argument("--shop-free-places", type=int, default=20, help="world: the shop's free places")
    parser.add_argument("--player-level", type=int, default=2, help="world: the level of the players who connect")
    parser.add_argument("--room", action="store_true",
                        help="world: keep pre-game rooms whose start (110) begins the battle")
    parser.add_argument("--room-step-ms", type=int, default=500,
                        help="world: the time between two steps of a room's scripted players")
    parser.add_argument("--battle-double-open", action="store_true",
                        help="world: opening the chest answers with the chest, then a squad mate's backpack")
    parser.add_argument("--expect-ids", metavar="IDS",
                        help="world: the ids every client must send, in order (e.g. 17,15,18)")
    parser.add_argument("--expect-fields", action="append", default=[], metavar="ID:JSON",
                        help="world: the field values of the next message ID a client sends, e.g. "
                             "208:{\"unit\":102,\"cell\":[28,40]} (repeat for each message, in order)")
    parser.add_argument("--keepalive-ms", type=int, default=0, help="send a keep-alive this often")
    parser.add_argument("--hold-reading", metavar="PATH", help="read nothing until this file exists")
    parser.add_argument("--read-size", type=int, default=65536, help="most bytes taken per read")
    parser.add_argument("--receive-buffer", type=int, default=0,
                        help="fix the connection's receive buffer at this many bytes (0: system tuning)")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds any wait may take")
    parser.add_argument("steps", nargs="*", help="steps run after those of the script file")
    options = parser.parse_args()
    try:
        steps = read_steps(options)
    except OSError as error:
        print("cannot read script: %s" % error, file=sys.stderr)
        return 2
    try:
        parse_faults(options.fault)
        parse_expected_fields(options.expect_fields)
    except ValueError as error:
        parser.error(str(error))
    if options.serve and not steps:
        steps = [["enter"]]
    if options.battle_cue and options.battle_prototypes is None and options.battle_check is None:
        parser.error("--battle-cue needs --battle-prototypes or --battle-check")
    if options.room and options.battle_prototypes is None and options.battle_check is None:
        parser.error("--room needs --battle-prototypes or --battle-check")

    listener = serverbase.listen(options.port, backlog=8 if options.serve or options.world else 1,
                                 receive_buffer=options.receive_buffer)
    listener.settimeout(options.timeout)
    serverbase.announce(listener.getsockname()[1], options.port_file)

    recorder = Recorder(options.record, options.messages, echo=options.serve or options.world)
    try:
        if options.world:
            return serve_world(listener, recorder, options)
        if options.serve:
            return serve_forever(listener, recorder, options, steps)
        try:
            sock, _ = listener.accept()
        except socket.timeout:
            print("no client connected", file=sys.stderr)
            return 1
        listener.close()
        return run_connection(sock, recorder, options, steps)
    finally:
        recorder.close()


if __name__ == "__main__":
    sys.exit(main())
