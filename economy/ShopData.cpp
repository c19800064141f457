/*
 * Holds the player's wallet of gems, meat, item counts and the ads flag in shared static state,
 * backed by the protected store. Wallet operations first call Load, which does its work once, then
 * change a number and call Save, which writes the whole record. The displayed gem figure is kept
 * apart from the balance, so that effects can let it catch up. A catalogue read from a template
 * supplies prices and weighted offers. Reward redemption keeps one pending record, sends it from a
 * coroutine and marks it redeemed after a matching confirmation.
 */
#include "economy/ShopData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "economy/AssetRecords.h"
#include "economy/StoreFlush.h"
#include "economy/MeatUtils.h"
#include "economy/SecurePrefs.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/event/Event.h"
#include "platform/http/Http.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"

using platform::JsonValue;
using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "shop";
// Where a wallet record that cannot be read is kept aside, so a damaged record is never lost
// to the fresh record written over it.
constexpr std::string_view kDamagedItemsKey = "items_damaged";

// Kept at file scope so that WatchSceneLoads can tell whether it is already connected and
// ResetForTests can disconnect it.
platform::Connection g_sceneLoadedConnection;

// Keeps a wallet text that cannot be read fully; the key that holds it.
std::string KeepDamagedRecord(const std::string& text) { return Prefs::KeepAside(kDamagedItemsKey, text); }

// Accepts null, so the result of Find can be passed straight in. The range is tested on 64 bits
// before any narrowing: 3000000000 is an integer but lies above 2147483647, so it is refused.
bool IsWholeInt(const JsonValue* v) {
    return v && v->IsInteger() && v->AsInt64() >= std::numeric_limits<int>::min() &&
           v->AsInt64() <= std::numeric_limits<int>::max();
}

// What of a parsed wallet record cannot be read as it stands.
std::vector<std::string> WalletProblems(const JsonValue& record) {
    // Covers the members that are present; an absent one is not reported, and Load deals with
    // missing gems itself.
    std::vector<std::string> problems;
    for (const platform::JsonMember& m : record.Members()) {
        if (m.name == "gems" || m.name == "meats") {
            if (!IsWholeInt(&m.value)) problems.push_back("\"" + m.name + "\" is not a 32-bit whole number");
        } else if (m.name == "hasDisabledAds") {
            if (!m.value.IsBool()) problems.push_back("\"hasDisabledAds\" is not true or false");
        } else if (m.name == "inventory") {
            if (!m.value.IsObject()) {
                problems.push_back("\"inventory\" is not an object");
                continue;
            }
            for (const platform::JsonMember& item : m.value.Members())
                if (!IsWholeInt(&item.value))
                    problems.push_back("inventory \"" + item.name + "\" is not a 32-bit whole number");
        } else {
            // Save writes the four known members and nothing else, so an unknown one would vanish
            // at the next save. Reporting it makes Load keep the original text first.
            problems.push_back("\"" + m.name + "\" is not a member of the wallet");
        }
    }
    return problems;
}

// ---- reward redemption helpers ----

// The e-mail is personal data: the log shows its first character and its domain only.
std::string MaskEmail(std::string_view email) {
    if (email.empty()) return {};
    // The last '@' is taken as the start of the domain. Without one, just the first character and
    // the stars are shown: "ann" becomes "a***".
    const std::size_t at = email.rfind('@');
    std::string masked(1, email.front());
    masked += "***";
    if (at != std::string_view::npos) masked.append(email.substr(at));
    return masked;
}

std::string RecordForLog(const ShopData::OstravelItemToRedeem& record) {
    // Masking works on a copy, so the record that is stored and sent keeps the full e-mail.
    ShopData::OstravelItemToRedeem shown = record;
    shown.email = MaskEmail(record.email);
    return platform::Json::ToJson(shown);
}

