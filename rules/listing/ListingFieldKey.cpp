#include "listing/ListingFieldKey.h"

QString rawValue(ListingFieldKey key)
{
    switch (key) {
    case ListingFieldKey::name: return QStringLiteral("name");
    case ListingFieldKey::subtitle: return QStringLiteral("subtitle");
    case ListingFieldKey::keywords: return QStringLiteral("keywords");
    case ListingFieldKey::category: return QStringLiteral("category");
    case ListingFieldKey::promotionalText: return QStringLiteral("promotionalText");
    case ListingFieldKey::description: return QStringLiteral("description");
    case ListingFieldKey::whatsNew: return QStringLiteral("whatsNew");
    case ListingFieldKey::supportURL: return QStringLiteral("supportURL");
    case ListingFieldKey::privacyPolicyURL: return QStringLiteral("privacyPolicyURL");
    case ListingFieldKey::marketingURL: return QStringLiteral("marketingURL");
    case ListingFieldKey::copyright: return QStringLiteral("copyright");
    }
    return {};
}

template<>
const QList<ListingFieldKey> &allCases<ListingFieldKey>()
{
    static const QList<ListingFieldKey> keys{
        ListingFieldKey::name,         ListingFieldKey::subtitle,         ListingFieldKey::keywords,
        ListingFieldKey::category,     ListingFieldKey::promotionalText,  ListingFieldKey::description,
        ListingFieldKey::whatsNew,     ListingFieldKey::supportURL,       ListingFieldKey::privacyPolicyURL,
        ListingFieldKey::marketingURL, ListingFieldKey::copyright,
    };
    return keys;
}

template<>
std::optional<ListingFieldKey> fromRaw<ListingFieldKey>(QStringView raw)
{
    return caseWithRawValue<ListingFieldKey>(raw);
}
