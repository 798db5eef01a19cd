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
import unitrules

LEAVE_SHOP_AREA = 0xFFFF
# Faults the world applies to every message of an id it sends, on request.
FAULTS = ("cut", "overlong")
# Prototypes and face elements of the game's data set that the squad wears.
ARMOR_PROTO = 1001
WEAPON_PROTO = 1101
# Their prototypes' full wear: new gear, which a shot or a hit does not break at once.
ARMOR_ATTRITION = 200
WEAPON_ATTRITION = 300
# The data set's item prototypes that carry a kind block on the wire, so that a container the
# client sends back (an inventory save or update) reads to its end.
WORLD_ITEM_KINDS = {ARMOR_PROTO: "armor", WEAPON_PROTO: "weapon", 1103: "weapon", 1104: "weapon", 1105: "weapon",
                    1106: "weapon", 1107: "weapon"}


# A login whose name begins with this has no team yet: its player list is empty until it sends one.
NEW_LOGIN_PREFIX = "new"
# What a unit's and a team's name may hold.
UNIT_NAME_CHARACTERS = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-")
# Appearance slots a created unit must fill: body, hair, undershirt, shoes and pants.
NEW_UNIT_SLOTS = (0, 6, 7, 9, 10)
WHOIS = "/whois "
# The player ids of the made-up players online, by their index.
FILLER_ID_BASE = 5000
# The data set's basic-training perk, which every squad unit starts with: a unit's carrying
# weight, hit points, action points and view come only from its perks, and without it every
# screen would show them as 0.
BASIC_TRAINING_PERK = 30


# The battle's enemy: a player of two units, the game's id and the ids of what the map holds.
ENEMY = {"id": 700, "units": [701, 702], "name": "enemy", "male": 1, "level": 2}
BATTLE_GAME_ID = 4242
CHEST_ID = 9500
BAG_ID = 9600
DOOR_ID = 9400
# What each squad unit carries into a battle besides its armour and carbine: rounds for the
# carbine and a snare trap (prototypes of the game's data set), ids made from the unit's id.
AMMO_PROTO = 1301
AMMO_COUNT = 30
TRAP_PROTO = 1402
TRAP_WEAPON_PROTO = 1105
# The weapon classes of an attack result: a carbine's shot and a trap's blast.
RIFLE_CLASS = 4
TRAP_CLASS = 10
NORMAL_HIT = 2


def level_experience(level):
    """The experience at which a level begins: 0 up to level 1, then 1200 more for level 2 and 480
    more for each level after that than for the one before."""
    if level <= 1:
        return 0
    return 1200 * (level - 1) + 240 * (level - 1) * (level - 2)


def level_for_experience(experience):
    """The highest level whose threshold the experience reaches (0 below level 1's)."""
    if experience < 0:
        return 0
    level = 1
    while level_experience(level + 1) <= experience:
        level += 1
    return level

# What the battle's chest holds at the start: rounds and a medical kit of the data set.
CHEST_CAPACITY = 8
CHEST_ITEMS = ({"id": 9501, "proto": 1301, "count": 30}, {"id": 9502, "proto": 1201, "count": 3})

# The inviting trade partner: what he offers first and what he adds once the client has offered
# something, the places his storage has left, and what the client's storage holds for the trade.
TRADE_REQUESTS = (77, 80, 82, 83, 84, 85)
PARTNER_ID = 800
PARTNER_OFFER = [{"id": 8801, "proto": 1201}, {"id": 8802, "proto": 1301, "count": 30}]
PARTNER_EXTRA = {"id": 8803, "proto": 1203}
PARTNER_FREE = 3
TRADE_STORAGE = [{"id": 5101, "proto": ARMOR_PROTO, "armor": {}}, {"id": 5102, "proto": 1202},
                 {"id": 5103, "proto": 1301, "count": 30}, {"id": 5104, "proto": 1201}]
TRADE_STORAGE_CAPACITY = 50
# The lobby chat line that makes the trade partner (`trade_partner`) invite the one who says it.
TRADE_CUE = "!trade"


