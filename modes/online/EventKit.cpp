/*
 * Delivers string-coded events to registered listeners and recycles effect objects by two
 * independent routes. VFXManager is itself a listener: a "ShowVfx" event reaches its Execute,
 * which takes a controller from a queue kept per name, or instantiates one, and plays it. When a
 * non-looping effect ends, the static VFXCollect hook puts it back in that queue. EffectSpawner
 * draws on the platform pools by effect type instead, and EffDestroy returns objects to it after a
 * set time. VFXManager's Start has to run first, since it installs the hook and registers for the
 * event.
 */
#include "modes/online/EventKit.h"

#include <algorithm>

#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/pool/Pool.h"
#include "platform/random/Random.h"
#include "platform/render/Particles.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {
constexpr const char* kLog = "events";
}

// ---- the event bus ----

std::map<std::string, std::vector<Ref<EventListenerBase>>, std::less<>>& EventManager::registedEvents() {
    // Built on first use, so registration does not depend on the order in which static objects are
    // initialised.
    static std::map<std::string, std::vector<Ref<EventListenerBase>>, std::less<>> events;
    return events;
}

void EventManager::RegisterEvent(const std::string& code, EventListenerBase* listener) {
    if (!listener) return;
    auto& list = registedEvents()[code];
    // A listener stands at most once under a code, so one send calls it once; a repeat is logged
    // and dropped.
    if (std::any_of(list.begin(), list.end(), [listener](const Ref<EventListenerBase>& l) { return l.get() == listener; })) {
        platform::Log::Error(kLog, "%s'event%shas been registed", listener->gameObject()->name.c_str(), code.c_str());
        return;
    }
    list.emplace_back(listener);
}

void EventManager::RegisterEvent(const std::vector<std::string>& codes, EventListenerBase* listener) {
    for (const std::string& code : codes) RegisterEvent(code, listener);
}

void EventManager::RemoveEvent(const std::string& code, EventListenerBase* listener) {
    auto& events = registedEvents();
    auto it = events.find(code);
    if (it == events.end()) {
        platform::Log::Error(kLog, "%s No Such Event", code.c_str());
        return;
    }
    // Only the named listener leaves: a listener that never registered, or another one, must
    // not take the code's other listeners with it.
    auto& list = it->second;
    // Entries whose listener no longer exists are swept out in the same pass.
    std::erase_if(list, [listener](const Ref<EventListenerBase>& l) { return !l || l.get() == listener; });
    if (list.empty()) events.erase(it);
}

void EventManager::RemoveEvent(const std::vector<std::string>& codes, EventListenerBase* listener) {
    for (const std::string& code : codes) RemoveEvent(code, listener);
}

void EventManager::OnSendEvent(const std::string& code, const std::any& argument) {
    auto& events = registedEvents();
    auto it = events.find(code);
    if (it == events.end()) return;
    // A copy: a listener may register or remove while it is called.
    const std::vector<Ref<EventListenerBase>> listeners = it->second;
    // Each Ref is checked just before its call, because an earlier listener may have destroyed a
    // later one. A live listener removed during the send is still called from the copy; one added
    // during it waits for the next send.
    for (const Ref<EventListenerBase>& l : listeners)
        if (EventListenerBase* listener = l.get()) listener->Execute(code, argument);
}

void EventManager::ClearEvents() { registedEvents().clear(); }

void EventManager::Init() { platform::Log::Info(kLog, "EventManager Init"); }

std::size_t EventManager::ListenerCount(std::string_view code) {
    auto& events = registedEvents();
    auto it = events.find(code);
    // Entries of destroyed listeners count too, until a RemoveEvent on the code sweeps them.
    return it == events.end() ? 0 : it->second.size();
}

void EventListenerBase::RegisterEvent(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
        // UnRegister works from this list, so codes registered directly through EventManager are
        // not removed by it.
        eventLists.push_back(code);
        EventManager::RegisterEvent(code, this);
    }
}

void EventListenerBase::UnRegister() {
    EventManager::RemoveEvent(eventLists, this);
    eventLists.clear();
}

void EventListenerBase::SendEvent(const std::string& code, const std::any& argument) {
    EventManager::OnSendEvent(code, argument);
}

