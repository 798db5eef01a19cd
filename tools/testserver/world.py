"""The world of the game server's world mode: players, areas, games and chat, kept while the server
runs, and the answers to what the clients send.

`World.receive(session, payload)` takes one message a client sent and hands the answers to the
sessions' send functions; nothing here touches a socket, so the tests drive it directly. Every
message a client sends is recorded on its session; what the world finds wrong with the traffic (a
message read short or long, a player id that is not the session's, a second ticket, a message
before the ticket) is kept in `problems`, and `check` adds the differences from an expected order of
message ids. The client is never trusted: a malformed message is recorded and answered with nothing.

Written from the message descriptions on its own, apart from the client's C++ code.
Standard library only.
"""

import struct
import threading

import gamemessages as gm

LEAVE_SHOP_AREA = 0xFFFF
# Faults the world applies to every message of an id it sends, on request.
FAULTS = ("cut", "overlong")
# Prototypes and face elements of the game's data set that the squad wears.
ARMOR_PROTO = 1001
WEAPON_PROTO = 1101


class Session:
    """One connected client: its player, its area and what it sent."""

    def __init__(self, index, send, player):
        self.index = index
        self.send = send
        self.player = player
        self.area = player["area"]
        self.entered = False
        self.selected = False
        self.logged_out = False
        self.received = []  # decoded messages, in order


