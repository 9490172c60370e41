#pragma once

#include "kit/MacPageAppearance.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

class MacAppearanceSettings;
class MacPhotoImport;

// The rules of one page's appearance controls: the backdrop picker (a photo backdrop without a photo
// opens the importer first), the importer's result, the blur rows and the data-text colour. Every
// change is written through the settings object; one it did not store leaves the stored look, and
// the controls say so until a change is stored. The states the controls show (importer open, last
// error) live here and go with the controls; the import itself belongs to the settings.
class MacPageAppearanceControlsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* settings READ settingsObject WRITE setSettingsObject NOTIFY changed)
    Q_PROPERTY(QString page READ pageName WRITE setPageName NOTIFY changed)
    Q_PROPERTY(QStringList backdropTitles READ backdropTitles NOTIFY changed)
    Q_PROPERTY(int backdropIndex READ backdropIndex NOTIFY changed)
    Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY changed)
    Q_PROPERTY(bool showsPhotoRows READ showsPhotoRows NOTIFY changed)
    Q_PROPERTY(bool fixedBlur READ fixedBlur WRITE setFixedBlur NOTIFY changed)
    Q_PROPERTY(double blurStrength READ blurStrength WRITE setBlurStrength NOTIFY changed)
    Q_PROPERTY(QString strengthText READ strengthText NOTIFY changed)
    Q_PROPERTY(bool scrollBlur READ scrollBlur WRITE setScrollBlur NOTIFY changed)
    Q_PROPERTY(bool hasTextColor READ hasTextColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(bool showsImporter READ showsImporter WRITE setShowsImporter NOTIFY changed)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(QString importError READ importError NOTIFY changed)
    // Empty unless the page's last change was not stored.
    Q_PROPERTY(QString settingError READ settingError NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    explicit MacPageAppearanceControlsModel(QObject* parent = nullptr);
    MacPageAppearanceControlsModel(MacAppearanceSettings& settings, MacAppearancePage page, QObject* parent = nullptr);

    QObject* settingsObject() const;
    void setSettingsObject(QObject* settings);
    QString pageName() const;
    void setPageName(const QString& page);

    QStringList backdropTitles() const;
    int backdropIndex() const;
    QString pickerLabel() const;
    bool showsPhotoRows() const;
    bool fixedBlur() const;
    void setFixedBlur(bool on);
    double blurStrength() const;
    void setBlurStrength(double strength);
    QString strengthText() const;
    bool scrollBlur() const;
    void setScrollBlur(bool on);
    bool hasTextColor() const;
    // The data-text colour, or the pale default the pages use when none is set.
    QColor textColor() const;
    bool showsImporter() const { return showsImporter_; }
    void setShowsImporter(bool shown);
    bool isImporting() const;
    QString importError() const { return importError_; }
    QString settingError() const;
    // The rows' labels in the current language.
    QVariantMap texts() const;

    // The picker's choice by position in aura, plain, photo.
    Q_INVOKABLE void selectBackdrop(int index);
    // The file dialog's answer: a picked file, a failure to open it, or a cancel (no error shown).
    Q_INVOKABLE void importerAccepted(const QUrl& file);
    Q_INVOKABLE void importerFailed();
    Q_INVOKABLE void importerCancelled();
    Q_INVOKABLE void pickTextColor(const QColor& color);
    Q_INVOKABLE void resetTextColor();
    // A new language: every text (labels, the picker's options) is read again.
    Q_INVOKABLE void retranslate() { emit changed(); }

signals:
    void changed();

private:
    const MacPageAppearance& appearance() const;
    void write(const MacPageAppearance& appearance);
    void attach();
    void importFinished(bool succeeded);
    void settingNotStored(MacAppearancePage page);

    QPointer<MacAppearanceSettings> settings_;
    MacAppearancePage page_ = MacAppearancePage::today;
    QPointer<MacPhotoImport> import_;
    bool showsImporter_ = false;
    QString importError_;
    bool refused_ = false;
};

}  // namespace hushtally
