/*
 * Builds the screens that end a battle, all from code and all hidden: victory, two defeats, the
 * unit unlock and the tournament opponent's taunt bubble. BuildResultScreens is the entry; it
 * hangs them under the HUD root and stores them in the Hud, through which the battle can reach
 * them. The builders share Screen for backdrop and panel, and WayOutButton for the ways out. Texts
 * that depend on the result start empty. Where a component runs a screen, its links are set here
 * right after it is added.
 */
#include "battle/tournament/Personality.h"
#include "battle/ResultScreens.h"

#include <functional>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/UnitUnlocked.h"
#include "battle/WinMenu.h"
#include "modes/online/BattleProfileUI.h"
#include "platform/math/Color.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Transform;

namespace {

using namespace hudui::palette;

using hudui::NoHit;

// Hung from the parent's top centre, so y goes further below zero the lower the line sits.
platform::Text* Line(const char* name, Transform* parent, float y, const char* text, int fontSize,
                     const Color& color = kWhite) {
    return hudui::Label(name, parent, {0.5f, 1}, {0, y}, {520, 50}, text, fontSize, color);
}

// A button whose click runs a way out of the running battle (nothing without one).
GameObject* WayOutButton(const char* name, Transform* parent, float x, const char* caption, const Color& color,
                         void (Game::*action)()) {
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0}, {x, 24}, {220, 60}, caption, color);
    // The Game is looked up at the click and not when the button is built, so the button holds no
    // pointer to a battle.
    button->onClick.Connect(button, [action] {
        if (Game* game = Game::instance()) (game->*action)();
    });
    return button->gameObject();
}

// A full-screen backdrop that takes the clicks meant for the battlefield, and its panel.
GameObject* Screen(const char* name, Transform* hudRoot, Transform** panel) {
    // The backdrop is the object to show or hide; the panel, handed back through the pointer, is
    // the parent for the contents.
    GameObject* screen = hudui::Box(name, hudRoot, {0.5f, 0.5f}, {0, 0}, {1280, 720}, kResultDim)->gameObject();
    // Hidden before its components are added, so nothing of it wakes until a result opens it.
    screen->SetActive(false);
    *panel = NoHit(hudui::Box("Panel", screen->transform(), {0.5f, 0.5f}, {0, 0}, {560, 500}, kResultPanel))->transform();
    return screen;
}

// The profile panel of the army battles, hidden until a PvP or side-mode result shows it.
GameObject* ProfileSlot(Transform* panel, platform::Vector2 anchor, platform::Vector2 position) {
    GameObject* slot = hudui::Rect("UiProfile", panel, anchor, position, {520, 60});
    BuildBattleProfilePanel(slot);
    // Hidden on its own as well, so opening the screen around it does not bring the profile up.
    slot->SetActive(false);
    return slot;
}

GameObject* BuildWinScreen(Transform* hudRoot) {
    Transform* p = nullptr;
    GameObject* screen = Screen("WinScreen", hudRoot, &p);
    auto* menu = screen->AddComponent<WinMenu>();
    menu->standardBackground.Set(NoHit(hudui::Box("StandardBackground", p, {0.5f, 0.5f}, {0, 0}, {560, 500}, kResultPanel))->gameObject());
    // Covers the same rectangle as the standard background. It starts hidden, which makes the
    // standard one the default look.
    GameObject* endless = NoHit(hudui::Box("EndlessBackground", p, {0.5f, 0.5f}, {0, 0}, {560, 500}, kEndless))->gameObject();
    endless->SetActive(false);
    menu->endlessBackground.Set(endless);
    menu->titleText.Set(Line("TitleText", p, -20, "Victory", 44, kGold));
    // The tournament opponents' portraits arrive with the tournament screens; each child is
    // named after its opponent's type.
    menu->tournamentModeProfiles.Set(hudui::Rect("TournamentModeProfiles", p, {0.5f, 1}, {0, -20}, {520, 80}));
    menu->winMessageText.Set(hudui::Label("WinMessageText", p, {0.5f, 1}, {0, -100}, {520, 110}, "", 22, kWhite));
    menu->timeText.Set(Line("TimeText", p, -220, "", 26));
    menu->gemsText.Set(Line("GemsText", p, -270, "", 26, kGold));
    // Shares its place with GemsText. Both start empty, so whoever fills them should use one at a
    // time or the texts overlap.
    menu->gemsEndlessText.Set(Line("GemsEndlessText", p, -270, "", 26, kGold));
    menu->goldText.Set(Line("GoldText", p, -320, "", 26, kGold));
    // The battle-profile panel of the army battles.
    // Where the classic modes' time and gems go: the army battles show neither.
    menu->uiProfile.Set(ProfileSlot(p, {0.5f, 1}, {0, -215}));
    // At 220 wide and 130 to either side, the buttons span -240..-20 and 20..240, which fits the
    // 560 panel with a gap of 40.
    WayOutButton("QuitButton", p, -130, "Quit", kButton, &Game::BtnQuit);
    WayOutButton("ContinueButton", p, 130, "Continue", kGo, &Game::ShowUnlockOrQuit);
    return screen;
}

