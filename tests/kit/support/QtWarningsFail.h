#pragma once

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace hushtally::testing {

// While alive, every warning Qt or QML reports fails the running test.
class QtWarningsFail {
public:
    QtWarningsFail() { previous_ = qInstallMessageHandler(&QtWarningsFail::handle); }
    ~QtWarningsFail() { qInstallMessageHandler(previous_); }
    QtWarningsFail(const QtWarningsFail&) = delete;
    QtWarningsFail& operator=(const QtWarningsFail&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) ADD_FAILURE() << "Qt message: " << message.toStdString();
    }
    QtMessageHandler previous_ = nullptr;
};

}  // namespace hushtally::testing
