/*
 * Builds the scene where upgrade points are spent and runs its menu. BuildArmoryScene makes the
 * widgets from two constant tables, binds them to a menu object that is still inactive, and
 * switches it on last. Clicking an upgrade only selects it; the purchase happens in a second step,
 * through CampaignData or, for the barricade, EndlessDeadsData, after which bars, achievements and
 * previews are refreshed. Levels and points stay in CampaignData and are read again at each
 * refresh, so the menu itself remembers little more than the selected key. Where the player goes
 * next depends on the run: endless, tournament or campaign.
 */
#include "frontend/campaign/ArmoryMenu.h"

#include <algorithm>

#include "ads/AnalyticsController.h"
#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "core/CfData.h"
#include "core/SoundManager.h"
#include "economy/AchievementsData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "modes/classic/CampaignData.h"
#include "platform/animator/Animator.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "services/RemoteTuningVariables.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "armory";
// The link between UpgradeButtonWidget, which puts this tag on the moving part of a bar, and
// FillUnder, which finds it by the tag. An untagged bar would never fill.
constexpr const char* kFillTag = "UpgradeFill";

// The upgrade buttons and the campaign level each waits for (shown above it): a kind's upgrades
// come with the level that brings the kind (archers after level 1, swordsmen 3, spearmen 4,
// vorakel 6, giant 9).
struct ButtonRow {
    std::string_view key;
    // Compared strictly: the button shows once the level is greater than this, so a row with 3 is
    // still hidden at level 3 and appears at level 4.
    int minLevel;
};
// The table order is also the layout order: BuildArmoryScene places the rows in pairs, left then
// right, from the top down. The barricade is not a row here, because it has its own group and its
// own purchase path.
constexpr ButtonRow kButtons[] = {
    {CampaignData::U_MINER_BAG, 0},        {CampaignData::U_MINER_PICKAXE, 0},   {CampaignData::U_STATUE_INCOME, 0},
    {CampaignData::U_STATUE_HEALTH, 0},    {CampaignData::U_CASTLE_ARCHER, 1},   {CampaignData::U_PELTHAR_ARROW, 1},
    {CampaignData::U_ZEDUVUDURI_SWORD, 3}, {CampaignData::U_ZEDUVUDURI_SPEED, 3}, {CampaignData::U_VEZUZIDA_HELMET, 4},
    {CampaignData::U_VEZUZIDA_SPEAR, 4},   {CampaignData::U_VEZUZIDA_SHIELD, 4}, {CampaignData::U_VORAKEL_SUMMON, 6},
    {CampaignData::U_VORAKEL_STUN, 6},     {CampaignData::U_GIANT_HEALTH, 9},
};

// The previews and the level above which each shows.
struct PreviewRow {
    const char* name;
    int shownAbove;
};
// The order is shared by three places: BuildArmoryScene fills the menu's previews from it,
// ShowForLevel reads the thresholds by the same index, and the gear array in DressPreviews must
// list its texts in this order. Moving a row here alone would put one soldier's levels under
// another.
constexpr PreviewRow kPreviews[] = {
    {"Vezuzida", 4}, {"Miner", 0}, {"Archer", 1}, {"CastleArcher", 0}, {"Zeduvuduri", 0}, {"Vorakel", 6}, {"Giant", 9},
};

using A = AchievementsData::AchievementType;
// One achievement and the upgrades that must all be at their maximum for it. The keys are views,
// so the strings they point to must outlive the table.
struct AchievementRow {
    A achievement;
    std::vector<std::string_view> keys;
};

