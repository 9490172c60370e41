#include "sessions/SessionBuilder.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally::SessionBuilder {
namespace {

constexpr std::size_t pollingStride = 2048;
constexpr std::string_view fragmentIdPrefix = "session-fragment-";
constexpr std::string_view gapFillerIdPrefix = "wear-gap-";

// Asks the caller's predicate before every stride-th item of a phase, so that an expensive
// predicate costs little.
class CancellationPoll {
public:
    explicit CancellationPoll(const CancellationPredicate& predicate) : predicate_(predicate) {}
    bool cancelledBefore(std::size_t item) const { return item % pollingStride == 0 && predicate_(); }
    bool cancelledNow() const { return predicate_(); }

private:
    const CancellationPredicate& predicate_;
};

struct Window {
    DateInterval interval;
    Date emissionEnd;
    Date start;
    Date end;
};

std::optional<Window> windowFor(DateInterval interval, Date through) {
    const Date emissionEnd = earlier(interval.end(), through);
    if (!(interval.start < emissionEnd)) {
        return std::nullopt;
    }
    return Window{interval, emissionEnd, interval.start - maximumGap, earlier(emissionEnd + maximumGap, through)};
}

bool isSelected(const ListeningRecord& record, const Window& window) {
    return record.start < record.end && record.end - record.start <= longestRecord && record.start < window.end &&
           record.end > window.start;
}

// Positions of the selected records, one per id: a later record with an id already seen replaces the
// earlier one in its slot. An open-addressing table over the selection, so indexing costs no
// allocation per record; slots are fetched a batch ahead, since a table over a whole history does
// not fit in the cache.
class SelectionById {
public:
    SelectionById(std::span<const ListeningRecord> records, std::size_t expected) : records_(records) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        positions_.reserve(expected);
    }

    void addAll(std::span<const std::size_t> positions) {
        constexpr std::size_t batch = 16;
        std::array<std::size_t, batch> hashes{};
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t first = 0; first < positions.size(); first += batch) {
            const std::size_t count = std::min(batch, positions.size() - first);
            for (std::size_t i = 0; i < count; ++i) {
                hashes[i] = std::hash<std::string_view>{}(records_[positions[first + i]].id);
                __builtin_prefetch(&slots_[hashes[i] & mask]);
            }
            for (std::size_t i = 0; i < count; ++i) {
                add(positions[first + i], hashes[i]);
            }
        }
    }

    const std::vector<std::size_t>& positions() const { return positions_; }

private:
    struct Slot {
        static constexpr std::size_t empty = SIZE_MAX;
        std::size_t hash = 0;
        std::size_t selection = empty;
    };

    void add(std::size_t position, std::size_t hash) {
        const std::string_view id = records_[position].id;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t probe = hash & mask;; probe = (probe + 1) & mask) {
            Slot& slot = slots_[probe];
            if (slot.selection == Slot::empty) {
                slot = Slot{hash, positions_.size()};
                positions_.push_back(position);
                return;
            }
            if (slot.hash == hash && records_[positions_[slot.selection]].id == id) {
                positions_[slot.selection] = position;
                return;
            }
        }
    }

    std::span<const ListeningRecord> records_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> positions_;
};

// The start edge of a selected record, raised to the window's start. End edges are not listed: the
// sweep takes them from the set of active records as they come due.
struct Boundary {
    Date date;
    std::size_t recordIndex;

    friend bool operator<(const Boundary& a, const Boundary& b) {
        return a.date < b.date || (a.date == b.date && a.recordIndex < b.recordIndex);
    }
};

// A fragment as the sweep cut it, before clipping: the records it takes its device and its source
// fields from stand in for the copied fields until the fragment is emitted.
struct Fragment {
    Date start;
    Date end;
    std::optional<double> decibels;
    const ListeningRecord* deviceFrom = nullptr;
    const ListeningRecord* sourceFrom = nullptr;
    bool isFinal = false;
};

const SharedText& sourceIdentity(const ListeningRecord& record) {
    return record.sourceProductType ? record.sourceProductType : record.sourceName;
}

