#pragma once
// HealthBar: the bar that floats over a unit (the template "HealthBarCanvas", made by the unit
// at its first Init): a fill that shows the health ratio, a status icon and a level label.
// Hidden and shown by switching its object; the unit decides when.
#include <string>

#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/render/Render.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Text.h"

class Unit;

class HealthBar : public platform::Component {
public:
    // Template fields.
    platform::ObjectLink<platform::Text> txtLevel;  // level label, may be absent
    // The fill: its x scale is the shown ratio (0 to 1), its colour the bar colour.
    platform::ObjectLink<platform::SpriteRenderer> bar;
    platform::Color goodColor{0.2f, 0.85f, 0.25f, 1.0f};  // friendly army
    platform::Color badColor{0.9f, 0.2f, 0.15f, 1.0f};    // enemy army
    platform::ObjectLink<platform::SpriteRenderer> statusIndicator;
    std::string poison;  // status icon sprites
    std::string slow;
    std::string burn;

    std::string TypeName() const override { return "HealthBar"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // fill += clamp(l, 0, 1) * (r - fill): l = 1 snaps to r, l = 0.1 moves a tenth of the way.
    void SetBarAmount(float r, float l);
    float fillAmount() const { return fillAmount_; }
    // The status icon by priority: slowed, burning, poisoned; hidden with none of them.
    void UpdateStatus(Unit* unit);
    // "Level N", shown exactly when isShow (when there is a label).
    void ShowLevel(bool isShow, int level);
    // The bar colour: good for the friendly army, bad for the enemy.
    void SetGood(bool isGood);
    void SetColor(const platform::Color& color);

    void Show();
    void Hide();
    bool IsShowing() const;

protected:
    void Start() override;

private:
    void ApplyFill();
    float fillAmount_ = 1.0f;
    // The icon UpdateStatus showed last (its sprite field, or none), so a frame whose status
    // is unchanged leaves the icon alone; unknown until the first call and after Start, which
    // hides the icon, and after a template read.
    const std::string* shownStatus_ = nullptr;
    bool statusKnown_ = false;
};
