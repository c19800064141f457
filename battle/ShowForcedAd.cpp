/*
 * Decides at the component's start whether an advert is due, and holds the answer in static state
 * until TakeDecision reads and clears it. The rule depends on the game type: night index and tuned
 * frequency in the endless nights, level number otherwise. Each Decide overwrites an answer not
 * yet taken.
 */
#include "battle/ShowForcedAd.h"

#include "battle/EndlessDeadsData.h"
#include "battle/Level.h"
#include "modes/classic/CampaignData.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "services/RemoteTuningVariables.h"

namespace {
constexpr const char* kLog = "ads";
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

bool ShowForcedAd::EndlessNightDue(int night, int frequency) {
    // Zero is handled first, since the remainder below cannot divide by it.
    if (frequency == 0) return night + 1 == 1;
    // This must return early too: a remainder by -1 is 0, so each night would be due.
    if (frequency == -1) return false;
    // Every f-th night from the first: nights 0, f, 2f... The older "(night + 1) mod f == 1"
    // says the same for every other f but is never true for f = 1, which must be every night.
    return night % frequency == 0;
}

bool ShowForcedAd::Decide() {
    platform::Log::Info(kLog, "Try to show ad");
    bool decision = false;
    Level* level = Level::instance();
    if (level && level->GetGameType() == Level::GAME_TYPE::ENDLESS_DEADS) {
        const RemoteTuningVariables* tuning = RemoteTuningVariables::instance.get();
        if (!tuning) {
            // Without tuning values each endless night is due.
            decision = true;
        } else {
            platform::Log::Info(kLog, "Remote tuning variable endessDeadsAdFrequency: %d", tuning->endessDeadsAdFrequency);
            decision = EndlessNightDue(EndlessDeadsData::ForBattle()._currentDay(), tuning->endessDeadsAdFrequency);
        }
        platform::Log::Info(kLog, "Zizodud uduvo determine should show: %s", Bool(decision));
    } else {
        decision = CampaignData::level > 2;
        platform::Log::Info(kLog, "Campaign determine should show: %s %d", Bool(decision), CampaignData::level);
    }
    // The flag is used up even when the decision was already false, so one bonus affects one
    // decision at most.
    if (justDoubledGemsSoProbablyShouldNotShowAForcedAd) {
        decision = false;
        justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;
    }
    decision_ = decision;
    return decision;
}

bool ShowForcedAd::TakeDecision() {
    const bool due = decision_;
    decision_ = false;
    return due;
}

void ShowForcedAd::ResetForTests() {
    justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;
    decision_ = false;
}

void ShowForcedAd::Start() { Decide(); }

void RegisterShowForcedAdComponents(platform::ComponentRegistry& registry) {
    registry.Register<ShowForcedAd>("ShowForcedAd");
}