SharedText sourceIdentity(const ListeningRecord* record) { return record ? sourceIdentity(*record) : SharedText(); }

bool isKeptLevel(double decibels) { return decibels >= 0 && decibels <= 200; }

// Device keys of fragments. A fragment without a device record has the unknown key. Keys of recent
// descriptions are kept by identity, so a history that alternates between a few headphones builds
// each key once per run.
class DeviceKeyComparison {
public:
    // A description's key always has a prefix, so only a record without one can have the unknown key.
    static bool isUnknown(const ListeningRecord* record) {
        return !record ||
               (!record->deviceInfo && (!record->device || *record->device == ListeningRecord::unknownDeviceKey));
    }

    bool sameKey(const ListeningRecord* a, const ListeningRecord* b) {
        if (a == b) {
            return true;
        }
        if (a && b && a->deviceInfo.sharesStorageWith(b->deviceInfo) && (a->deviceInfo || a->device == b->device)) {
            return true;
        }
        held_.assign(keyOf(a));
        return keyOf(b) == held_;
    }

private:
    // Valid until the next call.
    std::string_view keyOf(const ListeningRecord* record) {
        return record ? keys_.keyFor(*record) : ListeningRecord::unknownDeviceKey;
    }

    ListeningRecord::DeviceKeys keys_;
    std::string held_;
};

struct Active {
    Date cappedEnd;
    std::size_t position;
};

// Orders the active records as a heap whose top ends first. Which of several records ending at one
// instant leaves first does not matter: no fragment is cut between boundaries at one instant.
struct EndsLater {
    bool operator()(const Active& a, const Active& b) const { return a.cappedEnd > b.cappedEnd; }
};

// What a fragment takes from a large active set, kept up to date as records start and end, so that a
// fragment costs a few heap steps however many records overlap it; the answers are those of a walk
// over the whole set. Extremes come from heaps whose entries of records that have ended are dropped
// when they reach the top; texts are numbered once per run and counted by number.
class ActiveTallies {
public:
    explicit ActiveTallies(std::span<const ListeningRecord> records) : records_(records) {}

    void add(const Active& active) {
        if (isActive_.empty()) {
            isActive_.assign(records_.size(), false);
            deviceOf_.resize(records_.size());
            sourceOf_.resize(records_.size());
        }
        const std::size_t position = active.position;
        const ListeningRecord& record = records_[position];
        isActive_[position] = true;
        if (record.decibels && isKeptLevel(*record.decibels)) {
            ++keptLevels_;
            push(lowestLevel_, Ranked{*record.decibels, position}, std::greater<>{});
            push(highestLevel_, Ranked{*record.decibels, position}, std::less<>{});
        }
        deviceOf_[position] = numberOf(devices_, keys_.keyFor(record));
        count(deviceCounts_, deviceOf_[position], distinctDevices_, +1);
        if (const SharedText& identity = sourceIdentity(record)) {
            sourceOf_[position] = numberOf(sources_, std::string_view(*identity));
            count(sourceCounts_, sourceOf_[position], distinctSources_, +1);
        } else {
            ++withoutSource_;
        }
        push(earliest_, position, std::greater<>{});
        push(longest_, Ranked{active.cappedEnd.timeIntervalSinceReferenceDate, position}, RunsLonger{});
        if (record.wearTimeIsFinal != true) {
            ++notFinal_;
        }
    }

    void remove(const Active& active) {
        const std::size_t position = active.position;
        const ListeningRecord& record = records_[position];
        isActive_[position] = false;
        if (record.decibels && isKeptLevel(*record.decibels)) {
            --keptLevels_;
        }
        count(deviceCounts_, deviceOf_[position], distinctDevices_, -1);
        if (sourceIdentity(record)) {
            count(sourceCounts_, sourceOf_[position], distinctSources_, -1);
        } else {
            --withoutSource_;
        }
        if (record.wearTimeIsFinal != true) {
            --notFinal_;
        }
    }

