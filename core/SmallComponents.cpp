/*
 * Implements small independent components that act from engine callbacks: a spin per physics step,
 * timed deactivation, and a camera assignment per frame. The two timers differ in who starts them
 * and in how their waits are cancelled; the remaining functions just forward to the platform.
 */
#include "core/SmallComponents.h"

#include "platform/render/Render.h"
#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/time/Time.h"

void RotateObject::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("rotateSpeed", rotateSpeed);
    v.Visit("axisType", axisType);
    v.Visit("rotateType", rotateType);
}

void RotateObject::FixedUpdate() {
    bool left = rotateType == RotateType::LEFT;
    platform::Vector3 axis;
    switch (axisType) {
        case AxisType::X: axis = left ? platform::Vector3(0, 0, 1) : platform::Vector3(0, 0, -1); break;
        case AxisType::Y: axis = left ? platform::Vector3(-1, 0, 0) : platform::Vector3(1, 0, 0); break;
        case AxisType::Z: axis = left ? platform::Vector3(0, -1, 0) : platform::Vector3(0, 1, 0); break;
        default: return;  // a value no editor offers: no spin
    }
    // Scaling by the fixed step turns degrees per second into degrees per step: speed 100 with a
    // step of 0.02 s gives 2 degrees.
    transform()->Rotate(axis * platform::Time::fixedDeltaTime() * rotateSpeed, platform::Space::Self);
}

void SetInActiveAfterTime::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("secondsToWait", secondsToWait);
}

void SetInActiveAfterTime::OnEnable() { wait_ = StartCoroutine(DeactivateLater(secondsToWait)); }

void SetInActiveAfterTime::OnDisable() {
    // A wait belongs to one enabled period: disabling before it ends cancels it.
    if (wait_) StopCoroutine(wait_);
    wait_ = {};
}

platform::Routine SetInActiveAfterTime::DeactivateLater(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    // Cleared before the deactivation, because that runs OnDisable, which would otherwise stop
    // this routine from inside itself.
    wait_ = {};
    gameObject()->SetActive(false);
}

void SetInActiveAfterTimeOnDemand::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("secondsToWait", secondsToWait);
}

void SetInActiveAfterTimeOnDemand::StartTimer() { StartCoroutine(DeactivateLater(secondsToWait)); }

// The first wait to finish ends the others through here: with a 5 s wait, calls at 0 s and 2 s
// deactivate the object once, at 5 s.
void SetInActiveAfterTimeOnDemand::OnDisable() { StopAllCoroutines(); }

platform::Routine SetInActiveAfterTimeOnDemand::DeactivateLater(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

void OpenUrl::OpenURL(const std::string& url) { platform::Application::OpenURL(url); }

void TDebug::Log(std::string_view message) {
    // The explicit length is needed because a string_view need not end in a null character.
    platform::Log::Error("game", "%.*s", static_cast<int>(message.size()), message.data());
}

void SetCanvasCameraToMain::Start() { canvas = GetComponent<platform::Canvas>(); }

void SetCanvasCameraToMain::Update() {
    if (platform::Canvas* c = canvas.get()) c->SetWorldCamera(platform::Camera::main());
}
