#pragma once
// BrackenmoorsAd: the cross-promotion of the maker's other game on the campaign map. It shows on
// even campaign levels and hides on odd ones; its button opens the cross-promotion link of
// Config/links.json ("crossPromotionAndroid"; empty, the tap does nothing).
#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace platform {
class ComponentRegistry;
}

class BrackenmoorsAd : public platform::Component {
public:
    void OpenBrackenmoors();
    std::string TypeName() const override { return "BrackenmoorsAd"; }

protected:
    void Start() override;
};

// The cross-promotion tile ("BrackenmoorsAd", with its button "OpenBrackenmoors") on a canvas.
void AddBrackenmoorsAd(platform::Transform& canvas);
void RegisterBrackenmoorsAdComponents(platform::ComponentRegistry& registry);
