// The preference store: typed values and defaults, what reaches the file and when, corrupt
// files, failed saves, and the static façade.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

namespace platform {
namespace {

using prefs_test::ReadText;
using prefs_test::TempFolder;
using prefs_test::WriteText;

// Selects which typed setter a case uses and which getter must return its value.
enum class Kind { Int, Float, Text };

// One key with its value. Only the field matching kind counts; the other two are fillers.
struct Stored {
    const char* key;
    Kind kind;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string text;
};

const std::vector<Stored>& StoredCases() {
    // Values that a text format easily damages: integer limits, the smallest denormal, negative
    // zero, a whole float that must not come back as an int, control characters and an empty key.
    // The NUL is appended as a separate string because building from a literal stops at the first
    // NUL.
    static const std::vector<Stored> cases = {
        {"zero", Kind::Int, 0, 0.0f, ""},
        {"intMax", Kind::Int, std::numeric_limits<std::int32_t>::max(), 0.0f, ""},
        {"intMin", Kind::Int, std::numeric_limits<std::int32_t>::min(), 0.0f, ""},
        {"tenth", Kind::Float, 0, 0.1f, ""},
        {"floatMax", Kind::Float, 0, std::numeric_limits<float>::max(), ""},
        {"tiny", Kind::Float, 0, std::numeric_limits<float>::denorm_min(), ""},
        {"negZero", Kind::Float, 0, -0.0f, ""},
        {"whole", Kind::Float, 0, 3.0f, ""},
        {"empty", Kind::Text, 0, 0.0f, ""},
        {"plain", Kind::Text, 0, 0.0f, "campaign0"},
        {"escapes", Kind::Text, 0, 0.0f, std::string("q\" b\\ nl\n ctrl\x01 nul") + std::string(1, '\0') + "end"},
        {"unicode \xC3\xA9", Kind::Text, 0, 0.0f, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"", Kind::Text, 0, 0.0f, "empty key"},
        {"json", Kind::Text, 0, 0.0f, R"({"Datas":[{"a":1}]})"},
    };
    return cases;
}

// The setter alone decides the stored type, so kind must match the field that was filled in.
void Put(PreferenceStore& store, const Stored& s) {
    switch (s.kind) {
        case Kind::Int: store.SetInt(s.key, s.i); break;
        case Kind::Float: store.SetFloat(s.key, s.f); break;
        case Kind::Text: store.SetString(s.key, s.text); break;
    }
}

// Each value reads back exactly as its own type, and as the given default as any other type.
void ExpectStored(PreferenceStore& store, const Stored& s) {
    SCOPED_TRACE(s.key);
    EXPECT_TRUE(store.HasKey(s.key));
    // -99 is not the value of any int case, so getting it back proves that the default was used.
    EXPECT_EQ(store.GetInt(s.key, -99), s.kind == Kind::Int ? s.i : -99);
    const float f = store.GetFloat(s.key, -99.5f);
    // Compares bits because -0.0f == 0.0f is true: a lost sign would pass a plain comparison,
    // while 0x80000000 against 0 does not.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(s.kind == Kind::Float ? s.f : -99.5f));
    EXPECT_EQ(store.GetString(s.key, "def"), s.kind == Kind::Text ? s.text : "def");
}

TEST(PrefsStore, TypedValuesAndDefaultsSurviveAFlush) {
    TempFolder folder;
    {
        // This store is gone before the file is opened again, so the second round of checks can
        // draw on nothing but the file.
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.Open());
        for (const Stored& s : StoredCases()) Put(store, s);
        // Runs after all the writes, so a key that disturbed another one would show up here.
        for (const Stored& s : StoredCases()) ExpectStored(store, s);
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore reopened(folder.Path());
    EXPECT_TRUE(reopened.Open());
    for (const Stored& s : StoredCases()) ExpectStored(reopened, s);
    EXPECT_FALSE(reopened.HasKey("never set"));
    EXPECT_EQ(reopened.GetInt("never set"), 0);
    EXPECT_EQ(reopened.GetInt("never set", 7), 7);
    EXPECT_EQ(reopened.GetFloat("never set"), 0.0f);
    EXPECT_EQ(reopened.GetString("never set"), "");
}

TEST(PrefsStore, SettingAnotherTypeReplacesTheValue) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("k", 5);
    store.SetString("k", "x");
    // A key holds one value of one type. The string replaced the 5, so an int read falls back to
    // its default instead of finding the old number.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "x");
    store.SetFloat("k", 2.5f);
    EXPECT_EQ(store.GetString("k", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("k"), 2.5f);
    ASSERT_TRUE(store.Flush());

    // Open is not called on either store in this test, yet the saved value is found: a store loads
    // its file on first use.
    PreferenceStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetFloat("k"), 2.5f);
    EXPECT_EQ(reopened.GetInt("k", -1), -1);
    EXPECT_EQ(reopened.GetString("k", "none"), "none");
}

TEST(PrefsStore, HasDeleteAndDeleteAll) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    store.DeleteKey("b");
    // Deleting an absent key does nothing, and the flush below still succeeds.
    store.DeleteKey("not there");
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetFloat("b", 9.0f), 9.0f);
    ASSERT_TRUE(store.Flush());
    // A temporary store sees just what is on disk, which shows that the deletion was saved and not
    // merely applied in memory.
    EXPECT_FALSE(PreferenceStore(folder.Path()).HasKey("b"));
    EXPECT_TRUE(PreferenceStore(folder.Path()).HasKey("c"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    // An emptied store must still be written out; if this flush were skipped as having no data,
    // the old keys would return on the next open.
    ASSERT_TRUE(store.Flush());
    PreferenceStore reopened(folder.Path());
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("c"));
}

