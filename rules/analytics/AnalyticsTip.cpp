/*
 * Turns a finished AnalyticsSummary into English advice and prose, reading it by const reference
 * and never changing it. The tip builder runs a fixed sequence of threshold rules, each adding at
 * most one tip, while the paragraph builder joins sentences that drop out when their figures are
 * missing. Both take the first fitting entry of the summary's lists, so the order of those lists
 * decides what the user reads. The remaining functions translate tip destinations to strings and
 * back. The only state kept between calls is the constant list of destinations.
 */
#include "analytics/AnalyticsTip.h"

#include "analytics/AnalyticsFacts.h"
#include "analytics/AnalyticsWording.h"
#include "text/Text.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using AnalyticsFormat::wholePercent;
using AnalyticsMath::percentText;

// Gives the digits without a percent sign, as the callers' sentences supply it. Where a figure can
// be negative, callers pass the absolute value and put the direction in words such as "Down" or
// "fell".
QString whole(double ratio)
{
    return QString::number(wholePercent(ratio));
}

// The order of `sources` decides, not the order of `kinds`: with both referrer kinds asked for,
// the one listed earlier in the summary is returned. The pointer refers into the caller's list, so
// that list must outlive it and stay unmodified.
const AnalyticsSummary::SourceShare *firstOf(const QList<AnalyticsSummary::SourceShare> &sources,
                                             std::initializer_list<TrafficSource> kinds)
{
    for (const AnalyticsSummary::SourceShare &source : sources) {
        if (std::find(kinds.begin(), kinds.end(), source.source) != kinds.end())
            return &source;
    }
    return nullptr;
}

} // namespace

