#pragma once
// Battlefield geometry that needs no battle: the width of the main camera's view in world units.

namespace Battlefield {
// The main camera's view width in world units (0 without a camera).
float ScreenWidth();
}  // namespace Battlefield