class World:
    """The state every connection shares. `areas` are the area ids the world knows (the first is
    where players start); `fillers` other players online in the start area; `games` open games;
    `faults` maps a server message id to "cut" (its last byte dropped) or "overlong" (a byte
    added); `unknown_area` an area id the world info names beside the known ones; `invite` the
    name of a player who invites each player to trade once he stands in the lobby; `greeting` a
    chat line from the server's side at the same time."""

    def __init__(self, ticket=None, name="tester", areas=(1, 2, 3, 4), fillers=0, games=0, faults=None,
                 unknown_area=None, invite=None, greeting=None, clock=gm.filetime_now):
        self.ticket = ticket.upper() if ticket else None
        self.name = name
        self.areas = list(areas) or [1]
        self.faults = dict(faults or {})
        self.unknown_area = unknown_area
        self.invite = invite
        self.greeting = greeting
        self.clock = clock
        self.sessions = []
        self.problems = []
        self.fillers = [self._filler(i) for i in range(fillers)]
        self.games = [self._game(i) for i in range(games)]
        self._lock = threading.RLock()

    # ---- Made-up content ----

    def _filler(self, index):
        # Every seventh a moderator, every fifth silenced for an hour: the lists' marks show up.
        return {"name": "player%03d" % (index + 1), "level": 1 + index % 30, "clan": 0, "male": index % 2,
                "flags": 0x40 if index % 7 == 3 else 0,
                "silenced": self.clock() + 36_000_000_000 if index % 5 == 4 else 0}

    def _game(self, index):
        return {"id": 1000 + index, "type": index % 2, "turn_time": 40000 + 10000 * (index % 9),
                "host": "player%03d" % (index + 1), "title": "Game %d" % (index + 1), "count": 1 + index % 4,
                "locked": index % 3 == 2}

    def _new_player(self, index):
        suffix = "" if index == 1 else str(index)
        player_id = 100 * index
        return {"id": player_id, "units": [player_id + 1, player_id + 2, player_id + 3], "area": self.areas[0],
                "name": self.name + suffix, "male": 1, "level": 2, "experience": 150, "money": 5000,
                "won": 3, "lost_games": 1, "killed": 12, "lost": 2, "damage_given": 900, "damage_taken": 400}

    def player_data(self, session):
        """The body of the player data message of a session's player: a dressed squad."""
        player = session.player
        squad = []
        for slot, unit_id in enumerate(player["units"]):
            armor, weapon = unit_id * 10 + 1, unit_id * 10 + 2
            squad.append({
                "unit": {"id": unit_id, "owner": player["id"], "name": "Unit%d" % (slot + 1),
                         "equipped": [armor, weapon, 0], "face": {"permanent": self._face(slot)},
                         "details": {"feature": 1, "skill": 5, "skills": [10] * gm.SKILL_COUNT, "percs": []}},
                "container": {"owner": unit_id, "capacity": 10, "items": [
                    {"id": armor, "proto": ARMOR_PROTO, "armor": {}},
                    {"id": weapon, "proto": WEAPON_PROTO, "weapon": {}}]}})
        return gm.encode_player_data({"player": player, "storage": {"owner": player["id"], "capacity": 50},
                                      "squad": squad})

    @staticmethod
    def _face(slot):
        """The permanent face elements of a man by appearance slot: body, face, eyes, hair (one of
        three by squad slot), undershirt, shoes and pants; the other slots stay empty."""
        face = [0] * gm.FACE_SLOTS
        face[0], face[1], face[2], face[6], face[7], face[9], face[10] = 1, 11, 15, 61 + slot % 3, 16, 18, 17
        return face

    # ---- Sessions ----

    def connect(self, send):
        """A new client; `send` takes the payload of one message."""
        with self._lock:
            session = Session(len(self.sessions) + 1, send, self._new_player(len(self.sessions) + 1))
            self.sessions.append(session)
            return session

    def disconnect(self, session):
        with self._lock:
            was_in = session.selected and not session.logged_out
            session.logged_out = True
            if was_in:
                self._tell_area(session.area, 53, {"name": session.player["name"]}, but=session)

    def _send(self, session, message_id, values=None, body=None):
        payload = struct.pack("<h", message_id) + (body if body is not None else
                                                   gm.encode_fields(gm.SERVER_MESSAGES[message_id][1], values or {}))
        fault = self.faults.get(message_id)
        if fault == "cut" and len(payload) > 2:
            payload = payload[:-1]
        elif fault == "overlong":
            payload += b"\x00"
        session.send(payload)

    def _online(self, area):
        players = [s.player for s in self.sessions if s.selected and not s.logged_out and s.area == area]
        if area == self.areas[0]:
            players += self.fillers
        return players

    def _online_entry(self, player):
        return {k: player.get(k, 0) for k in ("name", "level", "clan", "male", "flags", "silenced")}

    def _tell_area(self, area, message_id, values, but=None):
        for other in self.sessions:
            if other is not but and other.selected and not other.logged_out and other.area == area:
                self._send(other, message_id, values)

    def _enter_area(self, session):
        online = gm.encode_online_players([self._online_entry(p) for p in self._online(session.area)])
        self._send(session, 51, body=struct.pack("<H", session.area) + online)
        self._send_world_info(session)

    def _send_world_info(self, session):
        areas = [{"area": a, "players": len(self._online(a)), "clan": 0} for a in self.areas]
        if self.unknown_area is not None:
            areas.append({"area": self.unknown_area, "players": 1, "clan": 0})
        self._send(session, 55, {"areas": areas})

    # ---- What clients send ----

    def receive(self, session, payload):
        with self._lock:
            try:
                entry = gm.decode_client_message(payload)
            except gm.BodyError as error:
                self._problem(session, str(error))
                return
            session.received.append(entry)
            message_id = entry["id"]
            if "error" in entry or ("fields" in entry and not entry.get("complete")):
                self._problem(session, "message %d not read exactly to its end: %s" % (message_id, entry["body"]))
                return
            if message_id == 17:
                self._on_ticket(session, entry["fields"]["ticket"])
            elif not session.entered:
                self._problem(session, "message %d before the ticket was taken" % message_id)
            elif message_id == 15:
                self._on_select(session, entry["fields"]["player"])
            elif message_id == 51:
                self._on_area(session, entry["fields"]["area"])
            elif message_id == 54:
                self._on_chat(session, entry["fields"]["receiver"], entry["fields"]["text"])
            elif message_id == 18:
                self.disconnect(session)

    def _problem(self, session, text):
        self.problems.append("connection %d: %s" % (session.index, text))

    def _on_ticket(self, session, ticket):
        if session.entered:
            self._problem(session, "a second ticket")
            return
        accepted = self.ticket is None or ticket.upper() == self.ticket
        if not accepted:
            self._send(session, 17, {"accepted": 0})
            return
        session.entered = True
        self._send(session, 17, {"accepted": 1, "male": session.player["male"], "time": self.clock()})
        player = session.player
        self._send(session, 9, {"players": [{"id": player["id"], "name": player["name"], "level": player["level"]}]})

    def _on_select(self, session, player_id):
        if player_id != session.player["id"]:
            self._problem(session, "selected player %d, not the offered %d" % (player_id, session.player["id"]))
            return
        first = not session.selected
        session.selected = True
        self._send(session, 16, body=self.player_data(session))
        self._enter_area(session)
        self._send(session, 102, body=gm.encode_game_list(self.games))
        if first:
            self._announce(session)
        if self.greeting:
            self._send(session, 54, {"sender": self.fillers[0]["name"] if self.fillers else "server",
                                     "receiver": "", "text": self.greeting})
        if self.invite:
            self._send(session, 76, {"partner": self.invite})

    def _announce(self, session):
        body = gm.encode_online_player(self._online_entry(session.player))
        for other in self.sessions:
            if other is not session and other.selected and not other.logged_out and other.area == session.area:
                self._send(other, 52, body=body)

    def _on_area(self, session, area):
        if not session.selected:
            self._problem(session, "entered area %d before selecting a player" % area)
            return
        if area == LEAVE_SHOP_AREA:
            self._enter_area(session)
            return
        if area not in self.areas:
            self._problem(session, "asked for the unknown area %d" % area)
            return
        if area != session.area:
            self._tell_area(session.area, 53, {"name": session.player["name"]}, but=session)
            session.area = area
            session.player["area"] = area
            self._announce(session)
        self._enter_area(session)

    def _on_chat(self, session, receiver, text):
        line = {"sender": session.player["name"], "receiver": receiver, "text": text}
        if not receiver:
            self._tell_area(session.area, 54, line)
            return
        for other in self.sessions:
            if other is not session and not other.logged_out and other.player["name"] == receiver:
                self._send(other, 54, line)
        self._send(session, 54, line)

    # ---- Checks ----

    def check(self, expected_ids=None):
        """The problems found, plus, when `expected_ids` is given, every connection whose message
        ids differ from that order."""
        with self._lock:
            problems = list(self.problems)
            if expected_ids is not None:
                for session in self.sessions:
                    got = [e["id"] for e in session.received]
                    if got != list(expected_ids):
                        problems.append("connection %d: sent %s, expected %s" % (
                            session.index, ",".join(map(str, got)), ",".join(map(str, expected_ids))))
                if not self.sessions:
                    problems.append("no client connected")
            return problems
