#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "sync/DeviceSyncEntry.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hushtally {

// A journal's entries by id, in id order, as an ordered map whose copies share their storage: the
// entries sit in runs of a few hundred, each run shared between copies until one of them changes it.
// Copying a journal of a million entries to change one name therefore copies a few thousand pointers
// and one run, and comparing the copy with the original skips every run they still share. A run is
// never changed while another copy holds it, so a copy handed to a worker thread stays as it was.
class SyncEntries {
    struct Run {
        std::map<std::string, DeviceSyncEntry, std::less<>> entries;
        // The latest modification date in the run, kept with every change.
        Date latest = Date::distantPast();
    };
    using Runs = std::vector<std::shared_ptr<Run>>;

public:
    using key_type = std::string;
    using mapped_type = DeviceSyncEntry;
    using value_type = std::pair<const std::string, DeviceSyncEntry>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const value_type&;
    using const_reference = const value_type&;

    // Entries are only changed through the map, never through an iterator.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SyncEntries::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return *entry_; }
        pointer operator->() const { return &*entry_; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator previous = *this;
            ++*this;
            return previous;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.run_ == b.run_ && (a.run_ == a.pastLastRun() || a.entry_ == b.entry_);
        }

    private:
        friend class SyncEntries;
        using Inner = std::map<std::string, DeviceSyncEntry, std::less<>>::const_iterator;
        const_iterator(const Runs* runs, std::size_t run, Inner entry) : runs_(runs), run_(run), entry_(entry) {}
        std::size_t pastLastRun() const { return runs_ ? runs_->size() : 0; }
        bool startsRun() const { return run_ < pastLastRun() && entry_ == (*runs_)[run_]->entries.begin(); }

        const Runs* runs_ = nullptr;
        std::size_t run_ = 0;
        Inner entry_{};
    };
    using iterator = const_iterator;

    SyncEntries() = default;
    SyncEntries(std::initializer_list<value_type> entries);
    template <class InputIterator>
    SyncEntries(InputIterator first, InputIterator last) {
        for (; first != last; ++first) insert_or_assign(first->first, first->second);
    }
    explicit SyncEntries(std::map<std::string, DeviceSyncEntry> entries);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(&runs_, runs_.size(), {}); }

    const_iterator lower_bound(std::string_view id) const;
    const_iterator find(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) != end(); }
    std::size_t count(std::string_view id) const { return contains(id) ? 1 : 0; }
    // Throws std::out_of_range when the id has no entry, as a map does.
    const DeviceSyncEntry& at(std::string_view id) const;

    // As the map's: the iterator to the entry under `id`, and whether it was inserted.
    std::pair<const_iterator, bool> insert_or_assign(std::string id, DeviceSyncEntry entry);
    std::pair<const_iterator, bool> emplace(std::string id, DeviceSyncEntry entry);
    std::size_t erase(std::string_view id);
    template <class Predicate>
    friend std::size_t erase_if(SyncEntries& entries, Predicate predicate) {
        std::map<std::string, DeviceSyncEntry> kept = entries;
        const std::size_t erased = std::erase_if(kept, predicate);
        if (erased > 0) entries = SyncEntries(std::move(kept));
        return erased;
    }

    // The latest modification date of all entries; the distant past when there are none. Found from
    // the runs' own latest dates.
    Date latestModified() const;

    // Whether two stretches hold equal entries in the same order. Runs the two stretches share are
    // skipped whole, so comparing a copy with its original costs what changed between them.
    static bool equalStretches(const_iterator first1, const_iterator last1, const_iterator first2,
                               const_iterator last2);

    operator std::map<std::string, DeviceSyncEntry>() const { return {begin(), end()}; }

    friend bool operator==(const SyncEntries& a, const SyncEntries& b) {
        return a.size_ == b.size_ && equalStretches(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // The run an entry under `id` belongs to: the first whose last id is not before it, else the last.
    std::size_t runFor(std::string_view id) const;
    // The run at `index`, made this map's own first when another copy shares it.
    Run& ownRun(std::size_t index);
    void splitIfLarge(std::size_t index);
    const_iterator iteratorAt(std::size_t run, std::string_view id) const;

    Runs runs_;
    std::size_t size_ = 0;
};

namespace Json {
// The same object as a map of entries by id: ids in ascending order.
template <>
struct Coder<SyncEntries> {
    static Value encode(const SyncEntries& entries, const CodingPath& path);
    static SyncEntries decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