// The body goes out as ASCII: every character past ASCII becomes a JSON \u escape (a surrogate
// pair past U+FFFF), so an e-mail with such characters arrives intact instead of as '?'. The
// writer gives valid UTF-8, and outside strings JSON text is ASCII anyway.
std::string AsciiJson(std::string_view utf8) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    // Writes four hex digits, highest first: for 0xE9 the shifts 12, 8, 4 and 0 give 0, 0, e and
    // 9.
    auto escape = [&out](unsigned unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte tells the sequence length, and the mask keeps its payload bits. For the
        // bytes C3 A9 the length is 2, C3 leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        unsigned code = c & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
        // The bound on i + k keeps a sequence cut off at the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (code >= 0x10000) {
            code -= 0x10000;
            escape(0xD800 + (code >> 10));
            escape(0xDC00 + (code & 0x3FF));
        } else {
            escape(code);
        }
    }
    return out;
}

// The two timeouts start with values that stay in force when the settings file has no usable
// number for them.
struct PartnerSettings {
    std::string endpoint;  // the host's "/reward/add"
    std::string authtoken;
    double connectTimeoutSeconds = 10.0;
    double timeoutSeconds = 20.0;
};

// The form tested here is also spelled out in the log message of ReadPartnerSettings, so the two
// have to change together.
bool IsToken(const std::string& text) {
    return text.size() == 60 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Read at every request (a small file, read rarely); nullopt, logged, when unusable. The token
// is never logged.
std::optional<PartnerSettings> ReadPartnerSettings() {
    const std::string path = platform::Application::dataPath() + "/" + std::string(ShopData::kPartnerConfigFile);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error(kLog, "no partner settings at %s; the reward-redemption request is not sent", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::optional<JsonValue> doc = platform::Json::ParseQuiet(text.str());
    if (!doc || !doc->IsObject()) {
        Log::Error(kLog, "%s is not a JSON object; the reward-redemption request is not sent", path.c_str());
        return std::nullopt;
    }
    PartnerSettings settings;
    // Trailing slashes are removed so that adding the path does not double them: "shop//" becomes
    // "shop", and then gets the https scheme because it names none.
    std::string host = doc->Get("rewardRedemptionHost").AsString();
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.find("://") == std::string::npos && !host.empty()) host = "https://" + host;
    settings.endpoint = host + "/reward/add";
    // An empty host is tested by itself, because the endpoint is by then "/reward/add" and no
    // longer empty.
    if (host.empty() || !platform::Http::IsAllowedUrl(settings.endpoint)) {
        Log::Error(kLog, "%s: \"rewardRedemptionHost\" must be an http or https host; the request is not sent",
                   path.c_str());
        return std::nullopt;
    }
    settings.authtoken = doc->Get("authtoken").AsString();
    if (!IsToken(settings.authtoken)) {
        Log::Error(kLog, "%s: \"authtoken\" must be 60 letters and digits; the request is not sent", path.c_str());
        return std::nullopt;
    }
    settings.connectTimeoutSeconds = doc->Get("connectTimeoutSeconds").AsDouble(settings.connectTimeoutSeconds);
    settings.timeoutSeconds = doc->Get("timeoutSeconds").AsDouble(settings.timeoutSeconds);
    return settings;
}

// Every occurrence of `secret` in `text` replaced by `masked`.
void ReplaceAll(std::string& text, const std::string& secret, const std::string& masked) {
    // find matches an empty text at every position, so the loop would insert the mask without end.
    if (secret.empty()) return;
    // The search resumes behind the inserted mask, because the mask can contain the secret: the
    // e-mail "a" is masked as "a***", and searching from the same position would find that "a"
    // forever.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + masked.size()))
        text.replace(at, secret.size(), masked);
}

// Partner text as logged: the e-mail masked and the token hidden should the partner echo them,
// and a long answer cut.
std::string ReplyForLog(std::string reply, const std::string& email, const std::string& authtoken) {
    constexpr std::size_t kMaxLogged = 1000;
    // Both replacements come before the cut. Cutting first could split the token or e-mail at the
    // limit, and the remaining half would no longer match and would be logged.
    ReplaceAll(reply, authtoken, "***");
    ReplaceAll(reply, email, MaskEmail(email));
    if (reply.size() > kMaxLogged) {
        reply.resize(kMaxLogged);
        reply += "...";
    }
    return reply;
}

}  // namespace

