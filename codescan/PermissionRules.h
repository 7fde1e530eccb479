#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The usage-description rules and required-reason API categories the scanner looks for.
// Constant tables, built once; their row order is part of their meaning.
namespace PermissionRules {

struct Rule
{
    QString key;         // Info.plist usage-description key
    QString label;       // short name, copied into the scan's permission
    QStringList accepts; // further keys whose usage text also satisfies the rule
    QStringList tokens;  // code fragments that show the permission is used

    bool operator==(const Rule &) const = default;
};

struct ReasonAPI
{
    QString key;   // the manifest's NSPrivacyAccessedAPIType value
    QString title;
    QStringList tokens;

    bool operator==(const ReasonAPI &) const = default;
};

[[nodiscard]] const QList<Rule> &rules();
[[nodiscard]] const QList<ReasonAPI> &reasonAPIs();

} // namespace PermissionRules
