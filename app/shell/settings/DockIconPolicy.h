#pragma once

namespace hushtally {

// Whether the program keeps its window off the task list (the stand-in for a hidden Dock icon, with
// the tray item forced on). Switching fails where the desktop cannot do it (no tray, or Wayland).
class DockIconPolicy {
public:
    virtual ~DockIconPolicy() = default;
    virtual bool isHidden() const = 0;
    // False when refused; nothing changed then.
    [[nodiscard]] virtual bool setHidden(bool hidden) = 0;
};

}  // namespace hushtally
