#include "core/reference/ReferenceFitting.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally::reference {

using SessionBuilder::maximumGap;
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
    return record.start < record.end && record.start < window.end && record.end > window.start;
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

// Builds the fragment of a stretch from what all the records active over it agree on.
class FragmentBuilder {
public:
    explicit FragmentBuilder(std::span<const ListeningRecord> records) : records_(records) {}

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

std::string idText(std::string_view prefix, Date date) {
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
    Emitter(const Window& window, DeviceKeyComparison& keys, Sink& sink) : window_(window), keys_(keys), sink_(sink) {}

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
            .id = idText(gapFillerIdPrefix, pending_->end),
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
            .id = idText(fragmentIdPrefix, fragment.start),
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

// Walks the start boundaries in time order and takes the end boundaries from the small set of active
// records as they come due. Boundaries at one instant are all applied before the next fragment is cut.
template <class Sink>
Outcome sweep(std::span<const ListeningRecord> records, const std::vector<Boundary>& starts, const Window& window,
              const CancellationPoll& poll, FragmentBuilder& fragments, Emitter<Sink>& emitter) {
    std::vector<Active> active;
    std::size_t nextStart = 0;
    std::size_t applied = 0;
    Date cursor = starts.empty() ? Date{} : starts.front().date;
    while (nextStart < starts.size() || !active.empty()) {
        const auto firstEnding = std::min_element(
            active.begin(), active.end(), [](const Active& a, const Active& b) { return a.cappedEnd < b.cappedEnd; });
        const bool startsNext =
            nextStart < starts.size() && (active.empty() || starts[nextStart].date <= firstEnding->cappedEnd);
        const Date date = startsNext ? starts[nextStart].date : firstEnding->cappedEnd;
        if (poll.cancelledBefore(applied++)) {
            return Outcome::cancelled;
        }
        if (date != cursor) {
            if (!active.empty()) {
                emitter.pass(fragments.fragment(cursor, date, active));
            }
            cursor = date;
        }
        if (startsNext) {
            const auto position = starts[nextStart++].recordIndex;
            active.push_back(Active{earlier(records[position].end, window.end), position});
        } else {
            *firstEnding = active.back();
            active.pop_back();
        }
    }
    return Outcome::finished;
}

template <class Sink>
Outcome run(std::span<const ListeningRecord> records, DateInterval interval, Date through,
            const CancellationPredicate& cancellation, Sink& sink) {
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
    Emitter<Sink> emitter(*window, fragments.keys(), sink);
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
                                             Date through, const CancellationPredicate& cancellation) {
    Collector collector;
    if (run(records, interval, through, cancellation, collector) == Outcome::cancelled) {
        return {};
    }
    return std::move(collector.fitted);
}

bool forEachFittedInterval(std::span<const ListeningRecord> records, DateInterval interval, Date through,
                           const CancellationPredicate& cancellation,
                           const std::function<void(ListeningRecord&&)>& body) {
    return run(records, interval, through, cancellation, body) == Outcome::finished;
}

}  // namespace hushtally::reference