    // Forgets the records still active, which the caller goes on walking.
    void clear(std::span<const Active> active) {
        std::ranges::for_each(active, [&](const Active& entry) { remove(entry); });
        lowestLevel_.clear();
        highestLevel_.clear();
        earliest_.clear();
        longest_.clear();
    }

    // Exactly one distinct kept level among the records that carry one.
    std::optional<double> commonLevel() {
        if (keptLevels_ == 0) {
            return std::nullopt;
        }
        const double lowest = top(lowestLevel_, std::greater<>{}).value;
        const double highest = top(highestLevel_, std::less<>{}).value;
        return lowest == highest ? std::optional(lowest) : std::nullopt;
    }

    // With one key, the record that runs longest; the lowest position among those.
    const ListeningRecord* commonDevice() {
        return distinctDevices_ == 1 ? &records_[top(longest_, RunsLonger{}).position] : nullptr;
    }

    // With one identity and none missing, the record at the lowest position.
    const ListeningRecord* commonSource() {
        return withoutSource_ == 0 && distinctSources_ == 1 ? &records_[top(earliest_, std::greater<>{})] : nullptr;
    }

    bool allFinal() const { return notFinal_ == 0; }

private:
    struct Ranked {
        double value;
        std::size_t position;

        friend auto operator<=>(const Ranked&, const Ranked&) = default;
    };

    // Heap order that puts the latest end on top, the lowest position first among equal ends.
    struct RunsLonger {
        bool operator()(const Ranked& a, const Ranked& b) const {
            return a.value < b.value || (a.value == b.value && a.position > b.position);
        }
    };

    static std::size_t positionOf(std::size_t position) { return position; }
    static std::size_t positionOf(const Ranked& entry) { return entry.position; }

    template <class Entry, class Order>
    static void push(std::vector<Entry>& heap, const Entry& entry, Order order) {
        heap.push_back(entry);
        std::ranges::push_heap(heap, order);
    }

    // The top entry of a record that is still active; the heap holds at least one.
    template <class Entry, class Order>
    const Entry& top(std::vector<Entry>& heap, Order order) const {
        while (!isActive_[positionOf(heap.front())]) {
            std::ranges::pop_heap(heap, order);
            heap.pop_back();
        }
        return heap.front();
    }

    template <class Key, class Numbers>
    static std::uint32_t numberOf(Numbers& numbers, Key key) {
        if (const auto found = numbers.find(key); found != numbers.end()) {
            return found->second;
        }
        const auto number = static_cast<std::uint32_t>(numbers.size());
        numbers.emplace(typename Numbers::key_type(key), number);
        return number;
    }

    static void count(std::vector<std::size_t>& counts, std::uint32_t number, std::size_t& distinct, int step) {
        if (number >= counts.size()) {
            counts.resize(number + 1, 0);
        }
        if (step > 0 && counts[number]++ == 0) {
            ++distinct;
        } else if (step < 0 && --counts[number] == 0) {
            --distinct;
        }
    }

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::span<const ListeningRecord> records_;
    ListeningRecord::DeviceKeys keys_;
    // By input position, for every record once tallying has begun.
    std::vector<bool> isActive_;
    std::vector<std::uint32_t> deviceOf_;
    std::vector<std::uint32_t> sourceOf_;

    std::size_t keptLevels_ = 0;
    std::vector<Ranked> lowestLevel_;
    std::vector<Ranked> highestLevel_;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> devices_;
    std::vector<std::size_t> deviceCounts_;
    std::size_t distinctDevices_ = 0;
    std::unordered_map<std::string_view, std::uint32_t> sources_;
    std::vector<std::size_t> sourceCounts_;
    std::size_t distinctSources_ = 0;
    std::size_t withoutSource_ = 0;
    std::vector<std::size_t> earliest_;
    std::vector<Ranked> longest_;
    std::size_t notFinal_ = 0;
};

// Builds the fragment of a stretch from what all the records active over it agree on.
class FragmentBuilder {
public:
    explicit FragmentBuilder(std::span<const ListeningRecord> records) : records_(records) {}

