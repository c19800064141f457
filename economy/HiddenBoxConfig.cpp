/*
 * Deals a board of reward boxes that lasts until the end of the local day and opens its boxes for
 * keys. CheckData calls ResetBox once the stored end has passed, which deals and stores a new
 * board through GenData and clears the received flags. OpenBox credits the reward first, and takes
 * the key and sets the flag only on success. `opening` holds the boxes whose credit is pending,
 * and `deals` tells a late callback whether its board is still the current one.
 */
#include "economy/HiddenBoxConfig.h"

#include <map>
#include <random>

#include "core/JsonHelper.h"
#include "core/TimeData.h"
#include "economy/RewardClaim.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/time/DateTime.h"
#include "services/RemoteData.h"

using platform::Prefs;

void HiddenBoxData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("ID", ID);
    v.Visit("type", type);
    v.Visit("reward", reward);
}

bool HiddenBoxData::IsReceived() const { return HiddenBoxConfig::IsReceived(ID); }
void HiddenBoxData::Claim() const { HiddenBoxConfig::Claim(ID); }
void HiddenBoxData::ReSetData() const { HiddenBoxConfig::ResetData(ID); }

int HiddenBoxConfig::Key() { return Prefs::GetInt(HIDDEN_BOX_KEY, 0); }
void HiddenBoxConfig::SetKey(int value) { Prefs::SetInt(HIDDEN_BOX_KEY, value); }

void HiddenBoxConfig::AddKey(int val, Callback<bool> onCompleted) {
    SetKey(Key() + val);
    onCompleted.Invoke(true);
}

std::string HiddenBoxConfig::Rewards() { return Prefs::GetString(HIDDEN_BOX_REWARD); }
void HiddenBoxConfig::SetRewards(std::string_view value) { Prefs::SetString(HIDDEN_BOX_REWARD, value); }

std::vector<HiddenBoxData> HiddenBoxConfig::GetData() {
    auto board = JsonListHelper::FromJson<HiddenBoxData>(Rewards());
    if (!board) {
        platform::Log::Error("hiddenbox", "the stored board cannot be read; the popup shows none");
        return {};
    }
    return *board;
}

void HiddenBoxConfig::GenData(std::vector<HiddenBoxData>& boardTemplate) {
    std::map<HiddenBoxType, std::vector<RewardData>> pools;
    // The pool is grouped by box type, so a slot draws only rewards of its own type.
    if (auto pool = JsonListHelper::FromJson<HiddenBoxData>(RemoteData::HiddenBoxRw)) {
        for (const HiddenBoxData& entry : *pool) pools[entry.type].push_back(entry.reward);
    } else {
        platform::Log::Error("hiddenbox", "the reward pool cannot be read; the board keeps its own rewards");
    }
    for (std::size_t i = 0; i < boardTemplate.size(); ++i) {
        HiddenBoxData& slot = boardTemplate[i];
        // Every slot its own flag, whether or not its pool still had a reward for it.
        slot.ID = static_cast<int>(i);
        auto it = pools.find(slot.type);
        // A slot whose pool is missing or used up keeps the reward it came with. With 3 slots of a
        // type and 2 rewards in its pool, the third slot keeps its own.
        if (it == pools.end() || it->second.empty()) continue;
        std::vector<RewardData>& pool = it->second;
        const int r = platform::Random::Range(0, static_cast<int>(pool.size()));
        slot.reward = pool[static_cast<std::size_t>(r)];
        // Removed once dealt, so one pool entry never fills two slots.
        pool.erase(pool.begin() + r);
    }
    // A generator of its own, seeded from the clock, so the deal does not move the game's draws.
    std::mt19937 shuffle(static_cast<std::uint32_t>(TimeData::Now()));
    // A Fisher-Yates shuffle from the back: with 4 slots, position 3 swaps with one of 0 to 3,
    // then 2 with one of 0 to 2, then 1 with one of 0 to 1. Boards of 0 or 1 slots skip the loop.
    // The IDs travel with their slots, so afterwards an ID no longer gives a position on the
    // board.
    for (std::size_t k = boardTemplate.size(); k >= 2; --k) {
        std::uniform_int_distribution<std::size_t> pick(0, k - 1);
        std::swap(boardTemplate[pick(shuffle)], boardTemplate[k - 1]);
    }
    SetRewards(JsonListHelper::ToJson(boardTemplate));
}

std::string HiddenBoxConfig::GetStrConfig(int id) { return "HIDDEN_BOX_" + std::to_string(id); }
void HiddenBoxConfig::Claim(int id) { Prefs::SetInt(GetStrConfig(id), 1); }
bool HiddenBoxConfig::IsReceived(int id) { return Prefs::GetInt(GetStrConfig(id), 0) == 1; }
void HiddenBoxConfig::ResetData(int id) { Prefs::SetInt(GetStrConfig(id), 0); }

double HiddenBoxConfig::EndOfToday() {
    // Midnight of tomorrow minus one tick of 100 ns.
    return TimeData::DTimeToUTime(platform::DateTime::Now().Date().AddDays(1)) - 1e-7;
}

bool HiddenBoxConfig::CheckData(std::vector<HiddenBoxData>& boardTemplate) {
    const double end = TimeData::TimeHiddenBox();
    // An end time of 0 also leads to a new deal.
    if (end != 0 && end >= TimeData::Now()) return false;
    ResetBox(boardTemplate);
    return true;
}

void HiddenBoxConfig::ResetBox(std::vector<HiddenBoxData>& boardTemplate) {
    TimeData::SetTimeHiddenBox(EndOfToday());
    GenData(boardTemplate);
    // The flags are cleared after GenData because it assigns the IDs they are stored under.
    for (const HiddenBoxData& slot : boardTemplate) ResetData(slot.ID);
    opening.clear();
    // Raised with every deal. IDs start from 0 again on each board, so the ID alone could not tell
    // a pending credit of the old board from a box of the new one.
    ++deals;
    Prefs::Save();
}

HiddenBoxConfig::OpenResult HiddenBoxConfig::OpenBox(const HiddenBoxData& slot, std::string_view icon,
                                                     Callback<bool> done) {
    if (IsReceived(slot.ID)) return OpenResult::ALREADY_OPEN;
    if (opening.count(slot.ID)) return OpenResult::BUSY;
    // Each pending box holds back one key, since keys are taken only after the credit. With 2 keys
    // and 2 boxes pending, 2 - 2 = 0 and a third box gets NO_KEY.
    if (Key() - static_cast<int>(opening.size()) <= 0) return OpenResult::NO_KEY;
    const int id = slot.ID;
    const int deal = deals;
    opening.insert(id);
    RewardClaim::Credit(icon, slot.reward, LocalType::HIDDEN_BOX, Callback<bool>([id, deal, done](bool credited) {
                            // After a new deal this ID belongs to another box, so its pending
                            // entry and received flag are left alone. The key is still taken,
                            // because the reward was credited.
                            if (deal == deals) opening.erase(id);
                            if (credited) {
                                SubKey(1);
                                if (deal == deals) Claim(id);
                                Prefs::Save();
                            }
                            done.Invoke(credited);
                        }));
    return OpenResult::OPENING;
}
