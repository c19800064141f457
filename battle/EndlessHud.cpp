/*
 * Builds the endless mode's widgets and drives them during a battle. BuildEndlessHud creates the
 * pop-up, the alert buttons and the survivors cards, filling their tables from templates. Once a
 * level is loaded and proves to be an endless one, the alert manager compares the enemy army with
 * the run's discovered kinds every second and lights one free button. A click on that button frees
 * it and hands the kind to the pop-up, which holds time at 0 until it is hidden. Active state is
 * the shared signal: an inactive alert counts as free, and a card with no units behind it is
 * switched off.
 */
#include "battle/EndlessHud.h"

#include <algorithm>

#include "battle/BattleMenus.h"
#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/animator/Animator.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Log;
using platform::Ref;

namespace {

constexpr const char* kLog = "endless";
// The number of kinds that can wait for a click together. With all three buttons lit, a fourth new
// kind stays undiscovered and is tried again on later checks.
constexpr int kAlertCount = 3;

}  // namespace

// ---------------------------------------------------------------- the pop-up

void EndlessDeadsNewUnitMenu::UnitData::VisitFields(platform::FieldVisitor& v) {
    // The quoted names are the keys given to the visitor, so they must go on matching the table
    // data even if a member is renamed.
    v.Visit("type", type);
    v.Visit("title", title);
    v.Visit("description", description);
    v.Visit("points", points);
    v.Visit("notificationImage", notificationImage);
    v.Visit("actionImage", actionImage);
}

void EndlessDeadsNewUnitMenu::VisitFields(platform::FieldVisitor& v) {
    // The base class goes first so that its own fields are visited along with the table.
    Component::VisitFields(v);
    v.Visit("units", units);
}

// Registers itself before switching off, so instance() finds the pop-up while it is still hidden.
// Show later switches the object on, and that is what brings OnEnable into play.
void EndlessDeadsNewUnitMenu::Awake() {
    instance_ = Ref<EndlessDeadsNewUnitMenu>(this);
    gameObject()->SetActive(false);
}

void EndlessDeadsNewUnitMenu::OnDestroy() {
    // Clears the shared handle only if it still points here; a pop-up created later may already
    // have taken it over.
    if (instance_.get() == this) instance_ = nullptr;
}

// Looked up at each use because BuildEndlessHud may add the animator after this component exists.
// Callers must handle null.
platform::Animator* EndlessDeadsNewUnitMenu::AnimatorOf() const { return GetComponent<platform::Animator>(); }

void EndlessDeadsNewUnitMenu::OnEnable() {
    if (platform::Animator* animator = AnimatorOf()) {
        // The pop-up opens while the battle is paused: its animation runs on real time.
        animator->updateMode = platform::AnimatorUpdateMode::UnscaledTime;
        // The disabled animator doubles as a marker: Update takes it to mean that the pop-up has
        // just been opened and the animation has yet to start.
        animator->SetEnabled(false);
    }
    // Size zero until Update takes over, so the pop-up does not flash at full size before its
    // opening plays.
    transform()->SetLocalScale({0, 0, 0});
}

// Runs through three cases: no animator, an animator still switched off by OnEnable, and an
// animator that is playing. Only the last one derives the scale from the animation.
void EndlessDeadsNewUnitMenu::Update() {
    platform::Animator* animator = AnimatorOf();
    // Without an animator nothing would undo the zero scale from OnEnable, and the battle would
    // stand paused behind an invisible pop-up. Full size is therefore set directly.
    if (!animator) {
        transform()->SetLocalScale({1, 1, 1});
        return;
    }
    if (!animator->enabled()) {
        animator->SetEnabled(true);  // starts again in its opening state
        return;
    }
    // The opening state scales the pop-up up from nothing; once it has played, full size.
    const float s = animator->IsInState(kOpenState) ? std::min(1.0f, animator->normalizedTime()) : 1.0f;
    // At a normalizedTime of 0.5 the pop-up stands at half width and height. Values beyond 1 were
    // held at 1 above, and z stays at 1 throughout.
    transform()->SetLocalScale({s, s, 1});
}

