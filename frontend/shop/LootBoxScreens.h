#pragma once
// The chest screens, on the popup layer (kept across scenes, above a battle):
// - AwardStarsPopup ("AwardStars"): the stars of a won battle fly into the star bar, one every
//   0.54 s of real time; the 20th opens the chest-awarded popup. It goes when the battle scene
//   does, or when the battle removes it.
// - AwardedChestPopup ("Awardedchest"): "you got a chest", one at a time; awards arriving while
//   one shows wait in chestsInQueue.
// - OpenLootBoxScreen ("OpenLootBox"): opens the owned chests one by one and shows the four
//   cards. The rewards are granted (with the chest consumed) before the cards appear; the cards
//   only show what was granted.
// - ChestMenu: the shop's chest page (chest count, waiting star chests, open button).
#include <string>
#include <vector>

#include "economy/LootBoxData.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class AwardStarsPopup : public platform::Component {
public:
    static constexpr float ANIMATION_LENGTH = 0.3f;

    AwardStarsPopup() { UseSteps(platform::kStepUpdate); }

    platform::Ref<platform::Image> progressBar;
    platform::Ref<platform::Text> progressText;
    int starsBefore = 0;
    int amount = 0;
    float animationStartTime = 0;
    int currentStars = 0;
    std::vector<float> starArrivals;  // real times at which the next stars land, in order

    static AwardStarsPopup* instance() { return instance_.get(); }
    // A popup already open is removed and no new one shows (the stars are still counted).
    static void Init(int starsBefore, int amount);
    static void Remove();
    void StarArrived();
    // The bar's fill for the running animation at real time `now`.
    float BarFill(float now) const;

    std::string TypeName() const override { return "AwardStarsPopup"; }
    void VisitState(platform::FieldVisitor& v) override;
    static void ResetForTests() { instance_.Reset(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void StartBar(int from, int add);
    static inline platform::Ref<AwardStarsPopup> instance_;
};

class AwardedChestPopup : public platform::Component {
public:
    static constexpr float SHOW_SECONDS = 4.0f;  // real time the popup stays

    AwardedChestPopup() { UseSteps(platform::kStepUpdate); }

    static inline int chestsInQueue = 0;
    float shownAt = 0;

    static AwardedChestPopup* instance() { return instance_.get(); }
    static void AwardedChest(bool wasQueued);
    void OpenChests();

    std::string TypeName() const override { return "AwardedChestPopup"; }
    static void ResetForTests() {
        instance_.Reset();
        chestsInQueue = 0;
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<AwardedChestPopup> instance_;
};

class ChestItemCard : public platform::Component {
public:
    const LootBoxData::LootBoxItem* item = nullptr;
    bool grantedAsItself = true;
    int index = 0;
    platform::Ref<platform::Text> amount;
    platform::Ref<platform::Text> title;
    platform::Ref<platform::Image> mainImage;
    platform::Ref<platform::GameObject> alreadyOwnedText;

    void Init(const LootBoxData::LootBoxItem* item, bool grantedAsItself, int index);

    std::string TypeName() const override { return "ChestItemCard"; }
    void VisitState(platform::FieldVisitor& v) override;
};

class OpenLootBoxScreen : public platform::Component {
public:
    OpenLootBoxScreen() { UseSteps(platform::kStepUpdate); }

    LootBoxData::LootBox lootBox;
    platform::Ref<platform::GameObject> openNext;
    platform::Ref<platform::GameObject> openMenu;
    platform::Ref<platform::Text> inventoryCount;
    std::vector<platform::Ref<ChestItemCard>> cards;

    static OpenLootBoxScreen* instance() { return instance_.get(); }
    static OpenLootBoxScreen* Show(bool openBox = false);
    static bool IsShowing() { return static_cast<bool>(instance_); }
    // The "OpenLootBox" button: opens the next chest, if any.
    void OpenLootBox();
    void DisplayLootBox(const LootBoxData::LootBox& box);
    void Close();

    std::string TypeName() const override { return "OpenLootBoxScreen"; }
    static void ResetForTests() { instance_.Reset(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<OpenLootBoxScreen> instance_;
};

class ChestMenu : public platform::Component {
public:
    ChestMenu() { UseSteps(platform::kStepUpdate); }

    platform::Ref<platform::Text> lootBoxCount;
    platform::Ref<platform::GameObject> collectStarChestsPanel;
    platform::Ref<platform::Text> numberOfStars;
    platform::Ref<platform::Button> openNextLootBox;

    void OpenLootBox();
    void CollectStarChests();
    static ChestMenu* Build(platform::Transform* parent);

    std::string TypeName() const override { return "ChestMenu"; }

protected:
    void Update() override;
};

void RegisterLootBoxScreenComponents(platform::ComponentRegistry& registry);
