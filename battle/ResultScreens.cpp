#include "battle/ResultScreens.h"

#include "battle/Hud.h"

void BuildResultScreens(platform::GameObject*, Hud&) {}
void RegisterResultScreenComponents(platform::ComponentRegistry&) {}
