#pragma once
// The endless nights' pieces inside other screens: the new-kind alerts and the explanation
// pop-up of the battle HUD, the survivors cards of the intro scroll and the barricade element of
// the armory. Each reads the run of the mode being played (EndlessMode::ForBattle), so the
// endless Spartas keep their own alert flags.
#include <string>
#include <vector>

#include "core/UnitType.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/routines/Routine.h"

namespace platform {
class Animator;
class ComponentRegistry;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class StartOfGameScroll;

// The explanation of a newly met undead kind. Shown, it pauses the battle until Hide. It opens
// through its animator, which runs on real time: shown at time scale 0, a game-time animator
// would never advance and the pop-up would stay invisible with the game paused.
class EndlessDeadsNewUnitMenu : public platform::Component {
public:
    struct UnitData {
        UnitTypes::Type type = UnitTypes::ZOMBIE;
        std::string title;        // shown as written
        std::string description;  // localisation term
        std::string points;       // localisation term
        std::string notificationImage, actionImage;  // sprite names
        void VisitFields(platform::FieldVisitor& v);
    };
    static constexpr const char* kOpenState = "Open";

    EndlessDeadsNewUnitMenu() { UseSteps(platform::kStepUpdate); }
    static EndlessDeadsNewUnitMenu* instance() { return instance_.get(); }

    std::vector<UnitData> units;
    platform::Ref<platform::Text> title, description, points;
    platform::Ref<platform::Image> preview;

    void Show(UnitTypes::Type kind);
    void Hide();
    UnitData GetNewUnitData(UnitTypes::Type kind) const;

    std::string TypeName() const override { return "EndlessDeadsNewUnitMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;
    static void ResetForTests() { instance_ = nullptr; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Animator* AnimatorOf() const;
    static inline platform::Ref<EndlessDeadsNewUnitMenu> instance_;
};

class EndlessDeadAlert : public platform::Component {
public:
    platform::Ref<platform::Image> image;
    std::string TypeName() const override { return "EndlessDeadAlert"; }
};

// Watches the enemy army for undead kinds the run has not been alerted to yet.
class EndlessDeadAlertManager : public platform::Component {
public:
    platform::Ref<EndlessDeadsNewUnitMenu> newUnitMenu;

    bool ShouldShowNotificationForUnit(UnitTypes::Type kind) const;
    // At most one new alert per check.
    void CheckNotifications();

    std::string TypeName() const override { return "EndlessDeadAlertManager"; }

protected:
    void Start() override;

private:
    platform::Routine WatchOnceTheLevelIsLoaded();
    std::vector<EndlessDeadAlert*> Alerts() const;
};

class EndlessDeadSurvivingUnit : public platform::Component {
public:
    platform::Ref<platform::Image> image;
    platform::Ref<platform::Text> text;
    std::string TypeName() const override { return "EndlessDeadSurvivingUnit"; }
};

// The survivors cards: one per entry of unitsToShow, counting the friendly army's units of the
// kind and of the kinds smuggled in with it; a card with none is hidden.
class EndlessDeadSurvivorsDisplay : public platform::Component {
public:
    struct UnitShowData {
        UnitTypes::Type type = UnitTypes::MINER;
        std::vector<UnitTypes::Type> smuggledInTypes;
        std::string sprite;
        void VisitFields(platform::FieldVisitor& v);
    };
    std::vector<UnitShowData> unitsToShow;

    std::string TypeName() const override { return "EndlessDeadSurvivorsDisplay"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

// The armory's barricade row: shown only in an endless slot; its fills show a waiting
// barricade. The purchase is the armory's (EndlessDeadsData::BuyBarricade).
class EndlessDeadsBarricadeUpgrade : public platform::Component {
public:
    void Upgrade() {}
    std::string TypeName() const override { return "EndlessDeadsBarricadeUpgrade"; }

protected:
    void Start() override;
};

// Builds the alerts and the pop-up on the battle HUD and the survivors cards on the intro
// scroll, their tables from "Data/Endless/EndlessDeadsNewUnitMenu" and
// "Data/Endless/EndlessDeadSurvivorsDisplay".
void BuildEndlessHud(platform::Transform* hud, StartOfGameScroll* scroll);
void RegisterEndlessHudComponents(platform::ComponentRegistry& registry);
