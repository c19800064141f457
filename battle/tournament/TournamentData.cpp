/*
 * Runs a knockout tournament from static state: it restores a stored run, draws the bracket, moves
 * the player through it and settles the result. Load comes first; it reads the templates once into
 * data, takes the fields from one JSON record and draws afresh when the stored levels or bracket
 * are unusable. StartTournament draws a new run, ProgressToNextRound lowers tier by one, and
 * FinishTournament books crowns and starts the wait. Save writes the whole record each time.
 * Opponents handed out as pointers belong to data and die with it.
 */
#include "battle/tournament/TournamentData.h"

#include <charconv>
#include <cmath>

#include "economy/AchievementsData.h"
#include "economy/AssetRecords.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/time/WallClock.h"

using platform::JsonValue;
using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "tournament";

// Inserts `value` at a uniformly drawn position 0 .. size of `list`.
template <typename T>
void InsertAtRandom(std::vector<T>& list, T value) {
    // The upper bound is exclusive, so size + 1 lets the value also land at the end. Inserting a
    // list's items one after the other this way gives each order the same chance.
    const int at = platform::Random::Range(0, static_cast<int>(list.size()) + 1);
    list.insert(list.begin() + at, std::move(value));
}

// Text that is empty, overflows or goes on after the digits gives 0, so "12x" is 0 and not 12. As
// a finish time, 0 means a wait long over.
std::int64_t ParseInt64(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void TournamentData::AvatarData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("crownsRequired", crownsRequired);
    v.Visit("name", name);
    v.Visit("description", description);
}

void TournamentData::LevelData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("levelTitle", levelTitle);
    v.Visit("levelName", levelName);
    v.Visit("upgradePoints", upgradePoints);
    v.Visit("levelDescription", levelDescription);
}

void TournamentData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("avatars", avatars);
    v.Visit("levels", levels);
}

// Tier 5 lies one above the first round, so GetOpponent(0) gives null until a draw sets 4.
// Dropping data makes the next Load read the templates again; the stored record is not touched.
void TournamentData::ResetForTests() {
    crownsNormal = crownsHard = crownsInsane = 0;
    avatar = kDefaultAvatar;
    tier = 5;
    isLoaded = false;
    hasStarted = false;
    lastTournamentFinishTime = 0;
    shouldShowWinLoss = false;
    difficulty = 0;
    tournamentTree.clear();
    roundLevels.clear();
    data.reset();
    canDraw = false;
}

// Replaces data as a whole, even when the main template is missing: data is then non-null but has
// no levels or avatars, and canDraw turns false.
void TournamentData::LoadTemplates() {
    data = std::make_unique<TournamentData>();
    if (const platform::Template* t = platform::Resources::Load(kTemplatePath))
        ReadTemplateComponent(*t, "TournamentData", *data);
    else
        Log::Error(kLog, "no tournament template '%s'", kTemplatePath);
    for (const platform::Template* t : platform::Resources::LoadAll(kPersonalitiesFolder)) {
        auto p = std::make_unique<Personality>();
        if (!ReadTemplateComponent(*t, "Personality", *p)) {
            Log::Error(kLog, "%s has no Personality", t->path().c_str());
            continue;
        }
        const Personality::Type type = p->type;
        data->personalityPaths[type] = t->path();
        data->personalities[type] = std::move(p);  // a later one of the same type replaces an earlier
    }
    const std::string problem = ValidateTemplates();
    canDraw = problem.empty();
    if (!canDraw) Log::Error(kLog, "the tournament cannot be drawn: %s", problem.c_str());
}

// Counts what one draw uses up. The player's four matches take one TOP, two MID and one BOTTOM,
// and a second such set goes to the other matches. Those have 1 + 3 + 7 = 11 places to fill, so 11
// - 4 = 7 fillers are needed. Fillers count by type, whatever their tier.
std::string TournamentData::ValidateTemplates() {
    if (!data) return "no tournament data loaded";
    int top = 0, mid = 0, bottom = 0, fillers = 0;
    for (const auto& [type, p] : data->personalities) {
        if (type == Personality::Type::PLAYER) continue;
        if (Personality::IsFiller(type)) {
            ++fillers;
            continue;
        }
        switch (p->tier) {
            case Personality::Tier::TOP: ++top; break;
            case Personality::Tier::MID: ++mid; break;
            case Personality::Tier::BOTTOM: ++bottom; break;
        }
    }
    std::string problem;
    auto need = [&problem](const char* what, int have, int wanted) {
        if (have >= wanted)
            return;
        if (!problem.empty()) problem += ", ";
        problem += std::to_string(have) + " " + what + " (needs " + std::to_string(wanted) + ")";
    };
    need("TOP opponents", top, kTopNeeded);
    need("MID opponents", mid, kMidNeeded);
    need("BOTTOM opponents", bottom, kBottomNeeded);
    need("FILLER opponents", fillers, kFillersNeeded);
    need("levels", static_cast<int>(data->levels.size()), kLevelsNeeded);
    if (data->avatars.empty()) need("avatars", 0, 1);
    return problem;
}

