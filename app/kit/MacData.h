#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hushtally {

// The page's data-text colour: set on an item (`MacData.textColor: "white"`), read below it as
// `MacData.resolvedTextColor` (the nearest ancestor's that set one) and `MacData.hasTextColor`. None by
// default: cards then use their own colours. Items moved to another parent are not followed.
class MacDataAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor RESET resetTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QColor resolvedTextColor READ resolvedTextColor NOTIFY resolvedChanged)
    Q_PROPERTY(bool hasTextColor READ hasTextColor NOTIFY resolvedChanged)

public:
    explicit MacDataAttached(QObject* owner);

    QColor textColor() const { return textColor_.value_or(QColor()); }
    void setTextColor(const QColor& color);
    void resetTextColor();
    std::optional<QColor> resolved() const;
    QColor resolvedTextColor() const { return resolved().value_or(QColor()); }
    bool hasTextColor() const { return resolved().has_value(); }

signals:
    void textColorChanged();
    void resolvedChanged();

private:
    void notifyBelow(QQuickItem* item);

    std::optional<QColor> textColor_;
};

class MacData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("MacData only carries the attached data-text colour")
    QML_ATTACHED(MacDataAttached)

public:
    static MacDataAttached* qmlAttachedProperties(QObject* object) { return new MacDataAttached(object); }
};

}  // namespace hushtally
