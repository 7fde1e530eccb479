#include "audit/AuditEngine.h"

#include "listing/KeywordField.h"

#include <algorithm>
#include <limits>

namespace AuditEngine {

namespace {

int typeRank(FindingType type)
{
    switch (type) {
    case FindingType::blocking: return 0;
    case FindingType::opportunity: return 1;
    case FindingType::experiment: return 2;
    }
    return 2;
}

} // namespace

Scorecard run(const AuditInput &input, const QList<Finding> &extraFindings, const AuditDateFormat &dates)
{
    const auto primaryIt = input.locales.constFind(input.primaryLocale);
    ListingContext primary;
    if (primaryIt != input.locales.constEnd())
        primary = *primaryIt;
    else
        primary.now = QDateTime::currentDateTimeUtc();

    QList<Finding> findings;
    for (const Finding &finding : extraFindings) {
        const bool changed = finding.target && finding.target->kind() == EditTarget::Kind::field
            && input.changedSinceAssistantAudit.contains(finding.target->fieldKey());
        findings.append(changed ? outOfDate(finding) : finding);
    }
    findings += readinessFindings(primary, input, dates);
    findings += indexedFieldFindings(primary);
    findings += searchTermFindings(primary, input.market, dates);
    findings += conversionFindings(primary, input);
    findings += localizationFindings(input);
    findings += measurementFindings(primary, input.market);
    if (input.code)
        findings += codeFindings(primary, input, *input.code);

    const QList<Finding> capped = capPoints(std::move(findings));

    QMap<ScoreCategory, int> earned;
    for (ScoreCategory category : allCases<ScoreCategory>()) {
        qint64 held = 0;
        for (const Finding &f : capped)
            if (f.category == category && f.type != FindingType::experiment)
                held += f.points;
        // Negative points can leave more than an int holds; anything above the cap counts as the cap.
        const qint64 left = cap(category) - held;
        earned.insert(category, left < 1 ? 0 : int(std::min<qint64>(left, std::numeric_limits<int>::max())));
    }
    return Scorecard(earned, sortFindings(capped), input.auditedAt, std::nullopt, {});
}

QList<Finding> sortFindings(QList<Finding> findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        const int ra = typeRank(a.type);
        const int rb = typeRank(b.type);
        if (ra != rb)
            return ra < rb;
        if (a.points != b.points)
            return a.points > b.points;
        return a.id < b.id;
    });
    return findings;
}

QList<Finding> capPoints(QList<Finding> findings)
{
    // A negative grant raises the budget; 64 bits keep that from wrapping.
    QMap<ScoreCategory, qint64> budget;
    for (ScoreCategory category : allCases<ScoreCategory>())
        budget.insert(category, cap(category));
    findings = sortFindings(std::move(findings));
    for (Finding &f : findings) {
        qint64 &left = budget[f.category];
        const int granted = int(std::min<qint64>(left, f.points));
        left -= granted;
        f.points = granted;
    }
    return findings;
}

} // namespace AuditEngine

const QSet<QString> &genericTermWords()
{
    static const QSet<QString> words{
        QStringLiteral("app"),    QStringLiteral("game"),    QStringLiteral("word"),  QStringLiteral("free"),
        QStringLiteral("pro"),    QStringLiteral("best"),    QStringLiteral("new"),   QStringLiteral("top"),
        QStringLiteral("photo"),  QStringLiteral("video"),   QStringLiteral("music"), QStringLiteral("fun"),
        QStringLiteral("play"),   QStringLiteral("list"),    QStringLiteral("tool"),  QStringLiteral("easy"),
        QStringLiteral("simple"), QStringLiteral("daily"),   QStringLiteral("plus"),  QStringLiteral("lite"),
        QStringLiteral("online"), QStringLiteral("offline"), QStringLiteral("my")};
    return words;
}

bool termAppears(const QString &term, int rivals, const QSet<QString> &textTokens)
{
    const QStringList words = termTokens(term);
    if (words.isEmpty())
        return false;
    if (words.size() == 1 && genericTermWords().contains(words.first()))
        return false;
    const bool all = std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return textTokens.contains(w); });
    if (all)
        return true;
    if (rivals >= 2)
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return textTokens.contains(w); });
    return false;
}

bool termAppears(const QString &term, int rivals, const QString &text)
{
    const QStringList tokens = termTokens(text);
    return termAppears(term, rivals, QSet<QString>(tokens.cbegin(), tokens.cend()));
}

bool termAppears(const AuditInput::Market::Term &term, const QString &text)
{
    return termAppears(term.term, term.rivals, text);
}
