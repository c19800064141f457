#!/usr/bin/env python3
# Writes the level templates of the PvP battles under assets/Resources/Levels/Battle/ from the
# table below (choices in gen_pvp_levels.md). Its output is committed like any other data; edit
# the table and run it again (python3 tools/gen_pvp_levels.py).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_campaign_levels import (ARCHER, GIANT, GOLD_NONE, MINION, VEZUZIDA, VORAKEL, ZEDUVUDURI, ZEUS,
                                 level_template, team)
from template_kit import write

STANDARD_LEVEL = 0  # the commanders run only on standard levels; no gold means no mines

# The army kinds a player may build in a PvP battle: those the army editor offers.
ARMY_KINDS = [MINION, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT, ZEUS]

# One row per template: path, level class, background, statue health (friendly, enemy), music.
LEVELS = [
    ("Levels/Battle/PvP", "BattlePvP", "LevelBackgrounds/Night", 4000, 4000, ["BattleMusic"]),
]


def pvp_template(name, component, background, friendly_health, enemy_health, music):
    fields = {
        "title": "pvp_level_title", "description": "pvp_level_description",
        "toWin": "level_to_win_statue", "winMessage": "pvp_level_win",
        "levelType": STANDARD_LEVEL, "goldDistrubtionType": GOLD_NONE,
        # The player's gold is set by the level from the opponent's army; the opponent's army is
        # spawned by the level, so its side builds nothing of its own.
        "friendlyTeam": team("Statues/MainStatue", friendly_health, 0, 0, ARMY_KINDS, []),
        "enemyTeam": team("Statues/Statue", enemy_health, 0, 0, [], []),
        "backgroundPrefab": background,
        "endlessLevelMusic": music,
    }
    return level_template(name, component, fields)


def main():
    for path, component, background, friendly, enemy, music in LEVELS:
        write(path, pvp_template(os.path.basename(path), component, background, friendly, enemy, music))


if __name__ == '__main__':
    main()
