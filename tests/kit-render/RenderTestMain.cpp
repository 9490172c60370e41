// The rendering tests draw in a real X display with OpenGL (Mesa's llvmpipe): the display comes from
// the run's shared Xvfb, named in the state file the test fixture wrote. Without it, or without
// OpenGL, the tests fail.
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QFile state(QStringLiteral(HUSHTALLY_XVFB_STATE_FILE));
    if (!state.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no test display: %s is missing (the kit_display fixture starts one)\n", HUSHTALLY_XVFB_STATE_FILE);
        return 1;
    }
    const QByteArray display = state.readAll().split(' ').value(0).trimmed();
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QSG_RHI_BACKEND", "opengl");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
