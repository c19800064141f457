/*
 * Gives skeleton tests a known skeleton on disk and a way to check animation callbacks as plain
 * text. The fixture's constructor points the application at a temporary folder and writes the
 * soldier file there, so by the time a test body runs, Soldier() can go through the real loading
 * path. Journal hooks itself to the signals of one AnimationState and appends a line for each
 * callback in the order they arrive; tests then compare those lines as strings.
 */
#pragma once
// A small soldier skeleton written into a temporary data folder, and a recorder of animation
// callbacks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/App.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "tests/support/EngineFixture.h"

namespace skeleton_test {

using namespace platform;

// World pose in the setup pose: root (0, 0); hip (0, 1); arm (0.5, 1.25) turned 90 degrees;
// hand (0.25, 2.25) turned 120 degrees with world scale x 2.
inline constexpr std::string_view kSoldier = R"({
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 1},
    {"name": "arm", "parent": "hip", "x": 0.5, "y": 0.25, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 1, "y": 0.25, "rotation": 30, "scaleX": 2}
  ],
  "slots": [
    {"name": "root", "bone": "root"},
    {"name": "body", "bone": "hip", "attachment": "body"},
    {"name": "weapon", "bone": "hand", "attachment": "sword", "color": "ff000080"},
    {"name": "helm", "bone": "hip"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "root": {"StarEnemy": {"type": "point", "rotation": 15}},
      "body": {"body": {"width": 1, "height": 2, "sprite": "Units/Body"},
               "hitbox": {"type": "boundingbox", "vertices": [0, 0, 1, 0, 1, 2]}},
      "weapon": {"sword": {"x": 0.25, "rotation": 45, "width": 1.5, "height": 0.2}, "spear": {}}}},
    {"name": "gold", "attachments": {
      "weapon": {"sword": {"sprite": "GoldSword"}},
      "helm": {"crown": {}}}},
    {"name": "cap", "attachments": {
      "helm": {"cap": {}, "crown": {"sprite": "CapCrown"}}}}
  ],
  "events": [{"name": "Hit", "int": 1}, {"name": "Sound", "float": 1, "string": "Step"}],
  "animations": [
    {"name": "Run", "duration": 0.5,
     "events": [{"name": "Sound", "time": 0.375, "string": "Step2", "float": 0.5}, {"name": "Sound", "time": 0.125}],
     "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.25, "value": 20}, {"time": 0.5, "value": 0}]}}},
    {"name": "Attack", "duration": 1,
     "events": [{"name": "Hit", "time": 0.5, "int": 3}],
     "bones": {"hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 1, "y": 0}]}}},
    {"name": "Stand", "duration": 1, "events": [{"name": "Sound", "time": 0, "string": "Breath"}]},
    {"name": "Wave", "events": [{"name": "Greet", "time": 0.25}],
     "bones": {"arm": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 1, "curve": "stepped"},
                                 {"time": 0.75, "x": 3, "y": 1}]}}}
  ]
})";

// Creates the parent folders first, since opening a file stream does not. Writing to the same path
// again replaces the old text, and binary mode keeps line endings as given on every platform.
inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Data folder = the test's temporary folder, holding Skeletons/Soldier.json.
class SkeletonFixture : public testing_support::EngineTest {
protected:
    SkeletonFixture() {
        Application::SetDataPath(dataDir.str());
        WriteSkeleton("Soldier", kSoldier);
    }
    // Writes under the fixture's own folder, not under whatever data path is current. After a test
    // calls SetDataPath with another folder, files written here are no longer the ones being
    // loaded.
    void WriteSkeleton(const std::string& name, std::string_view text) {
        WriteFile(dataDir.path() / "Skeletons" / (name + ".json"), text);
    }
    // Loads at the time of the call from the data path then in force, so the result can change
    // within a test. A failed load gives null.
    std::shared_ptr<const SkeletonData> Soldier() { return SkeletonData::Load("Soldier"); }
};

// Every callback of a state as text: "start Run", "event Sound 0.125 Step", "complete Run".
class Journal {
public:
    // The handlers capture this object's address and nothing here disconnects them. The journal
    // must therefore stay in place and outlive the last callback of the state, and a copy of it
    // would not receive new lines.
    explicit Journal(AnimationState& state) {
        state.Start.Connect([this](TrackEntry& e) { Note("start", e); });
        state.Interrupt.Connect([this](TrackEntry& e) { Note("interrupt", e); });
        state.End.Connect([this](TrackEntry& e) { Note("end", e); });
        state.Dispose.Connect([this](TrackEntry& e) { Note("dispose", e); });
        state.Complete.Connect([this](TrackEntry& e) { Note("complete", e); });
        // An event line carries the event's name, time and string, but not its animation or its
        // int and float values. An event without a string leaves a trailing space, as in "event
        // Greet 0.25 ".
        state.AnimationEvent.Connect([this](TrackEntry&, const SkeletonEvent& e) {
            lines.push_back("event " + e.name() + " " + Number(e.time) + " " + e.stringValue);
        });
    }
    // Only the lines of one kind ("event", "complete", ...).
    std::vector<std::string> Of(std::string_view kind) const {
        std::vector<std::string> out;
        // Requires a space right after the kind, so that a kind does not match a longer word it
        // begins. The length test must come before the index into the line. Unlike Take, this
        // leaves the recorded lines in place.
        for (const std::string& line : lines)
            if (line.compare(0, kind.size(), kind) == 0 && line.size() > kind.size() && line[kind.size()] == ' ')
                out.push_back(line);
        return out;
    }
    // Hands over the lines and leaves the list empty, so the next call returns just what was
    // recorded since.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;

private:
    void Note(const char* what, TrackEntry& e) { lines.push_back(std::string(what) + " " + e.animation().name()); }
    static std::string Number(float f) {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits, so 0.125 prints as "0.125" and
        // 1 as "1". Expected strings in tests must be written that way.
        std::snprintf(text, sizeof text, "%g", f);
        return text;
    }
};

}  // namespace skeleton_test