void EventListenerBase::OnDestroy() {
    // Skipped after an explicit UnRegister, which leaves the list empty.
    if (!eventLists.empty()) UnRegister();
}

// ---- pooled particle effects ----

void VFXController::Show() {
    platform::ParticleSystem* system = particle.get();
    if (!system) return;
    system->Play();
    // A looping effect gets no timed return; it stays out until something passes it to CollectVFX.
    if (system->loop) return;
    // Drops a return still pending from an earlier Show, which would otherwise collect the
    // replayed effect too soon.
    platform::DOTween::Kill(this);
    // A particle emitted at the very end still lives out its time: duration 2 and lifetime 0.5
    // give a return after 2.5 s.
    platform::DOVirtual::DelayedCall(this, system->duration + system->startLifetime,
                                   [this] {
                                       if (VFXCollect) VFXCollect(this);
                                   },
                                   false);
}

void VFXController::CallBack() {
    // Moved out and cleared before the call, so it runs once and may itself set a new callBackAct.
    std::function<void()> act = std::move(callBackAct);
    callBackAct = nullptr;
    if (act) act();
}

void VFXManager::Start() {
    // Comes before RegisterEvent because Init clears eventLists; in the other order UnRegister
    // would not know the code.
    Init();
    // The hook is static and can outlive this manager, hence the Ref instead of a plain `this`.
    // The manager that starts last receives the effects.
    VFXController::VFXCollect = [self = Ref<VFXManager>(this)](VFXController* c) {
        if (VFXManager* manager = self.get()) manager->CollectVFX(c);
    };
    RegisterEvent({kShowVfx});
}

void VFXManager::Execute(const std::string& code, const std::any& argument) {
    if (code != kShowVfx) return;
    // The pointer form yields null for an empty argument or another type instead of throwing.
    const VfxArgs* args = std::any_cast<VfxArgs>(&argument);
    if (!args) {
        platform::Log::Error(kLog, "\"ShowVfx\" without its arguments");
        return;
    }
    // A live parent takes precedence over pos; if it is unset or already destroyed, pos is used.
    if (platform::Transform* parent = args->parentTrans.get())
        CreateVFX(parent, args->vfxName);
    else
        CreateVFX(args->pos, args->vfxName);
}

VFXController* VFXManager::Take(const std::string& name) {
    auto it = vfxPools.find(name);
    // Queued effects may have been destroyed while waiting, so dead entries are discarded until a
    // live one turns up or the queue is empty.
    while (it != vfxPools.end() && !it->second.empty()) {
        Ref<VFXController> c = it->second.front();
        it->second.pop();
        if (c) return c.get();
    }
    const platform::Template* t = platform::Resources::Load(name);
    GameObject* go = t ? platform::Resources::Instantiate(t) : nullptr;
    if (!go) {
        platform::Log::Error(kLog, "no effect template \"%s\"", name.c_str());
        return nullptr;
    }
    VFXController* c = go->GetComponent<VFXController>();
    if (!c) c = go->AddComponent<VFXController>();
    c->particle = Ref<platform::ParticleSystem>(go->GetComponentInChildren<platform::ParticleSystem>(true));
    // CollectVFX uses this name as the queue key, so it must equal the name passed to Take.
    c->vFXName = name;
    return c;
}

VFXController* VFXManager::CreateVFX(platform::Transform* parent, const std::string& name) {
    VFXController* c = Take(name);
    if (!c) return nullptr;
    c->gameObject()->SetActive(true);
    platform::Transform* t = c->transform();
    t->SetParent(parent, false);
    // A reused effect can carry scale and position from its previous use, so both are reset under
    // the new parent.
    t->SetLocalScale({1, 1, 1});
    t->SetLocalPosition({0, 0, 0});
    c->Show();
    return c;
}

VFXController* VFXManager::CreateVFX(const Vector3& position, const std::string& name) {
    VFXController* c = Take(name);
    if (!c) return nullptr;
    c->gameObject()->SetActive(true);
    c->transform()->SetPosition(position);
    c->Show();
    return c;
}

void VFXManager::CollectVFX(VFXController* controller) {
    if (!controller) return;
    // Hand over a controller once per use: each call queues it again, and a double entry could be
    // taken twice.
    vfxPools[controller->vFXName].push(Ref<VFXController>(controller));
    controller->transform()->SetParent(transform(), true);
    controller->gameObject()->SetActive(false);
}

