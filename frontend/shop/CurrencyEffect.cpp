/*
 * Flies reward icons across the popup layer. SpawnEffect and Init are static factories: each
 * builds its widgets, fixes the start and end points in canvas coordinates and attaches a
 * component that does the rest in Update. The coin effect works out its positions from the time
 * since it started, while the item effect adds up frame times and destroys its object on arrival.
 * Without a popup layer neither creates anything.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/CurrencyEffect.h"

#include <cmath>

#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "frontend/shop/Shop.h"
#include "battle/Hud.h"
#include "frontend/menus/MenuKit.h"
#include "platform/math/Mathf.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"

using platform::GameObject;
using platform::Vector2;

namespace {

float Now() { return platform::Time::realtimeSinceStartup(); }

// EnsurePersistentObjects has to run first, as the UISupport instance is read right after it. Both
// factories give up when this returns null.
platform::Transform* PopupLayer() {
    FrontEnd::EnsurePersistentObjects();
    UISupport* support = UISupport::instance();
    return support ? support->transPopup.get() : nullptr;
}

// The canvas position of a widget laid out from centred anchors (the shop's widgets are).
Vector2 CanvasPosition(platform::Transform* t) {
    Vector2 p{0, 0};
    // Adds up the offsets of the widget and its parents: a label at (30, -10) in a card at (200,
    // 100) gives (230, 90). Parents without a RectTransform add nothing, and a null widget gives
    // (0, 0).
    for (; t; t = t->parent())
        if (auto* rect = t->gameObject()->GetComponent<platform::RectTransform>()) {
            p.x += rect->anchoredPosition.x;
            p.y += rect->anchoredPosition.y;
        }
    return p;
}

void Place(GameObject* go, Vector2 p) {
    if (auto* rect = go->GetComponent<platform::RectTransform>()) rect->anchoredPosition = p;
}

// t is not clamped here: a t below 0 goes back beyond a, which the coins' wind-up needs.
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Dips below 0 before it rises: about -0.09 at t = 0.5, and c3 - c1 = 1 at t = 1, so a coin first
// backs away from its target and still ends on it.
float InBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    return c3 * t * t * t - c1 * t * t;
}

}  // namespace

// ---------------------------------------------------------------- CurrencyEffectV2

CurrencyEffectV2* CurrencyEffectV2::SpawnEffect(const std::string& icon, int start, int end, platform::Text* txtCounter,
                                                platform::Transform* transStart, platform::Transform* transEnd) {
    platform::Transform* layer = PopupLayer();
    if (!layer) return nullptr;
    GameObject* root = hudui::Rect("CurrencyEffectV2", layer, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* effect = root->AddComponent<CurrencyEffectV2>();
    effect->counter = platform::Ref<platform::Text>(txtCounter);
    effect->_vt3Start = transStart ? CanvasPosition(transStart) : Vector2{0, 0};
    effect->_vt3End = transEnd ? CanvasPosition(transEnd) : Vector2{-500, 320};
    effect->startValue = start;
    effect->endValue = end;
    effect->startedAt = Now();
    if (txtCounter) txtCounter->text = std::to_string(start);
    for (int i = 0; i < COINS; ++i) {
        platform::Image* coin = hudui::NoHit(hudui::Box("Coin", root->transform(), {0.5f, 0.5f}, {0, 0}, {40, 40}, menukit::kWhite));
        coin->sprite = icon;
        const Vector2 around{effect->_vt3Start.x + platform::Random::Cosmetic().Range(-100.0f, 100.0f),
                             effect->_vt3Start.y + platform::Random::Cosmetic().Range(-100.0f, 100.0f)};
        Place(coin->gameObject(), around);
        coin->gameObject()->SetActive(false);
        effect->currencys.emplace_back(coin->gameObject());
    }
    return effect;
}

void CurrencyEffectV2::Update() {
    const float elapsed = Now() - startedAt;
    for (std::size_t i = 0; i < currencys.size(); ++i) {
        GameObject* coin = currencys[i].get();
        if (!coin) continue;
        const float d = 0.1f * static_cast<float>(i);
        // Coins start 0.1 s apart and fly 0.8 s each, so the first lands at 0.8 s and the sixth at
        // 1.3 s. A landed coin rests until flight 1.6, which is 0.48 s more, and is then hidden.
        const float flight = (elapsed - d) / 0.8f;
        coin->SetActive(flight >= 0.0f && flight < 1.6f);
        if (flight < 0.0f) continue;
        Place(coin, Lerp(_vt3Start, _vt3End, std::clamp(InBack(std::min(flight, 1.0f)), -0.2f, 1.0f)));
    }
    // The counter after 0.8 s of real time, then over 1 s of game time.
    if (elapsed < 0.8f) return;
    platform::Text* text = counter.get();
    // Ends on endValue itself, because the float sum below cannot hold every int beyond 2^24.
    if (counterElapsed >= 1.0f) {
        if (text) text->text = std::to_string(endValue);
        return;
    }
    counterElapsed += platform::Time::deltaTime();
    // Counting from 100 to 250, half a second gives p = 0.5 and the label 175.
    const float p = std::clamp(counterElapsed, 0.0f, 1.0f);
    if (text)
        text->text = std::to_string(static_cast<int>(
            std::nearbyint(static_cast<float>(startValue) + static_cast<float>(endValue - startValue) * p)));
}

// ---------------------------------------------------------------- ItemRewardEffect

void ItemRewardEffect::Init(ShopData::Item item, float delay, bool isForItemBuy) {
    platform::Transform* layer = PopupLayer();
    if (!layer) return;
    const ShopData::ItemData* data = ShopData::GetItemData(item);
    platform::Image* icon = hudui::NoHit(hudui::Box("ItemRewardEffect", layer, {0.5f, 0.5f}, {0, 0}, {60, 60}, menukit::kWhite));
    icon->sprite = data ? data->image : std::string();
    auto* effect = icon->gameObject()->AddComponent<ItemRewardEffect>();
    effect->item = item;
    effect->delay = delay;
    effect->isForItemBuy = isForItemBuy;
    effect->from = {platform::Random::Cosmetic().Range(-40.0f, 40.0f), platform::Random::Cosmetic().Range(-40.0f, 40.0f)};
    effect->to = {0, -300};
    // The card is the target only while the shop exists and has a button for this item; otherwise
    // the icon flies to (0, -300).
    if (Shop::instance())
        if (ItemShop* shop = ItemShop::instance()) {
            auto it = shop->itemToButtons.find(item);
            if (it != shop->itemToButtons.end() && it->second) effect->to = CanvasPosition(it->second->transform());
        }
    // Only the image is off: the component still has to run to count the delay down.
    icon->SetEnabled(false);
}

void ItemRewardEffect::Update() {
    const float dt = platform::Time::unscaledDeltaTime();
    // A frame longer than a second is skipped whole, so a long stall neither uses up the delay nor
    // makes the icon jump.
    if (dt > 1.0f) return;
    // The frame that ends the delay only shows the icon; it starts to move on the next one, even
    // with a delay of 0.
    if (delay >= 0) {
        delay -= dt;
        if (delay < 0)
            if (auto* img = gameObject()->GetComponent<platform::Image>()) img->SetEnabled(true);
        return;
    }
    // A bought item flies at double speed, 0.55 s instead of 1.1 s. Squaring p makes it speed up:
    // at half the time it has gone a quarter of the way.
    t += isForItemBuy ? 2.0f * dt : dt;
    const float p = std::clamp(t / 1.1f, 0.0f, 1.0f);
    Place(gameObject(), Lerp(from, to, p * p));
    if (p >= 1.0f) GameObject::Destroy(gameObject());
}

void RegisterCurrencyEffectComponents(platform::ComponentRegistry& registry) {
    registry.Register<CurrencyEffectV2>("CurrencyEffectV2");
    registry.Register<ItemRewardEffect>("ItemRewardEffect");
}