TEST(PrefsStore, UnflushedWritesAreLostButALaterFlushWritesThem) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("gold", 100);
    // As after a crash: a new run opens the file without the unflushed write.
    EXPECT_FALSE(PreferenceStore(folder.Path()).HasKey("gold"));

    // The earlier write is still pending in memory, so one flush has to carry both keys.
    store.SetString("other", "x");
    ASSERT_TRUE(store.Flush());
    PreferenceStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetInt("gold"), 100);
    EXPECT_EQ(reopened.GetString("other"), "x");
}

TEST(PrefsStore, FileIsSortedTypedAndReadable) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    // Keys are set as name, music, coins and must appear in the file in alphabetical order,
    // whatever the order of the calls.
    store.SetString("name", "Ann \"A\"");
    store.SetFloat("music", 0.1f);
    store.SetInt("coins", 250);
    ASSERT_TRUE(store.Flush());
    // The text is compared byte for byte, including indentation and the final newline. 0.1f must
    // appear as 0.1, not widened to the double 0.10000000149011612.
    EXPECT_EQ(ReadText(store.Path()), R"({
    "version": 1,
    "values": {
        "coins": {"int": 250},
        "music": {"float": 0.1},
        "name": {"text": "Ann \"A\""}
    }
}
)");
    EXPECT_EQ(store.Path(), folder.Path() / "prefs.json");

    store.DeleteAll();
    ASSERT_TRUE(store.Flush());
    // With no entries left, the version stays and the values object closes on its own line, so the
    // file still loads as valid.
    EXPECT_EQ(ReadText(store.Path()), "{\n    \"version\": 1,\n    \"values\": {}\n}\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json"});
}

