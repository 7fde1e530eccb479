#include "CloudConfig.h"

#include "BundleInfo.h"

std::optional<CloudConfig> CloudConfig::load(const BundleInfo &bundle)
{
    const std::optional<QString> address = bundle.value(BundleInfo::supabaseURLKey);
    if (!address)
        return std::nullopt;
    // The text is taken as it stands: no trimming, and the scheme's case counts.
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    // QUrl lower-cases the scheme it keeps, so "HTTPS" must be refused on the text itself.
    if (!address->startsWith(QLatin1String("https:")))
        return std::nullopt;
    const std::optional<QString> key = bundle.value(BundleInfo::supabasePublishableKeyKey);
    if (!key || !key->startsWith(publishableKeyPrefix))
        return std::nullopt;
    return CloudConfig(url, *key);
}

namespace StoreChannel {

bool isWeb(const BundleInfo &bundle)
{
    return bundle.value(BundleInfo::storeKey) == QStringLiteral("web");
}

QString channelName(const BundleInfo &bundle)
{
    return isWeb(bundle) ? QStringLiteral("direct") : QStringLiteral("mas");
}

QString appVersion(const BundleInfo &bundle)
{
    return bundle.value(BundleInfo::shortVersionKey).value_or(QStringLiteral("0"));
}

} // namespace StoreChannel
