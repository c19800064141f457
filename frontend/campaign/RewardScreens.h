#pragma once
// The screens and effects that close a battle or the campaign: the defeat panel's view
// (DefeatMenu), the offer to double the victory gems for a rewarded advert
// (GemBonusForWatchingAdMenu), the flying gems that count a grant into the wallet display
// (GemRewardEffect), the campaign-finished scene "EndOfGame" with its one-time gems per
// difficulty (EndOfGame, EndOfGameGemsReward), and the star counter of the chest progress
// (StarEffect, StarsPanel).
//
// Every defeat stays paused behind its panel: the panel leaves the time scale at 0. A grant is
// counted into the displayed gems once, by its effect as the gems land.
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

class DefeatMenu : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> uiProfile;
    platform::ObjectLink<platform::Text> goldText;
    platform::ObjectLink<platform::Text> description;

    void ShowProfile();

    std::string TypeName() const override { return "DefeatMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

class GemBonusForWatchingAdMenu : public platform::Component {
public:
    void WatchAd();
    void AdFinishedStatusCallback(bool isComplete);

    std::string TypeName() const override { return "GemBonusForWatchingAdMenu"; }

protected:
    void Start() override;
};

class GemRewardEffect : public platform::Component {
public:
    GemRewardEffect() { UseSteps(platform::kStepUpdate); }

    static constexpr const char* kTemplatePath = "Effects/GemRewardEffect";

    platform::ObjectLink<platform::GameObject> gemPrefab;
    platform::Ref<platform::Text> gemsText;
    int gemsAvatarsArrived = 0;
    int gemsAvatarsToCollect = 0;
    int gemsAvatarsToCreate = 0;
    int startGems = 0;
    int endGems = 0;
    int totalGemsBeforeEffect = 0;
    bool soundPlayed = false;
    platform::Vector3 gemsLandingPad{0, 0, 0};
    platform::Vector3 gemsOrigin{0, 0, 0};
    float gemIncrementPerGem = 1.0f;
    float lastGemCreated = 0.0f;  // real-time seconds
    float gemsPerSecond = 30.0f;
    platform::Ref<platform::GameObject> origin;

    // A new effect from its template on the popup layer, initialised; null when it cannot be made.
    static GemRewardEffect* Spawn(int startGems, int endGems, platform::GameObject* origin);
    // The goal time T of a grant of `delta` gems and the number of gems that fly.
    static float GoalTime(int delta);
    static int GemCount(int delta, float gemsPerSecond);

    void Init(int startGems, int endGems, platform::GameObject* origin);
    void GemArrived();
    void End();

    std::string TypeName() const override { return "GemRewardEffect"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

// One flying gem: from the origin to the landing pad in real time, then it reports and goes.
class GemAvatar : public platform::Component {
public:
    GemAvatar() { UseSteps(platform::kStepUpdate); }
    static constexpr float kFlightSeconds = 0.5f;
    platform::Ref<GemRewardEffect> effect;
    platform::Vector3 from{0, 0, 0};
    platform::Vector3 to{0, 0, 0};
    float elapsed = 0.0f;
    std::string TypeName() const override { return "GemAvatar"; }

protected:
    void Update() override;
};

class EndOfGame : public platform::Component {
public:
    EndOfGame() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::Text> timeToFinish;
    platform::ObjectLink<platform::Text> totalTimeToFinish;
    platform::ObjectLink<platform::Text> difficlty;
    platform::ObjectLink<platform::GameObject> panelAnimator;

    static std::string FormatTime(float seconds);
    void BackToMainMenu();
    void BackToMap();

    std::string TypeName() const override { return "EndOfGame"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

class EndOfGameGemsReward : public platform::Component {
public:
    static std::string RewardKey(int difficulty) { return "FinishedCampaignGemReward" + std::to_string(difficulty); }
    static int RewardAmount(int difficulty);
    void DelayedGemReward();

    std::string TypeName() const override { return "EndOfGameGemsReward"; }

protected:
    void Start() override;
};

class StarEffect : public platform::Component {
public:
    StarEffect() { UseSteps(platform::kStepUpdate); }
    platform::Ref<platform::Transform> landingPoint;
    float timeStarted = 0.0f;
    platform::Vector3 originalPosition{0, 0, 0};

    void Init(platform::Transform* landing);
    std::string TypeName() const override { return "StarEffect"; }

protected:
    void Update() override;
};

class StarsPanel : public platform::Component {
public:
    StarsPanel() { UseSteps(platform::kStepUpdate); }
    platform::ObjectLink<platform::Text> currentStars;
    platform::ObjectLink<platform::Image> currentStarsBar;

    void Refresh();
    std::string TypeName() const override { return "StarsPanel"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
};

// Adds the views of the campaign's result panels to a battle scene's HUD: the defeat panel's
// DefeatMenu and the win panel's gem offer and star counter.
void AddBattleResultViews();
void BuildEndOfGameScene(platform::Scene& scene);
void RegisterRewardScreenComponents(platform::ComponentRegistry& registry);
