#pragma once
// Lookup tables that live in templates and scenes (sound by kind, icon by currency, ...). The
// engine stores records, not hash maps, so each table has a stored form of parallel key and
// value arrays and converts between the two around serialisation:
//
//   SerializableDictionaryBase<K, V>   a dictionary over a lazily created hash map; stored
//                                      as "_keys"/"_values", present only while serialising
//   EngineSerializedDictionary<K, V>   is the standard hash map itself; stored as
//                                      "keyData"/"valueData" lists that it keeps
//   ReadOnlyDictionary<K, V>           a view over another map whose mutators throw
//
// The live maps are std::unordered_map, so enumeration (and with it the order of the stored
// arrays) is the hash map's order: deterministic for the same insertions, but not insertion
// order. Nothing reads meaning into that order; lookups are what the tables are for.
//
// Errors: reading an absent key throws std::out_of_range, adding a duplicate key throws
// std::invalid_argument, and every mutator of ReadOnlyDictionary throws std::logic_error
// ("This dictionary is read-only").
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/json/Fields.h"

// The marker by which an inspector recognises the serialisable tables.
class DrawableDictionary {};

namespace detail {

// Writes `values` under `name`.
template <typename T>
void WriteArray(platform::FieldVisitor& v, std::string_view name, std::vector<T>& values) {
    v.Visit(name, values);
}

// Reads an array that may be absent: nullopt when the data has no array under `name`.
template <typename T>
std::optional<std::vector<T>> ReadOptionalArray(platform::FieldVisitor& v, std::string_view name) {
    std::size_t count = 0;
    if (!v.BeginArray(name, count)) return std::nullopt;
    std::vector<T> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        T element{};
        v.Visit(std::string_view{}, element);
        values.push_back(std::move(element));
    }
    v.EndArray();
    return values;
}

[[noreturn]] void ThrowKeyNotFound();
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowReadOnly();


// A live view of a map's keys (Member 0) or values (Member 1), a forward range. Written out
// because std::views::keys over an unordered_map does not build with clang 14 and libstdc++ 12.
template <typename Map, int Member>
class MapMemberView {
    using Base = decltype(std::declval<Map&>().begin());

public:
    class iterator {
    public:
        using difference_type = std::ptrdiff_t;
        using value_type = std::remove_cvref_t<decltype(std::get<Member>(*std::declval<Base>()))>;
        using iterator_category = std::forward_iterator_tag;
        iterator() = default;
        explicit iterator(Base it) : it_(it) {}
        decltype(auto) operator*() const { return (std::get<Member>(*it_)); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++it_;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        Base it_{};
    };

    explicit MapMemberView(Map& map) : map_(&map) {}
    iterator begin() const { return iterator(map_->begin()); }
    iterator end() const { return iterator(map_->end()); }
    std::size_t size() const { return map_->size(); }

private:
    Map* map_;
};
}  // namespace detail

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>, typename KeyEqual = std::equal_to<TKey>>
class SerializableDictionaryBase : public DrawableDictionary {
public:
    using Map = std::unordered_map<TKey, TValue, Hash, KeyEqual>;
    using value_type = std::pair<const TKey, TValue>;
    using const_iterator = typename Map::const_iterator;

    // The key comparer given at construction (hashing and equality), used whenever the live
    // map is created.
    struct KeyComparer {
        Hash hash{};
        KeyEqual equal{};
    };

    SerializableDictionaryBase() = default;
    explicit SerializableDictionaryBase(KeyComparer comparer) : _comparer(std::move(comparer)) {}

    const std::optional<KeyComparer>& Comparer() const { return _comparer; }

    // ---- queries: never create the live map ----
    std::size_t Count() const { return _dict ? _dict->size() : 0; }
    bool ContainsKey(const TKey& key) const { return _dict && _dict->contains(key); }
    // False and `value` set to the default when the key is absent.
    bool TryGetValue(const TKey& key, TValue& value) const {
        if (_dict) {
            if (auto it = _dict->find(key); it != _dict->end()) {
                value = it->second;
                return true;
            }
        }
        value = TValue{};
        return false;
    }
    // The indexer's read: throws std::out_of_range for an absent key.
    const TValue& Get(const TKey& key) const {
        if (_dict) {
            if (auto it = _dict->find(key); it != _dict->end()) return it->second;
        }
        detail::ThrowKeyNotFound();
    }
    const TValue& operator[](const TKey& key) const { return Get(key); }
    bool IsReadOnly() const { return false; }

