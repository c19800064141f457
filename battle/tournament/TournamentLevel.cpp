/*
 * Brings the chosen opponent into a tournament battle, pays timed gold gifts in the deathmatch
 * variant and leaves a won battle under autoplay. Start turns the path in Game::personalityToLoad
 * into a live Personality and hands it this level through Init; with no path it uses the
 * personality already held. SuperDeathMatchLevel::Update calls BaseUpdate itself, so its gift pass
 * runs between the base step and AutoplayLeave.
 */
#include "battle/tournament/TournamentLevel.h"

#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/tournament/Personality.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"

using platform::Log;

namespace {
constexpr const char* kLog = "tournament";
}  // namespace

void TournamentLevel::Start() {
    Log::Info(kLog, "Load level");
    if (!Game::personalityToLoad.empty()) {
        const std::string path = Game::personalityToLoad;
        const platform::Template* t = platform::Resources::Load(path);
        platform::GameObject* go = t ? platform::Resources::Instantiate(t) : nullptr;
        Personality* p = go ? go->GetComponent<Personality>() : nullptr;
        if (p) {
            Log::Info(kLog, "Load personality: %s", Personality::TypeName(p->type));
            personality = platform::Ref<Personality>(p);
            p->Init(this);
        } else {
            Log::Error(kLog, "no opponent template with a Personality at '%s'; the battle has no opponent", path.c_str());
            // The template was instantiated but has no Personality, so the stray object is
            // removed.
            if (go) platform::Object::Destroy(go);
        }
        // Cleared after success and failure alike, so a later Start does not load this opponent
        // again.
        Game::personalityToLoad.clear();
    } else if (Personality* p = personality.get()) {
        p->Init(this);
    }
}

void TournamentLevel::Update() {
    BaseUpdate();
    AutoplayLeave();
}

void TournamentLevel::AutoplayLeave() {
    Game* game = Game::instance();
    if (!Game::autoplay || autoplayLeft_ || !game || !game->hasEnded) return;
    const float now = platform::Time::unscaledTime();
    // Negative means not stamped yet, so only the first frame after the end sets it. Unscaled time
    // keeps the wait running at time scale 0.
    if (endedAt_ < 0) endedAt_ = now;
    // A loss leaves by itself once its result is due; a win waits on the win screen.
    const bool won = game->winningTeam && game->winningTeam == game->friendlyTeam.get();
    if (!won || now - endedAt_ < Game::RESULT_DELAY + 0.5f) return;
    // Set before Quit, so later frames return early and Quit is called once.
    autoplayLeft_ = true;
    game->Quit();
}

void SuperDeathMatchLevel::GoldGift::VisitFields(platform::FieldVisitor& v) {
    v.Visit("friendlyAmount", friendlyAmount);
    v.Visit("enemyAmount", enemyAmount);
    v.Visit("time", time);
    v.Visit("message", message);
    v.Visit("hasGifted", hasGifted);
}

void SuperDeathMatchLevel::VisitFields(platform::FieldVisitor& v) {
    TournamentLevel::VisitFields(v);
    v.Visit("goldGifts", goldGifts);
}

void SuperDeathMatchLevel::Start() { TournamentLevel::Start(); }

void SuperDeathMatchLevel::Update() {
    BaseUpdate();
    Game* game = Game::instance();
    if (game && game->friendlyTeam && game->enemyTeam)
        for (GoldGift& g : goldGifts) {
            // The comparison is strict: a gift with time 30 is paid on the first frame the timer
            // is past 30, and hasGifted keeps it from being paid again.
            if (g.hasGifted || !(static_cast<float>(g.time) < spawnGroupTimer)) continue;
            game->friendlyTeam->gold += g.friendlyAmount;
            game->enemyTeam->gold += g.enemyAmount;
            g.hasGifted = true;
            ShowTutorialMessage(g.message);
            Invoke([this] { DelayedHideMessage(); }, 5.0f);
        }
    AutoplayLeave();
}
