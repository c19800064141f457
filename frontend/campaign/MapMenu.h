#pragma once
// The campaign map (scene "Map"): the counters and buttons (MapMenu), the dotted march route
// between the level points (MapTrail), and the replay buttons of a finished campaign
// (CampaignFinishedMap).
//
// The route: leg n runs from level point n to n+1; earlier legs show at once, the newest one
// dot by dot with the marching sound, and the flag then lands on the point of the level to play.
// Levels past the last point keep the flag on the last point (the walk over the legs is clamped
// to the legs the map has), and two points at the same place make a leg without dots.
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

class MapMenu : public platform::Component {
public:
    MapMenu() { UseSteps(platform::kStepUpdate | platform::kStepFixedUpdate); }

    platform::ObjectLink<platform::Text> gemsText;
    platform::ObjectLink<platform::Text> upgradePointsText;
    platform::ObjectLink<platform::GameObject> gemsToSpendNotification;
    platform::ObjectLink<platform::GameObject> upgradePointsToSpendNotification;

    void LoadArmory();
    void LoadShop();
    void Back();
    void RefreshCounters();

    std::string TypeName() const override { return "MapMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

class MapTrail : public platform::Component {
public:
    MapTrail() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::GameObject> firstDot;
    float rate = 0.35f;
    float SPACING = 0.4f;
    float RANDOMNESS = 0.03f;
    // The flag at the level point to play (with its animator and sound).
    platform::ObjectLink<platform::GameObject> playButton;
    bool shouldSkip = false;
    float lastDotTime = 0.0f;
    platform::ObjectLink<platform::GameObject> mapPoints;
    std::vector<platform::Vector3> campaignPoints;
    std::vector<std::vector<platform::Ref<platform::GameObject>>> trail;
    bool hasMarched = false;
    platform::ObjectLink<platform::AudioSource> marchingSound;
    bool isPlayButtonMovingInCampaignFinishedMode = false;

    static inline int levelDisplayedTo = -1;
    static MapTrail* instance() { return instance_.get(); }

    void PlayButton();
    static void Reset() { levelDisplayedTo = -1; }
    void UpdateFlagWhenCampaignFinished(float rate);
    // Builds leg n (points n and n+1).
    void CreateSubTrail(int n);
    // The number of dots of a leg of length d: none for coincident points.
    static int DotCount(float d, float spacing, float* step);
    int ActiveDots() const;

    static void ResetForTests();

    std::string TypeName() const override { return "MapTrail"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    // The level to reveal up to, kept within the legs the map has.
    int RevealedLevel() const;
    void FlagArrived();
    static inline platform::Ref<MapTrail> instance_;
};

class CampaignFinishedMap : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> buttonPrefab;
    platform::ObjectLink<platform::Transform> mapPoints;
    platform::ObjectLink<platform::GameObject> flag;

    static void SelectLevel(int levelIndex);

    std::string TypeName() const override { return "CampaignFinishedMap"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

void BuildMapScene(platform::Scene& scene);
void RegisterMapComponents(platform::ComponentRegistry& registry);
