/*
 * Builds preference keys from slot, difficulty and level, and keeps the smallest play time under
 * each. Saving reads through GetPlayTime first, and that read moves any time left under a
 * difficulty name, so a new time also competes with those older ones. The difficulty comes from
 * the slot's stored record, not from the value CampaignData holds in memory.
 */
#include "modes/classic/LevelConfig.h"

#include <charconv>
#include <vector>

#include "modes/classic/CampaignData.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using platform::Prefs;

namespace {
constexpr const char* kLog = "campaign";
constexpr std::string_view kDifficultyTerms[] = {"Normal", "Hard", "Insane"};
}  // namespace

std::string LevelConfig::Key(int slot, int difficulty, int level) {
    return std::string(kKeyPrefix) + std::to_string(slot) + "_" + std::to_string(difficulty) + "_" +
           std::to_string(level);
}

std::string LevelConfig::NamedKey(int slot, std::string_view difficultyName, int level) {
    return std::string(kKeyPrefix) + std::to_string(slot) + "_" + std::string(difficultyName) + "_" +
           std::to_string(level);
}

std::string LevelConfig::GetSaveSlotFromIndex(int slot, int level) {
    return Key(slot, CampaignData::GetSaveSlotDifficulty(slot), level);
}

int LevelConfig::LevelNumber(std::string_view levelToLoad) {
    constexpr std::string_view kLevel = "Level";
    // On a shorter text substr yields what there is, so the comparison fails and the substr below
    // cannot start past the end.
    if (levelToLoad.substr(0, kLevel.size()) != kLevel) return 0;
    const std::string_view rest = levelToLoad.substr(kLevel.size());
    int value = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The whole rest must be digits: "Level12" gives 12, while "Level12b", "Level" and a number
    // too large for int give 0.
    if (error != std::errc() || end != rest.data() + rest.size()) return 0;
    return value;
}

void LevelConfig::MoveNamedTime(int slot, int difficulty, int level, const std::string& key) {
    // A slot without a stored difficulty arrives here as -1, which has no term to look up.
    if (difficulty < 0 || difficulty > 2) return;
    // Every name the difficulty had in any language, and the untranslated term.
    std::vector<std::string> names{std::string(kDifficultyTerms[difficulty])};
    for (const auto& language : platform::Localization::languages())
        names.push_back(platform::Localization::TextIn(kDifficultyTerms[difficulty], language.name));
    int best = -1;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const std::string old = NamedKey(slot, name, level);
        if (!Prefs::HasKey(old)) continue;
        const int value = Prefs::GetInt(old, -1);
        // The smallest time wins: 95 under one name and 80 under another leave 80. Negative values
        // are never candidates.
        if (value >= 0 && (best < 0 || value < best)) best = value;
        // Deleting at once also means that a name shared by two languages is counted only once.
        Prefs::DeleteKey(old);
    }
    if (best < 0) return;
    Prefs::SetInt(key, best);
    platform::Log::Info(kLog, "best time of level %d moved to its difficulty number", level);
}

int LevelConfig::GetPlayTime(int slot, int level) {
    const int difficulty = CampaignData::GetSaveSlotDifficulty(slot);
    const std::string key = Key(slot, difficulty, level);
    if (!Prefs::HasKey(key)) MoveNamedTime(slot, difficulty, level, key);
    // Asked again because the move may just have created the key.
    return Prefs::HasKey(key) ? Prefs::GetInt(key, -1) : -1;
}

void LevelConfig::SavePlayTime(std::string_view levelToLoad, int playTime) {
    const int level = LevelNumber(levelToLoad);
    const int slot = CampaignData::saveSlotIndex;
    const int stored = GetPlayTime(slot, level);
    // With 90 stored, 85 replaces it and 90 or more writes nothing.
    if (stored < 0 || playTime < stored) Prefs::SetInt(GetSaveSlotFromIndex(slot, level), playTime);
}

void LevelConfig::ResetSlot(int) {}

void LevelConfig::SaveLevel(int) {}
