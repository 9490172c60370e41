// A second process for the monitoring tests. Commands:
//   reconcile-many <path> <process number> <count>
//       reconciles <count> times against the identities file at <path>, each time offering
//         "mac-output:shared"            a fresh identity without first record,
//         "mac-output:p<process>-<i>"    a key no other call offers,
//         "mac-output:earliest"          a fresh identity with an ever earlier first record;
//       and prints one line per call: the identity it got for the shared key, then the identity
//       and first record it offered for the earliest key. It waits for the lock as long as it takes
//       (a loaded machine can stall a writer's disk syncs for seconds); the bounded wait has its own test.
#include "monitoring/MacOutputIdentities.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace hushtally;

namespace {

int reconcileMany(const char* path, int process, int count) {
    const MacOutputIdentities identities{QString::fromUtf8(path), std::chrono::minutes(2)};
    for (int call = 0; call < count; ++call) {
        using Identity = MacOutputIdentities::Identity;
        const Identity earliest{UUID::random(), Date{1e6 - (2.0 * call + process)}};
        const MacOutputIdentities::Map local{
            {"mac-output:shared", Identity{UUID::random(), std::nullopt}},
            {"mac-output:p" + std::to_string(process) + "-" + std::to_string(call),
             Identity{UUID::random(), std::nullopt}},
            {"mac-output:earliest", earliest},
        };
        const auto reconciled = identities.reconcile(local);
        std::printf("%s %s %.1f\n", reconciled.at("mac-output:shared").id.uuidString().c_str(),
                    earliest.id.uuidString().c_str(), earliest.firstRecordedAt->timeIntervalSinceReferenceDate);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "reconcile-many" && argc == 5) return reconcileMany(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
