#pragma once
// Tiny scene components shared by several screens and effects:
//   RotateObject                    spins its object every physics step
//   SetInActiveAfterTime            deactivates its object a while after each enable
//   SetInActiveAfterTimeOnDemand    the same, started by StartTimer (stuck arrows)
//   OpenUrl                         a button target that opens a web address
//   SetCanvasCameraToMain           keeps its canvas on the current main camera
// and TDebug, the error-log shortcut.
#include <string>
#include <string_view>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/routines/Routine.h"

class RotateObject : public platform::Component {
public:
    // X spins in the screen plane (about z), Y about x, Z about y.
    enum class AxisType : int { X = 0, Y = 1, Z = 2 };
    enum class RotateType : int { LEFT = 0, RIGHT = 1 };

    RotateObject() { UseSteps(platform::kStepFixedUpdate); }
    void VisitFields(platform::FieldVisitor& v) override;

    float rotateSpeed = 100;  // degrees per second
    AxisType axisType = AxisType::X;
    RotateType rotateType = RotateType::RIGHT;

protected:
    void FixedUpdate() override;
};

class SetInActiveAfterTime : public platform::Component {
public:
    void VisitFields(platform::FieldVisitor& v) override;

    float secondsToWait = 0;  // game seconds from each enable to the deactivation

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine DeactivateLater(float seconds);
    platform::RoutineHandle wait_;
};

class SetInActiveAfterTimeOnDemand : public platform::Component {
public:
    void VisitFields(platform::FieldVisitor& v) override;

    // Starts a wait of secondsToWait game seconds that deactivates the object. Each call
    // starts its own wait; deactivating the object cancels them all.
    void StartTimer();

    float secondsToWait = 0;

protected:
    void OnDisable() override;

private:
    platform::Routine DeactivateLater(float seconds);
};

class OpenUrl : public platform::Component {
public:
    // Asks the platform to open the address (the button's argument).
    void OpenURL(const std::string& url);
};

struct TDebug {
    // Writes the message to the error log.
    static void Log(std::string_view message);
};

// A canvas kept across scenes follows each scene's main camera: every frame the canvas on its
// object (taken when it starts) gets the current main camera as its camera.
class SetCanvasCameraToMain : public platform::Component {
public:
    SetCanvasCameraToMain() { UseSteps(platform::kStepUpdate); }
    platform::Ref<platform::Canvas> canvas;
    std::string TypeName() const override { return "SetCanvasCameraToMain"; }

protected:
    void Start() override;
    void Update() override;
};
