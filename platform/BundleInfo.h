#pragma once

#include <QString>

#include <optional>

// The application's build-time information keys ("SUPABASE_URL", "SUPABASE_PUBLISHABLE_KEY",
// "VELMO_STORE", "CFBundleShortVersionString", "CFBundleVersion"). A key set to an empty value reads as missing.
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
    static inline const QString bundleVersionKey = QStringLiteral("CFBundleVersion");

    bool operator==(const BundleInfo &) const = default;

private:
    QString m_supabaseURL;
    QString m_supabasePublishableKey;
    QString m_store;
    QString m_shortVersion;
    QString m_bundleVersion;
};