// Built on the first call and kept for the rest of the run. Every key of kButtons appears in
// exactly one row, with the castle archer counted towards the statue; the barricade is left out,
// as its achievement comes with its purchase.
const std::vector<AchievementRow>& Achievements() {
    static const std::vector<AchievementRow> rows = {
        {A::FULL_MINER, {CampaignData::U_MINER_BAG, CampaignData::U_MINER_PICKAXE}},
        {A::FULL_PELTHAR, {CampaignData::U_PELTHAR_ARROW}},
        {A::FULL_ZEDUVUDURI, {CampaignData::U_ZEDUVUDURI_SPEED, CampaignData::U_ZEDUVUDURI_SWORD}},
        {A::FULL_VEZUZIDA, {CampaignData::U_VEZUZIDA_SHIELD, CampaignData::U_VEZUZIDA_SPEAR, CampaignData::U_VEZUZIDA_HELMET}},
        {A::FULL_GIANT, {CampaignData::U_GIANT_HEALTH}},
        {A::FULL_VORAKEL, {CampaignData::U_VORAKEL_STUN, CampaignData::U_VORAKEL_SUMMON}},
        {A::FULL_STATUE, {CampaignData::U_CASTLE_ARCHER, CampaignData::U_STATUE_HEALTH, CampaignData::U_STATUE_INCOME}},
    };
    return rows;
}

// The sound is placed at the main camera, or at the origin when the scene has no main camera.
void PlayUi(std::string_view sound) {
    platform::Camera* camera = platform::Camera::main();
    SoundManager::PlayRandomSound(sound, camera ? camera->transform()->position() : platform::Vector3(0, 0, 0), 1.0f,
                                  false, 1, SoundManager::MIXER_GROUP::UI);
}

// Sets the bar of one upgrade, from 0 (empty) to 1 (full). The root may be the button itself or a
// group around it; other images below it, such as the bar's background and the badge, lack the tag
// and keep their fill. A null root is ignored.
void FillUnder(GameObject* root, float amount) {
    if (!root) return;
    for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true))
        if (image->gameObject()->CompareTag(kFillTag)) image->fillAmount = amount;
}

// The level that decides what shows: the campaign level, 12 in the tournament and endless slots.
// An endless run of either mode (the endless nights or Endless Spartas) is being played.
bool InEndlessRun() { return EndlessMode::Current() != nullptr; }

int ArmoryLevel() {
    // 12 lies above the highest threshold of both tables, which is 9, so these runs show every
    // upgrade and preview whatever the campaign level is. A new row with a threshold of 12 or more
    // would stay hidden here.
    if (CampaignData::IsInTournamentMode() || InEndlessRun()) return 12;
    return CampaignData::level;
}

// The run's barricade is bought and waits for the next night.
bool HasBarricade() {
    const EndlessMode* mode = EndlessMode::Current();
    return mode && EndlessDeadsData(*mode)._hasBarricade();
}

}  // namespace

// ---------------------------------------------------------------- UpgradeBox

void UpgradeBox::SetUpgraded(bool skipAnimation) {
    // Switches a button to its finished look. It is called again at every refresh while the
    // upgrade is at its maximum, so it must be harmless to repeat; only the animation is optional.
    for (auto& link : disableOnceUpgraded) menukit::SetShown(link.TargetObject(), false);
    for (auto& link : enableOnceUpgraded) {
        GameObject* go = link.TargetObject();
        if (!go) continue;
        go->SetActive(true);
        if (skipAnimation) continue;
        // The badge is switched on before the trigger is sent. One without an Animator simply
        // appears.
        if (auto* animator = go->GetComponentInChildren<platform::Animator>()) animator->SetTrigger("FullyUpgraded");
    }
}

void UpgradeBox::VisitFields(platform::FieldVisitor& v) {
    v.Visit("disableOnceUpgraded", disableOnceUpgraded);
    v.Visit("enableOnceUpgraded", enableOnceUpgraded);
}

// ---------------------------------------------------------------- ArmoryMenu

void ArmoryMenu::Start() {
    // An endless night's win leaves paused.
    platform::Time::SetTimeScale(1.0f);
    // Nothing is selected yet at this point unless a selection was set beforehand, and the buttons
    // must reflect that before the first click.
    UpdateInteractivity();
    if (platform::Text* t = description.get()) t->text.clear();
    if (platform::Text* t = title.get()) t->text.clear();
    DressPreviews();
    ShowForLevel();
    SetProgressBars("");
    AnalyticsController::LogScene(SCENE_NAME::Armory);
}

// The reminder is built visible and hidden here, so its link has to be set before the menu object
// is activated.
void ArmoryMenu::OnEnable() { menukit::SetShown(youHavePointsLeftToSpend.TargetObject(), false); }

