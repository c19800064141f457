/*
 * Exercises the shared popups on the main menu's popup layer: creation from templates, show and
 * close animations counted in frames at 60 a second, sounds read from the audio recorder, and
 * touches on a popup that was closed but kept. The GlobalPopup calls create, fill and show a popup
 * in one step, while UISupport::CreatePopup leaves it hidden until its caller goes on. The later
 * tests turn to what stands behind the popups, the ResourceAssetManager cache and its currency
 * icons, and to UISupport's file copy and address helpers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"

using namespace testing_support;
using platform::Time;

namespace {

class PopupTest : public FrontEndTest {
protected:
    PopupTest() {
        Open("MainMenu");
        Frames(2);  // the interface sounds have loaded
    }
    // The count covers everything the recorder holds, so a test that follows other sounds takes
    // the number first and compares differences.
    int Plays(const char* clip) { return static_cast<int>(platform::Audio::recorder().PlaysOf(clip).size()); }
    // Frames until the object is gone; -1 when it outlives `max`.
    int FramesUntilGone(platform::GameObject* go, int max) {
        // The Ref reads as empty once the object is destroyed, where the raw pointer would dangle.
        platform::Ref<platform::GameObject> ref(go);
        for (int i = 0; i < max; ++i) {
            // Tested before each frame, so the result is the number of frames run: 0 if the object
            // was already gone, max if the last frame ended it.
            if (!ref) return i;
            Frames(1);
        }
        return ref ? -1 : max;
    }
    // The show and hide steps switch and animate this child, so the tests read its active flag and
    // scale, not those of the popup's root.
    static platform::Transform* Window(platform::Component* popup) { return popup->transform()->Find("Window"); }
};

TEST_F(PopupTest, EverySharedPopupCanBeCreatedFromItsTemplate) {
    auto* notice = UISupport::CreatePopup<NoticeV2>("popup");
    auto* currency = UISupport::CreatePopup<ReceiveCurrencyV2>("popup");
    auto* item = UISupport::CreatePopup<ReceiveItemV2>("popup");
    // The three pointers have different types, and a bare braced list would not compile here;
    // naming PopupBase* as the element type converts them.
    for (PopupBase* p : std::initializer_list<PopupBase*>{notice, currency, item}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->transform()->parent(), UISupport::instance()->transPopup.get());
        EXPECT_NE(p->window.get(), nullptr);
        EXPECT_FALSE(Window(p)->gameObject()->activeSelf());  // not shown on load
        EXPECT_FLOAT_EQ(p->rootRect->rect().width, 1280.0f);
    }
    EXPECT_EQ(NoticeV2::instance(), notice);
    EXPECT_NE(currency->popup.get(), nullptr);  // black background: the panel moves
    EXPECT_NE(item->btnClose.get(), nullptr);
}

TEST_F(PopupTest, ANoticeScalesInShowsItsTextAndClosesItselfWithItsTemplateTimings) {
    NoticeV2* notice = GlobalPopup::ShowNotice("Saved");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->txtNotice->text, "Saved");
    EXPECT_TRUE(notice->IsShowing());
    platform::Transform* w = Window(notice);
    EXPECT_TRUE(w->gameObject()->activeSelf());
    Frames(18);  // 0.3 s: at the overshoot
    EXPECT_NEAR(w->localScale().x, 1.05f, 1e-4f);
    Frames(6);  // 0.1 s more: settled
    EXPECT_FLOAT_EQ(w->localScale().x, 1.0f);
    // 1.5 s after showing it hides (0.1 + 0.3 s of scaling out) and is gone 0.6 s after that.
    const int gone = FramesUntilGone(notice->gameObject(), 400);
    // 18 + 6 = 24 frames have already run, and 2.1 s is 126 frames, so gone should be near 102.
    // The tolerance of 2 absorbs timers that end between frames.
    EXPECT_NEAR(24 + gone, (1.5 + 0.6) * 60, 2);
}

TEST_F(PopupTest, ACurrencyRewardFadesInWithItsSoundsAndClosesAfterASecond) {
    const int opens = Plays("popup_open"), stars = Plays("star");
    ReceiveCurrencyV2* reward = GlobalPopup::EffReceiveCurrency("Gem", 250);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->txtAmount->text, "250");
    EXPECT_EQ(reward->icon->sprite, "Gem");
    Frames(1);
    EXPECT_EQ(Plays("popup_open"), opens + 1);
    EXPECT_TRUE(Window(reward)->gameObject()->activeSelf());
    EXPECT_EQ(Plays("star"), stars);
    // With the frame above this makes 17, two more than the 15 frames of the fade.
    Frames(16);  // the 0.25 s fade has ended: the collect sound
    EXPECT_FLOAT_EQ(reward->windowCanvasGroup->alpha, 1.0f);
    EXPECT_EQ(Plays("star"), stars + 1);
    // Shown once: one auto-close, gone 1 s + 2 x 0.25 s after it showed.
    const int gone = FramesUntilGone(reward->gameObject(), 200);
    // 1.5 s is 90 frames, of which 17 have run, so gone should be near 73. The sound count after
    // it shows that the popup did not open a second time on the way.
    EXPECT_NEAR(17 + gone, 1.5 * 60, 2);
    EXPECT_EQ(Plays("popup_open"), opens + 1);
}

TEST_F(PopupTest, AShowOnLoadFadePopupIsShownOnceAndVisible) {
    // The reward's template, made to show itself on load, then shown again by its feature.
    ReceiveCurrencyV2* reward = UISupport::CreatePopup<ReceiveCurrencyV2>("popup");
    ASSERT_NE(reward, nullptr);
    // The flag goes in before Init, so the popup is already due to show itself when SetData asks
    // for it too. The sound counts of 1 below show that the two requests end in one opening.
    reward->showOnLoad = true;
    reward->Init();
    reward->SetData("Gem", 5);
    // 20 frames, 0.33 s, outlast the 0.25 s fade but not the second before the popup closes
    // itself.
    Frames(20);
    EXPECT_TRUE(Window(reward)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(reward->windowCanvasGroup->alpha, 1.0f);
    EXPECT_EQ(Plays("popup_open"), 1);
    EXPECT_EQ(Plays("star"), 1);
}

TEST_F(PopupTest, AKeptPopupIsHiddenWholeAfterClosingAndCatchesNoTouches) {
    ReceiveItemV2* item = GlobalPopup::EffReceiveItem("Chest", 1);
    ASSERT_NE(item, nullptr);
    // With the flag off, closing hides the popup but leaves the object alive, so the checks below
    // can look at what remains.
    item->destroyOnClose = false;
    Frames(30);
    const platform::Vector2 corner{100, 100};  // no button of the menu is there
    EXPECT_TRUE(platform::UI::IsPointerOverUI(corner));  // the black background covers the screen
    item->btnClose->OnPointerClick();
    item->Close();  // a second close while closing does nothing
    Frames(60);
    ASSERT_TRUE(platform::Ref<ReceiveItemV2>(item));
    EXPECT_FALSE(Window(item)->gameObject()->activeSelf());
    // A touch there reaches the menu (its battlefield view), nothing of the kept popup.
    const std::optional<platform::UiHit> hit = platform::UI::RaycastScreen(corner);
    ASSERT_TRUE(hit);
    // IsPointerOverUI would be true here as well, because the menu's scroll view is UI too, so the
    // check names the graphic that was hit.
    EXPECT_EQ(hit->graphic->gameObject()->name, "BackgroundScrollView");
    EXPECT_FALSE(item->IsShowing());
}

TEST_F(PopupTest, AMissingTemplateIsLoggedCachedEmptyAndNotReadAgain) {
    EXPECT_EQ(UISupport::CreatePopup<NoticeV2>("popup", "NoSuchPopup", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("cannot create the popup 'NoSuchPopup'"));
    // A failed load leaves its key with a null value, and that entry spares a second read. The
    // count has to come first: operator[] on an absent key would insert a null and make the next
    // check pass by itself.
    ASSERT_TRUE(ResourceAssetManager::allAssets.count("Data/popup/NoSuchPopup"));
    EXPECT_EQ(ResourceAssetManager::allAssets["Data/popup/NoSuchPopup"], nullptr);
}

TEST_F(PopupTest, ReleasingAPrefabMatchesItsWholeName) {
    // "Notice" is the beginning of "NoticeV2", so a release that matched part of a name would drop
    // both entries.
    ResourceAssetManager::Load("popup", "NoticeV2");
    ResourceAssetManager::Load("popup", "Notice");  // missing: an empty entry
    ResourceAssetManager::ReleasePrefab("Notice");
    EXPECT_TRUE(ResourceAssetManager::allAssets.count("Data/popup/NoticeV2"));
    EXPECT_FALSE(ResourceAssetManager::allAssets.count("Data/popup/Notice"));
}

TEST_F(PopupTest, TheCurrencyTableGivesIconsAndNothingForAnAbsentCurrency) {
    ResourceAssetManager* cache = ResourceAssetManager::instance();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetSpCurrency(Currency::GEM), "Gem");
    // Every one of the 19 currencies has its icon; a value outside them has none.
    for (int c = 0; c < CurrencyNames::Count; ++c)
        EXPECT_FALSE(cache->GetSpCurrency(static_cast<Currency>(c)).empty()) << CurrencyNames::Name(static_cast<Currency>(c));
    EXPECT_EQ(cache->GetSpCurrency(Currency::ZOMBIE_RIDER), "Items/ZOMBIE_RIDER");
    // The 19 currencies run from 0 to 18, so 99 lies outside the table and must give an empty
    // name.
    EXPECT_EQ(cache->GetSpCurrency(static_cast<Currency>(99)), "");
}

TEST_F(PopupTest, CopyFileFetchesOnlyHttpsAndWritesNothingOtherwise) {
    const std::string dest = (dataDir.path() / "copy.bin").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first copy and an overwritten or emptied target would be noticed.
    std::ofstream(dest) << "kept";
    for (const char* source : {"http://example.org/a.bin", "/etc/passwd", "file:///etc/passwd", "ftp://host/a"}) {
        UISupport::instance()->CopyFile(source, dest);
        EXPECT_TRUE(log.Contains("only https addresses")) << source;
        // Without this the message for the first source would satisfy the check for the ones after
        // it.
        log.Clear();
    }
    // Gives a copy that had wrongly started the chance to touch the target or leave a .part file
    // beside it.
    Frames(2);
    std::ifstream in(dest);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(std::filesystem::exists(dest + ".part"));
}

TEST_F(PopupTest, WebRequestAddressesOfPathsAndUrls) {
    EXPECT_EQ(UISupport::GetWebRequestUrl("/data/a.wav"), "file:///data/a.wav");
    EXPECT_EQ(UISupport::GetWebRequestUrl("https://x.org/a"), "https://x.org/a");
    EXPECT_EQ(UISupport::GetWebRequestUrl("jar:file:///app!/assets/a"), "jar:file:///app!/assets/a");
    // The platform is global state: it is switched for this one check and set back right after, so
    // that later tests do not run as Android.
    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    EXPECT_EQ(UISupport::GetStreamingPath(), "jar:file://" + platform::Application::dataPath() + "!/assets/");
    platform::Application::SetPlatform(platform::RuntimePlatform::LinuxPlayer);
}

}  // namespace
