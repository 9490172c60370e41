#pragma once

#include "widgets/WidgetEntry.h"
#include "widgets/WidgetKinds.h"
#include "widgets/WidgetL10n.h"
#include "widgets/WidgetPalette.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

namespace hushtally {

// What one widget window or picture draws: the kind's model made from the current entry, its
// language and appearance, handed to QML as plain values. Every text, figure, colour and bar height
// comes from the C++ models; the QML views only place them. Lives on the GUI thread.
class WidgetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host")
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString family READ family NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QVariantMap content READ content NOTIFY changed)
    Q_PROPERTY(QVariantMap prompt READ prompt NOTIFY changed)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY changed)
    Q_PROPERTY(bool fullColor READ fullColor NOTIFY changed)

public:
    WidgetViewModel(WidgetKind kind, WidgetFamily family, QObject* parent = nullptr);

    // The entry with the zone of the timeline it came from.
    void setEntry(const WidgetEntry& entry, const std::string& timeZone);
    void setLanguage(const WidgetLanguage& language);
    void setAppearance(WidgetAppearance appearance);
    void setFamily(WidgetFamily family);
    // The host's clock: the month judges today against the earlier of the entry's date and it.
    void setClock(std::function<Date()> clock);
    void setRenderingMode(WidgetRenderingMode mode);
    // The instance's stored parameters (the configured widgets read theirs; the others none).
    void setConfiguration(const QJsonObject& configuration);
    const QJsonObject& configuration() const { return configuration_; }

    QString kind() const;
    QString family() const;
    QString state() const;
    bool dark() const { return appearance_ == WidgetAppearance::dark; }
    QVariantMap content() const { return content_; }
    QVariantMap prompt() const { return prompt_; }
    QVariantMap colors() const { return colors_; }
    bool fullColor() const { return renderingMode_ == WidgetRenderingMode::fullColor; }
    WidgetFamily widgetFamily() const { return family_; }
    WidgetKind widgetKind() const { return kind_; }
    const WidgetEntry& entry() const { return entry_; }

    // A font size in logical pixels as the point size Qt Quick wants at this screen's resolution.
    Q_INVOKABLE double pt(double pixels) const;
    Q_INVOKABLE QString figureFamily() const;
    // A picture the content names by its number; a null image for any other number.
    QImage picture(int index) const;
    // Where a canvas of the design size goes in the available space: {scale, x, y}.
    Q_INVOKABLE QVariantMap scaledCanvas(double designWidth, double designHeight, double width, double height) const;
    // The archive's extra-large layout for the available space.
    Q_INVOKABLE QVariantMap extraLargeLayout(double width, double height) const;
    // The archive's hourly bars for a chart of this height.
    Q_INVOKABLE QVariantList archiveBars(double chartHeight) const;

signals:
    void changed();

private:
    void rebuild();

    WidgetKind kind_;
    WidgetFamily family_;
    WidgetEntry entry_;
    std::string timeZone_;
    WidgetLanguage language_;
    WidgetAppearance appearance_ = WidgetAppearance::dark;
    std::function<Date()> clock_;
    WidgetRenderingMode renderingMode_ = WidgetRenderingMode::fullColor;
    QJsonObject configuration_;
    QVariantMap content_;
    QVariantMap prompt_;
    QVariantMap colors_;
    // The entry's decoded pictures the content numbers (the month's and the ranking's).
    std::vector<QImage> pictures_;
};

}  // namespace hushtally
