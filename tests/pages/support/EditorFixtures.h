#pragma once

#include "artwork/HeadphoneCutout.h"
#include "kit/HeadphoneArtwork.h"
#include "kit/MacHeadphoneNameModel.h"
#include "pages/HeadphoneEditor.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace hushtally::testing {

class FakeBatteryStates final : public BatteryStateSource {
public:
    HeadphoneBatteryDisplay::State state;
    int reads = 0;
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override {
        ++reads;
        return state;
    }
};

// A segmenter that follows a script: the middle half of the picture as foreground, nothing found, or
// holding on until it is released or stopped.
class ScriptedSegmenter final : public ForegroundSegmenter {
public:
    enum class Mode { middle, nothing, held };
    std::atomic<Mode> mode{Mode::middle};
    std::atomic<bool> released{false};
    mutable std::atomic<bool> entered{false};

    std::expected<QImage, CutoutFailure> mask(const QImage& picture, std::stop_token stop) const override {
        entered = true;
        if (mode == Mode::held) {
            while (!released && !stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
        }
        if (mode == Mode::nothing) return std::unexpected(CutoutFailure::noForeground);
        QImage mask(picture.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter painter(&mask);
        painter.fillRect(QRect(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2),
                         Qt::white);
        return mask;
    }
};

// A picture whose turns can be told apart: a red left half on a blue right half.
inline QImage markedPicture(int width = 120, int height = 80) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, width / 2, height), Qt::red);
    return picture;
}

inline Bytes encodedPng(const QImage& picture) { return HeadphoneArtworkJobs::bytes(*HeadphoneCutout::pngData(picture)); }

inline QImage decoded(const Bytes& png) { return QImage::fromData(HeadphoneArtworkJobs::byteArray(png), "PNG"); }

// Runs each job in place, at once.
inline HeadphoneEditor::JobRunner inPlace() {
    return [](HeadphoneEditor&, std::function<HeadphoneArtworkJobs::Result()> job,
              std::function<void(HeadphoneArtworkJobs::Result)> done) { done(job()); };
}

// Keeps the jobs until the test finishes them.
struct DeferredJobs {
    std::vector<std::pair<std::function<HeadphoneArtworkJobs::Result()>, std::function<void(HeadphoneArtworkJobs::Result)>>>
        pending;

    HeadphoneEditor::JobRunner runner() {
        return [this](HeadphoneEditor&, std::function<HeadphoneArtworkJobs::Result()> job,
                      std::function<void(HeadphoneArtworkJobs::Result)> done) {
            pending.emplace_back(std::move(job), std::move(done));
        };
    }
    void finishAll() {
        auto jobs = std::move(pending);
        pending.clear();
        for (auto& [job, done] : jobs) done(job());
    }
};

// Processes events until the condition holds or ten seconds pass.
template <class Condition>
bool spinUntil(Condition condition) {
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

}  // namespace hushtally::testing
