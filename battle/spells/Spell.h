#pragma once
// Spell: a battle item acting in battle. A spell object is made from the item's template, bound
// to an army with Init and lives `cooldown` seconds of game time; the army keeps its running
// spells by item (Team::spells), which is how soldiers and commanders see what empowers them.
#include <string>
#include <string_view>

#include "core/ShopItem.h"
#include "platform/math/Math.h"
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
    // item has no spell template or there is no army.
    static Spell* Cast(ShopItem item, Team* team);
    // The computer commanders' cast: casts the item for `team` when no spell of it is running
    // for that army and its template's AiShouldCast agrees; the new spell, or null. A
    // commander calls it for each battle item it holds when its own timer for the item allows.
    static Spell* AiCast(ShopItem item, Team* team);

    // Whether the player may cast the item now (a soldier for the empowering ones to act on).
    static bool MayCast(ShopItem item);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // `team` while the battle that owns it is still there (a spell object may outlive its
    // battle controller when the scene is torn down), else null.
    Team* LiveTeam() const;
    // The battle's friendly army, or null.
    static Team* FriendlyTeam();
    // Where the camera is (the origin without one): sounds of the whole battle play there.
    static platform::Vector3 CameraPosition();
    // A battle sound (SoundManager::PlayRandomSound) with the mixer group by name.
    static void PlaySound(std::string_view sound, const platform::Vector3& position, float volume, bool onlyIfOnScreen,
                          int priority, std::string_view mixerGroup);
};