// Path parts are refused before the lookup, so a name with a slash or ".." fails even if the
// template lists it. Without loaded data no name is known.
bool TournamentData::IsKnownAvatar(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    return data && GetAvatarData(name) != nullptr;
}

void TournamentData::Load() {
    if (!data) LoadTemplates();

    const std::string text = Prefs::GetString(kRecordKey);
    std::optional<JsonValue> parsed;
    if (!text.empty()) {
        parsed = platform::Json::ParseQuiet(text);
        if (!parsed || !parsed->IsObject()) {
            // Kept aside, never written over: the run starts again from the defaults.
            const std::string aside = Prefs::KeepAside(kRecordKey, text);
            Log::Error(kLog, "the stored tournament record is not a JSON object; kept under '%s'", aside.c_str());
            parsed.reset();
        }
    }
    // With nothing usable stored, an empty object takes the same route: the fields keep their
    // current values and the absent lists force a draw.
    const JsonValue record = parsed ? *parsed : JsonValue::MakeObject();
    Log::Info(kLog, "Load: %s", platform::Json::Dump(record).c_str());

    // Each member is checked by itself, so a missing or mistyped one keeps its current value
    // without spoiling the rest. The finish time differs: when present but not a string, it
    // becomes 0.
    if (const JsonValue* v = record.Find("tier"); v && v->IsNumber()) tier = v->AsInt();
    if (const JsonValue* v = record.Find("crownsNormal"); v && v->IsNumber()) crownsNormal = v->AsInt();
    if (const JsonValue* v = record.Find("crownsHard"); v && v->IsNumber()) crownsHard = v->AsInt();
    if (const JsonValue* v = record.Find("crownsInsane"); v && v->IsNumber()) crownsInsane = v->AsInt();
    if (const JsonValue* v = record.Find("difficulty"); v && v->IsNumber()) difficulty = v->AsInt();
    if (const JsonValue* v = record.Find("avatar"); v && v->IsString()) avatar = v->AsString();
    if (const JsonValue* v = record.Find("hasStarted"); v && v->IsBool()) hasStarted = v->AsBool();
    if (const JsonValue* v = record.Find("lastTournamentFinishTime"))
        lastTournamentFinishTime = v->IsString() ? ParseInt64(v->AsString()) : 0;
    if (const JsonValue* v = record.Find("shouldShowWinLoss"); v && v->IsBool()) shouldShowWinLoss = v->AsBool();

    // The avatar's name becomes part of a resource path: only a known avatar is kept.
    if (!IsKnownAvatar(avatar)) {
        Log::Warning(kLog, "unknown avatar '%s'; the default avatar '%s' is used", avatar.c_str(), kDefaultAvatar);
        avatar = kDefaultAvatar;
    }
    // A clock set back before the last finish would hold the wait beyond its 3 h.
    const std::int64_t now = UnixTimeNow();
    if (lastTournamentFinishTime > now) {
        Log::Warning(kLog, "the last tournament finished in the future (%lld > %lld); the wait starts now",
                     static_cast<long long>(lastTournamentFinishTime), static_cast<long long>(now));
        lastTournamentFinishTime = now;
    }

    bool redraw = false;
    const JsonValue* levelsValue = record.Find("roundLevels");
    if (levelsValue) Log::Info(kLog, "LOAD ROUND levels: %s", platform::Json::Dump(*levelsValue).c_str());
    if (levelsValue && levelsValue->IsArray()) {
        roundLevels.clear();
        for (const JsonValue& e : levelsValue->Elements())
            if (e.IsString()) roundLevels.push_back(e.AsString());
    } else {
        redraw = true;
    }
    const JsonValue* ladder = record.Find("tournamentLadder");
    if (ladder && ladder->IsArray()) {
        // Built aside and moved over only after the checks, because GetOpponent relies on the
        // bracket's shape to find pairs.
        std::vector<std::vector<Personality::Type>> tree;
        for (const JsonValue& list : ladder->Elements()) {
            if (!list.IsArray()) {
                redraw = true;
                break;
            }
            std::vector<Personality::Type> entries;
            // An unknown name turns into FILLER, so the list keeps its length and can still pass
            // the shape check.
            for (const JsonValue& e : list.Elements()) entries.push_back(Personality::TypeFromName(e.AsString()));
            tree.push_back(std::move(entries));
        }
        // A bracket of the wrong shape cannot be shown or played: list k holds 2^k entries.
        bool shaped = tree.size() == static_cast<std::size_t>(NUM_ROUNDS);
        for (std::size_t k = 0; shaped && k < tree.size(); ++k) shaped = tree[k].size() == (std::size_t{1} << k);
        if (!shaped && !redraw) {
            Log::Warning(kLog, "the stored bracket has the wrong shape; a new one is drawn");
            redraw = true;
        }
        if (!redraw) tournamentTree = std::move(tree);
    } else {
        redraw = true;
    }
    // If the templates allow a draw, it also picks new levels, overrides the tier read above with
    // 4 and saves; crowns, avatar, difficulty and hasStarted stay as read.
    if (redraw) GenerateTournament();
    isLoaded = true;
}

