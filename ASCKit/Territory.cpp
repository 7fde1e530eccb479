#include "Territory.h"

#include <unicode/uloc.h>

#include <array>
#include <utility>

namespace {

// App Store Connect's territories: ISO 3166-1 alpha-2 → the alpha-3 id it uses. Kosovo has no ISO
// code; App Store Connect calls it XKS.
constexpr std::array<std::pair<const char *, const char *>, 176> territoryTable{{
    {"AF", "AFG"}, {"AL", "ALB"}, {"DZ", "DZA"}, {"AO", "AGO"}, {"AI", "AIA"}, {"AG", "ATG"}, {"AR", "ARG"},
    {"AM", "ARM"}, {"AU", "AUS"}, {"AT", "AUT"}, {"AZ", "AZE"}, {"BS", "BHS"}, {"BH", "BHR"}, {"BB", "BRB"},
    {"BY", "BLR"}, {"BE", "BEL"}, {"BZ", "BLZ"}, {"BJ", "BEN"}, {"BM", "BMU"}, {"BT", "BTN"}, {"BO", "BOL"},
    {"BA", "BIH"}, {"BW", "BWA"}, {"BR", "BRA"}, {"VG", "VGB"}, {"BN", "BRN"}, {"BG", "BGR"}, {"BF", "BFA"},
    {"KH", "KHM"}, {"CM", "CMR"}, {"CA", "CAN"}, {"CV", "CPV"}, {"KY", "CYM"}, {"TD", "TCD"}, {"CL", "CHL"},
    {"CN", "CHN"}, {"CO", "COL"}, {"CD", "COD"}, {"CG", "COG"}, {"CR", "CRI"}, {"CI", "CIV"}, {"HR", "HRV"},
    {"CY", "CYP"}, {"CZ", "CZE"}, {"DK", "DNK"}, {"DM", "DMA"}, {"DO", "DOM"}, {"EC", "ECU"}, {"EG", "EGY"},
    {"SV", "SLV"}, {"EE", "EST"}, {"SZ", "SWZ"}, {"FJ", "FJI"}, {"FI", "FIN"}, {"FR", "FRA"}, {"GA", "GAB"},
    {"GM", "GMB"}, {"GE", "GEO"}, {"DE", "DEU"}, {"GH", "GHA"}, {"GR", "GRC"}, {"GD", "GRD"}, {"GT", "GTM"},
    {"GW", "GNB"}, {"GY", "GUY"}, {"HN", "HND"}, {"HK", "HKG"}, {"HU", "HUN"}, {"IS", "ISL"}, {"IN", "IND"},
    {"ID", "IDN"}, {"IQ", "IRQ"}, {"IE", "IRL"}, {"IL", "ISR"}, {"IT", "ITA"}, {"JM", "JAM"}, {"JP", "JPN"},
    {"JO", "JOR"}, {"KZ", "KAZ"}, {"KE", "KEN"}, {"KR", "KOR"}, {"XK", "XKS"}, {"KW", "KWT"}, {"KG", "KGZ"},
    {"LA", "LAO"}, {"LV", "LVA"}, {"LB", "LBN"}, {"LR", "LBR"}, {"LY", "LBY"}, {"LT", "LTU"}, {"LU", "LUX"},
    {"MO", "MAC"}, {"MG", "MDG"}, {"MW", "MWI"}, {"MY", "MYS"}, {"MV", "MDV"}, {"ML", "MLI"}, {"MT", "MLT"},
    {"MR", "MRT"}, {"MU", "MUS"}, {"MX", "MEX"}, {"FM", "FSM"}, {"MD", "MDA"}, {"MN", "MNG"}, {"ME", "MNE"},
    {"MS", "MSR"}, {"MA", "MAR"}, {"MZ", "MOZ"}, {"MM", "MMR"}, {"NA", "NAM"}, {"NR", "NRU"}, {"NP", "NPL"},
    {"NL", "NLD"}, {"NZ", "NZL"}, {"NI", "NIC"}, {"NE", "NER"}, {"NG", "NGA"}, {"MK", "MKD"}, {"NO", "NOR"},
    {"OM", "OMN"}, {"PK", "PAK"}, {"PW", "PLW"}, {"PA", "PAN"}, {"PG", "PNG"}, {"PY", "PRY"}, {"PE", "PER"},
    {"PH", "PHL"}, {"PL", "POL"}, {"PT", "PRT"}, {"QA", "QAT"}, {"RO", "ROU"}, {"RU", "RUS"}, {"RW", "RWA"},
    {"KN", "KNA"}, {"LC", "LCA"}, {"VC", "VCT"}, {"WS", "WSM"}, {"ST", "STP"}, {"SA", "SAU"}, {"SN", "SEN"},
    {"RS", "SRB"}, {"SC", "SYC"}, {"SL", "SLE"}, {"SG", "SGP"}, {"SK", "SVK"}, {"SI", "SVN"}, {"SB", "SLB"},
    {"ZA", "ZAF"}, {"ES", "ESP"}, {"LK", "LKA"}, {"SR", "SUR"}, {"SE", "SWE"}, {"CH", "CHE"}, {"TW", "TWN"},
    {"TJ", "TJK"}, {"TZ", "TZA"}, {"TH", "THA"}, {"TO", "TON"}, {"TT", "TTO"}, {"TN", "TUN"}, {"TR", "TUR"},
    {"TM", "TKM"}, {"TC", "TCA"}, {"UG", "UGA"}, {"UA", "UKR"}, {"AE", "ARE"}, {"GB", "GBR"}, {"US", "USA"},
    {"UY", "URY"}, {"UZ", "UZB"}, {"VU", "VUT"}, {"VE", "VEN"}, {"VN", "VNM"}, {"YE", "YEM"}, {"ZM", "ZMB"},
    {"ZW", "ZWE"},
}};

QHash<QString, QString> buildEnglishNames()
{
    QHash<QString, QString> alpha3;
    for (const auto &[two, three] : territoryTable)
        alpha3.insert(QLatin1String(two), QLatin1String(three));
    QHash<QString, QString> names;
    for (const char *const *region = uloc_getISOCountries(); *region; ++region) {
        const QString code = QLatin1String(*region);
        const auto id = alpha3.constFind(code);
        if (code.size() != 2 || id == alpha3.cend())
            continue;
        const QByteArray locale = "und_" + QByteArray(*region);
        UChar buffer[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_getDisplayCountry(locale.constData(), "en_US", buffer, 128, &status);
        // ICU echoes the code back, with this warning, for a region it cannot name.
        if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || length > 128)
            continue;
        names.insert(*id, QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length));
    }
    return names;
}

} // namespace

const QHash<QString, QString> &Territory::englishNames()
{
    static const QHash<QString, QString> names = buildEnglishNames();
    return names;
}

QString Territory::englishName(const QString &id)
{
    const auto &names = englishNames();
    const auto found = names.constFind(id);
    return found == names.cend() ? id : *found;
}
