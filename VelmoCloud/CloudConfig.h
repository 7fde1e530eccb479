#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class BundleInfo;

// Address and publishable key of the backend project, read once at start-up. Without one the
// application runs with no cloud account at all.
struct CloudConfig {
    QUrl url;
    QString publishableKey;
    QUrl redirectURL = fixedRedirectURL();

    CloudConfig() = default;
    CloudConfig(QUrl address, QString key) : url(std::move(address)), publishableKey(std::move(key)) {}

    // Where e-mail sign-in links lead back to.
    [[nodiscard]] static QUrl fixedRedirectURL() { return QUrl(QStringLiteral("velmo://auth-callback")); }
    // The backend's lower-case vendor prefix of every publishable key.
    static inline const QString publishableKeyPrefix = QStringLiteral("sb_publishable_");

    // Nothing unless the address's scheme is exactly "https" and the key carries the prefix.
    [[nodiscard]] static std::optional<CloudConfig> load(const BundleInfo &bundle);

    bool operator==(const CloudConfig &) const = default;
};

// The build's distribution channel: only "web" makes the direct-download build.
namespace StoreChannel {

[[nodiscard]] bool isWeb(const BundleInfo &bundle);
// The channel name the account store sends with the device registration: "direct" or "mas".
[[nodiscard]] QString channelName(const BundleInfo &bundle);
// The marketing version, "0" when the bundle has none.
[[nodiscard]] QString appVersion(const BundleInfo &bundle);

} // namespace StoreChannel
