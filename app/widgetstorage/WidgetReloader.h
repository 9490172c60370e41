#pragma once

// How the application asks the widget host to reload every widget timeline: one signal on the
// session bus, without arguments. The widget host listens for it under these names; both programs
// include this header, so the names cannot drift apart.
namespace hushtally {

namespace WidgetTimelineBus {
inline constexpr const char* objectPath = "/hushtally/Hushtally/WidgetTimelines";
inline constexpr const char* interfaceName = "hushtally.Hushtally.WidgetTimelines";
inline constexpr const char* reloadSignal = "ReloadAllTimelines";
}  // namespace WidgetTimelineBus

// The request to reload all widget timelines. It is fire and forget: with no widget host listening,
// or no bus at all, the request is dropped, and the host reads the newest snapshot when it starts.
class WidgetReloader {
public:
    virtual ~WidgetReloader() = default;
    virtual void reloadAllTimelines() = 0;
};

}  // namespace hushtally
