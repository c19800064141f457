#pragma once
// The battle's templates and object pools. Every unit and effect template of the battle is
// loaded once per battle scene and handed out as pooled copies: a copy leaves play by being
// deactivated and comes back by being activated. The state is static; the component in the
// battle scene clears it when the scene ends.
#include <map>
#include <string>
#include <vector>

#include "core/UnitType.h"
#include "core/ShopItem.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"

namespace platform {
class GameObject;
class Template;
class Transform;
}  // namespace platform

class Spell;
class Unit;

// Copies of one template; a copy is free while it is not active in the scene.
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const platform::Template* source, int initialSize);
    // The first copy that is not active, activated; a new one when all are in use.
    platform::GameObject* Get();
    int size() const { return static_cast<int>(pool.size()); }

    const platform::Template* source = nullptr;
    std::vector<platform::Ref<platform::GameObject>> pool;

private:
    platform::GameObject* Grow();
};

class AssetCache : public platform::Component {
public:
    // Loads every unit template of "Units" (one pooled copy each when light, else ten) and, for
    // the full set-up, every effect template of "Effects" (ten copies each) and every spell
    // template of "Spells". Does nothing once initialised until a cache component is disabled.
    static void Init(bool lightInitForShop);
    static bool didInit() { return didInit_; }

    static platform::GameObject* GetUnit(UnitTypes::Type type);
    // The kind's template object (inactive, never in play), or null when not loaded.
    static platform::GameObject* GetUnitPrefab(UnitTypes::Type type);
    static platform::GameObject* GetEffect(const std::string& name);
    static platform::GameObject* GetEffectPrefab(const std::string& name);
    // The first spell template (an inactive object, never in play) serving the item, or null.
    static Spell* GetSpellPrefab(ShopItem item);
    // The template that spell was made from, for making a live copy; null as above.
    static const platform::Template* GetSpellTemplate(ShopItem item);
    // A sprite of the units' shared sheet by name; empty for a name not stored.
    static std::string GetWeaponAndArmorSprite(const std::string& name);
    static void InitWeaponsAndArmorSprites();
    // Loads "Units/" + name directly, bypassing the cache.
    static const platform::Template* GetUnitPrefabForArmory(const std::string& name);

    // The object is a copy held by one of the effect pools (it leaves play by deactivation).
    static bool IsPooledEffect(const platform::GameObject* object);
    // Pool sizes, for tests and the dump.
    static int UnitPoolSize(UnitTypes::Type type);
    static int EffectPoolSize(const std::string& name);

    // Forgets everything, sprites included (tests).
    static void ResetForTests();
    // Where pools build their copies before parking them inactive.
    static platform::Transform* PrefabRootForPools();

    std::string TypeName() const override { return "AssetCache"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnDisable() override;

private:
    static void Clear();
    // Inactive holder of the template objects, so they never wake up.
    static platform::Transform* PrefabRoot();

    static inline bool didInit_ = false;
    static inline bool hasInitedWeaponsAndArmor_ = false;
    static inline std::map<int, platform::Ref<platform::GameObject>> unitPrefabs_;
    static inline std::map<int, ObjectPool> units_;
    static inline std::map<std::string, platform::Ref<platform::GameObject>> effectPrefabs_;
    static inline std::map<std::string, ObjectPool> effects_;
    struct SpellTemplate {
        const platform::Template* source = nullptr;
        platform::Ref<Spell> prefab;
    };
    static inline std::vector<SpellTemplate> spells_;  // in path order
    static inline std::map<std::string, std::string> weaponsAndArmor_;
    static inline platform::Ref<platform::GameObject> prefabRoot_;
};