const std::array<ShopData::Item, 13> ShopData::shopOrder = {
    Item::MINER_GOLD_RUSH, Item::ZEDUVUDURI_RAGE, Item::PELTHAR_RAIN,      Item::VEZUZIDA_MADNESS, Item::STATUE_TURRET,
    Item::SPAWN_OLMIRA,    Item::GOLDEN_VEZUZIDA, Item::THE_ELITE,         Item::THE_ANCIENT_GIANT, Item::BASIC_LOOT_BOX,
    Item::THANOS_GIANT,    Item::ZOMBIE_TANK_SUMMON, Item::ZOMBIE_RIDER,
};

// ---- records ----

void ShopData::ItemData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("item", item);
    v.Visit("cost", cost);
    v.Visit("title", title);
    v.Visit("description", description);
    v.Visit("image", image);
    v.Visit("showEvenIfHaveNone", showEvenIfHaveNone);
    v.Visit("isInGameSpell", isInGameSpell);
    v.Visit("amountFreeAds", amountFreeAds);
}

void ShopData::Offer::VisitFields(platform::FieldVisitor& v) {
    v.Visit("type", type);
    v.Visit("num", num);
    v.Visit("chanceMultiplier", chanceMultiplier);
}

void ShopData::ItemOffer::VisitFields(platform::FieldVisitor& v) {
    // The inherited fields go first, among them the weight by which GetOffer picks an entry.
    Offer::VisitFields(v);
    v.Visit("item", item);
}

void ShopData::OstravelItemToRedeem::VisitFields(platform::FieldVisitor& v) {
    v.Visit("email", email);
    v.Visit("transactionId", transactionId);
    v.Visit("itemId", itemId);
    v.Visit("hasBeenRedeemed", hasBeenRedeemed);
}

void ShopData::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("items", items);
    v.Visit("gemOffers", gemOffers);
    v.Visit("itemOffers", itemOffers);
    v.Visit("lootBoxCostBasic", lootBoxCostBasic);
}

// ---- loading and saving ----

void ShopData::WatchSceneLoads() {
    // Load calls this every time, even once the wallet is loaded. A first Load that runs before an
    // engine exists therefore still gets its connection from a later one, and an existing
    // connection is not doubled.
    if (g_sceneLoadedConnection.Connected()) return;
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return;
    // GiveGems leaves the displayed figure behind while an effect runs. A scene load sets it to
    // the real balance, so an effect that was cut short leaves no wrong figure.
    g_sceneLoadedConnection =
        engine->scenes().sceneLoaded.Connect([](platform::Scene&, platform::LoadSceneMode) { gemsToDisplay = gems; });
}

void ShopData::LoadCatalogue() {
    const platform::Template* source = platform::Resources::Load(kTemplatePath);
    if (!source) return;  // logged by the loader; the store works without a catalogue
    // Filled as a separate object and moved into data on success, so a failed read does not leave
    // a half-filled catalogue for GetItemData and GetOffer.
    auto catalogue = std::make_unique<ShopData>();
    if (!ReadTemplateComponent(*source, "ShopData", *catalogue)) {
        Log::Error(kLog, "template \"ShopData\" has no ShopData component");
        return;
    }
    data = std::move(catalogue);
}