EndlessDeadsNewUnitMenu::UnitData EndlessDeadsNewUnitMenu::GetNewUnitData(UnitTypes::Type kind) const {
    for (const UnitData& d : units)
        if (d.type == kind) return d;
    // A kind missing from the table gives a default entry with empty strings and the type ZOMBIE,
    // so the returned type does not tell whether the kind was found.
    return {};
}

void EndlessDeadsNewUnitMenu::Show(UnitTypes::Type kind) {
    const auto it = std::find_if(units.begin(), units.end(), [kind](const UnitData& d) { return d.type == kind; });
    // Leaves before anything is switched on or paused. Stopping time for a kind without an entry
    // would leave the player with no pop-up to close.
    if (it == units.end()) return;
    gameObject()->SetActive(true);
    // The title is used as written, while the description and points below are terms that go
    // through the localisation. Each widget is optional and is skipped when its handle is empty.
    if (platform::Text* t = title.get()) t->text = it->title + "!";
    if (platform::Text* t = description.get()) t->text = platform::Localization::Translate(it->description);
    const std::string pointsText = platform::Localization::Translate(it->points);
    if (platform::Text* t = points.get()) t->text = pointsText;
    Log::Info(kLog, "%s: %s", it->points.c_str(), pointsText.c_str());
    if (platform::Image* p = preview.get()) p->sprite = it->actionImage;
    platform::Time::SetTimeScale(0);
}

void EndlessDeadsNewUnitMenu::Hide() {
    // Time goes back to 1 whatever the scale was before Show.
    platform::Time::SetTimeScale(1);
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- the alerts

void EndlessDeadAlertManager::Start() {
    // An inactive alert is what CheckNotifications regards as free, so all of them have to start
    // switched off.
    for (EndlessDeadAlert* alert : Alerts()) alert->gameObject()->SetActive(false);
    StartCoroutine(WatchOnceTheLevelIsLoaded());
}

// The HUD starts before the battle controller loads the level, so the decision waits for it.
platform::Routine EndlessDeadAlertManager::WatchOnceTheLevelIsLoaded() {
    while (!Level::instance()) co_await platform::NextFrame();
    if (Level::instance()->GetGameType() != Level::GAME_TYPE::ENDLESS_DEADS) {
        gameObject()->SetActive(false);  // for good: nothing shows it again
        co_return;
    }
    // The first check comes a second after the level is known, the following ones a second apart.
    InvokeRepeating([this] { CheckNotifications(); }, 1.0f, 1.0f);
}

// The argument true includes inactive objects. Without it the free alerts, which are the ones a
// new notification needs, would not be found.
std::vector<EndlessDeadAlert*> EndlessDeadAlertManager::Alerts() const {
    return gameObject()->GetComponentsInChildren<EndlessDeadAlert>(true);
}

// True when the kind is undiscovered and at least one enemy unit of it has passed its own wall.
// The enemy side faces -x, so passed means a smaller x: with the wall at 30, a unit at 29 counts
// and one at 30 or 31 does not.
bool EndlessDeadAlertManager::ShouldShowNotificationForUnit(UnitTypes::Type kind) const {
    if (EndlessDeadsData::ForBattle().IsDiscovered(kind)) return false;
    Game* game = Game::instance();
    // Each step passes null on to the next, so a missing game, team or wall ends in the single
    // test below and reports nothing.
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    GameObject* wall = enemy ? enemy->wall.get() : nullptr;
    if (!wall) return false;
    const float wallX = wall->transform()->position().x;
    for (const Ref<Unit>& ref : enemy->units)
        if (Unit* u = ref.get(); u && u->type == kind && u->transform()->position().x < wallX) return true;
    return false;
}

void EndlessDeadAlertManager::CheckNotifications() {
    // A decided night alerts no more: the run may already be closed behind the result screen.
    if (Game* game = Game::instance(); !game || game->hasEnded) return;
    const EndlessDeadsData run = EndlessDeadsData::ForBattle();
    // The order of this list sets the priority. If two new kinds are out together, the earlier one
    // gets the alert now and the other, still undiscovered, gets its turn at a later check.
    for (UnitTypes::Type kind : EndlessDeadsData::unitsToCheckFor()) {
        if (!ShouldShowNotificationForUnit(kind)) continue;
        EndlessDeadAlert* free = nullptr;
        for (EndlessDeadAlert* alert : Alerts())
            if (!alert->gameObject()->activeSelf()) {
                free = alert;
                break;
            }
        // The kind is not marked as discovered here, so it is not lost: a later check finds it
        // again once a button is free.
        if (!free) continue;
        GameObject* alertObject = free->gameObject();
        alertObject->SetActive(true);
        auto* button = alertObject->GetComponent<platform::Button>();
        // Buttons are reused. Without clearing, a click would also run the handler left from the
        // kind shown here before.
        if (button) button->onClick.Clear();
        EndlessDeadsNewUnitMenu* menu = newUnitMenu.get();
        if (platform::Image* image = free->image.get()) image->sprite = menu ? menu->GetNewUnitData(kind).notificationImage : "";
        // The click may come much later, so the handler holds handles and tests both of them when
        // it runs instead of keeping raw pointers.
        Ref<GameObject> self(alertObject);
        Ref<EndlessDeadsNewUnitMenu> popup = newUnitMenu;
        if (button)
            button->onClick.Connect(alertObject, [self, popup, kind] {
                Log::Info(kLog, "Show notification for: %s", UnitTypes::Name(kind));
                if (GameObject* a = self.get()) a->SetActive(false);
                if (EndlessDeadsNewUnitMenu* m = popup.get()) m->Show(kind);
            });
        // Marked when the alert appears and not when it is clicked; otherwise the next check would
        // light a second button for the same kind.
        run.SetDiscovered(kind);
        return;
    }
}

// ---------------------------------------------------------------- the survivors cards

void EndlessDeadSurvivorsDisplay::UnitShowData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("type", type);
    v.Visit("smuggledInTypes", smuggledInTypes);
    v.Visit("sprite", sprite);
}

