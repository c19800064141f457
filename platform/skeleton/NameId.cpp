/*
 * Gives each distinct text a small number that is its position in one growing, process-wide list.
 * InternName finds or appends a text and NameText indexes the list; both take the same mutex.
 * Nothing is removed, so ids and returned references stay valid.
 */
#include "platform/skeleton/NameId.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

struct NameTable {
    std::mutex mutex;
    std::deque<std::string> texts{std::string()};  // id -> text; a deque keeps references stable
    std::unordered_map<std::string_view, NameId> ids{{std::string_view(), 0}};
};

NameTable& names() {
    // Never destroyed: statics may intern while the process exits.
    static NameTable& table = *new NameTable;
    return table;
}

}  // namespace

NameId InternName(std::string_view name) {
    NameTable& t = names();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const NameId id = static_cast<NameId>(t.texts.size());
    t.texts.emplace_back(name);
    // The key must view the stored string: the caller's text may be gone after the call.
    t.ids.emplace(std::string_view(t.texts.back()), id);
    return id;
}

const std::string& NameText(NameId id) {
    NameTable& t = names();
    std::lock_guard<std::mutex> lock(t.mutex);
    return id < t.texts.size() ? t.texts[id] : t.texts[0];
}

}  // namespace platform
