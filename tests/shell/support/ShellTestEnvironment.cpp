// The shell tests run inside one QApplication (the tray menu is a widget), created before the first
// test on the main thread.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ShellTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "shell_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] const auto* const registeredEnvironment = ::testing::AddGlobalTestEnvironment(new ShellTestEnvironment);

}  // namespace
