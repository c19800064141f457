#pragma once
// HudUnitButton: the queue display of one build button: how many of its kind wait in the
// friendly army's build queue, the head entry's build progress as a fill, and the cancel
// button that takes one back (with its refund). The battle controller steps every registered
// button once a frame (DoUpdate).
#include <string>

#include "core/UnitType.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

class HudUnitButton : public platform::Component {
public:
    std::string TypeName() const override { return "HudUnitButton"; }

    platform::Ref<platform::Image> buildTimer;  // fill: the build time left of the head entry
    platform::Ref<platform::Text> queueCount;
    platform::Ref<platform::Button> cancelButton;
    UnitTypes::Type unitType = UnitTypes::MINER;
    platform::Ref<platform::Text> cost;
    bool hasLoadedUnitTypeBuildTime = false;
    int numToShow = 0;  // the count last written

    void DoUpdate();
    void CancelButton();
    // Hides the count, timer and cancel button.
    void HideQueue();
    bool IsQueueShown() const;

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
