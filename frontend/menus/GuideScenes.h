#pragma once
// The guide ("GameGuide"), the credits ("Credits"), the comic intro ("Intro") and the small
// shared components that screens put on their objects.
//
// GameGuide: panels tagged "Panel", one shown at a time (each an InfoPages of its own); Back or
// Escape goes to "MainMenu", the credits button to "Credits". Credits: Back or Escape goes to
// "GameGuide"; the privacy-policy button opens its page. Intro: the comic plays its panels one
// after another; its last step (SkipIntroAtEnd) or the skip button loads "Game".
#include <functional>
#include <string>
#include <vector>

#include "core/UnitType.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/render/Render.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class GameGuide : public platform::Component {
public:
    GameGuide() { UseSteps(platform::kStepUpdate); }

    platform::Ref<platform::GameObject> defaultPanel;

    void PickPanel(platform::GameObject* panel);
    void BackButton();
    void OpenCredits();

    std::string TypeName() const override { return "GameGuide"; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<platform::Ref<platform::GameObject>> panels_;
};

class Credits : public platform::Component {
public:
    Credits() { UseSteps(platform::kStepUpdate); }
    void BackButton();
    void PrivacyPolicyButton();
    std::string TypeName() const override { return "Credits"; }

protected:
    void Start() override;
    void Update() override;
};

class Intro : public platform::Component {
public:
    platform::Ref<platform::GameObject> skip;
    platform::Ref<platform::GameObject> introAnimationGameObject;
    platform::Ref<platform::GameObject> mainCamera;

    void Skip();
    std::string TypeName() const override { return "Intro"; }

protected:
    void Start() override;

private:
    bool skipped_ = false;
};

