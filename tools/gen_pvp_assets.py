#!/usr/bin/env python3
# Writes the PvP leagues' and missions' data from the tables below (choices in
# gen_pvp_assets.md): python3 tools/gen_pvp_assets.py
#
# - assets/Resources/Data/RankCollection.json: the league asset, a name and an icon per league;
# - assets/Resources/Data/CfMission.json: the PvP mission list. Targets and rewards come from
#   the server's rules (assets/Config/OnlineRules.json "missions"), so the rows show what the
#   server pays; the descriptions and icons come from MISSIONS below;
# - the looks of the league icons, the mission icons and the red dot in
#   assets/Config/sprite_looks.json (other entries are kept as they are).
import json
import os

from template_kit import write

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
RULES = os.path.join(ROOT, 'Config', 'OnlineRules.json')
LOOKS = os.path.join(ROOT, 'Config', 'sprite_looks.json')

# RANK_TYPE member, value, icon look: shape, colour (low leagues dull metals, high ones bright)
LEAGUES = [
    ('NEWBIE', 0, 'ellipse', '9a8f80'),
    ('KNIGHT', 1, 'diamond', 'b87333'),
    ('UNDEAD', 2, 'triangle', '6fbf73'),
    ('ELDER', 3, 'diamond', 'c0c8d0'),
    ('MASTER', 4, 'star', '4aa3f0'),
    ('KING', 5, 'star', 'f2c230'),
    ('LEGEND', 6, 'ring', 'e04fd0'),
]

# CfMissionType member, value, description term, icon
MISSIONS = [
    ('LOGIN', 0, 'pvp_mission_LOGIN', 'MissionLogin'),
    ('WIN_1ST', 2, 'pvp_mission_WIN_1ST', 'MissionWin'),
    ('WIN_2ST', 3, 'pvp_mission_WIN_2ST', 'MissionWin'),
    ('WIN_3ST', 4, 'pvp_mission_WIN_3ST', 'MissionWin'),
    ('WIN_4ST', 5, 'pvp_mission_WIN_4ST', 'MissionWin'),
]

ICON_LOOKS = {
    'MissionLogin': ('ring', '40d8ff'),
    'MissionWin': ('star', 'f2c230'),
    'RedDot': ('ellipse', 'e02020'),
}


def template(name, fields):
    return {"name": name, "components": [{"type": "Transform"}, {"type": name, "fields": fields}]}


def main():
    write('Data/RankCollection', template('RankCollection', {"ranks": {
        "keyData": [value for _, value, _, _ in LEAGUES],
        "valueData": [{"name": name, "icon": "Rank_" + name} for name, _, _, _ in LEAGUES]}}))

    with open(RULES) as f:
        paid = {m['type']: m for m in json.load(f)['missions']}
    datas = []
    for name, value, term, icon in MISSIONS:
        rule = paid[name]  # every listed mission is one the server pays
        datas.append({"type": value, "description": term, "total": rule['total'], "reward": rule['reward'],
                      "process": 0, "icon": icon})
    write('Data/CfMission', template('CfMission', {"datas": datas}))

    with open(LOOKS) as f:
        looks = json.load(f)
    for name, _, shape, colour in LEAGUES:
        looks['sprites']['Rank_' + name] = {'shape': shape, 'color': colour, 'outline': '101018c0'}
    for name, (shape, colour) in ICON_LOOKS.items():
        looks['sprites'][name] = {'shape': shape, 'color': colour, 'outline': '101018c0'}
    with open(LOOKS, 'w') as f:
        json.dump(looks, f, indent=2)
        f.write('\n')


if __name__ == '__main__':
    main()
