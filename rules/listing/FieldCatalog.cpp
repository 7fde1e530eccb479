#include "listing/FieldCatalog.h"

#include "text/Text.h"

#include <QHash>

QString rawValue(FieldResource resource)
{
    switch (resource) {
    case FieldResource::appInfoLocalization: return QStringLiteral("appInfoLocalization");
    case FieldResource::versionLocalization: return QStringLiteral("versionLocalization");
    case FieldResource::appInfo: return QStringLiteral("appInfo");
    case FieldResource::version: return QStringLiteral("version");
    }
    return {};
}

template<>
const QList<FieldResource> &allCases<FieldResource>()
{
    static const QList<FieldResource> cases{FieldResource::appInfoLocalization, FieldResource::versionLocalization,
                                            FieldResource::appInfo, FieldResource::version};
    return cases;
}

template<>
std::optional<FieldResource> fromRaw<FieldResource>(QStringView raw)
{
    return caseWithRawValue<FieldResource>(raw);
}

QString rawValue(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::characters: return QStringLiteral("characters");
    case LengthUnit::bytes: return QStringLiteral("bytes");
    }
    return {};
}

template<>
const QList<LengthUnit> &allCases<LengthUnit>()
{
    static const QList<LengthUnit> cases{LengthUnit::characters, LengthUnit::bytes};
    return cases;
}

template<>
std::optional<LengthUnit> fromRaw<LengthUnit>(QStringView raw)
{
    return caseWithRawValue<LengthUnit>(raw);
}

bool FieldSpec::isLocalized() const
{
    return resource == FieldResource::appInfoLocalization || resource == FieldResource::versionLocalization;
}

qint64 FieldSpec::length(QStringView text) const
{
    switch (unit) {
    case LengthUnit::bytes: return Text::utf8Length(text);
    case LengthUnit::characters: return Text::characterCount(text);
    }
    return 0;
}

size_t qHash(const FieldSpec &spec, size_t seed) noexcept
{
    return qHashMulti(seed, spec.key, spec.label, spec.hint, spec.limit.has_value(), spec.limit.value_or(0), spec.unit,
                      spec.indexed, spec.required, spec.resource, spec.isURL);
}

namespace FieldCatalog {

const QList<FieldSpec> &all()
{
    using K = ListingFieldKey;
    using R = FieldResource;
    constexpr auto chars = LengthUnit::characters;
    static const QList<FieldSpec> table{
        {K::name, QStringLiteral("Name"), QStringLiteral("30 chars · indexed"), 30, chars, true, true,
         R::appInfoLocalization, false},
        {K::subtitle, QStringLiteral("Subtitle"), QStringLiteral("30 chars · indexed"), 30, chars, true, false,
         R::appInfoLocalization, false},
        {K::keywords, QStringLiteral("Keyword field"), QStringLiteral("100 bytes · indexed"), 100, LengthUnit::bytes,
         true, true, R::versionLocalization, false},
        {K::category, QStringLiteral("Category"), QStringLiteral("Primary + secondary"), std::nullopt, chars, false,
         true, R::appInfo, false},
        {K::promotionalText, QStringLiteral("Promotional text"), QStringLiteral("170 chars · change anytime"), 170,
         chars, false, false, R::versionLocalization, false},
        {K::description, QStringLiteral("Description"), QStringLiteral("4,000 chars"), 4000, chars, false, true,
         R::versionLocalization, false},
        {K::whatsNew, QStringLiteral("What's New"), QStringLiteral("Shown with each update"), 4000, chars, false,
         false, R::versionLocalization, false},
        {K::supportURL, QStringLiteral("Support URL"), QStringLiteral("Required"), 255, chars, false, true,
         R::versionLocalization, true},
        {K::privacyPolicyURL, QStringLiteral("Privacy policy URL"), QStringLiteral("Required for every app"), 255,
         chars, false, true, R::appInfoLocalization, true},
        {K::marketingURL, QStringLiteral("Marketing URL"), QStringLiteral("Optional"), 255, chars, false, false,
         R::versionLocalization, true},
        {K::copyright, QStringLiteral("Copyright"), QStringLiteral("Shown on product page"), 200, chars, false, true,
         R::version, false},
    };
    return table;
}

const FieldSpec &spec(ListingFieldKey key)
{
    static const QHash<ListingFieldKey, qsizetype> index = [] {
        QHash<ListingFieldKey, qsizetype> byKey;
        const auto &rows = all();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            Q_ASSERT(!byKey.contains(rows[i].key));
            byKey.insert(rows[i].key, i);
        }
        return byKey;
    }();
    return all()[index.value(key)];
}

} // namespace FieldCatalog
