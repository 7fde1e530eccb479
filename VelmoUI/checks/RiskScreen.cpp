#include "checks/RiskScreen.h"

#include "listing/FieldCatalog.h"
#include "text/Phrase.h"

#include <QStringView>

#include <algorithm>
#include <functional>

namespace RiskScreen {

namespace {

struct FixedRow {
    QString id;
    QString title;
    std::function<bool(const QString &)> fedBy; // on the finding's id, case-sensitive
    int level;
    QString pass;
};

std::function<bool(const QString &)> startsWith(const QString &prefix)
{
    return [prefix](const QString &id) { return id.startsWith(prefix); };
}

// A link that is not there cannot work: its "R-missing" finding fails the links row too.
bool linkFinding(const QString &id)
{
    if (id.startsWith(QStringLiteral("R-url")))
        return true;
    const QList<FieldSpec> &fields = FieldCatalog::all();
    return std::any_of(fields.cbegin(), fields.cend(), [&id](const FieldSpec &spec) {
        return spec.isURL && id == QStringLiteral("R-missing-") + rawValue(spec.key);
    });
}

const QList<FixedRow> &fixedRows()
{
    static const QList<FixedRow> table{
        {QStringLiteral("required"), QStringLiteral("Required fields are filled"), startsWith(QStringLiteral("R-missing")),
         3, QStringLiteral("Name, description, keywords, URLs, copyright and category are set.")},
        {QStringLiteral("limits"), QStringLiteral("Everything fits Apple's limits"), startsWith(QStringLiteral("R-over")),
         3, QStringLiteral("Every field is within its character or byte limit.")},
        {QStringLiteral("urls"), QStringLiteral("Support and privacy links work"), linkFinding, 3,
         QStringLiteral("Links are valid https and responded when last checked.")},
        {QStringLiteral("placeholder"), QStringLiteral("No placeholder text"),
         startsWith(QStringLiteral("R-placeholder")), 3,
         QStringLiteral("No lorem ipsum, TBD or TODO found (Guideline 2.1).")},
        {QStringLiteral("shots"), QStringLiteral("Required screenshots, right sizes"),
         [](const QString &id) { return id.startsWith(QStringLiteral("R-shots-")) && id != QStringLiteral("R-shots-alpha"); },
         3, QStringLiteral("The required device set is present and sizes match.")},
        {QStringLiteral("alpha"), QStringLiteral("Screenshots have no transparency"),
         startsWith(QStringLiteral("R-shots-alpha")), 3, QStringLiteral("No alpha channels found.")},
        {QStringLiteral("claims"), QStringLiteral("No superlatives or price words in the name"),
         startsWith(QStringLiteral("D-claim")), 2,
         QStringLiteral("No “best”, “#1” or “free” in indexed fields (Guideline 2.3.7).")},
        {QStringLiteral("stuffing"), QStringLiteral("No keyword stuffing"), startsWith(QStringLiteral("D-keywords-waste")),
         1, QStringLiteral("No repeated or noise words in the keyword field.")},
    };
    return table;
}

} // namespace

QList<Row> rows(const QList<Finding> &findings)
{
    QList<Row> out;
    for (const FixedRow &fixed : fixedRows()) {
        const auto fed = std::find_if(findings.cbegin(), findings.cend(),
                                      [&fixed](const Finding &finding) { return fixed.fedBy(finding.id); });
        if (fed == findings.cend())
            out.append(Row{.id = fixed.id, .title = fixed.title, .level = 0, .detail = fixed.pass, .finding = std::nullopt});
        else
            out.append(Row{.id = fixed.id, .title = fixed.title, .level = fixed.level, .detail = fed->detail, .finding = *fed});
    }
    // The assistant's full audit: its blockers, and its claim and pricing findings.
    for (const Finding &finding : findings) {
        if (!finding.id.startsWith(QStringLiteral("AI-")))
            continue;
        int level = 0;
        if (finding.type == FindingType::blocking)
            level = 3;
        else if (finding.area.contains(QStringLiteral("claim"), Qt::CaseInsensitive)
                 || finding.area.contains(QStringLiteral("pric"), Qt::CaseInsensitive))
            level = 2;
        if (level == 0)
            continue;
        out.append(Row{.id = finding.id, .title = finding.title, .level = level, .detail = finding.detail, .finding = finding});
    }
    std::stable_sort(out.begin(), out.end(), [](const Row &a, const Row &b) { return a.level > b.level; });
    return out;
}

QList<int> levels(const QList<Finding> &findings)
{
    QList<int> out;
    for (const Row &row : rows(findings))
        out.append(row.level);
    return out;
}

QString band(double estimate)
{
    if (estimate > 0.5)
        return QStringLiteral("High");
    if (estimate > 0.2)
        return QStringLiteral("Medium");
    return QStringLiteral("Low");
}

Summary summary(const QList<Row> &rows)
{
    Summary out;
    for (const Row &row : rows) {
        out.high += row.level == 3 ? 1 : 0;
        out.medium += row.level == 2 ? 1 : 0;
        out.low += row.level == 1 ? 1 : 0;
    }
    // Summed in this order, so that two Medium rows come to exactly 0.2 and read "Low".
    out.estimate = std::min(1.0, (0.10 * out.medium + 0.28 * out.high) + 0.04 * out.low);
    out.band = band(out.estimate);
    return out;
}

QString headline(int toFix)
{
    if (toFix == 0)
        return QStringLiteral("Looks good to go.");
    return Phrase::counted(toFix, u"thing")
           + QStringLiteral(" to fix before you ship.");
}

QString levelWord(int level)
{
    switch (level) {
    case 3:
        return QStringLiteral("High");
    case 2:
        return QStringLiteral("Medium");
    case 1:
        return QStringLiteral("Low");
    default:
        return QStringLiteral("Pass");
    }
}

} // namespace RiskScreen
