#!/usr/bin/env python3
# Writes the level templates of the side modes under assets/Resources/Levels/Battle/ from the
# rules below, with the campaign tool's builders. Its output is committed like any other data;
# edit the rules and run it again (python3 tools/gen_side_levels.py).
#
# Battle/SandBox, the sandbox's battlefield: the player buys every soldier of both armies with
# meat, so neither side starts with soldiers, gold, mines or kinds to build (the battle's build
# buttons stay hidden), and the enemy commander stays idle (the battle makes it so for this game
# type). Both statues have the campaign's middle health, so a battle of a few dozen soldiers
# ends in a few minutes. The hills background, and the battle music as the level's one clip.
#
# BallDrop/Ball, the ball of the ball-drop board: a small light body (0.0002 kg, so the board's
# tiny steering forces of 0.015 to 0.02, one physics step long, give it 1.5 to 2 m/s) with a circle of radius 0.16 on the
# board's own physics layer (9), tagged "BULLET" as the board's gates and cannons look for.
import os

from gen_campaign_levels import GOLD_NONE, LEVELS, ROOT, level_template, team, write

BATTLE_LEVEL = 5  # the army battles' level type: no extra enemy miners, no mines
SIDE = os.path.join(LEVELS, 'Battle')
os.makedirs(SIDE, exist_ok=True)


def sandbox_template():
    fields = {
        "title": "sandbox_title", "description": "sandbox_description", "toWin": "level_to_win_statue",
        "winMessage": "sandbox_win", "levelType": BATTLE_LEVEL, "goldDistrubtionType": GOLD_NONE,
        "friendlyTeam": team("Statues/MainStatue", 3000, 0, 0, [], []),
        "enemyTeam": team("Statues/Statue", 3000, 0, 0, [], []),
        "backgroundPrefab": "LevelBackgrounds/Hills",
        "endlessLevelMusic": ["BattleMusic"],
    }
    return level_template("SandBox", "SandBoxLv", fields)


def ball_template():
    return {"name": "Ball", "tag": "BULLET", "layer": 9, "components": [
        {"type": "Transform"},
        {"type": "SpriteRenderer", "fields": {"sprite": "BoardBall", "sortingLayerName": "Stage", "sortingOrder": 11,
                                              "size": {"x": 0.32, "y": 0.32}}},
        {"type": "Rigidbody2D", "fields": {"mass": 0.0002, "gravityScale": 1,
                                           "collisionDetectionMode": 1}},
        {"type": "CircleCollider2D", "fields": {"radius": 0.16}},
        {"type": "RdBullet"}]}


def main():
    write(os.path.join(SIDE, "SandBox.json"), sandbox_template())
    board = os.path.join(ROOT, 'BallDrop')
    os.makedirs(board, exist_ok=True)
    write(os.path.join(board, "Ball.json"), ball_template())


if __name__ == '__main__':
    main()
