/*
 * Keeps typed key-value preferences in memory and saves them to one JSON file. The first access to
 * a PreferenceStore loads the file; setters and deletes change only the maps and mark them dirty,
 * and Flush writes them out. What cannot be read is kept rather than dropped: a bad file is moved
 * aside, and a bad entry is carried along and written back. Prefs forwards static calls to
 * whichever store is installed. Two locks are involved, taken in a fixed order: the installation's
 * first, then the store's own.
 */
#include "platform/prefs/Prefs.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/detail/AtomicFile.h"

namespace platform {

// The file form, one entry per line so a person can read and diff it:
//
//     {
//         "version": 1,
//         "values": {
//             "coins": {"int": 250},
//             "music": {"float": 0.5},
//             "name": {"text": "Ann"}
//         }
//     }
//
// Keys are sorted; floats are written in their shortest exact form.
namespace {

constexpr std::int64_t kFileVersion = 1;
constexpr const char* kCategory = "prefs";

}  // namespace

// Only builds the paths; the disk is not touched until the store is opened. The class must declare
// directory_ before path_, because members are initialised in declaration order and path_ is made
// from directory_.
PreferenceStore::PreferenceStore(std::filesystem::path directory)
    : directory_(std::move(directory)), path_(directory_ / kFileName) {}

// Opening is optional, since the other calls open the store on demand; this one also reports how
// the load went. Later calls return the same stored result without reading the file again.
bool PreferenceStore::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    return openResult_;
}

bool PreferenceStore::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
}

// Methods ending in Locked expect the caller to hold mutex_. It is a std::mutex, which cannot be
// locked twice by one thread, so they must not call the public methods.
void PreferenceStore::EnsureOpenLocked() {
    if (opened_) return;
    // Set before loading, so a failed load is not tried again on every access; the store then
    // simply runs empty.
    opened_ = true;
    openResult_ = LoadLocked();
}

// Returns true for a loaded or absent file and false when the whole file was rejected. Single bad
// entries do not make it fail.
bool PreferenceStore::LoadLocked() {
    values_.clear();
    unreadable_.clear();
    otherMembers_.clear();
    dirty_ = false;
    if (const int stale = detail::RemoveStaleTempFiles(path_); stale > 0)
        Log::Info(kCategory, "removed %d temp file(s) left by an interrupted save", stale);

    std::string text, error;
    bool missing = false;
    if (!detail::ReadWholeFile(path_, text, missing, error)) {
        if (missing) return true;  // first run: nothing stored yet
        // An existing file that cannot be read is treated like a damaged one, so that a later save
        // does not replace it.
        KeepAsideLocked(("unreadable (" + error + ")").c_str());
        return false;
    }

    std::optional<JsonValue> doc = Json::Parse(text, path_.string());
    if (!doc) {
        KeepAsideLocked("not valid JSON");
        return false;
    }
    const JsonValue* version = doc->Find("version");
    const JsonValue* values = doc->Find("values");
    if (!doc->IsObject() || !version || !version->IsInteger() || !values || !values->IsObject()) {
        KeepAsideLocked("not a preference file (expected {\"version\": n, \"values\": {...}})");
        return false;
    }
    // Another version is no reason to reject the file. The next save writes this build's version
    // number over it.
    if (version->AsInt64() != kFileVersion)
        Log::Warning(kCategory, "%s has version %lld (this build writes %lld); reading what it understands",
                     path_.c_str(), static_cast<long long>(version->AsInt64()), static_cast<long long>(kFileVersion));

    for (const JsonMember& m : values->Members()) {
        const char* problem = nullptr;
        Entry entry;
        // Exactly one member is required, so {"int": 1, "float": 2} is refused rather than one of
        // the two being picked.
        if (!m.value.IsObject() || m.value.Size() != 1) {
            problem = "expected an object with one of \"int\", \"float\", \"text\"";
        } else {
            const JsonMember& typed = m.value.Members().front();
            const JsonValue& v = typed.value;
            if (typed.name == "int") {
                entry.kind = Kind::Int;
                const std::int64_t i = v.AsInt64();
                // 3000000000 is an integer but above the limit of 2147483647, so such an entry is
                // kept as unreadable instead of being cut to 32 bits.
                if (!v.IsInteger() || i < std::numeric_limits<std::int32_t>::min() ||
                    i > std::numeric_limits<std::int32_t>::max())
                    problem = "\"int\" is not a 32-bit integer";
                else
                    entry.i = static_cast<std::int32_t>(i);
            } else if (typed.name == "float") {
                entry.kind = Kind::Float;
                if (!v.IsNumber())
                    problem = "\"float\" is not a number";
                else if (!std::isfinite(v.AsFloat()))
                    problem = "\"float\" is beyond the float range";
                else
                    entry.f = v.AsFloat();
            } else if (typed.name == "text") {
                entry.kind = Kind::Text;
                if (!v.IsString())
                    problem = "\"text\" is not a string";
                else
                    entry.text = v.StringRef();
            } else {
                problem = "unknown value type";
            }
        }
        if (problem) {
            // Not readable, but not ours to drop: written back as it stands at every flush.
            Log::Warning(kCategory, "%s: key \"%s\" skipped: %s (kept in the file as it is)", path_.c_str(),
                         m.name.c_str(), problem);
            // Kept apart from values_, so getters return their default and HasKey returns false
            // for this key.
            unreadable_.insert_or_assign(m.name, m.value);
            continue;
        }
        values_.insert_or_assign(m.name, std::move(entry));
    }
    // Top-level members other than the two known ones are collected here and written back by
    // SerializeLocked.
    for (const JsonMember& m : doc->Members())
        if (m.name != "version" && m.name != "values") otherMembers_.push_back(m);
    return true;
}

