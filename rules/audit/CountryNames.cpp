#include "audit/CountryNames.h"

#include <QHash>

QString englishCountryName(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("DE"), QStringLiteral("Germany")},
        {QStringLiteral("AT"), QStringLiteral("Austria")},
        {QStringLiteral("CH"), QStringLiteral("Switzerland")},
        {QStringLiteral("FR"), QStringLiteral("France")},
        {QStringLiteral("BE"), QStringLiteral("Belgium")},
        {QStringLiteral("ES"), QStringLiteral("Spain")},
        {QStringLiteral("MX"), QStringLiteral("Mexico")},
        {QStringLiteral("AR"), QStringLiteral("Argentina")},
        {QStringLiteral("CO"), QStringLiteral("Colombia")},
        {QStringLiteral("CL"), QStringLiteral("Chile")},
        {QStringLiteral("IT"), QStringLiteral("Italy")},
        {QStringLiteral("NL"), QStringLiteral("Netherlands")},
        {QStringLiteral("BR"), QStringLiteral("Brazil")},
        {QStringLiteral("PT"), QStringLiteral("Portugal")},
        {QStringLiteral("JP"), QStringLiteral("Japan")},
        {QStringLiteral("KR"), QStringLiteral("South Korea")},
        {QStringLiteral("CN"), QStringLiteral("China")},
        {QStringLiteral("TW"), QStringLiteral("Taiwan")},
        {QStringLiteral("HK"), QStringLiteral("Hong Kong")},
        {QStringLiteral("RU"), QStringLiteral("Russia")},
        {QStringLiteral("TR"), QStringLiteral("T\u00FCrkiye")},
        {QStringLiteral("PL"), QStringLiteral("Poland")},
        {QStringLiteral("SE"), QStringLiteral("Sweden")},
        {QStringLiteral("NO"), QStringLiteral("Norway")},
        {QStringLiteral("DK"), QStringLiteral("Denmark")},
        {QStringLiteral("FI"), QStringLiteral("Finland")},
        {QStringLiteral("ID"), QStringLiteral("Indonesia")},
        {QStringLiteral("TH"), QStringLiteral("Thailand")},
        {QStringLiteral("VN"), QStringLiteral("Vietnam")},
        {QStringLiteral("SA"), QStringLiteral("Saudi Arabia")},
        {QStringLiteral("AE"), QStringLiteral("United Arab Emirates")},
        {QStringLiteral("IL"), QStringLiteral("Israel")},
        {QStringLiteral("UA"), QStringLiteral("Ukraine")},
        {QStringLiteral("CZ"), QStringLiteral("Czechia")},
        {QStringLiteral("GR"), QStringLiteral("Greece")},
        {QStringLiteral("HU"), QStringLiteral("Hungary")},
        {QStringLiteral("RO"), QStringLiteral("Romania")},
    };
    return names.value(code, code);
}