// Serves both defeat screens, which differ in name alone. No component is linked to the labels
// here, so their object names are the handle for finding them; renaming one can break a lookup.
GameObject* BuildDefeatScreen(Transform* hudRoot, const char* name, GameObject** restart) {
    Transform* p = nullptr;
    GameObject* screen = Screen(name, hudRoot, &p);
    Line("TitleText", p, -20, "Defeat", 44, Color(0.9f, 0.3f, 0.25f, 1));
    hudui::Label("Description", p, {0.5f, 1}, {0, -100}, {520, 140}, "", 22, kWhite);
    Line("GoldText", p, -260, "", 26, kGold);
    // Placed from the panel's bottom: the buttons sit at 24 and are 60 high, so 96 keeps the
    // profile above them.
    ProfileSlot(p, {0.5f, 0}, {0, 96});
    WayOutButton("QuitButton", p, -130, "Quit", kButton, &Game::BtnQuit);
    *restart = WayOutButton("RestartButton", p, 130, "Restart", kGo, &Game::Restart);
    return screen;
}

GameObject* BuildUnitUnlockedMenu(Transform* hudRoot) {
    Transform* p = nullptr;
    GameObject* screen = Screen("UnitUnlockedMenu", hudRoot, &p);
    auto* panel = screen->AddComponent<UnitUnlocked>();
    Line("TitleText", p, -20, "New unit unlocked", 40, kGold);
    // One portrait with its name per kind.
    using U = UnitUnlocked::UnitType;
    // A kind missing from this list gets no portrait here. All of them lie on the same spot and
    // start hidden, so the one to announce has to be switched on.
    for (U kind : {U::ARCHER, U::CASTLE_ARCHER, U::ZEDUVUDURI, U::VEZUZIDA, U::VORAKEL, U::GIANT}) {
        GameObject* stuff = hudui::Rect(UnitUnlocked::Name(kind), p, {0.5f, 0.5f}, {0, 0}, {520, 200});
        stuff->SetActive(false);
        hudui::Label("Name", stuff->transform(), {0.5f, 0.5f}, {0, 0}, {520, 60}, UnitUnlocked::Name(kind), 32, kWhite);
        // Each kind keeps a list of objects, and this adds one link to it.
        panel->StuffOf(kind).emplace_back().Set(stuff);
    }
    platform::Button* button = hudui::TextButton("ContinueButton", p, {0.5f, 0}, {0, 24}, {260, 60}, "Continue", kGo);
    // A Ref instead of the raw pointer, checked at the click, so the button does nothing if the
    // panel is gone.
    button->onClick.Connect(button, [ref = Ref<UnitUnlocked>(panel)] {
        if (UnitUnlocked* u = ref.get()) u->Close();
    });
    return screen;
}

}  // namespace

