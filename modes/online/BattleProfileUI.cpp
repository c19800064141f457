/*
 * Copies the local user's stored profile into whichever labels and images are linked, and animates
 * the Elo label after a battle. EndGame first fills the panel through ShowData, then puts the Elo
 * label back to its value before the battle and starts CountElo. That routine advances once per
 * frame and ends by showing the league that belongs to the new Elo. The handle count_ keeps a
 * single count running at a time.
 */
#include "modes/online/BattleProfileUI.h"

#include <algorithm>
#include <cmath>

#include "modes/online/UnitDataCache.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "services/CoreUser.h"
#include "services/ShadowTowerConfig.h"

namespace {

void Write(const platform::ObjectLink<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) t->text = text;
}

void WriteAll(const std::vector<platform::ObjectLink<platform::Text>>& labels, int value) {
    for (const auto& label : labels) Write(label, std::to_string(value));
}

void Scale(const platform::ObjectLink<platform::Text>& label, float scale) {
    if (platform::Text* t = label.get()) t->transform()->SetLocalScale({scale, scale, 1});
}

}  // namespace

void BattleProfileUI::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("imgAvatar", imgAvatar);
    v.Visit("imgRank", imgRank);
    v.Visit("txtUsername", txtUsername);
    v.Visit("txtElo", txtElo);
    v.Visit("txtRank", txtRank);
    v.Visit("txtVictory", txtVictory);
    v.Visit("txtDefeat", txtDefeat);
    v.Visit("txtFloor", txtFloor);
}

void BattleProfileUI::ShowRank(RANK_TYPE rank) {
    if (platform::Image* icon = imgRank.get()) icon->sprite = UnitDataCache::RankIcon(rank);
    Write(txtRank, RankTypeNames::Name(rank));
}

void BattleProfileUI::ShowData() {
    CoreUser* user = CoreUser::ins.get();
    // Stands in when there is no CoreUser, so the panel shows a default entry; it must outlive the
    // reference below.
    const UserEntry empty;
    const UserEntry& profile = user ? user->mineUser : empty;
    Write(txtUsername, CoreUser::GetName());
    if (platform::Image* avatar = imgAvatar.get()) avatar->sprite = UnitDataCache::Icon(CoreUser::IdIcon());
    ShowRank(profile.rannkType);
    Write(txtElo, std::to_string(profile.elo));
    WriteAll(txtVictory, profile.victory);
    WriteAll(txtDefeat, profile.defeat);
    // The floor shown is the stored floor + 1.
    Write(txtFloor, std::to_string(ShadowTowerConfig::floor + 1));
}

void BattleProfileUI::EndGame(bool isVictory) {
    ShowData();
    CoreUser* user = CoreUser::ins.get();
    const int end = user ? user->GetElo() : 0;
    // With a stored Elo of 1020 and a bonus of 20 the count runs 1000 to 1020; after a defeat, 980
    // and a loss of 20 give 1000 down to 980.
    int start = end;
    if (isVictory) {
        start = end - (user ? user->GetBonusVictory() : 0);
        WriteAll(txtVictory, user ? user->GetVictory() : 0);
    } else {
        start = end + (user ? user->GetSubDefeat() : 0);
        WriteAll(txtDefeat, user ? user->GetDefeat() : 0);
    }
    // Must follow ShowData, which has just written the final Elo; otherwise the result would show
    // during the initial 0.1 s wait.
    Write(txtElo, std::to_string(start));
    // Two counts at once would both write the Elo label.
    if (count_) StopCoroutine(count_);
    count_ = StartCoroutine(CountElo(start, end));
}

// Counted on real time: the result screens of the army battles may stand at time scale 0 (the
// defeat screen does), where a count on game time would never move.
platform::Routine BattleProfileUI::CountElo(int start, int end) {
    co_await platform::WaitForSecondsRealtime(0.1f);
    float t = 0;
    while (t < 1.0f) {
        t += platform::Time::unscaledDeltaTime() / kCountSeconds;
        // The clamp makes the last step land exactly on `end`, even when a long frame carries t
        // past 1.
        const float k = std::clamp(t, 0.0f, 1.0f);
        const float value = static_cast<float>(start) + static_cast<float>(end - start) * k;
        Write(txtElo, std::to_string(static_cast<int>(std::trunc(value))));
        Scale(txtElo, 1.0f + 0.3f * k);
        co_await platform::NextFrame();
    }
    t = 0;
    while (t < 1.0f) {
        t += platform::Time::unscaledDeltaTime() / kSettleSeconds;
        Scale(txtElo, 1.3f - 0.3f * std::clamp(t, 0.0f, 1.0f));
        co_await platform::NextFrame();
    }
    ShowRank(EloSupport::GetRankByElo(end));
}

void RegisterBattleProfileComponents(platform::ComponentRegistry& registry) {
    registry.Register<BattleProfileUI>("BattleProfileUI");
}
