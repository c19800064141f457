#pragma once
// The scene "Tournament": the tournament's home. TournamentMenu (the root) shows, by the
// tournament's state, the wait timer, the start screen, the ladder, the resume board or the
// win/loss screen, and offers the avatar choice, the gem shop and the achievements. The other
// components sit on its screens; every one reloads the tournament store when it opens.
#include <map>
#include <string>
#include <vector>

#include "battle/tournament/TournamentData.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/routines/Routine.h"

namespace platform {
class Button;
class ComponentRegistry;
class Scene;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Template;
class Text;
}  // namespace platform

class Personality;
class TournamentMenu;

// One card of the bracket: the portrait slot and the star of the player's card. Its look
// follows its animator's state ("ToBeRevealed", "AlreadyEliminated", "Eliminated", "Progress",
// "Highlight").
class TournamentCard : public platform::Component {
public:
    platform::Ref<platform::GameObject> profileImage;  // holds the portrait copy
    platform::Ref<platform::GameObject> star;
    platform::Ref<platform::Text> label;
    const platform::Template* portrait = nullptr;  // the portrait shown, if any
    float portraitScale = 1.0f;                    // the slot's own scale (the ladder's 1.1 is on top)

    TournamentCard() { UseSteps(platform::kStepUpdate); }
    // Shows a portrait template in the slot (or clears it for null).
    void ShowPortrait(const platform::Template* sprite);
    std::string TypeName() const override { return "TournamentCard"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

class TournamentLadder : public platform::Component {
public:
    platform::Ref<platform::Text> levelTitle, levelDescription, opponentName, continueText;
    platform::Ref<platform::GameObject> opponentProfileImage;
    platform::Ref<TournamentCard> playerCard, opponentCard, winnerCard, previousRoundCard, previousRoundOpponentCard;
    float lastDragTime = -100.0f;
    platform::Ref<platform::ScrollRect> scrollRect;
    platform::Ref<platform::RectTransform> gameLadderTransform;
    platform::Ref<platform::RectTransform> boundingBoxOfLadder;
    float timeSinceScreenOpened = 0.0f;
    bool isDragging = false;
    platform::Ref<TournamentMenu> tournamentMenu;

    TournamentLadder() { UseSteps(platform::kStepUpdate); }

    void OnBeginDrag();
    void OnDrag(platform::Vector2 delta);
    void OnEndDrag();
    void Scroll(platform::Vector2 delta);
    void PlayNextRound();
    void ContinueIfTournamentFinished();
    void Reset();
    // The template level of the current round (a random one when its name is unknown).
    const TournamentData::LevelData* getLevelToLoad();
    void FillTournamentLadder();
    void MoveScreenToPlayer(float rate);
    void AnimateCurrentRoundWinnersDelayed();
    void AnimatePreviousRoundLoserDelayed();
    // Every card in bracket order (card 0 the champion, 15..30 the first round).
    std::vector<TournamentCard*> Cards() const;

    std::string TypeName() const override { return "TournamentLadder"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    platform::Routine Open();
    platform::Routine AnimateCurrentRound();
    platform::Routine AnimatePreviousRound();
    platform::Vector2 pointer_{0, 0};
};

class TournamentGemSelector : public platform::Component {
public:
    platform::Ref<platform::GameObject> normalGem, hardGem, insaneGem;
    std::string TypeName() const override { return "TournamentGemSelector"; }

protected:
    void OnEnable() override;
};

class TournamentWaitTimer : public platform::Component {
public:
    platform::Ref<platform::Text> hoursText, minutesText, gemsToSkipText;
    platform::Ref<platform::GameObject> waitBoard, readyToStartBoard;
    platform::Ref<platform::RectTransform> barTransform;
    TournamentWaitTimer() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "TournamentWaitTimer"; }

protected:
    void Update() override;
};

class TournamentWinInfo : public platform::Component {
public:
    platform::Ref<platform::Text> difficulty, avatar, crownsTotal;
    std::string TypeName() const override { return "TournamentWinInfo"; }

protected:
    void OnEnable() override;
};

class TournamentWinLossScreen : public platform::Component {
public:
    platform::Ref<platform::GameObject> winScreen, lossScreen;
    platform::Ref<TournamentMenu> tournamentMenu;
    platform::Ref<platform::Text> gemsToContinueText;
    int gemCostToContinue = 100;

    TournamentWinLossScreen() { UseSteps(platform::kStepUpdate); }
    void GiveUp();
    void ContinueAfterLosing();
    std::string TypeName() const override { return "TournamentWinLossScreen"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;
};

class ProfileDisplayPicture : public platform::Component {
public:
    struct AvatarProfile {
        std::string name;
        const platform::Template* profile = nullptr;
    };
    std::vector<AvatarProfile> avatars;
    platform::Ref<TournamentCard> profile;  // the portrait slot
    void UpdateProfile();
    std::string TypeName() const override { return "ProfileDisplayPicture"; }

protected:
    void OnEnable() override;
};

class AvatarSelectMenu : public platform::Component {
public:
    struct AvatarSelect {
        std::string name;
        platform::Ref<platform::Image> locked, unlocked, selected;
        platform::Ref<platform::GameObject> padlock;
    };
    std::vector<AvatarSelect> avatars;
    platform::Ref<platform::Text> requiredCrownsText, profileTitle, profileDescription;
    platform::Ref<ProfileDisplayPicture> displayPicture;
    platform::Ref<platform::GameObject> largeProfiles;
    std::string avatarToSelect;
    platform::Ref<platform::Button> okButton;

    void UpdateAvatars();
    void SelectAvatar(const std::string& avatar);
    void LockInAvatar();
    std::string TypeName() const override { return "AvatarSelectMenu"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

class ResumeBoard : public platform::Component {
public:
    platform::Ref<platform::Text> difficulty, round;
    std::string TypeName() const override { return "ResumeBoard"; }

protected:
    void OnEnable() override;
};

// The rewarded advert after a tournament battle (no reward is granted).
class ShowTournamentAd : public platform::Component {
public:
    std::string TypeName() const override { return "ShowTournamentAd"; }

protected:
    void Start() override;
};

// The confirmation that leads into the tournament from elsewhere.
class AreYouSureForTournament : public platform::Component {
public:
    void ContinueToTournament();
    std::string TypeName() const override { return "AreYouSureForTournament"; }
};

class TournamentMenu : public platform::Component {
public:
    static TournamentMenu* instance() { return instance_.get(); }
    static void ResetForTests();
    // Under --autoplay: the tournament has reached its win or loss screen.
    static inline bool autoplayFinished = false;

    platform::Ref<platform::GameObject> tournamentBoard, tournamentScreen, timerScreen, resumeScreen, startScreen,
        mainCanvas, winLossCanvas, avatarSelection, backButton, topRightMenu, trophyRoom, tournamentMusic;
    platform::Ref<platform::Text> crownsText, normalCrowns, hardCrowns, insaneCrowns;
    std::map<std::string, const platform::Template*> avatars;  // preloaded portraits by name

    TournamentMenu() { UseSteps(platform::kStepUpdate); }

    void StartTournament(int difficulty);
    void SkipTimer();
    void Back();
    void OpenShop();
    void OpenAchievements();
    void ShowRelevantScreen();
    void HideScreens();
    // The resume board's button: on to the ladder of the running tournament.
    void ResumeTournament();
    void OpenAvatarSelection();
    void CloseAvatarSelection();
    // The screen on show ("timer", "start", "ladder", "resume", "winloss"), for the dump.
    std::string shownScreen;

    std::string TypeName() const override { return "TournamentMenu"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine PreloadPortrait(std::string name);
    void Autoplay();
    float autoplayScreenSince_ = -1.0f;
    std::string autoplayScreen_;
    static inline platform::Ref<TournamentMenu> instance_;
};

// The gem shop (its screen belongs to the shop); the tournament's buttons open it here.
void OpenGemShop();

// Builds the scene "Tournament" and registers its component types.
void BuildTournamentScene(platform::Scene& scene);
void RegisterTournamentScreenComponents(platform::ComponentRegistry& registry);
