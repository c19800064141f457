/*
 * Follows the consent check from the information update to a pass, by way of the consent status,
 * the stored tracking answer and the form. Wrapper() starts the component, Deliver hands over the
 * consent SDK's answers, and TryLoadConsentForm is the step that may show a form. While a form is
 * awaited the game's time scale is 0, so every way out of that wait has to set it back to 1.
 */
#include <gtest/gtest.h>

#include "ads/CMPWrapper.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "tests/services/ServicesFixture.h"

using platform::ConsentStatus;
using platform::Prefs;

namespace {

class CMPWrapperTest : public services_test::ServicesTest {
protected:
    CMPWrapper* Wrapper() {
        auto* w = platform::GameObject::Create("CMP")->AddComponent<CMPWrapper>();
        // Set before the first frame, so that a pass during the start is counted as well.
        w->OnConsentCheckPassed = Callback<>::WithTarget(this, [this] { ++passed; });
        Frames(1);  // its start asks for the consent information
        return w;
    }
    int passed = 0;
};

TEST_F(CMPWrapperTest, AUserOutsideTheRegionPassesAtTheInformationUpdate) {
    CMPWrapper* w = Wrapper();
    Deliver();
    EXPECT_TRUE(w->ConsentCheckPassed());
    EXPECT_EQ(Prefs::GetInt("attPolicyCMP"), 1);
    EXPECT_EQ(passed, 1);
    // The callback runs for each call that passes, not once per run, so a listener must cope with
    // being called again.
    w->TryLoadConsentForm();  // an earlier pass passes again
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(consent.formLoads(), 0);
}

TEST_F(CMPWrapperTest, TrackingDeniedPassesAtOnce) {
    consent.SetStatus(ConsentStatus::Required);
    Prefs::SetInt("IDFAStatus", 0);
    CMPWrapper* w = Wrapper();
    // The stored 0 decides inside the call, without a Deliver, even though the status is Required.
    w->TryLoadConsentForm();
    EXPECT_TRUE(w->ConsentCheckPassed());
    EXPECT_EQ(consent.formLoads(), 0);
    EXPECT_TRUE(log.Contains("IDFA: 0"));
}

TEST_F(CMPWrapperTest, ARequiredFormPausesTheGameUntilItIsDismissed) {
    consent.SetStatus(ConsentStatus::Required);
    consent.SetFormAvailable(true);
    // Holding the form keeps it open after it is shown, so the paused time can be checked before
    // DismissForm ends it.
    consent.HoldForm(true);
    CMPWrapper* w = Wrapper();
    Deliver();
    EXPECT_FALSE(w->ConsentCheckPassed());
    // The pause begins in this call, before the form has loaded or appeared.
    w->TryLoadConsentForm();
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(log.Contains("[CMP] Setting time scale to 0 to wait for form completion."));
    Deliver();
    EXPECT_EQ(consent.formShows(), 1);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    consent.DismissForm();
    Deliver();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(w->ConsentCheckPassed());
    EXPECT_EQ(Prefs::GetInt("attPolicyCMP"), 1);
    EXPECT_TRUE(log.Contains("[CMP] Consent check passed. Status: OBTAINED"));
}

TEST_F(CMPWrapperTest, AFormThatFailsToLoadIsSkippedAndTheGameResumes) {
    consent.SetStatus(ConsentStatus::Required);
    consent.SetLoadError(platform::ConsentError{"offline", 1});
    CMPWrapper* w = Wrapper();
    Deliver();
    w->TryLoadConsentForm();
    Deliver(3);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(w->ConsentCheckPassed());
    EXPECT_TRUE(log.Contains("[CMP] Consent check skipped"));
}

TEST_F(CMPWrapperTest, AFailedDismissalResumesWithoutRecordingTheCheck) {
    consent.SetStatus(ConsentStatus::Required);
    consent.HoldForm(true);
    CMPWrapper* w = Wrapper();
    Deliver();
    w->TryLoadConsentForm();
    Deliver();
    // An error at dismissal differs from one at loading: time runs again, but the check stays open
    // and no key is stored.
    consent.DismissForm(platform::ConsentError{"closed", 5});
    Deliver(3);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);  // resumed even without an advert manager
    EXPECT_FALSE(w->ConsentCheckPassed());
    EXPECT_FALSE(Prefs::HasKey("attPolicyCMP"));
}

}  // namespace
