#pragma once

#include "platform/LoginItem.h"

namespace hushtally {

// Starting the program at login, as the recording card sees it: the four-valued status, a change
// that may fail, and the place where the user manages login items.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItem::Status status() const = 0;
    // False when the change failed.
    [[nodiscard]] virtual bool setRegistered(bool registered) = 0;
    virtual void openLoginItemSettings() = 0;
};

// Over the XDG autostart entry; the settings place is the autostart folder in the file manager.
class AutostartLoginItem final : public LoginItemService {
public:
    explicit AutostartLoginItem(LoginItem item) : item_(std::move(item)) {}
    LoginItem::Status status() const override { return item_.status(); }
    bool setRegistered(bool registered) override;
    void openLoginItemSettings() override;

private:
    LoginItem item_;
};

}  // namespace hushtally
