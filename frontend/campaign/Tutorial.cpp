/*
 * Leads a new player through a first battle as a chain of steps: build a miner, mine gold, build
 * fighters, attack, look around, and later take a few tips. `state` points at the current step,
 * which FixedUpdate runs on each tick; a step shows its message, aims the arrow, checks what the
 * player did and calls Goto for the next one. stateChangeTime is shared by the timed steps and has
 * to be set by whichever step hands over to them. The skip button leaves the chain from wherever
 * it stands, hands out units to both sides and goes to the last step.
 */
#include "frontend/campaign/Tutorial.h"

#include <cmath>

#include "battle/Controls.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Mine.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/TutorialArrow.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "core/Battlefield.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "units/Miner.h"

using platform::GameObject;
using platform::Vector3;
using T = UnitTypes::Type;

namespace {

constexpr const char* kLog = "tutorial";

Team* Friendly() {
    Game* g = Game::instance();
    return g ? g->friendlyTeam.get() : nullptr;
}
Team* Enemy() {
    Game* g = Game::instance();
    return g ? g->enemyTeam.get() : nullptr;
}
Hud* TheHud() { return Hud::instance(); }

// Index 0 is the miner's button and 1 the zeduvuduri's, as the steps below use them. The index is
// not checked against the size, and callers pass just these two.
platform::Button* BuildButton(int index) {
    Hud* hud = TheHud();
    return hud ? hud->unitBuildButtons[static_cast<std::size_t>(index)].get() : nullptr;
}

void PointAt(platform::Component* target, float distance) {
    // A missing arrow or target is accepted and leaves the arrow as it is, so the steps can pass a
    // button without testing it first.
    if (TutorialArrow* arrow = TutorialArrow::instance(); arrow && target)
        arrow->PointAt(target->transform()->position(), distance, 0.1f);
}
void PointAtObject(GameObject* target, float distance) {
    if (TutorialArrow* arrow = TutorialArrow::instance(); arrow && target)
        arrow->PointAt(target->transform()->position(), distance, 0.1f);
}

void OpaqueWhite(platform::Component* c) {
    if (!c) return;
    // Gives the button's image its plain colour again once its step is done. A component without
    // an Image is left alone.
    if (auto* g = c->GetComponent<platform::Image>()) g->color = platform::Color(1, 1, 1, 1);
}

void SetInteractable(platform::Selectable* s, bool on) {
    if (s) s->interactable = on;
}

Unit* Selected() {
    UserInterface* ui = UserInterface::instance();
    return ui ? ui->UnitSelected() : nullptr;
}

void ClearSelection() {
    if (UserInterface* ui = UserInterface::instance(); ui && ui->UnitSelected()) ui->DeselectUnit();
}

float Now() { return platform::Time::time(); }

}  // namespace

// The fixed step has to be among those asked for, because the tutorial's steps are driven from
// FixedUpdate.
Tutorial::Tutorial() { UseSteps(platform::kStepUpdate | platform::kStepLateUpdate | platform::kStepFixedUpdate); }

void Tutorial::Start() {
    // Selects the first step without running it; Begin comes with the next FixedUpdate.
    Goto(&Tutorial::Begin);
    if (Hud* hud = TheHud(); hud && hud->skipTutorialButton)
        for (platform::Button* b : hud->skipTutorialButton->GetComponentsInChildren<platform::Button>(true))
            b->onClick.Connect(this, [this] { SkipTutorial(); });
}

void Tutorial::LoadAi() {
    Level::LoadAi();
    // On difficulty 0 the inventory is hidden, so the player sees just the controls that the steps
    // explain.
    if (CampaignData::difficulty == 0)
        if (Hud* hud = TheHud(); hud && hud->inventoryHud) hud->inventoryHud->SetActive(false);
}

void Tutorial::Update() {
    BaseUpdate();
    if (Hud* hud = TheHud(); hud && hud->minerControls && hud->minerControls->blockButton)
        hud->minerControls->blockButton->SetActive(false);
}

