/*
 * Runs the skins page: a row of unit buttons, a grid of cards and a detail panel. A tap on a unit
 * redraws the cards from the store's list and ends by handing the worn skin to the panel, while a
 * tap on a card only moves the selection. Buying and equipping change the store first and then go
 * back through the unit selection, so captions and buttons follow the store's state. Cards and
 * their skins are kept in two parallel vectors, and page and panel reach each other through Refs.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/SkinShop.h"

#include <algorithm>

#include "battle/SceneNames.h"
#include "battle/Hud.h"
#include "frontend/menus/MenuKit.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"

using platform::GameObject;
using Skin = Tarnfold::Skin;

namespace {

std::string ActiveSceneName() {
    platform::Engine* engine = platform::Engine::Current();
    platform::Scene* scene = engine ? engine->scenes().GetActiveScene() : nullptr;
    return scene ? scene->name() : std::string();
}

UnitTypes::Type KindOf(Skin::SkinableUnit unit) { return Skin::GetTypeFromSkinnableUnit(unit); }

// Compares pointers, so it counts on the store handing out the same Skin object for the worn skin
// as the one in its list.
bool IsWorn(const Skin* skin) {
    return skin && SkinData::GetCurrentSkin(KindOf(skin->unit)) == skin;
}

}  // namespace

// ---------------------------------------------------------------- SkinShop

std::vector<Skin*> SkinShop::SortedSkins(Skin::SkinableUnit unit) {
    std::vector<Skin*> sorted;
    if (const SkinData::SkinList* list = SkinData::GetSkins(unit)) sorted = *list;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Skin* a, const Skin* b) { return a->cost < b->cost; });
    return sorted;
}

std::string SkinShop::GetSpriteForSkin(Skin::SkinableUnit unit, const Skin* skin) {
    if (!skin) return {};
    auto last = [](const std::vector<std::string>& list) { return list.empty() ? std::string() : list.back(); };
    switch (unit) {
        case Skin::SkinableUnit::ZEDUVUDURI:
        case Skin::SkinableUnit::MINER: return last(skin->weaponAttachments);
        case Skin::SkinableUnit::VEZUZIDA: return last(skin->arrowAttachments);
        case Skin::SkinableUnit::VORAKEL: return last(skin->helmetAttachments);
        // Of the kinds in `units` only ARCHER comes here. With no helmet names, bags A and B and a
        // weapon C, the loop returns B: the first non-empty list decides and its last name wins.
        default:
            for (const auto* list : {&skin->helmetAttachments, &skin->bagAttachments, &skin->weaponAttachments,
                                     &skin->quiverAttachments})
                if (!list->empty()) return list->back();
            return {};
    }
}

// The cards are still missing while Build puts the page together, hence the check. Each later
// activation starts from selectedUnitToSkin, not from the kind last shown, and SelectUnit reads
// the store again.
void SkinShop::OnEnable() {
    if (!cards.empty()) SelectUnit(selectedUnitToSkin);
}

// Redraws what depends on the kind: unit highlights, title, cards and, through SelectSkin at the
// end, the detail panel. Equip and Buy call it again to refresh after a change in the store.
void SkinShop::SelectUnit(Skin::SkinableUnit unit) {
    shownUnit = unit;
    for (std::size_t i = 0; i < units.size() && i < unitButtons.size(); ++i)
        if (platform::Button* b = unitButtons[i].get())
            if (auto* img = b->GetComponent<platform::Image>())
                img->color = units[i] == unit ? menukit::kButton : menukit::kCard;
    if (platform::Text* t = selectedUnitTitle.get()) t->text = Skin::SkinableUnitName(unit);
    const std::vector<Skin*> skins = SortedSkins(unit);
    // Sized to the cards and cleared first, so no card keeps a skin of the previous kind and
    // SelectSkin can index both vectors together.
    cardSkins.assign(cards.size(), nullptr);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        platform::Button* card = cards[i].get();
        if (!card) continue;
        // Cards fill from the cheapest skin on: with 5 skins and 8 cards, cards 5 to 7 are
        // switched off; with 10 skins the two dearest get no card.
        const bool shown = i < skins.size();
        card->gameObject()->SetActive(shown);
        if (!shown) continue;
        const Skin* skin = skins[i];
        cardSkins[i] = skin;
        const bool owned = SkinData::IsPurchased(skin);
        std::string caption = skin->title.empty() ? skin->name() : skin->title;
        // Worn is tested before owned, so a caption carries one mark at most: a skin Red costing
        // 120 reads "Red (worn)" when worn, "Red" when only owned and "Red - 120" when still for
        // sale.
        if (IsWorn(skin)) caption += " (worn)";
        else if (!owned) caption += " - " + std::to_string(skin->cost);
        if (platform::Text* t = menukit::ButtonCaption(card)) t->text = caption;
        if (platform::Transform* pic = card->transform()->Find("Picture"))
            pic->gameObject()->GetComponent<platform::Image>()->sprite = GetSpriteForSkin(unit, skin);
    }
    SelectSkin(SkinData::GetCurrentSkin(KindOf(unit)));
}

void SkinShop::SelectSkin(const Skin* skin) {
    // The null test below matters for unfilled cards: with no skin selected, an empty entry would
    // otherwise equal null and light up. cardSkins must be as long as cards, which SelectUnit sees
    // to before it calls this.
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (platform::Button* card = cards[i].get())
            if (auto* img = card->GetComponent<platform::Image>())
                img->color = cardSkins[i] && cardSkins[i] == skin ? platform::Color(0.35f, 0.45f, 0.7f, 1) : menukit::kCard;
    if (SelectedSkinPanel* panel = selectedSkinPanel.get()) panel->SelectSkin(skin);
}

void SkinShop::VisitState(platform::FieldVisitor& v) {
    std::string unit = Skin::SkinableUnitName(shownUnit);
    v.Field("shownUnit", unit);
    std::string worn = SkinData::GetCurrentSkin(KindOf(shownUnit))->name();
    v.Field("wornSkin", worn);
}

// ---------------------------------------------------------------- SelectedSkinPanel

void SelectedSkinPanel::SelectSkin(const Skin* skin) {
    platform::Log::Info("skins", "Select skin: %s", skin ? skin->name().c_str() : "none");
    selectedSkin = skin;
    if (platform::Text* t = title.get()) t->text = skin ? skin->title : std::string();
    std::vector<std::string> lines;
    if (skin) {
        std::size_t start = 0;
        // The <= lets an empty description, or one that ends in a line break, give an empty last
        // line. For Fast, a break and Cheap, the break is at 4: Fast is cut, start moves to 5, no
        // further break is found, so Cheap goes in and the loop ends.
        while (start <= skin->description.size()) {
            const std::size_t end = skin->description.find('\n', start);
            lines.push_back(skin->description.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    for (std::size_t i = 0; i < descriptionLines.size(); ++i)
        if (platform::Text* t = descriptionLines[i].get()) {
            t->gameObject()->SetActive(i < lines.size());
            if (i < lines.size()) t->text = lines[i];
        }
    // The widgets first take the look for a skin that is not owned: price and buy button on, equip
    // button and battle note off. The branch below corrects this for an owned skin; with no skin
    // all of them stay off.
    if (GameObject* e = equipButton.get()) e->SetActive(false);
    if (GameObject* b = buyButton.get()) b->SetActive(skin != nullptr);
    if (platform::Text* c = cost.get()) {
        c->gameObject()->SetActive(skin != nullptr);
        c->text = skin ? std::to_string(skin->cost) : std::string();
    }
    const bool inBattle = SCENE_NAME::IsBattleScene(ActiveSceneName());
    if (GameObject* n = noEquipDuringActiveGame.get()) n->SetActive(false);
    if (skin && SkinData::IsPurchased(skin)) {
        if (platform::Text* c = cost.get()) c->gameObject()->SetActive(false);
        if (GameObject* b = buyButton.get()) b->SetActive(false);
        if (!IsWorn(skin)) {
            if (inBattle) {
                // Soldiers already on the field keep their look: no equipping in any battle.
                if (GameObject* n = noEquipDuringActiveGame.get()) n->SetActive(true);
            } else if (GameObject* e = equipButton.get()) {
                e->SetActive(true);
            }
        }
    }
    if (platform::Image* img = displayItem.get()) img->sprite = skin ? SkinShop::GetSpriteForSkin(skin->unit, skin) : "";
}

void SelectedSkinPanel::Equip() {
    const Skin* skin = selectedSkin;
    // The scene is tested here too, so a call that does not come from the hidden button cannot
    // equip during a battle either.
    if (!skin || SCENE_NAME::IsBattleScene(ActiveSceneName())) return;
    SkinData::SetSkin(KindOf(skin->unit), skin->name(), true);
    if (SkinShop* shop = skinShop.get()) shop->SelectUnit(skin->unit);
}

void SelectedSkinPanel::Buy() {
    const Skin* skin = selectedSkin;
    if (!skin || !SkinData::Purchase(skin, false)) return;
    // Bought over a battle, the skin waits for the next battle to be worn.
    if (!SCENE_NAME::IsBattleScene(ActiveSceneName())) SkinData::SetSkin(KindOf(skin->unit), skin->name(), true);
    // SelectUnit ends on the worn skin. After a purchase outside battle that is the new skin; over
    // a battle the panel returns to the one still worn. Without a page the panel refreshes itself.
    if (SkinShop* shop = skinShop.get()) shop->SelectUnit(skin->unit);
    else SelectSkin(skin);
}

void SelectedSkinPanel::VisitState(platform::FieldVisitor& v) {
    std::string name = selectedSkin ? selectedSkin->name() : std::string();
    v.Field("selectedSkin", name);
}

// ---------------------------------------------------------------- building

GameObject* SkinShop::Build(platform::Transform* parent) {
    GameObject* root = hudui::Rect("SkinMenu", parent, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    // Built inactive, so the first activation draws it once its parts exist.
    root->SetActive(false);
    auto* shop = root->AddComponent<SkinShop>();
    platform::Transform* t = root->transform();
    for (std::size_t i = 0; i < shop->units.size(); ++i) {
        const Skin::SkinableUnit unit = shop->units[i];
        const std::string name = std::string("SelectUnit_") + Skin::SkinableUnitName(unit);
        platform::Button* b = menukit::Button(name.c_str(), t, {-500.0f + 250.0f * static_cast<float>(i), 200}, {230, 70},
                                             Skin::SkinableUnitName(unit), menukit::kCard, shop,
                                             [unit](SkinShop& s) { s.SelectUnit(unit); });
        shop->unitButtons.emplace_back(b);
    }
    shop->selectedUnitTitle = platform::Ref<platform::Text>(menukit::Label("SelectedUnitTitle", t, {-350, 130}, {400, 50}, "", 32));
    // Two rows of four: card 5 is column 1 of the second row, so x = -530 + 165 = -365 and y =
    // -120.
    for (int i = 0; i < MAX_CARDS; ++i) {
        const std::string name = "SkinCard" + std::to_string(i);
        const float x = -530.0f + static_cast<float>(i % 4) * 165.0f;
        const float y = i < 4 ? 40.0f : -120.0f;
        platform::Button* card = menukit::Button(name.c_str(), t, {x, y}, {155, 140}, " ", menukit::kCard, shop, [i](SkinShop& s) {
            // The handler keeps the index, not a skin, because the same card shows another skin
            // after a change of kind; an empty or not yet filled slot ignores the tap.
            if (static_cast<std::size_t>(i) < s.cardSkins.size() && s.cardSkins[static_cast<std::size_t>(i)])
                s.SelectSkin(s.cardSkins[static_cast<std::size_t>(i)]);
        });
        if (platform::Text* c = menukit::ButtonCaption(card)) {
            c->fontSize = 15;
            c->transform()->SetLocalPosition({0, -50, 0});
        }
        hudui::NoHit(hudui::Box("Picture", card->transform(), {0.5f, 0.5f}, {0, 15}, {80, 80}, menukit::kWhite));
        shop->cards.emplace_back(card);
    }
    // The detail panel.
    platform::Image* box = hudui::Box("SelectedSkinPanel", t, {0.5f, 0.5f}, {380, -40}, {480, 420}, menukit::kPanel);
    auto* panel = box->gameObject()->AddComponent<SelectedSkinPanel>();
    panel->skinShop = platform::Ref<SkinShop>(shop);
    shop->selectedSkinPanel = platform::Ref<SelectedSkinPanel>(panel);
    panel->title = platform::Ref<platform::Text>(menukit::Label("Title", box->transform(), {0, 170}, {440, 50}, "", 30));
    panel->displayItem = platform::Ref<platform::Image>(
        hudui::NoHit(hudui::Box("DisplayItem", box->transform(), {0.5f, 0.5f}, {0, 80}, {110, 110}, menukit::kWhite)));
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Description" + std::to_string(i);
        panel->descriptionLines.emplace_back(
            menukit::Label(name.c_str(), box->transform(), {0, -10.0f - 34.0f * static_cast<float>(i)}, {440, 32}, "", 20));
    }
    panel->cost = platform::Ref<platform::Text>(menukit::Label("Cost", box->transform(), {-120, -160}, {160, 50}, "", 30, menukit::kGem));
    // Buy and equip overlap on the same row. This works because SelectSkin turns the price and the
    // buy button off before it turns equip on.
    panel->buyButton = platform::Ref<GameObject>(menukit::Button("BuySkin", box->transform(), {100, -160}, {220, 70}, "Buy",
                                                                menukit::kConfirm, panel, [](SelectedSkinPanel& p) { p.Buy(); })
                                                     ->gameObject());
    panel->equipButton = platform::Ref<GameObject>(menukit::Button("EquipSkin", box->transform(), {0, -160}, {220, 70}, "Equip",
                                                                  menukit::kButton, panel, [](SelectedSkinPanel& p) { p.Equip(); })
                                                       ->gameObject());
    panel->noEquipDuringActiveGame = platform::Ref<GameObject>(
        menukit::Label("NoEquipDuringActiveGame", box->transform(), {0, -110}, {460, 40},
                      "Skins can be equipped after the battle", 20, platform::Color(1, 0.7f, 0.4f, 1))
            ->gameObject());
    return root;
}

void RegisterSkinShopComponents(platform::ComponentRegistry& registry) {
    registry.Register<SkinShop>("SkinShop");
    registry.Register<SelectedSkinPanel>("SelectedSkinPanel");
}