TEST(PrefsStore, CorruptFileIsLoggedReadAsEmptyAndKeptAside) {
    // Some cases are not JSON at all; others parse but have the wrong shape: an array as root, no
    // version, values as an array, or a version given as text. Each makes the whole file count as
    // corrupt.
    const std::string cases[] = {
        "{\"version\":1,\"values\":{\"a\":{\"int\":1}",  // cut short
        "",
        "garbage \xFF\xFE",
        "[1,2,3]",
        R"({"values":{}})",
        R"({"version":1,"values":[]})",
        R"({"version":"1","values":{}})",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content);
        // A new folder for each case, so that the numbering of the kept files starts at 1 again.
        TempFolder folder;
        const auto file = folder.Path() / "prefs.json";
        WriteText(file, content);
        LogCapture log;
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.Open());
        EXPECT_TRUE(log.Contains("prefs.json.corrupt-1", LogLevel::Error));
        EXPECT_FALSE(store.HasKey("a"));
        // The damaged file is moved, not copied: prefs.json itself is gone until the next flush.
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json.corrupt-1"});
        EXPECT_EQ(ReadText(folder.Path() / "prefs.json.corrupt-1"), content);

        // Saving starts a fresh file; a second corrupt file takes the next free name.
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("fresh"), 1);
        // Overwrites the good file just saved. The added "!" keeps every case invalid, turning
        // even the empty one into "!", and makes the two kept files distinguishable.
        WriteText(file, content + "!");
        PreferenceStore second(folder.Path());
        EXPECT_FALSE(second.Open());
        EXPECT_FALSE(second.HasKey("fresh"));
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"prefs.json.corrupt-1", "prefs.json.corrupt-2"}));
        EXPECT_EQ(ReadText(folder.Path() / "prefs.json.corrupt-1"), content);
        EXPECT_EQ(ReadText(folder.Path() / "prefs.json.corrupt-2"), content + "!");
    }
}

TEST(PrefsStore, BadEntriesAreSkippedAndTheRestIsRead) {
    TempFolder folder;
    // The file as a whole is valid, so entries are judged one by one. 2147483648 is one more than
    // the largest 32-bit int, and a float may be written without a fraction, as in 2.
    WriteText(folder.Path() / "prefs.json", R"({"version":1,"values":{
        "good": {"int": 3},
        "goodFloat": {"float": 2},
        "goodText": {"text": "t"},
        "notInt": {"int": "x"},
        "fraction": {"int": 1.5},
        "tooBig": {"int": 2147483648},
        "notFloat": {"float": true},
        "notText": {"text": 5},
        "twoTypes": {"int": 1, "text": "x"},
        "noType": {},
        "oddType": {"bool": true},
        "bare": 5
    }})");
    LogCapture log;
    PreferenceStore store(folder.Path());
    EXPECT_TRUE(store.Open());
    EXPECT_EQ(store.GetInt("good"), 3);
    EXPECT_EQ(store.GetFloat("goodFloat"), 2.0f);
    EXPECT_EQ(store.GetString("goodText"), "t");
    for (const char* bad : {"notInt", "fraction", "tooBig", "notFloat", "notText", "twoTypes", "noType", "oddType",
                            "bare"}) {
        EXPECT_FALSE(store.HasKey(bad)) << bad;
        EXPECT_TRUE(log.Contains(std::string("key \"") + bad + "\" skipped", LogLevel::Warning)) << bad;
    }
    // Bad entries do not make the file corrupt, so it stays in place under its own name.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json"});
}

