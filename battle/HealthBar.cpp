/*
 * Keeps a fill, a status icon and a level label in step with the values its caller hands in.
 * SetBarAmount eases the stored ratio and ApplyFill writes it to the fill's x scale, while
 * UpdateStatus touches the icon only when the chosen status changed. A missing linked widget turns
 * its step into a no-op.
 */
#include "battle/HealthBar.h"

#include <cstdio>

#include "battle/Unit.h"
#include "platform/json/Fields.h"
#include "platform/math/Mathf.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"

void HealthBar::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    // shownStatus_ holds the address of a sprite field, so new text read into that field would
    // still compare as unchanged. Clearing the flag makes the next UpdateStatus set the icon
    // again.
    if (v.IsReading()) statusKnown_ = false;
    v.Visit("txtLevel", txtLevel);
    v.Visit("bar", bar);
    v.Visit("goodColor", goodColor);
    v.Visit("badColor", badColor);
    v.Visit("statusIndicator", statusIndicator);
    v.Visit("poison", poison);
    v.Visit("slow", slow);
    v.Visit("burn", burn);
}

void HealthBar::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    v.Visit("fillAmount", fillAmount_);
}

void HealthBar::Start() {
    if (platform::SpriteRenderer* icon = statusIndicator.get()) icon->SetEnabled(false);
    statusKnown_ = false;
}

void HealthBar::SetBarAmount(float r, float l) {
    // Only l is clamped, not r. From 1.0 with r = 0.5 and l = 0.1 the ratio becomes 0.95, then
    // 0.905 on the next call.
    fillAmount_ += platform::Mathf::Clamp01(l) * (r - fillAmount_);
    ApplyFill();
}

void HealthBar::ApplyFill() {
    platform::SpriteRenderer* fill = bar.get();
    if (!fill) return;
    platform::Vector3 scale = fill->transform()->localScale();
    scale.x = fillAmount_;
    fill->transform()->SetLocalScale(scale);
}

void HealthBar::UpdateStatus(Unit* unit) {
    if (!unit) return;
    const std::string* sprite = nullptr;
    if (unit->IsSlowed())
        sprite = &slow;
    else if (unit->IsBurnt())
        sprite = &burn;
    else if (unit->IsPoisoned())
        sprite = &poison;
    // Nothing else sets the icon: with the same status as last time it already shows it.
    if (statusKnown_ && sprite == shownStatus_) return;
    platform::SpriteRenderer* icon = statusIndicator.get();
    // Returning before the status is recorded lets a later call try again once there is an icon.
    if (!icon) return;
    icon->SetEnabled(sprite != nullptr);
    if (sprite) icon->sprite = *sprite;
    shownStatus_ = sprite;
    statusKnown_ = true;
}

void HealthBar::ShowLevel(bool isShow, int level) {
    platform::Text* label = txtLevel.get();
    if (!label) return;
    char text[32];
    std::snprintf(text, sizeof text, "Level %d", level);
    label->text = text;
    label->SetEnabled(isShow);
}

void HealthBar::SetGood(bool isGood) { SetColor(isGood ? goodColor : badColor); }

void HealthBar::SetColor(const platform::Color& color) {
    if (platform::SpriteRenderer* fill = bar.get()) fill->color = color;
}

void HealthBar::Show() { gameObject()->SetActive(true); }
void HealthBar::Hide() { gameObject()->SetActive(false); }
bool HealthBar::IsShowing() const { return gameObject()->activeSelf(); }
