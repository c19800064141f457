#pragma once
// Component: a piece of behaviour on a game object. The engine calls its protected hooks:
//   Awake      once, when its object is first active (at creation for an active object)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first frame step
//   Update, FixedUpdate, LateUpdate   frame, physics and after-frame steps, when declared
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when it is destroyed (at the end of the frame of Destroy)
// A component declares once, in its constructor, which steps it uses (UseSteps); the engine
// keeps one list per step kind in creation order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/object/Object.h"
#include "platform/routines/Routine.h"

namespace platform {

class FieldVisitor;
class GameObject;
class Transform;

enum StepFlags : std::uint32_t {
    kStepNone = 0,
    kStepUpdate = 1u << 0,
    kStepFixedUpdate = 1u << 1,
    kStepLateUpdate = 1u << 2,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    inline Transform* transform() const;  // defined in GameObject.h
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The component's own switch (a disabled component gets no steps and no OnEnable).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        if (enabled_ != enabled) ChangeEnabled(enabled);
    }
    bool isActiveAndEnabled() const { return enableCalled_; }

    template <typename T>
    T* GetComponent() const;

    // The type's name as templates and dumps spell it (the class name without namespace).
    virtual std::string TypeName() const;
    // Stored fields: read from templates, written by dumps and copies. Call the base first.
    virtual void VisitFields(FieldVisitor&) {}
    // Live state a person debugging a battle wants to see in a dump (not read from templates).
    virtual void VisitState(FieldVisitor&) {}

    // Routines run from the frame they are started in until they finish, are stopped, or the
    // component is destroyed or its object deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed and repeated calls in game time; dropped when the component is destroyed.
    void Invoke(std::function<void()> call, float delay);
    void InvokeRepeating(std::function<void()> call, float delay, float rate);
    void CancelInvoke();
    bool IsInvoking() const;

    std::uint32_t steps() const { return steps_; }
    bool hasStarted() const { return started_; }

protected:
    Component() = default;
    void UseSteps(std::uint32_t steps) { steps_ |= steps; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class RoutineScheduler;
    void ChangeEnabled(bool enabled);

    GameObject* gameObject_ = nullptr;  // the owner; outlives the component
    // The owner's transform, kept here so a frame's many transform() reads need not reach the
    // owner. Attachment sets it (the owner's transform never changes once set, and reaches any
    // component attached before it); null before attachment, as there is no owner then.
    Transform* transform_ = nullptr;
    std::uint32_t steps_ = kStepNone;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable yet
    bool listed_ = false;        // entered in the step lists
    bool startDormant_ = false;  // switched off before its start step; waits apart
    std::uint64_t startOrder_ = 0;  // when it first waited for its start step
    bool finalized_ = false;     // OnDestroy has run
    // The scheduler's tasks that carry this component as owner (started, not yet collected).
    std::uint32_t routineTasks_ = 0;
};

}  // namespace platform

// Component's templates need the complete GameObject.
#include "platform/object/GameObject.h"
