#!/usr/bin/env python3
# Writes the popup templates of the menus and the debug tools under assets/Resources/Data/popup
# from the table below; its output is committed. Run: python3 tools/gen_menu_templates.py
#
# Choices: both popups scale in and out over 0.3 s on a dimmed background and show as they are
# created (showOnLoad), as the no-connection notice and the spawner are opened to be seen. The
# no-connection popup has two close buttons (the second hidden when it shows) and the Wi-Fi
# button; the spawner has one row per army: a kind list, an amount field and a spawn button.
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import importlib.util

loader = importlib.util.spec_from_file_location(
    "front", os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_frontend_templates.py"))
front = importlib.util.module_from_spec(loader)
loader.loader.exec_module(front)  # also rewrites the shared templates, unchanged
node, rect, stretch, image, text, colour, write = (front.node, front.rect, front.stretch, front.image,
                                                    front.text, front.colour, front.write)
SCALE_IN, SCALE_OUT = front.SCALE_IN, front.SCALE_OUT


def button(name, size, pos, caption, c=colour(0.85, 0.55, 0.15)):
    return node(name, [rect(size=size, pos=pos), image(c), {"type": "Button"}],
                [node("Label", [stretch(), text(caption, 26)])])


def popup(cls, size, children, links):
    fields = {"animIn": SCALE_IN, "animOut": SCALE_OUT, "animationTime": 0.3,
              "haveBlackBackground": True, "showOnLoad": True}
    fields.update({k: "Window/Panel/" + v for k, v in links.items()})
    panel = node("Panel", [rect(size=size), image(colour(0.16, 0.2, 0.3, 0.97))], children)
    window = node("Window", [stretch(), {"type": "CanvasGroup"}],
                  [node("Background", [stretch(), image(colour(0, 0, 0, 0.7))]), panel])
    write("Data/popup/" + cls, node(cls, [stretch(), {"type": cls, "fields": fields}], [window]))


popup("NoInternetConnectionV2", (640, 320), [
    node("Text", [rect(size=(580, 140), pos=(0, 60)), text("No Internet connection.", 32),
                  {"type": "Localize", "fields": {"term": "No Internet connection."}}]),
    button("BtnConnect_Click", (260, 70), (-140, -90), "Wi-Fi"),
    button("Close", (260, 70), (140, -90), "OK"),
    button("Close2", (60, 60), (280, 120), "X"),
], {"_btnConnect": "BtnConnect_Click", "_btnClose": "Close", "_btnClose2": "Close2"})


def army_row(prefix, y):
    return [
        node("drop" + prefix, [rect(size=(300, 60), pos=(-220, y)), image(colour(0.95, 0.95, 0.95)),
                               {"type": "Dropdown", "fields": {"captionText": "Window/Panel/drop%s/Label" % prefix}}],
             [node("Label", [stretch(), text("", 24, colour(0.1, 0.1, 0.1))])]),
        node("amount" + prefix, [rect(size=(140, 60), pos=(20, y)), image(colour(0.95, 0.95, 0.95)),
                                 {"type": "InputField", "fields": {"text": "1",
                                                                   "textComponent": "Window/Panel/amount%s/Text" % prefix}}],
             [node("Text", [stretch(), text("1", 24, colour(0.1, 0.1, 0.1))])]),
        button("BtnSpawn%s_Click" % ("Friend" if prefix == "Friends" else "Enemy"), (220, 60), (230, y), "Spawn"),
    ]


popup("SpawnEnemyV2", (760, 360),
      [node("Title", [rect(size=(700, 60), pos=(0, 130)), text("Spawn soldiers", 32)])] +
      army_row("Friends", 40) + army_row("Enemys", -60) +
      [button("CloseButton", (200, 60), (0, -140), "Close")],
      {"dropFriends": "dropFriends", "dropEnemys": "dropEnemys", "amountFriends": "amountFriends",
       "amountEnemys": "amountEnemys", "btnSpawnFriend": "BtnSpawnFriend_Click",
       "btnSpawnEnemy": "BtnSpawnEnemy_Click", "btnClose": "CloseButton"})
