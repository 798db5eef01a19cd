"""The pre-game rooms of the world mode: a game a client creates (101) or joins (104), its ten
slots, the creator's requests (105 settings, 106 kick or ban, 107 move, 108 close or open, 110
start), everybody's ready mark (109) and leaving (201). Every change is answered with the room's
state (103) to every client in the room.

The server's own rules: the creator takes slot 0 and counts as ready; a newcomer takes the first
empty slot of the team with fewer players (team 1 on a tie), in one list the first empty slot; a
settings change clears every ready mark but the creator's; a move to an empty slot moves the
player, to an occupied one swaps the two, to a closed one does nothing; only an empty slot closes;
a battle starts when at least two players are in the room (in a team game at least one per team)
and all of them are ready. Whatever breaks these rules (a request of somebody who is not the
creator, a start that is not allowed, a slot out of range) is a problem of the world's checks.

Scripted players make a room the client created come alive: they join, get ready, leave and
change their minds on a fixed schedule of the room's own clock (`RoomPlan.step_ms` apart), so that
one of their records crosses a settings change the client is still holding back (the client sends
its change 800 quiet ms after the click). After a settings change they get ready again, one step
apart. When every scripted step is done and everybody is ready, the first of them says so in the
room's chat.

Written from the message descriptions on its own, apart from the client's C++ code.
Standard library only.
"""

import struct
import time

import gamemessages as gm

SLOTS = gm.ROOM_SLOTS
TEAM_SIZE = 5
CLOSED, EMPTY, OCCUPIED = -1, 0, 1
# The client's quiet time before it sends the creator's settings change.
CLIENT_SETTLE_MS = 800
ALL_READY_LINE = "Everybody is ready"


def monotonic_ms():
    return int(time.monotonic() * 1000)


class RoomPlan:
    """The scripted players of the rooms a client creates: their names and the time between two of
    their steps."""

    def __init__(self, names=("Avery", "Brook", "Casey"), step_ms=500):
        if len(names) < 3:
            raise ValueError("the room's script needs three scripted players")
        self.names = list(names)
        self.step_ms = step_ms

    def steps(self):
        """(step number, action, scripted player index) in order: three join, the first gets
        ready, the third leaves, the second gets ready, changes his mind and gets ready again."""
        actions = [("join", 0), ("join", 1), ("join", 2), ("ready", 0), ("leave", 2), ("ready", 1),
                   ("unready", 1), ("ready", 1)]
        return [(number + 1, action, who) for number, (action, who) in enumerate(actions)]


class Room:
    """One room: the game record, ten slots and the clients in it. A slot is {"state", "player"
    (an online player entry), "ready", "session" (the client, None for a scripted player)}."""

    def __init__(self, game, password=""):
        self.game = gm.correct_game_info(game)
        self.password = password
        self.slots = [{"state": EMPTY, "player": None, "ready": 0, "session": None} for _ in range(SLOTS)]
        self.banned = set()
        self.pending = []  # (due ms, action, scripted player index), in order
        self.script_done = True
        self.last_record_ms = None  # when the creator's client was last sent the room's state

    # ---- Queries ----

    def team_game(self):
        return self.game["type"] == 0

    def find(self, name):
        for index, slot in enumerate(self.slots):
            if slot["state"] == OCCUPIED and slot["player"]["name"] == name:
                return index
        return None

    def creator_slot(self):
        return self.find(self.game["host"])

    def sessions(self):
        return [slot["session"] for slot in self.slots if slot["state"] == OCCUPIED and slot["session"] is not None]

    def players(self):
        return [index for index, slot in enumerate(self.slots) if slot["state"] == OCCUPIED]

    def can_start(self):
        players = self.players()
        if len(players) < 2 or any(self.slots[i]["ready"] == 0 for i in players):
            return False
        if self.team_game():
            return any(i < TEAM_SIZE for i in players) and any(i >= TEAM_SIZE for i in players)
        return True

    # ---- Changes ----

    def free_slot(self):
        """Where a newcomer goes; None when the room is full."""
        empty = [i for i, slot in enumerate(self.slots) if slot["state"] == EMPTY]
        if not empty:
            return None
        if not self.team_game():
            return empty[0]
        players = self.players()
        team1 = sum(1 for i in players if i < TEAM_SIZE)
        team2 = len(players) - team1
        preferred = [i for i in empty if (i >= TEAM_SIZE) == (team2 < team1)]
        return (preferred or empty)[0]

    def seat(self, index, entry, session=None, ready=0):
        self.slots[index] = {"state": OCCUPIED, "player": dict(entry), "ready": ready, "session": session}

    def join(self, entry, session=None):
        """The slot the player took; None when the room is full, he is banned or already in."""
        if entry["name"] in self.banned or self.find(entry["name"]) is not None:
            return None
        index = self.free_slot()
        if index is not None:
            self.seat(index, entry, session)
        return index

    def vacate(self, index):
        self.slots[index] = {"state": EMPTY, "player": None, "ready": 0, "session": None}

    def apply_settings(self, game):
        """The creator's game record; True when the type or the turn time changed, which clears
        every ready mark but the creator's."""
        game = gm.correct_game_info(game)
        changed = game["type"] != self.game["type"] or game["turn_time"] != self.game["turn_time"]
        # The id and the host stay the server's.
        self.game.update({k: game[k] for k in ("type", "turn_time", "title")})
        if changed:
            creator = self.creator_slot()
            for index, slot in enumerate(self.slots):
                if index != creator:
                    slot["ready"] = 0
        return changed

    def move(self, source, target):
        if self.slots[source]["state"] != OCCUPIED or source == target:
            return
        if self.slots[target]["state"] == CLOSED:
            return
        self.slots[source], self.slots[target] = self.slots[target], self.slots[source]

    def set_closed(self, index, closed_now):
        """The client names the slot's state as it sees it: closed now (1) opens it, open now (0)
        closes it. Only an empty slot closes."""
        slot = self.slots[index]
        if closed_now and slot["state"] == CLOSED:
            slot["state"] = EMPTY
        elif not closed_now and slot["state"] == EMPTY:
            slot["state"] = CLOSED

    def record(self):
        return gm.encode_pregame_info({"game": self.game, "slots": [
            {"state": s["state"], "player": s["player"], "ready": s["ready"]} for s in self.slots]})


