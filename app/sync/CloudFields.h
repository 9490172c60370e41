#pragma once

#include "base/Base64.h"
#include "base/Date.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hushtally {

// File content attached to a record. The databases keep the bytes with the record itself, so an
// asset read back always has its content.
struct CloudAsset {
    Bytes bytes;

    friend bool operator==(const CloudAsset&, const CloudAsset&) = default;
};

// A typed field value. Numbers keep whether they were written as integers or doubles; dates and
// doubles come back with exactly the bits they were written with; texts byte for byte (U+0000
// included).
using CloudValue = std::variant<std::int64_t, double, std::string, Date, CloudAsset>;

// A record's fields by key, each key once, in key order, with the lookups of a map. Held in one
// sorted vector: a record has a handful of fields and a zone is read by the thousands of records,
// so one block per record instead of one per field (a node map made reading a zone spend most of
// its time allocating and freeing).
class CloudFields {
public:
    using value_type = std::pair<std::string, CloudValue>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

private:
    // Fields mostly arrive in key order (decoding, filling a record), so the end is tried first.
    template <class Entries>
    static auto lowerBound(Entries& entries, std::string_view key) {
        if (entries.empty() || entries.back().first < key) return entries.end();
        return std::ranges::lower_bound(entries, key, std::less<>{},
                                        [](const value_type& entry) -> std::string_view { return entry.first; });
    }
    template <class Entries>
    static auto found(Entries& entries, std::string_view key) {
        const auto place = lowerBound(entries, key);
        return place != entries.end() && place->first == key ? place : entries.end();
    }

public:
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    void reserve(std::size_t count) { entries_.reserve(count); }

    iterator find(std::string_view key) { return found(entries_, key); }
    const_iterator find(std::string_view key) const { return found(entries_, key); }
    bool contains(std::string_view key) const { return find(key) != end(); }
    std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }

    // Sets the key's value, replacing an earlier one; true when the key is new.
    template <class Value>
    std::pair<iterator, bool> insert_or_assign(std::string key, Value&& value) {
        const auto place = lowerBound(entries_, key);
        if (place != end() && place->first == key) {
            place->second = std::forward<Value>(value);
            return {place, false};
        }
        return {entries_.emplace(place, std::move(key), CloudValue(std::forward<Value>(value))), true};
    }
    // Adds the key unless it is there already (then keeps the earlier value); true when added.
    template <class Value>
    std::pair<iterator, bool> emplace(std::string key, Value&& value) {
        const auto place = lowerBound(entries_, key);
        if (place != end() && place->first == key) return {place, false};
        return {entries_.emplace(place, std::move(key), CloudValue(std::forward<Value>(value))), true};
    }

    iterator erase(const_iterator position) { return entries_.erase(position); }
    std::size_t erase(std::string_view key) {
        const auto found = find(key);
        if (found == end()) return 0;
        entries_.erase(found);
        return 1;
    }

    friend bool operator==(const CloudFields&, const CloudFields&) = default;

private:
    std::vector<value_type> entries_;
};

}  // namespace hushtally