void Tutorial::FixedUpdate() {
    // The pointer is read once per tick, so a step chosen by Goto during this call starts on the
    // next tick.
    if (state) (this->*state)();
    // Keeps the enemy poor once its military population exceeds 1: whatever gold it earned is gone
    // at the next tick, so it can hardly pay for more units.
    if (Team* enemy = Enemy(); enemy && enemy->militaryPopulation > 1) enemy->gold = 0;
}

void Tutorial::Begin() {
    Hud* hud = TheHud();
    // The second build button stays locked until BuildTwoZeduvuduri, so the gold cannot go to
    // fighters before there is a miner.
    if (platform::Button* b = BuildButton(1)) b->interactable = false;
    if (hud) {
        SetInteractable(hud->attackButton.get(), false);
        SetInteractable(hud->defendButton.get(), false);
        SetInteractable(hud->garrisonButton.get(), false);
    }
    if (Game* game = Game::instance()) {
        // Passive income is turned off for both statues, and no step below turns it on again.
        if (Statue* s = game->friendlyStatue.get()) s->isPassiveIncomeEnabled = false;
        if (Statue* s = game->enemyStatue.get()) s->isPassiveIncomeEnabled = false;
    }
    isInRailsTutorial = true;
    platform::Log::Info(kLog, "hasSeenTheTutorial: %d", platform::Prefs::GetInt(kSeenKey, 0));
    if (hud && hud->skipTutorialButton) hud->skipTutorialButton->SetActive(true);
    // Must come before the autoplay skip. Afterwards it would replace the Finish step chosen by
    // the skip and start the guidance after all.
    Goto(&Tutorial::BuildMiner);
    // The computer plays the battle under --autoplay; it presses the skip button.
    if (Game::autoplay) SkipTutorial();
}

void Tutorial::BuildMiner() {
    ShowTutorialMessage("tutorial_build_miner");
    PointAt(BuildButton(0), 1);
    Team* team = Friendly();
    Hud* hud = TheHud();
    if (!team) return;
    // Once the gold is below 150 the skip button goes away, even before the miner has appeared.
    if (team->gold < 150 && hud && hud->skipTutorialButton) hud->skipTutorialButton->SetActive(false);
    // The step ends when a miner is in the team. The loop does not stop at the first one, so
    // several miners are all held and moved; the repeated Goto has no effect because the state is
    // already set.
    for (const platform::Ref<Unit>& ref : team->units) {
        Unit* u = ref.get();
        if (!u || u->type != T::MINER) continue;
        // Keeps the new miner from starting work on its own, since the player is to select and
        // steer it. PassTutMiner lifts this.
        if (auto* ai = dynamic_cast<MinerAi*>(u->ai.get())) ai->isAbleToMine = false;
        Goto(&Tutorial::SelectMiner);
        // SelectMiner measures its seven seconds from here.
        stateChangeTime = Now();
        Vector3 p = u->transform()->position();
        // Puts the miner 80 % of the way from the top to the bottom of the field. With a top of 0
        // and a bottom of -10 that is y = -8.
        p.y = Game::BATTLEFIELD_TOP + (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP) * 0.8f;
        u->transform()->SetPosition(p);
        if (hud && hud->skipTutorialButton) hud->skipTutorialButton->SetActive(false);
        OpaqueWhite(BuildButton(0));
    }
}