void ArmoryMenu::Update() {
    // Read anew each frame, so no purchase has to refresh the number itself.
    if (platform::Text* t = upgradePoints.get()) t->text = std::to_string(CampaignData::upgradePoints);
}

// The flag counts for one visit: MapButton reads it while the menu exists, and clearing it here
// keeps it from carrying over to the next one.
void ArmoryMenu::OnDestroy() { justCameFromMap = false; }

void ArmoryMenu::SelectUpgrade(const std::string& upgrade) {
    // Must be set before UpdateInteractivity, which compares every button with it. Selecting costs
    // nothing; Upgrade later acts on this key.
    selectedItem = upgrade;
    if (platform::Text* t = description.get())
        t->text = platform::Localization::Translate(CampaignData::GetUpgradeDescription(upgrade));
    if (platform::Text* t = title.get()) t->text = platform::Localization::Translate(CampaignData::GetUpgradeTitle(upgrade));
    UpdateInteractivity();
    if (platform::AudioSource* s = audioSource.get()) s->Play();
}

// The selected upgrade's button is disabled, which marks it and prevents a second selection, and
// all others are enabled again. The barricade's button is not in upgradeButtons, so it is reached
// through its group.
void ArmoryMenu::UpdateInteractivity() {
    if (GameObject* barricade = endlessDeadsBarricadeUpgrade.TargetObject())
        for (platform::Button* b : barricade->GetComponentsInChildren<platform::Button>(true))
            b->interactable = selectedItem != CampaignData::U_ENDLESS_BARRICADE;
    for (UpgradeButton& u : upgradeButtons)
        if (platform::Button* b = u.button.get()) b->interactable = u.upgrade != selectedItem;
}

bool ArmoryMenu::IsFullyUpgraded(std::string_view key) {
    return CampaignData::GetUpgradeLevel(key) == CampaignData::GetUpgradeMaxLevel(key);
}

// Redraws the bars after a purchase or at the start. `key` names the upgrade just bought: it
// decides which finished button may play its animation, while the other buttons are redrawn
// without one.
void ArmoryMenu::SetProgressBars(const std::string& key) {
    // The barricade is either bought or not, so its bar is empty or full. Buying it changes no
    // other level, which is why the remaining bars are left alone.
    if (key == CampaignData::U_ENDLESS_BARRICADE) {
        FillUnder(endlessDeadsBarricadeUpgrade.TargetObject(), HasBarricade() ? 1.0f : 0.0f);
        return;
    }
    for (UpgradeButton& u : upgradeButtons) {
        platform::Button* b = u.button.get();
        if (!b) continue;
        const int level = CampaignData::GetUpgradeLevel(u.upgrade);
        const int max = CampaignData::GetUpgradeMaxLevel(u.upgrade);
        // Only the upgrade named by `key` animates. Without this, each purchase would replay the
        // animation on every upgrade finished earlier.
        if (level == max)
            if (auto* box = b->GetComponent<UpgradeBox>()) box->SetUpgraded(u.upgrade != key);
        // The sword's first level is the free one of level 4: the bar counts the bought ones.
        const int s = u.upgrade == CampaignData::U_ZEDUVUDURI_SWORD && level > 0 ? 1 : 0;
        // With a maximum of 5, a sword at level 2 gives (2 - 1) / (5 - 1) = 0.25, while another
        // upgrade at level 2 gives 2 / 5 = 0.4. At level 0 nothing is subtracted, so the bar is 0
        // and not negative. If no level is left to buy, the divisor would be 0 and the bar is
        // shown full instead.
        const float fill = max - s > 0 ? static_cast<float>(level - s) / static_cast<float>(max - s) : 1.0f;
        FillUnder(b->gameObject(), fill);
        // Relies on the caption being the button's first child. The text shows the true level, the
        // sword's free one included, so it can read 2/5 beside a bar at a quarter.
        if (platform::Text* t = b->transform()->children().front()->gameObject()->GetComponent<platform::Text>())
            t->text = platform::Localization::Translate(CampaignData::GetUpgradeTitle(u.upgrade)) + " " +
                      std::to_string(level) + "/" + std::to_string(max);
    }
}

