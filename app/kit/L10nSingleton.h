#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The application's texts for QML as the singleton `L10n`: L10n.string("背景"), L10n.format(key, [args]).
// The build gathers the keys from these calls as it does from the C++ ones.
class L10nSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString string(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QVariantList& arguments) const;
};

}  // namespace hushtally
