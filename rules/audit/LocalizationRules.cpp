#include "audit/AuditEngine.h"

#include "analytics/AnalyticsDay.h"
#include "audit/CountryNames.h"
#include "audit/RuleFinding.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The locale to suggest for a country's storefront.
const QHash<QString, QString> &marketLocales()
{
    static const QHash<QString, QString> table{
        {"MX", "es-MX"}, {"ES", "es-ES"}, {"AR", "es-MX"}, {"CO", "es-MX"}, {"CL", "es-MX"}, {"BR", "pt-BR"},
        {"PT", "pt-PT"}, {"DE", "de-DE"}, {"AT", "de-DE"}, {"CH", "de-DE"}, {"FR", "fr-FR"}, {"BE", "fr-FR"},
        {"IT", "it"},    {"NL", "nl-NL"}, {"JP", "ja"},    {"KR", "ko"},    {"CN", "zh-Hans"}, {"TW", "zh-Hant"},
        {"HK", "zh-Hant"}, {"RU", "ru"},  {"TR", "tr"},    {"PL", "pl"},    {"SE", "sv"},    {"NO", "no"},
        {"DK", "da"},    {"FI", "fi"},    {"ID", "id"},    {"TH", "th"},    {"VN", "vi"},    {"SA", "ar-SA"},
        {"AE", "ar-SA"}, {"IL", "he"},    {"UA", "uk"},    {"CZ", "cs"},    {"GR", "el"},    {"HU", "hu"},
        {"RO", "ro"}};
    return table;
}

constexpr RuleFinding localizationOpportunity{FindingType::opportunity, ScoreCategory::localization};

struct Candidate
{
    QString country;  // upper case
    double share = 0;
};

} // namespace

