#pragma once
// The skin shop: the shop's skins page. One picture per skinnable kind (miner, swordsman,
// archer, spearman, vorakel); the tapped kind's skins as cards, cheapest first; the detail panel
// with title, description lines, price and a buy or equip button. Buying pays gems through the
// skin store; equipping records the worn skin, which that kind's soldiers wear from their next
// battle on. Over a battle (any battle scene) nothing is equipped.
#include <string>
#include <vector>

#include "economy/SkinData.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class SkinShop;

class SelectedSkinPanel : public platform::Component {
public:
    platform::Ref<platform::Text> title, cost;
    std::vector<platform::Ref<platform::Text>> descriptionLines;
    platform::Ref<platform::Image> displayItem;
    platform::Ref<platform::GameObject> equipButton, buyButton, noEquipDuringActiveGame;
    const Tarnfold::Skin* selectedSkin = nullptr;
    platform::Ref<SkinShop> skinShop;

    void SelectSkin(const Tarnfold::Skin* skin);
    void Equip();
    void Buy();

    std::string TypeName() const override { return "SelectedSkinPanel"; }
    void VisitState(platform::FieldVisitor& v) override;
};

class SkinShop : public platform::Component {
public:
    static constexpr int MAX_CARDS = 8;

    Tarnfold::Skin::SkinableUnit selectedUnitToSkin = Tarnfold::Skin::SkinableUnit::ZEDUVUDURI;
    std::vector<Tarnfold::Skin::SkinableUnit> units{
        Tarnfold::Skin::SkinableUnit::MINER, Tarnfold::Skin::SkinableUnit::ZEDUVUDURI, Tarnfold::Skin::SkinableUnit::ARCHER,
        Tarnfold::Skin::SkinableUnit::VEZUZIDA, Tarnfold::Skin::SkinableUnit::VORAKEL};
    Tarnfold::Skin::SkinableUnit shownUnit = Tarnfold::Skin::SkinableUnit::ZEDUVUDURI;
    platform::Ref<platform::Text> selectedUnitTitle;
    platform::Ref<SelectedSkinPanel> selectedSkinPanel;
    std::vector<platform::Ref<platform::Button>> unitButtons;  // one per entry of `units`
    std::vector<platform::Ref<platform::Button>> cards;
    std::vector<const Tarnfold::Skin*> cardSkins;

    void SelectUnit(Tarnfold::Skin::SkinableUnit unit);
    void SelectSkin(const Tarnfold::Skin* skin);
    // The kind's skins by price, cheapest first, equal prices in store order; the store's own
    // list is left as it is.
    static std::vector<Tarnfold::Skin*> SortedSkins(Tarnfold::Skin::SkinableUnit unit);
    // The card picture: the last weapon name (swordsman, miner), arrow name (spearman), helmet
    // name (vorakel); otherwise the last of the first non-empty helmet, bag, weapon, quiver.
    static std::string GetSpriteForSkin(Tarnfold::Skin::SkinableUnit unit, const Tarnfold::Skin* skin);

    static platform::GameObject* Build(platform::Transform* parent);
    std::string TypeName() const override { return "SkinShop"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

void RegisterSkinShopComponents(platform::ComponentRegistry& registry);
