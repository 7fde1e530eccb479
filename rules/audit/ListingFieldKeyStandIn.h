#pragma once
// Temporary stand-in until the listing vocabulary lands; removed on merge.
#include <QString>
#include <optional>
enum class ListingFieldKey { name, subtitle, keywords, category, promotionalText, description, whatsNew,
                             supportURL, privacyPolicyURL, marketingURL, copyright };
inline QString rawValue(ListingFieldKey k)
{
    static const char *names[] = {"name", "subtitle", "keywords", "category", "promotionalText", "description",
                                  "whatsNew", "supportURL", "privacyPolicyURL", "marketingURL", "copyright"};
    return QString::fromLatin1(names[int(k)]);
}
inline std::optional<ListingFieldKey> listingFieldKeyFromRaw(const QString &t)
{
    for (int i = 0; i <= int(ListingFieldKey::copyright); ++i)
        if (rawValue(ListingFieldKey(i)) == t)
            return ListingFieldKey(i);
    return std::nullopt;
}
