/*
 * Holds the names of refused rows in a set and gives each of them the same message.
 */
#include "kit/RefusedRows.h"

#include "platform/L10n.h"

namespace hushtally {

bool RefusedRows::set(std::string_view row, bool refused) {
    const auto held = rows_.find(row);
    // Refusing a row already held, or clearing one that is absent, changes nothing.
    if (refused == (held != rows_.end())) return false;
    if (refused) {
        rows_.emplace(row);
    } else {
        rows_.erase(held);
    }
    return true;
}

QVariantMap RefusedRows::texts() const {
    QVariantMap texts;
    for (const std::string& row : rows_) texts.insert(QString::fromStdString(row), settingNotStoredText());
    return texts;
}

QString settingNotStoredText() { return L10n::string("无法保存此设置，已恢复原来的选择。"); }

}  // namespace hushtally
