#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Suggestions and checks for a new app's bundle identifier, its registration name and SKU.
namespace BundleIdentifier {

[[nodiscard]] const QSet<QString> &companySuffixes();

// domainPrefix(website) + "." + namePart(name)
[[nodiscard]] QString make(QStringView website, QStringView appName);
// Reversed-domain prefix from a website or company name ("com.yourcompany" when nothing usable).
[[nodiscard]] QString domainPrefix(QStringView websiteOrCompany);
// The last component of a suggested identifier.
[[nodiscard]] QString namePart(QStringView appName);
// Only a–z, 0–9 and inner hyphens.
[[nodiscard]] QString slug(QStringView text);
// A message for an unacceptable identifier, or no value.
[[nodiscard]] std::optional<QString> validate(QStringView identifier);
[[nodiscard]] QString registrationName(QStringView appName);
[[nodiscard]] QString sku(QStringView appName, qint64 number);

} // namespace BundleIdentifier
