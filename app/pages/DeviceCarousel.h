#pragma once

#include "kit/UsageCards.h"
#include "models/PreviewHeadphone.h"
#include "pages/DeviceCarouselLayout.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

class HeadphoneArtworkModel;
class HeadphoneArtworkSource;
class MacHeadphoneNameModel;

// Listening seconds by headphone id for the page's period; none while the period's report is still
// being prepared.
using DeviceCarouselDurations = std::optional<std::map<std::string, double>>;

namespace DeviceCarouselRules {

// The first headphone with the id; 0 for no id, an unknown one and an empty list.
int selectedIndex(const std::vector<PreviewHeadphone>& headphones, const std::optional<std::string>& selectedID);
// The neighbour `delta` (−1 or +1) places away, wrapping round with three or more headphones; none
// past either end of a shorter list.
std::optional<int> neighbour(int selectedIndex, int delta, int count);
// A card's duration line: still preparing, the formatted time, or not synced for a headphone the
// durations leave out.
QString durationLabel(const DeviceCarouselDurations& durations, const std::string& id);

}  // namespace DeviceCarouselRules

// The headphone carousel's state for its QML view. The carousel does not own the selection: the page
// hands in the selected id (`setSelectedDevice`) and gets the user's choice back through
// `writeSelection`. The view animates `position` when `trackMoved` says so and asks `placement` for
// every card on every frame.
class DeviceCarousel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY trackMoved)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(bool hasControls READ hasControls NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(QString counterAccessibleText READ counterAccessibleText NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(QString previousTitle READ previousTitle NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(QString previousIcon READ previousIcon CONSTANT)
    Q_PROPERTY(QString nextIcon READ nextIcon CONSTANT)
    Q_PROPERTY(QString durationIcon READ durationIcon CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    struct Services {
        std::function<void(const std::string& id)> writeSelection;
        // The live names of headphones (with their battery badges); none: plain names.
        DeviceUsageCardModel::NameModels nameModels;
        // Catalog pictures; none: built-in pictures only.
        HeadphoneArtworkSource* artwork = nullptr;
    };

    explicit DeviceCarousel(Services services, QObject* parent = nullptr);
    ~DeviceCarousel() override;

    // The page's inputs. Changing the order of the ids drops a wrapped or moving track position; a new
    // selection made elsewhere moves such a position to the nearest equivalent of the new index.
    void setHeadphones(std::vector<PreviewHeadphone> headphones);
    void setDurations(DeviceCarouselDurations durations);
    void setSelectedDevice(std::optional<std::string> id);
    void retranslate();

    const std::vector<PreviewHeadphone>& headphones() const { return headphones_; }
    const std::optional<std::string>& selectedDevice() const { return selectedDevice_; }
    const DeviceCarouselDurations& durations() const { return durations_; }
    const std::optional<double>& trackPosition() const { return trackPosition_; }
    int count() const { return static_cast<int>(headphones_.size()); }
    int selectedIndex() const;
    // The track position while it differs from the selected index, else that index.
    double position() const;

    // Moves the track to the index and writes the selection; selecting the selected headphone does
    // nothing. `index` lies inside the list.
    Q_INVOKABLE void select(int index, bool animated);
    // False when nothing was selected (past an end of a list of one or two).
    Q_INVOKABLE bool step(int delta, bool animated);
    // The up arrow goes back, any other key it is given forward, at once; true when the press moved.
    Q_INVOKABLE bool handleKeyPress(int key);

    Q_INVOKABLE QVariantMap layout(double width, double height, bool compact) const;
    // The card's transform at a (possibly animated) position; `present` false: build nothing.
    Q_INVOKABLE QVariantMap placement(int index, double position, double width, double height, bool compact) const;

    Q_INVOKABLE static bool cardContains(double x, double y, double width, double height) {
        return DeviceCarouselTrack::cardContains(x, y, width, height);
    }

    QVariantList cards() const { return cards_; }
    bool hasControls() const { return count() >= 2; }
    bool previousEnabled() const;
    bool nextEnabled() const;
    QString counterText() const;
    QString counterAccessibleText() const;
    QString accessibleLabel() const;
    QString previousTitle() const;
    QString nextTitle() const;
    QString previousIcon() const;
    QString nextIcon() const;
    QString durationIcon() const;
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);

signals:
    void changed();
    void cardsChanged();
    // `animated`: glide to the new position; otherwise stand there at once.
    void trackMoved(bool animated);
    void reduceMotionChanged();

private:
    void moveTrack(std::optional<double> position, bool animated);
    void followSelection(int previousIndex);
    void rebuildCards();

    Services services_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::vector<PreviewHeadphone> headphones_;
    DeviceCarouselDurations durations_;
    std::optional<std::string> selectedDevice_;
    std::optional<double> trackPosition_;
    bool reduceMotion_ = false;
    // By headphone; replaced with the list and deleted once QML let go of them.
    std::vector<QPointer<MacHeadphoneNameModel>> names_;
    std::vector<QPointer<HeadphoneArtworkModel>> artworks_;
    QVariantList cards_;
};

}  // namespace hushtally