QList<Finding> AuditEngine::localizationFindings(const AuditInput &input)
{
    QList<Finding> out;
    QStringList codes = input.locales.keys();
    std::sort(codes.begin(), codes.end());
    const QString localeList = QStringLiteral("Locales: ") + codes.join(QStringLiteral(", "));
    QSet<QString> languages;
    for (const QString &code : std::as_const(codes)) {
        const qsizetype dash = code.indexOf(u'-');
        languages.insert(Text::lowered(dash < 0 ? QStringView(code) : QStringView(code).first(dash)));
    }

    // Countries that download without a listing in their language.
    QSet<QString> suggested;
    if (input.downloadShare) {
        QList<Candidate> candidates;
        for (auto it = input.downloadShare->cbegin(); it != input.downloadShare->cend(); ++it) {
            if (!(it.value() >= 0.05))
                continue;
            const QString country = Text::uppered(it.key());
            const auto language = countryLanguages().constFind(country);
            if (language == countryLanguages().constEnd() || languages.contains(*language))
                continue;
            candidates << Candidate{country, it.value()};
        }
        // Highest share first; the code breaks ties so the result doesn't depend on hash order.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            return a.share != b.share ? a.share > b.share : a.country < b.country;
        });
        QSet<QString> seen;  // "de" and "DE" are the same country
        int taken = 0;
        for (const Candidate &c : std::as_const(candidates)) {
            if (taken == 2)
                break;
            if (seen.contains(c.country))
                continue;
            seen.insert(c.country);
            ++taken;
            // Rounded as a double: a share far outside 0…1 must not overflow an integer.
            const QString pct = QString::number(std::round(c.share * 100), 'f', 0);
            const QString name = englishCountryName(c.country);
            const QString locale = marketLocales().value(c.country, countryLanguages().value(c.country));
            suggested.insert(locale);
            out << localizationOpportunity({.id = QStringLiteral("L-market-") + Text::lowered(c.country),
                                .area = QStringLiteral("Locales"),
                                .title = name + QStringLiteral(" brings ") + pct
                                         + QStringLiteral("% of your downloads, in English"),
                                .points = c.share >= 0.10 ? 5 : 4,
                                .detail = QStringLiteral("People there already find and download the app with no "
                                                         "listing in their language. A native listing converts "
                                                         "better and indexes the words they search."),
                                .evidence = {name + QStringLiteral(": ") + pct
                                             + QStringLiteral("% of first-time downloads, last 28 days (App "
                                                              "Analytics)"),
                                             localeList},
                                .why = QStringLiteral("Backed by your own download data."),
                                .fixLabel = QStringLiteral("Add ") + locale,
                                .target = EditTarget::locale(locale)});
        }
    }

    const QString esMX = QStringLiteral("es-MX");
    if (input.primaryLocale == QLatin1String("en-US") && !input.locales.contains(esMX) && !suggested.contains(esMX)) {
        std::optional<double> mexico;
        if (input.downloadShare) {
            if (input.downloadShare->contains(QStringLiteral("MX")))
                mexico = input.downloadShare->value(QStringLiteral("MX"));
            else if (input.downloadShare->contains(QStringLiteral("mx")))
                mexico = input.downloadShare->value(QStringLiteral("mx"));
        }
        QStringList evidence{localeList, QStringLiteral("es-MX: not added")};
        if (mexico) {
            // Sized by a first pass: a share far outside 0…1 has more digits than any fixed buffer.
            const double percent = *mexico * 100;
            QByteArray digits(std::snprintf(nullptr, 0, "%.1f", percent), '\0');
            std::snprintf(digits.data(), size_t(digits.size()) + 1, "%.1f", percent);
            evidence << QStringLiteral("Mexico today: ") + QString::fromLatin1(digits)
                    + QStringLiteral("% of downloads (App Analytics)");
        }
        out << localizationOpportunity({.id = QStringLiteral("L-es-mx"),
                            .area = QStringLiteral("Locales"),
                            .title = QStringLiteral("The US store also searches Spanish (Mexico)"),
                            .points = mexico ? 2 : 4,
                            .confidence = mexico ? Confidence::medium : Confidence::high,
                            .detail = QStringLiteral("The US App Store indexes your en-US and es-MX metadata. An "
                                                     "es-MX listing adds a second name, subtitle and 100-byte "
                                                     "keyword field for US search, and reaches Spanish-speaking "
                                                     "customers."),
                            .evidence = evidence,
                            .why = QStringLiteral("Apple indexes more than one language per storefront; es-MX "
                                                  "counts in the US."),
                            .fixLabel = QStringLiteral("Add es-MX"),
                            .target = EditTarget::locale(esMX)});
    } else if (input.locales.size() == 1) {
        out << localizationOpportunity({.id = QStringLiteral("L-single"),
                            .area = QStringLiteral("Locales"),
                            .title = QStringLiteral("Listed in one language"),
                            .points = 2,
                            .detail = QStringLiteral("Every other storefront sees ") + input.primaryLocale
                                      + QStringLiteral(". Your biggest markets deserve native copy."),
                            .evidence = {QStringLiteral("Locales: ") + input.primaryLocale},
                            .why = QStringLiteral("Native listings convert better and index local words."),
                            .target = EditTarget::locale(input.primaryLocale)});
    }

    // Added locales whose main fields are still empty.
    static const QList<QPair<ListingFieldKey, int>> fields{{ListingFieldKey::name, 2},
                                                           {ListingFieldKey::description, 2},
                                                           {ListingFieldKey::keywords, 1},
                                                           {ListingFieldKey::subtitle, 1}};
    for (const QString &code : std::as_const(codes)) {
        if (code == input.primaryLocale)
            continue;
        const ListingContext &context = input.locales[code];
        int points = 0;
        QStringList lowered;
        QStringList evidence;
        for (const auto &[key, worth] : fields) {
            if (!Text::isOnlyWhitespace(context.value(key)))
                continue;
            const QString &label = FieldCatalog::spec(key).label;
            points += worth;
            lowered << Text::lowered(label);
            evidence << code + QStringLiteral(" ") + label + QStringLiteral(": empty");
        }
        if (points == 0)
            continue;
        const QString missing = lowered.join(QStringLiteral(", "));
        out << localizationOpportunity({.id = QStringLiteral("L-") + code,
                            .area = code,
                            .title = code + QStringLiteral(" is missing ") + missing,
                            .points = points,
                            .detail = code + QStringLiteral(" falls back to ") + input.primaryLocale
                                      + QStringLiteral(" for ") + missing
                                      + QStringLiteral(", so local search sees the wrong language."),
                            .evidence = evidence,
                            .why = QStringLiteral("Native copy helps local search and trust."),
                            .fixLabel = QStringLiteral("Open ") + code,
                            .target = EditTarget::locale(code)});
    }
    return out;
}