    Fragment fragment(Date start, Date end, ActiveTallies& tallies) const {
        return Fragment{start, end, tallies.commonLevel(), tallies.commonDevice(), tallies.commonSource(),
                        tallies.allFinal()};
    }

    Fragment fragment(Date start, Date end, const std::vector<Active>& active) {
        if (active.size() == 1) {
            const ListeningRecord& only = records_[active.front().position];
            return Fragment{
                .start = start,
                .end = end,
                .decibels = only.decibels && isKeptLevel(*only.decibels) ? only.decibels : std::nullopt,
                .deviceFrom = &only,
                .sourceFrom = &only,
                .isFinal = only.wearTimeIsFinal == true,
            };
        }
        return Fragment{start, end, commonLevel(active), commonDevice(active), commonSource(active), allFinal(active)};
    }

    DeviceKeyComparison& keys() { return keys_; }

private:
    const ListeningRecord& at(const Active& active) const { return records_[active.position]; }

    // Exactly one distinct kept level among the records that carry one.
    std::optional<double> commonLevel(const std::vector<Active>& active) const {
        std::optional<double> level;
        for (const auto& entry : active) {
            const auto& decibels = at(entry).decibels;
            if (!decibels || !isKeptLevel(*decibels)) {
                continue;
            }
            if (!level) {
                level = decibels;
            } else if (*level != *decibels) {
                return std::nullopt;
            }
        }
        return level;
    }

    // An overlap of two different headphones is credited to neither. With one key, the record that
    // runs longest (within the window) names the device; the lowest input position breaks ties.
    const ListeningRecord* commonDevice(const std::vector<Active>& active) {
        const Active* latest = &active.front();
        for (const auto& entry : active) {
            if (!keys_.sameKey(&at(active.front()), &at(entry))) {
                return nullptr;
            }
            if (entry.cappedEnd > latest->cappedEnd ||
                (entry.cappedEnd == latest->cappedEnd && entry.position < latest->position)) {
                latest = &entry;
            }
        }
        return &at(*latest);
    }

    // Sources agree when every record has an identity and all identities are equal; the record at
    // the lowest input position supplies the fields.
    const ListeningRecord* commonSource(const std::vector<Active>& active) const {
        const Active* first = &active.front();
        const SharedText& identity = sourceIdentity(at(*first));
        if (!identity) {
            return nullptr;
        }
        for (const auto& entry : active) {
            if (sourceIdentity(at(entry)) != identity) {
                return nullptr;
            }
            if (entry.position < first->position) {
                first = &entry;
            }
        }
        return &at(*first);
    }

    bool allFinal(const std::vector<Active>& active) const {
        return std::all_of(active.begin(), active.end(),
                           [&](const Active& entry) { return at(entry).wearTimeIsFinal == true; });
    }

    std::span<const ListeningRecord> records_;
    DeviceKeyComparison keys_;
};

std::string idText(std::string_view prefix, Date date, FittedIds ids) {
    if (ids == FittedIds::omitted) {
        return {};
    }
    const std::string seconds = Text::secondsText(date.timeIntervalSinceReferenceDate);
    std::string id;
    id.reserve(prefix.size() + seconds.size());
    id.append(prefix).append(seconds);
    return id;
}

// Gap fillers, clipping and emission of the fragments in sweep order.
template <class Sink>
class Emitter {
public:
    Emitter(const Window& window, FittedIds ids, DeviceKeyComparison& keys, Sink& sink)
        : window_(window), ids_(ids), keys_(keys), sink_(sink) {}

    void pass(const Fragment& fragment) {
        if (bridgesGapTo(fragment)) {
            emitGapFiller(fragment);
        }
        emit(fragment);
        pending_ = fragment;
    }

private:
    // Decided on the fragments as cut, before clipping: fragments in the margins outside the interval
    // take part.
    bool bridgesGapTo(const Fragment& next) {
        return pending_ && pending_->end < next.start && !pending_->isFinal && !next.isFinal &&
               next.start - pending_->end <= maximumGap && !keys_.isUnknown(pending_->deviceFrom) &&
               keys_.sameKey(pending_->deviceFrom, next.deviceFrom);
    }

