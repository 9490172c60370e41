// Each test program of the Qt layers runs inside one QCoreApplication, created before the first test on the main thread.
#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override {
        // Work a test left running on the pool finishes while the application object still lives: a
        // worker that uses Qt's logging for the first time meanwhile has it look for its configuration
        // through that object, and without it Qt warns from within its own first use and deadlocks.
        QThreadPool::globalInstance()->waitForDone();
        application_.reset();
    }

private:
    int argc_ = 1;
    char name_[16] = "platform_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

[[maybe_unused]] const auto* const registeredEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

}  // namespace