std::string TournamentData::RecordText() {
    JsonValue r = JsonValue::MakeObject();
    r.AddMember("tier", tier);
    r.AddMember("crownsNormal", crownsNormal);
    r.AddMember("crownsHard", crownsHard);
    r.AddMember("crownsInsane", crownsInsane);
    r.AddMember("avatar", avatar);
    r.AddMember("difficulty", difficulty);
    r.AddMember("shouldShowWinLoss", shouldShowWinLoss);
    r.AddMember("hasStarted", hasStarted);
    // Stored as text because Load parses a string here and takes a number as 0.
    r.AddMember("lastTournamentFinishTime", std::to_string(lastTournamentFinishTime));
    JsonValue ladder = JsonValue::MakeArray();
    for (const auto& list : tournamentTree) {
        JsonValue l = JsonValue::MakeArray();
        for (Personality::Type t : list) l.Append(JsonValue(Personality::TypeName(t)));
        ladder.Append(std::move(l));
    }
    r.AddMember("tournamentLadder", std::move(ladder));
    JsonValue levels = JsonValue::MakeArray();
    for (const std::string& l : roundLevels) levels.Append(JsonValue(l));
    r.AddMember("roundLevels", std::move(levels));
    return platform::Json::Dump(r);
}

void TournamentData::Save() {
    const std::string text = RecordText();
    Prefs::SetString(kRecordKey, text);
    Prefs::Save();
    for (const std::string& l : roundLevels) Log::Info(kLog, "round level: %s", l.c_str());
    Log::Info(kLog, "Save: %s", text.c_str());
}

// Takes the first match, which is a random one because GenerateTournament shuffled the list. Only
// the pointer is removed; data still owns the opponent. Null, with the list unchanged, when the
// tier has run out.
Personality* TournamentData::GetAndRemovePersonalityOfTier(Personality::Tier wanted, std::vector<Personality*>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->tier == wanted) {
            Personality* p = *it;
            list.erase(it);
            return p;
        }
    return nullptr;
}

