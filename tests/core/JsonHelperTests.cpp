/*
 * Checks that lists of records are written as an object with one "Datas" array and read back from
 * it, through two helpers that must agree on the format. It also covers empty and missing arrays,
 * and a weighted list stored as a record by the general JSON functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JsonHelper.h"
#include "core/WeightedRandomList.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"


namespace {

enum class Currency { GOLD = 0, GEM = 1 };

struct MeatPacket {
    int amount = 0;
    std::string name;
    Currency currency = Currency::GOLD;
    float price = 0;
    // One visit function serves both writing and reading, and its call order sets the key order
    // that the exact text comparison below relies on.
    void VisitFields(platform::FieldVisitor& v) {
        v.Visit("amount", amount);
        v.Visit("name", name);
        v.Visit("currency", currency);
        v.Visit("price", price);
    }
};

class CoreJsonHelper : public ::testing::Test {
protected:
    CoreJsonHelper() { platform::Log::SetConsoleOutput(false); }
    platform::LogCapture log;
};

TEST_F(CoreJsonHelper, WritesTheWrappedFormAndReadsItBack) {
    std::vector<MeatPacket> packets = {{5, "small", Currency::GEM, 0.5f}, {20, "big", Currency::GOLD, 2}};
    const std::string compact = JsonHelper::ToJson(packets);
    // The enum is stored as its number (GEM as 1), and the whole float 2 is written without a
    // fraction.
    EXPECT_EQ(compact,
              R"({"Datas":[{"amount":5,"name":"small","currency":1,"price":0.5},)"
              R"({"amount":20,"name":"big","currency":0,"price":2}]})");
    EXPECT_EQ(JsonListHelper::ToJson(packets), compact);

    const std::string pretty = JsonHelper::ToJson(packets, true);
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    // The two layouts differ in whitespace, so the parsed values are compared instead of the text.
    EXPECT_EQ(*platform::Json::Parse(pretty), *platform::Json::Parse(compact));

    // Written by one helper and read by the other, which fails if their formats drift apart.
    auto back = JsonListHelper::FromJson<MeatPacket>(pretty);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].name, "small");
    EXPECT_EQ((*back)[0].currency, Currency::GEM);
    EXPECT_EQ((*back)[1].price, 2.0f);
}

TEST_F(CoreJsonHelper, EmptyAndAbsentArrays) {
    EXPECT_EQ(JsonHelper::ToJson(std::vector<MeatPacket>{}), R"({"Datas":[]})");
    auto empty = JsonHelper::FromJson<MeatPacket>(R"({"Datas":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    // Unlike the empty array above, which gives a present but empty list, a missing "Datas" or
    // unreadable text gives no list at all.
    for (const char* text : {"", "{}", R"({"Other":[1]})", "not json"})
        EXPECT_FALSE(JsonHelper::FromJson<MeatPacket>(text).has_value()) << '"' << text << '"';
}

TEST_F(CoreJsonHelper, AWeightedListIsAStorableRecord) {
    WeightedRandomList<Currency> offer;
    offer.Add(Currency::GEM, 3);
    WeightedRandomList<Currency> back;
    ASSERT_TRUE(platform::Json::FromJson(platform::Json::ToJson(offer), back));
    EXPECT_EQ(platform::Json::ToJson(back), R"({"_entries":[{"item":1,"weight":3}]})");
}

}  // namespace
