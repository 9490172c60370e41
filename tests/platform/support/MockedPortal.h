#pragma once

#include "platform/support/MockBusScript.h"

#include <QString>

namespace hushtally::testing {

// A private session bus with a mocked desktop portal whose settings a test sets (each set also sends
// the portal's change signal).
class MockedPortal : public MockBusScript {
public:
    MockedPortal()
        : MockBusScript(QStringLiteral(HUSHTALLY_SOURCE_DIR "/tests/platform/support/portal-mock.py"),
                        QStringLiteral("hushtally-portal-test-")) {}

    bool set(const char* group, const char* key, bool value) {
        return setJson(group, key, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Sent as an unsigned 32-bit number, as the portal's own numbers are.
    bool set(const char* group, const char* key, unsigned value) { return setJson(group, key, QString::number(value)); }
    bool set(const char* group, const char* key, const char* text) {
        return setJson(group, key, QStringLiteral("\"%1\"").arg(QLatin1String(text)));
    }

private:
    bool setJson(const char* group, const char* key, const QString& value) {
        return send(QStringLiteral(R"({"set": ["%1", "%2", %3]})").arg(QLatin1String(group), QLatin1String(key), value));
    }
};

}  // namespace hushtally::testing