// The comic's own clock: shows its panels (children) one after another, `panelSeconds` of game
// time each, and raises `onEnd` after the last (the SkipIntroAtEnd step).
class IntroComic : public platform::Component {
public:
    float panelSeconds = 1.5f;
    int shownPanel = -1;
    platform::Event<> onEnd;
    std::string TypeName() const override { return "IntroComic"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    platform::Routine Play();
};

class SkipIntroAtEnd : public platform::Component {
public:
    platform::Ref<Intro> intro;
    void Skip();
    std::string TypeName() const override { return "SkipIntroAtEnd"; }
};

// ---------------------------------------------------------------- small shared components

struct AnimationAction {
    std::string name;
    platform::Event<> actionEvent;
    void InvokeAnimationAction() { actionEvent.Emit(); }
};

class AnimationActions : public platform::Component {
public:
    std::vector<AnimationAction> events;
    // Raises every entry of that name.
    void InvokeAnimationAction(const std::string& name);
    std::string TypeName() const override { return "AnimationActions"; }
};

class TextVersion : public platform::Component {
public:
    platform::Ref<platform::Text> txtVersion;
    std::string TypeName() const override { return "TextVersion"; }

protected:
    void Start() override;
};

class ChangeBackground : public platform::Component {
public:
    platform::Ref<platform::Image> imgBg;
    std::vector<std::string> spBg;
    void ChangeBG();
    std::string TypeName() const override { return "ChangeBackground"; }

protected:
    void Start() override { ChangeBG(); }
};

class ShowOrHideEnglish : public platform::Component {
public:
    platform::Ref<platform::GameObject> english;
    platform::Ref<platform::GameObject> alternate;
    std::string TypeName() const override { return "ShowOrHideEnglish"; }

protected:
    void OnEnable() override;
};

class SwitchPanels : public platform::Component {
public:
    platform::Ref<platform::GameObject> Menu;
    platform::Ref<platform::GameObject> Panel;
    void OnToggleClick(bool isActive);
    std::string TypeName() const override { return "SwitchPanels"; }

protected:
    void Awake() override;
};

// Cross-promotion of the maker's other game: the pop-up never shows.
class PopupAd : public platform::Component {
public:
    PopupAd() { UseSteps(platform::kStepUpdate); }
    platform::Ref<platform::GameObject> quillhavenAd;
    void QuillhavenAdButton();
    void QuillhavenAdButtonFullScreen() { QuillhavenAdButton(); }
    std::string TypeName() const override { return "PopupAd"; }

protected:
    void Update() override;
};

class DifficultyDisplay : public platform::Component {
public:
    std::string TypeName() const override { return "DifficultyDisplay"; }

protected:
    // On a device it hides itself; only the engine's editor shows the difficulty.
    void Start() override { gameObject()->SetActive(false); }
};

class AndroidLeaderboardButton : public platform::Component {
public:
    std::string TypeName() const override { return "AndroidLeaderboardButton"; }

protected:
    void Start() override { gameObject()->SetActive(false); }
};

class AudioSourcePlaybackOffset : public platform::Component {
public:
    float offset = 0;
    std::string TypeName() const override { return "AudioSourcePlaybackOffset"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

// A marquee for a label that may not fit its mask: when the text is wider than the component's
// own width, it scrolls left at `speedMove` units a second with a copy `distanceText` behind it.
class ScrollerText : public platform::Component {
public:
    ScrollerText() { UseSteps(platform::kStepUpdate); }

    platform::Ref<platform::Text> text;
    float speedMove = 30;
    float distanceText = 20;
    platform::Ref<platform::Mask> rectMask2D;
    float _maxWidth = 0;
    bool _isMoveText = false;
    float _exactlyWithOfText = 0;
    platform::Ref<platform::Text> _textClone;

    // Measures again one frame later and starts or stops the scrolling; `onAfterRefresh` gets
    // whether it scrolls.
    void Refresh(std::function<void(bool)> onAfterRefresh = {});
    float TextX() const;
    float CloneX() const;

    std::string TypeName() const override { return "ScrollerText"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    platform::Routine Init(std::function<void(bool)> onAfterRefresh);
    static float X(const platform::Ref<platform::Text>& t);
    static void SetX(const platform::Ref<platform::Text>& t, float x);
    platform::Ref<platform::Text> _targetTfText;
};

// "Lv {0}" with the level of a unit kind: the survival level in survival mode, otherwise the
// server-held level.
class txtLevelByUnit : public platform::Component {
public:
    platform::Ref<platform::Text> txtLevel;
    UnitTypes::Type type = UnitTypes::MINION;
    bool isSurvivalMode = false;
    void LoadLevel();
    std::string TypeName() const override { return "txtLevelByUnit"; }

protected:
    void Start() override;

private:
    platform::Connection loaded_;
};

// Its animator starts one frame after the object shows.
class AnimateAfterLoad : public platform::Component {
public:
    AnimateAfterLoad() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "AnimateAfterLoad"; }

protected:
    void OnEnable() override;
    void Update() override;
};

// Plays its animator's state again and again, each time after a constant plus a random wait
// (game seconds), so copies of one animation do not move in step.
class AnimationTimeOffset : public platform::Component {
public:
    std::string animation;
    float randomPeriodToWaitFor = 0;
    float constantPeriodToWaitFor = 0;
    void SetAnimation();
    std::string TypeName() const override { return "AnimationTimeOffset"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    void Schedule();
    platform::Routine PlayAfter(float seconds);
};

// The intro's canvas renders with the intro's own camera during the named comic states.
class IntroCameraSwitcher : public platform::Component {
public:
    IntroCameraSwitcher() { UseSteps(platform::kStepUpdate); }
    platform::Ref<platform::Camera> mainCamera;
    std::vector<std::string> exceptionScenes{"Scene7", "Scene8"};
    std::string TypeName() const override { return "IntroCameraSwitcher"; }

protected:
    void Update() override;
};

struct ClipboardExtension {
    static void CopyToClipboard(const std::string& str);
};

struct ConstFunc {
    static constexpr const char* anim_Blood = "Blood";
    static constexpr const char* sound_ArrowImpact = "ArrowImpact";
};

void BuildGameGuideScene(platform::Scene& scene);
void BuildCreditsScene(platform::Scene& scene);
void BuildIntroScene(platform::Scene& scene);
void RegisterGuideComponents(platform::ComponentRegistry& registry);
