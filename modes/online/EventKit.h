#pragma once
// A small kit beside the ball-drop board: a string-keyed event bus with its listener base, a
// pooled particle-effect manager that answers the event "ShowVfx", and a pooled effect spawner
// with a self-returning effect and a floating damage number. Scenes that carry these components
// use them; nothing else in the game sends their events.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class ParticleSystem;
class Pool;
class Text;
class Transform;
}  // namespace platform

class EventListenerBase;

// Listeners by event code, in registration order.
class EventManager {
public:
    EventManager() = delete;

    static void RegisterEvent(const std::string& code, EventListenerBase* listener);
    static void RegisterEvent(const std::vector<std::string>& codes, EventListenerBase* listener);
    // Removes only that listener from the code's list; the code's entry goes once its list is
    // empty. An unknown code is logged; a listener that never registered changes nothing.
    static void RemoveEvent(const std::string& code, EventListenerBase* listener);
    static void RemoveEvent(const std::vector<std::string>& codes, EventListenerBase* listener);
    // Calls Execute on every live listener of the code, in registration order.
    static void OnSendEvent(const std::string& code, const std::any& argument = {});
    static void ClearEvents();
    static void Init();

    static std::size_t ListenerCount(std::string_view code);
    static void ResetForTests() { ClearEvents(); }

private:
    static std::map<std::string, std::vector<platform::Ref<EventListenerBase>>, std::less<>>& registedEvents();
};

class EventListenerBase : public platform::Component {
public:
    std::vector<std::string> eventLists;

    virtual void Execute(const std::string& /*code*/, const std::any& /*argument*/) {}
    virtual void Init() { eventLists.clear(); }
    void RegisterEvent(const std::vector<std::string>& codes);
    void UnRegister();
    virtual void SendEvent(const std::string& code, const std::any& argument = {});

    std::string TypeName() const override { return "EventListenerBase"; }

protected:
    void OnDestroy() override;
};

// The argument of "ShowVfx".
struct VfxArgs {
    std::string vfxName;
    platform::Vector3 pos;
    float scale = 1.0f;
    platform::Ref<platform::Transform> parentTrans;
};

class VFXManager;

// On each pooled particle effect: its name (the resource path it was loaded from) and the
// system it plays.
class VFXController : public platform::Component {
public:
    std::string vFXName;
    platform::Ref<platform::ParticleSystem> particle;
    std::function<void()> callBackAct;
    // Takes a finished effect back (the live manager's CollectVFX).
    static inline std::function<void(VFXController*)> VFXCollect;

    // Plays the system; a system that does not loop goes back to the pool after its duration
    // and its particles' lifetime.
    void Show();
    void CallBack();

    std::string TypeName() const override { return "VFXController"; }
    static void ResetForTests() { VFXCollect = nullptr; }
};

class VFXManager : public EventListenerBase {
public:
    static constexpr const char* kShowVfx = "ShowVfx";

    std::map<std::string, std::queue<platform::Ref<VFXController>>, std::less<>> vfxPools;

    void Execute(const std::string& code, const std::any& argument) override;
    VFXController* CreateVFX(platform::Transform* parent, const std::string& name);
    VFXController* CreateVFX(const platform::Vector3& position, const std::string& name);
    void CollectVFX(VFXController* controller);

    std::string TypeName() const override { return "VFXManager"; }

protected:
    void Start() override;

private:
    VFXController* Take(const std::string& name);
};

enum class EffectType : int { Damage = 0, Explosion = 1 };

// Pooled effects by type; each template gets a pool with five copies made in advance.
class EffectSpawner : public platform::Component {
public:
    static EffectSpawner* instance() { return instance_.get(); }

    std::map<EffectType, std::string> dicEffects;  // template paths

    platform::GameObject* Spawn(EffectType type);
    platform::GameObject* SpawnEff(EffectType type, platform::Vector2 position);
    platform::GameObject* SpawnEffTextDamage(int damage, platform::Vector2 position);
    void DeSpawn(platform::Transform* effect);

    std::string TypeName() const override { return "EffectSpawner"; }
    static void ResetForTests() { instance_ = nullptr; }

protected:
    void Awake() override;

private:
    platform::Pool* PoolFor(EffectType type);
    static inline platform::Ref<EffectSpawner> instance_;
};

// Returns its object to the spawner's pool `timeLive` seconds after each enabling.
class EffDestroy : public platform::Component {
public:
    float timeLive = 1.0f;

    void AutoDestroy();
    std::string TypeName() const override { return "EffDestroy"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

// A damage figure that rises 0.1 over 0.5 s and then fades.
class EffTextDamage : public platform::Component {
public:
    platform::ObjectLink<platform::Text> hp;
    platform::Color _colorStart = platform::Color::white;
    platform::Color _colorEnd = platform::Color(1, 1, 1, 0);

    void SetData(int damage);
    std::string TypeName() const override { return "EffTextDamage"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

void RegisterEventKitComponents(platform::ComponentRegistry& registry);