class BattlePlan:
    """What the world's battle looks like: the chat cue that starts it, the map setting and seed,
    the prototype folder the check value comes from (or a fixed `check`, e.g. a wrong one), the
    cells of the own and the enemy units, a door of the generated map and a chest (by default on
    the cell beside the door, where the generated map has no container and the client shows the
    chest as a bag on the ground), the units' hit
    points and points, what one shot takes and what the player's actions cost, and the enemy's
    turn: the second enemy walks `enemy_walk`, shoots the first own unit for `enemy_damage`, then
    walks `enemy_trap_walk`, whose last cell lies beside the cell of the player's trap (if any)."""

    def __init__(self, cue="!battle", setting=3, seed=12345, map_folder=None, check=None,
                 own_cells=((31, 42), (29, 41), (33, 42)), enemy_cells=((24, 40), (25, 45)),
                 door_cell=(28, 39), chest_cell=(28, 40), hp=100, damage=100, move_points=8, common_points=8,
                 door_cost=1, shot_cost=3, trap_cost=3,
                 enemy_walk=((26, 44), (27, 43)), enemy_damage=40, enemy_trap_walk=((27, 42), (27, 41)),
                 turn_time=60000, experience=120, duration_ms=95000, double_open=False):
        if map_folder is None and check is None:
            raise ValueError("a battle needs the prototype folder or a check value")
        self.cue = cue
        self.setting = setting
        self.seed = seed
        self.map_folder = map_folder
        self.check = check
        self.own_cells = own_cells
        self.enemy_cells = enemy_cells
        self.door = {"id": DOOR_ID, "cell": list(door_cell), "state": 0}
        self.chest_cell = chest_cell
        self.hp = hp
        self.damage = damage
        self.move_points = move_points
        self.common_points = common_points
        self.door_cost = door_cost
        self.shot_cost = shot_cost
        self.trap_cost = trap_cost
        self.enemy_walk = [list(c) for c in enemy_walk]
        self.enemy_damage = enemy_damage
        self.enemy_trap_walk = [list(c) for c in enemy_trap_walk]
        self.turn_time = turn_time
        self.experience = experience
        self.duration_ms = duration_ms
        # Opening the chest answers with two exchanges in a row: the chest, then the next squad
        # mate's backpack, as a server may send them before the client closes the first.
        self.double_open = double_open


def encode_battle_result(killed=0, lost=0, damage_taken=0, damage_given=0, result=1, experience=0, duration_ms=0):
    """The 28-byte result record of message 202: units killed and lost (s16), damage taken and
    given (i32), the result (i32: 1 win, 2 lose, else abort), the experience gained (i32) and the
    battle's length in ms (i64), little-endian."""
    return struct.pack("<hhiiiiq", killed, lost, damage_taken, damage_given, result, experience, duration_ms)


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
        self.battle = None  # the battle the session plays, while it lasts
        self.team = None  # the new team it created (decoded), once it did
        self.received = []  # decoded messages, in order


