#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Known SDKs of other vendors: how each is recognised among a project's dependencies and what
// App Privacy data it implies. A constant table, built once; the first matching entry wins.
namespace SDKCatalog {

struct Entry
{
    QString name;                    // display name; a source of App Privacy rows
    QStringList match;               // lower-case fragments of a dependency name
    bool tracking = false;
    QMap<QString, QStringList> data; // App Privacy data type → purposes
    bool linked = false;

    bool operator==(const Entry &) const = default;
};

[[nodiscard]] const QList<Entry> &entries();
// The first entry, in table order, one of whose fragments the lower-cased name contains.
[[nodiscard]] std::optional<Entry> entry(QStringView dependencyName);

} // namespace SDKCatalog

// The App Privacy title of a privacy-manifest collected-data type key ("Device ID"); other keys
// lose the key prefix and get a blank between a lower-case letter and the capital after it.
[[nodiscard]] QString collectedDataTypeTitle(QStringView key);
