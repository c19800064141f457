#pragma once
// The level of every tournament battle: it brings the chosen opponent (Game::personalityToLoad)
// into the battle when it starts. SuperDeathMatchLevel adds timed gold gifts to both armies.
#include <string>
#include <vector>

#include "battle/Level.h"

class TournamentLevel : public Level {
public:
    GAME_TYPE GetGameType() override { return GAME_TYPE::TOURNAMENT; }
    std::string TypeName() const override { return "TournamentLevel"; }

protected:
    // Once, before the level's first frame: the opponent is made and merged into the battle.
    void Start() override;
    void Update() override;
    // Under --autoplay nobody taps the win screen: the battle is left for the ladder once the
    // result has been on screen a moment.
    void AutoplayLeave();

private:
    bool autoplayLeft_ = false;
    float endedAt_ = -1.0f;  // real time the battle ended, under autoplay
};

class SuperDeathMatchLevel : public TournamentLevel {
public:
    struct GoldGift {
        int friendlyAmount = 0;
        int enemyAmount = 0;
        int time = 0;  // s of the level's spawn timer
        std::string message;  // localisation term
        bool hasGifted = false;
        void VisitFields(platform::FieldVisitor& v);
    };
    std::vector<GoldGift> goldGifts;

    std::string TypeName() const override { return "SuperDeathMatchLevel"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void DelayedHideMessage() { HideTutorialMessage(); }

protected:
    void Start() override;
    void Update() override;
};
