#include "BundleInfo.h"

#include "BundleInfoValues.h"

BundleInfo BundleInfo::fromBuild()
{
    BundleInfo info;
    info.m_supabaseURL = QStringLiteral(VELMO_BUNDLE_SUPABASE_URL);
    info.m_supabasePublishableKey = QStringLiteral(VELMO_BUNDLE_SUPABASE_PUBLISHABLE_KEY);
    info.m_store = QStringLiteral(VELMO_BUNDLE_STORE);
    info.m_shortVersion = QStringLiteral(VELMO_BUNDLE_SHORT_VERSION);
    info.m_appStoreSearchURL = QStringLiteral(VELMO_BUNDLE_APP_STORE_SEARCH_URL);
    info.m_appStoreHintsURL = QStringLiteral(VELMO_BUNDLE_APP_STORE_HINTS_URL);
    info.m_bundleVersion = QStringLiteral(VELMO_BUNDLE_BUILD_NUMBER);
    return info;
}

std::optional<QString> BundleInfo::value(const QString &key) const
{
    const QString *field = nullptr;
    if (key == supabaseURLKey)
        field = &m_supabaseURL;
    else if (key == supabasePublishableKeyKey)
        field = &m_supabasePublishableKey;
    else if (key == storeKey)
        field = &m_store;
    else if (key == shortVersionKey)
        field = &m_shortVersion;
    else if (key == appStoreSearchURLKey)
        field = &m_appStoreSearchURL;
    else if (key == appStoreHintsURLKey)
        field = &m_appStoreHintsURL;
    else if (key == bundleVersionKey)
        field = &m_bundleVersion;
    if (!field || field->isEmpty())
        return std::nullopt;
    return *field;
}

void BundleInfo::setValue(const QString &key, const QString &value)
{
    if (key == supabaseURLKey)
        m_supabaseURL = value;
    else if (key == supabasePublishableKeyKey)
        m_supabasePublishableKey = value;
    else if (key == storeKey)
        m_store = value;
    else if (key == shortVersionKey)
        m_shortVersion = value;
    else if (key == appStoreSearchURLKey)
        m_appStoreSearchURL = value;
    else if (key == appStoreHintsURLKey)
        m_appStoreHintsURL = value;
    else if (key == bundleVersionKey)
        m_bundleVersion = value;
}