// Buys one level of the selected upgrade. The selection stays, so repeated presses go on with the
// same upgrade. With nothing selected no purchase is tried, but achievements and previews are
// still brought up to date.
void ArmoryMenu::Upgrade() {
    if (!selectedItem.empty()) {
        if (selectedItem != CampaignData::U_ENDLESS_BARRICADE) {
            const int before = CampaignData::GetUpgradeLevel(selectedItem);
            const int after = CampaignData::Upgrade(selectedItem);
            platform::Log::Info(kLog, "upgrade %s: %d -> %d, %d points left", selectedItem.c_str(), before, after,
                                CampaignData::upgradePoints);
        } else if (EndlessDeadsData::BuyBarricade()) {
            // Spends the point, adds the barricade's gold and unlocks its achievement.
            PlayUi("ArmoryUpgrade");
        } else {
            PlayUi("Error");
        }
        // Comes after the purchase, since the bars are drawn from the stored levels.
        SetProgressBars(selectedItem);
    }
    UnlockUpgradeAchievements();
    DressPreviews();
}

// Checks all rows from the stored levels and not just the upgrade bought last, so an achievement
// that was missed earlier is caught up. Rows already complete are passed to Unlock again on each
// call. One unfinished key is enough to hold a row back: a full bag with an unfinished pickaxe
// unlocks nothing.
void ArmoryMenu::UnlockUpgradeAchievements() {
    for (const AchievementRow& row : Achievements()) {
        bool full = true;
        for (std::string_view key : row.keys) full = full && IsFullyUpgraded(key);
        if (full) AchievementsData::Unlock(row.achievement);
    }
}

// At level 1 this leaves the four upgrades with threshold 0 and the previews of Miner,
// CastleArcher and Zeduvuduri; at level 5 everything but the Vorakel and Giant entries shows.
void ArmoryMenu::ShowForLevel() {
    const int L = ArmoryLevel();
    for (UpgradeButton& u : upgradeButtons)
        if (platform::Button* b = u.button.get()) b->gameObject()->SetActive(u.minLevel < L);
    // The index goes straight into kPreviews, so previews may not hold more entries than that
    // table.
    for (std::size_t i = 0; i < previews.size(); ++i)
        menukit::SetShown(previews[i].second.get(), L > kPreviews[i].shownAbove);
    menukit::SetShown(endlessDeadsBarricadeUpgrade.TargetObject(), InEndlessRun());
}

void ArmoryMenu::DressPreviews() {
    // Each preview names its gear levels (the soldiers' looks follow the same levels in battle).
    auto levels = [](std::initializer_list<std::string_view> keys) {
        std::string text;
        // Levels are joined by two spaces, so 2, 0 and 1 become "2  0  1". A level of 0 is written
        // too, which keeps each number in its place.
        for (std::string_view key : keys)
            text += (text.empty() ? "" : "  ") + std::to_string(CampaignData::GetUpgradeLevel(key));
        return text;
    };
    // One text per preview, in the order of kPreviews. The loop below stops at the shorter of the
    // two lists.
    const std::string gear[] = {
        levels({CampaignData::U_VEZUZIDA_HELMET, CampaignData::U_VEZUZIDA_SPEAR, CampaignData::U_VEZUZIDA_SHIELD}),
        levels({CampaignData::U_MINER_BAG, CampaignData::U_MINER_PICKAXE}),
        levels({CampaignData::U_PELTHAR_ARROW}),
        levels({CampaignData::U_CASTLE_ARCHER}),
        levels({CampaignData::U_ZEDUVUDURI_SWORD, CampaignData::U_ZEDUVUDURI_SPEED}),
        levels({CampaignData::U_VORAKEL_SUMMON, CampaignData::U_VORAKEL_STUN}),
        levels({CampaignData::U_GIANT_HEALTH}),
    };
    for (std::size_t i = 0; i < previews.size() && i < std::size(gear); ++i) {
        GameObject* p = previews[i].second.get();
        if (!p) continue;
        for (platform::Text* t : p->GetComponentsInChildren<platform::Text>(true))
            if (t->gameObject()->name == "Gear") t->text = gear[i];
    }
    if (GameObject* s = statue.TargetObject()) {
        const int crown = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_INCOME);
        const int size = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_HEALTH);
        for (platform::Text* t : s->GetComponentsInChildren<platform::Text>(true))
            if (t->gameObject()->name == "Gear") t->text = std::to_string(crown) + "  " + std::to_string(size);
        // The scale is computed from the health level each time, not multiplied onto the current
        // one, so repeated calls do not make the statue grow. Level 3 gives 1.3 in width and
        // height.
        s->transform()->SetLocalScale(platform::Vector3(1.0f + 0.1f * static_cast<float>(size), 1.0f + 0.1f * static_cast<float>(size), 1));
    }
}

