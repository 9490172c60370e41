#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The application's texts for QML as the singleton `L10n`: L10n.string("背景"), L10n.format(key, [args]),
// and L10n.plural(key, count, [args]) for a key that a count stands beside (see L10n::plural).
// The build gathers the keys from these calls as it does from the C++ ones. A binding that calls
// them is not evaluated again by itself when the language changes: views whose texts must follow a
// live switch read them from a model that `languageChanged` refreshes.
class L10nSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString string(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QVariantList& arguments) const;
    Q_INVOKABLE QString plural(const QString& key, qint64 count, const QVariantList& arguments = {}) const;

signals:
    void languageChanged();
};

}  // namespace hushtally
