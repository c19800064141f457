#pragma once
// TournamentData: the knockout tournament's saved state and rules. Sixteen players, four rounds
// (first round, quarter finals, semi finals, final) on levels drawn at random; winning all four
// gives a crown of the difficulty, a loss ends the run and starts a 3 h wait. Crowns unlock
// avatars, each giving the player's army one perk in tournament battles.
//
// The state is static, stored as one JSON record under "tournament". The editor-made template
// "TournamentData" gives the avatars and levels; the opponents are the Personality templates
// under "Personalities". The wait counts whole seconds of the UTC wall clock (injectable).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/tournament/Personality.h"
#include "platform/object/Component.h"

class TournamentData : public platform::Component {
public:
    enum class STATE : int { WAITING = 0, READY_TO_START = 1, IN_PROGRESS = 2, WIN_LOSS = 3 };
    enum class AvatarType : int { NONE = 0, MINER = 1, ZEDUVUDURI = 2, PELTHAR = 3, VEZUZIDA = 4, VORAKEL = 5, GIANT = 6 };
    static constexpr int AvatarTypeCount = 7;

    struct AvatarData {
        int crownsRequired = 0;
        std::string name;
        std::string description;  // localisation term
        void VisitFields(platform::FieldVisitor& v);
    };
    struct LevelData {
        std::string levelTitle;        // localisation term
        std::string levelName;         // the battle loads "Levels/Tournament/" + levelName
        int upgradePoints = 0;         // armoury points for that round
        std::string levelDescription;  // localisation term
        void VisitFields(platform::FieldVisitor& v);
    };

    static constexpr const char* kRecordKey = "tournament";
    static constexpr const char* kTemplatePath = "TournamentData";
    static constexpr const char* kPersonalitiesFolder = "Personalities";
    static constexpr const char* kDefaultAvatar = "Miner";
    static constexpr std::int64_t SECONDS_TO_WAIT = 10800;
    static constexpr int NUM_ROUNDS = 5;
    // What a draw needs: two TOP, four MID and two BOTTOM named opponents, seven fillers, five levels.
    static constexpr int kTopNeeded = 2, kMidNeeded = 4, kBottomNeeded = 2, kFillersNeeded = 7, kLevelsNeeded = 5;

    // Template data.
    std::vector<AvatarData> avatars;
    std::vector<LevelData> levels;
    // Filled at load: every opponent by type, and the template each came from.
    std::map<Personality::Type, std::unique_ptr<Personality>> personalities;
    std::map<Personality::Type, std::string> personalityPaths;

    // ---- the static state ----
    static inline int crownsNormal = 0, crownsHard = 0, crownsInsane = 0;
    static inline std::string avatar = kDefaultAvatar;
    static inline int tier = 5;  // 4 first round, 3 quarter finals, 2 semi finals, 1 final, <= 0 won
    static inline bool isLoaded = false;
    static inline bool hasStarted = false;
    static inline std::int64_t lastTournamentFinishTime = 0;  // s since 1970 UTC
    static inline bool shouldShowWinLoss = false;
    static inline int difficulty = 0;  // 0 normal, 1 hard, 2 insane
    // List k holds 2^k entries; list 4 is the first round, list 0 the champion.
    static inline std::vector<std::vector<Personality::Type>> tournamentTree;
    static inline std::vector<std::string> roundLevels;  // entry t: the level of the match at tier t
    static inline std::unique_ptr<TournamentData> data;
    // Whether the loaded template and opponents can make a bracket (see ValidateTemplates).
    static inline bool canDraw = false;

    static void Load();
    static void Save();
    static void GenerateTournament();
    static void Reset() { GenerateTournament(); }
    static void StartTournament(int difficulty);
    static void ContinueTournament();
    static void ProgressToNextRound();
    static void FinishTournament();
    static STATE GetTournamentState();
    static bool HasWonTournament() { return tier <= 0; }
    static int TotalCrowns() { return crownsNormal + crownsHard + crownsInsane; }
    static std::int64_t UnixTimeNow();
    static std::int64_t SecondsToWait();
    static int GemCostToSkip() { return static_cast<int>(SecondsToWait() / 60); }
    static void SkipWaiting();
    // The player's opponent `offset` rounds back (0 the current round), or null.
    static Personality* GetOpponent(int offset);
    static std::string GetTournamentRound();
    static const AvatarData* GetAvatarData(const std::string& name);
    static bool IsAvatarUnlocked(const std::string& name);
    static void SetAvatar(const std::string& name);
    static AvatarType GetAvatarType();
    static Personality* GetAndRemovePersonalityOfTier(Personality::Tier tier, std::vector<Personality*>& personalities);
    static Personality::Type personalityTypeFromString(const std::string& s) { return Personality::TypeFromName(s); }
    // The template path of an opponent (for Game::personalityToLoad); empty when unknown.
    static std::string PersonalityPath(Personality::Type type);
    // Whether a name is one of the template's avatars (and so safe inside a resource path).
    static bool IsKnownAvatar(const std::string& name);
    // Empty when the loaded data can make a bracket; else what is missing.
    static std::string ValidateTemplates();
    // The record as stored.
    static std::string RecordText();
    // Back to the program-start values (tests and the reset list).
    static void ResetForTests();

    std::string TypeName() const override { return "TournamentData"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    static void LoadTemplates();
};
