#pragma once

#include <QString>

#include <optional>

// The application's build-time information keys ("SUPABASE_URL", "SUPABASE_PUBLISHABLE_KEY",
// "VELMO_STORE", "CFBundleShortVersionString", "CFBundleVersion", and the public App Store hosts
// "APP_STORE_SEARCH_URL" and "APP_STORE_HINTS_URL"). A key set to an empty value reads as missing.
class BundleInfo
{
public:
    [[nodiscard]] static BundleInfo fromBuild();

    [[nodiscard]] std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    static inline const QString supabaseURLKey = QStringLiteral("SUPABASE_URL");
    static inline const QString supabasePublishableKeyKey = QStringLiteral("SUPABASE_PUBLISHABLE_KEY");
    static inline const QString storeKey = QStringLiteral("VELMO_STORE");
    static inline const QString shortVersionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString appStoreSearchURLKey = QStringLiteral("APP_STORE_SEARCH_URL");
    static inline const QString appStoreHintsURLKey = QStringLiteral("APP_STORE_HINTS_URL");
    static inline const QString bundleVersionKey = QStringLiteral("CFBundleVersion");

    bool operator==(const BundleInfo &) const = default;

private:
    QString m_supabaseURL;
    QString m_supabasePublishableKey;
    QString m_store;
    QString m_shortVersion;
    QString m_appStoreSearchURL;
    QString m_appStoreHintsURL;
    QString m_bundleVersion;
};
