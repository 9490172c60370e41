// The product catalog is decoded, checked and indexed at start, on the main thread: its cost against
// nlohmann's parse of the same bytes, for the largest catalog accepted. An imported photo is cut out
// while the user waits in the editor: its cost against rendering the same photo uncut.
#include "artwork/ArtworkCatalogIndex.h"
#include "artwork/GrabCutSegmenter.h"
#include "artwork/HeadphoneArtworkCatalog.h"
#include "artwork/HeadphoneCutout.h"
#include "artwork/support/HeadphonePhoto.h"
#include "support/BenchSupport.h"


#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <string>

namespace hushtally::bench {
namespace {

const std::vector<std::string> brands{"Sony", "Bose", "Sennheiser", "Xiaomi", "Huawei", "Edifier", "一加", "Shokz"};

// Products like the shipped catalog's: about one in four a colour variant, a few aliases each,
// pictures under a folder of an image host. Filled to exactly the largest size accepted.
std::string largestCatalog() {
    std::vector<HeadphoneArtworkCatalog::Product> products;
    std::string items;
    constexpr std::string_view head = "{\"version\":1,\"products\":[";
    constexpr std::string_view tail = "]}";
    for (std::size_t i = 0;; ++i) {
        const std::string id = "product-" + std::to_string(i);
        HeadphoneArtworkCatalog::Product product{
            id, brands[i % brands.size()], "Model " + std::to_string(i) + " Pro",
            {"M" + std::to_string(i), "型号 " + std::to_string(i)},
            "https://img.example/products/" + std::to_string(i % 97) + "/" + id + ".png"};
        if (i % 4 == 0) {
            product.colorName = "黑色";
        } else {
            const auto& base = products[i - i % 4];
            product.brand = base.brand;
            product.colorName = "银色";
            product.colorOf = base.id;
        }
        const std::string item = (items.empty() ? "" : ",") + Json::encode(product).value();
        if (head.size() + items.size() + item.size() + tail.size() > HeadphoneArtworkCatalog::maxByteCount) break;
        items += item;
        products.push_back(std::move(product));
    }
    std::string text = std::string(head) + items + std::string(tail);
    text.resize(HeadphoneArtworkCatalog::maxByteCount, ' ');
    return text;
}

void catalogAgainstParse(benchmark::State& state) {
    keepFreedHeapPages();
    const std::string text = largestCatalog();
    const ArtworkImageHosts hosts = ArtworkImageHosts::parse("img.example /products/\n").value();
    if (!HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts)) {
        state.SkipWithError("the generated catalog is not accepted");
        return;
    }
    double fastestParse = std::numeric_limits<double>::infinity();
    double fastestInstall = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestParse = std::min(fastestParse, secondsOf([&] {
                                    auto document = nlohmann::json::parse(text);
                                    benchmark::DoNotOptimize(document);
                                }));
        fastestInstall = std::min(fastestInstall, secondsOf([&] {
                                      const ArtworkCatalogIndex index(
                                          HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts).value());
                                      benchmark::DoNotOptimize(index.matcher().models().size());
                                  }));
    }
    state.counters["products"] = static_cast<double>(
        HeadphoneArtworkCatalog::decode(text, std::nullopt, hosts)->products.size());
    state.counters["parse_ms"] = fastestParse * 1e3;
    state.counters["install_ms"] = fastestInstall * 1e3;
    state.counters["ratio_to_parse"] = fastestInstall / fastestParse;
}

BENCHMARK(catalogAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(10);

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
