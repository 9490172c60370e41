// The pages' windows are drawn by Qt Quick's software renderer. The scene graph backend can be chosen
// only before the program's first window: chosen here, before any test, so that the tests' order (or a
// repeated run in one process) cannot decide it, and no test asks again once a window has been drawn.
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

class SoftwareSceneGraph : public ::testing::Environment {
public:
    void SetUp() override { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

[[maybe_unused]] const auto* const registeredEnvironment = ::testing::AddGlobalTestEnvironment(new SoftwareSceneGraph);

}  // namespace