// Makes room before a key is written or deleted. An unreadable entry moves to a free name, so
// "coins" becomes "coins.damaged-1", or "coins.damaged-2" if that is taken. This also keeps a key
// from being in values_ and unreadable_ at once.
void PreferenceStore::KeepUnreadableAsideLocked(std::string_view key) {
    auto it = unreadable_.find(key);
    if (it == unreadable_.end()) return;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = std::string(key) + ".damaged-" + std::to_string(n);
        // Both maps are checked, since a readable entry may already use the name.
        if (!values_.contains(aside) && !unreadable_.contains(aside)) break;
    }
    Log::Warning(kCategory, "%s: the unreadable entry \"%s\" is replaced; its old value is kept as \"%s\"",
                 path_.c_str(), it->first.c_str(), aside.c_str());
    // Moved out before the erase, which destroys the map node holding it. The log call above also
    // needs the node, for the key.
    JsonValue old = std::move(it->second);
    unreadable_.erase(it);
    unreadable_.emplace(std::move(aside), std::move(old));
    dirty_ = true;
}

// Moves the bad file out of the way so that saving can start afresh. If the move fails,
// flushBlocked_ makes Flush refuse from then on.
void PreferenceStore::KeepAsideLocked(const char* reason) {
    std::string error;
    const std::filesystem::path aside = detail::MoveAside(path_, ".corrupt-", error);
    if (aside.empty()) {
        // Saving would overwrite the only copy of whatever the file holds; refuse instead.
        flushBlocked_ = true;
        Log::Error(kCategory, "%s is %s and could not be set aside (%s); starting empty, saving disabled",
                   path_.c_str(), reason, error.c_str());
        return;
    }
    Log::Error(kCategory, "%s is %s; kept as %s, starting empty", path_.c_str(), reason, aside.c_str());
}

