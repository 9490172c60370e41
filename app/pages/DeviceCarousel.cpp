/*
 * Holds the carousel's list, selection and track position and turns them into the cards, texts and
 * transforms its view reads. The selected index is never stored: it is looked up from the selected
 * id whenever it is needed, so it follows a changed list by itself. A user's choice moves the
 * track first, then changes the selection and last reports it to the page. A selection handed in
 * by the page takes the same path without being reported back.
 */
#include "pages/DeviceCarousel.h"

#include "kit/HeadphoneArtwork.h"
#include "kit/MacFormat.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hushtally {

namespace DeviceCarouselRules {

int selectedIndex(const std::vector<PreviewHeadphone>& headphones, const std::optional<std::string>& selectedID) {
    if (!selectedID) return 0;
    const auto found = std::ranges::find(headphones, *selectedID, &PreviewHeadphone::id);
    return found == headphones.end() ? 0 : static_cast<int>(found - headphones.begin());
}

std::optional<int> neighbour(int selectedIndex, int delta, int count) {
    const int next = selectedIndex + delta;
    // Adding count before the remainder keeps a step back from 0 non-negative: with five
    // headphones, (-1 + 5) % 5 gives 4, and a step on from 4 gives (5 + 5) % 5 = 0.
    if (count >= 3) return (next + count) % count;
    if (next < 0 || next >= count) return std::nullopt;
    return next;
}

QString durationLabel(const DeviceCarouselDurations& durations, const std::string& id) {
    if (!durations) return L10n::string("正在整理…");
    const auto entry = durations->find(id);
    if (entry == durations->end()) return L10n::string("历史未同步");
    // An entry of zero seconds still counts as known and is formatted as a time.
    return MacFormat::duration(entry->second);
}

}  // namespace DeviceCarouselRules

namespace {

std::vector<std::string> idsOf(const std::vector<PreviewHeadphone>& headphones) {
    std::vector<std::string> ids;
    ids.reserve(headphones.size());
    for (const auto& headphone : headphones) ids.push_back(headphone.id);
    return ids;
}

// Deletion is deferred to the event loop because the published cards may still point at these
// objects. An entry can be null when no name model was supplied or its object is already gone.
template <class T>
void release(std::vector<QPointer<T>>& objects) {
    for (auto& object : objects) {
        if (object) object->deleteLater();
    }
    objects.clear();
}

}  // namespace

// The empty catalog is always made, so that artwork models have a source to refer to when the
// services bring none.
DeviceCarousel::DeviceCarousel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), noCatalog_(std::make_unique<NoArtworkCatalog>()) {}

DeviceCarousel::~DeviceCarousel() {
    release(names_);
    release(artworks_);
}

void DeviceCarousel::setHeadphones(std::vector<PreviewHeadphone> headphones) {
    // Must be read before the list is replaced, since the index is computed from the current list.
    const int previousIndex = selectedIndex();
    const bool idsChanged = idsOf(headphones) != idsOf(headphones_);
    headphones_ = std::move(headphones);
    release(names_);
    release(artworks_);
    for (const auto& headphone : headphones_) {
        // A null entry is added even without a name model, because rebuildCards reads names_ and
        // artworks_ by the headphone's position in the list.
        names_.emplace_back(services_.nameModels ? services_.nameModels(headphone).release() : nullptr);
        auto* artwork = new HeadphoneArtworkModel(services_.artwork ? *services_.artwork : *noCatalog_);
        artwork->setHeadphone(headphone, false);
        artworks_.emplace_back(artwork);
    }
    rebuildCards();
    if (idsChanged) {
        // Without a track position of its own, position() falls back to the selected index in the
        // new list.
        moveTrack(std::nullopt, false);
    } else {
        followSelection(previousIndex);
    }
    emit changed();
}

void DeviceCarousel::setDurations(DeviceCarouselDurations durations) {
    // Equal durations leave the cards as they are, which spares the view a new list.
    if (durations == durations_) return;
    durations_ = std::move(durations);
    rebuildCards();
}

void DeviceCarousel::setSelectedDevice(std::optional<std::string> id) {
    if (id == selectedDevice_) return;
    const int previousIndex = selectedIndex();
    selectedDevice_ = std::move(id);
    followSelection(previousIndex);
    emit changed();
}

void DeviceCarousel::retranslate() {
    // The cards hold finished duration texts, so a language change has to build them again.
    rebuildCards();
    emit changed();
}

int DeviceCarousel::selectedIndex() const { return DeviceCarouselRules::selectedIndex(headphones_, selectedDevice_); }

double DeviceCarousel::position() const { return trackPosition_.value_or(selectedIndex()); }

