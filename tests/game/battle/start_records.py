"""Writes the start data (message 204 bodies) that the battle start tests read, each built by the
test game server's coders (tools/testserver/gamemessages.py) and its map check value by the
reference generator (tools/mapref), apart from the client's readers:

    start_records.py SOURCE_ROOT PROTOTYPE_FOLDER OUTPUT_FOLDER

village.bin         the village (setting 3) with the own player "Me" (500; units 501, 502 of team 1,
                    colour slot 0), his ally "Al" (600; unit 601 of team 1, slot 3), the enemy "En"
                    (700; unit 701 of team 2, slot 20, outside the colour table), a unit 801 of
                    team 2 whose player has no participant record, and the generated map's check value
wrong_check.bin     the same with a check value one above the generated map's
road_village.bin    the same players in the village of the end-to-end road's battle (seed 12345), with
                    its map's check value
no_own.bin          the village with the enemy's unit only (check value 0)
unknown_setting.bin setting 999, which the data set does not have (check value 0)
cut_short.bin       village.bin without its last 40 bytes (the last unit cut, no check value)
absurd_counts.bin   a participant count of 100000 with one participant record and nothing after it
cut_setup.bin       the village's game setup without its last 3 bytes, and nothing after it
"""

import os
import struct
import sys

SEED = 4242
# The village of the world server's scripted battle (tools/testserver/world.py, BattlePlan).
ROAD_SEED = 12345
FACE = {"permanent": [1, 11, 15, 61, 16, 17, 18]}


def unit(ident, owner, team, hit_points=80, details=None):
    record = {"stats": {"hp": 100, "apmove": 4, "apcommon": 6, "viewradius": 8, "viewpower": 1},
              "condition": {"hp": hit_points, "move": 4, "common": 6}, "team": team,
              "unit": {"id": ident, "owner": owner, "name": "U%d" % ident, "face": FACE}}
    if details is not None:
        record["unit"]["details"] = details
    return record


def participant(player_id, name, team, slot, units):
    return {"team": team, "slot": slot, "turn_time": 60000, "connection": 1,
            "player": {"id": player_id, "name": name, "units": units, "level": 3}}


def main(argv):
    root, prototypes, output = argv[1], argv[2], argv[3]
    sys.path.insert(0, os.path.join(root, "tools", "testserver"))
    import gamemessages as gm

    setup = {"id": 77, "type": 0, "turn_time": 60000, "host": "Me", "title": "Start", "setting": 3, "seed": SEED}
    participants = [participant(500, "Me", 1, 0, [501, 502, 503]), participant(600, "Al", 1, 3, [601]),
                    participant(700, "En", 2, 20, [701])]
    # The record's skills differ from the squad's: the squad keeps its own.
    units = [unit(501, 500, 1, details={"skills": [9] * 12}), unit(502, 500, 1), unit(601, 600, 1),
             unit(701, 700, 2), unit(801, 800, 2)]
    check = gm.map_check_value(prototypes, 3, SEED)
    if check is None:
        sys.stderr.write("start_records.py: no setting 3 in %s\n" % prototypes)
        return 1
    village = gm.encode_game_start({"setup": setup, "participants": participants, "units": units, "check": check})
    files = {
        "village.bin": village,
        "wrong_check.bin": gm.encode_game_start({"setup": setup, "participants": participants, "units": units,
                                                 "check": (check + 1) & 0xFFFFFFFF}),
        "road_village.bin": gm.encode_game_start({"setup": dict(setup, seed=ROAD_SEED), "participants": participants,
                                                  "units": units,
                                                  "check": gm.map_check_value(prototypes, 3, ROAD_SEED)}),
        "no_own.bin": gm.encode_game_start({"setup": setup, "participants": participants,
                                            "units": [unit(701, 700, 2)]}),
        "unknown_setting.bin": gm.encode_game_start({"setup": dict(setup, setting=999), "participants": participants,
                                                     "units": units}),
        "cut_short.bin": village[:-40],
        "absurd_counts.bin": gm.encode_fields(gm.GAME_SETUP, setup) + struct.pack("<i", 100000)
        + gm.encode_participant(participants[0]),
        "cut_setup.bin": gm.encode_fields(gm.GAME_SETUP, setup)[:-3],
    }
    os.makedirs(output, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(output, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