void Tutorial::SelectMiner() {
    ShowTutorialMessage("tutorial_select_miner");
    Team* team = Friendly();
    // The player gets seven seconds to find the unit alone before the arrow helps.
    if (Now() - stateChangeTime > 7.0f && team && !team->units.empty()) {
        // The first unit of the army's list (the statue keeps its place at the front).
        for (const platform::Ref<Unit>& ref : team->units) {
            Unit* u = ref.get();
            if (!u || u->type == T::STATUE) continue;
            if (platform::Collider2D* c = u->collider2d.get(); TutorialArrow::instance() && c)
                TutorialArrow::instance()->PointAt(c->bounds().center, 2, 0.1f);
            break;
        }
    }
    // Any selected unit ends this step, not just a miner. MineGold then finds no Miner and passes
    // straight on.
    if (Unit* selected = Selected()) {
        platform::Log::Info(kLog, "Selected: %s", minerSelected ? minerSelected->gameObject()->name.c_str() : "");
        minerSelected = platform::Ref<Unit>(selected);
        Goto(&Tutorial::MineGold);
        if (auto* miner = dynamic_cast<Miner*>(selected)) {
            originalAmountMinedPerHit = miner->amountMinedPerHit;
            // Makes three hits enough to fill the bag: with a bag of 100 each hit brings 34, and
            // three bring 102. The usual amount is kept in originalAmountMinedPerHit and put back
            // when MineGold ends.
            miner->amountMinedPerHit = miner->bagSize / 3 + 1;
        }
        if (Hud* hud = TheHud(); hud && hud->minerControls && hud->minerControls->blockButton)
            hud->minerControls->blockButton->SetActive(false);
    }
}

void Tutorial::MineGold() {
    ShowTutorialMessage("tutorial_mine_gold");
    Game* game = Game::instance();
    auto* miner = dynamic_cast<Miner*>(minerSelected.get());
    if (miner && game && !game->mines.empty()) {
        ::Mine* mine = nullptr;
        float best = 0;
        const Vector3 at = miner->SkeletonPosition();
        for (const platform::Ref<::Mine>& ref : game->mines) {
            ::Mine* m = ref.get();
            if (!m) continue;
            const float d = Vector3::Distance(m->transform()->position(), at);
            // The first existing mine is taken whatever its distance, because `best` starts at 0
            // and no distance could be below that. Later ones have to be nearer.
            if (!mine || d < best) {
                mine = m;
                best = d;
            }
        }
        Hud* hud = TheHud();
        Controls* controls = hud ? hud->minerControls.get() : nullptr;
        const float speed = miner->rigidbody2d ? miner->rigidbody2d->velocity().magnitude() : 0.0f;
        if (controls) {
            // Chooses the hint by what the miner lacks: standing still out of reach points at the
            // joystick, in reach but idle points at the mining button. While it walks or mines the
            // arrow gets no new target.
            if (!miner->CanMine(mine) && speed < 0.1f)
                PointAtObject(controls->joystick.get(), 1);
            else if (miner->CanMine(mine) && !miner->IsMining())
                PointAtObject(controls->attackButton.get(), 1);
        }
    }
    // Selects the miner again if the player has let go of it, so this step cannot be left by
    // deselecting.
    if (!Selected() && minerSelected)
        if (UserInterface* ui = UserInterface::instance()) ui->SetUnitSelected(minerSelected.get());
    // Covers a miner that has died and a selected unit of another type. Without this exit the step
    // would have nothing left to wait for.
    if (!miner) {
        PassTutMiner();
        return;
    }
    Team* team = Friendly();
    const bool full = miner->IsBagFull();
    // Either a full bag or more than 100 gold ends the step, so a player who already has the gold
    // does not have to fill the bag.
    if (full || (team && team->gold > 100)) {
        platform::Log::Info(kLog, "Deselect because:%s %d", full ? "True" : "False", team ? team->gold : 0);
        PassTutMiner();
        // Ends the faster mining, so the miner works at its normal rate for the rest of the
        // battle.
        miner->amountMinedPerHit = originalAmountMinedPerHit;
    }
}

void Tutorial::Goto(State next) {
    // Choosing the current step again does nothing, which keeps the log to real changes. Goto does
    // not touch stateChangeTime: a step that leads to a timed one has to set it itself.
    if (next == state) return;
    state = next;
    platform::Log::Info(kLog, "tutorial step: %s", StateName().c_str());
}

void Tutorial::PassTutMiner() {
    Goto(&Tutorial::DeselectMiner);
    // Works on the current selection, not on minerSelected. MineGold has just restored the
    // selection, so the two are normally the same unit, and the miner may work by itself again.
    if (auto* m = dynamic_cast<Miner*>(Selected()))
        if (auto* ai = dynamic_cast<MinerAi*>(m->ai.get())) ai->isAbleToMine = true;
}

