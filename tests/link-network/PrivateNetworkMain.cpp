// The tests of this program announce services on a network. They run inside a network namespace and a
// mount namespace that the program makes for itself before the first test, so that no packet reaches
// the machine's own network and the Avahi daemons they start keep their state in a /run of their own.
// Making them needs root; without it every test fails.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool enterPrivateNetwork() {
    const auto failed = [](const char* step) {
        std::fprintf(stderr, "Cannot make the tests' private network (%s: %s); these tests need root.\n", step,
                     std::strerror(errno));
        return false;
    };
    // Before any thread exists: a namespace is entered by the calling thread only.
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return failed("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("private mounts");
    if (mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0) return failed("/run");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no network.
    if (!GTEST_FLAG_GET(list_tests) && !enterPrivateNetwork()) return 1;
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
