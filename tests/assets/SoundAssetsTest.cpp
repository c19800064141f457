// The shipped sounds: every sound name the game asks for has clips in the sound list, every
// clip has its WAV (mono, 22050 Hz, 16-bit, as long as the list says), no WAV is left over, and
// the interface sounds of the streaming-assets folder are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {

namespace fs = std::filesystem;

// The names the game's code asks the sound player for: the battle, its menus and HUD, the
// armory and the endings (the unit templates and skeletons add theirs, read below).
const char* const kCodeSounds[] = {
    "ArrowImpact", "ArrowVolley", "Attack", "BarricadeDestroy", "BUTTON_Spring_Press_mono", "CashGold",
    "DeadsRiseDirt", "DeadsWalking", "Defend", "DrawBow", "Eliminate", "EndExplosion", "EndSequence1",
    "EndSequence2", "EndSequence3", "EndSequence4", "Error", "FootstepBossGiant", "FootstepGiant", "FootstepGrass",
    "GemDestroy", "GemsCreate", "GemsDestroy", "Get_a_Star", "GiantBossDeath", "GiantBossLaugh", "GiantStatueBreak",
    "GiantStatueBreak2", "GiantThump", "GoldenVezuzida", "ImpactFlesh", "ImpactShield", "ImpactStone",
    "ManTheFort", "MinerGoldRush", "Open_Chest_key_turn", "Open_Chest_After_Open", "PickAxe", "pop_sparkle",
    "Rage", "ScrollOpen", "ShootBow", "SpawnMinion", "VezuzidaMadness", "SpellActivate", "Star_Chest_Full",
    "Star_Lands", "StatueDestroy", "StatueTurret", "StrikeShield", "Stun", "SummonElite", "SummonMinion",
    "Thunder", "UnitBuild-Cancel", "UnitCreate", "UnitSelected", "ArmoryUpgrade", "ArmoryUpgradeMax",
    // The defaults of a unit's sound fields.
    "Spawn", "Death", "Pain", "ImpactGeneric", "StrikeGeneric", "BlockGeneric",
};

// These are looked up as single WAV files in their own folder and never in the sound list, so they
// stay out of kCodeSounds.
const char* const kStreamingSounds[] = {"click", "star", "popup_open", "wrong_item", "magical_stars"};
// Music is looked up by clip name with Find, while the other sounds are looked up by group name.
const char* const kMusic[] = {"BattleMusic", "MenuMusic"};

// A file that cannot be opened reaches the parser as empty text. Callers skip a file without a
// result, so a broken template or skeleton only leaves its names out of the wanted set.
std::optional<platform::JsonValue> ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return platform::Json::Parse(text.str(), file.string());
}

// Every non-empty text under a key ending in "Sound", anywhere in a template.
void CollectSoundFields(const platform::JsonValue& value, std::set<std::string>& out) {
    if (value.IsObject()) {
        for (const auto& member : value.Members()) {
            const std::string& key = member.name;
            // The length test must come first: for a shorter key, size() - 5 would wrap around and
            // compare would throw. For "deathSound" the comparison starts at index 5, and the bare
            // key "Sound" matches too, from index 0.
            if (key.size() >= 5 && key.compare(key.size() - 5, 5, "Sound") == 0 && member.value.IsString() &&
                !member.value.AsString().empty())
                out.insert(member.value.AsString());
            // The walk also enters a member that was just collected; its text is neither object
            // nor array, so the recursion ends there.
            CollectSoundFields(member.value, out);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.Elements()) CollectSoundFields(element, out);
    }
}

// The texts of the skeletons' "Sound" events; "Step" is played as the footsteps.
void CollectSoundEvents(const platform::JsonValue& value, std::set<std::string>& out) {
    if (value.IsObject()) {
        if (value.Get("name").AsString() == "Sound") {
            const std::string sound = value.Get("string").AsString();
            // "Step" is no group name of its own, and collecting it would demand clips for a sound
            // that is never asked for under that name.
            if (!sound.empty() && sound != "Step") out.insert(sound);
        }
        // The walk goes on below an object that matched, so nested events are found at any depth.
        for (const auto& member : value.Members()) CollectSoundEvents(member.value, out);
    } else if (value.IsArray()) {
        for (const auto& element : value.Elements()) CollectSoundEvents(element, out);
    }
}

