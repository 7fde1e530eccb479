#include "analytics/AnalyticsDay.h"

QString analyticsDayString(const QDateTime &date)
{
    // QDate formatting is Gregorian and locale-free for numeric patterns.
    return date.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

const QHash<QString, QString> &countryLanguages()
{
    static const QHash<QString, QString> table = [] {
        const char *const rows[][2] = {
            {"DE", "de"}, {"AT", "de"}, {"CH", "de"}, {"FR", "fr"}, {"BE", "fr"}, {"ES", "es"}, {"MX", "es"},
            {"AR", "es"}, {"CO", "es"}, {"CL", "es"}, {"IT", "it"}, {"NL", "nl"}, {"BR", "pt"}, {"PT", "pt"},
            {"JP", "ja"}, {"KR", "ko"}, {"CN", "zh"}, {"TW", "zh"}, {"HK", "zh"}, {"RU", "ru"}, {"TR", "tr"},
            {"PL", "pl"}, {"SE", "sv"}, {"NO", "no"}, {"DK", "da"}, {"FI", "fi"}, {"ID", "id"}, {"TH", "th"},
            {"VN", "vi"}, {"SA", "ar"}, {"AE", "ar"}, {"IL", "he"}, {"UA", "uk"}, {"CZ", "cs"}, {"GR", "el"},
            {"HU", "hu"}, {"RO", "ro"},
        };
        QHash<QString, QString> out;
        for (const auto &row : rows)
            out.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
        return out;
    }();
    return table;
}

std::optional<QString> countryLanguage(const QString &countryCode)
{
    const auto &table = countryLanguages();
    const auto it = table.constFind(countryCode);
    if (it == table.constEnd())
        return std::nullopt;
    return it.value();
}
