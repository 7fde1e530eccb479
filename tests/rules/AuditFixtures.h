#pragma once

#include "audit/AuditEngine.h"

#include <QStringList>

// Small builders for audit tests: a listing that draws no finding at all, to perturb per case.
namespace AuditFixtures {

inline const QDateTime &now()
{
    static const QDateTime date(QDate(2026, 5, 4), QTime(9, 30), Qt::UTC);
    return date;
}

// Pinned wording, independent of the machine's locale.
inline const AuditDateFormat &dates()
{
    static const AuditDateFormat format{
        [](const QDateTime &d) { return d.toUTC().toString(QStringLiteral("d MMM yyyy")); },
        [](const QDateTime &d) { return d.toUTC().toString(QStringLiteral("d MMM yyyy HH:mm")); }};
    return format;
}

inline ListingContext context(const QHash<ListingFieldKey, QString> &values, bool firstVersion = false)
{
    return ListingContext{values, firstVersion, now()};
}

// Every field filled well: no field check problem and no audit finding.
inline ListingContext goodContext()
{
    return context({
        {ListingFieldKey::name, QStringLiteral("Stretchly")},
        {ListingFieldKey::subtitle, QStringLiteral("Daily yoga and posture coach")},
        {ListingFieldKey::keywords,
         QStringLiteral("pilates,stretching,mobility,flexibility,balance,core,workout,strength,cardio,wellness,back pain")},
        {ListingFieldKey::category, QStringLiteral("Health & Fitness \u00B7 Lifestyle")},
        {ListingFieldKey::promotionalText, QStringLiteral("Ten minutes a day to a looser back and better sleep.")},
        {ListingFieldKey::description,
         QStringLiteral("Loosen up in ten minutes a day. ").repeated(12)},
        {ListingFieldKey::whatsNew, QStringLiteral("New hip-opener routine and a calmer evening plan.")},
        {ListingFieldKey::supportURL, QStringLiteral("https://stretchly.example/support")},
        {ListingFieldKey::privacyPolicyURL, QStringLiteral("https://stretchly.example/privacy")},
        {ListingFieldKey::marketingURL, QString()},
        {ListingFieldKey::copyright, QStringLiteral("2026 Stretchly Labs")},
    });
}

inline AuditInput::Market::Term term(const QString &text, std::optional<int> demand, std::optional<int> rank = {},
                                     int rivals = 0)
{
    return AuditInput::Market::Term{text, demand, 0, rank, rivals};
}

inline AuditInput::Shot shot(const QString &locale, const QString &displayType, int width, int height, int order = 0,
                             std::optional<QString> sha = std::nullopt, bool alpha = false)
{
    return AuditInput::Shot{locale, displayType, width, height, order, std::move(sha), alpha};
}

// Two complete locales (de-DE primary), a one-term market, no screenshots, no code facts.
inline AuditInput goodInput()
{
    AuditInput::Market market;
    market.storefront = QStringLiteral("de");
    market.terms = {term(QStringLiteral("yoga"), 40)};
    return AuditInput(QStringLiteral("de-DE"),
                      {{QStringLiteral("de-DE"), goodContext()}, {QStringLiteral("fr-FR"), goodContext()}},
                      QStringLiteral("iOS"), std::nullopt, {}, market, std::nullopt, now());
}

inline QStringList ids(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out << f.id;
    return out;
}

// "id:points" per finding, in order.
inline QStringList idsWithPoints(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out << f.id + QLatin1Char(':') + QString::number(f.points);
    return out;
}

inline const Finding *find(const QList<Finding> &findings, const QString &id)
{
    for (const Finding &f : findings)
        if (f.id == id)
            return &f;
    return nullptr;
}

} // namespace AuditFixtures