// Builds the text by hand to get one entry per line; Json::Dump supplies the quoted and escaped
// pieces.
std::string PreferenceStore::SerializeLocked() const {
    std::string out = "{\n    \"version\": " + std::to_string(kFileVersion) + ",\n    \"values\": {";
    bool first = true;
    auto startEntry = [&](const std::string& key) {
        out += first ? "\n        " : ",\n        ";
        first = false;
        out += Json::Dump(JsonValue(key));
    };
    // The readable entries and the unreadable ones kept as they were, merged in key order.
    auto kept = unreadable_.begin();
    // Writes the kept entries that sort before the key, or all that remain when the key is null.
    // With readable "a" and "c" and unreadable "b", nothing is written before "a", and "b" goes
    // out before "c".
    auto writeKeptBefore = [&](const std::string* key) {
        for (; kept != unreadable_.end() && (!key || kept->first < *key); ++kept) {
            startEntry(kept->first);
            out += ": " + Json::Dump(kept->second);
        }
    };
    for (const auto& [key, entry] : values_) {
        writeKeptBefore(&key);
        startEntry(key);
        switch (entry.kind) {
            case Kind::Int: out += ": {\"int\": " + Json::Dump(JsonValue(entry.i)); break;
            case Kind::Float: out += ": {\"float\": " + Json::Dump(JsonValue(entry.f)); break;
            case Kind::Text: out += ": {\"text\": " + Json::Dump(JsonValue(entry.text)); break;
        }
        out += '}';
    }
    // Entries sorting after the last readable key are still waiting here; with no readable keys,
    // that is all of them.
    writeKeptBefore(nullptr);
    // With no entries the braces close on the same line, giving "values": {}.
    out += first ? "}" : "\n    }";
    // Members of a later file version this build does not know, kept for it.
    for (const JsonMember& m : otherMembers_) out += ",\n    " + Json::Dump(JsonValue(m.name)) + ": " + Json::Dump(m.value);
    out += "\n}\n";
    return out;
}

const PreferenceStore::Entry* PreferenceStore::FindLocked(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Shared by the setters. It replaces an existing entry whatever its kind, so a key can change from
// int to text. The store becomes dirty even if the value is the same as before.
void PreferenceStore::PutLocked(std::string_view key, Entry entry) {
    EnsureOpenLocked();
    KeepUnreadableAsideLocked(key);
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(entry));
    else
        it->second = std::move(entry);
    dirty_ = true;
}

// A stored value of another kind gives the default and is not converted: after SetFloat("x", 2),
// GetInt("x", 7) returns 7. The other getters follow the same rule.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t def) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    const Entry* e = FindLocked(key);
    return e && e->kind == Kind::Int ? e->i : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    const Entry* e = FindLocked(key);
    return e && e->kind == Kind::Float ? e->f : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    const Entry* e = FindLocked(key);
    return e && e->kind == Kind::Text ? e->text : std::string(def);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    PutLocked(key, Entry{Kind::Int, value, 0.0f, {}});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    PutLocked(key, Entry{Kind::Float, 0, value, {}});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard<std::mutex> lock(mutex_);
    PutLocked(key, Entry{Kind::Text, 0, 0.0f, std::string(value)});
}

bool PreferenceStore::HasKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    return FindLocked(key) != nullptr;
}

// Deleting an unreadable key renames its entry rather than losing it. That alone marks the store
// dirty, even though the lookup below then finds nothing.
void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    KeepUnreadableAsideLocked(key);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

// Unlike DeleteKey, this also drops the unreadable entries and the unknown top-level members. The
// file itself changes only at the next flush.
void PreferenceStore::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    values_.clear();
    unreadable_.clear();
    otherMembers_.clear();
    dirty_ = true;
}

bool PreferenceStore::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureOpenLocked();
    // Tested before dirty_, so a blocked store reports failure even when there is nothing to save.
    if (flushBlocked_) {
        Log::Error(kCategory, "not saving %s: it holds a bad file that could not be set aside", path_.c_str());
        return false;
    }
    // With no changes the disk is left alone, so a first run that only reads creates no file.
    if (!dirty_) return true;

    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) {
        Log::Error(kCategory, "could not save %s: creating the folder: %s", path_.c_str(), ec.message().c_str());
        return false;
    }
    std::string error;
    if (!detail::WriteFileAtomically(path_, SerializeLocked(), error)) {
        Log::Error(kCategory, "could not save %s: %s; the previous file is kept", path_.c_str(), error.c_str());
        return false;
    }
    // Cleared only after a successful write; after a failure the changes stay pending and the next
    // Flush tries again.
    dirty_ = false;
    return true;
}

