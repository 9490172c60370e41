#include "sync/SyncEntries.h"

#include <algorithm>

namespace hushtally {
namespace {

// Runs of about this many entries: a copy then shares a thousand runs per 256 000 entries, and a
// change copies at most twice this many.
constexpr std::size_t runTarget = 256;
// Runs hold about this many payload bytes at most, past a single entry: a headphone's photo is
// megabytes, and a few of them in one run would make changing any entry of it copy them all.
constexpr std::size_t runPayloadTarget = 1 << 20;

std::size_t payloadBytes(const DeviceSyncEntry& entry) { return entry.payload ? entry.payload->size() : 0; }

std::size_t payloadBytes(const auto& run) {
    std::size_t bytes = 0;
    for (const auto& [id, entry] : run.entries) bytes += payloadBytes(entry);
    return bytes;
}

// Finds a run's latest date again after a change that may have removed the latest entry.
constexpr auto findLatest = [](auto& run) {
    run.latest = Date::distantPast();
    for (const auto& [id, entry] : run.entries) run.latest = later(run.latest, entry.modified);
};

// Moves the second half of the run at `index` into a new run after it.
template <class Runs>
void splitInHalf(Runs& runs, std::size_t index) {
    auto& run = *runs[index];
    auto second = std::make_shared<typename Runs::value_type::element_type>();
    while (run.entries.size() > second->entries.size()) {
        second->entries.insert(second->entries.begin(), run.entries.extract(std::prev(run.entries.end())));
    }
    findLatest(run);
    findLatest(*second);
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(second));
}

// Halves the run at `index` while it holds more than one entry and more payload bytes than a run
// should, each half again, until every large entry has a run of its own.
template <class Runs>
void splitForBytes(Runs& runs, std::size_t index) {
    const auto& run = *runs[index];
    if (run.entries.size() < 2 || payloadBytes(run) <= runPayloadTarget) return;
    splitInHalf(runs, index);
    splitForBytes(runs, index + 1);
    splitForBytes(runs, index);
}

}  // namespace

SyncEntries::const_iterator& SyncEntries::const_iterator::operator++() {
    ++entry_;
    if (entry_ == (*runs_)[run_]->entries.end()) {
        ++run_;
        entry_ = run_ < runs_->size() ? (*runs_)[run_]->entries.begin() : Inner{};
    }
    return *this;
}

SyncEntries::SyncEntries(std::initializer_list<value_type> entries) {
    for (const auto& [id, entry] : entries) insert_or_assign(id, entry);
}

SyncEntries::SyncEntries(std::map<std::string, DeviceSyncEntry> entries) {
    // Already in order: each run takes the next nodes as they are.
    while (!entries.empty()) {
        auto run = std::make_shared<Run>();
        std::size_t bytes = 0;
        while (!entries.empty() && run->entries.size() < runTarget &&
               (run->entries.empty() || bytes + payloadBytes(entries.begin()->second) <= runPayloadTarget)) {
            auto node = entries.extract(entries.begin());
            bytes += payloadBytes(node.mapped());
            run->latest = later(run->latest, node.mapped().modified);
            run->entries.insert(run->entries.end(), std::move(node));
        }
        size_ += run->entries.size();
        runs_.push_back(std::move(run));
    }
}

SyncEntries::const_iterator SyncEntries::begin() const {
    if (runs_.empty()) return end();
    return const_iterator(&runs_, 0, runs_.front()->entries.begin());
}

std::size_t SyncEntries::runFor(std::string_view id) const {
    const auto run = std::ranges::partition_point(
        runs_, [id](const std::shared_ptr<Run>& candidate) { return candidate->entries.rbegin()->first < id; });
    const auto index = static_cast<std::size_t>(run - runs_.begin());
    return index == runs_.size() && index > 0 ? index - 1 : index;
}

SyncEntries::const_iterator SyncEntries::iteratorAt(std::size_t run, std::string_view id) const {
    if (run >= runs_.size()) return end();
    const auto& entries = runs_[run]->entries;
    const auto entry = entries.lower_bound(id);
    if (entry == entries.end()) {
        return run + 1 < runs_.size() ? const_iterator(&runs_, run + 1, runs_[run + 1]->entries.begin()) : end();
    }
    return const_iterator(&runs_, run, entry);
}