void TournamentData::GenerateTournament() {
    if (!data) LoadTemplates();
    if (!canDraw) {
        // Too few opponents or levels: no bracket rather than a broken one (logged at load).
        Log::Error(kLog, "no bracket drawn: %s", ValidateTemplates().c_str());
        tournamentTree.clear();
        roundLevels.clear();
        tier = 4;
        // Leaves without Save, so an empty bracket does not overwrite the stored record.
        return;
    }
    tournamentTree.clear();
    tier = 4;
    roundLevels.clear();

    std::vector<std::string> shuffled;
    for (const LevelData& l : data->levels) InsertAtRandom(shuffled, l.levelName);
    // canDraw guarantees at least five levels; with fewer, begin() + NUM_ROUNDS would run past the
    // end. Entries are indexed by tier: 4 down to 1 are matches, and entry 0 has none.
    roundLevels.assign(shuffled.begin(), shuffled.begin() + NUM_ROUNDS);

    std::vector<Personality*> named, fillers;
    for (const auto& [type, p] : data->personalities) {
        if (type == Personality::Type::PLAYER) continue;
        if (Personality::IsFiller(type))
            InsertAtRandom(fillers, p.get());
        else
            InsertAtRandom(named, p.get());
    }
    using T = Personality::Tier;
    // Sets aside one TOP, two MID and one BOTTOM for matches without the player. Each goes to the
    // front, so the order becomes BOTTOM, MID, MID, TOP, then the plain fillers. Lists 2 and 3 use
    // up these four (1 + 3), and the seven fillers come in with the first round.
    for (T t : {T::TOP, T::MID, T::MID, T::BOTTOM})
        if (Personality* p = GetAndRemovePersonalityOfTier(t, named)) fillers.insert(fillers.begin(), p);

    tournamentTree.push_back({Personality::Type::PLAYER});
    // Works backwards from the champion: an entry of list k - 1 is the winner of a pair in list k,
    // so it is copied down beside the opponent it beats. The player is thus in each list and meets
    // opponents fixed from the start. Entry i becomes the pair 2i and 2i + 1: entry 1 of list 2
    // gives entries 2 and 3 of list 3.
    for (int k = 1; k < NUM_ROUNDS; ++k) {
        std::vector<Personality::Type> list;
        for (Personality::Type e : tournamentTree[static_cast<std::size_t>(k - 1)]) {
            Personality* o = nullptr;
            if (e == Personality::Type::PLAYER) {
                // Here k equals the tier of the match: BOTTOM in the first round (4), MID at 3 and
                // 2, TOP in the final (1).
                const T wanted = k == 1 ? T::TOP : k == 4 ? T::BOTTOM : T::MID;
                o = GetAndRemovePersonalityOfTier(wanted, named);
            } else if (!fillers.empty()) {
                o = fillers.front();
                fillers.erase(fillers.begin());
            }
            // Counted at load, so every draw finds its opponent; a filler stands in otherwise.
            const Personality::Type ot = o ? o->type : Personality::Type::FILLER;
            // Only the side is drawn; the two stay neighbours, which GetOpponent needs.
            if (platform::Random::value() < 0.5f) {
                list.push_back(e);
                list.push_back(ot);
            } else {
                list.push_back(ot);
                list.push_back(e);
            }
        }
        tournamentTree.push_back(std::move(list));
    }
    Save();
}

// Both fields are set before the draw because the draw's own Save stores them.
void TournamentData::StartTournament(int d) {
    hasStarted = true;
    difficulty = d;
    GenerateTournament();
}

void TournamentData::ContinueTournament() {
    hasStarted = true;
    shouldShowWinLoss = false;
    Save();
}

void TournamentData::ProgressToNextRound() {
    Log::Info(kLog, "Progress to next round: %d", tier);
    // Winning the final takes tier from 1 to 0, which HasWonTournament reads as won; further calls
    // stop at -1.
    tier = std::max(tier - 1, -1);
    Save();
}

// Settles a run once: hasStarted guards the crown, the finish time and the result flag and is then
// cleared, so a second call only saves. A loss skips the crown but starts the same wait.
void TournamentData::FinishTournament() {
    Log::Info(kLog, "Finish Tournament");
    if (hasStarted) {
        if (HasWonTournament()) {
            using A = AchievementsData::AchievementType;
            // The crown is added first so that TotalCrowns below includes it: with 2 crowns
            // before, this win reaches an avatar that requires 3. A difficulty outside 0 to 2 adds
            // none.
            switch (difficulty) {
                case 0: ++crownsNormal; AchievementsData::Unlock(A::WIN_NORMAL_CROWN); break;
                case 1: ++crownsHard; AchievementsData::Unlock(A::WIN_HARD_CROWN); break;
                case 2: ++crownsInsane; AchievementsData::Unlock(A::WIN_INSANE_CROWN); break;
                default: break;
            }
            bool all = true;
            if (data)
                for (const AvatarData& a : data->avatars) {
                    const bool met = a.crownsRequired <= TotalCrowns();
                    all = all && met;
                    if (!met) continue;
                    if (a.name == "Pelthar") AchievementsData::Unlock(A::UNLOCK_PELTHAR_AVATAR);
                    if (a.name == "Vezuzida") AchievementsData::Unlock(A::UNLOCK_VEZUZIDA_AVATAR);
                    if (a.name == "Vorakel") AchievementsData::Unlock(A::UNLOCK_VORAKEL_AVATAR);
                    if (a.name == "Giant") AchievementsData::Unlock(A::UNLOCK_GIANT_AVATAR);
                }
            if (all) AchievementsData::Unlock(A::UNLOCK_ALL_AVATARS);
        }
        lastTournamentFinishTime = UnixTimeNow();
        shouldShowWinLoss = true;
    }
    hasStarted = false;
    Save();
}

