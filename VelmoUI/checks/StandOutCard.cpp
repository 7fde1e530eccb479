#include "checks/StandOutCard.h"
#include "text/Phrase.h"

#include <QSet>

#include <algorithm>

namespace StandOutCard {

namespace {

bool anyContains(const QStringList &matches, const QString &part)
{
    return std::any_of(matches.begin(), matches.end(), [&part](const QString &match) { return match.contains(part); });
}

} // namespace

QList<Lookalike> flagged(const QList<Lookalike> &items)
{
    QList<Lookalike> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [](const Lookalike &item) { return item.level != Lookalike::Level::distinct; });
    return kept;
}

QString appCount(qsizetype count)
{
    return Phrase::counted(count, u"app");
}

QString summary(qsizetype flagged, qsizetype compared)
{
    return QStringLiteral("Looks fine overall. ") + Phrase::counted(flagged, u"suggestion") + QStringLiteral(" to look more like your own app (")
           + appCount(compared) + QStringLiteral(" compared):");
}

QString allClear(qsizetype compared)
{
    return QStringLiteral("Looks clean. Your icon, colours, screenshots and description stand apart from the ")
           + appCount(compared) + QStringLiteral(" compared.");
}

QString notCompared(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    QString line = QStringLiteral("Not compared, they do something different: ") + names.mid(0, 4).join(QStringLiteral(", "));
    if (names.size() >= 5)
        line += QStringLiteral(" and ") + QString::number(names.size() - 4) + QStringLiteral(" more");
    return line + QStringLiteral(". Refresh Similar apps to update the list.");
}

QString rowTitle(const Lookalike &item)
{
    QString title = QStringLiteral("Suggestion · ") + item.name;
    if (item.own)
        title += QStringLiteral(" (your app)");
    else if (!item.seller.isEmpty())
        title += QStringLiteral(" · ") + item.seller;
    return title;
}

QString advice(const Lookalike &item)
{
    const QStringList &matches = item.matches;
    if (item.own && anyContains(matches, QStringLiteral("same kind of app")))
        return QStringLiteral("Two apps from one developer doing the same job is the most common 4.3 issue. Make each "
                              "app's purpose clearly different in its name, first screenshot and opening line, or "
                              "combine them into one app.");
    if (anyContains(matches, QStringLiteral("word for word")))
        return item.own ? QStringLiteral("Reused template text across your apps is a common 4.3 trigger. Rewrite this "
                                         "description in its own words, about what only this app does.")
                        : QStringLiteral("Rewrite the matching sentences in your own words and lead with what only "
                                         "your app does.");
    if (anyContains(matches, QStringLiteral("icon")))
        return QStringLiteral("A different icon shape or colour helps people (and reviewers) tell the apps apart at a "
                              "glance.");
    if (anyContains(matches, QStringLiteral("creenshot")))
        return QStringLiteral("Try your own colour scheme or a different screenshot style (Design with Nobi can make "
                              "one), and lead with what only your app does.");
    return QStringLiteral("Lead with what only your app does.");
}

Button rowButton(const Lookalike &item)
{
    // "creenshot" matches the word with a capital or a small first letter.
    if (anyContains(item.matches, QStringLiteral("creenshot")))
        return Button::screenshots;
    if (anyContains(item.matches, QStringLiteral("description")))
        return Button::description;
    return Button::none;
}

QString statusLabel(const QString &status)
{
    if (status == QLatin1String("distinct"))
        return QStringLiteral("Distinct");
    if (status == QLatin1String("similar"))
        return QStringLiteral("Make it different");
    return QStringLiteral("Worth a look");
}

QString checkLine(const SimilarityResult::Check &check)
{
    QString line = check.areaTitle() + QStringLiteral(" · ") + statusLabel(check.status);
    if (!check.closestApp.isEmpty())
        line += QStringLiteral(" · closest: ") + check.closestApp;
    return line;
}

QStringList leftOut(const QStringList &names, const std::optional<LookalikeReport> &report)
{
    if (!report)
        return names;
    const QSet<QString> known(report->notComparable.begin(), report->notComparable.end());
    QStringList kept;
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [&known](const QString &name) { return !known.contains(name); });
    return kept;
}

QString reviewClean(const QList<SimilarityResult::Check> &checks)
{
    const bool marked = std::any_of(checks.begin(), checks.end(), [](const SimilarityResult::Check &check) {
        return check.status != QLatin1String("distinct");
    });
    return marked ? QStringLiteral("No look-alikes worth changing. Have a look at the items marked above.")
                  : QStringLiteral("Looks clean. Nothing worth changing compared with these apps.");
}

std::optional<ListingFieldKey> fixField(const QString &fix)
{
    if (fix == QLatin1String("name"))
        return ListingFieldKey::name;
    if (fix == QLatin1String("subtitle"))
        return ListingFieldKey::subtitle;
    if (fix == QLatin1String("description"))
        return ListingFieldKey::description;
    return std::nullopt;
}

std::optional<Finding> finding(const SimilarityResult::Flag &flag)
{
    const std::optional<ListingFieldKey> field = fixField(flag.fix);
    if (!field)
        return std::nullopt;
    return Finding{
        .id = QStringLiteral("S-4.3-") + rawValue(*field),
        .type = FindingType::opportunity,
        .category = ScoreCategory::conversion,
        .area = QStringLiteral("Standing out"),
        .title = QStringLiteral("Make the difference clearer"),
        .points = 0,
        .confidence = Confidence::medium,
        .detail = flag.whatCanChange + QStringLiteral(" Similar to ") + flag.whichApp + QStringLiteral(": ")
                  + flag.whatMatches + QStringLiteral("."),
        .evidence = {},
        .why = flag.whyItMatters,
        .fixLabel = std::nullopt,
        .fixReason = std::nullopt,
        .hold = std::nullopt,
        .concession = std::nullopt,
        .target = EditTarget::field(*field),
    };
}

} // namespace StandOutCard
