#pragma once

// Rendering helpers: scenes shown in the test display, grabbed, and kept as pictures.
#include "kit/KitModule.h"
#include "kit/MacTheme.h"
#include "kit/support/QtWarningsFail.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hushtally::testing {

using WarningsFail = testing::QtWarningsFail;

// Kept for a person to look at: the pictures folder of the build, or HUSHTALLY_PICTURES.
inline void keep(const QImage& image, const QString& name) {
    QString folder = qEnvironmentVariable("HUSHTALLY_PICTURES", QStringLiteral(HUSHTALLY_GALLERY_DIR));
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Loads a scene whose root is a Window, shows it and grabs the first finished frame.
class Scene {
public:
    // `registerModules` makes further QML modules known to the engine (the pages' tests).
    explicit Scene(const QByteArray& qml, const std::vector<std::pair<QString, QVariant>>& properties = {},
                   const std::function<void(QQmlEngine&)>& registerModules = {}) {
        Kit::registerModule(engine_);
        if (registerModules) registerModules(engine_);
        engine_.rootContext()->setContextProperty(QStringLiteral("backgroundColor"), MacTheme::background());
        for (const auto& [name, value] : properties) engine_.rootContext()->setContextProperty(name, value);
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl(QStringLiteral("qrc:/render/Scene.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window_) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        QSignalSpy swapped(window_.get(), &QQuickWindow::frameSwapped);
        window_->show();
        if (!swapped.wait(20000)) ADD_FAILURE() << "no frame was drawn";
    }

    QQuickWindow* window() const { return window_.get(); }
    QImage grab() const { return window_ ? window_->grabWindow().convertToFormat(QImage::Format_RGB32) : QImage(); }
    QQuickItem* item(const char* name) const {
        const QString objectName = QString::fromLatin1(name);
        for (QQuickItem* item : window_->contentItem()->findChildren<QQuickItem*>()) {
            if (item->objectName() == objectName) return item;
        }
        return window_->findChild<QQuickItem*>(objectName);
    }
    QRect frameOf(const char* name) const {
        const QQuickItem* found = item(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())).toRect() : QRect();
    }

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
};

// The sound-reduction card shows from version 1 on, or with the variable set.
class SoundReductionSwitchedOn {
public:
    SoundReductionSwitchedOn() { qputenv("HUSHTALLY_SHOW_SOUND_REDUCTION", "1"); }
    ~SoundReductionSwitchedOn() { qunsetenv("HUSHTALLY_SHOW_SOUND_REDUCTION"); }
};

// A model object as a scene's context property.
inline QVariant object(QObject* object) { return QVariant::fromValue(object); }

inline int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// A grab against its committed reference picture `name`: a pixel is off when its distance from the
// reference passes `tolerance`. Font hinting and antialiasing may move a few pixels between machines,
// so half a percent of them may be off. Where any is, the grab and a picture of the distances (each
// `contrast` times brighter) are kept beside the gallery as name-actual and name-diff.
inline void expectNearReference(const QImage& image, const QString& name, int tolerance, int contrast) {
    const QString referencePath = QStringLiteral(HUSHTALLY_REFERENCE_DIR "/") + name + QStringLiteral(".png");
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference at " << referencePath.toStdString();
    ASSERT_EQ(reference.size(), image.size());
    QImage difference(image.size(), QImage::Format_RGB32);
    int off = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int d = distance(image.pixel(x, y), reference.pixel(x, y));
            difference.setPixel(x, y, qRgb(std::min(255, d * contrast), 0, 0));
            off += d > tolerance;
        }
    }
    if (off > 0) {
        keep(image, name + QStringLiteral("-actual"));
        keep(difference, name + QStringLiteral("-diff"));
    }
    EXPECT_LE(off, image.width() * image.height() / 200) << "pixels off the reference: " << off;
}

}  // namespace hushtally::testing
