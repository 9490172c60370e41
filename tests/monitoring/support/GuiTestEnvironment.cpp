// The monitoring tests run inside one QGuiApplication, created before the first test on the main thread.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QGuiApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "monitoring_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] const auto* const registeredEnvironment = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

}  // namespace
