/*
 * Feeds template files written into the fixture's resources folder to CheckAssets and compares the
 * strings it returns. The first test puts one file at a time in the folder, with at most one
 * mistake in it, and matches the wording of the report. The second spreads files over several
 * subfolders and looks at coverage, order and a folder that does not exist.
 */
#include <gtest/gtest.h>

#include "platform/resources/AssetChecker.h"
#include "tests/platform/resources/ResourcesTestSupport.h"

namespace resources_test {
namespace {

using AssetsCheckerTest = TemplateFixture;

TEST_F(AssetsCheckerTest, ReportsEachKindOfProblem) {
    ComponentRegistry registry;
    RegisterTestComponents(registry);
    struct Case {
        const char* path;
        const char* json;
        // Searched for as a substring of the report, so a row can leave out the file and object
        // prefix, as Nested does.
        const char* problem;  // empty: the template is valid
    };
    // A full report reads file path, object path, then the fault: in "Type: Type/Arm: ..." the
    // unnamed root is called Type after its file, and Arm is its child.
    const Case cases[] = {
        {"Good", R"({"name": "Good", "components": [{"type": "Transform"}, {"type": "TestMine", "fields":
            {"gold": 2, "body": "Body", "sensor": "Body", "owner": ".", "points": ["Body"]}}],
            "children": [{"name": "Body", "components": [{"type": "TestProbe", "fields": {"id": "b"}}]}]})",
         ""},
        {"Syntax", R"({"name": )", "Syntax: not valid JSON"},
        {"Shape", R"({"children": {}})", "Shape: children: expected array"},
        {"NodeKey", R"({"nmae": "x"})", "NodeKey: nmae: unknown key"},
        {"Type", R"({"children": [{"name": "Arm", "components": [{"type": "Catapult"}]}]})",
         "Type: Type/Arm: unknown component type 'Catapult'"},
        {"Field", R"({"components": [{"type": "TestMine", "fields": {"gld": 2}}]})", "Field: Field: TestMine: unknown field 'gld'"},
        {"Nested", R"({"components": [{"type": "TestMine", "fields": {"offset": {"x": 1, "w": 2}}}]})",
         "unknown field 'offset.w'"},
        {"Value", R"({"components": [{"type": "TestMine", "fields": {"label": 5}}]})", "Value: TestMine.label: expected string"},
        {"TransformField", R"({"components": [{"type": "Transform", "fields": {"localPosition": [1, 2]}}]})",
         "Transform.localPosition: expected object"},
        {"Link", R"({"components": [{"type": "TestMine", "fields": {"body": "Body/Missing"}}], "children": [{"name": "Body"}]})",
         "Link: Link: TestMine.body: link 'Body/Missing' names no object of the template"},
        {"LinkType", R"({"components": [{"type": "TestMine", "fields": {"sensor": "Body"}}], "children": [{"name": "Body"}]})",
         "TestMine.sensor: link 'Body' names an object without a TestProbe"},
    };
    for (const Case& c : cases) {
        // A file left over from the previous row would be checked again and break the count of
        // exactly one problem below.
        std::filesystem::remove_all(resourcesDir());
        std::filesystem::create_directories(resourcesDir());
        Write(c.path, c.json);
        std::vector<std::string> problems = CheckAssets(resourcesDir().string(), registry);
        if (*c.problem == '\0') {
            EXPECT_TRUE(problems.empty()) << c.path << ": " << (problems.empty() ? "" : problems.front());
            continue;
        }
        // ASSERT_EQ leaves the test on a wrong count, which keeps problems[0] below from indexing
        // an empty vector.
        ASSERT_EQ(problems.size(), 1u) << c.path << ": " << (problems.empty() ? "none" : problems.back());
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST_F(AssetsCheckerTest, ChecksEveryFileUnderTheFolder) {
    Write("A/One", R"({"components": [{"type": "Nope"}]})");
    Write("B/Deep/Two", R"({"components": [{"type": "Nope"}]})");
    Write("C/Fine", R"({})");
    std::vector<std::string> problems = CheckAssets(resourcesDir().string());
    ASSERT_EQ(problems.size(), 2u);
    // rfind with start 0 can match only at index 0, so this is a starts-with test. It also fixes
    // the order of reports, A/One before B/Deep/Two.
    EXPECT_EQ(problems[0].rfind("A/One:", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("B/Deep/Two:", 0), 0u) << problems[1];
    // An absent folder has to give at least one problem, so a mistyped path does not pass as a
    // valid set of assets.
    EXPECT_FALSE(CheckAssets((dataDir.path() / "absent").string()).empty());
}

}  // namespace
}  // namespace resources_test
