/*
 * Plays the game's server on an SQLite database and answers each call with JSON text or an error.
 * The constructor reads the rules, then opens or builds the database (seeding needs the rules),
 * and last counts the stage caps from the title data. Handle wraps each call in one transaction,
 * and Impl::Dispatch loads the session's player and picks the method. Fail makes Handle roll back,
 * while a refusal sent through Ok with isUpgrade or isClaim 0 commits without having written
 * anything. Gold, Elo and stage progress are all rows of the statistics table, so the boards and
 * the game rules read the same values.
 */
#include "platform/backend/LocalServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "platform/app/App.h"
#include "platform/backend/detail/Sqlite.h"
#include "platform/log/Log.h"

namespace platform {

using backend_detail::Database;
using backend_detail::Statement;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kLog = "backend";

// The league names in order, lowest first (the statistic of each league is named after it).
const char* const kLeagues[] = {"NEWBIE", "KNIGHT", "UNDEAD", "ELDER", "MASTER", "KING", "LEGEND"};
// Member names of the upper bounds of the first six leagues, index for index with kLeagues and
// Rules::thresholds. The highest league has no bound, hence one name fewer than there are leagues.
// Both the rules table and the battle profile use these names.
const char* const kThresholdKeys[] = {"elo_NEWBIE", "elo_KNIGHT", "elo_UNDEAD", "elo_ELDER", "elo_MASTER", "elo_KING"};
// The record members of the unit levels, by kind.
const std::pair<const char*, const char*> kLevelMembers[] = {
    {"MINION", "Minion_Lv"}, {"ZEDUVUDURI", "Zeduvuduri_Lv"}, {"ARCHER", "Archer_Lv"}, {"VEZUZIDA", "Vezuzida_Lv"},
    {"VORAKEL", "VoraKel_Lv"}, {"GIANT", "Giant_Lv"},         {"ZEUS", "Zeus_Lv"},
};

// The third field joins the other two into one line, such as "NotAuthenticated: The session names
// no player."
BackendError Error(std::string code, std::string message) {
    return BackendError{code, message, code + ": " + message};
}

ServerAnswer Fail(std::string code, std::string message) { return ServerAnswer{{}, Error(std::move(code), std::move(message))}; }
ServerAnswer Ok(const Json& result) { return ServerAnswer{result.dump(), std::nullopt}; }

// A missing file and an empty one both give an empty text, and callers treat the two alike.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fallback replaces malformed text only. Well-formed JSON of an unexpected type is returned as
// it is, so callers still have to test for an object or array.
Json ParseOr(std::string_view text, Json fallback) {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    return doc.is_discarded() ? fallback : doc;
}

// A missing member and one that is not a text both read as empty, so a caller has a single case to
// refuse.
std::string TextArg(const Json& args, const char* key) {
    auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes whole JSON numbers only: 5 is accepted, while 5.0 and "5" count as absent.
std::optional<std::int64_t> IntArg(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// The server's rules, from the OnlineRules table.
struct Rules {
    // The initial values in this struct are the built-in rules. Read overwrites the members that
    // the table names, and the others keep what stands here.
    int startElo = 0, startGold = 0;
    double eloK = 32, eloScale = 400;
    int eloMinChange = 1;
    int bonusGoldVictory = 30, bonusGoldDefeat = 10;
    int thresholds[6] = {500, 1000, 2000, 4000, 7000, 10000};
    std::int64_t resetPeriodSeconds = 86400;
    int goldStart = 8000, goldCheck = 7000, maxArmyUnits = 30, maxUnitLevel = 30;
    // Prices by unit kind, and at the same time the list of known kinds: SaveTeam and UpgradeUnit
    // refuse a kind without a price, and IsServerDataKey reserves the user-data keys of the same
    // names. It is empty when the table gives no prices.
    std::map<std::string, int> armyPrices;
    struct Growth {
        int goldUp = 10;
        float goldBonusUp = 0.3f;
    };
    std::map<std::string, Growth> growth;
    // The growth list as the table has it, sent on unchanged by LoadConfigUpgradeV2; the growth
    // map above holds the parsed figures that UpgradePrice uses.
    Json unitGrowth = Json::array();
    struct Mission {
        int total = 1, reward = 0;
    };
    std::map<std::string, Mission> missions;
    struct GoldLimit {
        // Zero by default, so an entry that lacks perCall or perPeriod grants nothing.
        int perCall = 0, perPeriod = 0;
    };
    std::map<std::string, GoldLimit> addGold;
    int bossPlaces = 10, boardMaxEntries = 100, aroundPlayerRows = 20;
    // The statistics a client may write through UpdatePlayerStatistics. Names outside this set are
    // refused, so without a table that operation accepts no statistic.
    std::set<std::string> clientStatistics;
    int displayNameMin = 3, displayNameMax = 25;
    int userDataMaxKeys = 50, userDataMaxValueBytes = 10000;

    // A member of the wrong type makes the JSON library throw inside Read. The half-filled result
    // is then dropped and the whole set of built-in rules applies, not a mix of the two.
    static Rules From(std::string_view text) {
        try {
            return Read(text);
        } catch (const std::exception& e) {
            Log::Error(kLog, "the online rules table does not fit its form (%s); built-in rules apply", e.what());
            return Rules{};
        }
    }

    static Rules Read(std::string_view text) {
        Rules r;
        Json doc = ParseOr(text, Json::object());
        if (!doc.is_object() || doc.empty()) Log::Error(kLog, "the online rules table is missing or unreadable; built-in rules apply");
        // The default fixes the type of the result, so a 64-bit member is read as 64 bits. The
        // object test comes first because value() throws on any other JSON type.
        auto num = [&doc](const char* key, auto def) { return doc.is_object() ? doc.value(key, def) : def; };
        r.startElo = num("startElo", r.startElo);
        r.startGold = num("startGold", r.startGold);
        r.eloK = num("eloK", r.eloK);
        r.eloScale = num("eloScale", r.eloScale);
        r.eloMinChange = num("eloMinChange", r.eloMinChange);
        r.bonusGoldVictory = num("bonusGoldVictory", r.bonusGoldVictory);
        r.bonusGoldDefeat = num("bonusGoldDefeat", r.bonusGoldDefeat);
        // The floor of 60 seconds keeps zero and negative periods out of the division in
        // Impl::Period.
        r.resetPeriodSeconds = std::max<std::int64_t>(60, num("resetPeriodSeconds", r.resetPeriodSeconds));
        r.goldStart = num("goldStart", r.goldStart);
        r.goldCheck = num("goldCheck", r.goldCheck);
        r.maxArmyUnits = num("maxArmyUnits", r.maxArmyUnits);
        r.maxUnitLevel = num("maxUnitLevel", r.maxUnitLevel);
        // At least one place exists, so the range from 0 to bossPlaces - 1 that SetBossData
        // accepts is never empty.
        r.bossPlaces = std::clamp(num("bossPlaces", r.bossPlaces), 1, 100);
        r.boardMaxEntries = num("boardMaxEntries", r.boardMaxEntries);
        r.aroundPlayerRows = num("aroundPlayerRows", r.aroundPlayerRows);
        r.displayNameMin = num("displayNameMin", r.displayNameMin);
        r.displayNameMax = num("displayNameMax", r.displayNameMax);
        r.userDataMaxKeys = num("userDataMaxKeys", r.userDataMaxKeys);
        r.userDataMaxValueBytes = num("userDataMaxValueBytes", r.userDataMaxValueBytes);
        if (!doc.is_object()) return r;
        // Each bound is read by itself and keeps its built-in value when absent. LeagueOf takes
        // the first bound above the Elo, so the six values have to ascend.
        if (auto t = doc.find("eloThresholds"); t != doc.end() && t->is_object())
            for (int i = 0; i < 6; ++i) r.thresholds[i] = t->value(kThresholdKeys[i], r.thresholds[i]);
        if (auto p = doc.find("armyPrices"); p != doc.end() && p->is_object())
            for (auto it = p->begin(); it != p->end(); ++it)
                if (it->is_number_integer()) r.armyPrices[it.key()] = it->get<int>();
        if (auto g = doc.find("unitGrowth"); g != doc.end() && g->is_array()) {
            // Stored twice on purpose: the raw list for the client, and below it a map by typeStr
            // for the price formula. When a typeStr occurs twice, the later entry wins in the map.
            r.unitGrowth = *g;
            for (const Json& e : *g)
                if (e.is_object())
                    r.growth[e.value("typeStr", std::string())] = {e.value("goldUp", 10), e.value("goldBonusUp", 0.3f)};
        }
        // An entry without "total" needs one step and one without "reward" pays 0 gold.
        if (auto m = doc.find("missions"); m != doc.end() && m->is_array())
            for (const Json& e : *m)
                if (e.is_object()) r.missions[e.value("type", std::string())] = {e.value("total", 1), e.value("reward", 0)};
        if (auto a = doc.find("addGold"); a != doc.end() && a->is_object())
            for (auto it = a->begin(); it != a->end(); ++it)
                if (it->is_object()) r.addGold[it.key()] = {it->value("perCall", 0), it->value("perPeriod", 0)};
        if (auto c = doc.find("clientStatistics"); c != doc.end() && c->is_array())
            for (const Json& e : *c)
                if (e.is_string()) r.clientStatistics.insert(e.get<std::string>());
        return r;
    }

    // The bounds are exclusive. With the built-in ones 499 is NEWBIE, 500 is KNIGHT, 9999 is KING
    // and 10000 is LEGEND. The returned pointer is an element of kLeagues, which SetElo relies on
    // when it compares pointers.
    const char* LeagueOf(int elo) const {
        for (int i = 0; i < 6; ++i)
            if (elo < thresholds[i]) return kLeagues[i];
        return kLeagues[6];
    }

    // The price of raising a kind from `level` to level + 1: goldBonusUp x (goldUp x level) +
    // goldUp in single precision, halves to even (the client shows the same figure).
    int UpgradePrice(const std::string& kind, int level) const {
        // A kind without a growth entry is priced with the defaults of Growth.
        Growth g;
        if (auto it = growth.find(kind); it != growth.end()) g = it->second;
        // With the defaults (10 and 0.3), going from level 1 to 2 costs 0.3 x 10 + 10 = 13, and
        // from level 5 to 6 costs 0.3 x 50 + 10 = 25. Computing in double could round a borderline
        // price differently from the client.
        float price = g.goldBonusUp * static_cast<float>(g.goldUp * level) + static_cast<float>(g.goldUp);
        return static_cast<int>(std::nearbyint(price));
    }

    // Elo change of one result between ratings `own` and `other`: the winner gains and the
    // loser loses the same K x (1 - expected score of the winner), rounded halves to even, at
    // least eloMinChange.
    int EloChange(int winner, int loser) const {
        // Expected score of the winner. With K 32 and scale 400, equal ratings give 0.5 and a
        // change of 16. A winner at 1400 against 1000 expects about 0.91 and gains 3; the reverse
        // result moves 29.
        double expected = 1.0 / (1.0 + std::pow(10.0, (loser - winner) / eloScale));
        int change = static_cast<int>(std::nearbyint(eloK * (1.0 - expected)));
        // For a winner 1200 points ahead the formula rounds to 0, and the minimum raises the
        // change to eloMinChange.
        return std::max(change, eloMinChange);
    }
};

bool ValidName(const std::string& name, int minLength, int maxLength) {
    // Lengths are counted in bytes, so a UTF-8 letter outside ASCII counts as two or more. The
    // loop below reads unsigned bytes, because such letters could be negative as plain char and
    // would then fail the c < 0x20 test.
    if (static_cast<int>(name.size()) < minLength || static_cast<int>(name.size()) > maxLength) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    // No control characters, and no markup brackets: names are shown to other players.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '<' || c == '>') return false;
    return true;
}

// The statistic a board read asks for, by the name the boards use: the floor and survival
// boards read the counters the server keeps ("floor", "survival"), and the PvP board ranks by
// Elo. Every other name is its own statistic.
std::string BoardStatisticOf(const std::string& name) {
    if (name == "Floor") return "floor";
    if (name == "Survival") return "survival";
    if (name == "Battle") return "Elo";
    return name;
}

// UTC date and time without colons, so that it can be part of a file name and the names sort by
// time.
std::string StampForFile(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

struct LocalServer::Impl {
    Config config;
    Rules rules;
    Database db;
    // Where OpenDatabase moved an unusable file; empty when nothing was moved.
    std::string keptAside;
    // Highest values that CompleteStage raises the two counters to. Both stay 0 until ReadCaps has
    // run, which happens only with an open database.
    int floorCap = 0;
    int survivalCap = 0;

    // A config without a clock stands still at 0.
    std::int64_t Now() const { return config.clock ? config.clock() : 0; }
    // Number of the current reset window, counted from time 0. With 86400 seconds per window, time
    // 172799 is in period 1 and 172800 starts period 2. Check-ins, mission claims and gold grants
    // are keyed by this number.
    std::int64_t Period() const { return Now() / rules.resetPeriodSeconds; }

    // ---- opening ----

    bool OpenDatabase() {
        const std::string& path = config.databasePath;
        // An empty path means an in-memory database too. Such a database has no file that could be
        // moved aside, so a problem with it ends the opening.
        const bool memory = path == ":memory:" || path.empty();
        std::string problem;
        // Two kinds of trouble lead to the same recovery below: the file does not open, or it
        // opens and CheckSchema rejects its content.
        if (db.Open(memory ? ":memory:" : path)) {
            problem = CheckSchema();
            if (problem.empty()) return true;
        } else {
            problem = "it does not open (" + db.LastError() + ")";
        }
        // The connection has to be closed before the file is renamed; otherwise it would go on
        // using the old file under its new name.
        db.Close();
        if (memory) {
            Log::Error(kLog, "the backend database cannot be made in memory: %s", problem.c_str());
            return false;
        }
        // Keep the damaged or newer file aside under a dated name, never over it.
        std::string aside = path + ".kept-" + StampForFile(Now());
        // A name already taken in the same second gets "-2", then "-3", until one is free, so an
        // earlier kept file is not overwritten.
        for (int n = 2; std::filesystem::exists(aside); ++n) aside = path + ".kept-" + StampForFile(Now()) + "-" + std::to_string(n);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        // When the move fails the old file stays untouched and the database stays closed, and
        // Handle then answers ServiceUnavailable.
        if (ec) {
            Log::Error(kLog, "the backend database %s: %s, and it cannot be moved aside (%s); the backend is off",
                       path.c_str(), problem.c_str(), ec.message().c_str());
            return false;
        }
        // SQLite's side files belong to the old database: the -wal file can hold committed changes
        // that are not yet in the main file, and it must not lie beside the new one. A failure to
        // move them is ignored.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (std::filesystem::exists(path + suffix, ignored)) std::filesystem::rename(path + suffix, aside + suffix, ignored);
        }
        keptAside = aside;
        Log::Error(kLog, "the backend database %s: %s; it is kept as %s and a new one is made", path.c_str(),
                   problem.c_str(), aside.c_str());
        if (!db.Open(path)) {
            Log::Error(kLog, "a new backend database cannot be made at %s: %s", path.c_str(), db.LastError().c_str());
            return false;
        }
        // The path is free now, so the file just opened has no tables and this second check builds
        // the schema and the seed.
        problem = CheckSchema();
        if (!problem.empty()) {
            Log::Error(kLog, "a new backend database cannot be set up: %s", problem.c_str());
            db.Close();
            return false;
        }
        return true;
    }

    // Empty when the database is usable (made fresh when it holds nothing), else the reason.
    std::string CheckSchema() {
        // The two settings concern a database on disk; write-ahead logging does not apply to one
        // in memory.
        if (config.databasePath != ":memory:" && !config.databasePath.empty()) {
            {
                // SQLite reads little or nothing when a file is opened, so a file that is no
                // database tends to show itself at this first statement. The inner block ends the
                // statement before the next command runs.
                Statement wal(db, "PRAGMA journal_mode=WAL");
                if (!wal.Step()) return "it is not a readable database (" + db.LastError() + ")";
            }
            // In WAL mode this keeps the file whole through a crash; only the last calls may be lost.
            if (!db.Exec("PRAGMA synchronous=NORMAL")) return "it is not a readable database (" + db.LastError() + ")";
        }
        std::int64_t tableCount = 0;
        {
            // Ends with its block too, so no read is left open when CreateSchema begins its
            // transaction.
            Statement tables(db, "SELECT count(*) FROM sqlite_master WHERE type='table'");
            if (!tables.Step()) return "it is not a readable database (" + db.LastError() + ")";
            tableCount = tables.Int(0);
        }
        // No tables at all means a new file. A file that has tables but no schema version is
        // refused below instead of being filled in.
        if (tableCount == 0) return CreateSchema() ? std::string() : "its tables cannot be made (" + db.LastError() + ")";
        long long v = 0;
        {
            Statement version(db, "SELECT value FROM meta WHERE key='schema_version'");
            if (!version.Step()) return "it has no schema version";
            // Text that is not a number reads as 0 and is refused by the test for versions below
            // 1.
            v = std::atoll(version.Text(0).c_str());
        }
        // A newer database may follow rules this code does not know. Giving a reason here makes
        // OpenDatabase move the file aside instead of writing to it.
        if (v > kSchemaVersion)
            return "its schema version " + std::to_string(v) + " is newer than this game's " + std::to_string(kSchemaVersion);
        if (v < 1) return "its schema version is not valid";
        return {};
    }

    bool CreateSchema() {
        // A player's period starts at -1, which no clock from time 0 on yields, so the first
        // CheckIn is a reset. The index statistics_board has the order in which PlaceOf and
        // BoardRows rank. The keys of mission_claims and gold_grants contain the period, so a new
        // period begins without rows and nothing has to be cleared.
        const char* statements[] = {
            "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            "CREATE TABLE players(id TEXT PRIMARY KEY, custom_id TEXT UNIQUE, display_name TEXT NOT NULL DEFAULT '',"
            " avatar_url TEXT NOT NULL DEFAULT '', seeded INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL,"
            " period INTEGER NOT NULL DEFAULT -1, period_wins INTEGER NOT NULL DEFAULT 0,"
            " last_elo_change INTEGER NOT NULL DEFAULT 0)",
            "CREATE TABLE statistics(player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
            " PRIMARY KEY(player_id, name))",
            "CREATE INDEX statistics_board ON statistics(name, value DESC, player_id)",
            "CREATE TABLE user_data(player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
            " PRIMARY KEY(player_id, key))",
            "CREATE TABLE title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            "CREATE TABLE mission_claims(player_id TEXT NOT NULL, type TEXT NOT NULL, period INTEGER NOT NULL,"
            " PRIMARY KEY(player_id, type, period))",
            "CREATE TABLE gold_grants(player_id TEXT NOT NULL, local TEXT NOT NULL, period INTEGER NOT NULL,"
            " total INTEGER NOT NULL, PRIMARY KEY(player_id, local, period))",
            "CREATE TABLE pvp_pending(player_id TEXT PRIMARY KEY, opponent_id TEXT NOT NULL, state TEXT NOT NULL)",
            "CREATE TABLE boss_places(place INTEGER PRIMARY KEY, player_id TEXT NOT NULL, display_name TEXT NOT NULL,"
            " avatar INTEGER NOT NULL, since INTEGER NOT NULL)",
        };
        // Tables, version row and seed share one transaction. A crash or failure midway leaves a
        // file without tables, which the next start builds anew, and not a half-made schema.
        if (!db.Begin()) return false;
        for (const char* sql : statements)
            if (!db.Exec(sql)) {
                db.Rollback();
                return false;
            }
        Statement meta(db, "INSERT INTO meta(key, value) VALUES('schema_version', ?1)");
        meta.Bind(1, std::to_string(kSchemaVersion));
        if (!meta.Run() || !Seed()) {
            db.Rollback();
            return false;
        }
        return db.Commit();
    }

    // The seeded players, their armies, levels and statistics, the world-boss holders and the
    // title data; inside the schema's transaction.
    bool Seed() {
        // The savepoint lets a bad seed be undone alone while the tables and the version row
        // around it survive.
        if (!db.Exec("SAVEPOINT seed")) return false;
        bool ok = false;
        try {
            ok = SeedRows();
        } catch (const std::exception& e) {
            // Seed members of the wrong type make the JSON library throw. ok stays false and the
            // partly written rows are undone below.
            Log::Error(kLog, "the seed of the backend does not fit its form (%s); the database starts without it", e.what());
        }
        if (!ok) {
            Log::Error(kLog, "the seeded players and title data are not stored: %s", db.LastError().c_str());
            // ROLLBACK TO undoes the rows but keeps the savepoint open, so the RELEASE after it is
            // needed in both cases.
            db.Exec("ROLLBACK TO seed");
        }
        // Reports whether the savepoint was closed, not whether the seed was stored: a database
        // without seeded players is still accepted by CreateSchema.
        return db.Exec("RELEASE seed");
    }

    bool SeedRows() {
        // An empty or malformed seed becomes an empty object and adds no rows, which counts as
        // success.
        Json seed = ParseOr(config.seedJson, Json::object());
        if (seed.is_object()) {
            for (const Json& p : seed.value("players", Json::array())) {
                if (!p.is_object()) continue;
                std::string id = p.value("id", std::string());
                // A player without an id is skipped; the rest of the list is still stored.
                if (id.empty()) continue;
                Statement ins(db, "INSERT INTO players(id, display_name, avatar_url, seeded, created) VALUES(?1, ?2, ?3, 1, ?4)");
                // The avatar number is stored as text, because the column also takes the URLs that
                // players set; AvatarIndex turns it back into a number.
                ins.Bind(1, id).Bind(2, p.value("name", std::string())).Bind(3, std::to_string(p.value("avatar", 0))).Bind(4, Now());
                if (!ins.Run()) return false;
                int elo = p.value("elo", rules.startElo);
                // Writes the Elo together with the statistic of the matching league, so seeded
                // players appear on a league board as well.
                SetElo(id, elo);
                SetStat(id, "Victory", p.value("victory", 0));
                SetStat(id, "Defeat", p.value("defeat", 0));
                SetStat(id, "Gold", p.value("gold", 0));
                // These come after the fixed statistics, so a member of "stats" with the same name
                // replaces the value written above.
                if (auto stats = p.find("stats"); stats != p.end() && stats->is_object())
                    for (auto it = stats->begin(); it != stats->end(); ++it)
                        if (it->is_number_integer()) SetStat(id, it.key(), it->get<int>());
                // Levels are stored as text under the unit kind, the place where Level looks for
                // them.
                if (auto levels = p.find("levels"); levels != p.end() && levels->is_object())
                    for (auto it = levels->begin(); it != levels->end(); ++it)
                        if (it->is_number_integer()) SetData(id, it.key(), std::to_string(it->get<int>()));
                if (auto army = p.find("army"); army != p.end() && army->is_array()) {
                    // Same form as SaveTeam writes, so seeded and saved armies are read by the
                    // same code. Entries that are not texts are left out.
                    Json datas = Json::array();
                    for (const Json& kind : *army)
                        if (kind.is_string()) datas.push_back({{"unitType", kind}});
                    SetData(id, "Teams", Json{{"Datas", datas}}.dump());
                }
            }
            for (const Json& h : seed.value("bossHolders", Json::array())) {
                if (!h.is_object()) continue;
                std::string id = h.value("player", std::string());
                auto player = LoadPlayer(id);
                int place = h.value("place", -1);
                // Holders refer to the players stored just above. An unknown player or a place
                // outside the rules is skipped without failing the seed.
                if (!player || place < 0 || place >= rules.bossPlaces) continue;
                Statement ins(db, "INSERT OR REPLACE INTO boss_places(place, player_id, display_name, avatar, since) VALUES(?1, ?2, ?3, ?4, ?5)");
                ins.Bind(1, place).Bind(2, id).Bind(3, player->name).Bind(4, AvatarIndex(player->avatar))
                    .Bind(5, Now() - h.value("heldSeconds", 0));
                if (!ins.Run()) return false;
                SetStat(id, BossStatistic(place), h.value("heldSeconds", 0));
            }
        }
        Json titles = ParseOr(config.titleDataJson, Json::object());
        if (titles.is_object())
            for (auto it = titles.begin(); it != titles.end(); ++it) {
                // A text is stored without its JSON quotes; any other value is stored as its JSON
                // text.
                std::string value = it->is_string() ? it->get<std::string>() : it->dump();
                Statement ins(db, "INSERT OR REPLACE INTO title_data(key, value) VALUES(?1, ?2)");
                ins.Bind(1, it.key()).Bind(2, value);
                if (!ins.Run()) return false;
            }
        return true;
    }

    // Floors and survival levels end with the authored batches: 30 per "Floor_n" / "Survival_n".
    void ReadCaps() {
        // Counts the batches numbered from 0 without a gap. With Floor_0, Floor_1 and Floor_3 the
        // count stops at 2 and the cap is 60. Without title data the cap is 0 and the counter
        // cannot rise.
        auto count = [this](const char* prefix) {
            int n = 0;
            while (true) {
                Statement s(db, "SELECT 1 FROM title_data WHERE key=?1");
                s.Bind(1, std::string(prefix) + std::to_string(n));
                if (!s.Step()) break;
                ++n;
            }
            return n * 30;
        };
        floorCap = count("Floor_");
        survivalCap = count("Survival_");
    }

    // ---- records ----

    struct Player {
        // A copy of the player's row as it was when the call began. Changes written to the table
        // do not show here unless the method also sets the member.
        std::string id, name, avatar;
        bool seeded = false;
        std::int64_t period = -1;
        int periodWins = 0;
        int lastEloChange = 0;
    };

    std::optional<Player> LoadPlayer(std::string_view id) {
        Statement s(db, "SELECT id, display_name, avatar_url, seeded, period, period_wins, last_elo_change FROM players WHERE id=?1");
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        // The columns are read by position, so the order in the SELECT has to match the order of
        // the members of Player.
        return Player{s.Text(0), s.Text(1), s.Text(2), s.Int(3) != 0, s.Int(4), static_cast<int>(s.Int(5)),
                      static_cast<int>(s.Int(6))};
    }

    static int AvatarIndex(const std::string& url) {
        // Empty texts, texts with anything but digits, and numbers of more than nine digits give
        // avatar 0. Nine digits fit into an int, so atoi cannot overflow: "12" gives 12, a web
        // address gives 0.
        if (url.empty() || url.size() > 9 || !std::all_of(url.begin(), url.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        return std::atoi(url.c_str());
    }

    static std::string BossStatistic(int place) { return "Rank_Boss_Boss_" + std::to_string(place); }

    // No value means that the row does not exist, which is different from 0: PlaceOf gives such a
    // player no place, while one with 0 is ranked.
    std::optional<int> Stat(std::string_view id, std::string_view name) {
        Statement s(db, "SELECT value FROM statistics WHERE player_id=?1 AND name=?2");
        s.Bind(1, id).Bind(2, name);
        if (!s.Step()) return std::nullopt;
        return static_cast<int>(s.Int(0));
    }
    int StatOr(std::string_view id, std::string_view name, int def) { return Stat(id, name).value_or(def); }

    bool SetStat(std::string_view id, std::string_view name, std::int64_t value) {
        // Stat reads values back as int, so larger sums are cut to that range here: 3000000000 is
        // stored as 2147483647.
        value = std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
        Statement s(db, "INSERT INTO statistics(player_id, name, value) VALUES(?1, ?2, ?3)"
                        " ON CONFLICT(player_id, name) DO UPDATE SET value=excluded.value");
        s.Bind(1, id).Bind(2, name).Bind(3, value);
        return s.Run();
    }

    bool DeleteStat(std::string_view id, std::string_view name) {
        Statement s(db, "DELETE FROM statistics WHERE player_id=?1 AND name=?2");
        s.Bind(1, id).Bind(2, name);
        return s.Run();
    }

    // Elo and the league statistics: only the league of the Elo carries it.
    bool SetElo(std::string_view id, int elo) {
        // Elo does not go below 0, whatever the caller has computed.
        elo = std::max(elo, 0);
        if (!SetStat(id, "Elo", elo)) return false;
        const char* league = rules.LeagueOf(elo);
        for (const char* l : kLeagues) {
            // The pointer comparison works because LeagueOf returns an element of kLeagues. With
            // the built-in bounds an Elo of 1200 writes UNDEAD and deletes the other six rows,
            // which takes the player off the board of the former league. At Elo 0 no league row
            // remains.
            bool ok = (l == league && elo > 0) ? SetStat(id, l, elo) : DeleteStat(id, l);
            if (!ok) return false;
        }
        return true;
    }

    std::optional<std::string> Data(std::string_view id, std::string_view key) {
        Statement s(db, "SELECT value FROM user_data WHERE player_id=?1 AND key=?2");
        s.Bind(1, id).Bind(2, key);
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    bool SetData(std::string_view id, std::string_view key, std::string_view value) {
        Statement s(db, "INSERT INTO user_data(player_id, key, value) VALUES(?1, ?2, ?3)"
                        " ON CONFLICT(player_id, key) DO UPDATE SET value=excluded.value");
        s.Bind(1, id).Bind(2, key).Bind(3, value);
        return s.Run();
    }

    int Level(std::string_view id, std::string_view kind) {
        std::optional<std::string> v = Data(id, kind);
        // A unit without a stored level is at level 1. Unreadable text reads as 0 and is raised to
        // 1, and a level above the present maximum is lowered to it when read.
        int level = v ? std::atoi(v->c_str()) : 1;
        return std::clamp(level, 1, rules.maxUnitLevel);
    }

    // The rule for server-kept keys works in two directions: UpdateUserData refuses them from
    // clients, and GetUserData shows them to other players. A kind added to armyPrices falls under
    // both at once.
    bool IsServerDataKey(std::string_view key) const {
        if (key == "Teams") return true;
        return rules.armyPrices.count(std::string(key)) > 0;
    }

    Json StatisticsOf(std::string_view id) {
        Json list = Json::array();
        Statement s(db, "SELECT name, value FROM statistics WHERE player_id=?1 ORDER BY name");
        s.Bind(1, id);
        while (s.Step()) list.push_back({{"Name", s.Text(0)}, {"Value", s.Int(1)}});
        return list;
    }

    // Value of an army (the "Teams" text) by the army prices; -1 when it is not a valid army.
    int ArmyValue(const std::string& teams, int* units = nullptr) {
        // The fallback is null, so unreadable text fails the object test below and gives -1. An
        // empty list is a valid army worth 0; SaveTeam refuses it by its unit count.
        Json doc = ParseOr(teams, Json());
        if (!doc.is_object()) return -1;
        auto datas = doc.find("Datas");
        if (datas == doc.end() || !datas->is_array()) return -1;
        int total = 0;
        for (const Json& e : *datas) {
            if (!e.is_object()) return -1;
            // One unknown kind makes the whole army invalid. With ARCHER priced at 300, a list of
            // two archers is worth 600. A unitType that is not a text throws, which Handle turns
            // into InvalidParams.
            auto price = rules.armyPrices.find(e.value("unitType", std::string()));
            if (price == rules.armyPrices.end()) return -1;
            total += price->second;
        }
        // Set only for a valid army, so the caller has to give the variable a starting value.
        if (units) *units = static_cast<int>(datas->size());
        return total;
    }

    // The full battle profile: every member a client applies, in every profile answer.
    Json Profile(const Player& p) {
        Json o;
        // The statistics are read afresh, so values written earlier in the same call show up here.
        int elo = StatOr(p.id, "Elo", rules.startElo);
        o["Elo"] = elo;
        o["Defeat"] = StatOr(p.id, "Defeat", 0);
        o["Victory"] = StatOr(p.id, "Victory", 0);
        o["Gold"] = StatOr(p.id, "Gold", 0);
        o["bonusGoldVictory"] = rules.bonusGoldVictory;
        o["bonusGoldDefeat"] = rules.bonusGoldDefeat;
        // Both names come from the Elo and the present bounds, not from the stored league rows.
        o["segmentId"] = rules.LeagueOf(elo);
        o["rank"] = rules.LeagueOf(elo);
        for (int i = 0; i < 6; ++i) o[kThresholdKeys[i]] = rules.thresholds[i];
        // The size of the last change without a sign, given under both names. It comes from the
        // Player copy, so a method that changes the Elo has to set p.lastEloChange before it asks
        // for the profile.
        o["bonusVictory"] = p.lastEloChange;
        o["subDefeat"] = p.lastEloChange;
        o["floor"] = StatOr(p.id, "floor", 0);
        o["survival"] = StatOr(p.id, "survival", 0);
        return o;
    }

    Json BoardRow(std::string_view id, int position, int value, bool withProfile) {
        Json row;
        // Statistics can exist under an id that has no player row; name and avatar are then empty.
        auto p = LoadPlayer(id);
        row["PlayFabId"] = std::string(id);
        row["DisplayName"] = p ? p->name : std::string();
        row["AvatarUrl"] = p ? p->avatar : std::string();
        row["Position"] = position;
        row["StatValue"] = value;
        if (withProfile) row["Profile"] = {{"Statistics", StatisticsOf(id)}};
        return row;
    }

    // The caller's place on a board (from 0), or none when it has no value.
    std::optional<int> PlaceOf(std::string_view id, std::string_view statistic) {
        std::optional<int> value = Stat(id, statistic);
        if (!value) return std::nullopt;
        // Counts the players ahead: higher values, and equal values with a smaller id. This is the
        // order BoardRows sorts by, so the result can serve as an offset there. With values 50, 40
        // and 40, the second player at 40 has place 2.
        Statement s(db, "SELECT count(*) FROM statistics WHERE name=?1 AND (value>?2 OR (value=?2 AND player_id<?3))");
        s.Bind(1, statistic).Bind(2, *value).Bind(3, id);
        if (!s.Step()) return std::nullopt;
        return static_cast<int>(s.Int(0));
    }

    // Board rows from `start`, at most `count`, optionally only players with a saved army.
    Json BoardRows(std::string_view statistic, int start, int count, bool withArmyOnly, std::string_view keep,
                   bool withProfile) {
        Json rows = Json::array();
        Statement s(db, "SELECT player_id, value FROM statistics WHERE name=?1 ORDER BY value DESC, player_id LIMIT ?2 OFFSET ?3");
        s.Bind(1, statistic).Bind(2, count).Bind(3, start);
        int position = start;
        // The page is read completely before the rows are built, because BoardRow and Data run
        // further queries for each of them.
        std::vector<std::pair<std::string, int>> found;
        while (s.Step()) found.emplace_back(s.Text(0), static_cast<int>(s.Int(1)));
        for (auto& [id, value] : found) {
            // The position also advances past players who are left out, so the rows show true
            // places: if the middle one of three has no army, the others keep 0 and 2. The player
            // named by keep is listed even without an army.
            if (!withArmyOnly || id == keep || Data(id, "Teams")) rows.push_back(BoardRow(id, position, value, withProfile));
            ++position;
        }
        return rows;
    }

    // ---- calls ----

    ServerAnswer Login(const Json& args) {
        std::string customId = TextArg(args, "CustomId");
        // The size is counted in bytes.
        if (customId.empty() || customId.size() > 100) return Fail("InvalidParams", "The custom id must be 1 to 100 characters.");
        Statement find(db, "SELECT id FROM players WHERE custom_id=?1");
        find.Bind(1, customId);
        std::string id;
        bool created = false;
        if (find.Step()) {
            id = find.Text(0);
        } else {
            if (!args.value("CreateAccount", true)) return Fail("AccountNotFound", "No account has this custom id.");
            // The final id is made from the row number, which is known only after the insert, so
            // the row starts with an empty id. The UPDATE below replaces it in the same
            // transaction, and a failure in between rolls the row back.
            Statement ins(db, "INSERT INTO players(custom_id, id, created) VALUES(?1, '', ?2)");
            ins.Bind(1, customId).Bind(2, Now());
            if (!ins.Run()) return Fail("InternalError", db.LastError());
            // A 16-digit id from the row number (multiplying by an odd constant is one-to-one).
            unsigned long long mixed = static_cast<unsigned long long>(db.LastInsertRowId()) * 0x9E3779B97F4A7C15ull;
            char buf[20];
            std::snprintf(buf, sizeof buf, "%016llX", mixed);
            id = buf;
            Statement set(db, "UPDATE players SET id=?1 WHERE custom_id=?2");
            set.Bind(1, id).Bind(2, customId);
            // Victory and Defeat get rows with 0 instead of being left out, so a new player
            // already has a place on those boards.
            if (!set.Run() || !SetElo(id, rules.startElo) || !SetStat(id, "Gold", rules.startGold) ||
                !SetStat(id, "Victory", 0) || !SetStat(id, "Defeat", 0))
                return Fail("InternalError", db.LastError());
            created = true;
        }
        auto p = LoadPlayer(id);
        Json o;
        o["PlayFabId"] = id;
        o["NewlyCreated"] = created;
        // Profile and statistics are included unless the request turns them off; a missing member
        // counts as true.
        if (args.value("GetProfile", true))
            o["Profile"] = {{"PlayerId", id}, {"DisplayName", p ? p->name : ""}, {"AvatarUrl", p ? p->avatar : ""}};
        if (args.value("GetStatistics", true)) o["Statistics"] = StatisticsOf(id);
        return Ok(o);
    }

    ServerAnswer UpdateDisplayName(const Player& p, const Json& args) {
        std::string name = TextArg(args, "DisplayName");
        if (!ValidName(name, rules.displayNameMin, rules.displayNameMax))
            return Fail("InvalidParams", "A display name has " + std::to_string(rules.displayNameMin) + " to " +
                                             std::to_string(rules.displayNameMax) + " characters, no control characters and no blanks at its ends.");
        // The name column has no uniqueness rule, so two players may bear the same name. A boss
        // place taken earlier keeps the name it was taken under, because boss_places has its own
        // copy.
        Statement s(db, "UPDATE players SET display_name=?1 WHERE id=?2");
        s.Bind(1, name).Bind(2, p.id);
        if (!s.Run()) return Fail("InternalError", db.LastError());
        return Ok({{"DisplayName", name}});
    }

    ServerAnswer UpdateAvatarUrl(const Player& p, const Json& args) {
        std::string url = TextArg(args, "ImageUrl");
        // An empty URL is accepted and clears the avatar.
        if (url.size() > 256) return Fail("InvalidParams", "An avatar URL has at most 256 characters.");
        Statement s(db, "UPDATE players SET avatar_url=?1 WHERE id=?2");
        s.Bind(1, url).Bind(2, p.id);
        if (!s.Run()) return Fail("InternalError", db.LastError());
        return Ok(Json::object());
    }

    ServerAnswer UpdatePlayerStatistics(const Player& p, const Json& args) {
        auto list = args.find("Statistics");
        if (list == args.end() || !list->is_array()) return Fail("InvalidParams", "Statistics must be a list.");
        // The whole list is checked before the first write, and the first bad entry decides the
        // error. One server-kept statistic is enough to refuse the entire list.
        for (const Json& s : *list) {
            if (!s.is_object() || !s.contains("Name") || !s["Name"].is_string() || !s.contains("Value") ||
                !s["Value"].is_number_integer())
                return Fail("InvalidParams", "Each statistic needs a Name and an integer Value.");
            if (!rules.clientStatistics.count(s["Name"].get<std::string>()))
                return Fail("StatisticNotClientWritable", "The statistic " + s["Name"].get<std::string>() + " is kept by the server.");
        }
        // If a name occurs twice, the later value stays.
        for (const Json& s : *list)
            if (!SetStat(p.id, s["Name"].get<std::string>(), s["Value"].get<std::int64_t>()))
                return Fail("InternalError", db.LastError());
        return Ok(Json::object());
    }

    ServerAnswer GetLeaderboard(const Json& args) {
        std::string statistic = BoardStatisticOf(TextArg(args, "StatisticName"));
        if (statistic.empty()) return Fail("InvalidParams", "A statistic name is needed.");
        // A missing or negative start reads from the top of the board.
        int start = static_cast<int>(std::max<std::int64_t>(0, IntArg(args, "StartPosition").value_or(0)));
        // Ten rows when the request gives no count; other counts are brought into the range from 1
        // to boardMaxEntries.
        int count = static_cast<int>(std::clamp<std::int64_t>(IntArg(args, "MaxResultsCount").value_or(10), 1, rules.boardMaxEntries));
        return Ok({{"Leaderboard", BoardRows(statistic, start, count, false, {}, true)}});
    }

    ServerAnswer GetLeaderboardAroundPlayer(const Player& p, const Json& args) {
        std::string statistic = BoardStatisticOf(TextArg(args, "StatisticName"));
        if (statistic.empty()) return Fail("InvalidParams", "A statistic name is needed.");
        int count = static_cast<int>(std::clamp<std::int64_t>(IntArg(args, "MaxResultsCount").value_or(10), 1, rules.boardMaxEntries));
        std::optional<int> place = PlaceOf(p.id, statistic);
        // A caller without a value on this board gets an empty list, not an error.
        if (!place) return Ok({{"Leaderboard", Json::array()}});
        // Puts the caller near the middle of the page. At place 20 with 10 rows the page starts at
        // 20 - 4 = 16 and ends at 25. Near the top it starts at 0 and keeps its full length, so
        // the caller then stands above the middle.
        int start = std::max(0, *place - (count - 1) / 2);
        return Ok({{"Leaderboard", BoardRows(statistic, start, count, false, {}, true)}});
    }

    ServerAnswer GetUserData(const Player& p, const Json& args) {
        std::string id = TextArg(args, "PlayFabId");
        // Without an id the caller asks for its own data.
        if (id.empty()) id = p.id;
        if (!LoadPlayer(id)) return Fail("AccountNotFound", "No player has this id.");
        // Another player's data is public only in the keys the server keeps (the saved army and
        // the unit levels); the keys a client writes for itself stay its own.
        const bool own = id == p.id;
        Json data = Json::object();
        Statement s(db, "SELECT key, value FROM user_data WHERE player_id=?1 ORDER BY key");
        s.Bind(1, id);
        while (s.Step())
            if (own || IsServerDataKey(s.Text(0))) data[s.Text(0)] = s.Text(1);
        return Ok({{"Data", data}});
    }

    ServerAnswer UpdateUserData(const Player& p, const Json& args) {
        auto data = args.find("Data");
        if (data == args.end() || !data->is_object()) return Fail("InvalidParams", "Data must be an object of texts.");
        // Limits the keys of one update, not the number a player has stored. Keys that the update
        // does not name keep their values.
        if (static_cast<int>(data->size()) > rules.userDataMaxKeys) return Fail("InvalidParams", "Too many keys in one update.");
        // Checked in full before the second loop writes anything. The key test matters most:
        // without it a client could write its own army or unit levels past SaveTeam and
        // UpgradeUnit.
        for (auto it = data->begin(); it != data->end(); ++it) {
            if (!it->is_string() || it.key().empty() || it.key().size() > 64)
                return Fail("InvalidParams", "Each key needs a text value and a name of 1 to 64 characters.");
            if (IsServerDataKey(it.key())) return Fail("DataNotClientWritable", "The data " + it.key() + " is kept by the server.");
            if (static_cast<int>(it->get_ref<const std::string&>().size()) > rules.userDataMaxValueBytes)
                return Fail("InvalidParams", "The value of " + it.key() + " is too long.");
        }
        for (auto it = data->begin(); it != data->end(); ++it)
            if (!SetData(p.id, it.key(), it->get<std::string>())) return Fail("InternalError", db.LastError());
        return Ok(Json::object());
    }

    ServerAnswer GetTitleData(const Json& args) {
        Json data = Json::object();
        auto keys = args.find("Keys");
        // A missing, empty or wrongly typed list of keys means that the whole title data is
        // wanted. Keys that do not exist are left out of the answer without an error.
        if (keys != args.end() && keys->is_array() && !keys->empty()) {
            for (const Json& k : *keys) {
                if (!k.is_string()) continue;
                Statement s(db, "SELECT value FROM title_data WHERE key=?1");
                s.Bind(1, k.get<std::string>());
                if (s.Step()) data[k.get<std::string>()] = s.Text(0);
            }
        } else {
            Statement s(db, "SELECT key, value FROM title_data ORDER BY key");
            while (s.Step()) data[s.Text(0)] = s.Text(1);
        }
        return Ok({{"Data", data}});
    }

    // ---- server functions ----

    ServerAnswer CheckIn(Player& p) {
        std::int64_t period = Period();
        // Any difference counts as a reset, so several missed periods lead to one reset, and a
        // clock set back to an earlier period leads to one as well.
        bool reset = p.period != period;
        if (reset) {
            // Starting the period also clears the wins that ClaimMission measures progress by.
            Statement s(db, "UPDATE players SET period=?1, period_wins=0 WHERE id=?2");
            s.Bind(1, period).Bind(2, p.id);
            if (!s.Run()) return Fail("InternalError", db.LastError());
        }
        // nextReset is a point in time, not a remainder: in period 2 of 86400 seconds each it is
        // 259200.
        return Ok({{"isReset", reset ? 1 : 0}, {"nextReset", (period + 1) * rules.resetPeriodSeconds}});
    }

    // A result the caller reports: its own ("PlayFabId" is the caller) is applied against the
    // opponent it reported just before; the opponent's side is remembered until then, and a
    // seeded opponent's Elo moves with it.
    ServerAnswer UpdatePlayerStatisticsFunction(Player& p, const Json& args) {
        std::string target = TextArg(args, "PlayFabId");
        std::string state = TextArg(args, "State");
        if (state != "Victory" && state != "Defeat") return Fail("InvalidParams", "State is \"Victory\" or \"Defeat\".");
        if (target.empty()) return Fail("InvalidParams", "PlayFabId is needed.");
        if (target != p.id) {
            if (!LoadPlayer(target)) return Fail("AccountNotFound", "No player has this id.");
            // One pending opponent per player; a further report replaces the one before it. No
            // statistics move until the caller reports its own result.
            Statement s(db, "INSERT OR REPLACE INTO pvp_pending(player_id, opponent_id, state) VALUES(?1, ?2, ?3)");
            s.Bind(1, p.id).Bind(2, target).Bind(3, state);
            if (!s.Run()) return Fail("InternalError", db.LastError());
            return Ok({{"PlayFabId", target}, {"State", state}, {"recorded", 1}});
        }
        const bool won = state == "Victory";
        std::optional<Player> opponent;
        {
            Statement s(db, "SELECT opponent_id, state FROM pvp_pending WHERE player_id=?1");
            s.Bind(1, p.id);
            // The pending report counts only when it says the opposite of the caller's own result.
            // If both claim the same state, the match is scored as one without an opponent.
            if (s.Step() && s.Text(1) == (won ? "Defeat" : "Victory")) opponent = LoadPlayer(s.Text(0));
            // Removed whether it matched or not, so a single report cannot serve for two results.
            Statement del(db, "DELETE FROM pvp_pending WHERE player_id=?1");
            del.Bind(1, p.id);
            if (!del.Run()) return Fail("InternalError", db.LastError());
        }
        int own = StatOr(p.id, "Elo", rules.startElo);
        // Without an opponent the caller is scored against its own rating, which gives half of K:
        // 16 with the built-in rules.
        int other = opponent ? StatOr(opponent->id, "Elo", rules.startElo) : own;
        // EloChange takes the winner first, hence the swapped arguments after a defeat.
        int change = won ? rules.EloChange(own, other) : rules.EloChange(other, own);
        int ownAfter = won ? own + change : std::max(0, own - change);
        // Taken from the ratings and not from change, so a loss stopped at 0 shows what was really
        // lost: from 10 with a change of 16 it is 10.
        p.lastEloChange = std::abs(ownAfter - own);
        // A defeat pays gold too, at its own rate.
        int gold = StatOr(p.id, "Gold", 0) + (won ? rules.bonusGoldVictory : rules.bonusGoldDefeat);
        // Wins are counted in the table alone; p.periodWins keeps the old number until the player
        // is loaded again by the next call.
        Statement upd(db, "UPDATE players SET last_elo_change=?1, period_wins=period_wins+?2 WHERE id=?3");
        upd.Bind(1, p.lastEloChange).Bind(2, won ? 1 : 0).Bind(3, p.id);
        if (!upd.Run() || !SetElo(p.id, ownAfter) || !SetStat(p.id, won ? "Victory" : "Defeat", StatOr(p.id, won ? "Victory" : "Defeat", 0) + 1) ||
            !SetStat(p.id, "Gold", gold))
            return Fail("InternalError", db.LastError());
        // A seeded player makes no reports of its own, so its side is written here. The statistics
        // of any other opponent stay as they are, and its own report changes them.
        if (opponent && opponent->seeded) {
            int otherAfter = won ? std::max(0, other - change) : other + change;
            const char* otherState = won ? "Defeat" : "Victory";
            if (!SetElo(opponent->id, otherAfter) || !SetStat(opponent->id, otherState, StatOr(opponent->id, otherState, 0) + 1))
                return Fail("InternalError", db.LastError());
        }
        return Ok(Profile(p));
    }

    ServerAnswer CompleteStage(Player& p, const char* statistic, int cap) {
        int value = StatOr(p.id, statistic, 0);
        // At the cap nothing is written and the profile is still a normal answer: with a cap of 60
        // the value goes from 59 to 60 and stays there.
        if (value < cap && !SetStat(p.id, statistic, value + 1)) return Fail("InternalError", db.LastError());
        return Ok(Profile(p));
    }

    ServerAnswer LoadConfigUpgradeV2(Player& p) {
        Json o;
        o["Gold"] = StatOr(p.id, "Gold", 0);
        // unitsData is JSON text inside the JSON answer, so a reader has to parse it a second
        // time. Teams further down is a nested object.
        o["unitsData"] = Json{{"Datas", rules.unitGrowth}}.dump();
        for (const auto& [kind, member] : kLevelMembers) o[member] = Level(p.id, kind);
        o["GoldStart"] = rules.goldStart;
        o["GoldCheck"] = rules.goldCheck;
        o["playerID"] = p.id;
        const Json profile = Profile(p);
        // Adds the battle profile to the same object. Gold is in both and is written again with
        // the same value.
        for (auto it = profile.begin(); it != profile.end(); ++it) o[it.key()] = *it;
        std::optional<std::string> teams = Data(p.id, "Teams");
        Json army = teams ? ParseOr(*teams, Json::object()) : Json::object();
        // No saved army, or one that cannot be read, is sent as an empty object, so the member is
        // present in each answer.
        o["Teams"] = army.is_object() ? army : Json::object();
        return Ok(o);
    }

    ServerAnswer UpgradeUnit(Player& p, const Json& args) {
        std::string kind = TextArg(args, "unitType");
        int gold = StatOr(p.id, "Gold", 0);
        // Refusals in this method are Ok answers with isUpgrade 0, so the client also receives its
        // current gold. Nothing has been written by then.
        if (!rules.armyPrices.count(kind))
            return Ok({{"isUpgrade", 0}, {"Gold", gold}, {"error", "No army unit is named " + kind + "."}});
        int level = Level(p.id, kind);
        if (level >= rules.maxUnitLevel) return Ok({{"isUpgrade", 0}, {"Gold", gold}, {"level", level}, {"error", "The unit is at its highest level."}});
        int price = rules.UpgradePrice(kind, level);
        if (gold < price) return Ok({{"isUpgrade", 0}, {"Gold", gold}, {"level", level}, {"error", "Not enough gold."}});
        // Payment and new level belong to one transaction, so neither is kept without the other.
        // With 20 gold and a price of 13 at level 1, the player ends with 7 gold and level 2.
        if (!SetStat(p.id, "Gold", gold - price) || !SetData(p.id, kind, std::to_string(level + 1)))
            return Fail("InternalError", db.LastError());
        return Ok({{"isUpgrade", 1}, {"Gold", gold - price}, {"level", level + 1}});
    }

    ServerAnswer SaveTeam(Player& p, const Json& args) {
        std::string teams = TextArg(args, "Teams");
        int gold = StatOr(p.id, "Gold", 0);
        int units = 0;
        // Gives -1 for anything that is not an army; units is then still 0.
        int price = ArmyValue(teams, &units);
        auto refuse = [gold](const std::string& why) { return Ok({{"isUpgrade", 0}, {"Gold", gold}, {"error", why}}); };
        if (price < 0) return refuse("The army is not a list of army units.");
        if (units < 1 || units > rules.maxArmyUnits) return refuse("An army has 1 to " + std::to_string(rules.maxArmyUnits) + " units.");
        if (price < rules.goldCheck) return refuse("The army is worth less than " + std::to_string(rules.goldCheck) + " gold.");
        // The saved army is part of the player's gold; a first army may use the start gold.
        std::optional<std::string> old = Data(p.id, "Teams");
        // Replacing an army sells the old one at present prices. With 500 gold and an old army
        // worth 7000 the budget is 7500, and a new army for 7200 leaves 300. An old army that is
        // no longer valid under the prices counts as 0.
        int budget = gold + (old ? std::max(0, ArmyValue(*old)) : 0);
        // Raises the budget to goldStart and does not add to it: a first army for 7200 bought with
        // the built-in 8000 leaves 800 gold, even if the player had none before.
        if (!old) budget = std::max(budget, rules.goldStart);
        if (price > budget) return refuse("The army costs more gold than the player has.");
        // The list is rebuilt with nothing but unitType in each entry, so other members a client
        // adds do not reach the table or other players.
        Json canonical = ParseOr(teams, Json::object());
        Json datas = Json::array();
        for (const Json& e : canonical["Datas"]) datas.push_back({{"unitType", e["unitType"]}});
        // Gold is set to what remains of the budget, which covers the refund for the old army and
        // the payment for the new one in a single write.
        if (!SetData(p.id, "Teams", Json{{"Datas", datas}}.dump()) || !SetStat(p.id, "Gold", budget - price))
            return Fail("InternalError", db.LastError());
        return Ok({{"isUpgrade", 1}, {"Gold", budget - price}});
    }

    ServerAnswer GetAroundPlayer(Player& p, const Json& args) {
        std::string board = TextArg(args, "Leaderboardname");
        if (board.empty()) board = "Elo";
        std::optional<int> place = PlaceOf(p.id, board);
        int rows = rules.aroundPlayerRows;
        Json list = Json::array();
        if (place) {
            // Twice the window is read so that enough players with a saved army remain.
            int start = std::max(0, *place - rows);
            // At place 50 with 20 rows this reads 41 rows from 30 to 70; at place 5 it reads
            // positions 0 to 40. The caller's id is passed as the one to keep, so the caller is
            // listed even without a saved army.
            Json found = BoardRows(board, start, rows * 2 + 1, true, p.id, false);
            for (Json& row : found) {
                Json stats = Json::array();
                std::string id = row["PlayFabId"];
                // Only these three statistics are sent, with 0 for a missing one. That is why
                // BoardRows was asked for rows without a profile.
                for (const char* name : {"Elo", "Victory", "Defeat"}) stats.push_back({{"Name", name}, {"Value", StatOr(id, name, 0)}});
                row["Profile"] = {{"Statistics", stats}};
                list.push_back(std::move(row));
            }
        }
        return Ok({{"Leaderboard", list}});
    }

    ServerAnswer AddGold(Player& p, const Json& args) {
        std::string local = TextArg(args, "local");
        std::optional<std::int64_t> amount = IntArg(args, "amount");
        auto limit = rules.addGold.find(local);
        // The rules name the occasions for which gold may be granted; an occasion without an entry
        // is refused.
        if (limit == rules.addGold.end()) return Fail("InvalidParams", "Gold cannot be granted for \"" + local + "\".");
        if (!amount || *amount < 1 || *amount > limit->second.perCall)
            return Fail("InvalidParams", "A grant for " + local + " is 1 to " + std::to_string(limit->second.perCall) + " gold.");
        std::int64_t period = Period();
        Statement s(db, "SELECT total FROM gold_grants WHERE player_id=?1 AND local=?2 AND period=?3");
        s.Bind(1, p.id).Bind(2, local).Bind(3, period);
        // No row yet means that nothing was granted in this period.
        std::int64_t granted = s.Step() ? s.Int(0) : 0;
        // A grant that does not fit is refused whole, not cut down: with a limit of 100 and 80
        // already granted, 30 is refused and 20 is accepted.
        if (granted + *amount > limit->second.perPeriod)
            return Fail("LimitExceeded", "The gold for " + local + " is used up until the next reset.");
        Statement up(db, "INSERT INTO gold_grants(player_id, local, period, total) VALUES(?1, ?2, ?3, ?4)"
                         " ON CONFLICT(player_id, local, period) DO UPDATE SET total=excluded.total");
        up.Bind(1, p.id).Bind(2, local).Bind(3, period).Bind(4, granted + *amount);
        // The cast loses nothing, since the amount was checked against perCall, which is an int.
        int gold = StatOr(p.id, "Gold", 0) + static_cast<int>(*amount);
        if (!up.Run() || !SetStat(p.id, "Gold", gold)) return Fail("InternalError", db.LastError());
        return Ok({{"Gold", gold}});
    }

    ServerAnswer ClaimMission(Player& p, const Json& args) {
        std::string type = TextArg(args, "type");
        int gold = StatOr(p.id, "Gold", 0);
        auto refuse = [gold](const std::string& why) { return Ok({{"isClaim", 0}, {"Gold", gold}, {"error", why}}); };
        auto mission = rules.missions.find(type);
        if (mission == rules.missions.end()) return refuse("No mission " + type + " is paid by the server.");
        std::int64_t period = Period();
        // The wins of a period are cleared by CheckIn alone. Without this test a player could
        // claim in a new period with the wins of the one before.
        if (p.period != period) return refuse("The missions restart at the check-in of this period.");
        Statement claimed(db, "SELECT 1 FROM mission_claims WHERE player_id=?1 AND type=?2 AND period=?3");
        claimed.Bind(1, p.id).Bind(2, type).Bind(3, period);
        if (claimed.Step()) return refuse("The mission " + type + " is already claimed.");
        // Having checked in, which the test above ensures, is the whole progress of LOGIN. Other
        // missions count the wins of the period, so one with a total of 3 is refused at 2 wins.
        int progress = type == "LOGIN" ? 1 : p.periodWins;
        if (progress < mission->second.total) return refuse("The mission " + type + " is not complete.");
        // The primary key of player, type and period would reject a second claim even without the
        // query above.
        Statement ins(db, "INSERT INTO mission_claims(player_id, type, period) VALUES(?1, ?2, ?3)");
        ins.Bind(1, p.id).Bind(2, type).Bind(3, period);
        gold += mission->second.reward;
        if (!ins.Run() || !SetStat(p.id, "Gold", gold)) return Fail("InternalError", db.LastError());
        return Ok({{"isClaim", 1}, {"Gold", gold}});
    }

    Json Ladder() {
        Json o;
        o["time"] = Now();
        Json players = Json::array();
        std::map<int, Json> places;
        Statement s(db, "SELECT place, player_id, display_name, avatar, since FROM boss_places ORDER BY place");
        std::set<std::string> listed;
        while (s.Step()) {
            int place = static_cast<int>(s.Int(0));
            std::string id = s.Text(1);
            // Name and avatar are those stored when the place was taken, while the players list
            // below has the current ones from the player's row.
            places[place] = {{"playerID", id}, {"displayName", s.Text(2)}, {"avatarUrl", s.Int(3)}, {"rank", place},
                             {"timeStart", s.Int(4)}};
            // insert reports whether the id is new, so a player who holds several places is listed
            // once.
            if (listed.insert(id).second) {
                auto p = LoadPlayer(id);
                players.push_back({{"PlayFabId", id}, {"DisplayName", p ? p->name : ""}, {"AvatarUrl", p ? p->avatar : ""}});
            }
        }
        o["players"] = players;
        for (int i = 0; i < rules.bossPlaces; ++i) {
            auto it = places.find(i);
            // Each place within the rules gets a member, and a free one is null, so a client can
            // count on the names from Boss_0 upward.
            o["Boss_" + std::to_string(i)] = it != places.end() ? it->second : Json();
        }
        return o;
    }

    // The held time of a place goes to its holder's statistic when the holder leaves it.
    bool Vacate(int place) {
        Statement s(db, "SELECT player_id, since FROM boss_places WHERE place=?1");
        s.Bind(1, place);
        // A place that nobody holds is already vacant, which counts as success.
        if (!s.Step()) return true;
        std::string holder = s.Text(0);
        // If the clock was set back behind the start, the time held is 0 and not negative.
        std::int64_t held = std::max<std::int64_t>(0, Now() - s.Int(1));
        Statement del(db, "DELETE FROM boss_places WHERE place=?1");
        del.Bind(1, place);
        // Adds to the total from earlier stays: a stay from 1000 to 1600 raises it by 600.
        return del.Run() && SetStat(holder, BossStatistic(place), StatOr(holder, BossStatistic(place), 0) + held);
    }

    ServerAnswer SetBossData(Player& p, const Json& args) {
        std::optional<std::int64_t> index = IntArg(args, "indexBoss");
        if (!index || *index < 0 || *index >= rules.bossPlaces)
            return Fail("InvalidParams", "indexBoss is a place from 0 to " + std::to_string(rules.bossPlaces - 1) + ".");
        int place = static_cast<int>(*index);
        // A player holds one place: the one it held before is left (its time is counted).
        Statement own(db, "SELECT place FROM boss_places WHERE player_id=?1");
        own.Bind(1, p.id);
        // The places are collected first, because Vacate deletes from the table that this query is
        // reading.
        std::vector<int> held;
        while (own.Step()) held.push_back(static_cast<int>(own.Int(0)));
        // Taking a place one already holds changes nothing; its start time runs on.
        if (std::find(held.begin(), held.end(), place) != held.end()) return Ok(Ladder());
        for (int h : held)
            if (!Vacate(h)) return Fail("InternalError", db.LastError());
        // The previous holder is removed and credited before the insert, which would otherwise
        // fail because place is the primary key.
        if (!Vacate(place)) return Fail("InternalError", db.LastError());
        Statement ins(db, "INSERT INTO boss_places(place, player_id, display_name, avatar, since) VALUES(?1, ?2, ?3, ?4, ?5)");
        // A player without a display name is shown by its id.
        ins.Bind(1, place).Bind(2, p.id).Bind(3, p.name.empty() ? p.id : p.name).Bind(4, AvatarIndex(p.avatar)).Bind(5, Now());
        if (!ins.Run()) return Fail("InternalError", db.LastError());
        // Puts a first-time holder on the board of this place at once with 0, while a total from
        // an earlier stay is kept.
        if (!Stat(p.id, BossStatistic(place)) && !SetStat(p.id, BossStatistic(place), 0)) return Fail("InternalError", db.LastError());
        return Ok(Ladder());
    }

    ServerAnswer Function(Player& p, const std::string& name, const Json& args) {
        // Names are compared exactly, with case. A new server function needs a line here, or
        // callers get CloudScriptNotFound.
        if (name == "CheckIn") return CheckIn(p);
        if (name == "UpdatePlayerStatistics") return UpdatePlayerStatisticsFunction(p, args);
        if (name == "CompleteFloor") return CompleteStage(p, "floor", floorCap);
        if (name == "CompleteSurvival") return CompleteStage(p, "survival", survivalCap);
        if (name == "LoadConfigUpgradeV2") return LoadConfigUpgradeV2(p);
        if (name == "UpgradeUnit") return UpgradeUnit(p, args);
        if (name == "SaveTeam") return SaveTeam(p, args);
        if (name == "GetAroundPlayer") return GetAroundPlayer(p, args);
        if (name == "AddGold") return AddGold(p, args);
        if (name == "ClaimMission") return ClaimMission(p, args);
        if (name == "GetBossData") return Ok(Ladder());
        if (name == "SetBossData") return SetBossData(p, args);
        return Fail("CloudScriptNotFound", "No server function is named " + name + ".");
    }

    ServerAnswer Dispatch(std::string_view session, const ServerCall& call, const Json& args) {
        // Login comes before the session test because it is the call that brings a session about.
        // The operations after it act for the player loaded here, whose id comes from the session
        // and not from the arguments.
        if (call.operation == "Login") return Login(args);
        if (session.empty()) return Fail("NotAuthenticated", Backend::kNotLoggedIn);
        std::optional<Player> p = LoadPlayer(session);
        // Reached when the session's id is not in this database.
        if (!p) return Fail("NotAuthenticated", "The session names no player.");
        const std::string& op = call.operation;
        if (op == "ExecuteFunction") return Function(*p, call.name, args);
        if (op == "UpdateDisplayName") return UpdateDisplayName(*p, args);
        if (op == "UpdateAvatarUrl") return UpdateAvatarUrl(*p, args);
        if (op == "UpdatePlayerStatistics") return UpdatePlayerStatistics(*p, args);
        if (op == "GetLeaderboard") return GetLeaderboard(args);
        if (op == "GetLeaderboardAroundPlayer") return GetLeaderboardAroundPlayer(*p, args);
        if (op == "GetUserData") return GetUserData(*p, args);
        if (op == "UpdateUserData") return UpdateUserData(*p, args);
        if (op == "GetTitleData") return GetTitleData(args);
        return Fail("InvalidOperation", "No operation is named " + op + ".");
    }
};

LocalServer::Config LocalServer::ShippedConfig(std::string databasePath, Clock clock) {
    std::filesystem::path data(Application::dataPath());
    Config c;
    c.databasePath = std::move(databasePath);
    c.clock = std::move(clock);
    // A missing file gives an empty text. Rules::From then logs an error and uses the built-in
    // rules.
    c.rulesJson = ReadFile(data / "Config" / "OnlineRules.json");
    // Seed and title data are used only while a database is being created. Changes to these files
    // have no effect on one that already exists.
    c.seedJson = ReadFile(data / "Backend" / "SeedPlayers.json");
    c.titleDataJson = ReadFile(data / "Backend" / "TitleData.json");
    if (c.seedJson.empty()) Log::Warning(kLog, "no seeded players (Backend/SeedPlayers.json): the boards start empty");
    if (c.titleDataJson.empty()) Log::Warning(kLog, "no title data (Backend/TitleData.json): no floors or survival levels");
    return c;
}

LocalServer::LocalServer(Config config) : impl_(std::make_unique<Impl>()) {
    impl_->config = std::move(config);
    // The rules come before the database, because seeding needs the starting Elo, the league
    // bounds and the number of boss places.
    impl_->rules = Rules::From(impl_->config.rulesJson);
    // The caps are counted in the title_data table, so they need the open and seeded database.
    if (impl_->OpenDatabase()) impl_->ReadCaps();
}

// Defined here because the unique_ptr can delete Impl only where its type is complete.
LocalServer::~LocalServer() = default;

bool LocalServer::IsOpen() const { return impl_->db.IsOpen(); }
const std::string& LocalServer::KeptAsidePath() const { return impl_->keptAside; }

ServerAnswer LocalServer::Handle(std::string_view sessionPlayerId, const ServerCall& call) {
    if (!impl_->db.IsOpen()) return Fail("ServiceUnavailable", "The backend's database is not available.");
    // Empty arguments mean an empty object. Malformed text becomes null and is refused by the next
    // test, before a transaction has begun.
    Json args = ParseOr(call.arguments.empty() ? std::string_view("{}") : std::string_view(call.arguments), Json());
    if (!args.is_object()) return Fail("InvalidParams", "The arguments are not a JSON object.");
    // One transaction per call: a refused or failed call changes nothing.
    if (!impl_->db.Begin()) return Fail("InternalError", impl_->db.LastError());
    ServerAnswer answer;
    try {
        answer = impl_->Dispatch(sessionPlayerId, call, args);
    } catch (const std::exception& e) {
        // Mostly a member of the wrong type, found when a method reads it. Because the exception
        // ends as an error answer, writes made before it are rolled back too.
        answer = Fail("InvalidParams", std::string("The arguments do not fit the call: ") + e.what());
    }
    if (answer.ok()) {
        if (!impl_->db.Commit()) {
            // A failed commit can leave the transaction open, and the Begin of the next call would
            // then fail.
            impl_->db.Rollback();
            return Fail("InternalError", impl_->db.LastError());
        }
    } else {
        impl_->db.Rollback();
    }
    return answer;
}

}  // namespace platform
