#include "audit/RuleFinding.h"

Finding RuleFinding::operator()(const QString &id, const QString &area, const QString &title, int points,
                                const QString &detail, const QStringList &evidence, const QString &why,
                                const std::optional<QString> &fixLabel, const EditTarget &target,
                                Confidence confidence) const
{
    static const QString hold =
        QStringLiteral("This one's Apple's rule, not my taste. Fix it and I'll re-check instantly.");
    return Finding{.id = id,
                   .type = type,
                   .category = category,
                   .area = area,
                   .title = title,
                   .points = points,
                   .confidence = confidence,
                   .detail = detail,
                   .evidence = evidence,
                   .why = why,
                   .fixLabel = fixLabel,
                   .fixReason = std::nullopt,
                   .hold = type == FindingType::blocking ? std::optional<QString>(hold) : std::nullopt,
                   .concession = std::nullopt,
                   .target = target};
}