    // The key and value pair is present (the value compared with ==).
    bool Contains(const value_type& pair) const {
        if (!_dict) return false;
        auto it = _dict->find(pair.first);
        return it != _dict->end() && it->second == pair.second;
    }
    // Copies every pair into `array` from `arrayIndex` on; throws std::out_of_range when they
    // do not fit.
    void CopyTo(std::span<std::pair<TKey, TValue>> array, std::size_t arrayIndex) const {
        if (arrayIndex > array.size() || array.size() - arrayIndex < Count())
            throw std::out_of_range("CopyTo: the destination is too small");
        if (!_dict) return;
        for (const auto& [key, value] : *_dict) array[arrayIndex++] = {key, value};
    }

    // Enumeration yields nothing until the live map exists.
    const_iterator begin() const { return _dict ? _dict->cbegin() : EmptyMap().cbegin(); }
    const_iterator end() const { return _dict ? _dict->cend() : EmptyMap().cend(); }

    // ---- mutators ----
    // Throws std::invalid_argument for a key already present.
    void Add(const TKey& key, const TValue& value) {
        if (!LiveMap().emplace(key, value).second) detail::ThrowDuplicateKey();
    }
    void Add(const value_type& pair) { Add(pair.first, pair.second); }
    // The indexer's write: sets or replaces.
    void Set(const TKey& key, const TValue& value) { LiveMap().insert_or_assign(key, value); }
    bool Remove(const TKey& key) { return _dict && _dict->erase(key) > 0; }
    // Removes the pair when the key holds exactly that value.
    bool Remove(const value_type& pair) {
        if (!Contains(pair)) return false;
        _dict->erase(pair.first);
        return true;
    }
    void Clear() {
        if (_dict) _dict->clear();
    }

    // Live views of the keys and values (they create the live map).
    auto Keys() { return detail::MapMemberView<std::remove_reference_t<decltype(LiveMap())>, 0>(LiveMap()); }
    auto Values() { return detail::MapMemberView<std::remove_reference_t<decltype(LiveMap())>, 1>(LiveMap()); }

    // Whether the live map has been created (for the inspector and tests).
    bool HasLiveMap() const { return _dict.has_value(); }

    // ---- serialisation ----
    // Fills the stored arrays from the live map, or leaves them absent when it is empty.
    void OnBeforeSerialize() {
        if (_dict && !_dict->empty()) {
            _keys.emplace();
            _values.emplace();
            _keys->reserve(_dict->size());
            _values->reserve(_dict->size());
            for (const auto& [key, value] : *_dict) {
                _keys->push_back(key);
                _values->push_back(value);
            }
        } else {
            _keys.reset();
            _values.reset();
        }
    }

    // Rebuilds the live map from the stored arrays when both are present (a key past the end
    // of the values maps to the default value; a repeated key keeps its last value), then
    // drops the arrays.
    void OnAfterDeserialize() {
        if (_keys && _values) {
            if (_dict) {
                _dict->clear();
            } else if (_comparer) {
                _dict.emplace(_keys->size(), _comparer->hash, _comparer->equal);
            } else {
                _dict.emplace(_keys->size());
            }
            for (std::size_t i = 0; i < _keys->size(); ++i)
                _dict->insert_or_assign((*_keys)[i], i < _values->size() ? (*_values)[i] : TValue{});
        }
        _keys.reset();
        _values.reset();
    }

    // The stored form: {"_keys": [...], "_values": [...]}, both members absent for an empty
    // table. Writing leaves the arrays absent again afterwards.
    void VisitFields(platform::FieldVisitor& v) {
        if (v.IsReading()) {
            _keys = detail::ReadOptionalArray<TKey>(v, "_keys");
            _values = detail::ReadOptionalArray<TValue>(v, "_values");
            OnAfterDeserialize();
            return;
        }
        OnBeforeSerialize();
        if (_keys && _values) {
            detail::WriteArray(v, "_keys", *_keys);
            detail::WriteArray(v, "_values", *_values);
        }
        _keys.reset();
        _values.reset();
    }

private:
    Map& LiveMap() {
        if (!_dict) {
            if (_comparer)
                _dict.emplace(0, _comparer->hash, _comparer->equal);
            else
                _dict.emplace();
        }
        return *_dict;
    }
    static const Map& EmptyMap() {
        static const Map empty;
        return empty;
    }

