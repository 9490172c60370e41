// The widget pictures come from Qt Quick's software renderer in offscreen windows, as the host's
// commands draw them: chosen before the one QGuiApplication of the run exists.
#include "widgets/WidgetsModule.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RenderTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "1");
        hushtally::WidgetPictureRenderer::selectSoftwareRendering();
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "widgets_render_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] const auto* const registeredEnvironment = ::testing::AddGlobalTestEnvironment(new RenderTestEnvironment);

}  // namespace
