#pragma once

// The headphone carousel hosted alone in a scene: the model with the page's side of the selection (the
// ids the user chose), and the scene's items found by name.
#include "kit-render/RenderSupport.h"

#include "pages/DeviceCarousel.h"
#include "pages/PagesModule.h"
#include "support/QuickItems.h"

#include <QQuickItem>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally::testing {

// `qml` names the model `carouselModel`.
class DeviceCarouselHost {
public:
    DeviceCarouselHost(std::vector<PreviewHeadphone> headphones, DeviceCarouselDurations durations,
                       std::optional<std::string> selected, const QByteArray& qml)
        : carousel(DeviceCarousel::Services{[this](const std::string& id) { writes.push_back(id); }, {}, nullptr}) {
        carousel.setHeadphones(std::move(headphones));
        carousel.setDurations(std::move(durations));
        carousel.setSelectedDevice(std::move(selected));
        scene = std::make_unique<Scene>(qml, std::vector<std::pair<QString, QVariant>>{{QStringLiteral("carouselModel"), object(&carousel)}},
                                        [](QQmlEngine& engine) { Pages::registerModule(engine); });
    }

    QQuickItem* item(const QString& name) const {
        return scene->window() ? findItem(scene->window()->contentItem(), name) : nullptr;
    }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    QQuickItem* card(const std::string& id) const { return item(QStringLiteral("device-") + QString::fromStdString(id)); }

    std::vector<std::string> writes;
    DeviceCarousel carousel;
    std::unique_ptr<Scene> scene;
};

}  // namespace hushtally::testing
