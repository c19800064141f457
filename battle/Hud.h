#pragma once
// The battle HUD (Hud::instance()): the gold and population labels, the seven build buttons,
// the three stance toggles, the direct-control panels, the battle-item panel, and the screens
// the controller and the levels open (intro scroll, pause menu, result screens).
//
// HudPointer relays the player's pointers to the HUD: a press and release over the same widget
// clicks it, a HoldButton stays pressed while its pointer is held, and what lands on no widget
// goes to the battlefield view (drag to scroll, release to UserInterface).
#include <array>
#include <cstdint>
#include <string>

#include "core/UnitType.h"
#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Selectable;
class Text;
class Toggle;
class Transform;
struct Color;
}  // namespace platform

class Controls;
class HoldButton;
class StartOfGameScroll;

class Hud : public platform::Component {
public:
    static constexpr int NUM_BUILD_BUTTONS = 7;
    // The kind each build button buys, by index.
    static constexpr std::array<UnitTypes::Type, NUM_BUILD_BUTTONS> buildButtonTypes{
        UnitTypes::MINER, UnitTypes::ZEDUVUDURI, UnitTypes::ARCHER, UnitTypes::VEZUZIDA,
        UnitTypes::VORAKEL, UnitTypes::GIANT, UnitTypes::ZEUS};
    // The build button index of a kind, or -1.
    static int BuildButtonIndex(UnitTypes::Type type);

    Hud() { UseSteps(platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "Hud"; }
    static Hud* instance() { return instance_.get(); }
    // Tests: forget the registration (each test has a fresh engine).
    static void ResetForTests() { instance_ = nullptr; }

    platform::Ref<platform::GameObject> btnSpeed;
    platform::Ref<platform::Text> txtSpeed;
    bool isSpeed = false;
    bool enableSpeed = false;
    platform::Ref<platform::Text> gold, population;
    platform::Ref<Controls> zeduvuduriControls, minerControls, vezuzidaControls, archerControls, vorakelControls,
        zeusControls;
    platform::Ref<Controls> currentControls;

    // The scroll shown while the battle waits to start.
    platform::Ref<platform::GameObject> startOfGameScroll;
    bool IsStartOfGameScrollOpen() const;
    // Shows the scroll and fills it (StartOfGameScroll::Load when it has one).
    void ShowStartOfGameScroll();
    void HideStartOfGameScroll();

    // Screens the battle controller and the levels open; hidden at the start.
    platform::Ref<platform::GameObject> pauseMenu;
    platform::Ref<platform::GameObject> unitUnlockedMenu;
    platform::Ref<platform::GameObject> winScreen;  // carries the WinMenu
    platform::Ref<platform::GameObject> defeatScreen;
    platform::Ref<platform::GameObject> endlessDeadsDefeatScreen;
    platform::Ref<platform::GameObject> personalityMessage;
    platform::Ref<platform::GameObject> restartButton;
    platform::Ref<platform::GameObject> swipeAnimation, skipTutorialButton, tapPrompt;

    std::array<platform::Ref<platform::Button>, NUM_BUILD_BUTTONS> unitBuildButtons;
    platform::Ref<platform::Button> deselectButton;
    platform::Ref<platform::GameObject> selectedUnit;  // shown while a unit is steered
    platform::Ref<platform::Toggle> attackButton, defendButton, garrisonButton;
    platform::Ref<platform::GameObject> inventoryHud;

    // Refreshes the gold and population labels.
    void UpdateHud();
    // Shows only the build buttons of the kinds the level allows, with their costs.
    void UpdateHudForLockedUnits();

    void BuildMiner() { Build(UnitTypes::MINER); }
    void BuildZeduvuduri() { Build(UnitTypes::ZEDUVUDURI); }
    void BuildArcher() { Build(UnitTypes::ARCHER); }
    void BuildVezuzida() { Build(UnitTypes::VEZUZIDA); }
    void BuildVorakel() { Build(UnitTypes::VORAKEL); }
    void BuildGiant() { Build(UnitTypes::GIANT); }
    void BuildZeus() { Build(UnitTypes::ZEUS); }
    // The toggles' own state is read, not the argument.
    void Defend(bool isDefend);
    void Attack(bool isAttack);
    void Garrison(bool isGarrison);
    void UnitBuildSound();
    void BtnSpeedClick();

    void ActivateUnitControls(UnitTypes::Type type);
    void HideUnitControls();

    // A purchase refused for want of gold or room: the labels flash "NotEnough".
    void NotEnoughGold() { ++notEnoughGoldTriggers; }
    void NotEnoughPopulation() { ++notEnoughPopulationTriggers; }
    int notEnoughGoldTriggers = 0;
    int notEnoughPopulationTriggers = 0;

    // A HUD sound at the camera, not limited to the screen.
    static void PlayHudSound(const char* sound, float volume, int priority, bool uiGroup);

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Build(UnitTypes::Type type);
    static inline platform::Ref<Hud> instance_;
};

class HudPointer : public platform::Component {
public:
    // Pixels a pointer may travel and still click the widget it went down on.
    static constexpr float CLICK_SLOP = 40.0f;