// With points left the player is held back once by the reminder, whose own Map button calls
// MapButton directly and so skips this check.
void ArmoryMenu::ReadyButton() {
    if (CampaignData::upgradePoints <= 0)
        MapButton();
    else
        menukit::SetShown(youHavePointsLeftToSpend.TargetObject(), true);
}

// The first condition does the work itself: when it returns true the next night is already under
// way, hence the empty branch. It has to be asked before the tournament and campaign cases.
void ArmoryMenu::MapButton() {
    // An endless run of either mode goes on to its own next night.
    if (EndlessDeadsData::StartNextNightFromArmory()) {
    } else if (CampaignData::IsInTournamentMode()) {
        FrontEnd::LoadLevel(SCENE_NAME::Game, true);
    } else {
        const RemoteTuningVariables* tuning = RemoteTuningVariables::instance.get();
        // Without a tuning object there is no detour, and the campaign goes straight to the play
        // menu.
        const bool forcing = tuning && tuning->isForcingsUsersThroughShopInCampaign;
        // The detour through the shop applies only when the player did not just come from the map.
        if (!justCameFromMap && forcing)
            ShopButton();
        else
            FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, true);
    }
}

void ArmoryMenu::ShopButton() { FrontEnd::LoadLevel("Shop", true); }

void ArmoryMenu::SkinButton() { FrontEnd::LoadLevel("Shop", true); }

void ArmoryMenu::Back() {
    FrontEnd::LoadLevel(CfData::CurrentScene == SCENE_NAME::MainMenu ? SCENE_NAME::MainMenu : SCENE_NAME::PlayMenu, true);
}

void ArmoryMenu::VisitFields(platform::FieldVisitor& v) {
    v.Visit("description", description);
    v.Visit("title", title);
    v.Visit("upgradePoints", upgradePoints);
    v.Visit("endlessDeadsBarricadeUpgrade", endlessDeadsBarricadeUpgrade);
    v.Visit("statue", statue);
    v.Visit("audioSource", audioSource);
    v.Visit("youHavePointsLeftToSpend", youHavePointsLeftToSpend);
}

void ArmoryMenu::VisitState(platform::FieldVisitor& v) {
    v.Visit("selectedItem", selectedItem);
    v.Visit("justCameFromMap", justCameFromMap);
}

// ---------------------------------------------------------------- the scene

