#!/usr/bin/env python3
# Writes the boards' editor data from the tables below: the medals (the classic board's
# controller template Data/LeaderBoard, which every board reads), the avatar pictures (their
# names, AVATAR_NAMES, are the unit catalogue's avatar set: tools/gen_army_units.py writes them
# into Data/UnitDataCache, which every screen reads), their looks in
# assets/Config/sprite_looks.json, the score-widget icons of the
# classic rows, and the frames of the login popup (Data/popup/LoginV2) and the world-boss
# ranking board (Data/popup/LeaderBoardV2). Its output is committed; edit the tables and run it
# again (python3 tools/gen_board_assets.py). Choices are in gen_board_assets.md.
import json
import os

from template_kit import write, colour, rect, stretch, image, text, node

LOOKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Config', 'sprite_looks.json')

# The avatar set: index = avatar number (the seeded players use 0-11).
AVATARS = [
    # shape,     colour,   outline
    ("ellipse",  "e57373", "5a1f1f"),
    ("ellipse",  "64b5f6", "1c3a5a"),
    ("ellipse",  "81c784", "1f4a22"),
    ("ellipse",  "ffd54f", "5a4a10"),
    ("diamond",  "ba68c8", "3a1a44"),
    ("diamond",  "4dd0e1", "124048"),
    ("diamond",  "ff8a65", "5a2a14"),
    ("diamond",  "a1887f", "3a2a22"),
    ("star",     "f06292", "5a1a32"),
    ("star",     "7986cb", "1e2450"),
    ("star",     "aed581", "2e4a14"),
    ("star",     "90a4ae", "263238"),
]
AVATAR_NAMES = ["Avatar_%d" % i for i in range(len(AVATARS))]

# Medals of places 1, 2, 3.
MEDALS = [
    ("Medal_1", "star", "ffd700", "6a5400"),
    ("Medal_2", "star", "d0d4dc", "50545c"),
    ("Medal_3", "star", "cd7f32", "4a2a0c"),
]

# The small icons beside a classic row's score (the gem icon is the shop's "Gem").
SCORE_ICONS = [
    ("Board_Kill", "triangle", "d84a3a"),
    ("Board_Camp", "rect", "7a9a4a"),
    ("Board_Day", "ellipse", "5a4a8a"),
    ("Board_Floor", "diamond", "6a6a80"),
    ("Board_Survival", "ring", "c0a040"),
]

SCALE_IN, SCALE_OUT = 2, 8
PANEL_BG = colour(0.14, 0.18, 0.28, 0.97)


def button(name, size, pos, caption, c):
    return node(name, [rect(size=size, pos=pos), image(c), {"type": "Button"}],
                [node("Label", [stretch(), text(caption, 28, hit=False)])])


def popup(cls, panel_size, children, fields):
    base = {"animIn": SCALE_IN, "animOut": SCALE_OUT, "animationTime": 0.25, "haveBlackBackground": True}
    base.update(fields)
    panel = node("Panel", [rect(size=panel_size), image(PANEL_BG)], children)
    window = node("Window", [stretch(), {"type": "CanvasGroup"}],
                  [node("Background", [stretch(), image(colour(0, 0, 0, 0.7))]), panel])
    write("Data/popup/" + cls, node(cls, [stretch(), {"type": cls, "fields": base}], [window]))


def main():
    write("Data/LeaderBoard", node("LeaderBoard", [{"type": "LeaderBoard", "fields": {
        "spRank": [m[0] for m in MEDALS]}}]))

    with open(LOOKS) as f:
        looks = json.load(f)
    for name, (shape, color, outline) in zip(AVATAR_NAMES, AVATARS):
        looks['sprites'][name] = {'shape': shape, 'color': color, 'size': [0.9, 0.9], 'outline': outline}
    for name, shape, color, outline in MEDALS:
        looks['sprites'][name] = {'shape': shape, 'color': color, 'outline': outline}
    for name, shape, color in SCORE_ICONS:
        looks['sprites'][name] = {'shape': shape, 'color': color, 'size': [0.8, 0.8], 'outline': '101018c0'}
    with open(LOOKS, 'w') as f:
        json.dump(looks, f, indent=2)
        f.write('\n')

    close = button("LoginV2.BtnClose_Click", (64, 64), (280, 150), "X", colour(0.8, 0.25, 0.2))
    login = node("Login", [rect(size=(600, 260))], [
        node("Text", [rect(size=(560, 80), pos=(0, 50)), text("Log in to play online", 32, hit=False)]),
        button("LoginV2.BtnLogin_Click", (260, 72), (0, -60), "Log in", colour(0.85, 0.55, 0.15)),
    ])
    loading = node("Loading", [rect(size=(600, 260))], [
        node("Text", [rect(size=(560, 80)), text("Connecting...", 32, hit=False)])], active=False)
    message = node("Message", [rect(size=(600, 260))], [
        node("Text", [rect(size=(560, 100), pos=(0, 40)), text("", 30, hit=False)]),
        button("LoginV2.BtnOK_Click", (200, 72), (0, -70), "OK", colour(0.85, 0.55, 0.15)),
    ], active=False)
    popup("LoginV2", (640, 360), [login, loading, message, close], {
        "_btnClose": "Window/Panel/LoginV2.BtnClose_Click",
        "_btnLogin": "Window/Panel/Login/LoginV2.BtnLogin_Click",
        "_btnOk": "Window/Panel/Message/LoginV2.BtnOK_Click",
        "_objLoading": "Window/Panel/Loading",
        "_objLogin": "Window/Panel/Login",
        "_objMessage": "Window/Panel/Message",
        "_txtMess": "Window/Panel/Message/Text",
    })

    board_close = button("LeaderBoardV2.Close", (64, 64), (430, 260), "X", colour(0.8, 0.25, 0.2))
    popup("LeaderBoardV2", (920, 600), [board_close], {"btnClose": "Window/Panel/LeaderBoardV2.Close"})
    print("ok")


if __name__ == '__main__':
    main()
