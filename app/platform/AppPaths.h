#pragma once

#include "platform/Files.h"

#include <QString>

#include <expected>

namespace hushtally {

// The application group that the application and the widget host share: its folder and its defaults
// suite carry this name.
inline constexpr const char* appGroupIdentifier = "group.hushtally.Hushtally";
// The name of the application's own (standard) defaults domain.
inline constexpr const char* standardDefaultsDomain = "hushtally.Hushtally";

// Where the application keeps its files, after the XDG base directories.
struct AppPaths {
    QString applicationSupport;  // $XDG_DATA_HOME/Hushtally
    QString sharedContainer;     // $XDG_DATA_HOME/group.hushtally.Hushtally, shared with the widget host
    QString caches;              // $XDG_CACHE_HOME/Hushtally
    QString runtime;             // $XDG_RUNTIME_DIR, else $XDG_STATE_HOME/Hushtally/runtime (private)
    QString configuration;       // $XDG_CONFIG_HOME/Hushtally: settings a person writes by hand

    // From the environment: an XDG variable counts only when it holds an absolute path; otherwise the
    // XDG defaults under $HOME apply.
    static AppPaths fromEnvironment();
    // Everything below one folder (tests, demo runs).
    static AppPaths under(const QString& root);

    QString standardDefaultsFile() const;
    QString appGroupDefaultsFile() const;

    // Creates the caches folder and marks it with a CACHEDIR.TAG, so backup tools skip it.
    [[nodiscard]] std::expected<void, FileError> prepareCaches() const;
};

}  // namespace hushtally