void EndlessDeadSurvivorsDisplay::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("unitsToShow", unitsToShow);
}

// Counts are taken when the display is enabled and are not refreshed afterwards. Without a
// friendly team the cards keep the state they had.
void EndlessDeadSurvivorsDisplay::OnEnable() {
    Game* game = Game::instance();
    Team* friendly = game ? game->friendlyTeam.get() : nullptr;
    if (!friendly) return;
    // Inactive cards are included, since a card hidden at a count of zero must be able to come
    // back.
    const std::vector<EndlessDeadSurvivingUnit*> cards = gameObject()->GetComponentsInChildren<EndlessDeadSurvivingUnit>(true);
    // Cards and table entries are paired by position, and the shorter list ends the loop. Both
    // must therefore stay in the same order.
    for (std::size_t i = 0; i < cards.size() && i < unitsToShow.size(); ++i) {
        const UnitShowData& show = unitsToShow[i];
        EndlessDeadSurvivingUnit* card = cards[i];
        if (platform::Image* image = card->image.get()) image->sprite = show.sprite;
        int count = friendly->NumberOfUnitsOfType(show.type);
        // Three units of the main kind and two of a smuggled one show as "x5". A kind listed twice
        // would be counted twice.
        for (UnitTypes::Type k : show.smuggledInTypes) count += friendly->NumberOfUnitsOfType(k);
        if (platform::Text* text = card->text.get()) text->text = "x" + std::to_string(count);
        card->gameObject()->SetActive(count != 0);
        Log::Info(kLog, "Init card: %s", UnitTypes::Name(show.type));
    }
}

// ---------------------------------------------------------------- the armory's barricade row

void EndlessDeadsBarricadeUpgrade::Start() {
    const EndlessMode* mode = EndlessMode::Current();
    // Outside an endless mode the whole row is switched off, and the fills are left untouched.
    gameObject()->SetActive(mode != nullptr);
    if (!mode) return;
    const bool waiting = EndlessDeadsData(*mode)._hasBarricade();
    // The fill is all or nothing: 1 with a barricade waiting, 0 without. Only images tagged
    // "UpgradeFill" change, so the row's other pictures keep theirs.
    for (platform::Image* image : gameObject()->GetComponentsInChildren<platform::Image>(true))
        if (image->gameObject()->CompareTag("UpgradeFill")) image->fillAmount = waiting ? 1.0f : 0.0f;
}