// ---- pooled effects ----

void EffectSpawner::Awake() {
    instance_ = Ref<EffectSpawner>(this);
    for (const auto& [type, path] : dicEffects)
        if (platform::Pool* pool = PoolFor(type)) pool->Preload(5);
}

// Returns null for an unmapped type, when no Pools is current, or when the template does not load;
// only the last case is logged.
platform::Pool* EffectSpawner::PoolFor(EffectType type) {
    auto it = dicEffects.find(type);
    platform::Pools* pools = platform::Pools::Current();
    if (it == dicEffects.end() || !pools) return nullptr;
    const platform::Template* t = platform::Resources::Load(it->second);
    if (!t) {
        platform::Log::Error(kLog, "no effect template \"%s\"", it->second.c_str());
        return nullptr;
    }
    return pools->ForTemplate(t);
}

GameObject* EffectSpawner::Spawn(EffectType type) {
    platform::Pool* pool = PoolFor(type);
    return pool ? pool->Spawn(Vector3(0, 0, 0)) : nullptr;
}

GameObject* EffectSpawner::SpawnEff(EffectType type, platform::Vector2 position) {
    GameObject* go = Spawn(type);
    if (go) go->transform()->SetPosition({position.x, position.y, 0});
    return go;
}

GameObject* EffectSpawner::SpawnEffTextDamage(int damage, platform::Vector2 position) {
    GameObject* go = Spawn(EffectType::Damage);
    if (!go) return nullptr;
    if (EffTextDamage* text = go->GetComponent<EffTextDamage>()) text->SetData(damage);
    // The random sideways shift spreads out numbers from repeated hits: at x = 3 they appear
    // between 2.8 and 3.2.
    go->transform()->SetPosition({position.x + platform::Random::Range(-0.2f, 0.2f), position.y, 0});
    go->SetActive(true);
    return go;
}

void EffectSpawner::DeSpawn(platform::Transform* effect) {
    if (!effect) return;
    if (platform::Pools* pools = platform::Pools::Current()) pools->Despawn(effect->gameObject());
}

void EffDestroy::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("timeLive", timeLive);
}

void EffDestroy::OnEnable() {
    // Restarts the timer on reuse. With timeLive 1, an object disabled at 0.4 s and enabled again
    // at 0.5 s leaves at 1.5 s, not at 1.0 s.
    platform::DOTween::Kill(this);
    platform::DOVirtual::DelayedCall(this, timeLive, [this] { AutoDestroy(); }, false);
}

void EffDestroy::AutoDestroy() {
    if (EffectSpawner* spawner = EffectSpawner::instance())
        spawner->DeSpawn(transform());
    else
        gameObject()->SetActive(false);
}

void EffTextDamage::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("hp", hp);
    v.Visit("colorStart", _colorStart);
    v.Visit("colorEnd", _colorEnd);
}

void EffTextDamage::SetData(int damage) {
    platform::Text* text = hp.get();
    if (!text) return;
    // A reused label still has the colour its last fade ended on.
    text->color = _colorStart;
    text->text = std::to_string(damage);
    platform::Transform* t = text->transform();
    t->SetLocalPosition({0, 0, 0});
    platform::DOTween::Kill(t);
    // The rise and the fade take 0.7 s together, so a shorter timeLive on the same object would
    // cut them off. The Ref covers a label destroyed before the rise completes.
    platform::DOLocalMove(t, {0, 0.1f, 0}, 0.5f).OnComplete([ref = Ref<platform::Text>(text), end = _colorEnd] {
        if (platform::Text* label = ref.get()) platform::DOColor(label, end, 0.2f);
    });
}

void RegisterEventKitComponents(platform::ComponentRegistry& registry) {
    // Each name registered here equals the TypeName() of its class.
    registry.Register<EventListenerBase>("EventListenerBase");
    registry.Register<VFXController>("VFXController");
    registry.Register<VFXManager>("VFXManager");
    registry.Register<EffectSpawner>("EffectSpawner");
    registry.Register<EffDestroy>("EffDestroy");
    registry.Register<EffTextDamage>("EffTextDamage");
}