void ShopData::Load() {
    WatchSceneLoads();
    if (isLoaded) return;
    MeatUtils::UpdateMeats();
    // Set before the record is read: the Save calls below do nothing without it, and a nested call
    // to Load now returns at once.
    isLoaded = true;
    LoadCatalogue();

    if (Prefs::HasKey(kRedeemKey)) {
        // Parsed quietly: the parser's messages would quote the e-mail.
        std::string text = Prefs::GetString(kRedeemKey);
        // A local record takes the fields first, so a text that cannot be read leaves the pending
        // record as it was.
        OstravelItemToRedeem record;
        std::optional<JsonValue> stored = platform::Json::ParseQuiet(text);
        if (stored && platform::Json::FromValue(*stored, record)) {
            Log::Info(kLog, "%s", RecordForLog(record).c_str());
            ostravelItemToRedeem = record;
        } else {
            Log::Error(kLog, "the stored reward-redemption record (%zu characters) is no JSON object; it is not loaded",
                       text.size());
        }
    }

    // The encrypted copy is preferred (ProtectedPlayerPrefs falls back to the plain copy when it
    // does not decrypt); when what it gives is no wallet record, the plain copy is tried too.
    std::string text = ProtectedPlayerPrefs::GetString(kItemsKey);
    JsonValue record = JsonValue::MakeObject();
    bool damaged = false;
    // Empty text counts as an empty record and not as damage, which lets a new player pass through
    // without an error. Text that is not a JSON object gives nullopt.
    auto readRecord = [](const std::string& candidate) -> std::optional<JsonValue> {
        if (candidate.empty()) return JsonValue::MakeObject();
        std::optional<JsonValue> parsed = platform::Json::Parse(candidate, "items");
        if (!parsed || !parsed->IsObject()) return std::nullopt;
        return parsed;
    };
    const std::string plain = Prefs::GetString(kItemsKey);
    std::optional<JsonValue> parsed = readRecord(text);
    // The gems member decides whether a copy is usable. If the preferred copy is an object without
    // gems and the plain one holds 50, the plain one is used and the other text is kept aside.
    if (!parsed || !IsWholeInt(parsed->Find("gems"))) {
        std::optional<JsonValue> plainRecord = plain != text ? readRecord(plain) : std::nullopt;
        if (plainRecord && IsWholeInt(plainRecord->Find("gems"))) {
            Log::Warning(kLog, "the wallet record read has no readable gems; using its plain copy");
            if (!text.empty()) KeepDamagedRecord(text);
            // text must follow the switch: the comparison with the plain copy further down then
            // finds them equal and does not keep the same record twice.
            text = plain;
            parsed = std::move(plainRecord);
        }
    }
    if (parsed)
        record = std::move(*parsed);
    else
        damaged = true;

    const JsonValue* storedMeats = record.Find("meats");
    // Set ahead of the early return below, so the first record saved for a new player already
    // holds the starting meat.
    meats = storedMeats ? storedMeats->AsInt() : RemoteData::MeatStart;

    // New only when neither copy exists: a missing plain copy alone is not a fresh start.
    if (!ProtectedPlayerPrefs::HasKey(kItemsKey)) {
        Save();
        return;
    }
    // Asked before any Save below, since saving writes the plain copy and would hide that it was
    // missing.
    const bool plainCopyMissing = !Prefs::HasKey(kItemsKey);

    // Points into record, which must therefore stay unchanged for the rest of this method.
    const JsonValue* storedGems = record.Find("gems");
    if (damaged || !storedGems) {
        Log::Error(kLog, "the stored wallet record cannot be read; it is kept under \"%s\"",
                   KeepDamagedRecord(text).c_str());
    } else if (const std::vector<std::string> problems = WalletProblems(record); !problems.empty()) {
        // Read as well as it can be (a number beyond 32 bits at its limit, a wrong type as 0),
        // but the original is kept whole before anything is saved over it.
        const std::string aside = KeepDamagedRecord(text);
        for (const std::string& p : problems)
            Log::Warning(kLog, "the stored wallet record: %s; the whole record is kept under \"%s\"", p.c_str(),
                         aside.c_str());
    }
    // A record without gems ends up with a balance of 0; its text has been kept aside above.
    gems = storedGems ? storedGems->AsInt() : 0;
    gemsToDisplay = static_cast<float>(gems);
    if (const JsonValue* ads = record.Find("hasDisabledAds")) hasDisabledAds = ads->AsBool();
    if (const JsonValue* stored = record.Find("inventory"); stored && stored->IsObject()) {
        // Cleared first, so that the counts are those of the record and not added to earlier ones.
        inventory.clear();
        for (const platform::JsonMember& m : stored->Members()) inventory.emplace_back(m.name, m.value.AsInt());
    }
    // Never the smaller balance without a word: a plain copy that holds more gems than the copy
    // read is kept aside (it may be an edit, or a save the encrypted copy missed).
    if (plain != text) {
        // With 100 gems in the copy read and 250 in the plain one, the balance stays 100 and the
        // plain text is kept for later inspection.
        if (std::optional<JsonValue> other = readRecord(plain); other && IsWholeInt(other->Find("gems")) &&
                                                                 other->Find("gems")->AsInt() > gems) {
            Log::Warning(kLog, "the plain copy of the wallet holds more gems (%d) than the copy read (%d); it is kept "
                               "under \"%s\"",
                         other->Find("gems")->AsInt(), gems, Prefs::KeepAside("items_plain", plain).c_str());
        }
    }
    // Requires stored gems, so a wallet that could not be read is not written back from here as a
    // balance of 0.
    if (plainCopyMissing && storedGems) {
        Log::Warning(kLog, "the plain copy of the wallet record was missing; written again from the encrypted copy");
        Save();
    }
    if (links.refreshHomeBar) links.refreshHomeBar();
}