// ---------------------------------------------------------------- building

namespace {

// The object of a table template, or a bare object with the component when it is missing.
template <typename C>
C* FromTable(const char* path, const char* name, platform::Transform* parent) {
    GameObject* go = nullptr;
    if (const platform::Template* t = platform::Resources::Load(path)) go = platform::Resources::Instantiate(t);
    if (!go) {
        Log::Error(kLog, "no table template '%s'; it starts empty", path);
        go = GameObject::Create(name);
    }
    // Gives the template's copy and the bare object the same name, so the result looks alike
    // whichever way it was made.
    go->name = name;
    go->transform()->SetParent(parent, false);
    if (!go->GetComponent<platform::RectTransform>()) go->AddComponent<platform::RectTransform>();
    // A template that lacks the component gets an empty one, so the caller can use the result
    // without a test.
    C* c = go->GetComponent<C>();
    return c ? c : go->AddComponent<C>();
}

}  // namespace

// The pop-up is built first because the alert manager needs a handle to it. A null scroll, or one
// without a display, costs only the survivors cards.
void BuildEndlessHud(platform::Transform* hud, StartOfGameScroll* scroll) {
    using namespace hudui::palette;
    // The pop-up: hidden by its own Awake once built.
    auto* menu = FromTable<EndlessDeadsNewUnitMenu>("Data/Endless/EndlessDeadsNewUnitMenu", "EndlessDeadsNewUnitMenu", hud);
    GameObject* menuObject = menu->gameObject();
    if (auto* rt = menuObject->GetComponent<platform::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = {1280, 720};
    }
    platform::Transform* p = hudui::NoHit(hudui::Box("Panel", menuObject->transform(), {0.5f, 0.5f}, {0, 0}, {640, 420}, kPanel))
                                 ->transform();
    menu->title = Ref<platform::Text>(hudui::Label("Title", p, {0.5f, 1}, {0, -30}, {600, 60}, "", 40, kGold));
    menu->preview = Ref<platform::Image>(hudui::NoHit(hudui::Box("Preview", p, {0, 0.5f}, {100, 10}, {150, 150}, kWhite)));
    menu->description = Ref<platform::Text>(hudui::Label("Description", p, {1, 0.5f}, {-200, 30}, {380, 140}, "", 22, kWhite));
    menu->points = Ref<platform::Text>(hudui::Label("Points", p, {1, 0.5f}, {-200, -70}, {380, 60}, "", 22, kGold));
    Ref<EndlessDeadsNewUnitMenu> menuRef(menu);
    hudui::TextButton("HideButton", p, {0.5f, 0}, {0, 40}, {240, 60}, "OK", kGo)->onClick.Connect(menuObject, [menuRef] {
        if (EndlessDeadsNewUnitMenu* m = menuRef.get()) m->Hide();
    });
    // A template may bring its own animator, which is then kept; this one is the fallback.
    if (!menuObject->GetComponent<platform::Animator>()) {
        auto* animator = menuObject->AddComponent<platform::Animator>();
        // Update scales the pop-up only while the animator is in kOpenState, so the first state
        // has to carry exactly that name. In "Shown" the scale stays at 1.
        animator->states = {{EndlessDeadsNewUnitMenu::kOpenState, 0.3f, false, "Shown"}, {"Shown", 0.0f, false, ""}};
        animator->defaultState = EndlessDeadsNewUnitMenu::kOpenState;
        animator->updateMode = platform::AnimatorUpdateMode::UnscaledTime;
    }

    // The alerts down the left edge.
    GameObject* alerts = hudui::Rect("EndlessDeadAlertManager", hud, {0, 0.5f}, {70, 0}, {120, 400});
    auto* manager = alerts->AddComponent<EndlessDeadAlertManager>();
    manager->newUnitMenu = menuRef;
    for (int i = 0; i < kAlertCount; ++i) {
        const std::string name = "EndlessDeadAlert" + std::to_string(i + 1);
        // Offsets from the top are -60, -190 and -320. A step of 130 for buttons 110 high leaves a
        // gap of 20.
        platform::Button* button =
            hudui::TextButton(name.c_str(), alerts->transform(), {0.5f, 1}, {0, -60.0f - 130.0f * static_cast<float>(i)},
                              {110, 110}, "!", kAttack);
        // The manager keeps no list of its buttons: it finds them as children that carry this
        // component.
        auto* alert = button->gameObject()->AddComponent<EndlessDeadAlert>();
        alert->image = Ref<platform::Image>(button->gameObject()->GetComponent<platform::Image>());
    }
    // Over the rest of the HUD; the pop-up over the alerts.
    menuObject->transform()->SetAsLastSibling();

    // The survivors cards on the intro scroll, in a row above its gold line.
    GameObject* display = scroll ? scroll->endlessDeadSurvivorsDisplay.get() : nullptr;
    if (!display) return;
    const platform::Template* t = platform::Resources::Load("Data/Endless/EndlessDeadSurvivorsDisplay");
    // Added even when the template is missing; its table is then empty and the loop below creates
    // no cards.
    auto* survivors = display->AddComponent<EndlessDeadSurvivorsDisplay>();
    if (t) {
        // The table is the template's: its component's fields are copied onto the display.
        if (GameObject* copy = platform::Resources::Instantiate(t)) {
            if (auto* table = copy->GetComponent<EndlessDeadSurvivorsDisplay>()) survivors->unitsToShow = table->unitsToShow;
            // Only the table was wanted, so the copy is removed at once and does not stay in the
            // scene.
            platform::Object::DestroyImmediate(copy);
        }
    } else {
        Log::Error(kLog, "no table template 'Data/Endless/EndlessDeadSurvivorsDisplay'; no survivors cards");
    }
    const float width = 88.0f;
    // Centres the row: five cards give -0.5 * 88 * 4 = -176, placing them at -176, -88, 0, 88 and
    // 176. The test for an empty table keeps the unsigned size from wrapping below zero.
    const float left = -0.5f * width * static_cast<float>(survivors->unitsToShow.size() - (survivors->unitsToShow.empty() ? 0 : 1));
    // Cards are created in table order, which is the pairing OnEnable relies on.
    for (std::size_t i = 0; i < survivors->unitsToShow.size(); ++i) {
        const std::string name = std::string("Card") + UnitTypes::Name(survivors->unitsToShow[i].type);
        platform::Image* box = hudui::NoHit(hudui::Box(name.c_str(), display->transform(), {0.5f, 0.5f},
                                                       {left + width * static_cast<float>(i), 60}, {80, 80}, kButton));
        auto* card = box->gameObject()->AddComponent<EndlessDeadSurvivingUnit>();
        card->image = Ref<platform::Image>(box);
        card->text = Ref<platform::Text>(hudui::NoHit(hudui::Label("Count", box->transform(), {0.5f, 0}, {0, 12}, {80, 26}, "", 20, kWhite)));
        // Stays hidden until OnEnable has a count for it.
        box->gameObject()->SetActive(false);
    }
}

void RegisterEndlessHudComponents(platform::ComponentRegistry& registry) {
    // Each registered name equals the string its class returns from TypeName; keep the two the
    // same when renaming.
    registry.Register<EndlessDeadsNewUnitMenu>("EndlessDeadsNewUnitMenu");
    registry.Register<EndlessDeadAlertManager>("EndlessDeadAlertManager");
    registry.Register<EndlessDeadAlert>("EndlessDeadAlert");
    registry.Register<EndlessDeadSurvivorsDisplay>("EndlessDeadSurvivorsDisplay");
    registry.Register<EndlessDeadSurvivingUnit>("EndlessDeadSurvivingUnit");
    registry.Register<EndlessDeadsBarricadeUpgrade>("EndlessDeadsBarricadeUpgrade");
}
