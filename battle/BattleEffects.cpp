/*
 * Gives scene objects their look through small components that expose their tuned fields in
 * VisitFields and act from lifecycle callbacks. Three of them publish themselves in a static slot
 * in Start and empty it in OnDestroy, so users such as the barricade's rubble must test instance()
 * for null. Work that needs a skeleton, animator or renderer is skipped when that part is absent.
 * Blood and EffEarn end their own display on a timer, one by deactivating its object and the other
 * by destroying it.
 */
#include "battle/BattleEffects.h"

#include <cstdio>

#include "battle/Game.h"
#include "battle/HealthTick.h"
#include "platform/json/Fields.h"
#include "platform/object/Transform.h"
#include "platform/random/Random.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

// Each slot stays empty until a component's Start has run, so an earlier lookup gets null. With
// two copies, the one that started last holds the slot.
platform::Ref<GroundSlam> GroundSlam::instance_;
platform::Ref<StoneParticleSystem> StoneParticleSystem::instance_;
platform::Ref<ExplosionScorch> ExplosionScorch::instance_;

void GroundSlam::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("particleSystem", particleSystem);
}
GroundSlam* GroundSlam::instance() { return instance_.get(); }
void GroundSlam::Start() {
    // Overwrites whatever the visited field held with the particle system on this object, which
    // may be none, so callers have to test the link as well as the instance.
    particleSystem.Set(GetComponent<platform::ParticleSystem>());
    instance_ = this;
}
void GroundSlam::OnDestroy() { instance_ = nullptr; }

void StoneParticleSystem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("particleSystem", particleSystem);
}
StoneParticleSystem* StoneParticleSystem::instance() { return instance_.get(); }
void StoneParticleSystem::Start() {
    particleSystem.Set(GetComponent<platform::ParticleSystem>());
    // Published after the lookup, so whoever finds the instance also finds the link already
    // resolved.
    instance_ = this;
}
void StoneParticleSystem::OnDestroy() { instance_ = nullptr; }

ExplosionScorch* ExplosionScorch::instance() { return instance_.get(); }
void ExplosionScorch::Start() { instance_ = this; }
void ExplosionScorch::OnDestroy() { instance_ = nullptr; }

void GutSpinner::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("turnSpeed", turnSpeed);
}
void GutSpinner::Start() { transform()->SetLocalEulerAngles({0, platform::Random::Range(0.0f, 10.0f), 0}); }
void GutSpinner::Update() {
    const platform::Vector3 euler = transform()->localEulerAngles();
    // Only y is carried over; x and z are forced to 0 every frame, so a tilt set elsewhere is
    // lost. At turnSpeed 90 a frame of 0.02 s adds 1.8 degrees, and at time scale 0 the prop
    // stands still.
    transform()->SetLocalEulerAngles({0, euler.y + turnSpeed * platform::Time::deltaTime(), 0});
}

void StatueDeath::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("statueParent", statueParent);
}

void SortingOrder::Start() {
    if (auto* renderer = gameObject()->GetComponentInChildren<platform::Renderer>()) renderer->sortingLayerName = "Stage";
    Game::SetRenderLayer(gameObject(), gameObject());
}

void CorrectDepth::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("target", target);
}
// Runs in Update, so a target that moves later in the same frame is followed on the next one.
void CorrectDepth::Update() { Game::SetRenderLayer(gameObject(), target.get()); }

void SpearUpgradePicker::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("spears", spears);
}
void SpearUpgradePicker::SetSpear(int upgradeLevel) {
    // Empty links are skipped but still count as an index, so the list position must equal the
    // level: with three entries, level 1 shows spears[1] and hides 0 and 2.
    for (int i = 0; i < static_cast<int>(spears.size()); ++i)
        if (platform::GameObject* spear = spears[i].get()) spear->SetActive(i == upgradeLevel);
}

void SkeletonAnimationOffset::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("offset", offset);
}
void SkeletonAnimationOffset::Start() {
    auto* skeleton = GetComponent<platform::SkeletonAnimation>();
    if (!skeleton || !skeleton->state()) return;
    // Null when nothing plays on track 0. Only the entry playing now is shifted; an animation set
    // later starts at its own beginning.
    if (platform::TrackEntry* entry = skeleton->state()->GetCurrent(0)) entry->SetTrackTime(offset);
}

