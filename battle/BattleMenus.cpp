/*
 * Runs the intro scroll before a battle and the pause menu during it; both hold the battle by
 * setting the global time scale to 0 and release it with 1. The scroll takes its texts from the
 * current Level in Load, and Close starts the Game. The pause menu refreshes its toggles and
 * panels each time it is enabled, and its toggles write to SoundSettingsData before the mixer
 * snapshot is applied. Unset links and absent singletons are skipped.
 */
#include "battle/BattleMenus.h"

#include "ads/AdsManager.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "core/SoundManager.h"
#include "core/SoundSettingsData.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

namespace {

// The level's texts are translation keys; until a translation table is loaded the key itself
// is what the player reads.
std::string Localised(const std::string& key) { return platform::Localization::Translate(key); }

void SetText(platform::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void SetShown(platform::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void StartOfGameScroll::Start() {
    // The battle waits behind the scroll.
    platform::Time::SetTimeScale(0);
}

void StartOfGameScroll::Load() {
    Level* level = Level::instance();
    if (!level) {
        platform::Log::Warning("battle", "intro scroll: no level to describe");
        return;
    }
    SetShown(endlessDeadSurvivorsDisplay.get(), level->GetGameType() == Level::GAME_TYPE::ENDLESS_DEADS);
    SetText(title.get(), Localised(level->title));
    SetText(description.get(), Localised(level->description));
    SetText(objective.get(), Localised(level->toWin));
    platform::Camera* cam = platform::Camera::main();
    // Without a main camera the sound is placed at the origin.
    SoundManager::PlayRandomSound("ScrollOpen", cam ? cam->transform()->position() : platform::Vector3(0, 0, 0), 1.0f,
                                  false, 128, SoundManager::MIXER_GROUP::DEFAULT);
}

void StartOfGameScroll::Close() {
    gameObject()->SetActive(false);
    platform::Time::SetTimeScale(1);
    if (Game* game = Game::instance()) game->StartGame();
    // Emitted last, and even when there is no Game, so listeners run with the scroll hidden, time
    // running and StartGame already returned.
    onClosed.Emit();
}

void StartOfGameScroll::VisitState(platform::FieldVisitor& v) {
    // A scroll without a title link reports an empty string.
    std::string t = title ? title->text : std::string();
    v.Field("title", t);
}

void PauseMenu::OnEnable() {
    platform::Time::SetTimeScale(0);
    // Makes MusicToggle and SoundToggle return at once while the toggles are being filled, so
    // showing the stored settings cannot write them back or reapply the snapshot.
    loading_ = true;
    if (platform::Toggle* t = toggleMusic.get()) t->SetIsOnWithoutNotify(SoundSettingsData::IsMusicEnabled());
    if (platform::Toggle* t = toggleSound.get()) t->SetIsOnWithoutNotify(SoundSettingsData::IsSoundEnabled());
    loading_ = false;
    if (Level* level = Level::instance()) {
        using GT = Level::GAME_TYPE;
        const GT type = level->GetGameType();
        // Five types share the campaign panel. All three panels are set on every enable, so one
        // left from another type is hidden; a type matching none of the tests shows no panel.
        const bool campaign = type == GT::CAMPAIGN || type == GT::BATTLE || type == GT::SHADOW_TOWER ||
                              type == GT::SURVIVAL || type == GT::SAND_BOX;
        SetShown(campaignMenu.get(), campaign);
        SetShown(tournamentMenu.get(), type == GT::TOURNAMENT);
        SetShown(endlessDeadMenu.get(), type == GT::ENDLESS_DEADS);
    }
    // Closed on every enable, so it does not reappear if it was showing when the menu was last
    // disabled.
    SetShown(areyouSure.get(), false);
    if (AdsManager* ads = AdsManager::instance()) ads->CheckAdsInter();
}

void PauseMenu::Update() {
    // Nothing may restart the battle behind the menu.
    platform::Time::SetTimeScale(0);
}

// Any way of disabling the menu resumes time, and at scale 1 whatever was in force before.
void PauseMenu::OnDisable() { platform::Time::SetTimeScale(1); }

void PauseMenu::MusicToggle() {
    if (loading_) return;
    platform::Toggle* t = toggleMusic.get();
    if (!t) return;
    // Stored before the snapshot call, so the new setting is already in place when the mixer
    // changes.
    SoundSettingsData::SetMusicEnabled(t->isOn);
    SoundSettingsData::ApplyAudioMixerSnapshot(0.5f);
}

void PauseMenu::SoundToggle() {
    if (loading_) return;
    platform::Toggle* t = toggleSound.get();
    if (!t) return;
    SoundSettingsData::SetEffectsEnabled(t->isOn);
    SoundSettingsData::ApplyAudioMixerSnapshot(0.5f);
}

void PauseMenu::VisitState(platform::FieldVisitor& v) {
    // A missing toggle is reported as off.
    bool music = toggleMusic && toggleMusic->isOn;
    bool sound = toggleSound && toggleSound->isOn;
    v.Field("toggleMusic", music);
    v.Field("toggleSound", sound);
}