// The order decides: a result still to be shown comes before a running tournament, and the wait
// counts only when neither holds. In whole seconds, more than 10799 means 10800 or more, just when
// SecondsToWait reaches 0.
TournamentData::STATE TournamentData::GetTournamentState() {
    if (shouldShowWinLoss) return STATE::WIN_LOSS;
    if (hasStarted) return STATE::IN_PROGRESS;
    if (UnixTimeNow() - lastTournamentFinishTime > SECONDS_TO_WAIT - 1) return STATE::READY_TO_START;
    return STATE::WAITING;
}

std::int64_t TournamentData::UnixTimeNow() {
    return static_cast<std::int64_t>(std::floor(platform::WallClock::Current().UtcSeconds()));
}

// A finish 10000 s ago leaves 800 s. The clamp holds an old finish at 0 and, should the clock be
// set back after Load, caps the wait at 3 h.
std::int64_t TournamentData::SecondsToWait() {
    return std::clamp<std::int64_t>(lastTournamentFinishTime + SECONDS_TO_WAIT - UnixTimeNow(), 0, SECONDS_TO_WAIT);
}

void TournamentData::SkipWaiting() {
    lastTournamentFinishTime = UnixTimeNow() - SECONDS_TO_WAIT;
    Save();
}

// Picks the list by tier, then the pair that holds the player. At tier 2, offset 1 gives list 3,
// the quarter final already played. List 0 is refused because the champion stands there alone, so
// a won run with offset 0 gives null.
Personality* TournamentData::GetOpponent(int offset) {
    const int k = tier + offset;
    if (k <= 0 || k >= static_cast<int>(tournamentTree.size()) || !data) return nullptr;
    const auto& list = tournamentTree[static_cast<std::size_t>(k)];
    for (std::size_t j = 0; j + 1 < list.size(); j += 2) {
        Personality::Type other;
        if (list[j] == Personality::Type::PLAYER)
            other = list[j + 1];
        else if (list[j + 1] == Personality::Type::PLAYER)
            other = list[j];
        else
            continue;
        auto it = data->personalities.find(other);
        return it == data->personalities.end() ? nullptr : it->second.get();
    }
    return nullptr;
}

std::string TournamentData::PersonalityPath(Personality::Type type) {
    if (!data) return {};
    auto it = data->personalityPaths.find(type);
    return it == data->personalityPaths.end() ? std::string() : it->second;
}

std::string TournamentData::GetTournamentRound() {
    const char* term = nullptr;
    switch (tier) {
        case 0: term = "Finished"; break;
        case 1: term = "Finals"; break;
        case 2: term = "Semi Finals"; break;
        case 3: term = "Quater Finals"; break;
        case 4: term = "First Round"; break;
        default: return {};
    }
    return platform::Localization::Translate(term);
}

// The match is exact and case-sensitive. The pointer leads into data->avatars, so it lasts no
// longer than data.
const TournamentData::AvatarData* TournamentData::GetAvatarData(const std::string& name) {
    if (!data) return nullptr;
    Log::Debug(kLog, "Get avatar data for: %s %zu", name.c_str(), data->avatars.size());
    for (const AvatarData& a : data->avatars)
        if (a.name == name) return &a;
    return nullptr;
}

// Crowns of all difficulties count alike: 1 normal and 2 hard reach an avatar that requires 3. An
// unknown name counts as locked.
bool TournamentData::IsAvatarUnlocked(const std::string& name) {
    const AvatarData* a = GetAvatarData(name);
    return a && a->crownsRequired <= TotalCrowns();
}

void TournamentData::SetAvatar(const std::string& name) {
    if (!GetAvatarData(name)) return;
    avatar = name;
    Save();
}

// These names must equal the template's exactly; an avatar added there without a line here gives
// NONE.
TournamentData::AvatarType TournamentData::GetAvatarType() {
    if (avatar == "Miner") return AvatarType::MINER;
    if (avatar == "Zeduvuduri") return AvatarType::ZEDUVUDURI;
    if (avatar == "Pelthar") return AvatarType::PELTHAR;
    if (avatar == "Vezuzida") return AvatarType::VEZUZIDA;
    if (avatar == "Vorakel") return AvatarType::VORAKEL;
    if (avatar == "Giant") return AvatarType::GIANT;
    return AvatarType::NONE;
}
