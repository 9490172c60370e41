/*
 * Keeps an activation token in the environment only while one activation is requested, and
 * otherwise hands it around as a string.
 */
#include "platform/WindowActivation.h"

#include <QtGlobal>

namespace hushtally {

namespace {

constexpr const char* tokenVariable = "XDG_ACTIVATION_TOKEN";

}  // namespace

QString takeActivationToken(const QString& given) {
    const QString inEnvironment = qEnvironmentVariable(tokenVariable);
    // Cleared even when `given` wins, so that the unused token cannot serve a later activation.
    qunsetenv(tokenVariable);
    return given.isEmpty() ? inEnvironment : given;
}

void activateWithToken(const QString& token, const std::function<void()>& requestActivate) {
    if (token.isEmpty()) {
        requestActivate();
        return;
    }
    qputenv(tokenVariable, token.toUtf8());
    requestActivate();
    qunsetenv(tokenVariable);
}

}  // namespace hushtally
