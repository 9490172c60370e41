/*
 * Fills log templates from left to right and hides private arguments on the way. Text between
 * placeholders is copied, and a known placeholder takes the next argument, whose marker or,
 * without one, type decides whether it is shown. The shorter overload takes the reveal switch from
 * the environment, the longer one from its caller.
 */
#include "platform/Logging.h"

#include <QByteArrayView>

#include <cstring>

Q_LOGGING_CATEGORY(logCloudSync, "hushtally.Hushtally.cloud-sync")
Q_LOGGING_CATEGORY(logWidgetSnapshot, "hushtally.Hushtally.WidgetSnapshot")
Q_LOGGING_CATEGORY(logAura, "hushtally.Hushtally.macOS.Aura")
Q_LOGGING_CATEGORY(logPlatform, "hushtally.Hushtally.platform")

namespace hushtally {

namespace {

constexpr QByteArrayView publicMarker("{public}");
constexpr QByteArrayView privateMarker("{private}");

}  // namespace

bool Log::revealsPrivateData() {
    // Read once, at the first call: changing the variable later has no effect on the running
    // process.
    static const bool reveal = qEnvironmentVariable("HUSHTALLY_LOG_PRIVATE") == QStringLiteral("1");
    return reveal;
}

QString Log::message(const char* format, std::initializer_list<FormatArgument> arguments) {
    return message(format, arguments, revealsPrivateData());
}

QString Log::message(const char* format, std::initializer_list<FormatArgument> arguments, bool revealPrivate) {
    const QByteArrayView text(format, static_cast<qsizetype>(std::strlen(format)));
    QString result;
    auto next = arguments.begin();
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype percent = text.indexOf('%', position);
        // No further "%", or one as the very last character: the rest is copied as it stands, so
        // "50%" stays "50%".
        if (percent < 0 || percent + 1 >= text.size()) {
            result += QString::fromUtf8(text.sliced(position));
            break;
        }
        result += QString::fromUtf8(text.sliced(position, percent - position));
        qsizetype cursor = percent + 1;
        if (text[cursor] == '%') {
            result += QLatin1Char('%');
            position = cursor + 1;
            continue;
        }
        std::optional<bool> isPrivate;
        if (text.sliced(cursor).startsWith(publicMarker)) {
            isPrivate = false;
            cursor += publicMarker.size();
        } else if (text.sliced(cursor).startsWith(privateMarker)) {
            isPrivate = true;
            cursor += privateMarker.size();
        }
        while (cursor < text.size() && text[cursor] == 'l') ++cursor;
        if (cursor >= text.size() || QByteArrayView("s@diu").indexOf(text[cursor]) < 0) {
            // Not a placeholder this logger knows: kept as written.
            result += QString::fromUtf8(text.sliced(percent, cursor - percent));
            // The character that stopped the scan is read again: "%5d" gives "%", then "5d" as
            // plain text, and uses up no argument.
            position = cursor;
            continue;
        }
        const bool isText = text[cursor] == 's' || text[cursor] == '@';
        if (next != arguments.end()) {
            // "%s" hides its argument and "%d" shows it; "%{public}s" and "%{private}d" turn that
            // round. A hidden argument is still used up, so later placeholders keep theirs.
            result += isPrivate.value_or(isText) && !revealPrivate ? QStringLiteral("<private>") : next->text;
            ++next;
        }
        position = cursor + 1;
    }
    return result;
}

}  // namespace hushtally
