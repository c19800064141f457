#!/usr/bin/env python3
# Writes the world-boss ladder's editor data from the tables below: the popup with its ten place
# cards (assets/Resources/Data/popup/WorldBossV2.json) and the ladder's own texts
# (assets/Localization/worldboss.json). Its output is committed; edit the tables and run it again
# (python3 tools/gen_worldboss_assets.py). Choices are in gen_worldboss_assets.md.
import json
import os

from template_kit import write, colour, rect, stretch, image, text, node

LOCALIZATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Localization',
                            'worldboss.json')

# The ladder's own terms: English, Spanish, French, German, Portuguese. Terms the ladder shares
# with other screens ("World boss", "Ranking", "You", "Loading...") stay in their own files.
TERMS = {
    "Fight": ["Fight", "Luchar", "Combattre", "Kämpfen", "Lutar"],
    "Empty place": ["Empty place", "Puesto libre", "Place libre", "Freier Platz", "Lugar livre"],
    "Loading: {0}": ["Loading: {0}", "Cargando: {0}", "Chargement : {0}", "Laden: {0}", "Carregando: {0}"],
    "The ladder could not be read": ["The ladder could not be read", "No se pudo leer la clasificación",
                                     "Le classement n'a pas pu être lu", "Die Rangliste konnte nicht gelesen werden",
                                     "Não foi possível ler a classificação"],
    "Held for": ["Held for", "Retenido", "Tenu depuis", "Gehalten seit", "Mantido há"],
}

PLACES = 10
COLUMNS = 5
CARD = (220, 270)          # a card's size; the own card is drawn at 1.1 times it
COLUMN_STEP = 244          # 1.1 x 220 = 242: the own card never covers its neighbours
ROW_Y = (125, -170)        # the two rows' centres
PANEL = (1250, 700)

PANEL_BG = colour(0.14, 0.18, 0.28, 0.97)
CARD_BG = colour(0.22, 0.26, 0.38, 1.0)
TOP_CARD_BG = colour(0.32, 0.27, 0.2, 1.0)   # places 1-3
TITLE = colour(1.0, 0.92, 0.7)
GOLD = colour(1.0, 0.84, 0.3)
FIGHT = colour(0.75, 0.2, 0.18)
RANK = colour(0.2, 0.4, 0.7)
QUIET = colour(0.3, 0.33, 0.4)
EMPTY_AVATAR = colour(0.3, 0.33, 0.4, 0.8)
COVER = colour(0.08, 0.1, 0.16, 0.92)
TIME = colour(0.75, 0.9, 1.0)
SCALE_IN, SCALE_OUT = 2, 8


def label(name, size, pos, caption, font, c=None, term=None):
    comps = [rect(size=size, pos=pos), text(caption, font, c or colour(1, 1, 1), hit=False)]
    if term:
        comps.append({"type": "Localize", "fields": {"term": term}})
    return node(name, comps)


def button(name, size, pos, caption, c, font=22, term=True):
    return node(name, [rect(size=size, pos=pos), image(c), {"type": "Button"}],
                [label("Caption", size, (0, 0), caption, font, term=caption if term else None)])


def place_caption(index):
    return "#%d" % (index + 1)


def card(index, pos, base):
    w, h = CARD
    path = base + "/Card_%d" % index
    card_fields = {
        "icon": path + "/Icon",
        "txtName": path + "/Name",
        "txtTime": path + "/Time",
        "btnFight": path + "/Fight_%d" % index,
        "btnRank": path + "/BtnRank_%d" % index,
        "btnDisFight": path + "/DisFight_%d" % index,
        "objLoading": path + "/Cover",
        "objMineRank": path + "/Mine",
    }
    children = [
        node("Place", [rect(size=(80, 40), pos=(-w / 2 + 52, h / 2 - 22)),
                       text(place_caption(index), 28, GOLD, align=3, hit=False)]),
        node("Icon", [rect(size=(86, 86), pos=(0, 62)), image(EMPTY_AVATAR, hit=False)]),
        label("Name", (w - 16, 32), (0, 2), "Empty place", 22, term="Empty place"),
        label("Held", (w - 16, 22), (0, -26), "Held for", 15, colour(0.7, 0.72, 0.8), term="Held for"),
        label("Time", (w - 16, 28), (0, -48), "--h : --m : --s", 20, TIME),
        button("Fight_%d" % index, (112, 48), (-48, -100), "Fight", FIGHT),
        node("DisFight_%d" % index, [rect(size=(112, 48), pos=(-48, -100)), image(QUIET, hit=False)],
             [label("Caption", (112, 48), (0, 0), "Fight", 22, colour(0.65, 0.65, 0.7), term="Fight")], active=False),
        button("BtnRank_%d" % index, (84, 48), (58, -100), "Ranking", RANK, font=16),
        node("Mine", [rect(size=(64, 30), pos=(w / 2 - 40, h / 2 - 22)), image(GOLD, hit=False)],
             [label("Caption", (64, 30), (0, 0), "You", 18, colour(0.2, 0.15, 0.05), term="You")], active=False),
        node("Cover", [stretch(), image(COVER)],
             [label("Caption", (w, 40), (0, 0), "Loading...", 22, term="Loading...")]),
    ]
    bg = TOP_CARD_BG if index < 3 else CARD_BG
    return node("Card_%d" % index, [rect(size=CARD, pos=pos), image(bg, hit=False),
                                    {"type": "WorldBossItem", "fields": card_fields}], children), path


def main():
    with open(LOCALIZATION, 'w') as f:
        json.dump({"terms": TERMS}, f, indent=4, ensure_ascii=False)
        f.write("\n")

    panel_path = "Window/Panel"
    cards, paths = [], []
    for i in range(PLACES):
        col, row = i % COLUMNS, i // COLUMNS
        pos = ((col - (COLUMNS - 1) / 2) * COLUMN_STEP, ROW_Y[row])
        c, p = card(i, pos, panel_path + "/Cards")
        cards.append(c)
        paths.append(p)
    fight_cover = node("FightLoading", [stretch(), image(colour(0, 0, 0, 0.75))],
                       [label("Caption", (600, 60), (0, 0), "Loading...", 36, term="Loading...")], active=False)
    children = [
        label("Title", (600, 50), (0, PANEL[1] / 2 - 32), "World boss", 36, TITLE, term="World boss"),
        label("txtTime", (500, 30), (0, PANEL[1] / 2 - 66), "", 22, colour(0.8, 0.85, 0.95)),
        node("Cards", [stretch()], cards),
        button("WorldBossV2.Close", (64, 64), (PANEL[0] / 2 - 44, PANEL[1] / 2 - 40), "X", colour(0.8, 0.25, 0.2), 28, term=False),
        fight_cover,
    ]
    panel = node("Panel", [rect(size=PANEL), image(PANEL_BG)], children)
    window = node("Window", [stretch(), {"type": "CanvasGroup"}],
                  [node("Background", [stretch(), image(colour(0, 0, 0, 0.7))]), panel])
    fields = {
        "animIn": SCALE_IN, "animOut": SCALE_OUT, "animationTime": 0.25, "haveBlackBackground": True,
        "btnClose": panel_path + "/WorldBossV2.Close",
        "objLoading": panel_path + "/FightLoading",
        "worldBossItems": paths,
        "txtTime": panel_path + "/txtTime",
    }
    write("Data/popup/WorldBossV2", node("WorldBossV2", [stretch(), {"type": "WorldBossV2", "fields": fields}], [window]))
    print("ok")


if __name__ == '__main__':
    main()
