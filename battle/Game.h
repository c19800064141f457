#pragma once
// The controller of one battle scene (Game::instance): loads the level a menu chose, places the
// statues, walls, mines and barricade, creates both armies and hands them every frame,
// after-frame and physics step in a fixed order. It also holds the battlefield's geometry and
// the small placement functions every soldier, projectile and effect uses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/classic/CampaignData.h"
#include "platform/ui/RectTransform.h"
#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/routines/Routine.h"

namespace platform {
class AudioSource;
class GameObject;
class Text;
}  // namespace platform

class Barricade;
class Hud;
class HudUnitButton;
class Level;
class Mine;
class Statue;
class Team;
class Unit;

class Game : public platform::Component {
public:
    static constexpr int POPULATION_LIMIT = 250;
    static constexpr float BATTLEFIELD_TOP = -2.2807f;    // world y of the far edge of the strip
    static constexpr float BATTLEFIELD_BOTTOM = -4.773f;  // world y of the near edge
    static constexpr float TOP_SCALE = 0.76f;
    static constexpr float BOTTOM_SCALE = 1.14f;
    static constexpr int STARTING_GOLD = 500;
    // Real seconds from the result to its screen.
    static constexpr float RESULT_DELAY = 3.0f;

    // Handed over by the menus before the battle scene loads.
    static inline std::string levelToLoad = "Level1";
    static inline std::string personalityToLoad;  // the tournament opponent's template path, if any
    // The player's army is commanded by the computer too and the battle starts by itself (a
    // demo and a test harness; set by the executable's --autoplay).
    static inline bool autoplay = false;

    // One sound of a set: a clip by name and its volume.
    struct SoundEffect {
        std::string clip;
        float volume = 1;
        void VisitFields(platform::FieldVisitor& v);
    };

    static Game* instance() { return instance_.get(); }
    // Tests: the handed-over statics, the hooks and the registration back to their start-up state.
    static void ResetForTests();

    Game();
    ~Game() override;

    // Scene data.
    platform::Ref<Hud> hud;
    platform::Ref<platform::GameObject> screenEdgeLeft, screenEdgeRight;
    platform::Ref<platform::GameObject> screenSpaceCanvas;
    platform::Ref<platform::Text> tutorialMessage;
    // The HUD widget whose lower edge the statues' health bars keep under; may be unset.
    platform::Ref<platform::RectTransform> hudBoundary;
    platform::Ref<platform::GameObject> endlessDeadsDay, endlessDeadsCanNotSaveAndQuit;
    platform::Ref<platform::GameObject> backgroundScrollRect, backgroundViewPort, backgroundContent;
    platform::Ref<platform::AudioSource> backgroundMusic;

    // Run-time state.
    std::unique_ptr<Team> friendlyTeam, enemyTeam;
    platform::Ref<platform::GameObject> friendlyWall, enemyWall;
    platform::Ref<Statue> friendlyStatue, enemyStatue;
    std::vector<platform::Ref<Mine>> mines;
    std::vector<platform::Ref<Barricade>> barricades;
    CampaignData::DifficultyModifiers difficultyModifers;
    platform::Ref<platform::GameObject> star, enemyStar;
    float pixelsToUnits = 0;
    int unitId = 0;
    bool hasStarted = false;
    bool hasEnded = false;
    // The campaign play time of this battle was added to the totals (a defeat, a win or a restart).
    bool playTimeCounted = false;
    // Under autoplay the won battle leads on by itself (the next endless night).
    bool autoplayContinues = false;
    Team* winningTeam = nullptr;
    int gemReward = 0;
    // The range of camera centre positions (x only).
    float cameraBoundsMinX = 0, cameraBoundsMaxX = 0;
    // The background scroll view: its normalised position and content size in pixels.
    platform::Vector2 scrollNormalizedPosition{0, 0};
    platform::Vector2 scrollContentSize{0, 0};
    platform::Vector2 scrollViewportSize{0, 0};

