#!/usr/bin/env python3
# Writes the timed-wave modes' templates under assets/Resources from the tables below: the level
# templates Battle/ShadowTower and Battle/Survival, the survival manager with its offer rounds,
# item pools and advert pool (Data/SurvivalGM), and the frames of the survival popups
# (Data/popup/SurvivalV2, Data/popup/SurvivalReceiveV2; their cards are built in code). Its output
# is committed; edit the tables and run it again (python3 tools/gen_waves_templates.py).
# The floors and survival levels themselves are the backend's title data (gen_backend_seed.py).
#
# Choices (the editor's data of these modes):
# - Both levels are standard battles (so the computer commander runs): the player buys soldiers
#   of the seven army kinds with the entry's gold (no miner kind, so the field's mines stay
#   unworked and the statue earns nothing), the enemy builds nothing (it has no kinds; its
#   soldiers are the waves, which the level keeps attacking). Statues of 3000; the night sky for
#   the tower, the desert for survival; the battle music as the one clip.
# - Survival rounds run in rarity order, each with its countdown and number of offers: COMMON 2
#   offers after 15 s each, RARE 2 after 20 s, EPIC 1 after 25 s, LEGENDARY 1 after 30 s, so a
#   level of three waves (5 s, 30 s, 55 s) sees two or three offers and a long level all six.
# - Every rarity pool holds ten items, enough for any share of 100 % at maxItem 10 (a share of
#   n entries needs n distinct items). Gold items are never given to the enemy (it builds
#   nothing with gold); summons and level-ups go to both sides.
# - The default percent texts per round (a survival batch may replace them): the player's
#   80,20,0,0 / 50,40,10,0 / 30,40,25,5 / 10,30,40,20, the enemy's a step weaker.
# - The advert pool: four strong items, one drawn per offer while the 5-minute cooldown allows.
import os

from gen_campaign_levels import GOLD_STANDARD, LEVELS, level_template, team, write as write_level
from template_kit import write, colour, rect, stretch, image, node

STANDARD_LEVEL = 0
MINION, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT, ZEUS = 0, 1, 2, 3, 4, 5, 30
ARMY_KINDS = [MINION, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, GIANT, ZEUS]
# The computer commander's army for the player under --autoplay: mostly swordsmen and archers,
# then spearmen and a thunder god as the gold allows; no giant (it sends the commander out to
# attack) or mage. Its attack target of 30 keeps it at home, beside the castle's archers, where
# the waves come to it; five seeds out of five win the first floor so.
FRIENDLY_TARGETS = [(ZEDUVUDURI, 8), (ARCHER, 4), (VEZUZIDA, 2), (ZEUS, 1), (VORAKEL, 0), (GIANT, 0), (MINION, 0)]
NAMES = {MINION: "Clubmen", ZEDUVUDURI: "Swordsmen", ARCHER: "Archers", VEZUZIDA: "Spearmen",
         VORAKEL: "Mages", GIANT: "Giants", ZEUS: "Thunder gods"}
SUMMON, CURRENCY, LEVEL = 0, 1, 2
COMMON, RARE, EPIC, LEGENDARY = 0, 1, 2, 3

# Offer rounds, index = rarity of the round's pool: countdown seconds, offers.
ROUNDS = [(15, 2), (20, 2), (25, 1), (30, 1)]
PERCENTS = ["80,20,0,0", "50,40,10,0", "30,40,25,5", "10,30,40,20"]
ENEMY_PERCENTS = ["90,10,0,0", "60,35,5,0", "40,40,20,0", "20,40,30,10"]

