#pragma once
// CMPWrapper: the consent flow of the start-up. It asks the consent-management SDK whether the
// user must give consent and, when a form is required, shows it while the game is paused (time
// scale 0). Passing the check resumes the game, records it ("attPolicyCMP" = 1, read by the
// start-up scene as LoadingScene.IsCMP) when consent was obtained or is not needed, and raises
// OnConsentCheckPassed.
#include <optional>
#include <string_view>

#include "core/DelegateExtensions.h"
#include "platform/object/Component.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
struct ConsentError;
}  // namespace platform

class CMPWrapper : public platform::Component {
public:
    static constexpr std::string_view IDFA_STATUS = "IDFAStatus";
    static constexpr std::string_view kPolicyKey = "attPolicyCMP";

    // The component, set at its creation.
    static inline platform::Ref<CMPWrapper> Instance;

    Callback<> OnConsentCheckPassed;
    Callback<> OnConsentFormLoaded;

    // The start-up consent step: passes at once when tracking was denied ("IDFAStatus" 0) or
    // the check passed earlier in this run; otherwise pauses and loads the form.
    void TryLoadConsentForm();
    bool ConsentCheckPassed() const { return _consentCheckPassed; }
    // A form was asked for and has not answered yet (the game is paused for it).
    bool IsWaitingForForm() const { return _waitingForForm; }
    // Seconds of real time a form may keep the game paused before the start-up goes on.
    static constexpr float kFormTimeout = 10.0f;
    // The form did not answer in time: the game resumes as "consent not obtained" (no
    // personalised adverts) and nothing is recorded, so the next start asks again.
    void FormTimedOut();
    bool TimedOut() const { return _timedOut; }
    // The user is in the consent region: status required or obtained.
    static bool IsInEeaOrUk();

    static void ResetForTests() { Instance.Reset(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InfoUpdated(const std::optional<platform::ConsentError>& error);
    void FormLoaded(const std::optional<platform::ConsentError>& error);
    void FormDismissed(const std::optional<platform::ConsentError>& error);
    // `record`: keep the pass for later starts whatever the status (tracking denied).
    void PassConsentCheck(bool record = false);
    void TrySkipConsentCheck();

    platform::Routine FormTimeout();

    bool _consentCheckPassed = false;
    bool _formHeld = false;
    bool _waitingForForm = false;
    bool _timedOut = false;
};

void RegisterCMPWrapperComponents(platform::ComponentRegistry& registry);
