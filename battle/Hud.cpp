#include "battle/Hud.h"

#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"

bool Hud::IsStartOfGameScrollOpen() const {
    const platform::GameObject* s = startOfGameScroll.get();
    return s && s->activeSelf();
}

void Hud::ShowStartOfGameScroll() {
    if (platform::GameObject* s = startOfGameScroll.get()) s->SetActive(true);
}

void Hud::HideStartOfGameScroll() {
    if (platform::GameObject* s = startOfGameScroll.get()) s->SetActive(false);
}

void Hud::VisitState(platform::FieldVisitor& v) {
    bool open = IsStartOfGameScrollOpen();
    v.Field("startOfGameScrollOpen", open);
    v.Field("notEnoughGoldTriggers", notEnoughGoldTriggers);
    v.Field("notEnoughPopulationTriggers", notEnoughPopulationTriggers);
}
