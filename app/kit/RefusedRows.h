#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace hushtally {

// The rows of a card whose last change the settings did not store: each says so beside itself, and
// reads the stored value again, until a change of it is stored.
class RefusedRows {
public:
    // Whether that changed what the card shows.
    bool set(std::string_view row, bool refused);
    bool contains(std::string_view row) const { return rows_.contains(row); }
    // What each refused row shows beside it, by its name, in the language in force; rows stored fine
    // are absent.
    QVariantMap texts() const;

private:
    std::set<std::string, std::less<>> rows_;
};

// What a row whose change was not stored says beside it.
QString settingNotStoredText();

}  // namespace hushtally
