// A page's photo wallpaper is decoded and blurred each time its request changes: the whole load (a
// 2560 × 1707 JPEG at strength 50 with the scroll blur, two blurred layers) against decoding the same
// file alone. Goal: ratio_to_decode ≤ 3.
#include "kit/MacWallpaperImage.h"
#include "kit/TodayWallpaperImage.h"
#include "support/BenchSupport.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

namespace hushtally::bench {
namespace {

// A photo-like picture: smooth gradients with some texture, so the JPEG is of a usual size.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int texture = static_cast<int>(12 * std::sin(x * 0.13) * std::cos(y * 0.07));
            row[x] = qRgb(std::clamp(x * 255 / width + texture, 0, 255), std::clamp(y * 255 / height - texture, 0, 255),
                          std::clamp(128 + texture * 3, 0, 255));
        }
    }
    return image;
}

void loadAgainstDecode(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("today.jpg"));
    {
        QImageWriter writer(path, "jpeg");
        writer.setQuality(TodayWallpaperImage::jpegQuality);
        if (!writer.write(photo(2560, 1707))) {
            state.SkipWithError("cannot write the photo");
            return;
        }
    }
    const MacWallpaperRequest request{path, UUID::random(), 50, true};
    double fastestDecode = std::numeric_limits<double>::infinity();
    double fastestLoad = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestDecode = std::min(fastestDecode, secondsOf([&] {
                                     QFile file(path);
                                     file.open(QIODevice::ReadOnly);
                                     auto image = TodayWallpaperImage::decode(file.readAll());
                                     benchmark::DoNotOptimize(image);
                                 }));
        fastestLoad = std::min(fastestLoad, secondsOf([&] {
                                   auto layers = MacWallpaperImage::load(request);
                                   benchmark::DoNotOptimize(layers);
                               }));
    }
    state.counters["decode_ms"] = fastestDecode * 1e3;
    state.counters["load_ms"] = fastestLoad * 1e3;
    state.counters["ratio_to_decode"] = fastestLoad / fastestDecode;
}

BENCHMARK(loadAgainstDecode)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