class SoundAssetsTest : public testing::Test {
protected:
    // Each test gets a new fixture and so loads the list afresh. The library is loaded before the
    // body runs, so the console is switched off only after loading.
    SoundAssetsTest() : library(platform::AudioClipLibrary::LoadFile(ASSETS_DIR "/Sounds/sounds.json")) {
        platform::Log::SetConsoleOutput(false);
    }
    platform::AudioClipLibrary library;
};

TEST_F(SoundAssetsTest, EverySoundTheGameAsksForHasClips) {
    // The set merges the names from code, templates and skeletons, so a sound asked for in several
    // places is checked once.
    std::set<std::string> wanted(std::begin(kCodeSounds), std::end(kCodeSounds));
    for (const auto& entry : fs::recursive_directory_iterator(ASSETS_DIR "/Resources"))
        if (entry.path().extension() == ".json")
            if (auto json = ReadJson(entry.path())) CollectSoundFields(*json, wanted);
    for (const auto& entry : fs::recursive_directory_iterator(ASSETS_DIR "/Skeletons"))
        if (entry.path().extension() == ".json")
            if (auto json = ReadJson(entry.path())) CollectSoundEvents(*json, wanted);
    // Neither name is in kCodeSounds, so they can only come from the files just read. Without this
    // check, a scan that found nothing would still pass on the code's names alone.
    EXPECT_TRUE(wanted.count("DeadsBite") && wanted.count("SpawnGiant")) << "templates and skeletons were read";

    std::set<std::string> groups;
    for (const auto& group : library.groups()) {
        groups.insert(group.name);
        EXPECT_FALSE(group.clips.empty()) << group.name;
        // The group name is derived again from each clip's name, so a clip filed under the wrong
        // group fails even when the group itself is wanted.
        for (const auto& clip : group.clips) EXPECT_EQ(SoundManager::GroupName(clip->name), group.name) << clip->name;
    }
    // The check runs one way only: a group that nobody asks for is no failure.
    for (const std::string& sound : wanted) EXPECT_TRUE(groups.count(sound)) << "no clips for the sound " << sound;
    for (const char* music : kMusic) EXPECT_NE(library.Find(music), nullptr) << music;
}

TEST_F(SoundAssetsTest, EveryClipHasItsWavAndNoWavIsLeftOver) {
    // An empty list would let the loop below pass without checking a single clip.
    ASSERT_FALSE(library.clips().empty());
    std::set<std::string> files;
    for (const auto& clip : library.clips()) {
        const std::string file = platform::AudioClipLibrary::ClipFilePath(clip->name);
        // Only the file name is kept, because the folder scan below compares names without their
        // directory.
        files.insert(fs::path(file).filename().string());
        std::optional<platform::WavInfo> info = platform::ReadWavInfo(ASSETS_DIR "/Sounds/" + clip->name + ".wav");
        // This has to stop the test, as the lines after it read through info.
        ASSERT_TRUE(info) << clip->name;
        EXPECT_EQ(info->channels, 1) << clip->name;
        EXPECT_EQ(info->sampleRate, 22050) << clip->name;
        EXPECT_EQ(info->bitsPerSample, 16) << clip->name;
        // The length may differ by one sample at most, about 0.000045 s at 22050 Hz.
        EXPECT_NEAR(info->seconds(), clip->length, 1.0 / 22050) << clip->name;
    }
    // Only the folder itself is scanned, not its subfolders, and sounds.json beside the clips is
    // passed over by its extension.
    for (const auto& entry : fs::directory_iterator(ASSETS_DIR "/Sounds")) {
        if (entry.path().extension() != ".wav") continue;
        EXPECT_TRUE(files.count(entry.path().filename().string())) << entry.path().filename() << " is in no group";
    }
}

TEST_F(SoundAssetsTest, TheInterfaceSoundsAreInTheStreamingAssetsFolder) {
    for (const char* name : kStreamingSounds) {
        // The std::string comes first because two C strings, the folder literal and name, cannot
        // be joined with +.
        std::optional<platform::WavInfo> info =
            platform::ReadWavInfo(std::string(ASSETS_DIR "/StreamingAssets/") + name + ".wav");
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->channels, 1) << name;
        EXPECT_GT(info->seconds(), 0.0) << name;
        EXPECT_LT(info->seconds(), 1.5) << name;
    }
}

}  // namespace
