/*
 * Instantiates the templates of the "Units", "Effects" and "Spells" folders and serves them from
 * static maps. Each unit or effect template yields an inactive object to read data from and,
 * separately, an ObjectPool of copies for play; spells get only the inactive object and their
 * source template. Init has to run before the unit, effect and spell getters find anything, and
 * Clear, which OnDisable calls, empties those maps so that Init can run again. The sprite names
 * have a flag of their own and outlive Clear.
 */
#include "battle/AssetCache.h"

#include <fstream>
#include <sstream>

#include "battle/Unit.h"
#include "battle/spells/Spell.h"
#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Resources.h"

using platform::GameObject;
using platform::Ref;

// Fills the pool ahead of use. A copy that cannot be made is not stored, so the pool may start
// smaller than asked.
ObjectPool::ObjectPool(const platform::Template* t, int initialSize) : source(t) {
    for (int i = 0; i < initialSize; ++i) Grow();
}

GameObject* ObjectPool::Grow() {
    // Built under an inactive holder so the copy does not wake up until it is first taken.
    GameObject* copy = platform::Resources::Instantiate(source, AssetCache::PrefabRootForPools());
    if (!copy) return nullptr;
    // The copy has to be inactive itself before it is detached, since up to here the holder kept
    // it asleep. Detached first, it could wake up in the scene.
    copy->SetActive(false);
    copy->transform()->SetParent(nullptr);
    pool.emplace_back(copy);
    return copy;
}

// Searches from the front, so early copies are reused first. Entries whose object is gone or being
// destroyed are skipped but stay in the vector. With ten copies all in use the next call makes an
// eleventh, and the pool keeps that size afterwards; null comes back only when no copy could be
// made.
GameObject* ObjectPool::Get() {
    for (auto& ref : pool) {
        GameObject* go = ref.get();
        if (go && !go->IsDestroying() && !go->activeInHierarchy()) {
            go->SetActive(true);
            return go;
        }
    }
    GameObject* go = Grow();
    if (go) go->SetActive(true);
    return go;
}

platform::Transform* AssetCache::PrefabRootForPools() { return PrefabRoot(); }

platform::Transform* AssetCache::PrefabRoot() {
    // Made on first need and switched off before anything is placed under it; objects built below
    // it therefore do not become active in the scene.
    if (!prefabRoot_) {
        GameObject* root = GameObject::Create("[AssetCache] templates");
        root->SetActive(false);
        prefabRoot_ = Ref<GameObject>(root);
    }
    return prefabRoot_->transform();
}

// The first call decides the extent: after a light set-up a later full one returns at once,
// leaving one copy per unit and no effects or spells, until Clear has run.
void AssetCache::Init(bool lightInitForShop) {
    if (didInit_) return;
    platform::Log::Info("battle", "Init the asset cache");
    InitWeaponsAndArmorSprites();
    unitPrefabs_.clear();
    units_.clear();
    effectPrefabs_.clear();
    effects_.clear();
    spells_.clear();

    for (const platform::Template* t : platform::Resources::LoadAll("Units")) {
        GameObject* prefab = platform::Resources::Instantiate(t, PrefabRoot());
        // The kind comes from the Unit component and not from the template's name or path, so the
        // template must be instantiated before it can be filed.
        Unit* unit = prefab ? prefab->GetComponent<Unit>() : nullptr;
        if (!unit) {
            platform::Log::Error("battle", "unit template '%s' has no Unit component", t->path().c_str());
            // Removed at once, as otherwise the useless object would remain under the holder.
            if (prefab) platform::Object::DestroyImmediate(prefab);
            continue;
        }
        prefab->name = t->name();
        int kind = static_cast<int>(unit->type);
        if (units_.count(kind)) {
            // One template per kind: a second one would replace the first's data but not its pool.
            platform::Log::Error("battle", "a second unit template '%s' for kind %s", t->path().c_str(),
                                 UnitTypes::Name(unit->type));
            unitPrefabs_[kind] = Ref<GameObject>(prefab);
            continue;
        }
        unitPrefabs_[kind] = Ref<GameObject>(prefab);
        // The pool makes its own copies from the template; the object stored in unitPrefabs_ is
        // not among them and is not handed out by GetUnit.
        units_.emplace(kind, ObjectPool(t, lightInitForShop ? 1 : 10));
    }

    // After a light set-up GetEffect logs an error and returns null, and the spell getters return
    // null.
    if (!lightInitForShop) {
        for (const platform::Template* t : platform::Resources::LoadAll("Effects")) {
            GameObject* prefab = platform::Resources::Instantiate(t, PrefabRoot());
            if (!prefab) continue;
            prefab->name = t->name();
            effectPrefabs_[t->name()] = Ref<GameObject>(prefab);
            // With two templates of the same name the later one wins, both here and in
            // effectPrefabs_, so object and pool stay a pair.
            effects_.insert_or_assign(t->name(), ObjectPool(t, 10));
        }
        for (const platform::Template* t : platform::Resources::LoadAll("Spells")) {
            GameObject* prefab = platform::Resources::Instantiate(t, PrefabRoot());
            Spell* spell = prefab ? prefab->GetComponent<Spell>() : nullptr;
            if (!spell) {
                platform::Log::Error("battle", "spell template '%s' has no Spell component", t->path().c_str());
                if (prefab) platform::Object::DestroyImmediate(prefab);
                continue;
            }
            prefab->name = t->name();
            // Source and object are kept together because GetSpellPrefab looks up the one and
            // GetSpellTemplate the other by the same item.
            spells_.push_back({t, Ref<Spell>(spell)});
        }
    }
    didInit_ = true;
}