    void LoadLevel();
    // The classic modes' parts of loading a level; each unset one leaves the template as it is.
    struct LevelLinks {
        // A campaign level past the last authored one: both armies of the "Level1111" template
        // from the level generator, for CampaignData::level.
        std::function<void(Level& level)> generateArmies;
        // The template to load instead of the level (the guided first battle for a new
        // player's first level); empty keeps the level.
        std::function<std::string(const std::string& level)> replaceLevel;
    };
    static inline LevelLinks levelLinks;
    static bool CheckIsCampain(const std::string& levelLoad);
    void StartGame();
    void DelayedStartGame();
    void InitMines();
    void InitMinesForATeam(Team* team);
    void InitMinesForGoldRush();
    void InitMine(float x, float y, float z, Team* team);
    void InitBarricades();
    void InitBarricade(Team* team);
    // The midpoint of the two statues' x (the middle of the screen edges when a statue is gone).
    float StatueMidpointX() const;

    void SetUpScrollRect();
    void SetCameraPosition(float position, float lerp);
    void SetCameraPositionByTween(float targetPosition, float lerpDuration);
    void ScrollRectMove(platform::Vector2 position);
    static float ScreenWidth();

    static bool IsOnScreen(const platform::Vector3& position);
    static void SetRenderLayer(platform::GameObject* object, float y);
    static void SetRenderLayer(platform::GameObject* object, platform::GameObject* reference);
    static int layerOrder(float y);
    static float BattlefieldScale(float y);
    static platform::GameObject* SpawnEffect(const std::string& effectName, float sortingOrder,
                                             const platform::Vector3& location, const std::string& layer);
    static std::string FormatTime(int seconds);
    // One of the sounds, picked uniformly, played once at the camera with its volume; nothing
    // for an empty set.
    static void PlayRandomSound(const std::vector<SoundEffect>& sounds);

    bool IsPaused() const;

    // The shop over the running battle: time stops, the shop is made over the battle (by the
    // front end, which owns it) and the HUD takes no touches until CloseShop. The shop destroys
    // itself; CloseShop restores time and the HUD.
    struct ShopLinks {
        std::function<platform::GameObject*()> createShopOverlay;
    };
    static inline ShopLinks shopLinks;
    void OpenShop();
    void CloseShop();
    bool IsShopOpen() const { return static_cast<bool>(shopOverlay); }
    platform::Ref<platform::GameObject> shopOverlay;

    // HUD build buttons register here while shown and are stepped every frame.
    void AddUnitButton(HudUnitButton* button);
    void SubUnitButton(HudUnitButton* button);
    std::vector<platform::Ref<HudUnitButton>> _listHudUnitButtons;
    bool _isHasHudUnitButtons = false;
    // ---- end of battle and the way out (GameEnd.cpp) ----
    // Parts of the way out that other screens and modes bring. Each default is what a build
    // without that part does: nothing, or a plain scene load.
    struct EndLinks {
        // The loading overlay's scene load (at least 0.25 s, with or without its image);
        // unset: the scene loads directly.
        std::function<void(const std::string& scene, bool showImage)> loadLevelWithOverlay;
        std::function<void(platform::GameObject* fade)> fadeOut;  // the "Fade" object fades out
        std::function<void()> removeAwardStarsPopup;          // an open star-award popup goes
        std::function<void()> checkConnection;                // the no-connection check
        std::function<void()> openForceShowAds;               // the forced-advert offer popup
    };
    static inline EndLinks endLinks;

    // The result of the battle. The first call fixes the winner, lets the losing statue fall and
    // opens the result screen 3 s of real time later; every call reports to the mode's services.
    void Win();
    void Lose();
    // A win that a level has staged itself (the boss level's ending): the battle is over and
    // won, reported as Win reports it, and the win screen opens at once, without the statue
    // fall and the result delay.
    void EndWithoutStatueFall();
    void StatueFall();
    void UpdateLevelFinishedEvents();
    void DelayedWin();
    void DelayedLose();
    // The result and pause screens' buttons.
    void Quit();
    void BtnQuit();
    void CampaignProgressToNextScreen();
    void Restart();
    void EndGameRestart();
    void ShowUnlockOrQuit();
    void MainMenu();
    void BackToHome();
    void AdFinishedStatusCallback();
    void SaveAndQuitForEndlessDeads();

    std::string TypeName() const override { return "Game"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    platform::Routine CameraTween(float from, float to, float duration);
    platform::Routine StartAfter(float seconds);
    platform::Routine ResultAfterDelay(bool won);
    // Under autoplay the computer leaves a won endless night's screen for the next night.
    platform::Routine ContinueAfterDelay();
    float BoundsWidth() const { return cameraBoundsMaxX - cameraBoundsMinX; }
    static inline platform::Ref<Game> instance_;
    platform::RoutineHandle cameraTween_;
};