void ShopData::Save() {
    // Before Load the static fields hold their initial values, and saving them would overwrite the
    // stored wallet.
    if (!isLoaded) return;
    JsonValue record = JsonValue::MakeObject();
    // Load and WalletProblems look for these same member names. A new member has to be added in
    // all three places, or it is reported as unknown at the next start.
    record.AddMember("gems", gems);
    record.AddMember("meats", meats);
    record.AddMember("hasDisabledAds", hasDisabledAds);
    JsonValue counts = JsonValue::MakeObject();
    for (const auto& [name, count] : inventory) counts.AddMember(name, count);
    record.AddMember("inventory", std::move(counts));
    ProtectedPlayerPrefs::SetString(kItemsKey, platform::Json::Dump(record));
    // The pending record has its own plain entry outside the wallet. When none is pending, an
    // entry stored earlier is left alone.
    if (ostravelItemToRedeem) {
        std::string pending = platform::Json::ToJson(*ostravelItemToRedeem);
        Prefs::SetString(kRedeemKey, pending);
        Log::Info(kLog, "%s", RecordForLog(*ostravelItemToRedeem).c_str());
    }
    StoreFlush::Flush();
}

// ---- inventory ----

int* ShopData::FindCount(Item item) {
    std::string_view name = ShopItemNames::Name(item);
    for (auto& [key, count] : inventory)
        if (key == name) return &count;
    return nullptr;
}

// Adds the item with a count of 0 when it is missing. The reference points into the inventory
// vector, so adding another item can invalidate it; use it before the next call that may add one.
int& ShopData::CountOf(Item item) {
    if (int* count = FindCount(item)) return *count;
    inventory.emplace_back(ShopItemNames::Name(item), 0);
    return inventory.back().second;
}

int ShopData::GetNumberOfItemInInventory(Item item) {
    Load();
    const int* count = FindCount(item);
    return count ? *count : 0;
}

bool ShopData::ConsumeItem(Item item) {
    Load();
    int* count = FindCount(item);
    // A missing item and a count of 0 are both refused, and nothing is saved.
    if (!count || *count <= 0) return false;
    --*count;
    Save();
    return true;
}

void ShopData::GiveItem(Item item, int count, bool hasAnimation) {
    Load();
    CountOf(item) += count;
    // The count has already been raised, so the effects are display alone. One is started per
    // unit, each with its own random value from 0.4 to 0.8.
    if (hasAnimation && links.spawnItemRewardEffect)
        for (int i = 0; i < count; ++i) links.spawnItemRewardEffect(item, false, platform::Random::Range(0.4f, 0.8f));
    Save();
}

void ShopData::ForceBuyItem(Item item, int amount) {
    Load();
    // Neither price nor balance is looked at here. The reference stays valid because nothing is
    // added to the inventory before its last use.
    int& count = CountOf(item);
    Log::Info(kLog, "Count before: %d", count);
    count += amount;
    Log::Info(kLog, "Count after: %d", count);
    Save();
}

