#include "analytics/AnalyticsFacts.h"

#include "analytics/AnalyticsWording.h"

namespace {

using AnalyticsFormat::printf;

QString count(qint64 value)
{
    return QString::number(value);
}

QString changeText(qint64 current, qint64 previous)
{
    const std::optional<double> change = AnalyticsMath::change(current, previous);
    if (!change)
        return QStringLiteral("no earlier data");
    return printf("%+.0f%%", *change * 100);
}

} // namespace

namespace AnalyticsMath {

QString percentText(std::optional<double> ratio)
{
    if (!ratio)
        return QStringLiteral("n/a");
    return AnalyticsFormat::percent(*ratio);
}

QStringList factsText(const AnalyticsSummary &summary)
{
    const AnalyticsTotals &c = summary.current;
    const AnalyticsTotals &p = summary.previous;
    const QString window = count(summary.window);
    QStringList lines;

    lines.append(AnalyticsWording::periodLabel() + window + QStringLiteral(" days with data, ending ")
                 + summary.lastDate.value_or(QStringLiteral("?")) + QStringLiteral(", compared with the ") + window
                 + QStringLiteral(" days before."));
    lines.append(QStringLiteral("Unique impressions ") + count(c.impressions) + QStringLiteral(" (")
                 + changeText(c.impressions, p.impressions) + QStringLiteral("), product page views ") + count(c.pageViews)
                 + QStringLiteral(" (") + changeText(c.pageViews, p.pageViews) + QStringLiteral("), first-time downloads ")
                 + count(c.downloads) + QStringLiteral(" (") + changeText(c.downloads, p.downloads)
                 + QStringLiteral("), redownloads ") + count(c.redownloads) + u'.');
    lines.append(QStringLiteral("Conversion (downloads ÷ impressions) ") + percentText(c.conversion())
                 + QStringLiteral(", previously ") + percentText(p.conversion())
                 + QStringLiteral(". Product page conversion (downloads ÷ page views) ") + percentText(c.pageConversion())
                 + QStringLiteral(", previously ") + percentText(p.pageConversion()) + u'.');

    for (const AnalyticsSummary::SourceShare &source : summary.sources) {
        QString line = QStringLiteral("Source ") + title(source.source) + QStringLiteral(": ") + count(source.downloads)
            + QStringLiteral(" downloads (") + count(AnalyticsFormat::wholePercent(source.share))
            + QStringLiteral("% of all), conversion ") + percentText(source.conversion);
        if (source.change)
            line += printf(", %+.0f%% downloads vs before", *source.change * 100);
        lines.append(line + u'.');
    }

    if (!summary.topTerritories.isEmpty()) {
        QStringList territories;
        for (const AnalyticsSummary::Territory &territory : summary.topTerritories)
            territories.append(territory.code + u' ' + count(territory.downloads));
        lines.append(QStringLiteral("Top countries by downloads: ") + territories.join(QStringLiteral(", ")) + u'.');
    }

    for (const AnalyticsSummary::Impact &impact : summary.impacts) {
        QString line = QStringLiteral("Store change on ") + analyticsDayString(impact.change.date) + QStringLiteral(" (")
            + impact.change.label + QStringLiteral("): conversion ") + percentText(impact.before.conversion())
            + QStringLiteral(" in the 14 days before → ") + percentText(impact.after.conversion()) + QStringLiteral(" after");
        if (impact.conversionChange)
            line += printf(" (%+.0f%%)", *impact.conversionChange * 100);
        line += QStringLiteral("; impressions ") + count(impact.before.impressions) + QStringLiteral(" → ")
            + count(impact.after.impressions) + QStringLiteral(". ")
            + (impact.confident ? QStringLiteral("Enough data to trust the direction.")
                                : QStringLiteral("Small sample: early signal only."));
        lines.append(line);
    }

    for (const AnalyticsSummary::Signal &signal : summary.signalList)
        lines.append(QStringLiteral("Signal: ") + signal.title + QStringLiteral(". ") + signal.detail);

    // Groups of 7 points from the oldest; of the last 12 groups, the full ones.
    const qsizetype points = summary.series.size();
    const qsizetype groups = (points + 6) / 7;
    for (qsizetype g = std::max<qsizetype>(0, groups - 12); g < groups; ++g) {
        const qsizetype first = g * 7;
        if (first + 7 > points)
            continue;
        AnalyticsTotals week;
        for (qsizetype i = first; i < first + 7; ++i)
            week.add(AnalyticsTotals{.impressions = summary.series.at(i).impressions, .pageViews = 0,
                                     .downloads = summary.series.at(i).downloads, .redownloads = 0});
        lines.append(QStringLiteral("Week of ") + analyticsDayString(summary.series.at(first).date) + QStringLiteral(": ")
                     + count(week.impressions) + QStringLiteral(" impressions, ") + count(week.downloads)
                     + QStringLiteral(" downloads."));
    }
    return lines;
}

} // namespace AnalyticsMath
