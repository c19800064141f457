#!/usr/bin/env python3
# Writes the forced-advert offer popup, assets/Resources/Data/popup/ForceShowAdsV2.json: its frame
# and its offer table (the popup builds its cards in code, frontend/ads/ForceShowAdsV2.cpp).
#
# Choices:
# - Three cards, so a player picks one of three rewards for one advert; five offers, so the
#   three shown change from one opening to the next (each card a different offer).
# - The amounts match what one advert pays elsewhere: 20 gems and 500 gold as the free rewards
#   (tools/gen_daily_templates.py), one basic chest. The battle items are the two cheapest of the
#   shop (gold rush 100 gems, rage 150): two and one, the treat among the offers, as the chest is.
# - Titles are terms of assets/Localization/ads.json; icons are the currency icons of the
#   resource table (tools/gen_frontend_templates.py).
# Run from anywhere: python3 tools/gen_ads_templates.py
from template_kit import colour, image, node, rect, stretch, text, write

ITEM, GOLD, GEM, CHEST = 0, 1, 2, 3                 # RewardType
MINER_GOLD_RUSH, ZEDUVUDURI_RAGE = 0, 1             # ShopItem
SCALE_IN, SCALE_OUT = 2, 8                          # PopupAnimation

CARDS = 3
# (icon, title term, kind, item, amount, currency icon)
OFFERS = [
    ("Gem",                   "Free Gems", GEM,   MINER_GOLD_RUSH, 20,  "Gem"),
    ("Gold",                  "Free Gold", GOLD,  MINER_GOLD_RUSH, 500, "Gold"),
    ("Items/MINER_GOLD_RUSH", "Gold Rush", ITEM,  MINER_GOLD_RUSH, 2,   "Items/MINER_GOLD_RUSH"),
    ("Items/ZEDUVUDURI_RAGE", "Rage",      ITEM,  ZEDUVUDURI_RAGE, 1,   "Items/ZEDUVUDURI_RAGE"),
    ("Chest",                 "Chest",     CHEST, MINER_GOLD_RUSH, 1,   "Chest"),
]
assert len(OFFERS) >= CARDS, "every card needs an offer of its own"

PANEL = (1160, 640)


def offer(icon, title, kind, item, amount, currency):
    return {"icon": icon, "title": title, "rewardType": kind, "item": item, "Amount": amount,
            "iconCurrency": currency}


fields = {"animIn": SCALE_IN, "animOut": SCALE_OUT, "animationTime": 0.25, "haveBlackBackground": True,
          "btnClose": "Window/Panel/CloseButton", "cardCount": CARDS,
          "datas": {"items": [offer(*o) for o in OFFERS]}}
close = node("CloseButton", [rect((1, 1), (1, 1), (64, 64), (-20, -20)), image(colour(0.8, 0.25, 0.2)),
                             {"type": "Button"}], [node("Label", [stretch(), text("X", 30)])])
panel = node("Panel", [rect(size=PANEL), image(colour(0.14, 0.18, 0.28, 0.97))], [close])
window = node("Window", [stretch(), {"type": "CanvasGroup"}],
              [node("Background", [stretch(), image(colour(0, 0, 0, 0.7))]), panel])
write("Data/popup/ForceShowAdsV2", node("ForceShowAdsV2", [stretch(), {"type": "ForceShowAdsV2", "fields": fields}],
                                        [window]))
