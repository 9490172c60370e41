// A second process for the widget storage tests: the widget host's side of the snapshot file.
//   read-until <snapshot> <stop-file>   reads the snapshot in a loop until the stop file exists; prints
//                                       "reading" after the first read, and at the end
//                                       "reads <n> failed <n> versions <n>"
#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <set>

using namespace hushtally;

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "read-until") != 0) return 2;
    const QString snapshot = QString::fromUtf8(argv[2]);
    const QString stop = QString::fromUtf8(argv[3]);
    long reads = 0;
    long failed = 0;
    std::set<double> versions;
    while (!QFileInfo::exists(stop)) {
        const auto read = WidgetAppGroupStorage::readSnapshot(snapshot);
        if (read) {
            versions.insert(read->generatedAt.timeIntervalSinceReferenceDate);
        } else {
            ++failed;
        }
        if (++reads == 1) {
            std::printf("reading\n");
            std::fflush(stdout);
        }
    }
    std::printf("reads %ld failed %ld versions %zu\n", reads, failed, versions.size());
    return 0;
}