namespace {

platform::Button* UpgradeButtonWidget(const std::string& key, platform::Transform* parent, platform::Vector2 at,
                                      ArmoryMenu* menu) {
    const std::string name = "SelectUpgrade_" + key;
    // The click handler keeps this reference and its own copy of the key, because both the
    // parameters and this function are gone by the time of a click. The reference is checked so
    // that a click after the menu's end does nothing.
    Ref<ArmoryMenu> ref(menu);
    platform::Button* b = menukit::Button(name.c_str(), parent, at, {300, 56}, "", menukit::kQuiet, menu,
                                             [ref, key] {
                                                 if (ArmoryMenu* m = ref.get()) m->SelectUpgrade(key);
                                             });
    // The caption is fetched before the bar is added and moved up by 8 to make room for it.
    // Anything added later must come after it, since SetProgressBars looks for it as the first
    // child.
    if (platform::Text* caption = b->transform()->children().front()->gameObject()->GetComponent<platform::Text>()) {
        caption->fontSize = 20;
        caption->GetComponent<platform::RectTransform>()->anchoredPosition = {0, 8};
    }
    platform::Image* back = menukit::Box("Bar", b->transform(), {0, -18}, {260, 10}, platform::Color(0, 0, 0, 0.5f));
    // The bar lies over the button, so it must not catch the clicks meant for it; the same goes
    // for the fill and the badge.
    back->raycastTarget = false;
    platform::Image* fill = menukit::Box("Fill", b->transform(), {0, -18}, {260, 10}, menukit::kGold);
    fill->raycastTarget = false;
    // A filled image shows only the fillAmount share of its width: 0.25 of 260 is a strip of 65.
    fill->type = platform::Image::Type::Filled;
    fill->fillMethod = platform::Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->gameObject()->tag = kFillTag;
    auto* box = b->gameObject()->AddComponent<UpgradeBox>();
    // The bar's background goes away and the badge appears when the upgrade is finished. The badge
    // therefore starts switched off.
    box->disableOnceUpgraded.emplace_back().Set(back->gameObject());
    GameObject* full = menukit::Box("FullyUpgraded", b->transform(), {130, 18}, {36, 20}, menukit::kGold)->gameObject();
    full->GetComponent<platform::Image>()->raycastTarget = false;
    full->SetActive(false);
    box->enableOnceUpgraded.emplace_back().Set(full);
    return b;
}

}  // namespace

void BuildArmoryScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    GameObject* menuObject = GameObject::Create("ArmoryMenu");
    // Inactive before the component is added, so that OnEnable and Start do not run on a menu
    // whose links are still empty.
    menuObject->SetActive(false);
    auto* menu = menuObject->AddComponent<ArmoryMenu>();
    Ref<ArmoryMenu> ref(menu);
    auto* click = menuObject->AddComponent<platform::AudioSource>();
    click->clip = platform::Audio::FindClip("ArmorySelect");
    click->playOnAwake = false;
    menu->audioSource.Set(click);

    menukit::TermLabel("Title", canvas, {0, 320}, {600, 60}, "Armory", 44, menukit::kTitle);
    menukit::TermLabel("PointsLabel", canvas, {380, 320}, {260, 50}, "Upgrade points", 24, menukit::kWhite);
    menu->upgradePoints.Set(menukit::Label("UpgradePoints", canvas, {540, 320}, {80, 50}, "0", 30, menukit::kGold));

    // The previews: the soldiers and the statue.
    GameObject* stage = menukit::Box("Previews", canvas, {-330, 80}, {560, 380}, menukit::kPanel)->gameObject();
    for (std::size_t i = 0; i < std::size(kPreviews); ++i) {
        // Four columns, at x = -200, -65, 70 and 205, and two rows. The seven previews leave the
        // last place of the second row, (205, -70), for the statue; an eighth preview would land
        // on it.
        const float x = -200.0f + 135.0f * static_cast<float>(i % 4);
        const float y = i < 4 ? 90.0f : -70.0f;
        GameObject* p = menukit::Box(kPreviews[i].name, stage->transform(), {x, y}, {120, 140},
                                        platform::Color(0.3f, 0.4f, 0.5f, 1))->gameObject();
        p->GetComponent<platform::Image>()->raycastTarget = false;
        menukit::TermLabel("Name", p->transform(), {0, 40}, {120, 40}, kPreviews[i].name, 18, menukit::kWhite);
        // DressPreviews finds this label by its name "Gear", here and on the statue, so renaming
        // it would leave the levels blank.
        menukit::Label("Gear", p->transform(), {0, -30}, {120, 40}, "", 20, menukit::kGold);
        menu->previews.emplace_back(kPreviews[i].name, Ref<GameObject>(p));
    }
    GameObject* statue = menukit::Box("Statue", stage->transform(), {205, -70}, {120, 140},
                                         platform::Color(0.55f, 0.5f, 0.45f, 1))->gameObject();
    statue->GetComponent<platform::Image>()->raycastTarget = false;
    menukit::TermLabel("Name", statue->transform(), {0, 40}, {120, 40}, "Statue", 18, menukit::kWhite);
    menukit::Label("Gear", statue->transform(), {0, -30}, {120, 40}, "", 20, menukit::kGold);
    menu->statue.Set(statue);

    menu->title.Set(menukit::Label("UpgradeTitle", canvas, {-330, -160}, {560, 44}, "", 28, menukit::kTitle));
    menu->description.Set(menukit::Label("Description", canvas, {-330, -215}, {560, 70}, "", 20));

    GameObject* list = menukit::Group("UpgradeButtons", canvas, {300, 40}, {640, 520});
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const float x = i % 2 == 0 ? -160.0f : 160.0f;
        // Rows are 64 apart for buttons 56 high. The 14 upgrades take seven rows, the last at 220
        // - 6 * 64 = -164; an eighth at -228 would overlap the barricade's button at -250.
        const float y = 220.0f - 64.0f * static_cast<float>(i / 2);
        const std::string key(kButtons[i].key);
        platform::Button* b = UpgradeButtonWidget(key, list->transform(), {x, y}, menu);
        menu->upgradeButtons.push_back({Ref<platform::Button>(b), key, kButtons[i].minLevel});
    }
    // The endless nights' barricade.
    GameObject* barricade = menukit::Group("EndlessDeadsBarricadeUpgrade", list->transform(), {0, -250}, {640, 60});
    UpgradeButtonWidget(std::string(CampaignData::U_ENDLESS_BARRICADE), barricade->transform(), {0, 0}, menu);
    menu->endlessDeadsBarricadeUpgrade.Set(barricade);

    // Wraps a menu method as a click handler with the click sound. Reference and method pointer
    // are captured by value, so the handler stays valid after this function returns. The upgrade
    // buttons do not use it, because SelectUpgrade plays its own sound.
    auto action = [ref](void (ArmoryMenu::*op)()) {
        return [ref, op] {
            menukit::PlayClick();
            if (ArmoryMenu* m = ref.get()) (m->*op)();
        };
    };
    menukit::Button("UpgradeButton", canvas, {-330, -290}, {260, 70}, "Upgrade", menukit::kButton, menu,
                       action(&ArmoryMenu::Upgrade));
    menukit::Button("ReadyButton", canvas, {470, -300}, {200, 64}, "Ready", menukit::kButton, menu,
                       action(&ArmoryMenu::ReadyButton));
    menukit::Button("MapButton", canvas, {250, -300}, {200, 64}, "Map", menukit::kQuiet, menu,
                       action(&ArmoryMenu::MapButton));
    menukit::Button("ShopButton", canvas, {40, -300}, {180, 64}, "Shop", menukit::kQuiet, menu,
                       action(&ArmoryMenu::ShopButton));
    menukit::Button("SkinButton", canvas, {40, -230}, {180, 54}, "Skins", menukit::kQuiet, menu,
                       action(&ArmoryMenu::SkinButton));
    menukit::Button("BackButton", canvas, {-540, 320}, {160, 56}, "Back", menukit::kQuiet, menu,
                       action(&ArmoryMenu::Back));

    GameObject* reminder = menukit::Box("YouHavePointsLeftToSpend", canvas, {0, 0}, {620, 260}, menukit::kBackground)->gameObject();
    menukit::TermLabel("Text", reminder->transform(), {0, 50}, {580, 80}, "You have points left to spend", 28, menukit::kWhite);
    menukit::Button("SpendPointsButton", reminder->transform(), {-140, -70}, {240, 60}, "OK", menukit::kButton,
                       menu, [reminder = Ref<GameObject>(reminder)] { menukit::SetShown(reminder.get(), false); });
    menukit::Button("LeaveAnywayButton", reminder->transform(), {140, -70}, {240, 60}, "Map", menukit::kQuiet,
                       menu, action(&ArmoryMenu::MapButton));
    menu->youHavePointsLeftToSpend.Set(reminder);
    // Must stay last: activation lets OnEnable hide the reminder and Start fill texts, bars and
    // previews, all through the links set above.
    menuObject->SetActive(true);
}

void RegisterArmoryComponents(platform::ComponentRegistry& registry) {
    registry.Register<ArmoryMenu>("ArmoryMenu");
    registry.Register<UpgradeBox>("UpgradeBox");
}