QString rawValue(AnalyticsTip::Destination destination)
{
    using D = AnalyticsTip::Destination;
    // There is no default case, so a compiler that checks enum switches can report a destination
    // added without a string. The list in allCases has no such check and must be extended by hand.
    switch (destination) {
    case D::screenshots: return QStringLiteral("screenshots");
    case D::keywords: return QStringLiteral("keywords");
    case D::listing: return QStringLiteral("listing");
    case D::languages: return QStringLiteral("languages");
    case D::productPages: return QStringLiteral("productPages");
    case D::purchases: return QStringLiteral("purchases");
    case D::history: return QStringLiteral("history");
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return {};
}

template<>
const QList<AnalyticsTip::Destination> &allCases<AnalyticsTip::Destination>()
{
    using D = AnalyticsTip::Destination;
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QList<D> cases{D::screenshots, D::keywords, D::listing, D::languages, D::productPages, D::purchases, D::history};
    return cases;
}

template<>
std::optional<AnalyticsTip::Destination> fromRaw<AnalyticsTip::Destination>(QStringView raw)
{
    return caseWithRawValue<AnalyticsTip::Destination>(raw);
}

QList<AnalyticsTip> AnalyticsTip::tips(const AnalyticsSummary &summary, const QStringList &localeCodes,
                                       const AnalyticsLocaleFormat &locale)
{
    const AnalyticsTotals &current = summary.current;
    QList<AnalyticsTip> out;
    const AnalyticsSummary::SourceShare *search = firstOf(summary.sources, {TrafficSource::search});

    // The minimum of 200 views keeps small samples from triggering the rule and also rules out a
    // zero divisor. 50 downloads from 250 views give 0.2, which is below 0.3 and adds the tip.
    if (current.pageViews >= 200) {
        const double r = double(current.downloads) / double(current.pageViews);
        if (r < 0.3)
            out.append({.title = QStringLiteral("Make the first screenshots do more work"),
                        .detail = locale.count(current.pageViews) + QStringLiteral(" people opened your page but only ")
                            + AnalyticsFormat::percent(r)
                            + QStringLiteral(" downloaded. The first three screenshots and the first line of the "
                                             "description decide most of that."),
                        .kind = QStringLiteral("problem"),
                        .destination = Destination::screenshots,
                        .button = QStringLiteral("Open Screenshots")});
    }

    // A summary without a search entry counts as a search share of 0. This branch comes first and
    // hides the next: with 100 downloads, a search share of 0.35 and a search drop of 40%, only
    // this tip appears. Below 50 downloads the drop can still be reported.
    if (current.downloads >= 50 && (!search || search->share < 0.4)) {
        out.append({.title = QStringLiteral("Get found in search"),
                    .detail = QStringLiteral("Search brings ") + whole(search ? search->share : 0.0)
                        + QStringLiteral("% of your downloads; for most apps it's half or more. Better keywords and a "
                                         "keyword-rich subtitle are the fix."),
                    .kind = QStringLiteral("opportunity"),
                    .destination = Destination::keywords,
                    .button = QStringLiteral("Open Keywords")});
    } else if (search && search->change && *search->change < -0.15) {
        out.append({.title = QStringLiteral("Search downloads dropped"),
                    .detail = AnalyticsWording::searchDropLead() + whole(std::abs(*search->change))
                        + QStringLiteral("% from search compared with the previous ") + QString::number(summary.window)
                        + QStringLiteral(" days. Check whether you lost rankings for your main keywords."),
                    .kind = QStringLiteral("problem"),
                    .destination = Destination::keywords,
                    .button = QStringLiteral("Check rankings")});
    }

    // Only the referrer listed first is examined; if it fails the conditions below, the other kind
    // isn't tried.
    const AnalyticsSummary::SourceShare *referrer =
        firstOf(summary.sources, {TrafficSource::webReferrer, TrafficSource::appReferrer});
    const std::optional<double> searchConversion = search ? search->conversion : std::nullopt;
    // Both conversions must exist before they are dereferenced. With search at 0.03 the bar is
    // 0.045, so a referrer at 0.06 passes and one at 0.04 doesn't. A search conversion of 0 lets
    // through any positive referrer conversion.
    if (referrer && searchConversion && referrer->share >= 0.08 && referrer->conversion
        && *referrer->conversion > 1.5 * *searchConversion) {
        const bool web = referrer->source == TrafficSource::webReferrer;
        // The global qualifier on `::title` is needed: inside this member function a plain `title`
        // would find the tip's own field instead of the function.
        out.append({.title = QStringLiteral("Give ") + (web ? QStringLiteral("web") : QStringLiteral("app"))
                        + QStringLiteral(" visitors their own page"),
                    .detail = QStringLiteral("Visitors from ") + ::title(referrer->source).toLower() + AnalyticsWording::referrerLink()
                        + percentText(referrer->conversion) + QStringLiteral(", much better than search (")
                        + percentText(searchConversion)
                        + QStringLiteral("). A custom product page with a message for them can push that further."),
                    .kind = QStringLiteral("opportunity"),
                    .destination = Destination::productPages,
                    .button = QStringLiteral("Make a product page")});
    }

    // Only the part before the first hyphen counts, in lower case, so "pt-BR" becomes "pt" and a
    // listing in any regional variant covers the whole language.
    QSet<QString> languages;
    for (const QString &code : localeCodes)
        languages.insert(code.section(u'-', 0, 0).toLower());
    // The sum covers the top territories alone, so the shares below are relative to these and not
    // to all downloads. When Text::add gives no value, the total is pinned to the 64-bit limit on
    // the side of the territory's sign.
    qint64 total = 0;
    for (const AnalyticsSummary::Territory &territory : summary.topTerritories)
        total = Text::add(total, territory.downloads).value_or(territory.downloads > 0 ? std::numeric_limits<qint64>::max()
                                                                                       : std::numeric_limits<qint64>::min());
    // Keeps the divisor positive. With no downloads at all, each share becomes 0 / 1 = 0 and falls
    // under the 4% floor, so no tip results.
    if (total < 2)
        total = 1;
    for (const AnalyticsSummary::Territory &territory : summary.topTerritories) {
        const std::optional<QString> language = countryLanguage(territory.code.toUpper());
        const double share = double(territory.downloads) / double(total);
        // A territory is passed over when its language is unknown, already covered by the listing,
        // or too small: 30 of 500 downloads is 6% and passes, 15 of 500 is 3% and doesn't.
        if (!language || languages.contains(*language) || share < 0.04)
            continue;
        const QString name = locale.regionName(territory.code);
        out.append({.title = QStringLiteral("Localize for ") + name,
                    .detail = name + QStringLiteral(" already brings ") + locale.count(territory.downloads)
                        + QStringLiteral(" downloads (") + whole(share)
                        + QStringLiteral("%) with no listing in its language. Translated keywords also reach people who "
                                         "search in it."),
                    .kind = QStringLiteral("opportunity"),
                    .destination = Destination::languages,
                    .button = QStringLiteral("Add a language")});
        // One language tip is enough; skipped territories don't use up the slot, since they
        // continue before reaching this point.
        break;
    }

    // Impacts are ordered newest first, so the match is the latest confident drop. Rises are
    // searched in a separate loop, which lets one summary yield both a setback and a success, the
    // setback first.
    for (const AnalyticsSummary::Impact &impact : summary.impacts) {
        if (impact.confident && impact.conversionChange && *impact.conversionChange <= -0.15) {
            out.append({.title = QStringLiteral("Your ") + impact.change.label.toLower() + QStringLiteral(" change may have hurt"),
                        .detail = QStringLiteral("Conversion fell ") + whole(std::abs(*impact.conversionChange))
                            + QStringLiteral("% in the two weeks after it went live. Compare the old version in History."),
                        .kind = QStringLiteral("problem"),
                        .destination = Destination::history,
                        .button = AnalyticsWording::historyButton()});
            break;
        }
    }
    for (const AnalyticsSummary::Impact &impact : summary.impacts) {
        if (impact.confident && impact.conversionChange && *impact.conversionChange >= 0.15) {
            // There is nothing to open for a success, so destination and button are both left
            // empty, keeping the rule that they are absent together.
            out.append({.title = QStringLiteral("Your ") + impact.change.label.toLower() + QStringLiteral(" change worked"),
                        .detail = QStringLiteral("Conversion rose ") + whole(*impact.conversionChange)
                            + QStringLiteral("% after it went live. Try the same idea on the next weakest part of the page."),
                        .kind = QStringLiteral("win"),
                        .destination = std::nullopt,
                        .button = std::nullopt});
            break;
        }
    }

    // Only the first "watch" signal is carried over, with its text unchanged; signals of other
    // kinds are ignored here.
    for (const AnalyticsSummary::Signal &signal : summary.signalList) {
        if (signal.kind == u"watch") {
            out.append({.title = signal.title, .detail = signal.detail, .kind = QStringLiteral("watch"),
                        .destination = std::nullopt, .button = std::nullopt});
            break;
        }
    }
    return out;
}

namespace AnalyticsMath {

QString inShortText(const AnalyticsSummary &summary, const QString &appName, const AnalyticsLocaleFormat &locale)
{
    const AnalyticsTotals &current = summary.current;
    const AnalyticsTotals &previous = summary.previous;
    const QString window = QString::number(summary.window);
    const QString name = appName.isEmpty() ? QStringLiteral("your app") : appName;

    QString text = AnalyticsWording::periodOpening() + window + QStringLiteral(" days, ")
        + AnalyticsFormat::shortCount(current.impressions, locale) + AnalyticsWording::reach() + name
        + QStringLiteral(" on the App Store, ") + AnalyticsFormat::shortCount(current.pageViews, locale)
        + QStringLiteral(" opened its page and ") + locale.count(current.downloads) + QStringLiteral(" downloaded it");
    // Without impressions the parenthesis is left out entirely; without earlier impressions it
    // closes right after the current rate. Both checks also protect the divisions.
    if (current.impressions >= 1) {
        const double r = double(current.downloads) / double(current.impressions);
        text += QStringLiteral(" (") + AnalyticsFormat::percent(r) + QStringLiteral(" of everyone who saw it");
        if (previous.impressions < 1) {
            text += u')';
        } else {
            // The rates are compared before rounding, and equal ones read "up from". 380 of 10,000
            // now against 400 of 10,000 before gives 3.8%, "down from" 4.0%.
            const double p = double(previous.downloads) / double(previous.impressions);
            text += (r >= p ? QStringLiteral(", up from ") : AnalyticsWording::fallFrom()) + AnalyticsFormat::percent(p) + u')';
        }
    }
    text += u'.';

    if (previous.downloads >= 1) {
        // Converting before subtracting avoids 64-bit overflow and integer division. 120 downloads
        // after 100 give 0.2, "20% more"; an unchanged count also reads "more".
        const double c = (double(current.downloads) - double(previous.downloads)) / double(previous.downloads);
        text += QStringLiteral(" That's ") + whole(std::abs(c)) + QStringLiteral("% ")
            + (c >= 0 ? QStringLiteral("more") : QStringLiteral("fewer")) + QStringLiteral(" downloads than the ") + window
            + QStringLiteral(" days before.");
    }

    if (!summary.sources.isEmpty()) {
        // Relies on the sources being sorted by downloads, largest first. The second is named only
        // from a share of 10% upwards.
        const AnalyticsSummary::SourceShare &first = summary.sources.first();
        text += QStringLiteral(" Most downloads come from ") + title(first.source).toLower() + QStringLiteral(" (")
            + whole(first.share) + QStringLiteral("%)");
        if (summary.sources.size() > 1 && summary.sources.at(1).share >= 0.1) {
            const AnalyticsSummary::SourceShare &second = summary.sources.at(1);
            text += QStringLiteral(", then ") + title(second.source).toLower() + QStringLiteral(" (") + whole(second.share)
                + QStringLiteral("%)");
        }
        text += u'.';
    }

    // Settles on the newest confident impact before looking at its size. If that one moved
    // conversion by 5% and an older one by 30%, no sentence is added, although the tips would
    // still report the older one.
    const auto confident = std::find_if(summary.impacts.cbegin(), summary.impacts.cend(),
                                        [](const AnalyticsSummary::Impact &impact) { return impact.confident; });
    if (confident != summary.impacts.cend() && confident->conversionChange && std::abs(*confident->conversionChange) >= 0.1) {
        const double x = *confident->conversionChange;
        // A store change is a real instant: its day is the user's day.
        text += AnalyticsWording::changeOpening() + confident->change.label.toLower() + QStringLiteral(" change on ")
            + locale.monthDay(confident->change.date) + QStringLiteral(", conversion ")
            + (x >= 0 ? QStringLiteral("rose") : QStringLiteral("fell")) + u' ' + whole(std::abs(x)) + QStringLiteral("%.");
    }
    return text;
}

} // namespace AnalyticsMath