    std::optional<Map> _dict;                       // the live map; not stored
    std::optional<KeyComparer> _comparer;           // not stored
    std::optional<std::vector<TKey>> _keys;         // stored form, present only while serialising
    std::optional<std::vector<TValue>> _values;     // parallel to _keys
};

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>, typename KeyEqual = std::equal_to<TKey>>
class EngineSerializedDictionary : public std::unordered_map<TKey, TValue, Hash, KeyEqual> {
public:
    using Map = std::unordered_map<TKey, TValue, Hash, KeyEqual>;
    using Map::Map;

    // The stored lists; they keep their contents after loading.
    std::vector<TKey> keyData;
    std::vector<TValue> valueData;

    // Refills the lists from the map, pair by pair in enumeration order.
    void OnBeforeSerialize() {
        keyData.clear();
        valueData.clear();
        keyData.reserve(this->size());
        valueData.reserve(this->size());
        for (const auto& [key, value] : static_cast<const Map&>(*this)) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    // Rebuilds the map from the lists, pairing them up to the shorter one.
    void OnAfterDeserialize() {
        this->clear();
        for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i)
            this->insert_or_assign(keyData[i], valueData[i]);
    }

    void VisitFields(platform::FieldVisitor& v) {
        if (!v.IsReading()) OnBeforeSerialize();
        v.Visit("keyData", keyData);
        v.Visit("valueData", valueData);
        if (v.IsReading()) OnAfterDeserialize();
    }
};

// A read-only view of another map, which must outlive it. Reads forward to the wrapped map
// (its later changes show through); every mutator throws std::logic_error.
template <typename TKey, typename TValue, typename Hash = std::hash<TKey>, typename KeyEqual = std::equal_to<TKey>>
class ReadOnlyDictionary {
public:
    using Map = std::unordered_map<TKey, TValue, Hash, KeyEqual>;
    using value_type = std::pair<const TKey, TValue>;
    using const_iterator = typename Map::const_iterator;

    explicit ReadOnlyDictionary(const Map& dictionary) : _dictionary(&dictionary) {}

    bool ContainsKey(const TKey& key) const { return _dictionary->contains(key); }
    bool TryGetValue(const TKey& key, TValue& value) const {
        if (auto it = _dictionary->find(key); it != _dictionary->end()) {
            value = it->second;
            return true;
        }
        value = TValue{};
        return false;
    }
    const TValue& Get(const TKey& key) const {
        if (auto it = _dictionary->find(key); it != _dictionary->end()) return it->second;
        detail::ThrowKeyNotFound();
    }
    const TValue& operator[](const TKey& key) const { return Get(key); }
    auto Keys() const { return detail::MapMemberView<const std::remove_reference_t<decltype(*_dictionary)>, 0>(*_dictionary); }
    auto Values() const {
        return detail::MapMemberView<const std::remove_reference_t<decltype(*_dictionary)>, 1>(*_dictionary);
    }
    std::size_t Count() const { return _dictionary->size(); }
    bool IsReadOnly() const { return true; }
    bool Contains(const value_type& pair) const {
        auto it = _dictionary->find(pair.first);
        return it != _dictionary->end() && it->second == pair.second;
    }
    void CopyTo(std::span<std::pair<TKey, TValue>> array, std::size_t arrayIndex) const {
        if (arrayIndex > array.size() || array.size() - arrayIndex < Count())
            throw std::out_of_range("CopyTo: the destination is too small");
        for (const auto& [key, value] : *_dictionary) array[arrayIndex++] = {key, value};
    }
    const_iterator begin() const { return _dictionary->cbegin(); }
    const_iterator end() const { return _dictionary->cend(); }

    [[noreturn]] void Add(const TKey&, const TValue&) { detail::ThrowReadOnly(); }
    [[noreturn]] void Add(const value_type&) { detail::ThrowReadOnly(); }
    [[noreturn]] bool Remove(const TKey&) { detail::ThrowReadOnly(); }
    [[noreturn]] bool Remove(const value_type&) { detail::ThrowReadOnly(); }
    [[noreturn]] void Set(const TKey&, const TValue&) { detail::ThrowReadOnly(); }
    [[noreturn]] void Clear() { detail::ThrowReadOnly(); }

private:
    const Map* _dictionary;
};