void Tutorial::DeselectMiner() {
    ShowTutorialMessage("tutorial_deselect_miner");
    Hud* hud = TheHud();
    PointAt(hud ? hud->deselectButton.get() : nullptr, 0.5f);
    if (!Selected()) {
        Goto(&Tutorial::BuildTwoZeduvuduri);
        // Sets the gold instead of adding to it, so each player starts the building step with the
        // same 350, whatever was mined.
        if (Team* team = Friendly()) team->gold = 350;
        OpaqueWhite(hud ? hud->deselectButton.get() : nullptr);
    }
}

void Tutorial::BuildTwoZeduvuduri() {
    Team* team = Friendly();
    if (!team) return;
    const int built = team->NumberOfUnitsOfType(T::ZEDUVUDURI);
    // Counts finished and queued units together, so the message moves on as soon as the player
    // taps. With one built and one queued the sum is 2 and the third message shows, but the step
    // still waits until both are built.
    const int s = built + static_cast<int>(team->buildQueue.size());
    if (s == 0) {
        ShowTutorialMessage("tutorial_build_zeduvuduri_1");
        PointAt(BuildButton(1), 1);
    } else if (s == 1) {
        ShowTutorialMessage("tutorial_build_zeduvuduri_2");
        PointAt(BuildButton(1), 1);
    } else if (s == 2 || !team->buildQueue.empty()) {
        ShowTutorialMessage("tutorial_build_zeduvuduri_3");
    }
    // Two or more built: with "exactly two" a third one built before the check held the player
    // on this step for good (no attack, no skip).
    if (built >= 2) {
        Goto(&Tutorial::Attack);
        HideTutorialMessage();
        stateChangeTime = Now();
        OpaqueWhite(BuildButton(1));
    }
    // Set on each tick: fighters can be built and miners cannot, which keeps the gold for the
    // units this step asks for.
    if (platform::Button* b = BuildButton(1)) b->interactable = true;
    if (platform::Button* b = BuildButton(0)) b->interactable = false;
}

void Tutorial::Attack() {
    Hud* hud = TheHud();
    Team* team = Friendly();
    // For the first six seconds the step says nothing, and the attack button stays as locked as
    // Begin left it.
    if (Now() - stateChangeTime > 6.0f && hud) {
        ShowTutorialMessage("tutorial_attack");
        SetInteractable(hud->attackButton.get(), true);
        PointAt(hud->attackButton.get(), 1.5f);
    }
    // What counts is the team's stance, not the tap, so the step also ends if the stance changes
    // in some other way.
    if (team && team->stance == Team::Stance::ATTACK) {
        stateChangeTime = Now();
        Goto(&Tutorial::SwipeToMoveScreenAndLookAtEnemyCastle);
        if (hud) {
            OpaqueWhite(hud->attackButton.get());
            SetInteractable(hud->attackButton.get(), true);
            SetInteractable(hud->defendButton.get(), true);
            SetInteractable(hud->garrisonButton.get(), true);
        }
    }
}