    HudPointer() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "HudPointer"; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    static constexpr int kMouse = 16;  // the pointer slot of the mouse; fingers use 0..15
    struct Pointer {
        bool down = false;
        bool onUi = false;  // went down over a HUD graphic
        platform::Ref<platform::Selectable> pressed;
        platform::Ref<HoldButton> hold;
        platform::Vector2 start, last;
    };
    void Down(int slot, platform::Vector2 at);
    void Move(int slot, platform::Vector2 at);
    void Up(int slot, platform::Vector2 at);
    std::array<Pointer, kMouse + 1> pointers_;
};

// Small builders of the HUD's widgets (the scene builder and the item cards use them). Positions
// and sizes are canvas units at 1280x720; `anchor` is both the anchor in the parent and the
// widget's pivot.
namespace hudui {
platform::GameObject* Rect(const char* name, platform::Transform* parent, platform::Vector2 anchor,
                           platform::Vector2 position, platform::Vector2 size);
platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 anchor, platform::Vector2 position,
                     platform::Vector2 size, const platform::Color& color);
platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 anchor,
                      platform::Vector2 position, platform::Vector2 size, const std::string& text, int fontSize,
                      const platform::Color& color);
// A box with a centred caption and a Button.
platform::Button* TextButton(const char* name, platform::Transform* parent, platform::Vector2 anchor,
                             platform::Vector2 position, platform::Vector2 size, const std::string& caption,
                             const platform::Color& color);
// The HUD's one palette: the battle screen and the result screens.
namespace palette {
inline const platform::Color kWhite(1, 1, 1, 1);
inline const platform::Color kInk(0.15f, 0.1f, 0.05f, 1);
inline const platform::Color kGold(1.0f, 0.84f, 0.3f, 1);
inline const platform::Color kButton(0.3f, 0.26f, 0.2f, 0.95f);
inline const platform::Color kGo(0.2f, 0.5f, 0.25f, 0.95f);
inline const platform::Color kAttack(0.7f, 0.18f, 0.15f, 0.95f);
inline const platform::Color kDefend(0.2f, 0.35f, 0.65f, 0.95f);
inline const platform::Color kGarrison(0.35f, 0.5f, 0.25f, 0.95f);
inline const platform::Color kCancel(0.75f, 0.1f, 0.1f, 1);
inline const platform::Color kPanel(0.12f, 0.12f, 0.16f, 0.85f);  // the battle screen's panels
inline const platform::Color kDim(0, 0, 0, 0.55f);                // behind the battle screen's popups
// The result screens sit over the battle, a little more opaque.
inline const platform::Color kResultPanel(0.12f, 0.12f, 0.16f, 0.9f);
inline const platform::Color kResultDim(0, 0, 0, 0.6f);
inline const platform::Color kEndless(0.18f, 0.1f, 0.22f, 0.9f);  // the endless night's result panel
}  // namespace palette
// Decoration and labels let clicks through to what lies under them.
template <typename G>
G* NoHit(G* graphic) {
    graphic->raycastTarget = false;
    return graphic;
}
}  // namespace hudui