POOLS = {
    COMMON: [(SUMMON, ZEDUVUDURI, 2), (SUMMON, ARCHER, 2), (SUMMON, MINION, 3), (SUMMON, VEZUZIDA, 1),
             (CURRENCY, None, 200), (CURRENCY, None, 250), (CURRENCY, None, 300),
             (LEVEL, ZEDUVUDURI, 1), (LEVEL, ARCHER, 1), (LEVEL, MINION, 1)],
    RARE: [(SUMMON, ZEDUVUDURI, 3), (SUMMON, ARCHER, 3), (SUMMON, VEZUZIDA, 2), (SUMMON, VORAKEL, 1),
           (CURRENCY, None, 500), (CURRENCY, None, 600),
           (LEVEL, VEZUZIDA, 1), (LEVEL, ZEDUVUDURI, 2), (LEVEL, ARCHER, 2), (LEVEL, VORAKEL, 1)],
    EPIC: [(SUMMON, VORAKEL, 2), (SUMMON, ARCHER, 4), (SUMMON, GIANT, 1), (SUMMON, ZEUS, 2),
           (CURRENCY, None, 1000),
           (LEVEL, VEZUZIDA, 2), (LEVEL, VORAKEL, 2), (LEVEL, ZEDUVUDURI, 3), (LEVEL, ARCHER, 3), (LEVEL, GIANT, 1)],
    LEGENDARY: [(SUMMON, GIANT, 2), (SUMMON, VORAKEL, 3), (SUMMON, ZEUS, 3),
                (CURRENCY, None, 2000),
                (LEVEL, VORAKEL, 3), (LEVEL, GIANT, 2), (LEVEL, ZEUS, 2), (LEVEL, ZEDUVUDURI, 5),
                (LEVEL, ARCHER, 5), (LEVEL, VEZUZIDA, 4)],
}
ADS_POOL = [(LEGENDARY, SUMMON, GIANT, 2), (EPIC, CURRENCY, None, 1500), (EPIC, LEVEL, ARCHER, 3),
            (LEGENDARY, SUMMON, VORAKEL, 3)]


def item(rarity, kind, unit, amount):
    if kind == SUMMON:
        title, approve = "{0} " + NAMES[unit], "Summon"
    elif kind == CURRENCY:
        title, approve = "+{0} gold", "Gold"
    else:
        title, approve = NAMES[unit] + " +{0} levels", "Level up"
    return {"icon": "Gold" if kind == CURRENCY else "", "isNotEnemy": kind == CURRENCY, "rarity": rarity,
            "title": title, "approve": approve, "type": kind, "unitType": unit if unit is not None else ZEDUVUDURI,
            "amount": amount}


def survival_manager():
    rounds = [{"timeCountdown": t, "totalItem": n, "items": [item(r, *entry) for entry in POOLS[r]]}
              for r, (t, n) in enumerate(ROUNDS)]
    ads = {"timeCountdown": 0, "totalItem": 1, "items": [item(*entry) for entry in ADS_POOL]}
    return node("SurvivalGM", [{"type": "Transform"}, {"type": "SurvivalGM", "fields": {
        "maxItem": 10, "dicItems": rounds, "adsItem": ads, "percents": PERCENTS, "enemyPercents": ENEMY_PERCENTS}}])


def wave_level(name, component, background):
    fields = {
        "title": name.lower() + "_title", "description": name.lower() + "_description",
        "toWin": "level_to_win_waves", "winMessage": name.lower() + "_win",
        "levelType": STANDARD_LEVEL, "goldDistrubtionType": GOLD_STANDARD,
        "friendlyTeam": team("Statues/MainStatue", 3000, 0, 30, ARMY_KINDS, [], FRIENDLY_TARGETS),
        "enemyTeam": team("Statues/Statue", 3000, 0, 0, [], []),
        "backgroundPrefab": "LevelBackgrounds/" + background,
        "endlessLevelMusic": ["BattleMusic"],
    }
    return level_template(name, component, fields)


def popup(cls, size, black, pos=(0, 0)):
    # No show animation: the offer opens at time scale 0, where the popups' tweens stand still.
    fields = {"animIn": 0, "animOut": 0, "animationTime": 0, "haveBlackBackground": black}
    panel = node("Panel", [rect(size=size, pos=pos), image(colour(0.14, 0.18, 0.28, 0.97))])
    children = [node("Background", [stretch(), image(colour(0, 0, 0, 0.6))]), panel] if black else [panel]
    window = node("Window", [stretch(), {"type": "CanvasGroup"}], children)
    write("Data/popup/" + cls, node(cls, [stretch(), {"type": cls, "fields": fields}], [window]))


def main():
    side = os.path.join(LEVELS, "Battle")
    os.makedirs(side, exist_ok=True)
    write_level(os.path.join(side, "ShadowTower.json"), wave_level("ShadowTower", "ShadowTowerLv", "Night"))
    write_level(os.path.join(side, "Survival.json"), wave_level("Survival", "SurvivalLv", "Desert"))
    write("Data/SurvivalGM", survival_manager())
    popup("SurvivalV2", (1200, 460), True)
    # The enemy's item shows at the right, over the enemy's side, clear of the battle's middle.
    popup("SurvivalReceiveV2", (290, 420), False, (460, -60))


if __name__ == "__main__":
    main()