void Tutorial::SwipeToMoveScreenAndLookAtEnemyCastle() {
    const float t = Now() - stateChangeTime;
    Hud* hud = TheHud();
    if (t > 2.0f) {
        // Clears the selection on each tick after the second second, so a selected unit does not
        // stay in control while the player is asked to move the view.
        ClearSelection();
        ShowTutorialMessage("tutorial_swipe");
        if (hud && hud->swipeAnimation) hud->swipeAnimation->SetActive(true);
    }
    Game* game = Game::instance();
    platform::Camera* cam = platform::Camera::main();
    // The statue is in view once it lies left of the view's right border, which is the camera's x
    // plus half the screen width. With the camera at 30 and a width of 20 the border is 40, so a
    // statue at 38 counts and one at 42 does not.
    const bool inView = game && game->enemyStatue && cam &&
                        game->enemyStatue->transform()->position().x < cam->transform()->position().x + Game::ScreenWidth() / 2.0f;
    // After eight seconds the step ends even if the player never swiped, so the tutorial cannot
    // get stuck here.
    if (inView || t > 8.0f) {
        platform::Time::SetTimeScale(1);
        if (hud && hud->swipeAnimation) hud->swipeAnimation->SetActive(false);
        Goto(&Tutorial::KillTheStatue);
        stateChangeTime = Now();
        if (Team* enemy = Enemy()) {
            // The enemy gets its archer and miners at this point, after the player has learned to
            // attack. The step has already changed above, so this runs once.
            enemy->BuildUnit(T::ARCHER, true, false, -1);
            enemy->BuildUnit(T::MINER, true, false, -1);
            enemy->BuildUnit(T::MINER, true, false, -1);
        }
        if (Team* team = Friendly()) team->BuildUnit(T::MINER, true, false, -1);
    }
}

void Tutorial::KillTheStatue() {
    Game* game = Game::instance();
    // For five seconds the camera is led to the enemy's side; after that the rest of the method
    // runs once and gives control back.
    if (Now() - stateChangeTime <= 5.0f) {
        ShowTutorialMessage("tutorial_kill_statue");
        platform::Camera* cam = platform::Camera::main();
        GameObject* edge = game ? game->screenEdgeRight.get() : nullptr;
        if (cam && edge) {
            auto* box = edge->GetComponent<platform::BoxCollider2D>();
            const float left = box ? box->bounds().min().x : edge->transform()->position().x;
            // The camera centre at which the view's right border meets the inner side of the right
            // edge, so nothing beyond the field is shown.
            const float target = left - Game::ScreenWidth() / 2.0f;
            const float x = cam->transform()->position().x;
            // Covers a tenth of the remaining way per tick: 100 units left become 90, then 81. The
            // movement is quick at first and eases out near the target.
            game->SetCameraPosition(x + (target - x) * 0.1f, 1);
        }
        ClearSelection();
        return;
    }
    HideTutorialMessage();
    EnableAllInteractions();
    stateChangeTime = Now();
    Goto(&Tutorial::WaitToShowTipForBuildingUnits);
    // Stored here, as the guided part ends, so the tutorial counts as seen even if the battle is
    // left afterwards.
    platform::Prefs::SetInt(kSeenKey, 1);
    platform::Prefs::Save();
}

void Tutorial::WaitToShowTipForBuildingUnits() {
    Team* team = Friendly();
    // Needs at least two lost units as well as ten seconds. A player who loses fewer stays in this
    // step and gets none of the later tips.
    if (Now() - stateChangeTime > 10.0f && team && team->unitsLost > 1) {
        ShowTutorialMessage("tutorial_build_up");
        stateChangeTime = Now();
        Goto(&Tutorial::HideBolsterArmyMessage);
    }
}

void Tutorial::HideBolsterArmyMessage() {
    PointAt(BuildButton(1), 0.5f);
    // The tip stays for four seconds, with the arrow on the fighter's build button.
    if (Now() - stateChangeTime > 4.0f) {
        HideTutorialMessage();
        Goto(&Tutorial::TipDefend);
        stateChangeTime = Now();
    }
}

void Tutorial::TipDefend() {
    Team* team = Friendly();
    Hud* hud = TheHud();
    if (!team || !hud) return;
    // The tip is for a losing attack: at least four units lost, the team still attacking and a
    // military population of 2 or less. Only the defend button then stays usable, so the player
    // has to call the troops back.
    if (team->unitsLost > 3 && team->stance == Team::Stance::ATTACK && team->militaryPopulation <= 2) {
        ShowTutorialMessage("tutorial_defend_tip");
        SetInteractable(hud->defendButton.get(), true);
        SetInteractable(hud->attackButton.get(), false);
        SetInteractable(hud->garrisonButton.get(), false);
        PointAt(hud->defendButton.get(), 1.5f);
    }
    // Tested separately from the tip, so a player who defends unprompted moves on too. All three
    // stance buttons are released here, which undoes the lock above.
    if (team->stance == Team::Stance::DEFEND) {
        stateChangeTime = Now();
        Goto(&Tutorial::HideDefend);
        SetInteractable(hud->defendButton.get(), true);
        SetInteractable(hud->attackButton.get(), true);
        SetInteractable(hud->garrisonButton.get(), true);
        if (TutorialArrow* arrow = TutorialArrow::instance(); arrow && hud->defendButton)
            arrow->PointAt(hud->defendButton->transform()->position(), 1.5f, 0);
    }
}

