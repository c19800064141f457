/*
 * Fills the battle's exit hook with FrontEnd::LoadLevel, whose default minimum time applies.
 */
#include "frontend/FrontEndLinks.h"

#include "battle/Game.h"
#include "frontend/LoadingScreen.h"

void InstallFrontEndLinks() {
    Game::endLinks.loadLevelWithOverlay = [](const std::string& scene, bool showImage) {
        FrontEnd::LoadLevel(scene, showImage);
    };
}
