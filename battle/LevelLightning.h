#pragma once
// The storm of the side-mode levels: every 8 to 28 s of game time a sequence of one to three
// strikes, each with thunder, a bolt from the sky to the ground drawn under the camera, and the
// level's background flashed to full white. The first check after the start only schedules.
#include "platform/math/Vector.h"

class Level;

class LevelLightning {
public:
    float nextLightningStrike = 0;  // game time of the next sequence; 0 = none scheduled yet
    platform::Vector3 lightningTop{0, 0, 0};
    platform::Vector3 lightningBottom{0, 0, 0};
    // The PvP storm draws its bolts from a fixed height (-5) under the camera; the side modes'
    // bolts start higher the further right they strike.
    bool fixedTopHeight = false;

    // Every frame, after the level's own step.
    void LightningUpdate(Level& level);
    // Draws new end points, strikes once and maybe once or twice more after short delays of
    // game time (the delayed strikes use the end points current when they fire).
    void LightningMultipleStrikes(Level& level);
    void LightningStrike(Level& level);
};
