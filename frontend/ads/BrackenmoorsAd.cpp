/*
 * Puts a small tile for another game on a canvas: AddBrackenmoorsAd builds it and binds its
 * button, and the component decides whether it shows and opens the link.
 */
#include "frontend/ads/BrackenmoorsAd.h"

#include "frontend/menus/MenuKit.h"
#include "frontend/menus/MenuSettings.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/resources/Registry.h"

// Decided once, at Start: level 4 keeps the tile, level 5 hides it, and a later change of level is
// not followed.
void BrackenmoorsAd::Start() { gameObject()->SetActive(CampaignData::level % 2 == 0); }

void BrackenmoorsAd::OpenBrackenmoors() {
    const std::string link = MenuLinks::CrossPromotionAndroid();
    if (!link.empty()) platform::Application::OpenURL(link);
}

void AddBrackenmoorsAd(platform::Transform& canvas) {
    platform::GameObject* tile = menukit::Panel("BrackenmoorsAd", &canvas, {520, 190}, {220, 120});
    auto* ad = tile->AddComponent<BrackenmoorsAd>();
    menukit::TermLabel("Text", tile->transform(), {0, 34}, {210, 34}, "Our other game", 20, menukit::kWhite);
    // The component has to exist by now, since the tap is bound to that very object.
    menukit::Bind(menukit::TermButton("OpenBrackenmoors", tile->transform(), {0, -18}, {200, 60}, "Brackenmoors"), ad,
                  &BrackenmoorsAd::OpenBrackenmoors);
}

void RegisterBrackenmoorsAdComponents(platform::ComponentRegistry& registry) {
    registry.Register<BrackenmoorsAd>("BrackenmoorsAd");
}