void Tutorial::HideDefend() {
    HideTutorialMessage();
    // Waits four seconds after the switch to defence before the guidance closes.
    if (Now() - stateChangeTime > 4.0f) Goto(&Tutorial::PrepareToFinish);
}

void Tutorial::PrepareToFinish() {
    HideTutorialMessage();
    // The guided part counts as over from here, one tick before Finish runs.
    isInRailsTutorial = false;
    Goto(&Tutorial::Finish);
}

void Tutorial::SkipTutorial() {
    if (Team* enemy = Enemy()) {
        // The same enemy units that the swipe step would have brought, so a skipped tutorial still
        // has an opponent.
        enemy->BuildUnit(T::ARCHER, true, false, -1);
        enemy->BuildUnit(T::MINER, true, false, -1);
        enemy->BuildUnit(T::MINER, true, false, -1);
    }
    if (Team* team = Friendly()) {
        // The player receives two miners and two fighters in place of those the steps would have
        // had built.
        team->BuildUnit(T::MINER, true, false, -1);
        team->BuildUnit(T::MINER, true, false, -1);
        team->BuildUnit(T::ZEDUVUDURI, true, false, -1);
        team->BuildUnit(T::ZEDUVUDURI, true, false, -1);
    }
    if (Hud* hud = TheHud(); hud && hud->skipTutorialButton) hud->skipTutorialButton->SetActive(false);
    // Set directly, so the steps in between and their messages do not run.
    Goto(&Tutorial::Finish);
    HideTutorialMessage();
    // Comes last to release the buttons that Begin locked, whichever step the skip interrupted.
    EnableAllInteractions();
}

std::string Tutorial::StateName() const {
    struct Named {
        State state;
        const char* name;
    };
    static const Named names[] = {
        {&Tutorial::Begin, "Begin"},
        {&Tutorial::BuildMiner, "BuildMiner"},
        {&Tutorial::SelectMiner, "SelectMiner"},
        {&Tutorial::MineGold, "MineGold"},
        {&Tutorial::DeselectMiner, "DeselectMiner"},
        {&Tutorial::BuildTwoZeduvuduri, "BuildTwoZeduvuduri"},
        {&Tutorial::Attack, "Attack"},
        {&Tutorial::SwipeToMoveScreenAndLookAtEnemyCastle, "SwipeToMoveScreenAndLookAtEnemyCastle"},
        {&Tutorial::KillTheStatue, "KillTheStatue"},
        {&Tutorial::WaitToShowTipForBuildingUnits, "WaitToShowTipForBuildingUnits"},
        {&Tutorial::HideBolsterArmyMessage, "HideBolsterArmyMessage"},
        {&Tutorial::TipDefend, "TipDefend"},
        {&Tutorial::HideDefend, "HideDefend"},
        {&Tutorial::PrepareToFinish, "PrepareToFinish"},
        {&Tutorial::Finish, "Finish"},
    };
    // Looks the step up by comparing member pointers. Before Start, or for a step without an entry
    // above, the name is empty; Goto uses it in its log line, so new steps belong in the table.
    for (const Named& n : names)
        if (n.state == state) return n.name;
    return "";
}

void Tutorial::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    // The name is a copy for reading: writing into it does not move the tutorial to another step.
    std::string name = StateName();
    v.Field("state", name);
    v.Field("stateChangeTime", stateChangeTime);
    v.Field("originalAmountMinedPerHit", originalAmountMinedPerHit);
}
