#pragma once
// The battlefield behind a menu: the sky of a level background, a middleground of hills that
// slides as the view moves, a foreground strip of ground with the two castles' walls, and a
// full-screen scroll view that a drag moves across it (MoveBackground does the camera and the
// parallax, as a battle does); on the canvas, a swordsman ("MenuSoldier", a UI skeleton) idles
// through his animations in random turns (SkeletonAnimationRandomator).
#include <string>

namespace platform {
class Transform;
}
class MoveBackground;

// Builds the view into the current scene under `canvas` (the scroll view becomes the canvas's
// first child, under the menu's own widgets; a "Background" panel of the canvas is thinned to a
// veil so the battlefield shows through). `background` is a template under LevelBackgrounds/.
MoveBackground* AddBattlefieldView(platform::Transform* canvas, const std::string& background = "Grassland");
