#!/usr/bin/env python3
# Writes the daily features' templates under assets/Resources from the tables below: the frames
# of their popups (Data/popup/<class>: the popup component, its window, panel and close button;
# each popup builds its rows in code), the daily-mission list (Data/DailyMissionGM), and the
# achievement toast (AchievementPopup). Its output is committed; edit the tables and run it again
# (python3 tools/gen_daily_templates.py).
#
# Choices (the editor's data of these features):
# - Daily missions: seven a day. Logging in, one campaign battle, three campaign wins, two PvP
#   battles, a tournament win and an endless night pay small rewards; the COMPLETE mission (the
#   other six done) pays two hidden-box keys. Its goal is 6, the number of the others, as the
#   day check sets it.
# - The hidden-box board: twelve boxes, 5 common, 4 race, 2 epic, 1 legendary, so every rarity's
#   pool of the built-in reward list has enough distinct rewards; fallback rewards are small gems.
# - Free rewards: 500 gold, 20 gems and 1 spin, one advert each.
from template_kit import write, v2, colour, rect, stretch, image, text, node

SCALE_IN, SCALE_OUT = 2, 8
GEM, GOLD, SPIN, KEY = 0, 1, 2, 3
COMMON, RACE, EPIC, LEGENDARY = range(4)

# DailyMissionType members.
LOGIN, KILL, WIN, COMPLETE, PLAY_PVP, PLAY_TOWER, PLAY_CAMPAIGN, PLAY_TOURNAMENT, PLAY_ENDLESS_DEADS, \
    WIN_PVP, WIN_CAMPAIGN, WIN_TOURNAMENT, WIN_ENDLESS_DEADS, WIN_TOWER, WIN_SURVIVAL, PLAY_SURVIVAL = range(16)

DAILY_MISSIONS = [
    # type,               description,                         goal, currency, amount, icon
    (LOGIN,              "Log in today",                        1,    GEM,      20,     "DailyLogin"),
    (PLAY_CAMPAIGN,      "Play a campaign battle",              1,    GEM,      20,     "DailyCampaign"),
    (WIN_CAMPAIGN,       "Win 3 campaign battles",              3,    KEY,      1,      "DailyCampaign"),
    (PLAY_PVP,           "Play 2 PvP battles",                  2,    GOLD,     500,    "DailyPvP"),
    (WIN_TOURNAMENT,     "Win a tournament battle",             1,    GEM,      30,     "DailyTournament"),
    (PLAY_ENDLESS_DEADS, "Play an endless night",               1,    GEM,      20,     "DailyEndless"),
    (COMPLETE,           "Complete the other daily missions",   6,    KEY,      2,      "DailyComplete"),
]

HIDDEN_BOARD = [COMMON] * 5 + [RACE] * 4 + [EPIC] * 2 + [LEGENDARY]

FREE_REWARDS = [
    # icon,  title,        key,             currency, amount
    ("Gold", "Free Gold",  "Get_Free_Gold", GOLD,     500),
    ("Gem",  "Free Gems",  "Get_Free_Gem",  GEM,      20),
    ("Spin", "Free Spin",  "Get_Free_Spin", SPIN,     1),
]

POPUPS = ["DailyMissionV2", "HiddenBoxV2", "FreeRewardV2", "AdsPassV2"]
PANEL = (1160, 640)


















def reward(currency, amount):
    return {"currency": currency, "reward": amount}


def popup(cls, extra):
    fields = {"animIn": SCALE_IN, "animOut": SCALE_OUT, "animationTime": 0.25, "haveBlackBackground": True,
              "btnClose": "Window/Panel/CloseButton"}
    fields.update(extra)
    close = node("CloseButton", [rect((1, 1), (1, 1), (64, 64), (-20, -20)), image(colour(0.8, 0.25, 0.2)),
                                 {"type": "Button"}], [node("Label", [stretch(), text("X", 30)])])
    panel = node("Panel", [rect(size=PANEL), image(colour(0.14, 0.18, 0.28, 0.97))], [close])
    window = node("Window", [stretch(), {"type": "CanvasGroup"}],
                  [node("Background", [stretch(), image(colour(0, 0, 0, 0.7))]), panel])
    write("Data/popup/" + cls, node(cls, [stretch(), {"type": cls, "fields": fields}], [window]))


extras = {
    "HiddenBoxV2": {"s_HiddenBoxDatas": [{"ID": i, "type": t, "reward": reward(GEM, 10)}
                                         for i, t in enumerate(HIDDEN_BOARD)]},
    "FreeRewardV2": {"freeRewardDatas": [{"icon": i, "title": t, "key": k, "reward": reward(c, a)}
                                         for i, t, k, c, a in FREE_REWARDS]},
}
for cls in POPUPS:
    popup(cls, extras.get(cls, {}))

write("Data/DailyMissionGM", node("DailyMissionGM", [{"type": "DailyMissionGM", "fields": {"missionDatas": {
    "spGem": "Gem", "spGold": "Gold", "spBlindBox": "Key",
    "datas": [{"type": t, "description": d, "total": g, "rewardData": reward(c, a), "icon": i}
              for t, d, g, c, a, i in DAILY_MISSIONS]}}}]))

# The toast: its own canvas above the popups, a panel at the top of the screen that lets taps
# through to the screen under it.
write("AchievementPopup", node("AchievementPopup", [
    {"type": "AchievementPopup", "fields": {"title": "Canvas/Panel/Title", "description": "Canvas/Panel/Description",
                                            "achievementImage": "Canvas/Panel/Image"}},
], [node("Canvas", [rect(), {"type": "Canvas", "fields": {"sortingOrder": 80}}], [
    node("Panel", [rect((0.5, 1), (0.5, 1), (640, 120), (0, -80)), image(colour(0.1, 0.1, 0.14, 0.92), hit=False)], [
        node("Image", [rect(size=(90, 90), pos=(-260, 0)), image(colour(1, 0.84, 0.3), hit=False)]),
        node("Title", [rect(size=(480, 50), pos=(50, 22)), text("", 30, hit=False)]),
        node("Description", [rect(size=(480, 40), pos=(50, -26)), text("", 20, hit=False)]),
    ])])]))
