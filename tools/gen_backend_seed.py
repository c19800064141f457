#!/usr/bin/env python3
"""Writes the local backend's seed: assets/Backend/SeedPlayers.json (the other players: names,
avatars, Elo over all seven leagues, results, saved armies, unit levels, classic scores, the
world-boss holders) and assets/Backend/TitleData.json (the "Floor_n" and "Survival_n" batches).

Everything comes from the tables below and one fixed seed, so a run writes the same files every
time. The choices are written down in docs/backend.md ("Seeded players", "Floors and survival").
Run from the repository root: tools/gen_backend_seed.py
"""
import json
import os

SEED = 24

# ---- tables ----

# League, lowest and highest Elo, how many players.
LEAGUES = [
    ("NEWBIE", 0, 499, 40),
    ("KNIGHT", 500, 999, 40),
    ("UNDEAD", 1000, 1999, 35),
    ("ELDER", 2000, 3999, 30),
    ("MASTER", 4000, 6999, 25),
    ("KING", 7000, 9999, 18),
    ("LEGEND", 10000, 13000, 12),
]
FIRST = ["Ar", "Bel", "Cor", "Dra", "El", "Fen", "Gar", "Hal", "Ir", "Jor", "Kel", "Lor", "Mor", "Nor",
         "Or", "Per", "Quin", "Ras", "Sol", "Tor", "Ul", "Vor", "Wen", "Yor", "Zan"]
LAST = ["an", "eth", "ion", "us", "ara", "win", "gar", "mir", "dor", "ith", "ox", "el"]
AVATARS = 12
# The army prices, as in assets/Config/OnlineRules.json.
RULES = json.load(open(os.path.join("assets", "Config", "OnlineRules.json")))
PRICES = RULES["armyPrices"]
GOLD_CHECK = RULES["goldCheck"]
GOLD_START = RULES["goldStart"]
MAX_UNITS = RULES["maxArmyUnits"]
MAX_LEVEL = RULES["maxUnitLevel"]
KINDS = list(PRICES.keys())
# World-boss places held at the start, by the strongest players: place, held seconds.
BOSS_HOLDERS = [(0, 86000), (1, 52000), (2, 30500), (3, 12800), (5, 7200), (8, 900)]
# Floor and survival batches: how many batches of 30 (the content cap), wave kinds by stage.
BATCHES = 5
WAVE_KINDS = [["ZEDUVUDURI", "ARCHER"], ["ZEDUVUDURI", "ARCHER", "VEZUZIDA"],
              ["ARCHER", "VEZUZIDA", "VORAKEL"], ["VEZUZIDA", "VORAKEL", "ZEUS"], ["VORAKEL", "ZEUS", "GIANT"]]
KIND_NUMBERS = {"MINION": 0, "ZEDUVUDURI": 1, "ARCHER": 2, "VEZUZIDA": 3, "VORAKEL": 4, "GIANT": 5, "ZEUS": 30}


class Rng:
    """xorshift32: the same numbers on every machine and Python version."""

    def __init__(self, seed):
        self.s = seed or 1

    def next(self):
        x = self.s
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.s = x & 0xFFFFFFFF
        return self.s

    def range(self, lo, hi):  # lo..hi inclusive
        return lo + self.next() % (hi - lo + 1)


def army(rng):
    """A saved army priced from GOLD_CHECK to GOLD_START, at most MAX_UNITS units."""
    while True:
        units, total = [], 0
        while total < GOLD_CHECK and len(units) < MAX_UNITS:
            kind = KINDS[rng.range(0, len(KINDS) - 1)]
            if total + PRICES[kind] <= GOLD_START:
                units.append(kind)
                total += PRICES[kind]
            elif all(total + PRICES[k] > GOLD_START for k in KINDS):
                break
        if GOLD_CHECK <= total <= GOLD_START:
            return units


def players(rng):
    out = []
    n = 0
    for league_index, (league, lo, hi, count) in enumerate(LEAGUES):
        for _ in range(count):
            n += 1
            elo = rng.range(lo, hi)
            games = 10 + elo // 40 + rng.range(0, 30)
            wins = games * (45 + league_index * 5 + rng.range(0, 10)) // 100
            name = FIRST[rng.range(0, len(FIRST) - 1)] + LAST[rng.range(0, len(LAST) - 1)] + str(rng.range(1, 99))
            levels = {k: min(MAX_LEVEL, 1 + league_index * 3 + rng.range(0, 3)) for k in KINDS}
            p = {
                "id": "5EED%012X" % n,
                "name": name,
                "avatar": rng.range(0, AVATARS - 1),
                "elo": elo,
                "victory": wins,
                "defeat": games - wins,
                "gold": rng.range(0, 400) * 5,
                "levels": levels,
                "army": army(rng),
                "stats": {
                    "kill": rng.range(50, 400) * (league_index + 1) * 10,
                    "gem": rng.range(0, 3000),
                    "endless": rng.range(1, 10 + league_index * 8),
                    "camp_normal": rng.range(1, 20 + league_index * 10),
                    "camp_hard": rng.range(1, 5 + league_index * 6),
                    "camp_insane": rng.range(1, 1 + league_index * 4),
                    "floor": min(BATCHES * 30, rng.range(0, 10 + league_index * 20)),
                    "survival": min(BATCHES * 30, rng.range(0, 8 + league_index * 15)),
                },
            }
            out.append(p)
    return out


def batch(rng, index, survival):
    datas = []
    for i in range(30):
        stage = index * 30 + i
        kinds = WAVE_KINDS[min(len(WAVE_KINDS) - 1, stage // 30)]
        waves = []
        for w in range(3 + stage // 20):
            groups = []
            for kind in kinds[: 1 + (w + stage) % len(kinds)]:
                groups.append({"type": KIND_NUMBERS[kind], "typeStr": kind,
                               "level": min(MAX_LEVEL, 1 + stage // 6), "total": 1 + (stage // 8) + rng.range(0, 2)})
            waves.append({"power": 100 + stage * 20 + w * 10, "time": 5 + w * 25, "unitDatas": groups})
        entry = {"gold": 4000 + stage * 60, "power": 100 + stage * 25, "summon": 5, "floorDatas": waves}
        if survival:
            entry["startLevel"] = min(MAX_LEVEL, stage // 5)
            rare = min(40, 10 + stage // 4)
            epic = min(25, stage // 8)
            legend = min(10, stage // 20)
            entry["friendPercents"] = ["%d,%d,%d,%d" % (100 - rare - epic - legend, rare, epic, legend)] * 3
            entry["enemyPercents"] = ["%d,%d,%d,%d" % (100 - rare - epic, rare, epic, 0)] * 3
        datas.append(entry)
    return json.dumps({"Datas": datas}, separators=(",", ":"))


def main():
    rng = Rng(SEED)
    ps = players(rng)
    strongest = sorted(ps, key=lambda p: (-p["elo"], p["id"]))
    holders = [{"place": place, "player": strongest[i]["id"], "heldSeconds": held}
               for i, (place, held) in enumerate(BOSS_HOLDERS)]
    titles = {}
    for b in range(BATCHES):
        titles["Floor_%d" % b] = batch(rng, b, False)
        titles["Survival_%d" % b] = batch(rng, b, True)
    os.makedirs(os.path.join("assets", "Backend"), exist_ok=True)
    with open(os.path.join("assets", "Backend", "SeedPlayers.json"), "w") as f:
        json.dump({"players": ps, "bossHolders": holders}, f, indent=1)
        f.write("\n")
    with open(os.path.join("assets", "Backend", "TitleData.json"), "w") as f:
        json.dump(titles, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