TEST(PrefsStore, UnreadableEntriesAreWrittenBackUnchangedAndNeverLostToANewValue) {
    TempFolder folder;
    WriteText(folder.Path() / "prefs.json", R"({"version":1,"values":{
        "LEVEL_NORMAL_COMPLETE": {"hnt": 1},
        "campaign0": {"txet": "{\"level\":9}"},
        "big": {"float": 1e300},
        "good": {"int": 3}
    },"later": {"x": [1, 2]}})");
    // What each entry must look like after a rewrite, in compact form; 1e300 is printed as 1e+300.
    // That number is valid JSON but far beyond the range of a float, so it cannot be read as one.
    const std::map<std::string, std::string> unreadable = {
        {"LEVEL_NORMAL_COMPLETE", R"({"hnt":1})"}, {"campaign0", R"({"txet":"{\"level\":9}"})"},
        {"big", R"({"float":1e+300})"}};
    // The entries of a file as parsed JSON, compact.
    auto entries = [&] {
        // If the file does not parse, the map stays empty and the comparisons below fail with the
        // key's name instead of crashing.
        std::optional<JsonValue> doc = Json::Parse(ReadText(folder.Path() / "prefs.json"));
        std::map<std::string, std::string> out;
        if (doc)
            for (const JsonMember& m : doc->Get("values").Members()) out[m.name] = Json::Dump(m.value);
        return out;
    };
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.Open());
        EXPECT_FALSE(store.HasKey("campaign0"));
        EXPECT_EQ(store.GetInt("LEVEL_NORMAL_COMPLETE", -1), -1);
        // Changing an unrelated key gets the file rewritten, and the entries the store could not
        // read have to come through that.
        store.SetInt("other", 1);
        ASSERT_TRUE(store.Flush());
    }
    std::map<std::string, std::string> flushed = entries();
    for (const auto& [key, text] : unreadable) EXPECT_EQ(flushed[key], text) << key;
    // Members beside version and values are carried over too.
    EXPECT_EQ(Json::Dump(Json::Parse(ReadText(folder.Path() / "prefs.json"))->Get("later")), "{\"x\":[1,2]}");
    {
        // Writing over one keeps the old entry aside; deleting another does too.
        LogCapture log;
        PreferenceStore store(folder.Path());
        // To the reader these keys do not exist, but their raw text is still held, so replacing or
        // deleting one moves that text to a ".damaged-1" key.
        store.SetString("campaign0", "{}");
        store.DeleteKey("LEVEL_NORMAL_COMPLETE");
        ASSERT_TRUE(store.Flush());
        EXPECT_TRUE(log.Contains("kept as \"campaign0.damaged-1\"", LogLevel::Warning));
    }
    flushed = entries();
    EXPECT_EQ(flushed["campaign0"], R"({"text":"{}"})");
    EXPECT_EQ(flushed["campaign0.damaged-1"], unreadable.at("campaign0"));
    EXPECT_EQ(flushed["LEVEL_NORMAL_COMPLETE.damaged-1"], unreadable.at("LEVEL_NORMAL_COMPLETE"));
    // Uses count because operator[] would insert the missing key.
    EXPECT_EQ(flushed.count("LEVEL_NORMAL_COMPLETE"), 0u);
    EXPECT_EQ(flushed["big"], unreadable.at("big"));
    EXPECT_EQ(flushed["good"], R"({"int":3})");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json"});
}

TEST(PrefsStore, TempFilesLeftByAnInterruptedSaveAreRemovedOnOpen) {
    TempFolder folder;
    PreferenceStore first(folder.Path());
    first.SetInt("a", 1);
    ASSERT_TRUE(first.Flush());
    // The two names differ in their suffix: AbC123 has six characters and is removed, notours has
    // seven and is left alone.
    WriteText(folder.Path() / "prefs.json.tmp-AbC123", "{\"version\":1,\"val");
    WriteText(folder.Path() / "prefs.json.tmp-notours", "kept: not a temp name we make");
    PreferenceStore store(folder.Path());
    EXPECT_TRUE(store.Open());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"prefs.json", "prefs.json.tmp-notours"}));
}

// A folder that cannot be created (its parent is a file) stands in for an unwritable one; the
// test runs as root on some machines, where permission bits would not stop the write.
TEST(PrefsStore, FailedFlushKeepsValuesAndRetriesLater) {
    TempFolder folder;
    const auto blocker = folder.Path() / "blocker";
    WriteText(blocker, "a file where the data folder should be");
    PreferenceStore store(blocker / "data");
    // A missing file is not an error: the store opens empty, and the trouble first shows when it
    // has to write.
    EXPECT_TRUE(store.Open());
    store.SetInt("level", 12);
    {
        LogCapture log;
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(log.Contains("could not save", LogLevel::Error));
    }
    EXPECT_EQ(store.GetInt("level"), 12);

    // With the blocker gone, the folder can be created. No value is set again, so the flush must
    // still regard the earlier change as unsaved.
    std::filesystem::remove(blocker);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore(blocker / "data").GetInt("level"), 12);
}

