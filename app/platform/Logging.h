#pragma once

#include "platform/FormatArgument.h"

#include <QLoggingCategory>
#include <QString>

#include <initializer_list>

// Log categories, named "<subsystem>.<category>" so that QT_LOGGING_RULES can select a subsystem
// ("hushtally.Hushtally.*") or one category.
Q_DECLARE_LOGGING_CATEGORY(logCloudSync)       // hushtally.Hushtally.cloud-sync
Q_DECLARE_LOGGING_CATEGORY(logWidgetSnapshot)  // hushtally.Hushtally.WidgetSnapshot
Q_DECLARE_LOGGING_CATEGORY(logAura)            // hushtally.Hushtally.macOS.Aura
Q_DECLARE_LOGGING_CATEGORY(logPlatform)        // hushtally.Hushtally.platform

namespace hushtally::Log {

// Log messages are fixed English texts with placeholders in the unified-log style: "%{public}s",
// "%{private}s", "%s", "%@", "%d", "%ld", "%lld" (an optional "{public}" or "{private}" after the
// "%"). Texts without a marker are private, numbers public; "%%" is a percent sign. A private
// argument is written as "<private>" unless private data is revealed (HUSHTALLY_LOG_PRIVATE=1 in the
// environment, for debugging). A missing argument is written as nothing.
QString message(const char* format, std::initializer_list<FormatArgument> arguments);
QString message(const char* format, std::initializer_list<FormatArgument> arguments, bool revealPrivate);

bool revealsPrivateData();

}  // namespace hushtally::Log