// Fills the given root and puts the component on it. Positions count from the centre of a 520 by
// 60 strip, so x runs from -260 to 260: the avatar, 50 wide at -228, covers -253..-203, and the
// username starts at -197.
BattleProfileUI* BuildBattleProfilePanel(GameObject* root) {
    Transform* r = root->transform();
    auto* panel = root->AddComponent<BattleProfileUI>();
    const platform::Vector2 c{0.5f, 0.5f};
    NoHit(hudui::Box("Back", r, c, {0, 0}, {520, 60}, Color(0.2f, 0.2f, 0.26f, 0.9f)));
    panel->imgAvatar.Set(NoHit(hudui::Box("Avatar", r, c, {-228, 0}, {50, 50}, kWhite)));
    panel->txtUsername.Set(NoHit(hudui::Label("Username", r, c, {-112, 13}, {170, 28}, "", 18, kWhite)));
    panel->imgRank.Set(NoHit(hudui::Box("RankIcon", r, c, {-180, -14}, {24, 24}, kWhite)));
    panel->txtRank.Set(NoHit(hudui::Label("Rank", r, c, {-110, -14}, {110, 24}, "", 16, kGold)));
    NoHit(hudui::Label("EloCaption", r, c, {10, 16}, {100, 20}, "Elo", 14, kWhite));
    panel->txtElo.Set(NoHit(hudui::Label("Elo", r, c, {10, -10}, {110, 32}, "", 26, kGold)));
    NoHit(hudui::Label("VictoryCaption", r, c, {140, 16}, {110, 20}, "Victories", 14, kWhite));
    // The victory and defeat numbers are lists in the component and get one label each. The
    // captions are fixed text and are not linked.
    panel->txtVictory.emplace_back().Set(NoHit(hudui::Label("Victory", r, c, {140, -10}, {110, 28}, "", 22, kWhite)));
    NoHit(hudui::Label("DefeatCaption", r, c, {226, 16}, {90, 20}, "Defeats", 14, kWhite));
    panel->txtDefeat.emplace_back().Set(NoHit(hudui::Label("Defeat", r, c, {226, -10}, {90, 28}, "", 22, kWhite)));
    return panel;
}

void BuildResultScreens(GameObject* hudRoot, Hud& hud) {
    // Without a root nothing is built and the Hud keeps the values it had.
    if (!hudRoot) return;
    Transform* root = hudRoot->transform();
    hud.winScreen = Ref<GameObject>(BuildWinScreen(root));
    GameObject* restart = nullptr;
    // BuildDefeatScreen writes through this pointer without a check, so it needs a target. The
    // endless button is not passed on, and hiding hud.restartButton leaves it visible.
    GameObject* endlessRestart = nullptr;
    hud.defeatScreen = Ref<GameObject>(BuildDefeatScreen(root, "DefeatScreen", &restart));
    hud.endlessDeadsDefeatScreen = Ref<GameObject>(BuildDefeatScreen(root, "EndlessDeadsDefeatScreen", &endlessRestart));
    // The restart that the tournament hides (a lost round cannot be replayed).
    hud.restartButton = Ref<GameObject>(restart);
    hud.unitUnlockedMenu = Ref<GameObject>(BuildUnitUnlockedMenu(root));
    // The tournament opponent's taunt bubble: its portrait beside the line it says.
    GameObject* message = hudui::Rect("PersonalityMessage", root, {0.5f, 1}, {0, -90}, {640, 90});
    // Hidden before PersonalityMessage is added below, as in Screen, so the component does not
    // wake before its links are set.
    message->SetActive(false);
    GameObject* contents = NoHit(hudui::Box("Contents", message->transform(), {0.5f, 0.5f}, {0, 0}, {640, 90}, kResultPanel))->gameObject();
    NoHit(hudui::Label("Text", contents->transform(), {0.5f, 0.5f}, {40, 0}, {540, 80}, "", 22, kWhite));
    GameObject* images = hudui::Rect("PersonalityImages", contents->transform(), {0.5f, 0.5f}, {-270, 0}, {100, 100});
    // The 100 wide portrait box shrinks to 80 and covers -310..-230. The text, 540 wide around 40,
    // starts at -230, so the two meet without overlapping.
    images->transform()->SetLocalScale({0.8f, 0.8f, 1});
    auto* bubble = message->AddComponent<PersonalityMessage>();
    bubble->contents.Set(contents);
    bubble->personalityImages.Set(images);
    hud.personalityMessage = Ref<GameObject>(message);
}

void RegisterResultScreenComponents(platform::ComponentRegistry& registry) {
    RegisterWinMenuComponents(registry);
    RegisterUnitUnlockedComponents(registry);
}
