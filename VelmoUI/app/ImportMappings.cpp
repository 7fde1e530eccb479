#include "app/ImportMappings.h"

#include "audit/Finding.h"
#include "listing/AppStoreCategory.h"
#include "text/Text.h"

#include <QHash>

QString ascPlatform(const QString &platformName)
{
    static const QHash<QString, QString> platforms{
        {QStringLiteral("iOS"), QStringLiteral("IOS")},
        {QStringLiteral("macOS"), QStringLiteral("MAC_OS")},
        {QStringLiteral("tvOS"), QStringLiteral("TV_OS")},
        {QStringLiteral("visionOS"), QStringLiteral("VISION_OS")},
    };
    return platforms.value(platformName, QStringLiteral("IOS"));
}

namespace {

// "&" reads as "and" so that "food-and-drink" meets "Food & Drink".
QString comparisonForm(const QString &text)
{
    return Text::lowered(text).replace(QLatin1Char('&'), QLatin1String("and"));
}

} // namespace

std::optional<QString> appStoreCategory(const std::optional<QString> &uti)
{
    if (!uti)
        return std::nullopt;
    QString words = *uti;
    words.remove(QStringLiteral("public.app-category."), Qt::CaseSensitive);
    words = words.split(QLatin1Char('-'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const QString wanted = comparisonForm(words);
    for (const QString &name : AppStoreCategory::all()) {
        if (comparisonForm(name) == wanted)
            return name;
    }
    return std::nullopt;
}

bool targetsTextField(const Finding &finding)
{
    if (!finding.target || finding.target->kind() != EditTarget::Kind::field)
        return false;
    switch (finding.target->fieldKey()) {
    case ListingFieldKey::name:
    case ListingFieldKey::subtitle:
    case ListingFieldKey::keywords:
    case ListingFieldKey::promotionalText:
    case ListingFieldKey::description:
    case ListingFieldKey::whatsNew:
        return true;
    case ListingFieldKey::category:
    case ListingFieldKey::supportURL:
    case ListingFieldKey::privacyPolicyURL:
    case ListingFieldKey::marketingURL:
    case ListingFieldKey::copyright:
        return false;
    }
    return false;
}