    std::optional<std::pair<Date, Date>> clipped(Date start, Date end) const {
        const Date clippedStart = later(start, window_.interval.start);
        const Date clippedEnd = earlier(end, window_.emissionEnd);
        if (!(clippedStart < clippedEnd)) {
            return std::nullopt;
        }
        return std::pair{clippedStart, clippedEnd};
    }

    void emitGapFiller(const Fragment& next) {
        const auto span = clipped(pending_->end, next.start);
        if (!span) {
            return;
        }
        const ListeningRecord& device = *pending_->deviceFrom;
        const bool sameSource = sourceIdentity(pending_->sourceFrom) == sourceIdentity(next.sourceFrom);
        ListeningRecord filler{
            .id = idText(gapFillerIdPrefix, pending_->end, ids_),
            .start = span->first,
            .end = span->second,
            .device = device.device,
            .deviceInfo = device.deviceInfo,
        };
        if (sameSource && pending_->sourceFrom) {
            filler.sourceProductType = pending_->sourceFrom->sourceProductType;
            filler.sourceName = pending_->sourceFrom->sourceName;
        }
        sink_(std::move(filler));
    }

    void emit(const Fragment& fragment) {
        const auto span = clipped(fragment.start, fragment.end);
        if (!span) {
            return;
        }
        ListeningRecord record{
            .id = idText(fragmentIdPrefix, fragment.start, ids_),
            .start = span->first,
            .end = span->second,
            .decibels = fragment.decibels,
        };
        if (const auto* device = fragment.deviceFrom) {
            record.device = device->device;
            record.deviceInfo = device->deviceInfo;
        }
        if (const auto* source = fragment.sourceFrom) {
            record.sourceProductType = source->sourceProductType;
            record.sourceName = source->sourceName;
            record.sourceBundleIdentifier = source->sourceBundleIdentifier;
            record.sourceVersion = source->sourceVersion;
            record.sourceOSVersion = source->sourceOSVersion;
        }
        if (fragment.isFinal) {
            record.wearTimeIsFinal = true;
        }
        sink_(std::move(record));
    }

    const Window& window_;
    FittedIds ids_;
    DeviceKeyComparison& keys_;
    Sink& sink_;
    std::optional<Fragment> pending_;
};

enum class Outcome { finished, cancelled };

std::optional<std::vector<std::size_t>> selectedPositions(std::span<const ListeningRecord> records,
                                                          const Window& window, const CancellationPoll& poll) {
    std::vector<std::size_t> candidates;
    for (std::size_t position = 0; position < records.size(); ++position) {
        if (poll.cancelledBefore(position)) {
            return std::nullopt;
        }
        if (isSelected(records[position], window)) {
            candidates.push_back(position);
        }
    }
    SelectionById selection(records, candidates.size());
    selection.addAll(candidates);
    return selection.positions();
}

// Start boundaries in time order. Histories usually come in start order, so the sort is mostly
// skipped.
std::optional<std::vector<Boundary>> startBoundaries(std::span<const ListeningRecord> records,
                                                     const std::vector<std::size_t>& positions, const Window& window,
                                                     const CancellationPoll& poll) {
    std::vector<Boundary> starts;
    starts.reserve(positions.size());
    for (std::size_t index = 0; index < positions.size(); ++index) {
        if (poll.cancelledBefore(index)) {
            return std::nullopt;
        }
        const auto position = positions[index];
        starts.push_back(Boundary{later(records[position].start, window.start), position});
    }
    if (poll.cancelledNow()) {
        return std::nullopt;
    }
    if (!std::is_sorted(starts.begin(), starts.end())) {
        std::sort(starts.begin(), starts.end());
    }
    return starts;
}

