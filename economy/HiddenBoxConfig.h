#pragma once
// The hidden box: a daily board of covered boxes, opened with keys ("HIDDEN_BOX_KEY", int,
// default 0; a KEY reward adds them).
//
// Once per local day a board is dealt: every slot of the board template receives a reward
// drawn without repetition from the remote pool of its rarity ("HiddenBoxRw"), the board is
// shuffled and stored as {"Datas":[{"ID":0,"type":0,"reward":{...}}, ...]} under
// "HIDDEN_BOX_REWARD"; "HIDDEN_BOX_{ID}" is 1 once that slot is open; "cfTimeHiddenBox" is the
// last instant of the board's day.
//
// Departures, each a fault: every slot of a deal gets its position as its ID, also a slot whose
// rarity pool ran dry (it used to keep its old ID, which after the shuffle could equal another
// slot's, so one opening opened both); and a box opens, and its key is spent, only once its
// reward is credited (the key used to go and the box to open before the grant, so a gold box
// opened while logged out was lost).
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Currency.h"
#include "core/DelegateExtensions.h"

namespace platform {
class FieldVisitor;
}

enum class HiddenBoxType { COMMON = 0, RACE = 1, EPIC = 2, LEGENDARY = 3 };

// One slot of the board.
struct HiddenBoxData {
    int ID = 0;  // names the slot's open flag
    HiddenBoxType type = HiddenBoxType::COMMON;
    RewardData reward;

    bool IsReceived() const;
    void Claim() const;
    void ReSetData() const;
    void VisitFields(platform::FieldVisitor& v);
};

struct HiddenBoxConfig {
    static constexpr std::string_view HIDDEN_BOX_KEY = "HIDDEN_BOX_KEY";
    static constexpr std::string_view HIDDEN_BOX_REWARD = "HIDDEN_BOX_REWARD";

    static int Key();
    static void SetKey(int value);
    // Key += val, then onCompleted(true) when given.
    static void AddKey(int val, Callback<bool> onCompleted);
    static void SubKey(int val) { SetKey(Key() - val); }
    static bool IsHasKey() { return Key() > 0; }

    // The stored board.
    static std::string Rewards();
    static void SetRewards(std::string_view value);
    // The stored board; empty (logged) when it cannot be read.
    static std::vector<HiddenBoxData> GetData();
    // Deals a board from the template (changed in place: rewards, IDs and order) and stores it.
    static void GenData(std::vector<HiddenBoxData>& boardTemplate);

    static std::string GetStrConfig(int id);
    static void Claim(int id);
    static bool IsReceived(int id);
    static void ResetData(int id);

    // The last instant of today (local midnight of tomorrow minus one tick), local epoch seconds.
    static double EndOfToday();
    // Deals a new board when the stored end of day is 0 or past; true when it did.
    static bool CheckData(std::vector<HiddenBoxData>& boardTemplate);
    // Stores the end of today, deals, and closes every slot of the template.
    static void ResetBox(std::vector<HiddenBoxData>& boardTemplate);

    enum class OpenResult { ALREADY_OPEN, NO_KEY, BUSY, OPENING };
    // Opens one box with one key: the reward is credited first; once it is (`done(true)`), the
    // key is spent, the slot opened and the store flushed. A credit that fails (gold while
    // logged out) leaves key and box as they were (`done(false)`). A box whose credit is on its
    // way is BUSY; keys promised to boxes on their way are not offered to another.
    static OpenResult OpenBox(const HiddenBoxData& slot, std::string_view icon, Callback<bool> done);

    // Slot IDs whose reward is on its way, and the count of boards dealt in this run (a reward
    // that lands after a new deal is kept, but opens nothing on the new board).
    static inline std::set<int> opening;
    static inline int deals = 0;
    static void ResetForTests() {
        opening.clear();
        deals = 0;
    }
};
