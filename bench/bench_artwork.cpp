// The product catalog is decoded, checked and indexed on a worker: its cost against
// nlohmann's parse of the same bytes, for the largest catalog accepted. An imported photo is cut out
// while the user waits in the editor: its cost against rendering the same photo uncut.
#include "artwork/ArtworkCatalogIndex.h"
#include "artwork/GrabCutSegmenter.h"
#include "artwork/HeadphoneArtworkCatalog.h"
#include "artwork/HeadphoneCutout.h"
#include "artwork/support/HeadphonePhoto.h"
#include "support/BenchSupport.h"
#include "support/LargestCatalog.h"


#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace hushtally::bench {
namespace {

// The fastest of the benchmark's runs of each: a catalog's work against nlohmann's parse of its bytes.
struct Fastest {
    double parse = std::numeric_limits<double>::infinity();
    double work = std::numeric_limits<double>::infinity();
};

Fastest fastestAgainstParse(benchmark::State& state, const std::string& text, const std::function<void()>& work) {
    Fastest fastest;
    for (auto _ : state) {
        fastest.parse = std::min(fastest.parse, secondsOf([&] {
                                     auto document = nlohmann::json::parse(text);
                                     benchmark::DoNotOptimize(document);
                                 }));
        fastest.work = std::min(fastest.work, secondsOf(work));
    }
    return fastest;
}

void catalogAgainstParse(benchmark::State& state) {
    keepFreedHeapPages();
    const std::string text = largestCatalog();
    const ArtworkImageHosts hosts = ArtworkImageHosts::parse("img.example /products/\n").value();
    if (!HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts)) {
        state.SkipWithError("the generated catalog is not accepted");
        return;
    }
    const Fastest fastest = fastestAgainstParse(state, text, [&] {
        const ArtworkCatalogIndex index(HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts).value());
        benchmark::DoNotOptimize(index.matcher().models().size());
    });
    state.counters["products"] = static_cast<double>(
        HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts)->products.size());
    state.counters["parse_ms"] = fastest.parse * 1e3;
    state.counters["install_ms"] = fastest.work * 1e3;
    state.counters["ratio_to_parse"] = fastest.work / fastest.parse;
}

BENCHMARK(catalogAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(10);

// The largest catalog accepted with one product whose picture lies very deep, its folders named
// plainly ("a/a/…") or with a dot segment after each ("a/./a/./…"): the address's checks must cost
// about as much as reading its bytes, not once more per folder.
std::string oneDeepAddressCatalog(std::string_view folder) {
    HeadphoneArtworkCatalog::Product product{"deep", "Sony", "Deep", {}, "https://img.example/products/"};
    const std::string encodedWithoutPath = Json::encode(HeadphoneArtworkCatalog{1, {product}}).value();
    const std::size_t depth = (HeadphoneArtworkCatalog::maxByteCount - encodedWithoutPath.size() - 16) / folder.size();
    for (std::size_t i = 0; i < depth; ++i) product.imageURL += folder;
    product.imageURL += "x.png";
    std::string text = Json::encode(HeadphoneArtworkCatalog{1, {product}}).value();
    text.resize(HeadphoneArtworkCatalog::maxByteCount, ' ');
    return text;
}

void deepAddressAgainstParse(benchmark::State& state) {
    keepFreedHeapPages();
    const std::string text = oneDeepAddressCatalog(state.range(0) == 0 ? "a/" : "a/./");
    const ArtworkImageHosts hosts = ArtworkImageHosts::parse("img.example /products/\n").value();
    if (!HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts)) {
        state.SkipWithError("the generated catalog is not accepted");
        return;
    }
    const Fastest fastest = fastestAgainstParse(state, text, [&] {
        auto catalog = HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts);
        benchmark::DoNotOptimize(catalog);
    });
    state.counters["parse_ms"] = fastest.parse * 1e3;
    state.counters["decode_ms"] = fastest.work * 1e3;
    state.counters["ratio_to_parse"] = fastest.work / fastest.parse;
}

BENCHMARK(deepAddressAgainstParse)->ArgName("dotSegments")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A photo at the largest size the cut-out works on, as a camera JPEG.
void cutoutAgainstUncut(benchmark::State& state) {
    const HeadphoneCutout::Source photo = HeadphoneCutout::PhotoData{testing::encoded(testing::headphonePhoto(1600, 1200).image, "jpeg")};
    const GrabCutSegmenter segmenter;
    if (!HeadphoneCutout::cutout(photo, segmenter, {})) {
        state.SkipWithError("the generated photo is not cut out");
        return;
    }
    double fastestUncut = std::numeric_limits<double>::infinity();
    double fastestCutout = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestUncut = std::min(fastestUncut, secondsOf([&] {
                                    auto uncut = HeadphoneCutout::originalPNG(photo, {});
                                    benchmark::DoNotOptimize(uncut);
                                }));
        fastestCutout = std::min(fastestCutout, secondsOf([&] {
                                     auto cut = HeadphoneCutout::cutout(photo, segmenter, {});
                                     benchmark::DoNotOptimize(cut);
                                 }));
    }
    state.counters["uncut_ms"] = fastestUncut * 1e3;
    state.counters["cutout_ms"] = fastestCutout * 1e3;
    state.counters["ratio_to_uncut"] = fastestCutout / fastestUncut;
}

BENCHMARK(cutoutAgainstUncut)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
