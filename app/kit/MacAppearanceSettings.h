#pragma once

#include "kit/MacPageAppearance.h"

#include <QObject>
#include <QVariant>

#include <memory>

namespace hushtally {

class MacPhotoImport;
class UserDefaults;

// The looks of the Today and Stats pages, kept in the user defaults as JSON. Both are read once when
// the object is made; every write saves at once (also a write of an equal value), and only a change
// notifies. A look the settings refuse at once is not taken; one they take and then fail to store is
// read again as stored: either way the pages show the look the next start reads, and `notStored`
// names the page. The window owns one; the settings page edits it, and its photo imports live here
// so that an import finishes after the settings page has closed. Main thread only.
class MacAppearanceSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString todayBackdrop READ todayBackdrop NOTIFY todayChanged)
    Q_PROPERTY(QString statsBackdrop READ statsBackdrop NOTIFY statsChanged)
    Q_PROPERTY(QVariant todayWallpaper READ todayWallpaper NOTIFY todayChanged)
    Q_PROPERTY(QVariant statsWallpaper READ statsWallpaper NOTIFY statsChanged)
    Q_PROPERTY(QVariant todayTextColor READ todayTextColor NOTIFY todayChanged)
    Q_PROPERTY(QVariant statsTextColor READ statsTextColor NOTIFY statsChanged)

public:
    MacAppearanceSettings(UserDefaults& defaults, QString applicationSupport, QObject* parent = nullptr);
    ~MacAppearanceSettings() override;

    const MacPageAppearance& today() const { return today_; }
    const MacPageAppearance& stats() const { return stats_; }
    const MacPageAppearance& appearance(MacAppearancePage page) const;
    void setToday(const MacPageAppearance& value) { setAppearance(MacAppearancePage::today, value); }
    void setStats(const MacPageAppearance& value) { setAppearance(MacAppearancePage::stats, value); }
    void setAppearance(MacAppearancePage page, const MacPageAppearance& value);

    // The stored look, else the older backdrop name ("plain" is the only one kept), else the defaults.
    static MacPageAppearance load(const UserDefaults& defaults, MacAppearancePage page);
    // An unencodable look (a NaN strength) is not stored: false, as for a write the settings refuse.
    [[nodiscard]] static bool save(UserDefaults& defaults, const MacPageAppearance& value, MacAppearancePage page);

    const QString& applicationSupport() const { return applicationSupport_; }
    std::optional<MacWallpaperRequest> wallpaperRequest(MacAppearancePage page) const;
    MacPhotoImport& photoImport(MacAppearancePage page);

    // For QML, by the page's name ("today", "stats") or as properties that follow each page: the
    // backdrop's name, the wallpaper request for MacPage (undefined when the page shows none) and the
    // data-text colour (undefined when none).
    QString todayBackdrop() const;
    QString statsBackdrop() const;
    QVariant todayWallpaper() const { return wallpaper(QStringLiteral("today")); }
    QVariant statsWallpaper() const { return wallpaper(QStringLiteral("stats")); }
    QVariant todayTextColor() const { return dataTextColor(QStringLiteral("today")); }
    QVariant statsTextColor() const { return dataTextColor(QStringLiteral("stats")); }
    Q_INVOKABLE QVariant wallpaper(const QString& page) const;
    Q_INVOKABLE QVariant dataTextColor(const QString& page) const;

signals:
    void todayChanged();
    void statsChanged();
    void notStored(hushtally::MacAppearancePage page);

private:
    MacPageAppearance& stored(MacAppearancePage page) { return page == MacAppearancePage::today ? today_ : stats_; }
    // Shows `value` as the page's look, signalling a change.
    void show(MacAppearancePage page, const MacPageAppearance& value);
    void followStored(const QString& key);

    UserDefaults& defaults_;
    QString applicationSupport_;
    MacPageAppearance today_;
    MacPageAppearance stats_;
    std::unique_ptr<MacPhotoImport> todayImport_;
    std::unique_ptr<MacPhotoImport> statsImport_;
};

}  // namespace hushtally