// ---- Prefs ------------------------------------------------------------------------------------

namespace {

// The state shared by all Prefs calls; the mutex guards both the pointer and the warned flag.
struct Installation {
    std::mutex mutex;
    PreferenceStore* store = nullptr;
    bool warned = false;
};

// A local static is built on first use, so Prefs also works when called while other globals are
// being initialised.
Installation& Current() {
    static Installation installation;
    return installation;
}

// Runs `op` on the installed store under the installation lock (so Install cannot pull the
// store away mid-call), or returns `fallback`.
template <typename Op, typename R>
R WithStore(bool isWrite, R fallback, Op op) {
    Installation& c = Current();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.store) {
        // Warns once, not on every dropped write. Reads without a store return the fallback
        // silently.
        if (isWrite && !c.warned) {
            c.warned = true;
            Log::Warning(kCategory, "no preference store installed; writes are dropped");
        }
        return fallback;
    }
    // The lock is still held here, so an op must not call back into Prefs: the same thread would
    // lock the mutex twice.
    return op(*c.store);
}

}  // namespace

void Prefs::Install(PreferenceStore* store) {
    Installation& c = Current();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.store = store;
    // Reset so that writes dropped after a later Install(nullptr) are reported again.
    c.warned = false;
}

// The lock covers only reading the pointer; a later Install can replace the store while the caller
// still holds it.
PreferenceStore* Prefs::Installed() {
    Installation& c = Current();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.store;
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
    return WithStore(false, def, [&](PreferenceStore& s) { return s.GetInt(key, def); });
}

float Prefs::GetFloat(std::string_view key, float def) {
    return WithStore(false, def, [&](PreferenceStore& s) { return s.GetFloat(key, def); });
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    return WithStore(false, std::string(def), [&](PreferenceStore& s) { return s.GetString(key, def); });
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    // The comma expression gives the lambda an int to return, because WithStore needs a result and
    // the setter has none. The other writers do the same.
    WithStore(true, 0, [&](PreferenceStore& s) { return s.SetInt(key, value), 0; });
}

void Prefs::SetFloat(std::string_view key, float value) {
    WithStore(true, 0, [&](PreferenceStore& s) { return s.SetFloat(key, value), 0; });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    WithStore(true, 0, [&](PreferenceStore& s) { return s.SetString(key, value), 0; });
}

bool Prefs::HasKey(std::string_view key) {
    return WithStore(false, false, [&](PreferenceStore& s) { return s.HasKey(key); });
}

void Prefs::DeleteKey(std::string_view key) {
    WithStore(true, 0, [&](PreferenceStore& s) { return s.DeleteKey(key), 0; });
}

void Prefs::DeleteAll() {
    WithStore(true, 0, [&](PreferenceStore& s) { return s.DeleteAll(), 0; });
}

bool Prefs::Save() {
    // Counts as a write, so saving without a store gives the warning and returns false.
    return WithStore(true, false, [&](PreferenceStore& s) { return s.Save(); });
}

// Stores the text under the first name that is free or already holds the same text, and returns
// that name. If "save" holds "A", keeping "A" returns "save", while keeping "B" stores it as
// "save-2". Repeating a call therefore adds no second copy.
std::string Prefs::KeepAside(std::string_view baseKey, std::string_view text) {
    for (int n = 1;; ++n) {
        std::string key(baseKey);
        if (n > 1) key += "-" + std::to_string(n);
        if (HasKey(key)) {
            if (GetString(key) == text) return key;
            continue;
        }
        SetString(key, text);
        // Saved at once rather than left for a later flush. The result is not passed on; the
        // caller gets only the key.
        Save();
        return key;
    }
}

}  // namespace platform
