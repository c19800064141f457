#pragma once
// The front end on the shipped assets: the battle fixture (preferences, every component type,
// the scenes; the engine fixture runs the game's reset list before and after each test).
#include "battle/AudioPlayer.h"
#include "frontend/CanvasHelper.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"

namespace testing_support {

class FrontEndTest : public BattleTest {
protected:
    // Loads a scene at once and runs the frame that builds it, the one that starts it (the main
    // menu puts the overlay on its camera) and one more (the overlay, with no load, goes down).
    void Open(const std::string& scene) {
        engine().scenes().LoadScene(scene);
        Frames(3);
    }
    std::string ActiveScene() {
        platform::Scene* s = engine().scenes().GetActiveScene();
        return s ? s->name() : std::string();
    }
    bool OverlayShown() {
        LoadingScreen* screen = LoadingScreen::instance();
        return screen && screen->gameObject()->activeSelf();
    }
};

}  // namespace testing_support