void WeightedAnimation::VisitFields(platform::FieldVisitor& v) {
    v.Visit("animation", animation);
    v.Visit("weight", weight);
}

void SkeletonAnimationRandomator::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("animations", animations);
    v.Visit("skeletonGraphic", skeletonGraphic);
    v.Visit("skeletonAnimation", skeletonAnimation);
}
// With weights 1, 3 and 2 the running sums are 1, 4 and 6: r = 0.5 gives 0, r = 1 gives 1 because
// the test is strict, r = 5.9 gives 2, and r = 6 gives -1. For r of 0 or more, an entry of weight
// 0 is never chosen, since it does not raise the sum.
int SkeletonAnimationRandomator::Pick(float r) const {
    float sum = 0;
    for (int i = 0; i < static_cast<int>(animations.size()); ++i) {
        sum += animations[i].weight;
        if (sum > r) return i;
    }
    return -1;
}
void SkeletonAnimationRandomator::Start() {
    total_ = 0;
    // Summed once here for the draws in OnComplete, so code that edits the weights later must also
    // refresh total_, or the draw covers the wrong range.
    for (const WeightedAnimation& a : animations) total_ += a.weight;
    if (platform::SkeletonGraphic* graphic = skeletonGraphic.get())
        graphic->Complete.Connect(this, [this](platform::TrackEntry&) {
            // Asks the link again instead of capturing the raw pointer, which may no longer be
            // valid when an animation completes.
            if (platform::SkeletonGraphic* g = skeletonGraphic.get()) OnComplete(g->state(), 0.9f);
        });
    if (platform::SkeletonAnimation* skeleton = skeletonAnimation.get())
        skeleton->Complete.Connect(this, [this](platform::TrackEntry&) {
            if (platform::SkeletonAnimation* k = skeletonAnimation.get()) OnComplete(k->state(), 0.8f);
        });
}
void SkeletonAnimationRandomator::OnComplete(platform::AnimationState* state, float minScale) {
    if (!state) return;
    platform::RandomSource& random = platform::Random::Cosmetic();
    const int chosen = Pick(random.value() * total_);
    // Reached with an empty list or with weights that are all 0; the state then keeps its
    // animation and speed.
    if (chosen < 0) return;
    state->SetAnimation(0, animations[chosen].animation, true);
    // The scale belongs to the whole state, not to the new entry, so each pick replaces the speed
    // of the previous one.
    state->timeScale = random.Range(minScale, 1.05f);
}

void SkeletonAnimatorWhenGamePaused::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("skeletonAnimation", skeletonAnimation);
}
void SkeletonAnimatorWhenGamePaused::Start() {
    // Replaces any link from the visited field, so only a skeleton on this same object is driven.
    skeletonAnimation.Set(GetComponent<platform::SkeletonAnimation>());
}
void SkeletonAnimatorWhenGamePaused::Update() {
    if (platform::SkeletonAnimation* skeleton = skeletonAnimation.get())
        skeleton->UpdateAnimation(platform::Time::unscaledDeltaTime());
}

void SlotSettings::VisitFields(platform::FieldVisitor& v) {
    v.Visit("slot", slot);
    v.Visit("attachment", attachment);
}
void SkeletonSlots::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("skeletonSlots", skeletonSlots);
}
void SkeletonSlots::Start() {
    auto* skeleton = GetComponent<platform::SkeletonAnimation>();
    if (!skeleton || !skeleton->skeleton()) return;
    // When two entries name the same slot, the later one stays.
    for (const SlotSettings& s : skeletonSlots) skeleton->skeleton()->SetAttachment(s.slot, s.attachment);
}


void Blood::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("animator", animator);
}

void Blood::OnEnable() {
    if (!animator) animator.Set(GetComponent<platform::Animator>());
    if (platform::Animator* a = animator.get()) a->Play("Blood", platform::Random::Cosmetic().value());
    // The handle is kept so that OnDisable can cancel the wait.
    wait_ = StartCoroutine(DeactivateLater());
}
void Blood::OnDisable() {
    // Cancels the wait when the splash is switched off early. A wait that lived on would cut the
    // next use short: disabled at 1 s and enabled again at 1.5 s, the splash would vanish at 2.5
    // s, after one second.
    if (wait_) StopCoroutine(wait_);
    wait_ = {};
}
platform::Routine Blood::DeactivateLater() {
    co_await platform::WaitForSecondsRealtime(kLifeSeconds);
    // Cleared before the deactivation, which triggers OnDisable; with the handle still set, that
    // would try to stop the very routine running here.
    wait_ = {};
    gameObject()->SetActive(false);
}