class World:
    """The state every connection shares. `areas` are the area ids the world knows (the first is
    where players start); `fillers` other players online in the start area; `games` open games;
    `faults` maps a server message id to "cut" (its last byte dropped) or "overlong" (a byte
    added); `unknown_area` an area id the world info names beside the known ones; `invite` the
    name of a player who invites each player to trade once he stands in the lobby; `greeting` a
    chat line from the server's side at the same time; `battle` a `BattlePlan`: a chat line of a
    player in the lobby that says its cue starts a battle of his squad against two enemies;
    `expected_fields` maps a message id to a list of field values (a dict each), one for every
    message of that id a client sends, in order, which `check` compares."""

    def __init__(self, ticket=None, name="tester", areas=(1, 2, 3, 4), fillers=0, games=0, faults=None,
                 unknown_area=None, invite=None, greeting=None, battle=None, clock=gm.filetime_now,
                 expected_fields=None):
        self.ticket = ticket.upper() if ticket else None
        self.name = name
        # The level of the players who connect (the world map opens worlds by level).
        self.player_level = 2
        self.areas = list(areas) or [1]
        self.faults = dict(faults or {})
        self.unknown_area = unknown_area
        self.invite = invite
        self.greeting = greeting
        self.clock = clock
        self.battle = battle
        # Message id -> the fields each message of that id must hold, in the order they come.
        self.expected_fields = dict(expected_fields or {})
        self.sessions = []
        self.problems = []
        self.fillers = [self._filler(i) for i in range(fillers)]
        self.games = [self._game(i) for i in range(games)]
        self._lock = threading.RLock()
        gm.ITEM_KINDS.update(WORLD_ITEM_KINDS)
        self.trades = {}  # session index -> the open trade with the inviting partner
        self.trade_partner = None  # a player who invites on the trade cue and trades like `invite`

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
        name = self.name + suffix
        return {"id": player_id, "units": [player_id + 1, player_id + 2, player_id + 3], "area": self.areas[0],
                "name": name, "male": 1, "level": self.player_level,
                # 80 short of the next level: the level's own experience, which a battle's 120 crosses.
                "experience": level_experience(self.player_level + 1) - 80, "money": 5000,
                "won": 3, "lost_games": 1, "killed": 12, "lost": 2, "damage_given": 900, "damage_taken": 400,
                "has_team": not name.startswith(NEW_LOGIN_PREFIX)}

    def player_data(self, session):
        """The body of the player data message of a session's player: a dressed squad, or the
        squad and storage of its last inventory save."""
        player = session.player
        storage = player["inventory"]["storage"] if "inventory" in player else {"owner": player["id"], "capacity": 50}
        return gm.encode_player_data({"player": player, "storage": storage, "squad": self._squad_records(player)})

    def _squad_records(self, player):
        """The squad slots' unit records and containers: as dressed at first or, after an inventory
        save, with the equipped ids and the containers the save named."""
        saved = player.get("inventory")
        squad = []
        for slot, unit_id in enumerate(player["units"]):
            armor, weapon = unit_id * 10 + 1, unit_id * 10 + 2
            equipped = [entry["id"] for entry in saved["units"][slot]["equipped"]] if saved else [armor, weapon, 0]
            container = saved["units"][slot]["container"] if saved else {"owner": unit_id, "capacity": 10, "items": [
                {"id": armor, "proto": ARMOR_PROTO, "attrition": ARMOR_ATTRITION, "armor": {}},
                {"id": weapon, "proto": WEAPON_PROTO, "attrition": WEAPON_ATTRITION, "weapon": {}}]
                + self._battle_kit(unit_id)}
            squad.append({
                "unit": {"id": unit_id, "owner": player["id"], "name": self._unit_name(player, slot),
                         "equipped": equipped, "face": self._unit_face(player, slot),
                         "details": {"feature": 1, "skill": 5, "skills": [10] * gm.SKILL_COUNT,
                                     "percs": [BASIC_TRAINING_PERK]}},
                "container": container})
        return squad

    def _on_save_inventory(self, session, fields):
        """Keeps the whole inventory the client saved; the next player data shows it."""
        if session.battle is not None:
            self._problem(session, "an inventory save during a battle")
            return
        session.player["inventory"] = fields

    @staticmethod
    def _unit_name(player, slot):
        """A unit's name: the one its team was created with, else a made-up one."""
        names = player.get("unit_names")
        return names[slot] if names else "Unit%d" % (slot + 1)

    def _unit_face(self, player, slot):
        faces = player.get("faces")
        return faces[slot] if faces else {"permanent": self._face(slot)}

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
        """The lobby of the session's area: its players, the areas' counters and the open games.
        Every way into a lobby comes here (the selection, an area change, the way back from the
        shop, a room or a trade), and the client's lobby has no other source for its game list."""
        online = gm.encode_online_players([self._online_entry(p) for p in self._online(session.area)])
        self._send(session, 51, body=struct.pack("<H", session.area) + online)
        self._send_world_info(session)
        self._send(session, 102, body=gm.encode_game_list(self.games))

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
            elif session.battle is not None and 200 <= message_id <= 223:
                self._on_battle_request(session, message_id, entry["fields"])
            elif message_id == 13:
                self._on_create_team(session, entry["fields"]["team"])
            elif message_id == 15:
                self._on_select(session, entry["fields"]["player"])
            elif message_id == 51:
                self._on_area(session, entry["fields"]["area"])
            elif message_id == 54:
                self._on_chat(session, entry["fields"]["receiver"], entry["fields"]["text"])
            elif message_id == 57:
                self._on_save_inventory(session, entry["fields"])
            elif message_id in TRADE_REQUESTS and (self.invite or self.trade_partner):
                self._on_trade(session, message_id, entry["fields"])
            elif message_id == 18:
                self.disconnect(session)
            elif message_id in (21, 22) and getattr(self, "shop", None) is not None:
                self.shop.receive(self, session, message_id, entry)
            elif message_id == 20:
                self._on_unit_update(session, entry["fields"])
            elif self.rooms is not None:
                self.rooms.receive(session, message_id, entry.get("fields", {}), bytes.fromhex(entry["body"]))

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
        self._send_player_list(session)

    def _send_player_list(self, session):
        """The account's players: none while its team is still to be created."""
        player = session.player
        players = [{"id": player["id"], "name": player["name"], "level": player["level"]}] if player["has_team"] else []
        self._send(session, 9, {"players": players})

    def _on_select(self, session, player_id):
        if not session.player["has_team"]:
            self._problem(session, "selected player %d before creating a team" % player_id)
            return
        if player_id != session.player["id"]:
            self._problem(session, "selected player %d, not the offered %d" % (player_id, session.player["id"]))
            return
        first = not session.selected
        session.selected = True
        self._send(session, 16, body=self.player_data(session))
        self._enter_area(session)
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
        if self.trade_partner and not receiver and text == TRADE_CUE:
            self._send(session, 76, {"partner": self.trade_partner})
            return
        if self.battle is not None and not receiver and text == self.battle.cue:
            self._start_battle(session)
            return
        if not receiver and text.startswith(WHOIS):
            self._on_whois(session, text[len(WHOIS):])
            return
        line = {"sender": session.player["name"], "receiver": receiver, "text": text}
        if not receiver:
            self._tell_area(session.area, 54, line)
            return
        for other in self.sessions:
            if other is not session and not other.logged_out and other.player["name"] == receiver:
                self._send(other, 54, line)
        self._send(session, 54, line)

    # ---- Team creation and player details ----

    def _on_create_team(self, session, team_hex):
        """A new team: checked against the account (a login still without a team, named as its
        player) and the name and look rules; a good one makes the player's squad and offers the
        player, whose selection opens the lobby."""
        player = session.player
        if player["has_team"]:
            self._problem(session, "a team sent by an account that has one")
            return
        reader = gm.Reader(bytes.fromhex(team_hex))
        try:
            team = gm.decode_new_team(reader)
        except gm.BodyError as error:
            self._problem(session, "new team: %s" % error)
            return
        if not reader.at_end():
            self._problem(session, "new team: %d bytes after the record" % (len(reader.data) - reader.pos))
            return
        faults = self.new_team_faults(team, player["name"])
        if faults:
            for fault in faults:
                self._problem(session, "new team: %s" % fault)
            return
        player["has_team"] = True
        player["unit_names"] = [unit["name"] for unit in team["units"]]
        player["faces"] = [unit["face"] for unit in team["units"]]
        session.team = team
        self._send_player_list(session)

    @staticmethod
    def new_team_faults(team, login):
        """What is wrong with a decoded new team, as texts; empty when nothing is."""
        faults = []
        if team["team"] != login:
            faults.append("team name %r, not the login %r" % (team["team"], login))
        names = []
        for index, unit in enumerate(team["units"]):
            name = unit["name"]
            if not name or not set(name) <= UNIT_NAME_CHARACTERS:
                faults.append("unit %d: name %r breaks the rule" % (index, name))
            elif name in names:
                faults.append("unit %d: name %r is taken" % (index, name))
            names.append(name)
            face = unit["face"]
            empty = [slot for slot in NEW_UNIT_SLOTS if face["permanent"][slot] == 0]
            if empty:
                faults.append("unit %d: slots %s without an element" % (index, empty))
            if any(face["temporary"]) or any(face["expiry"]):
                faults.append("unit %d: wears something for a time" % index)
        return faults

    def _on_whois(self, session, name):
        """The details of a player online or of the world's fillers; nothing for an unknown name."""
        player = next((s.player for s in self.sessions if s.player["name"] == name and s.selected), None)
        if player is None:
            fillers = [(i, f) for i, f in enumerate(self.fillers) if f["name"] == name]
            if not fillers:
                return
            index, filler = fillers[0]
            # Made-up statistics that grow with the level, so that the screen shows numbers.
            level = filler["level"]
            player = dict(filler, id=FILLER_ID_BASE + index, experience=100 * level, won=level, lost_games=index % 4,
                          killed=3 * level, lost=level, damage_given=250 * level, damage_taken=120 * level)
        units = []
        for slot in range(3):
            units.append({"id": player["id"] * 10 + slot + 1, "owner": player["id"],
                          "name": self._unit_name(player, slot), "face": self._unit_face(player, slot),
                          "look": {"weapon": WEAPON_PROTO, "armor": ARMOR_PROTO}})
        fields = {field[0] for field in gm.PLAYER_RECORD}
        record = {k: v for k, v in player.items() if k in fields}
        record["units"] = [unit["id"] for unit in units]
        self._send(session, 19, body=gm.encode_player_details({"player": record, "units": units}))

    # ---- The battle ----

    def _battle_kit(self, unit_id):
        """The items a squad unit carries into the world's battle: rounds and a trap."""
        if self.battle is None:
            return []
        return [{"id": unit_id * 10 + 3, "proto": AMMO_PROTO, "count": AMMO_COUNT},
                {"id": unit_id * 10 + 4, "proto": TRAP_PROTO}]

    def _start_battle(self, session):
        """The battle's start data (the generated setting and its check value), the units' looks
        and points, the own player's turn and every map object."""
        plan = self.battle
        player = session.player
        battle = {"units": {}, "door": dict(plan.door), "trap": None, "damage_taken": 0, "damage_given": 0,
                  "opened": set(),
                  "containers": {CHEST_ID: {"owner": CHEST_ID, "capacity": CHEST_CAPACITY,
                                            "items": [dict(item) for item in CHEST_ITEMS]}}}
        for unit_id, cell in zip(player["units"], plan.own_cells):
            battle["units"][unit_id] = {"cell": list(cell), "side": 1, "hp": plan.hp, "move": plan.move_points,
                                        "common": plan.common_points, "traps": [unit_id * 10 + 4],
                                        "ammo": unit_id * 10 + 3}
        for unit_id, cell in zip(ENEMY["units"], plan.enemy_cells):
            battle["units"][unit_id] = {"cell": list(cell), "side": 2, "hp": plan.hp, "move": plan.move_points,
                                        "common": plan.common_points, "traps": [], "ammo": 0}
        session.battle = battle
        setup = {"id": BATTLE_GAME_ID, "started": 1, "type": 0, "turn_time": plan.turn_time, "host": player["name"],
                 "title": "Battle", "count": 2, "setting": plan.setting, "seed": plan.seed}
        participants = [
            {"team": 1, "slot": 0, "turn_time": plan.turn_time, "player": self._battle_player(player)},
            {"team": 2, "slot": 1, "turn_time": plan.turn_time, "player": self._battle_player(ENEMY)}]
        units = [self._battle_unit(unit_id, owner["id"], team, slot)
                 for team, owner in ((1, player), (2, ENEMY)) for slot, unit_id in enumerate(owner["units"])
                 if unit_id in battle["units"]]
        start = {"setup": setup, "participants": participants, "units": units}
        if plan.check is not None:
            start["check"] = plan.check
        else:
            start["map_folder"] = plan.map_folder
        self._send(session, 204, {"start": start})
        look = struct.pack("<H", WEAPON_PROTO) + bytes(10) + struct.pack("<H", ARMOR_PROTO)
        for unit_id in battle["units"]:
            self._send(session, 205, {"unit": unit_id, "look": look.hex()})
        self._send_points(session, 1)
        self._send(session, 211, {"player": player["id"], "value": plan.turn_time})
        objects = [self._unit_object(unit_id, unit) for unit_id, unit in battle["units"].items()]
        objects.append(self._door_object(battle["door"]))
        objects.append({"kind": 2, "cell": list(plan.chest_cell), "id": CHEST_ID})
        self._send(session, 210, {"objects": objects})

    def _send_points(self, session, side):
        """Fresh points for every living unit of a side, as a turn begins."""
        for unit_id, unit in session.battle["units"].items():
            if unit["side"] == side and unit["hp"] > 0:
                unit["move"], unit["common"] = self.battle.move_points, self.battle.common_points
                self._send(session, 206, {"unit": unit_id, "first": unit["move"], "second": unit["common"]})

    @staticmethod
    def _battle_player(player):
        return {k: player[k] for k in ("id", "units", "name", "male", "level")}

    def _battle_unit(self, unit_id, owner_id, team, slot):
        plan = self.battle
        stats = {"hp": plan.hp, "apmove": plan.move_points, "apcommon": plan.common_points, "viewradius": 8.0,
                 "accuracy": 1.0, "maxstuffweight": 30.0, "maxstuffcount": 10.0}
        return {"stats": stats, "skills": [10] * gm.SKILL_COUNT,
                "condition": {"hp": plan.hp, "move": plan.move_points, "common": plan.common_points},
                "team": team, "unit": {"id": unit_id, "owner": owner_id, "name": "Unit%d" % (slot + 1),
                                       "equipped": [unit_id * 10 + 1, unit_id * 10 + 2, 0],
                                       "face": {"permanent": self._face(slot)}}}

    @staticmethod
    def _unit_object(unit_id, unit):
        return {"kind": 4, "state": 0, "cell": list(unit["cell"]), "id": unit_id, "side": unit["side"],
                "radius": 8.0}

    @staticmethod
    def _door_object(door):
        return {"kind": 1, "state": door["state"], "cell": list(door["cell"]), "id": door["id"]}

    @staticmethod
    def _condition(unit):
        return {"hp": max(unit["hp"], 0), "move": unit["move"], "common": unit["common"]}

    def _spend(self, session, unit_id, unit, cost, what):
        """Takes the points of an action from the unit's common points; false (and a problem) when
        it has too few."""
        if unit["common"] < cost:
            self._problem(session, "unit %d has %d points, %s needs %d" % (unit_id, unit["common"], what, cost))
            return False
        unit["common"] -= cost
        return True

    def _on_battle_request(self, session, message_id, fields):
        """The server's side of a battle request: its consequences, or a problem for a request the
        battle does not allow (another's unit, a dead one, an unknown target, too few points)."""
        battle = session.battle
        unit_id = fields.get("unit", 0)
        unit = battle["units"].get(unit_id)
        if message_id in (208, 213, 214, 215, 219, 222) and (unit is None or unit["side"] != 1 or unit["hp"] <= 0):
            self._problem(session, "message %d for unit %d, not a living unit of the player" % (message_id, unit_id))
            return
        if message_id == 208:
            # One step costs a point, from the move points first.
            if unit["move"] > 0:
                unit["move"] -= 1
            elif not self._spend(session, unit_id, unit, 1, "a step"):
                return
            unit["cell"] = list(fields["cell"])
            self._send(session, 210, {"objects": [self._unit_object(unit_id, unit)]})
        elif message_id == 213:
            door = battle["door"]
            if list(fields["cell"]) != list(door["cell"]):
                self._problem(session, "no door at %s" % (fields["cell"],))
                return
            if not self._spend(session, unit_id, unit, self.battle.door_cost, "a door"):
                return
            door["state"] = 0 if door["state"] else 1
            self._send(session, 210, {"objects": [self._door_object(door)]})
            self._send(session, 206, {"unit": unit_id, "first": unit["move"], "second": unit["common"]})
        elif message_id == 219:
            self._on_attack(session, unit_id, unit, list(fields["cell"]))
        elif message_id == 222:
            self._on_trap(session, unit_id, unit, fields["id"])
        elif message_id == 217:
            self._on_inventory_update(session, unit_id, unit, fields)
        elif message_id == 214:
            self._on_open_container(session, unit_id, unit, fields["object"])
        elif message_id == 215:
            self._on_change_stuff(session, unit_id, unit, fields["container"])
        elif message_id == 212:
            self._enemy_turn(session)
            self._finish_battle(session)
        else:
            self._problem(session, "message %d has no answer in a battle" % message_id)

    def _on_inventory_update(self, session, unit_id, unit, fields):
        """An own unit's new equipment and backpack: taken as sent and told back the same way."""
        if unit is None or unit["side"] != 1:
            self._problem(session, "message 217 for unit %d, not a unit of the player" % unit_id)
            return
        unit["inventory"] = {"equipped": fields["equipped"], "container": fields["container"]}
        self._send(session, 217, {"unit": unit_id, "equipped": fields["equipped"], "container": fields["container"]})

    def _backpack(self, session, unit_id):
        """An own unit's backpack as the battle knows it: the last exchange's or update's, else the
        player data's."""
        battle = session.battle
        if unit_id in battle["containers"]:
            return battle["containers"][unit_id]
        unit = battle["units"][unit_id]
        if "inventory" in unit:
            return unit["inventory"]["container"]
        return self._squad_records(session.player)[session.player["units"].index(unit_id)]["container"]

    def _on_open_container(self, session, unit_id, unit, object_id):
        """The chest or a squad mate's backpack opened for an own living unit (216); with the plan's
        double opening the chest is followed at once by the next mate's backpack."""
        battle = session.battle
        mates = [i for i, u in battle["units"].items() if u["side"] == 1 and u["hp"] > 0 and i != unit_id]
        if object_id == CHEST_ID:
            opened = [(CHEST_ID, battle["containers"][CHEST_ID])]
            if self.battle.double_open and mates:
                opened.append((mates[0], self._backpack(session, mates[0])))
        elif object_id in mates:
            opened = [(object_id, self._backpack(session, object_id))]
        else:
            self._problem(session, "message 214 for object %d, which unit %d cannot open" % (object_id, unit_id))
            return
        for target, container in opened:
            battle["opened"].add(target)
            self._send(session, 216, {"unit": unit_id, "target": target, "container": container})

    def _on_change_stuff(self, session, unit_id, unit, container):
        """The end of an exchange: the opened container as the client left it is kept."""
        battle = session.battle
        owner = container["owner"]
        if owner not in battle["opened"]:
            self._problem(session, "message 215 for container %d, which is not open" % owner)
            return
        battle["opened"].discard(owner)
        battle["containers"][owner] = container

    def _on_attack(self, session, unit_id, unit, cell):
        battle = session.battle
        targets = [(i, u) for i, u in battle["units"].items() if u["cell"] == cell and u["hp"] > 0]
        if not targets:
            self._problem(session, "an attack on %s, where no unit stands" % (cell,))
            return
        if not self._spend(session, unit_id, unit, self.battle.shot_cost, "a shot"):
            return
        target_id, target = targets[0]
        self._hit(session, {"source": unit_id, "from": unit["cell"], "to": cell, "proto": WEAPON_PROTO,
                            "ammo": unit["ammo"]}, target_id, target, self.battle.damage, RIFLE_CLASS)

    def _hit(self, session, effect, target_id, target, damage, weapon_class):
        """A shot or a blast that hits a unit: the effect, the target's new condition and, when it
        dies, the bag of what it carried on its cell."""
        battle = session.battle
        target["hp"] -= damage
        killed = target["hp"] <= 0
        if target["side"] == 1:
            battle["damage_taken"] += damage
        else:
            battle["damage_given"] += damage
        self._send(session, 209, {"effect": dict(effect, killer=int(killed))})
        self._send(session, 207, {"unit": target_id, "condition": self._condition(target),
                                  "first": NORMAL_HIT, "second": weapon_class})
        if killed:
            self._send(session, 210, {"objects": [{"kind": 2, "cell": list(target["cell"]),
                                                   "id": BAG_ID + target_id}]})

    def _on_trap(self, session, unit_id, unit, item_id):
        """A trap laid on the unit's cell: announced to its owner, then shown there."""
        battle = session.battle
        if item_id not in unit["traps"]:
            self._problem(session, "unit %d carries no trap %d" % (unit_id, item_id))
            return
        if not self._spend(session, unit_id, unit, self.battle.trap_cost, "a trap"):
            return
        unit["traps"].remove(item_id)
        battle["trap"] = {"id": item_id, "cell": list(unit["cell"])}
        self._send(session, 222, {"owner": session.player["id"], "first": 1, "second": TRAP_PROTO,
                                  "trap": item_id, "third": 0})
        self._send(session, 210, {"objects": [{"kind": 3, "state": 0, "cell": list(unit["cell"]), "id": item_id,
                                               "side": 1, "radius": 1.0}]})
        self._send(session, 206, {"unit": unit_id, "first": unit["move"], "second": unit["common"]})

    def _enemy_turn(self, session):
        """The own turn passes; the last living enemy walks, shoots the first living own unit, walks
        on and sets off the player's trap when it ends beside it; then the turn comes back."""
        plan = self.battle
        battle = session.battle
        player = session.player
        self._send(session, 212, {"player": player["id"]})
        self._send_points(session, 2)
        self._send(session, 211, {"player": ENEMY["id"], "value": plan.turn_time})
        enemies = [(i, u) for i, u in battle["units"].items() if u["side"] == 2 and u["hp"] > 0]
        own = [(i, u) for i, u in battle["units"].items() if u["side"] == 1 and u["hp"] > 0]
        if enemies:
            enemy_id, enemy = enemies[-1]
            self._walk(session, enemy_id, enemy, plan.enemy_walk)
            if own:
                target_id, target = own[0]
                self._hit(session, {"source": enemy_id, "from": enemy["cell"], "to": target["cell"],
                                    "proto": WEAPON_PROTO}, target_id, target, plan.enemy_damage, RIFLE_CLASS)
            self._walk(session, enemy_id, enemy, plan.enemy_trap_walk)
            trap = battle["trap"]
            if trap is not None and max(abs(enemy["cell"][0] - trap["cell"][0]),
                                        abs(enemy["cell"][1] - trap["cell"][1])) <= 1:
                battle["trap"] = None
                self._hit(session, {"source": trap["id"], "from": trap["cell"], "to": enemy["cell"],
                                    "proto": TRAP_WEAPON_PROTO}, enemy_id, enemy, plan.hp, TRAP_CLASS)
                # The trap is gone once it has gone off.
                self._send(session, 210, {"objects": [{"kind": 3, "state": -2, "cell": trap["cell"],
                                                       "id": trap["id"], "side": 1, "radius": 1.0}]})
        self._send(session, 212, {"player": ENEMY["id"]})
        self._send_points(session, 1)
        self._send(session, 211, {"player": player["id"], "value": plan.turn_time})

    def _walk(self, session, unit_id, unit, cells):
        for cell in cells:
            unit["cell"] = list(cell)
            self._send(session, 210, {"objects": [self._unit_object(unit_id, unit)]})

    def _finish_battle(self, session):
        """The battle's result (a win when no enemy stands, a loss when no own unit stands) and the
        offered player again, whose selection brings back the lobby. The player keeps the gained
        experience, reaches the level it makes and counts the battle in his record."""
        battle = session.battle
        session.battle = None
        player = session.player
        units = battle["units"].values()
        killed = sum(1 for u in units if u["side"] == 2 and u["hp"] <= 0)
        lost = sum(1 for u in units if u["side"] == 1 and u["hp"] <= 0)
        won = all(u["hp"] <= 0 for u in units if u["side"] == 2)
        self._send(session, 202, {"result": encode_battle_result(
            killed=killed, lost=lost, damage_taken=battle["damage_taken"], damage_given=battle["damage_given"],
            result=1 if won else 2, experience=self.battle.experience, duration_ms=self.battle.duration_ms).hex()})
        player["experience"] += self.battle.experience
        player["level"] = level_for_experience(player["experience"])
        player["won" if won else "lost_games"] += 1
        player["killed"] += killed
        player["lost"] += lost
        player["damage_given"] += battle["damage_given"]
        player["damage_taken"] += battle["damage_taken"]
        self._send(session, 9, {"players": [{"id": player["id"], "name": player["name"], "level": player["level"]}]})

    # ---- Trade with the inviting partner ----

    def _on_trade(self, session, message_id, fields):
        """The partner (`invite` or `trade_partner`) trades with whoever accepts: the accept opens
        the trade with the client's storage (78) and his offer (85); the client's first offer makes
        him add an item; a confirm is confirmed back (82); an agreement completes the exchange (83,
        then the new storage, 78, and his empty offer, 85), a refusal is reported (84); a cancel
        sends the client back to the lobby."""
        trade = self.trades.get(session.index)
        if message_id == 77:
            trade = {"storage": [dict(item) for item in TRADE_STORAGE], "offer": [],
                     "partner": [dict(item) for item in PARTNER_OFFER], "changed": False}
            self.trades[session.index] = trade
            self._send(session, 77, {})
            self._send_trade_storage(session, trade)
            self._send_partner_offer(session, trade)
            return
        if trade is None:
            if message_id != 80:
                self._problem(session, "trade message %d without a trade" % message_id)
            return
        if message_id == 85:
            offered = [item["id"] for item in fields["items"]]
            storage_ids = [item["id"] for item in trade["storage"]]
            unknown = [i for i in offered if i not in storage_ids]
            if unknown or len(set(offered)) != len(offered):
                self._problem(session, "trade offer of ids not in the storage or twice: %s" % offered)
                return
            trade["offer"] = offered
            if offered and not trade["changed"]:
                trade["changed"] = True
                trade["partner"].append(dict(PARTNER_EXTRA))
                self._send_partner_offer(session, trade)
        elif message_id == 82:
            self._send(session, 82, {})
        elif message_id == 83:
            kept = [item for item in trade["storage"] if item["id"] not in trade["offer"]]
            trade["storage"] = kept + trade["partner"]
            trade["offer"], trade["partner"] = [], []
            self._send(session, 83, {})
            self._send_trade_storage(session, trade)
            self._send_partner_offer(session, trade)
        elif message_id == 84:
            self._send(session, 84, {})
        elif message_id == 80:
            del self.trades[session.index]
            self._enter_area(session)

    def _send_trade_storage(self, session, trade):
        self._send(session, 78, {"container": {"owner": session.player["id"], "capacity": TRADE_STORAGE_CAPACITY,
                                               "items": trade["storage"]}})

    def _send_partner_offer(self, session, trade):
        self._send(session, 85, {"free": PARTNER_FREE, "container": {"owner": PARTNER_ID, "capacity": 10,
                                                                     "items": trade["partner"]}})

    # ---- Pre-game rooms ----

    # None while the world keeps no rooms (see enable_rooms).
    rooms = None

    def enable_rooms(self, plan=None, clock=None, say=None):
        """Lets clients create (101) and join (104) games and keeps their rooms (room.py); the
        rooms' scripted players follow `plan` on `clock` (ms), stepped by `tick`."""
        import room as roommodule
        with self._lock:
            self.rooms = roommodule.Rooms(self, plan, clock or roommodule.monotonic_ms, say)
        return self.rooms

    def tick(self):
        """Plays what the rooms' scripted players do by now."""
        with self._lock:
            if self.rooms is not None:
                self.rooms.tick()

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
            for session in self.sessions:
                problems += self._field_problems(session)
            return problems

    def _field_problems(self, session):
        """Where the messages a session sent differ from the expected field values."""
        problems = []
        for message_id, expected in sorted(self.expected_fields.items()):
            got = [e.get("fields", {}) for e in session.received if e["id"] == message_id]
            if len(got) != len(expected):
                problems.append("connection %d: sent message %d %d times, expected %d" % (
                    session.index, message_id, len(got), len(expected)))
            for number, (fields, wanted) in enumerate(zip(got, expected), 1):
                for name, value in sorted(wanted.items()):
                    if fields.get(name) != value:
                        problems.append("connection %d: message %d (#%d): %s is %r, expected %r" % (
                            session.index, message_id, number, name, fields.get(name), value))
        return problems

    # ---- Spending a unit's points (message 20) ----

    # The data set's rules, read at the first update; the squads as updates left them, by session.
    unit_rules = None
    _squads = None
    # Each refused update: (connection, unit id, reason).
    unit_refusals = None

    def _squad(self, session):
        """unit id -> [unit record, container record] of the session's squad, first read back from
        the player data the world sends it."""
        if self.unit_rules is None:
            self.unit_rules = unitrules.UnitRules()
        if self._squads is None:
            self._squads = {}
        if session.index not in self._squads:
            reader = gm.Reader(self.player_data(session))
            gm.decode_fields(gm.PLAYER_RECORD, reader)
            gm.decode_container(reader, self.unit_rules.item_kinds)
            squad = {}
            for _ in range(3):
                unit = gm.decode_unit(reader)
                squad[unit["id"]] = [unit, gm.decode_container(reader, self.unit_rules.item_kinds)]
            self._squads[session.index] = squad
        return self._squads[session.index]

    def _on_unit_update(self, session, fields):
        """Applies the raises and new perks when the rules allow all of them and answers with the
        unit record, unchanged when they do not; an update for a unit not in the squad is a problem
        and gets no answer."""
        if not session.selected:
            self._problem(session, "unit update before a player was selected")
            return
        squad = self._squad(session)
        entry = squad.get(fields["unit"])
        if entry is None or "details" not in entry[0]:
            self._problem(session, "unit update for unit %d, not one of the player's" % fields["unit"])
            return
        updated, refusal = self.unit_rules.apply(entry[0], entry[1], session.player["level"],
                                                 [r["value"] for r in fields["first"]],
                                                 [p["value"] for p in fields["second"]])
        if refusal is not None:
            if self.unit_refusals is None:
                self.unit_refusals = []
            self.unit_refusals.append((session.index, fields["unit"], refusal))
        entry[0] = updated
        self._send(session, 20, body=gm.encode_unit(updated))
