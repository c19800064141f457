/*
 * Checks three dictionary wrappers: one that creates its map on demand and is stored as parallel
 * key and value arrays, one that is itself a map with two lists kept for storage, and a read-only
 * view over somebody else's map. The storage tests put a table in a small record and pass it
 * through the JSON functions, because loading and saving go through the record's field visit.
 * Comparisons avoid relying on hash order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SerializableDictionary.h"
#include "platform/json/Json.h"

using platform::Json::FromValue;
using platform::Json::Parse;
using platform::Json::ToValue;

namespace {

using Dict = SerializableDictionaryBase<int, std::string>;

// A record holding a table, as a component's field list would.
struct Holder {
    Dict table;
    void VisitFields(platform::FieldVisitor& v) { v.Visit("table", table); }
};

// Copies into an ordered map, so that comparisons and failure messages do not depend on the
// table's iteration order.
std::map<int, std::string> Contents(const Dict& d) {
    std::map<int, std::string> out;
    for (const auto& [k, v] : d) out[k] = v;
    return out;
}

// The text must be valid JSON, since the parse result is dereferenced unchecked. A failed load is
// recorded but does not stop the calling test.
Holder Load(const char* json) {
    Holder h;
    EXPECT_TRUE(FromValue(*Parse(json), h));
    return h;
}

TEST(CoreSerializableDictionary, QueriesOnANeverFilledTableAnswerEmptyAndCreateNoMap) {
    Dict d;
    // Starts non-empty to show that a failed lookup overwrites the output with a default value
    // instead of leaving it alone.
    std::string value = "stale";
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_FALSE(d.ContainsKey(1));
    EXPECT_FALSE(d.TryGetValue(1, value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(d.Remove(1));
    EXPECT_FALSE(d.Contains({1, ""}));
    EXPECT_FALSE(d.Remove(Dict::value_type{1, ""}));
    EXPECT_FALSE(d.IsReadOnly());
    d.Clear();
    std::vector<std::pair<int, std::string>> none;
    d.CopyTo(none, 0);
    EXPECT_EQ(std::distance(d.begin(), d.end()), 0);
    EXPECT_THROW(d.Get(1), std::out_of_range);
    // Reading through the indexer throws on a missing key, unlike std::map, whose indexer would
    // insert one.
    EXPECT_THROW(d[1], std::out_of_range);
    // Checked last, so it covers all the calls above, including the removals, Clear and the ones
    // that threw.
    EXPECT_FALSE(d.HasLiveMap());
}

TEST(CoreSerializableDictionary, OnlyAddIndexerWriteKeysValuesAndPairAddCreateTheMap) {
    const std::vector<std::pair<const char*, std::function<void(Dict&)>>> creators = {
        {"Add", [](Dict& d) { d.Add(1, "a"); }},
        {"Set", [](Dict& d) { d.Set(1, "a"); }},
        {"Keys", [](Dict& d) { (void)d.Keys(); }},
        {"Values", [](Dict& d) { (void)d.Values(); }},
        {"pair Add", [](Dict& d) { d.Add(Dict::value_type{1, "a"}); }},
    };
    for (const auto& [name, create] : creators) {
        // A fresh table for each entry, so a map created by one operation cannot make the next one
        // pass.
        Dict d;
        create(d);
        EXPECT_TRUE(d.HasLiveMap()) << name;
    }
}

TEST(CoreSerializableDictionary, OperationsFollowTheMap) {
    Dict d;
    d.Add(1, "one");
    d.Set(2, "two");
    // Set replaces the value of an existing key, while Add on an existing key throws and leaves
    // the entry as it was.
    d.Set(2, "deux");
    EXPECT_THROW(d.Add(1, "again"), std::invalid_argument);
    EXPECT_EQ(d[2], "deux");
    EXPECT_TRUE(d.Contains({2, "deux"}));
    EXPECT_FALSE(d.Contains({2, "two"}));
    // Removing a pair needs the value to match as well as the key, so key 1 survives this call and
    // is still there for the copy below.
    EXPECT_FALSE(d.Remove(Dict::value_type{1, "uno"}));
    auto keys = d.Keys();
    d.Set(3, "three");  // the key view is live
    EXPECT_EQ(std::ranges::distance(keys), 3);
    // Four slots for three entries copied from index 1: slots 1 to 3 are filled and slot 0 stays
    // out of the sort, which is needed because the copy order is unspecified.
    std::vector<std::pair<int, std::string>> copy(4);
    d.CopyTo(copy, 1);
    std::sort(copy.begin() + 1, copy.end());
    EXPECT_EQ(copy[1], std::make_pair(1, std::string("one")));
    EXPECT_EQ(copy[3], std::make_pair(3, std::string("three")));
    // From index 2 there are two slots left for three entries, so the copy is refused.
    EXPECT_THROW(d.CopyTo(copy, 2), std::out_of_range);
    EXPECT_TRUE(d.Remove(Dict::value_type{1, "one"}));
    EXPECT_EQ(Contents(d), (std::map<int, std::string>{{2, "deux"}, {3, "three"}}));
}

TEST(CoreSerializableDictionary, StoredFormIsParallelArraysAbsentWhenEmpty) {
    Holder empty;
    EXPECT_EQ(platform::Json::Dump(ToValue(empty)), R"({"table":{}})");
    (void)empty.table.Keys();  // a live but empty map stores nothing either
    EXPECT_EQ(platform::Json::Dump(ToValue(empty)), R"({"table":{}})");

    Holder full;
    full.table.Set(7, "seven");
    full.table.Set(3, "three");
    // The order of the stored arrays is unspecified. The loop therefore looks up each stored key
    // in the table and compares that with the value at the same index.
    platform::JsonValue stored = ToValue(full);
    const platform::JsonValue& keys = stored.Get("table").Get("_keys");
    const platform::JsonValue& values = stored.Get("table").Get("_values");
    ASSERT_EQ(keys.Size(), 2u);
    ASSERT_EQ(values.Size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(full.table[keys.At(i)->AsInt()], values.At(i)->AsString()) << "arrays pair up at " << i;

    Holder back;
    ASSERT_TRUE(FromValue(stored, back));
    EXPECT_EQ(Contents(back.table), Contents(full.table));
}

TEST(CoreSerializableDictionary, LoadingRulesForTheStoredArrays) {
    struct Case {
        const char* json;
        std::map<int, std::string> expected;
    };
    // Keys decide how many entries result: a key without a value gets the default, and a value
    // without a key is dropped. The maps are compared whole, so stray entries fail too.
    const Case cases[] = {
        {R"({"table":{"_keys":[1,2,3],"_values":["a"]}})", {{1, "a"}, {2, ""}, {3, ""}}},  // extra keys: default
        {R"({"table":{"_keys":[1,1,2],"_values":["a","b","c"]}})", {{1, "b"}, {2, "c"}}},  // last value wins
        {R"({"table":{"_keys":[1],"_values":["a","b"]}})", {{1, "a"}}},                    // extra values unused
        {R"({"table":{"_keys":[],"_values":[]}})", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Contents(Load(c.json).table), c.expected) << c.json;

    // Loading replaces a filled map, unless the arrays are absent, which leaves it alone.
    const std::pair<const char*, std::map<int, std::string>> onFilled[] = {
        {R"({"table":{"_keys":[5],"_values":["e"]}})", {{5, "e"}}},
        {R"({"table":{}})", {{9, "keep"}}},
        {R"({"table":{"_keys":[5]}})", {{9, "keep"}}},
        {R"({})", {{9, "keep"}}},
    };
    // Each case starts from a table holding 9. Keys without a values array count as absent arrays,
    // so 9 survives and the load still reports success.
    for (const auto& [json, expected] : onFilled) {
        Holder h;
        h.table.Set(9, "keep");
        ASSERT_TRUE(FromValue(*Parse(json), h));
        EXPECT_EQ(Contents(h.table), expected) << json;
    }
}

// Must agree with the equality below: keys that compare equal need equal hashes, or a lookup may
// search the wrong bucket. "Gold" and "GOLD" both hash as "gold".
struct CaseInsensitiveHash {
    std::size_t operator()(const std::string& s) const {
        std::string lower(s);
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return std::hash<std::string>()(lower);
    }
};
struct CaseInsensitiveEqual {
    bool operator()(const std::string& a, const std::string& b) const {
        // The form with both end iterators also compares lengths, so a key that is a prefix of
        // another is not equal to it.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
    }
};

TEST(CoreSerializableDictionary, TheComparerGivenAtConstructionIsUsedForEveryMapItCreates) {
    using Named = SerializableDictionaryBase<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual>;
    Named live(Named::KeyComparer{});
    live.Set("Gold", 1);
    EXPECT_TRUE(live.ContainsKey("GOLD"));

    // Here the map is created by loading rather than by Set, so the comparer has to reach that
    // path too. "Gems" and "GEMS" then fall on one key, and the later value, 2, wins.
    struct NamedHolder {
        Named table{Named::KeyComparer{}};
        void VisitFields(platform::FieldVisitor& v) { v.Visit("table", table); }
    } loaded;
    ASSERT_TRUE(FromValue(*Parse(R"({"table":{"_keys":["Gems","GEMS"],"_values":[1,2]}})"), loaded));
    EXPECT_EQ(loaded.table.Count(), 1u);
    EXPECT_EQ(loaded.table["gems"], 2);
    EXPECT_TRUE(loaded.table.Comparer().has_value());
}

TEST(CoreEngineSerializedDictionary, ListsPairUpToTheShorterAndKeepTheirContents) {
    struct Holder2 {
        EngineSerializedDictionary<int, int> map;
        void VisitFields(platform::FieldVisitor& v) { v.Visit("map", map); }
    } h;
    ASSERT_TRUE(FromValue(*Parse(R"({"map":{"keyData":[1,2,3],"valueData":[10,20]}})"), h));
    EXPECT_EQ(h.map.size(), 2u);
    EXPECT_EQ(h.map.at(2), 20);
    EXPECT_FALSE(h.map.contains(3));
    // The third key has no value and so is missing from the map, but the loaded list still holds
    // it.
    EXPECT_EQ(h.map.keyData.size(), 3u);

    // Writing refills the lists from the map.
    h.map[4] = 40;
    // The map goes from {1:10, 2:20} to {2:20, 4:40} while the lists still hold what was loaded;
    // storing has to rebuild them from the map.
    h.map.erase(1);
    platform::JsonValue stored = ToValue(h);
    // Collected into an ordered map because the order of the refilled lists is unspecified.
    std::map<int, int> pairs;
    const platform::JsonValue& keys = stored.Get("map").Get("keyData");
    const platform::JsonValue& values = stored.Get("map").Get("valueData");
    ASSERT_EQ(keys.Size(), values.Size());
    for (std::size_t i = 0; i < keys.Size(); ++i) pairs[keys.At(i)->AsInt()] = values.At(i)->AsInt();
    EXPECT_EQ(pairs, (std::map<int, int>{{2, 20}, {4, 40}}));
}

TEST(CoreReadOnlyDictionary, ReadsForwardAndEveryMutatorThrows) {
    // The view reads through to this map instead of copying it, so the map has to outlive the
    // view.
    std::unordered_map<int, std::string> inner{{1, "one"}};
    ReadOnlyDictionary<int, std::string> view(inner);
    inner[2] = "two";  // later changes show through
    EXPECT_EQ(view.Count(), 2u);
    EXPECT_EQ(view[2], "two");
    EXPECT_TRUE(view.ContainsKey(1));
    EXPECT_TRUE(view.Contains({1, "one"}));
    EXPECT_TRUE(view.IsReadOnly());
    std::string value;
    EXPECT_FALSE(view.TryGetValue(3, value));
    EXPECT_THROW(view[3], std::out_of_range);
    EXPECT_EQ(std::ranges::distance(view.Keys()), 2);
    EXPECT_EQ(std::distance(view.begin(), view.end()), 2);

    using View = ReadOnlyDictionary<int, std::string>;
    // Both overloads of Add and Remove are listed, by key and by pair, so that neither can slip
    // through as a working mutator.
    const std::pair<const char*, std::function<void(View&)>> mutators[] = {
        {"Add", [](View& v) { v.Add(3, "three"); }},
        {"pair Add", [](View& v) { v.Add(View::value_type{3, "three"}); }},
        {"Remove", [](View& v) { v.Remove(1); }},
        {"pair Remove", [](View& v) { v.Remove(View::value_type{1, "one"}); }},
        {"Set", [](View& v) { v.Set(1, "uno"); }},
        {"Clear", [](View& v) { v.Clear(); }},
    };
    for (const auto& [name, mutate] : mutators) {
        try {
            mutate(view);
            // Reached when the mutator returns normally. Without it, a call that silently did
            // nothing would pass.
            ADD_FAILURE() << name << " did not throw";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "This dictionary is read-only") << name;
        }
    }
    // Shows that the refused calls left the underlying map's size alone, not just that they threw.
    EXPECT_EQ(inner.size(), 2u);
}

}  // namespace
