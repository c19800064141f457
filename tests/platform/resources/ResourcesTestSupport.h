/*
 * Supplies components whose hooks and fields leave traces a test can check, and a fixture that
 * turns JSON text into a loaded Template. The fixture's constructor points the application's data
 * path at a temporary folder, registers the components and empties the shared event list. A test
 * then passes JSON to Make, which writes the file and loads it through Resources. What the hooks
 * saw is read afterwards from the event list or from the component's own members.
 */
#pragma once
// Test components and a fixture that writes templates into a temporary Resources folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/resources/Resources.h"
#include "tests/support/EngineFixture.h"

namespace resources_test {

using namespace platform;

// Hook calls of every TestProbe, in call order ("Awake a", "OnEnable a").
inline std::vector<std::string>& Events() {
    // One list serves the whole test program, since a static in an inline function is shared by
    // the files that include it. It therefore outlives a test, and the fixture's constructor
    // clears it.
    static std::vector<std::string> events;
    return events;
}

// Records its hooks under its id.
class TestProbe : public Component {
public:
    std::string id;
    int hp = 10;
    void VisitFields(FieldVisitor& v) override {
        v.Visit("id", id);
        v.Visit("hp", hp);
    }

protected:
    void Awake() override { Events().push_back("Awake " + id); }
    void OnEnable() override { Events().push_back("OnEnable " + id); }
    void OnDisable() override { Events().push_back("OnDisable " + id); }
};

// Stored fields of every kind, links among them; remembers what Awake and OnEnable saw.
class TestMine : public Component {
public:
    int gold = 1;
    float speed = 0.5f;
    std::string label = "mine";
    std::vector<int> levels;
    Vector3 offset{0, 0, 0};
    ObjectLink<Transform> body;
    ObjectLink<TestProbe> sensor;
    ObjectLink<GameObject> owner;
    std::vector<ObjectLink<Transform>> points;

    // Gold is 1 unless something sets it, so -1 here means that Awake has not run.
    int goldSeenInAwake = -1;
    bool bodySeenInAwake = false;
    Vector3 positionSeenInOnEnable{-1, -1, -1};
    int timesAwake = 0;
    int timesEnabled = 0;

    void VisitFields(FieldVisitor& v) override {
        v.Visit("gold", gold);
        v.Visit("speed", speed);
        v.Visit("label", label);
        v.Visit("levels", levels);
        v.Visit("offset", offset);
        v.Visit("body", body);
        v.Visit("sensor", sensor);
        v.Visit("owner", owner);
        v.Visit("points", points);
    }
    void VisitState(FieldVisitor& v) override { v.Visit("timesEnabled", timesEnabled); }

protected:
    void Awake() override {
        ++timesAwake;
        goldSeenInAwake = gold;
        bodySeenInAwake = body.get() != nullptr;
    }
    void OnEnable() override {
        ++timesEnabled;
        positionSeenInOnEnable = transform()->position();
    }
};

// Not registered: stands for a component type the registry does not know.
class Unlisted : public Component {};

inline void RegisterTestComponents(ComponentRegistry& registry) {
    RegisterPlatformComponents(registry);
    registry.Register<TestProbe>("TestProbe");
    registry.Register<TestMine>("TestMine");
}

class TemplateFixture : public testing_support::EngineTest {
protected:
    TemplateFixture() {
        Application::SetDataPath((dataDir.path() / "assets").string());
        std::filesystem::create_directories(resourcesDir());
        RegisterTestComponents(ComponentRegistry::Global());
        Events().clear();
    }

    std::filesystem::path resourcesDir() const { return dataDir.path() / "assets" / "Resources"; }

    // Writes Resources/<path>.json.
    void Write(const std::string& path, const std::string& text) {
        // The name comes without extension and may hold folders: "Units/A" goes to
        // Resources/Units/A.json. Resources/Units is created first, because a file stream does not
        // create folders.
        std::filesystem::path file = resourcesDir() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is written out
        // before Make loads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    const Template* Make(const std::string& path, const std::string& text) {
        Write(path, text);
        return Resources::Load(path);
    }
};

}  // namespace resources_test