// Disk full: a child process limited to a small file size tries to save a large state. Its flush
// must fail and leave the previous file byte for byte, with no temp file behind.
TEST(PrefsStore, FlushOnAFullDiskKeepsThePreviousFile) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Flush());
    }
    const std::string before = ReadText(folder.Path() / "prefs.json");

    // The limit applies to a whole process, so it is set in a child. The child reports through its
    // exit code, since a failed EXPECT there would not reach the parent, and leaves with _exit so
    // that it does not run the parent's exit handlers or flush copied output buffers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. When it is ignored, a write past the limit
        // returns an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The value saved below is 65536 characters long, so the new file cannot fit into 4096
        // bytes.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Log::SetConsoleOutput(false);
        PreferenceStore store(folder.Path());
        store.SetString("big", std::string(64 * 1024, 'x'));
        // Bits that add up: 1 for a flush that claimed success, 2 for values lost from memory, 3
        // for both.
        int code = 0;
        if (store.Flush()) code |= 1;
        if (store.GetString("big").size() != 64 * 1024 || store.GetInt("a") != 1) code |= 2;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally and was not killed by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: flush reported success, 2: values lost";
    EXPECT_EQ(ReadText(folder.Path() / "prefs.json"), before);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json"});
}

class PrefsFacade : public ::testing::Test {
protected:
    // The installed pointer is global and refers to a store local to the test body. An ASSERT that
    // ends a test early would leave it dangling for the next test.
    void TearDown() override { Prefs::Install(nullptr); }
    TempFolder folder_;
};

TEST_F(PrefsFacade, WithoutAStoreReadsGiveDefaultsAndWritesWarnOnce) {
    Prefs::Install(nullptr);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("a", 4), 4);
    EXPECT_EQ(Prefs::GetFloat("a", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("a", "d"), "d");
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::Save());
    // Three writes and a failed save produce a single warning between them; the reads add none.
    EXPECT_EQ(log.Count("no preference store installed", LogLevel::Warning), 1);
    // The earlier SetInt was dropped, not held back for a store installed later.
    EXPECT_EQ(Prefs::GetInt("a", 4), 4);
}

TEST_F(PrefsFacade, WorksOnTheInstalledStore) {
    PreferenceStore store(folder_.Path());
    Prefs::Install(&store);
    EXPECT_EQ(Prefs::Installed(), &store);
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 0.25f);
    Prefs::SetString("s", "t");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    EXPECT_EQ(Prefs::GetInt("i"), 3);
    EXPECT_EQ(Prefs::GetFloat("f"), 0.25f);
    EXPECT_EQ(Prefs::GetString("s"), "t");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    ASSERT_TRUE(Prefs::Save());
    // Read by a separate store from disk, so Save through the façade really wrote the file.
    EXPECT_EQ(PreferenceStore(folder_.Path()).GetFloat("f"), 0.25f);

    Prefs::DeleteAll();
    EXPECT_FALSE(store.HasKey("i"));

    Prefs::Install(nullptr);
    EXPECT_EQ(Prefs::Installed(), nullptr);
    EXPECT_EQ(Prefs::GetString("s", "d"), "d");
    LogCapture log;
    Prefs::SetInt("i", 9);
    // Expects a warning even if another test has already caused one in this process, so the
    // once-only rule starts afresh when a store is installed or removed.
    EXPECT_EQ(log.Count("no preference store installed", LogLevel::Warning), 1);
    // DeleteAll had removed this key, so its absence shows that the last SetInt did not reach the
    // detached store.
    EXPECT_FALSE(store.HasKey("i"));
}

}  // namespace
}  // namespace platform