class Rooms:
    """The world's rooms and the answers to the room requests. `world` sends (`_send`), brings a
    client back to the lobby (`_enter_area`) and starts the battle (`_start_battle`); `clock` gives
    milliseconds; `say` takes a line for the server's log."""

    def __init__(self, world, plan=None, clock=monotonic_ms, say=None):
        self.world = world
        self.plan = plan or RoomPlan()
        self.clock = clock
        self.say = say or (lambda line: None)
        self.rooms = []
        self.by_session = {}
        self.next_game_id = 5000
        self.settings = []  # (type, turn time) of every settings change a creator sent
        self.crossings = 0  # settings changes that a room record crossed on its way

    # ---- What clients send ----

    def receive(self, session, message_id, fields, body):
        """Handles a room request (101, 104 to 110, 201); False for any other id."""
        if message_id == 101:
            self._create(session, body)
        elif message_id == 104:
            self._join(session, fields["game"], fields["password"])
        elif message_id in (105, 106, 107, 108, 109, 110, 201):
            room = self.by_session.get(id(session))
            if room is None:
                self.world._problem(session, "message %d outside a room" % message_id)
            elif message_id == 109:
                self._ready(session, room, fields["ready"])
            elif message_id == 201:
                self._leave(session, room)
            elif room.creator_slot() != self._slot_of(session, room):
                self.world._problem(session, "message %d from a player who did not create the game" % message_id)
            else:
                self._creator_request(session, room, message_id, fields, body)
        else:
            return False
        return True

    def _slot_of(self, session, room):
        return room.find(session.player["name"])

    def _entry(self, player):
        return self.world._online_entry(player)

    def _create(self, session, body):
        if id(session) in self.by_session:
            self.world._problem(session, "a new game from inside a room")
            return
        try:
            reader = gm.Reader(body)
            setup = gm.decode_game_setup(reader)
        except gm.BodyError as error:
            self.world._problem(session, "a game setup that does not read: %s" % error)
            return
        self.next_game_id += 1
        game = {k: setup[k] for k in ("type", "turn_time", "title", "count", "value")}
        game.update({"id": self.next_game_id, "started": 0, "host": session.player["name"]})
        if not game["title"]:
            game["title"] = "Game of %s" % session.player["name"]
        room = Room(game, setup["password"])
        room.seat(0, self._entry(session.player), session, ready=1)
        self._open(session, room)
        now = self.clock()
        room.pending = [(now + number * self.plan.step_ms, action, who) for number, action, who in self.plan.steps()]
        room.script_done = False
        self.say("room %d: %s created it (type %d, turn time %d)" % (game["id"], session.player["name"],
                                                                    game["type"], game["turn_time"]))
        self._tell(room)

    def _join(self, session, game_id, password):
        if id(session) in self.by_session:
            self.world._problem(session, "joining game %d from inside a room" % game_id)
            return
        room = next((r for r in self.rooms if r.game["id"] == game_id), None)
        if room is None:
            listed = next((g for g in self.world.games if g["id"] == game_id), None)
            if listed is None:
                self.world._problem(session, "joining the unknown game %d" % game_id)
                return
            # A listed game gets its room on the first visit: its host is there and ready.
            room = Room({"id": game_id, "type": listed["type"], "turn_time": listed["turn_time"],
                         "host": listed["host"], "title": listed["title"], "count": 0, "value": 0xFFFF})
            room.seat(0, {"name": listed["host"], "level": 1, "male": 1}, None, ready=1)
            self.rooms.append(room)
        elif room.password and password != room.password:
            self.world._problem(session, "joining game %d with a wrong password" % game_id)
            return
        if room.join(self._entry(session.player), session) is None:
            self.world._problem(session, "no place in game %d" % game_id)
            return
        self.by_session[id(session)] = room
        self._tell(room)

    def _open(self, session, room):
        self.rooms.append(room)
        self.by_session[id(session)] = room

    def _ready(self, session, room, ready):
        index = self._slot_of(session, room)
        if index == room.creator_slot():
            self.world._problem(session, "the creator marked himself ready")
            return
        room.slots[index]["ready"] = 1 if ready else 0
        self._tell(room)

    def _leave(self, session, room):
        index = self._slot_of(session, room)
        if index is not None:
            room.vacate(index)
        del self.by_session[id(session)]
        self.world._enter_area(session)
        if index is not None and room.game["host"] == session.player["name"]:
            self._close(room)
        else:
            self._tell(room)

    def _close(self, room):
        """The creator went: everybody else back to the lobby."""
        for other in room.sessions():
            self.by_session.pop(id(other), None)
            self.world._enter_area(other)
        if room in self.rooms:
            self.rooms.remove(room)

    def _creator_request(self, session, room, message_id, fields, body):
        if message_id == 105:
            try:
                game = gm.decode_game_info(gm.Reader(body))
            except gm.BodyError as error:
                self.world._problem(session, "a game record that does not read: %s" % error)
                return
            if game["id"] != room.game["id"]:
                self.world._problem(session, "settings of game %d in game %d" % (game["id"], room.game["id"]))
                return
            now = self.clock()
            crossed = room.last_record_ms is not None and now - room.last_record_ms <= CLIENT_SETTLE_MS
            self.crossings += crossed
            self.settings.append((game["type"], game["turn_time"]))
            self.say("room %d: settings from the creator: type %d, turn time %d%s" % (
                room.game["id"], game["type"], game["turn_time"],
                ", after a room record crossed them" if crossed else ""))
            if room.apply_settings(game):
                scripted = [i for i in room.players() if room.slots[i]["session"] is None]
                for number, index in enumerate(scripted):
                    room.pending.append((now + (number + 1) * self.plan.step_ms, "ready-name",
                                         room.slots[index]["player"]["name"]))
                room.pending.sort(key=lambda step: step[0])
                if scripted:
                    room.script_done = False
        elif message_id == 106:
            index = room.find(fields["name"])
            if index is None or index == room.creator_slot():
                self.world._problem(session, "kicking %r, who is not a guest of the room" % fields["name"])
                return
            kicked = room.slots[index]["session"]
            room.vacate(index)
            if fields["ban"]:
                room.banned.add(fields["name"])
            if kicked is not None:
                self.by_session.pop(id(kicked), None)
                self.world._enter_area(kicked)
        elif message_id in (107, 108):
            slots = (fields["from"], fields["to"]) if message_id == 107 else (fields["slot"],)
            if any(not 0 <= s < SLOTS for s in slots):
                self.world._problem(session, "message %d names a slot out of range: %s" % (message_id, slots))
                return
            if message_id == 107:
                room.move(fields["from"], fields["to"])
            else:
                room.set_closed(fields["slot"], fields["closed"])
        elif message_id == 110:
            if not room.can_start():
                self.world._problem(session, "a start while the room may not start")
                return
            self.say("room %d: the creator starts the battle" % room.game["id"])
            room.pending = []
            for other in room.sessions():
                self.by_session.pop(id(other), None)
                if other is not session:
                    self.world._enter_area(other)
            self.rooms.remove(room)
            self.world._start_battle(session)
            return
        self._tell(room)

    # ---- The scripted players ----

    def tick(self):
        """Plays every scripted step that is due."""
        now = self.clock()
        for room in list(self.rooms):
            while room.pending and room.pending[0][0] <= now and room in self.rooms:
                _, action, who = room.pending.pop(0)
                self._play(room, action, who)
            if not room.pending and not room.script_done and room in self.rooms:
                room.script_done = True
                if room.can_start():
                    self._chat(room, self.plan.names[0], ALL_READY_LINE)

    def _play(self, room, action, who):
        name = who if isinstance(who, str) else self.plan.names[who]
        index = room.find(name)
        if action == "join":
            if room.join({"name": name, "level": 3, "male": 1}) is None:
                return
        elif index is None:
            return
        elif action == "leave":
            room.vacate(index)
        else:
            room.slots[index]["ready"] = 0 if action == "unready" else 1
        self._tell(room)

    def _chat(self, room, sender, text):
        for session in room.sessions():
            self.world._send(session, 54, {"sender": sender, "receiver": "", "text": text})

    def _tell(self, room):
        body = room.record()
        for session in room.sessions():
            self.world._send(session, 103, body=body)
        room.last_record_ms = self.clock()