// Walks the start boundaries in time order and takes the end boundaries from a heap of the active
// records as they come due. Boundaries at one instant are all applied before the next fragment is cut.
// A fragment over a few active records walks them; over many, it reads tallies kept as records come
// and go, which are built when the set grows large and dropped when it is small again.
template <class Sink>
Outcome sweep(std::span<const ListeningRecord> records, const std::vector<Boundary>& starts, const Window& window,
              const CancellationPoll& poll, FragmentBuilder& fragments, Emitter<Sink>& emitter) {
    constexpr std::size_t walkedAtMost = 16;
    constexpr std::size_t talliedAtLeast = 4;
    std::vector<Active> active;
    ActiveTallies tallies(records);
    bool tallying = false;
    std::size_t nextStart = 0;
    std::size_t applied = 0;
    Date cursor = starts.empty() ? Date{} : starts.front().date;
    while (nextStart < starts.size() || !active.empty()) {
        const bool startsNext =
            nextStart < starts.size() && (active.empty() || starts[nextStart].date <= active.front().cappedEnd);
        const Date date = startsNext ? starts[nextStart].date : active.front().cappedEnd;
        if (poll.cancelledBefore(applied++)) {
            return Outcome::cancelled;
        }
        if (date != cursor) {
            if (tallying && active.size() < talliedAtLeast) {
                tallies.clear(active);
                tallying = false;
            } else if (!tallying && active.size() > walkedAtMost) {
                std::ranges::for_each(active, [&](const Active& entry) { tallies.add(entry); });
                tallying = true;
            }
            if (tallying) {
                emitter.pass(fragments.fragment(cursor, date, tallies));
            } else if (!active.empty()) {
                emitter.pass(fragments.fragment(cursor, date, active));
            }
            cursor = date;
        }
        if (startsNext) {
            const auto position = starts[nextStart++].recordIndex;
            const Active started{earlier(records[position].end, window.end), position};
            if (tallying) {
                tallies.add(started);
            }
            active.push_back(started);
            std::ranges::push_heap(active, EndsLater{});
        } else {
            std::ranges::pop_heap(active, EndsLater{});
            if (tallying) {
                tallies.remove(active.back());
            }
            active.pop_back();
        }
    }
    return Outcome::finished;
}

template <class Sink>
Outcome run(std::span<const ListeningRecord> records, DateInterval interval, Date through,
            const CancellationPredicate& cancellation, FittedIds ids, Sink& sink) {
    const CancellationPoll poll(cancellation);
    if (poll.cancelledNow()) {
        return Outcome::cancelled;
    }
    const auto window = windowFor(interval, through);
    if (!window) {
        return Outcome::finished;
    }
    const auto positions = selectedPositions(records, *window, poll);
    if (!positions) {
        return Outcome::cancelled;
    }
    const auto starts = startBoundaries(records, *positions, *window, poll);
    if (!starts) {
        return Outcome::cancelled;
    }

    if constexpr (requires { sink.expect(std::size_t{}); }) {
        sink.expect(starts->size());
    }
    FragmentBuilder fragments(records);
    Emitter<Sink> emitter(*window, ids, fragments.keys(), sink);
    if (sweep(records, *starts, *window, poll, fragments, emitter) == Outcome::cancelled) {
        return Outcome::cancelled;
    }
    return poll.cancelledNow() ? Outcome::cancelled : Outcome::finished;
}

struct Collector {
    std::vector<ListeningRecord> fitted;

    // Fragments and gap fillers together usually number less than one and a half per record.
    void expect(std::size_t selected) { fitted.reserve(selected + selected / 2); }
    void operator()(ListeningRecord&& record) { fitted.push_back(std::move(record)); }
};

}  // namespace

std::vector<ListeningRecord> fittedIntervals(std::span<const ListeningRecord> records, DateInterval interval,
                                             Date through, const CancellationPredicate& cancellation, FittedIds ids) {
    Collector collector;
    if (run(records, interval, through, cancellation, ids, collector) == Outcome::cancelled) {
        return {};
    }
    return std::move(collector.fitted);
}

bool forEachFittedInterval(std::span<const ListeningRecord> records, DateInterval interval, Date through,
                           const CancellationPredicate& cancellation,
                           const std::function<void(ListeningRecord&&)>& body, FittedIds ids) {
    return run(records, interval, through, cancellation, ids, body) == Outcome::finished;
}

}  // namespace hushtally::SessionBuilder
