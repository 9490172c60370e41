// Linked into the page and window test programs: every warning QML reports while a test runs fails
// that test (a TypeError in a handler, a name a delegate no longer reaches, a binding loop). QML only
// reports them, so without this a page that breaks in use still passes.
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

bool comesFromQml(const QMessageLogContext& context, const QString& message) {
    const QLatin1String category(context.category ? context.category : "");
    const QLatin1String file(context.file ? context.file : "");
    return category == QLatin1String("qml") || category == QLatin1String("js") || file.endsWith(QLatin1String(".qml")) ||
           message.contains(QLatin1String(".qml:"));
}

void failOnQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && comesFromQml(context, message)) {
        ADD_FAILURE() << "QML: " << message.toStdString();
    }
    if (previousHandler) previousHandler(type, context, message);
}

class QmlWarningsFail : public ::testing::Environment {
public:
    void SetUp() override { previousHandler = qInstallMessageHandler(&failOnQmlWarnings); }
    void TearDown() override { qInstallMessageHandler(previousHandler); }
};

[[maybe_unused]] const auto* const registeredEnvironment = ::testing::AddGlobalTestEnvironment(new QmlWarningsFail);

}  // namespace