SyncEntries::const_iterator SyncEntries::lower_bound(std::string_view id) const { return iteratorAt(runFor(id), id); }

SyncEntries::const_iterator SyncEntries::find(std::string_view id) const {
    const auto found = lower_bound(id);
    return found != end() && found->first == id ? found : end();
}

const DeviceSyncEntry& SyncEntries::at(std::string_view id) const {
    const auto found = find(id);
    if (found == end()) throw std::out_of_range("no entry under " + std::string(id));
    return found->second;
}

SyncEntries::Run& SyncEntries::ownRun(std::size_t index) {
    auto& run = runs_[index];
    if (run.use_count() > 1) run = std::make_shared<Run>(*run);
    return *run;
}

void SyncEntries::splitIfLarge(std::size_t index) {
    if (runs_[index]->entries.size() >= 2 * runTarget) splitInHalf(runs_, index);
}

std::pair<SyncEntries::const_iterator, bool> SyncEntries::insert_or_assign(std::string id, DeviceSyncEntry entry) {
    if (runs_.empty()) {
        auto run = std::make_shared<Run>();
        run->latest = entry.modified;
        run->entries.emplace(id, std::move(entry));
        runs_.push_back(std::move(run));
        size_ = 1;
        return {begin(), true};
    }
    const std::size_t index = runFor(id);
    Run& run = ownRun(index);
    const Date modified = entry.modified;
    // Only a large payload can make a run large in bytes: smaller ones are not added up.
    const bool largePayload = payloadBytes(entry) > runPayloadTarget / runTarget;
    const auto [stored, inserted] = run.entries.insert_or_assign(id, std::move(entry));
    if (inserted) {
        ++size_;
        run.latest = later(run.latest, modified);
    } else {
        // The replaced entry may have been the latest one.
        findLatest(run);
    }
    splitIfLarge(index);
    if (largePayload) splitForBytes(runs_, runFor(id));
    return {find(id), inserted};
}

std::pair<SyncEntries::const_iterator, bool> SyncEntries::emplace(std::string id, DeviceSyncEntry entry) {
    if (const auto found = find(id); found != end()) return {found, false};
    return insert_or_assign(std::move(id), std::move(entry));
}

std::size_t SyncEntries::erase(std::string_view id) {
    if (!contains(id)) return 0;
    const std::size_t index = runFor(id);
    Run& run = ownRun(index);
    run.entries.erase(run.entries.find(id));
    --size_;
    if (run.entries.empty()) {
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
        return 1;
    }
    findLatest(run);
    return 1;
}

Date SyncEntries::latestModified() const {
    Date latest = Date::distantPast();
    for (const auto& run : runs_) latest = later(latest, run->latest);
    return latest;
}

bool SyncEntries::equalStretches(const_iterator first1, const_iterator last1, const_iterator first2,
                                 const_iterator last2) {
    while (first1 != last1 && first2 != last2) {
        // A run both stretches hold whole, from the same storage: equal without looking inside.
        if (first1.startsRun() && first2.startsRun() && first1.run_ < last1.run_ && first2.run_ < last2.run_ &&
            (*first1.runs_)[first1.run_] == (*first2.runs_)[first2.run_]) {
            const auto skip = [](const_iterator& at) {
                ++at.run_;
                at.entry_ = at.run_ < at.runs_->size() ? (*at.runs_)[at.run_]->entries.begin() : const_iterator::Inner{};
            };
            skip(first1);
            skip(first2);
            continue;
        }
        if (*first1 != *first2) return false;
        ++first1;
        ++first2;
    }
    return first1 == last1 && first2 == last2;
}

namespace Json {

Value Coder<SyncEntries>::encode(const SyncEntries& entries, const CodingPath& path) {
    ObjectWriter writer(path);
    for (const auto& [id, entry] : entries) writer.field(id, entry);
    return writer.take();
}

SyncEntries Coder<SyncEntries>::decode(const Reader& reader) {
    return SyncEntries(Coder<std::map<std::string, DeviceSyncEntry>>::decode(reader));
}

}  // namespace Json
}  // namespace hushtally