void ShopData::BuyItem(Item item, bool isFree) {
    Load();
    // A free item skips the catalogue, so it can be granted even when the template failed to load.
    if (!isFree) {
        const ItemData* entry = GetItemData(item);
        // An item without a catalogue entry has no price and cannot be bought for gems.
        if (!entry || gems < entry->cost) return;
        gems -= entry->cost;
        gemsToDisplay = static_cast<float>(gems);
    }
    CountOf(item) += 1;
    if (!isFree && links.spawnItemRewardEffect) links.spawnItemRewardEffect(item, true, 0.0f);
    // One save covers the payment and the item: with 100 gems and a cost of 30, the record written
    // holds 70 gems and the new count together.
    Save();
}

void ShopData::BuyItemButton(std::string_view itemName) {
    Item item;
    // A name that does not parse is ignored.
    if (ShopItemNames::Parse(itemName, item)) BuyItem(item, false);
}

// ---- gems and meat ----

void ShopData::GiveGems(int amount, std::string_view, bool hasAnimation, std::string_view, platform::GameObject* origin) {
    Log::Info(kLog, "Give gems: %d", amount);
    if (amount == 0) return;
    Load();
    // Taken before the change, because the effect is given both the old and the new balance.
    int before = gems;
    // Saturating: a balance near the 32-bit limit never wraps to a negative one.
    gems = static_cast<int>(std::clamp<long long>(static_cast<long long>(gems) + amount,
                                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Save();
    // With an effect, the displayed figure is left for the effect to raise. Without one it is
    // raised here, or it would lag behind until something else sets it.
    if (hasAnimation && links.spawnGemRewardEffect) {
        links.spawnGemRewardEffect(before, gems, origin);
    } else {
        gemsToDisplay += static_cast<float>(amount);
    }
}

void ShopData::SubGems(int amount) {
    if (amount == 0) return;
    Load();
    // Stops at 0 where BuyItem refuses: taking 50 from 30 gems leaves 0. A caller that needs the
    // full price paid must check the balance first.
    gems = std::max(0, gems - amount);
    Save();
    gemsToDisplay = static_cast<float>(gems);
}

void ShopData::SpendGems(int amount) {
    Load();
    // Has the same floor at 0 as SubGems, but an amount of 0 still saves and brings the displayed
    // figure up to date.
    gems = std::max(0, gems - amount);
    gemsToDisplay = static_cast<float>(gems);
    Save();
}

bool ShopData::SpendMeats(int amount) {
    Load();
    // Spends never drive a balance below 0: a spend that cannot be paid is refused whole.
    if (amount < 0 || meats < amount) return false;
    meats -= amount;
    Save();
    return true;
}

// ---- catalogue ----

const ShopData::ItemData* ShopData::GetItemData(Item item) {
    Load();
    // Null covers a catalogue that did not load as well as an item without an entry. A returned
    // pointer refers into the catalogue and lasts as long as that object does.
    if (!data) return nullptr;
    for (const ItemData& entry : data->items)
        if (entry.item == item) return &entry;
    return nullptr;
}

const ShopData::Offer* ShopData::GetOffer(OfferType type) {
    Load();
    if (!data) return nullptr;
    // Both lists are gathered as pointers to the common base, so a single loop can weigh either.
    // The entries stay in the catalogue, which owns them.
    std::vector<const Offer*> offers;
    if (type == OfferType::ITEMS)
        for (const ItemOffer& o : data->itemOffers) offers.push_back(&o);
    else
        for (const Offer& o : data->gemOffers) offers.push_back(&o);
    int total = 0;
    for (const Offer* o : offers) total += o->chanceMultiplier;
    // Stops for an empty list and for weights that are all 0, where there is nothing to draw from.
    if (total <= 0) return nullptr;
    int r = platform::Random::Range(0, total);
    int sum = 0;
    for (const Offer* o : offers) {
        // Weighted pick by running sum: weights 1, 3 and 6 give the sums 1, 4 and 10, so a draw of
        // 0 picks the first, 1 to 3 the second and 4 to 9 the third.
        sum += o->chanceMultiplier;
        if (r < sum) return o;
    }
    return nullptr;
}

int ShopData::GetLootBoxCost() {
    Load();
    // Without a catalogue, the cost comes from the member's default in a temporary ShopData.
    return data ? data->lootBoxCostBasic : ShopData().lootBoxCostBasic;
}

int ShopData::GenerateGems(int, int) {
    Load();
    // Without a remote configuration both limits are equal, so the result before any halving is
    // exactly 20.
    int min = 20;
    int max = 20;
    if (RemoteConfig::instance) {
        min = RemoteData::minGemsPerLevel;
        max = RemoteData::maxGemsPerFinishedLevel;
    }
    float u = platform::Random::value();
    // With limits 20 and 40, a u of 0.5 gives 30, and 0.99 gives 39.8, which is floored to 39.
    float f = u * static_cast<float>(max - min) + static_cast<float>(min);
    int v = static_cast<int>(std::floor(f));
    // The lower limit is applied last and so wins if the two are reversed: with min 30 and max 20
    // the result is 30.
    v = std::min(v, max);
    if (v < min) v = min;
    // Halved after the limits, so the result may fall below min; whole-number division turns 25
    // into 12.
    if (CampaignData::IsInEndlessDeadsMode()) v /= 2;
    // With the flying gems the shown figure rises as they land, not twice (GiveGems shows the
    // gems at once when no effect is installed).
    GiveGems(v, {}, true);
    return v;
}

// ---- first open ----

bool ShopData::isFirstLoad() { return Prefs::GetInt(kFirstOpenKey, 0) == 1; }

void ShopData::SetIsFirstLoad(bool value) { Prefs::SetInt(kFirstOpenKey, value ? 1 : 0); }

const std::array<ShopData::Item, 5> ShopData::startItems = {
    Item::ZEDUVUDURI_RAGE, Item::GOLDEN_VEZUZIDA, Item::THE_ANCIENT_GIANT, Item::THANOS_GIANT, Item::ZOMBIE_RIDER,
};

bool ShopData::GrantStartItemsOnFirstOpen() {
    // A stored flag of 1 means that the grant has already been started, so true here ends the
    // method.
    if (isFirstLoad()) return false;
    // The flag first, so an interrupted grant is never repeated.
    SetIsFirstLoad(true);
    // Each unit is a free BuyItem with its own save: a startItem of 3 makes 15 units over the five
    // items. The first of these saves also flushes the flag set above.
    for (Item item : startItems)
        for (int i = 0; i < RemoteData::startItem; ++i) BuyItem(item, true);
    return true;
}

// ---- reward redemption ----

void ShopData::OstravelRedeemItem(std::string_view itemId, std::string_view transactionId) {
    // A fresh record replaces one that was pending and starts without an e-mail. Call this before
    // OstravelSetEmail, which does nothing without a record, and after Load, without which Save
    // writes nothing.
    OstravelItemToRedeem record;
    record.itemId = std::string(itemId);
    record.transactionId = std::string(transactionId);
    ostravelItemToRedeem = record;
    Save();
}

void ShopData::OstravelSetEmail(std::string_view email) {
    if (!ostravelItemToRedeem) return;
    ostravelItemToRedeem->email = std::string(email);
    Save();
}

void ShopData::OstravelFinalizeRequest() {
    if (!ostravelItemToRedeem) return;
    // The record is kept and stored with this mark; it is not erased.
    ostravelItemToRedeem->hasBeenRedeemed = true;
    Save();
}

std::optional<std::string> ShopData::ReadPartnerAnswer(const platform::HttpResponse& response, const std::string& email,
                                                     const std::string& authtoken) {
    // Only the status and the length at Info; the answer itself, masked, for debugging.
    Log::Info(kLog, "Reply: HTTP %ld, %zu bytes", response.statusCode, response.body.size());
    Log::Debug(kLog, "Reply body: %s", ReplyForLog(response.body, email, authtoken).c_str());
    // An error status is no confirmation, whatever its body says.
    if (response.statusCode < 200 || response.statusCode >= 300) {
        Log::Warning(kLog, "the partner answered HTTP %ld; the record stays pending", response.statusCode);
        return std::nullopt;
    }
    // Parsed quietly, since a parser message could quote an e-mail that the partner sent back.
    std::optional<JsonValue> answer = platform::Json::ParseQuiet(response.body);
    if (!answer || !answer->IsObject()) {
        Log::Warning(kLog, "the partner's answer is no JSON object; the record stays pending");
        return std::nullopt;
    }
    const JsonValue* confirmation = answer->Find("confirmation_id");
    if (!confirmation) {
        Log::Info(kLog, "confirmation_id was not in return json");
        return std::nullopt;
    }
    // An id that is not a string is taken as its JSON text, so the number 42 becomes "42".
    const std::string id = confirmation->IsString() ? confirmation->AsString() : platform::Json::Dump(*confirmation);
    Log::Info(kLog, "Sucess!! Transaction complete - %s", ReplyForLog(id, email, authtoken).c_str());
    return id;
}

platform::Routine ShopData::OstravelRequest() {
    Log::Info(kLog, "Send request to ostravel");
    if (!ostravelItemToRedeem) {
        Log::Warning(kLog, "no reward-redemption record is pending; nothing is sent");
        co_return;
    }
    std::optional<PartnerSettings> settings = ReadPartnerSettings();
    if (!settings) co_return;
    // A copy, because the static record can be replaced during the frames spent waiting. It also
    // supplies the transaction id for the comparison after the answer.
    const OstravelItemToRedeem sent = *ostravelItemToRedeem;

    JsonValue body = JsonValue::MakeObject();
    body.AddMember("authtoken", settings->authtoken);
    body.AddMember("email", sent.email);
    body.AddMember("transaction_id", sent.transactionId);
    body.AddMember("transaction_platform", getPlatform());
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = settings->endpoint;
    request.headers = {{"Content-Type", "application/json"}};
    // Escaped after the dump, so the backslashes that AsciiJson adds are not themselves escaped by
    // the JSON writer.
    request.body = AsciiJson(platform::Json::Dump(body));
    request.connectTimeoutSeconds = settings->connectTimeoutSeconds;
    request.timeoutSeconds = settings->timeoutSeconds;
    std::shared_ptr<platform::HttpOperation> op = platform::Http::Send(std::move(request));
    // Frame by frame; not a WaitUntil with a by-value capture, which g++ 12 destroys twice.
    while (!op->IsDone()) co_await platform::NextFrame();

    // Refers into the operation, which op keeps alive until the coroutine ends.
    const platform::HttpResponse& response = op->response();
    // Tested before the status, as a failed transfer has no usable HTTP answer to read.
    if (response.transportError) {
        Log::Warning(kLog, "the reward-redemption request failed (%s); the record stays pending",
                     response.error.c_str());
        co_return;
    }
    std::optional<std::string> id = ReadPartnerAnswer(response, sent.email, settings->authtoken);
    if (!id) co_return;
    // A record replaced while the request was out is not the one the partner confirmed.
    if (!ostravelItemToRedeem || ostravelItemToRedeem->transactionId != sent.transactionId) {
        Log::Warning(kLog, "the pending record changed during the request; the new one stays pending");
        co_return;
    }
    // Reached just when the pending record still has the transaction id that was sent.
    OstravelFinalizeRequest();
}

void ShopData::ResetForTests() {
    gems = 0;
    gemsToDisplay = 0;
    meats = 0;
    hasDisabledAds = false;
    // Makes the next Load read the store again; the stored preferences themselves are not cleared
    // here.
    isLoaded = false;
    inventory.clear();
    data.reset();
    ostravelItemToRedeem.reset();
    links = {};
    g_sceneLoadedConnection.Disconnect();
    MeatUtils::ResetForTests();
}

// LoadCatalogue asks the template for its component by this same name.
void RegisterShopDataComponents(platform::ComponentRegistry& registry) { registry.Register<ShopData>("ShopData"); }
