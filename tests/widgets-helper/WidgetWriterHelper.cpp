// The application's side of the shared container in the widget tests: "replace <snapshot> <count>"
// replaces the snapshot <count> times, alternating two versions (3 days generated at 1000, 45 days
// generated at 2000), each write whole through the storage, then prints "done".
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetStorageSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "replace") != 0) return 2;
    const QString snapshot = QString::fromUtf8(argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    const auto small = hushtally::testing::sampleSnapshot(1000, 3);
    const auto large = hushtally::testing::sampleSnapshot(2000, 45);
    for (long index = 0; index < count; ++index) {
        if (!hushtally::WidgetAppGroupStorage::writeSnapshot(index % 2 == 0 ? large : small, snapshot)) return 1;
    }
    std::printf("done\n");
    return 0;
}
