#pragma once

#include <QHash>
#include <QString>

// One App Store territory: its App Store Connect id ("USA") and currency ("USD", empty when unknown).
struct Territory {
    QString id;
    QString currency;
    bool operator==(const Territory &) const = default;

    // Territory id (alpha-3, "XKS" for Kosovo) → English name, from the platform's region names in
    // en_US over App Store Connect's territory table. Built once; safe from any thread.
    [[nodiscard]] static const QHash<QString, QString> &englishNames();
    // The English name, or the id itself when there is none.
    [[nodiscard]] static QString englishName(const QString &id);
};
