#pragma once
// Spell: a battle item acting in battle. A spell object is made from the item's template, bound
// to an army with Init and lives `cooldown` seconds of game time; the army keeps its running
// spells by item (Team::spells), which is how soldiers and commanders see what empowers them.
#include <string>

#include "economy/ShopItem.h"
#include "platform/object/Component.h"

class Team;

class Spell : public platform::Component {
public:
    float cooldown = 10.0f;  // s the spell lives
    float castTime = 0.0f;   // game time of its start
    ShopItem item = ShopItem::MINER_GOLD_RUSH;
    Team* team = nullptr;

    Spell() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "Spell"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Binds the spell to its army and registers it under its item, replacing an earlier entry.
    virtual void Init(Team* team);
    // Whether a computer commander should cast this spell for `team` now.
    virtual bool AiShouldCast(Team* team);

    // 1 at the start, 0 at the end.
    float GetCooldownRatioRemaining() const;

    // Makes the item's spell from its template and binds it to `team`; null (logged) when the
    // item has no spell template.
    static Spell* Cast(ShopItem item, Team* team);

    // Whether the player may cast the item now (a soldier for the empowering ones to act on).
    static bool MayCast(ShopItem item);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