// A kind without a pool is logged as an error, unlike in GetUnitPrefab, where null is an ordinary
// answer. The copy comes back already active.
GameObject* AssetCache::GetUnit(UnitTypes::Type type) {
    auto it = units_.find(static_cast<int>(type));
    if (it == units_.end()) {
        platform::Log::Error("battle", "no unit pool for kind %s", UnitTypes::Name(type));
        return nullptr;
    }
    return it->second.Get();
}

GameObject* AssetCache::GetUnitPrefab(UnitTypes::Type type) {
    auto it = unitPrefabs_.find(static_cast<int>(type));
    return it == unitPrefabs_.end() ? nullptr : it->second.get();
}

// Compares the pointer with the copies of every effect pool, so the cost grows with the total
// number of copies. The template objects in effectPrefabs_ do not count as pooled.
bool AssetCache::IsPooledEffect(const GameObject* object) {
    if (!object) return false;
    for (const auto& [name, pool] : effects_)
        for (const platform::Ref<GameObject>& copy : pool.pool)
            if (copy.get() == object) return true;
    return false;
}

GameObject* AssetCache::GetEffect(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) {
        platform::Log::Error("battle", "no effect pool named '%s'", name.c_str());
        return nullptr;
    }
    return it->second.Get();
}

GameObject* AssetCache::GetEffectPrefab(const std::string& name) {
    auto it = effectPrefabs_.find(name);
    return it == effectPrefabs_.end() ? nullptr : it->second.get();
}

// The item is read from the live component on each call, so a spell object that has been destroyed
// is passed over.
Spell* AssetCache::GetSpellPrefab(ShopItem item) {
    for (const SpellTemplate& s : spells_)
        if (Spell* spell = s.prefab.get(); spell && spell->item == item) return spell;
    return nullptr;
}

// Must use the same test and order as GetSpellPrefab; otherwise the two could answer with
// different spells for one item.
const platform::Template* AssetCache::GetSpellTemplate(ShopItem item) {
    for (const SpellTemplate& s : spells_)
        if (Spell* spell = s.prefab.get(); spell && spell->item == item) return s.source;
    return nullptr;
}

// Keys and values are equal in this map, so the result is the name itself when the sheet lists it.
std::string AssetCache::GetWeaponAndArmorSprite(const std::string& name) {
    auto it = weaponsAndArmor_.find(name);
    return it == weaponsAndArmor_.end() ? std::string() : it->second;
}

void AssetCache::InitWeaponsAndArmorSprites() {
    if (hasInitedWeaponsAndArmor_) return;
    // Set before the file is opened: a missing or unreadable sheet is tried once and not again on
    // each Init. Only ResetForTests clears the flag.
    hasInitedWeaponsAndArmor_ = true;
    // The units' shared sprite sheet: a list of sprite names.
    std::string path = platform::Application::dataPath() + "/Skeletons/Universal/universal.json";
    std::ifstream in(path);
    if (!in) {
        platform::Log::Warning("battle", "no shared unit sprite sheet at '%s'", path.c_str());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto doc = platform::Json::Parse(text.str(), path);
    if (!doc) return;
    for (const auto& sprite : doc->Get("sprites").Elements()) {
        std::string name = sprite.AsString();
        if (!name.empty()) weaponsAndArmor_[name] = name;
    }
}

// Needs no Init and returns the template itself, not an instantiated object.
const platform::Template* AssetCache::GetUnitPrefabForArmory(const std::string& name) {
    return platform::Resources::Load("Units/" + name);
}

// Counts every entry of the pool, in play or parked, and gives 0 for a kind that was not loaded.
int AssetCache::UnitPoolSize(UnitTypes::Type type) {
    auto it = units_.find(static_cast<int>(type));
    return it == units_.end() ? 0 : it->second.size();
}

int AssetCache::EffectPoolSize(const std::string& name) {
    auto it = effects_.find(name);
    return it == effects_.end() ? 0 : it->second.size();
}

// Leaves the sprite names and the template holder in place, so the next Init reuses both. The map
// entries are dropped here without an explicit destroy of the objects.
void AssetCache::Clear() {
    unitPrefabs_.clear();
    units_.clear();
    effectPrefabs_.clear();
    effects_.clear();
    spells_.clear();
    didInit_ = false;
}

void AssetCache::ResetForTests() {
    Clear();
    weaponsAndArmor_.clear();
    hasInitedWeaponsAndArmor_ = false;
    prefabRoot_ = nullptr;
}

// The maps are static, so disabling any one AssetCache component empties the cache for all users.
void AssetCache::OnDisable() {
    Clear();
    platform::Log::Info("battle", "Destroy the asset cache");
}

void AssetCache::VisitState(platform::FieldVisitor& v) {
    bool initialised = didInit_;
    v.Field("didInit", initialised);
    // These are numbers of kinds, not of copies; the copies are counted by UnitPoolSize and
    // EffectPoolSize.
    std::int32_t unitKinds = static_cast<std::int32_t>(units_.size());
    std::int32_t effectKinds = static_cast<std::int32_t>(effects_.size());
    v.Field("unitPools", unitKinds);
    v.Field("effectPools", effectKinds);
    std::int32_t spellTemplates = static_cast<std::int32_t>(spells_.size());
    v.Field("spellTemplates", spellTemplates);
}
