#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

class BundleInfo;

// The maker's contact page, prefilled for a bug report, a feature request or a question with the
// running version and the system's version. The settings screen's about row, the Help menu and the
// help button open it in the browser.
namespace Feedback {

enum class Kind { bug, feature, question };

[[nodiscard]] QString rawValue(Kind kind);
[[nodiscard]] std::optional<Kind> kindFromRaw(QStringView raw);

// The system version as major.minor.patch, missing parts 0 ("12" → "12.0.0"); "0.0.0" when it
// does not read as numbers.
[[nodiscard]] QString systemVersion(const QString &productVersion);
// The short version, with " (<build>)" when the build number is not empty.
[[nodiscard]] QString appVersion(const BundleInfo &info);
// The query keeps the peer's item name "macos" whatever the system.
[[nodiscard]] QUrl url(Kind kind, const BundleInfo &info, const QString &productVersion);
// The same for this build on this system.
[[nodiscard]] QUrl url(Kind kind);

// "Velmo <short version> · Made by <maker>".
[[nodiscard]] QString aboutText(const BundleInfo &info);
[[nodiscard]] QString aboutText();

} // namespace Feedback