void DeviceCarousel::select(int index, bool animated) {
    if (index < 0 || index >= count() || index == selectedIndex()) return;
    const double from = position();
    // The track takes the short way round and may leave the index range: with five headphones,
    // going from 4 to 0 gives an offset of 1 and a track position of 5, not a run back through the
    // list.
    moveTrack(from + DeviceCarouselTrack::wrappedOffset(from, index, count()), animated && !reduceMotion_);
    // Outside the animation: the counter and the page follow at once.
    const int previousIndex = selectedIndex();
    selectedDevice_ = headphones_[static_cast<std::size_t>(index)].id;
    // The track already stands at an equivalent of the new index, so the offset here is 0 and no
    // second, unanimated move cuts off the glide.
    followSelection(previousIndex);
    emit changed();
    // Called last, when the state is complete: if the page hands the same id back,
    // setSelectedDevice returns at once.
    if (services_.writeSelection) services_.writeSelection(*selectedDevice_);
}

bool DeviceCarousel::step(int delta, bool animated) {
    const auto next = DeviceCarouselRules::neighbour(selectedIndex(), delta, count());
    if (!next) return false;
    select(*next, animated);
    return true;
}

bool DeviceCarousel::handleKeyPress(int key) { return step(key == Qt::Key_Up ? -1 : 1, false); }

QVariantMap DeviceCarousel::layout(double width, double height, bool compact) const {
    const auto geometry = DeviceCarouselLayout::make(width, height, count(), compact);
    return {{"cardWidth", geometry.cardWidth}, {"cardHeight", geometry.cardHeight}};
}

QVariantMap DeviceCarousel::placement(int index, double position, double width, double height, bool compact) const {
    const auto geometry = DeviceCarouselLayout::make(width, height, count(), compact);
    const auto card = DeviceCarouselTrack::placement(geometry, position, index, count());
    if (!card) return {{"present", false}};
    // The tilt is converted from radians to degrees, so 0.29 becomes about 16.6.
    return {{"present", true},
            {"x", card->x},
            {"y", card->y},
            {"scale", card->scale},
            {"rotation", card->tilt * 180 / std::numbers::pi},
            {"opacity", card->opacity},
            {"z", card->z},
            {"interactive", card->interactive()}};
}

// Matches neighbour(): three or more wrap round, so both directions stay open, while the first of
// two can only go forward.
bool DeviceCarousel::previousEnabled() const { return count() >= 3 || selectedIndex() > 0; }

bool DeviceCarousel::nextEnabled() const { return count() >= 3 || selectedIndex() + 1 < count(); }

QString DeviceCarousel::counterText() const { return QStringLiteral("%1 / %2").arg(selectedIndex() + 1).arg(count()); }

QString DeviceCarousel::counterAccessibleText() const {
    return L10n::format("第 %lld 副，共 %lld 副耳机", selectedIndex() + 1, count());
}

QString DeviceCarousel::accessibleLabel() const { return L10n::string("耳机选择"); }
QString DeviceCarousel::previousTitle() const { return L10n::string("上一副耳机"); }
QString DeviceCarousel::nextTitle() const { return L10n::string("下一副耳机"); }
QString DeviceCarousel::previousIcon() const { return SymbolNames::iconName("chevron.up"); }
QString DeviceCarousel::nextIcon() const { return SymbolNames::iconName("chevron.down"); }
QString DeviceCarousel::durationIcon() const { return SymbolNames::iconName("clock"); }

void DeviceCarousel::setReduceMotion(bool reduceMotion) {
    if (reduceMotion == reduceMotion_) return;
    reduceMotion_ = reduceMotion;
    emit reduceMotionChanged();
}

void DeviceCarousel::moveTrack(std::optional<double> position, bool animated) {
    // An empty position hands the track back to the selected index.
    trackPosition_ = position;
    emit trackMoved(animated);
}

// A selection made elsewhere moves a track standing at a fractional or wrapped position to the
// nearest equivalent of the new index; a track at the index itself needs nothing.
void DeviceCarousel::followSelection(int previousIndex) {
    const int index = selectedIndex();
    if (index == previousIndex || !trackPosition_) return;
    // With five headphones and the track at 5, which stands for index 0, a new index 4 gives an
    // offset of -1, so the track goes to 4.
    const double offset = DeviceCarouselTrack::wrappedOffset(*trackPosition_, index, count());
    if (offset != 0) moveTrack(*trackPosition_ + offset, false);
}

void DeviceCarousel::rebuildCards() {
    cards_.clear();
    for (std::size_t k = 0; k < headphones_.size(); ++k) {
        const PreviewHeadphone& headphone = headphones_[k];
        const QString id = QString::fromStdString(headphone.id);
        cards_.push_back(QVariantMap{
            {"id", id},
            {"objectName", QStringLiteral("device-") + id},
            {"name", QString::fromStdString(headphone.displayName())},
            {"nameModel", QVariant::fromValue<QObject*>(names_[k].data())},
            {"artwork", QVariant::fromValue<QObject*>(artworks_[k].data())},
            {"tint", MacTheme::color(headphone.accentColor())},
            {"durationLabel", DeviceCarouselRules::durationLabel(durations_, headphone.id)},
        });
    }
    emit cardsChanged();
}

}  // namespace hushtally
