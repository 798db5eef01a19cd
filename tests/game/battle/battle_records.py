"""Writes the battle records that the battle unit tests read, each built by the test game server's
coders (tools/testserver/gamemessages.py), apart from the client's readers:

    battle_records.py SOURCE_ROOT OUTPUT_FOLDER

two_units.bin   an s16 count of 2 and two battle unit records
cut_short.bin   the same, its second record cut 5 bytes before its end
long_name.bin   an s16 count of 1 and a unit whose name is 300 letters long
inventory.bin   the payload of an inventory update (217) for unit 1: the Kestrel (10) with the Hornet
                launcher in upgrade slot 2 in hand 1, the Wasp (11) in hand 2, 30 rounds, 4 grenades,
                two tripwires and a trauma kit
"""

import os
import sys


def main(argv):
    root, output = argv[1], argv[2]
    sys.path.insert(0, os.path.join(root, "tools", "testserver"))
    import gamemessages as gm

    first = {
        "stats": {"maxstuffweight": 30.5, "hp": 120, "apcommon": 6.5, "apmove": 4.0},
        "skills": [1, 2, 3],
        "condition": {"hp": 100, "kept": "a1b2c3d4", "move": 1, "common": 2, "shock": 0.25, "poison": 3,
                      "blind": 0.5},
        "team": 1,
        "unit": {"id": 11, "owner": 100, "name": "Ana", "equipped": [21, 22, 0],
                 "face": {"permanent": [1, 11, 15], "temporary": [0, 0, 0, 19], "expiry": [0, 0, 0, 12345]},
                 "details": {"feature": 4, "skill": 5, "skills": [6], "percs": [2, 1]}},
    }
    second = {
        "stats": {"hp": 80},
        "condition": {"hp": -3, "move": 0, "common": 7},
        "team": 2,
        "unit": {"id": 0x0102030405060708, "owner": 200, "name": "Bo", "equipped": [0, 31, 32]},
    }
    os.makedirs(output, exist_ok=True)
    both = gm.encode_battle_units([first, second])
    files = {
        "two_units.bin": both,
        "cut_short.bin": both[:-5],
        "long_name.bin": gm.encode_battle_units([{"stats": {"hp": 50}, "condition": {"hp": 50}, "team": 3,
                                                  "unit": {"id": 5, "owner": 300, "name": "N" * 300}}]),
    }
    inventory = {
        "unit": 1,
        "equipped": [{"id": 0}, {"id": 10}, {"id": 11}],
        "container": {"owner": 1, "capacity": 20, "items": [
            {"id": 10, "proto": 1101, "attrition": 300, "weapon": {"upgrades": [0, 0, 1107, 0, 0]}},
            {"id": 11, "proto": 1104, "attrition": 80, "weapon": {}},
            {"id": 12, "proto": 1301, "count": 30},
            {"id": 13, "proto": 1303, "count": 4},
            {"id": 14, "proto": 1401},
            {"id": 15, "proto": 1401},
            {"id": 16, "proto": 1202},
        ]},
    }
    files["inventory.bin"] = gm.encode_server_message(217, inventory)
    for name, data in files.items():
        with open(os.path.join(output, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