void EffEarn::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("txtReward", txtReward);
    v.Visit("icon", icon);
    v.Visit("animator", animator);
}
void EffEarn::SetData(int reward) {
    platform::Animator* a = animator.get();
    // Drops a trigger still pending from an earlier call, so the one set below counts as a fresh
    // start.
    if (a) a->ResetTrigger("Eff");
    if (platform::Text* label = txtReward.get()) {
        // The longest 32-bit value needs 12 characters with the plus sign, and the terminator
        // makes 13, so nothing is cut off.
        char text[24];
        std::snprintf(text, sizeof text, "+%d", reward);
        label->text = text;
    }
    if (a) a->SetTrigger("Eff");  // restarts the pop
    // Scheduled even without an animator or label, so the pop-up cannot linger.
    platform::Object::Destroy(gameObject(), 1.0f);
}

void GotoRandomAndStop::Start() {
    auto* a = GetComponent<platform::Animator>();
    if (!a) return;
    // Falls back to the default state while the animator reports no current one. If both are
    // empty, nothing is replayed and only the speed is set.
    const std::string state = a->currentState().empty() ? a->defaultState : a->currentState();
    if (!state.empty()) a->Play(state, platform::Random::Cosmetic().value());
    a->speed = 0.0f;
}

void SunSetAnimator::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("animationLengthInSeconds", animationLengthInSeconds);
    v.Visit("goalOffsetY", goalOffsetY);
    v.Visit("goalYScale", goalYScale);
    v.Visit("initialOffsetY", initialOffsetY);
    v.Visit("initialYScale", initialYScale);
    v.Visit("timePassed", timePassed);
}

void SunSetAnimator::VisitState(platform::FieldVisitor& v) {
    // These two are results that Update recomputes from timePassed, so they are visited as state,
    // apart from the inputs in VisitFields.
    v.Visit("textureOffset", textureOffset);
    v.Visit("textureScale", textureScale);
}

void SunSetAnimator::Update() {
    timePassed += platform::Time::deltaTime();
    // A length of 0 or less counts as finished, which also avoids dividing by zero. With length 4
    // and timePassed 1, p is 0.25, so an offset going from 0 to 0.8 stands at 0.2; the clamp then
    // holds the goal values.
    const float p = animationLengthInSeconds > 0 ? platform::Mathf::Clamp01(timePassed / animationLengthInSeconds) : 1.0f;
    textureOffset = {0.2f, initialOffsetY + p * (goalOffsetY - initialOffsetY)};
    textureScale = {0.5f, initialYScale + p * (goalYScale - initialYScale)};
}

// For the components declared in BattleEffects.h the names repeat what TypeName() returns, so a
// rename has to change both. WeightedAnimation and SlotSettings are plain records visited by their
// owners and need no entry.
void RegisterEffectComponents(platform::ComponentRegistry& registry) {
    registry.Register<HealthTick>("HealthTick");
    registry.Register<GroundSlam>("GroundSlam");
    registry.Register<StoneParticleSystem>("StoneParticleSystem");
    registry.Register<ExplosionScorch>("ExplosionScorch");
    registry.Register<GutSpinner>("GutSpinner");
    registry.Register<Rain>("Rain");
    registry.Register<StatueDeath>("StatueDeath");
    registry.Register<SortingOrder>("SortingOrder");
    registry.Register<CorrectDepth>("CorrectDepth");
    registry.Register<SpearUpgradePicker>("SpearUpgradePicker");
    registry.Register<SkeletonAnimationOffset>("SkeletonAnimationOffset");
    registry.Register<SkeletonAnimationRandomator>("SkeletonAnimationRandomator");
    registry.Register<SkeletonAnimatorWhenGamePaused>("SkeletonAnimatorWhenGamePaused");
    registry.Register<SkeletonSlots>("SkeletonSlots");
    registry.Register<Blood>("Blood");
    registry.Register<EffEarn>("EffEarn");
    registry.Register<GotoRandomAndStop>("GotoRandomAndStop");
    registry.Register<SunSetAnimator>("SunSetAnimator");
}
