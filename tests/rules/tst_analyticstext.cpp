/*
 * Checks the wording and numbers that the analytics code puts into facts, tips and the short
 * summary, by comparing whole strings with hand-worked expectations. Small builders in the
 * anonymous namespace create summaries field by field, so a row can sit exactly on a threshold
 * without a cache that produces it. A generated 120-day cache drives the full path instead: cache
 * and store changes go through AnalyticsSummary::build, and the resulting summary feeds factsText,
 * inShortText and tips. Rows come from the _data slots, which Qt Test pairs with the slot of the
 * same name. The English UTC format is shared by most tests, and a changed threshold or phrase in
 * the tested code means changing the matching strings here.
 */
#include "analytics/AnalyticsFacts.h"
#include "analytics/AnalyticsFormat.h"
#include "analytics/AnalyticsSummary.h"
#include "analytics/AnalyticsTip.h"

#include <QTest>

#include <clocale>

using Shares = QList<AnalyticsSummary::SourceShare>;
using Impacts = QList<AnalyticsSummary::Impact>;

namespace {

const AnalyticsLocaleFormat &english()
{
    // Built on the first call and then reused, so callers may hold the returned reference for the
    // rest of the process. Fixing the zone to UTC keeps expected dates independent of the machine
    // that runs the tests.
    static const AnalyticsLocaleFormat format = AnalyticsLocaleFormat::forLocale(QStringLiteral("en_US"), "UTC");
    return format;
}

// Redownloads default to 0 because few rows need them; the facts text reports them apart from
// first-time downloads.
AnalyticsTotals totals(qint64 impressions, qint64 pageViews, qint64 downloads, qint64 redownloads = 0)
{
    return {.impressions = impressions, .pageViews = pageViews, .downloads = downloads, .redownloads = redownloads};
}

// Share and conversion are passed in, not derived from the downloads, so a row can hold
// combinations that no real cache gives, such as 0 downloads with a share of 1.0. An absent
// conversion is printed as n/a, and an absent change leaves the "vs before" phrase out.
AnalyticsSummary::SourceShare source(TrafficSource kind, qint64 downloads, double share, std::optional<double> conversion,
                                     std::optional<double> change = std::nullopt)
{
    return {.source = kind, .downloads = downloads, .share = share, .conversion = conversion, .change = change};
}

// The default moment is noon UTC, far enough from midnight that the day stays 5 March in both UTC
// and Los Angeles. The before and after totals stay zero, so the conversion change is whatever the
// row states and is not backed by counts.
AnalyticsSummary::Impact impact(const QString &label, std::optional<double> conversionChange, bool confident,
                                const QDateTime &date = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC))
{
    return {.change = {.date = date, .label = label}, .before = {}, .after = {}, .conversionChange = conversionChange,
            .confident = confident};
}

// Fields not set here keep their defaults, so a text shows only the parts a row asks for. Leaving
// out the previous totals means zeros, which the texts treat as no earlier data rather than as a
// fall to zero. The window of 28 appears literally in the expected sentences.
AnalyticsSummary summaryOf(const AnalyticsTotals &current, const AnalyticsTotals &previous = {}, const Shares &sources = {})
{
    AnalyticsSummary summary;
    summary.window = 28;
    summary.current = current;
    summary.previous = previous;
    summary.sources = sources;
    return summary;
}

// Keeps the order of the tips, so comparing the result checks both which tips appear and how they
// are ranked.
QStringList titles(const QList<AnalyticsTip> &tips)
{
    QStringList out;
    for (const AnalyticsTip &tip : tips)
        out.append(tip.title);
    return out;
}

// 120 days from 2026-01-01 with four sources, territories, a spike on day 110 and two changes.
AnalyticsCache generatedCache()
{
    AnalyticsCache cache;
    const QDate start(2026, 1, 1);
    // Day 0 is 2026-01-01 and day 119 is 2026-04-30. With a 28-day window the current period is
    // days 92 to 119 and the previous one days 64 to 91.
    for (int day = 0; day < 120; ++day) {
        const QString key = start.addDays(day).toString(Qt::ISODate);
        // The base rises from 8 to 12 on day 76, the day after the first store change in
        // wholeSummary, so that change has a measurable effect. Day 110 is 2026-04-21; with the 9
        // downloads of the other sources it reaches 109 against a usual 21, which is about 5 times
        // a normal day.
        const qint64 search = day == 110 ? 100 : day >= 76 ? 12 : 8;
        cache.days.append({.date = key, .source = TrafficSource::search, .impressions = 200, .pageViews = 40, .downloads = search, .redownloads = 0});
        cache.days.append({.date = key, .source = TrafficSource::browse, .impressions = 100, .pageViews = 20, .downloads = 4, .redownloads = 0});
        cache.days.append({.date = key, .source = TrafficSource::webReferrer, .impressions = 20, .pageViews = 10, .downloads = 4, .redownloads = 0});
        // Downloads without impressions leave this source with no conversion, which covers the n/a
        // case.
        cache.days.append({.date = key, .source = TrafficSource::appReferrer, .impressions = 0, .pageViews = 0, .downloads = 1, .redownloads = 0});
        // These counts add up to 11 a day and do not match the day's downloads by source.
        // Territory shares are therefore taken from the territory sum, not from the totals.
        cache.territories[key] = {{QStringLiteral("US"), 6}, {QStringLiteral("DE"), 4}, {QStringLiteral("JP"), 1}};
    }
    return cache;
}

} // namespace

// Holds no state between slots: each test builds its own summaries, and the shared english()
// format is const. A slot ending in _data supplies the rows for the slot without that suffix, so
// the two must be renamed together.
class TestAnalyticsText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printfIgnoresTheProcessLocale();
    void numberTexts_data();
    void numberTexts();
    void localeTexts();
    void factsOfTheExample();
    void factsOfNothing();
    void weeklyLines_data();
    void weeklyLines();
    void tips_data();
    void tips();
    void inShort_data();
    void inShort();
    void storeChangeDayIsTheUsersDay();
    void wholeSummary();
    void degenerateCachesGiveNoNaN_data();
    void degenerateCachesGiveNoNaN();
};

void TestAnalyticsText::printfIgnoresTheProcessLocale()
{
    // Texts for the assistant must not follow a process locale with a decimal comma.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    // The earlier locale name was copied into a QByteArray because the pointer from setlocale may
    // be overwritten by a later call. If this call fails the locale is unchanged, so skipping here
    // needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("no German locale installed");
    const QString text = AnalyticsFormat::printf("%.1f%%", 4.56);
    // Restored before the comparison, because QCOMPARE returns from the function on failure and
    // would leave the German locale set for the tests that follow.
    std::setlocale(LC_NUMERIC, previous.constData());
    QCOMPARE(text, QStringLiteral("4.6%"));
}

// The functions under test run here, while the table is filled; numberTexts only compares the
// finished strings. That lets one table cover functions with different parameters.
void TestAnalyticsText::numberTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using AnalyticsMath::percentText;
    QTest::newRow("4.56%") << percentText(0.0456) << "4.6%";
    // The number of decimals depends on the unrounded value. 0.0999 is below 0.1, so it keeps one
    // decimal and 9.99 becomes "10.0%", while exactly 0.1 gives "10%".
    QTest::newRow("just below 0.1") << percentText(0.0999) << "10.0%";
    QTest::newRow("exactly 0.1") << percentText(0.1) << "10%";
    QTest::newRow("15.3%") << percentText(0.153) << "15%";
    QTest::newRow("absent") << percentText(std::nullopt) << "n/a";
    // Exact binary halves: printf rounds them to even, the whole percentages away from zero.
    QTest::newRow("6.25% as printf") << percentText(0.0625) << "6.2%";
    QTest::newRow("12.5% as printf") << percentText(0.125) << "12%";
    QTest::newRow("12.5% as a whole percentage") << QString::number(AnalyticsFormat::wholePercent(0.125)) << "13";
    QTest::newRow("-12.5% as a whole percentage") << QString::number(AnalyticsFormat::wholePercent(-0.125)) << "-13";
    // 24.5 tells the two roundings apart: away from zero gives 25, to even would give 24.
    QTest::newRow("24.5% as a whole percentage") << QString::number(AnalyticsFormat::wholePercent(0.245)) << "25";
    QTest::newRow("a change of +12.5%") << AnalyticsFormat::printf("%+.0f%%", 12.5) << "+12%";
    QTest::newRow("no change") << AnalyticsFormat::printf("%+.0f%%", 0.0) << "+0%";
    QTest::newRow("12,345 short") << AnalyticsFormat::shortCount(12345, english()) << "12.3k";
    // Counts below 10,000 are written in full with separators; from 10,000 on they are shortened
    // with one decimal, so 9,999 and 10,000 mark both sides of the switch.
    QTest::newRow("9,999 short") << AnalyticsFormat::shortCount(9999, english()) << "9,999";
    QTest::newRow("10,000 short") << AnalyticsFormat::shortCount(10000, english()) << "10.0k";
    QTest::newRow("not finite") << AnalyticsFormat::percent(std::numeric_limits<double>::infinity()) << "n/a";
    // The result is held at the largest 64-bit value. Converting a double outside the integer's
    // range directly is undefined behaviour in C++, so this bound has to be applied before the
    // conversion.
    QTest::newRow("a huge whole percentage") << QString::number(AnalyticsFormat::wholePercent(1e300)) << "9223372036854775807";
}

void TestAnalyticsText::numberTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestAnalyticsText::localeTexts()
{
    QCOMPARE(english().count(1234567), QStringLiteral("1,234,567"));
    QCOMPARE(english().regionName(QStringLiteral("DE")), QStringLiteral("Germany"));
    // A code without a known region name comes back unchanged, so a text still has something to
    // show.
    QCOMPARE(english().regionName(QStringLiteral("QQ")), QStringLiteral("QQ"));
    const AnalyticsLocaleFormat german = AnalyticsLocaleFormat::forLocale(QStringLiteral("de_DE"), "Europe/Berlin");
    QCOMPARE(german.regionName(QStringLiteral("DE")), QStringLiteral("Deutschland"));
    QCOMPARE(german.count(1234), QStringLiteral("1.234"));
    // Day before month in German, which a fixed "MMM d" pattern gets wrong.
    QCOMPARE(german.monthDay(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC)), QStringLiteral("5. März"));
    QCOMPARE(english().monthDay(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC)), QStringLiteral("Mar 5"));
}

void TestAnalyticsText::factsOfTheExample()
{
    // The rates are worked from the totals: 460 / 12000 is 3.8%, 400 / 10000 is 4.0%, 460 / 3000
    // is 15% and 400 / 3100 is 13%. Below 10% a rate has one decimal. Browse has no change value,
    // so its line ends after the conversion.
    AnalyticsSummary summary = summaryOf(totals(12000, 3000, 460, 30), totals(10000, 3100, 400, 25),
                                         {source(TrafficSource::search, 300, 300.0 / 460, 300.0 / 7000, 0.2),
                                          source(TrafficSource::browse, 100, 100.0 / 460, 100.0 / 5000),
                                          source(TrafficSource::webReferrer, 60, 60.0 / 460, std::nullopt, 0.5)});
    summary.lastDate = QStringLiteral("2025-03-30");
    summary.topTerritories = {{"US", 210}, {"GB", 60}, {"DE", 41}};
    // factsText takes no locale format, and its counts have no thousands separators: 12000 here,
    // where the user-facing texts write 12,000.
    const QStringList lines = AnalyticsMath::factsText(summary);
    const QStringList expected{
        "Period: last 28 days with data, ending 2025-03-30, compared with the 28 days before.",
        "Unique impressions 12000 (+20%), product page views 3000 (-3%), first-time downloads 460 (+15%), redownloads 30.",
        "Conversion (downloads ÷ impressions) 3.8%, previously 4.0%. Product page conversion (downloads ÷ page views) 15%, "
        "previously 13%.",
        "Source App Store search: 300 downloads (65% of all), conversion 4.3%, +20% downloads vs before.",
        "Source App Store browse: 100 downloads (22% of all), conversion 2.0%.",
        "Source Web referrer: 60 downloads (13% of all), conversion n/a, +50% downloads vs before.",
        "Top countries by downloads: US 210, GB 60, DE 41.",
    };
    QCOMPARE(lines, expected);

    // An impact without a conversion change drops the bracketed percentage, and one that is not
    // confident ends with the small sample warning. Comparing only the last line works because
    // this summary has no signals or weekly series, which would follow the store changes.
    summary.impacts = {impact(QStringLiteral("Subtitle"), std::nullopt, false)};
    QCOMPARE(AnalyticsMath::factsText(summary).last(),
             QStringLiteral("Store change on 2026-03-05 (Subtitle): conversion n/a in the 14 days before → n/a after; "
                            "impressions 0 → 0. Small sample: early signal only."));
}

void TestAnalyticsText::factsOfNothing()
{
    // Nothing to build from still gives the three opening lines. The absent last date becomes "?",
    // and zero earlier totals give "no earlier data" instead of a division by zero.
    const AnalyticsSummary summary = AnalyticsSummary::build(AnalyticsCache(), {}, 28, english());
    QCOMPARE(AnalyticsMath::factsText(summary),
             (QStringList{"Period: last 28 days with data, ending ?, compared with the 28 days before.",
                          "Unique impressions 0 (no earlier data), product page views 0 (no earlier data), first-time "
                          "downloads 0 (no earlier data), redownloads 0.",
                          "Conversion (downloads ÷ impressions) n/a, previously n/a. Product page conversion (downloads ÷ "
                          "page views) n/a, previously n/a."}));
}

void TestAnalyticsText::weeklyLines_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("weeks"); // the day keys the weekly lines start on
    // 90 points run from 2026-01-01 to 2026-03-31. The expected lines leave out the oldest week
    // and the last 6 days from 2026-03-26, which do not fill a week, so 11 remain. With 30 points
    // the first week is kept and the last 2 days are dropped.
    QTest::newRow("90 points") << 90 << QStringList{"2026-01-08", "2026-01-15", "2026-01-22", "2026-01-29", "2026-02-05",
                                                    "2026-02-12", "2026-02-19", "2026-02-26", "2026-03-05", "2026-03-12",
                                                    "2026-03-19"};
    QTest::newRow("30 points") << 30 << QStringList{"2026-01-01", "2026-01-08", "2026-01-15", "2026-01-22"};
    QTest::newRow("7 points") << 7 << QStringList{"2026-01-01"};
    // Less than a full week gives no line at all, so partial sums are not mistaken for a weak
    // week.
    QTest::newRow("6 points") << 6 << QStringList{};
}

void TestAnalyticsText::weeklyLines()
{
    QFETCH(int, points);
    QFETCH(QStringList, weeks);
    AnalyticsSummary summary;
    // Downloads equal the index, so a week's sum shows which days were added up: the first seven
    // give 0 + 1 + ... + 6 = 21, with 7 × 10 = 70 impressions.
    for (int i = 0; i < points; ++i)
        summary.series.append({.date = QDateTime(QDate(2026, 1, 1).addDays(i), QTime(0, 0), Qt::UTC), .impressions = 10,
                               .pageViews = 0, .downloads = i});
    QStringList found;
    for (const QString &line : AnalyticsMath::factsText(summary)) {
        // "Week of " is 8 characters long, and the ISO date after it takes the next 10.
        if (line.startsWith(u"Week of "))
            found.append(line.mid(8, 10));
    }
    QCOMPARE(found, weeks);
    if (points == 7)
        QCOMPARE(AnalyticsMath::factsText(summary).last(), QStringLiteral("Week of 2026-01-01: 70 impressions, 21 downloads."));
}

// Rows mostly come in pairs around one threshold, and every other rule is kept quiet so that the
// expected list names just the tip in question. firstDetail is compared only when a tip is found,
// so the empty string in the other rows is a filler.
void TestAnalyticsText::tips_data()
{
    QTest::addColumn<AnalyticsSummary>("summary");
    QTest::addColumn<QStringList>("localeCodes");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstDetail");
    const QStringList en{"en-US"};

    QTest::newRow("199 page views") << summaryOf(totals(0, 199, 0)) << en << QStringList{} << "";
    // 200 page views are enough for this tip and 199 are not. 40 downloads give the 20% in the
    // text and stay under the 50 at which missing search traffic would add a second tip.
    QTest::newRow("200 page views, 40 downloads")
        << summaryOf(totals(0, 200, 40)) << en << QStringList{"Make the first screenshots do more work"}
        << "200 people opened your page but only 20% downloaded. The first three screenshots and the first line of the "
           "description decide most of that.";
    // With 50 downloads the search rule applies too, so a search source with a share of 1.0 is
    // needed to keep "Get found in search" out of the list.
    QTest::newRow("1,000 page views, 50 downloads")
        << summaryOf(totals(0, 1000, 50), {}, {source(TrafficSource::search, 50, 1.0, std::nullopt)}) << en
        << QStringList{"Make the first screenshots do more work"}
        << "1,000 people opened your page but only 5.0% downloaded. The first three screenshots and the first line of the "
           "description decide most of that.";
    QTest::newRow("49 downloads, no search") << summaryOf(totals(0, 0, 49)) << en << QStringList{} << "";
    QTest::newRow("50 downloads, no search")
        << summaryOf(totals(0, 0, 50)) << en << QStringList{"Get found in search"}
        << "Search brings 0% of your downloads; for most apps it's half or more. Better keywords and a keyword-rich "
           "subtitle are the fix.";
    // A share of 0.4 is high enough to avoid the "Get found in search" tip, which leaves the drop
    // of 20% as the only cause. The next row shows that a drop of exactly 15% is not yet reported.
    QTest::newRow("search share 0.4, change -0.2")
        << summaryOf(totals(0, 0, 50), {}, {source(TrafficSource::search, 20, 0.4, std::nullopt, -0.2)}) << en
        << QStringList{"Search downloads dropped"}
        << "Down 20% from search compared with the previous 28 days. Check whether you lost rankings for your main keywords.";
    QTest::newRow("search change exactly -0.15")
        << summaryOf(totals(0, 0, 50), {}, {source(TrafficSource::search, 20, 0.4, std::nullopt, -0.15)}) << en
        << QStringList{} << "";
    QTest::newRow("web referrer converts twice as well")
        << summaryOf(totals(0, 0, 10), {},
                     {source(TrafficSource::search, 9, 0.9, 0.03), source(TrafficSource::webReferrer, 1, 0.1, 0.06)})
        << en << QStringList{"Give web visitors their own page"}
        << "Visitors from web referrer convert at 6.0%, much better than search (3.0%). A custom product page with a message "
           "for them can push that further.";
    // 0.25 and 0.375 are exact in binary, so the ratio is exactly 1.5 with no rounding to tip it
    // over. The referrer has to be above that limit, not on it.
    QTest::newRow("referrer at exactly 1.5 times")
        << summaryOf(totals(0, 0, 10), {},
                     {source(TrafficSource::search, 9, 0.9, 0.25), source(TrafficSource::appReferrer, 1, 0.1, 0.375)})
        << en << QStringList{} << "";
    // The app referrer comes first in the list but has a share of only 0.07, and the search stops
    // there. The web referrer behind it, with 0.13 and the same conversion, would otherwise give a
    // tip.
    QTest::newRow("only the first referrer is examined")
        << summaryOf(totals(0, 0, 10), {},
                     {source(TrafficSource::search, 8, 0.8, 0.03), source(TrafficSource::appReferrer, 1, 0.07, 0.5),
                      source(TrafficSource::webReferrer, 1, 0.13, 0.5)})
        << en << QStringList{} << "";
    // Without a search conversion there is nothing to compare the referrer with, so the tip is
    // left out.
    QTest::newRow("no search conversion")
        << summaryOf(totals(0, 0, 10), {},
                     {source(TrafficSource::search, 9, 0.9, std::nullopt), source(TrafficSource::webReferrer, 1, 0.1, 0.06)})
        << en << QStringList{} << "";

    AnalyticsSummary territories = summaryOf(totals(0, 0, 0));
    // Germany's share is taken from the listed territories: 30 / (70 + 30) = 30%.
    territories.topTerritories = {{"US", 70}, {"DE", 30}};
    QTest::newRow("Germany without German")
        << territories << en << QStringList{"Localize for Germany"}
        << "Germany already brings 30 downloads (30%) with no listing in its language. Translated keywords also reach people "
           "who search in it.";
    QTest::newRow("Germany with German") << territories << QStringList{"en-US", "de-DE"} << QStringList{} << "";
    // A locale code without a region counts as a translation, and its letter case does not matter.
    QTest::newRow("a bare language code") << territories << QStringList{"en-US", "DE"} << QStringList{} << "";
    // Earlier rows keep their own copy of the summary, so the variable can be changed for the next
    // one. The share is now 30 / (50 + 1 + 30) = 37%: territories that cannot give a tip
    // themselves still count in the sum.
    territories.topTerritories = {{"GB", 50}, {"at", 1}, {"DE", 30}};
    QTest::newRow("GB is not in the table, AT too small")
        << territories << en << QStringList{"Localize for Germany"}
        << "Germany already brings 30 downloads (37%) with no listing in its language. Translated keywords also reach people "
           "who search in it.";

    AnalyticsSummary impacts = summaryOf(totals(0, 0, 0));
    // The first impact reaches the limit but is not confident, so it is passed over. The other two
    // sit exactly on 15%, which is enough in both directions, and the loss is listed before the
    // gain.
    impacts.impacts = {impact(QStringLiteral("Subtitle"), -0.15, false), impact(QStringLiteral("Screenshots"), -0.15, true),
                       impact(QStringLiteral("Name"), 0.15, true)};
    QTest::newRow("hurt and worked from two changes")
        << impacts << en << QStringList{"Your screenshots change may have hurt", "Your name change worked"}
        << "Conversion fell 15% in the two weeks after it went live. Compare the old version in History.";
    impacts.impacts = {impact(QStringLiteral("Name"), 0.149, true), impact(QStringLiteral("Name"), -0.149, true)};
    QTest::newRow("changes just inside 15%") << impacts << en << QStringList{} << "";
    impacts.impacts = {impact(QStringLiteral("Keywords"), 0.3, true)};
    QTest::newRow("worked") << impacts << en << QStringList{"Your keywords change worked"}
                            << "Conversion rose 30% after it went live. Try the same idea on the next weakest part of the page.";

    AnalyticsSummary watch = summaryOf(totals(0, 0, 0));
    // The opportunity signal is skipped although it comes first. Of the two watch signals only the
    // earlier one becomes a tip, with its title and detail carried over.
    watch.signalList = {{"Search brings few downloads", "d", "opportunity"}, {"Spike on Mar 5", "first", "watch"},
                        {"Spike on Mar 6", "second", "watch"}};
    QTest::newRow("the first watch signal") << watch << en << QStringList{"Spike on Mar 5"} << "first";
}

void TestAnalyticsText::tips()
{
    QFETCH(AnalyticsSummary, summary);
    QFETCH(QStringList, localeCodes);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstDetail);
    const QList<AnalyticsTip> found = AnalyticsTip::tips(summary, localeCodes, english());
    // The global qualifier is needed because QFETCH declares a local variable named titles, which
    // hides the helper function.
    QCOMPARE(::titles(found), titles);
    if (found.isEmpty())
        return;
    QCOMPARE(found.first().detail, firstDetail);
    for (const AnalyticsTip &tip : found)
        QCOMPARE(tip.button.has_value(), tip.destination.has_value());
}

void TestAnalyticsText::inShort_data()
{
    QTest::addColumn<AnalyticsSummary>("summary");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("expected");
    // An empty app name becomes "your app". 1234 / 9999 is 12%, and with no earlier totals both
    // the "up from" part and the comparison of downloads are left out. The three counts also show
    // the switch to the short form at 10,000.
    QTest::newRow("no earlier impressions")
        << summaryOf(totals(9999, 10000, 1234)) << ""
        << "In the last 28 days, 9,999 people saw your app on the App Store, 10.0k opened its page and 1,234 downloaded it "
           "(12% of everyone who saw it).";
    // With 0 impressions there is no rate, so the bracketed part disappears instead of showing
    // n/a.
    QTest::newRow("nothing seen") << summaryOf(totals(0, 0, 0)) << "Velmo"
                                  << "In the last 28 days, 0 people saw Velmo on the App Store, 0 opened its page and 0 "
                                     "downloaded it.";
    // 10 / 1000 and 20 / 2000 are both 1.0%, and a tie takes the "up from" wording. The downloads
    // are compared on their own: 10 after 20 is 50% fewer.
    QTest::newRow("equal rates say up from")
        << summaryOf(totals(1000, 10, 10), totals(2000, 20, 20)) << "Velmo"
        << "In the last 28 days, 1,000 people saw Velmo on the App Store, 10 opened its page and 10 downloaded it (1.0% of "
           "everyone who saw it, up from 1.0%). That's 50% fewer downloads than the 28 days before.";
    // A rate of zero is a real value when there were impressions, so it is printed as 0.0% and
    // compared, unlike the missing rate in the row without impressions.
    QTest::newRow("none after ten")
        << summaryOf(totals(1000, 0, 0), totals(1000, 0, 10)) << "Velmo"
        << "In the last 28 days, 1,000 people saw Velmo on the App Store, 0 opened its page and 0 downloaded it (0.0% of "
           "everyone who saw it, down from 1.0%). That's 100% fewer downloads than the 28 days before.";
    QTest::newRow("one source") << summaryOf(totals(0, 0, 0), {}, {source(TrafficSource::search, 0, 1.0, std::nullopt)})
                                << "Velmo"
                                << "In the last 28 days, 0 people saw Velmo on the App Store, 0 opened its page and 0 "
                                   "downloaded it. Most downloads come from app store search (100%).";
    // The second source is named from a share of 10% on: 0.09 is dropped here and 0.1 is mentioned
    // in the next row.
    QTest::newRow("a second source below 10%")
        << summaryOf(totals(0, 0, 0), {},
                     {source(TrafficSource::search, 0, 0.91, std::nullopt), source(TrafficSource::browse, 0, 0.09, std::nullopt)})
        << "Velmo"
        << "In the last 28 days, 0 people saw Velmo on the App Store, 0 opened its page and 0 downloaded it. Most downloads "
           "come from app store search (91%).";
    QTest::newRow("a second source at 10%")
        << summaryOf(totals(0, 0, 0), {},
                     {source(TrafficSource::browse, 0, 0.9, std::nullopt), source(TrafficSource::webReferrer, 0, 0.1, std::nullopt)})
        << "Velmo"
        << "In the last 28 days, 0 people saw Velmo on the App Store, 0 opened its page and 0 downloaded it. Most downloads "
           "come from app store browse (90%), then web referrer (10%).";
    AnalyticsSummary changed = summaryOf(totals(0, 0, 0));
    // The list is read as newest first. The 90% change is not confident and is skipped, the
    // screenshots change is the first confident one, and its 10% is enough to be mentioned; the
    // larger name change behind it is not looked at.
    changed.impacts = {impact(QStringLiteral("Subtitle"), 0.9, false), impact(QStringLiteral("Screenshots"), -0.1, true),
                       impact(QStringLiteral("Name"), 0.5, true)};
    QTest::newRow("the newest confident change")
        << changed << "Velmo"
        << "In the last 28 days, 0 people saw Velmo on the App Store, 0 opened its page and 0 downloaded it. After your "
           "screenshots change on Mar 5, conversion fell 10%.";
    // A confident change of 5% is too small for a sentence, and the text does not fall back to the
    // older 30% one.
    changed.impacts = {impact(QStringLiteral("Screenshots"), 0.05, true), impact(QStringLiteral("Name"), 0.3, true)};
    QTest::newRow("a small newest change hides older ones")
        << changed << "Velmo"
        << "In the last 28 days, 0 people saw Velmo on the App Store, 0 opened its page and 0 downloaded it.";
}

void TestAnalyticsText::inShort()
{
    QFETCH(AnalyticsSummary, summary);
    QFETCH(QString, appName);
    QFETCH(QString, expected);
    QCOMPARE(AnalyticsMath::inShortText(summary, appName, english()), expected);
}

void TestAnalyticsText::storeChangeDayIsTheUsersDay()
{
    AnalyticsSummary summary = summaryOf(totals(0, 0, 0));
    // 03:00 UTC on 5 March is still 4 March in Los Angeles.
    summary.impacts = {impact(QStringLiteral("Name"), 0.2, true, QDateTime(QDate(2026, 3, 5), QTime(3, 0), Qt::UTC))};
    const AnalyticsLocaleFormat losAngeles = AnalyticsLocaleFormat::forLocale(QStringLiteral("en_US"), "America/Los_Angeles");
    // 03:00 UTC is 19:00 the evening before in Los Angeles, so the format's zone has to be applied
    // before the date is taken. Only the end of the text is compared because the counts are all
    // zero here.
    QVERIFY(AnalyticsMath::inShortText(summary, QString(), losAngeles).endsWith(u"After your name change on Mar 4, conversion rose 20%."));
}

void TestAnalyticsText::wholeSummary()
{
    const QDate start(2026, 1, 1);
    // Day 75 is 2026-03-17 and day 100 is 2026-04-11. They are passed oldest first, while the
    // summary lists its impacts newest first.
    const QList<StoreChange> changes{{.date = QDateTime(start.addDays(75), QTime(10, 0), Qt::UTC), .label = "Screenshots"},
                                     {.date = QDateTime(start.addDays(100), QTime(10, 0), Qt::UTC), .label = "Subtitle"}};
    const AnalyticsSummary summary = AnalyticsSummary::build(generatedCache(), changes, 28, english());

    // A day has 320 impressions and 70 page views, so 28 days give 8960 and 1960. Search brings 27
    // × 12 + 100 = 424 downloads and the other sources 9 × 28 = 252, together 676.
    QCOMPARE(summary.current, totals(8960, 1960, 676));
    // The previous window crosses the step in search downloads: 12 × 8 + 16 × 12 = 288, plus 252
    // from the other sources, makes 540.
    QCOMPARE(summary.previous, totals(8960, 1960, 540));
    // The trend covers 90 days whatever the window is, so it starts on 2026-01-31.
    QCOMPARE(summary.series.size(), 90);
    QCOMPARE(summary.lastDate, std::optional<QString>(QStringLiteral("2026-04-30")));
    const Shares sources{source(TrafficSource::search, 424, 424.0 / 676, 424.0 / 5600, (424.0 - 288) / 288),
                         source(TrafficSource::browse, 112, 112.0 / 676, 0.04, 0.0),
                         source(TrafficSource::webReferrer, 112, 112.0 / 676, 0.2, 0.0),
                         source(TrafficSource::appReferrer, 28, 28.0 / 676, std::nullopt, 0.0)};
    QCOMPARE(summary.sources, sources);
    QCOMPARE(summary.topTerritories, (QList<AnalyticsSummary::Territory>{{"US", 168}, {"DE", 112}, {"JP", 28}}));
    QCOMPARE(summary.impacts.size(), 2);
    QCOMPARE(summary.impacts.at(0).change.label, QStringLiteral("Subtitle"));
    // Fourteen days at 21 downloads make 294. The side after the change contains the spike: 13 ×
    // 21 + 109 = 382, and 382 / 294 gives the 30% in the texts.
    QCOMPARE(summary.impacts.at(0).before, totals(4480, 14 * 70, 294));
    QCOMPARE(summary.impacts.at(0).after, totals(4480, 14 * 70, 382));
    // 14 × 17 = 238. The day of the change belongs to neither side as far as the result after it
    // shows: days 76 to 89 give 294 downloads and 6.6%, while counting day 75 would give 290 and
    // 6.5%.
    QCOMPARE(summary.impacts.at(1).before, totals(4480, 14 * 70, 238));

    // Japanese covers JP, so Germany is the market left without a translation. The screenshots
    // change also rose by more than 15%, but only the newest change that worked gets a tip.
    QCOMPARE(::titles(AnalyticsTip::tips(summary, {"en-US", "ja"}, english())),
             (QStringList{"Give web visitors their own page", "Localize for Germany", "Your subtitle change worked",
                          "Spike on Apr 21"}));
    QCOMPARE(AnalyticsMath::inShortText(summary, QStringLiteral("Velmo"), english()),
             QStringLiteral("In the last 28 days, 8,960 people saw Velmo on the App Store, 1,960 opened its page and 676 "
                            "downloaded it (7.5% of everyone who saw it, up from 6.0%). That's 25% more downloads than the 28 "
                            "days before. Most downloads come from app store search (63%), then app store browse (17%). After "
                            "your subtitle change on Apr 11, conversion rose 30%."));

    const QStringList facts = AnalyticsMath::factsText(summary);
    const QStringList expected{
        "Period: last 28 days with data, ending 2026-04-30, compared with the 28 days before.",
        "Unique impressions 8960 (+0%), product page views 1960 (+0%), first-time downloads 676 (+25%), redownloads 0.",
        "Conversion (downloads ÷ impressions) 7.5%, previously 6.0%. Product page conversion (downloads ÷ page views) 34%, "
        "previously 28%.",
        "Source App Store search: 424 downloads (63% of all), conversion 7.6%, +47% downloads vs before.",
        "Source App Store browse: 112 downloads (17% of all), conversion 4.0%, +0% downloads vs before.",
        "Source Web referrer: 112 downloads (17% of all), conversion 20%, +0% downloads vs before.",
        "Source App referrer: 28 downloads (4% of all), conversion n/a, +0% downloads vs before.",
        "Top countries by downloads: US 168, DE 112, JP 28.",
        "Store change on 2026-04-11 (Subtitle): conversion 6.6% in the 14 days before → 8.5% after (+30%); impressions "
        "4480 → 4480. Enough data to trust the direction.",
        "Store change on 2026-03-17 (Screenshots): conversion 5.3% in the 14 days before → 6.6% after (+24%); impressions "
        "4480 → 4480. Enough data to trust the direction.",
        "Signal: Conversion is up 25%. 6.0% → 7.5% of people who saw the app downloaded it, compared with the previous "
        "period.",
        "Signal: Spike on Apr 21. 109 downloads, about 5× a normal day. Worth finding out why.",
        "Week of 2026-02-07: 2240 impressions, 119 downloads.",
    };
    // The prefix holds the fixed lines and the first weekly line; the size check accounts for the
    // other 10 weeks. The first week has 7 × 17 = 119 downloads, the last one 6 × 21 + 109 = 235.
    QCOMPARE(facts.mid(0, expected.size()), expected);
    QCOMPARE(facts.size(), expected.size() + 10);
    QCOMPARE(facts.last(), QStringLiteral("Week of 2026-04-18: 2240 impressions, 235 downloads."));
}

// The rows aim at zero denominators: no days, days with only zeros, a day with impressions but no
// downloads and no earlier period, and a window that contains no days.
void TestAnalyticsText::degenerateCachesGiveNoNaN_data()
{
    QTest::addColumn<AnalyticsCache>("cache");
    QTest::addColumn<qint64>("window");
    AnalyticsCache zeros;
    for (int day = 0; day < 60; ++day)
        for (const TrafficSource source : allCases<TrafficSource>())
            zeros.days.append({.date = QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate), .source = source,
                               .impressions = 0, .pageViews = 0, .downloads = 0, .redownloads = 0});
    AnalyticsCache single;
    single.days.append({.date = QStringLiteral("2026-01-01"), .source = TrafficSource::other, .impressions = 3,
                        .pageViews = 0, .downloads = 0, .redownloads = 0});
    QTest::newRow("empty") << AnalyticsCache() << qint64(28);
    QTest::newRow("all-zero days") << zeros << qint64(28);
    QTest::newRow("a single day") << single << qint64(28);
    QTest::newRow("window 0") << generatedCache() << qint64(0);
}

void TestAnalyticsText::degenerateCachesGiveNoNaN()
{
    QFETCH(AnalyticsCache, cache);
    QFETCH(qint64, window);
    const QList<StoreChange> changes{{.date = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC), .label = "Name"}};
    const AnalyticsSummary summary = AnalyticsSummary::build(cache, changes, window, english());
    QStringList texts = AnalyticsMath::factsText(summary);
    texts.append(AnalyticsMath::inShortText(summary, QString(), english()));
    // The empty locale list means no language counts as translated, so a summary with territories
    // can reach the localization tip as well.
    for (const AnalyticsTip &tip : AnalyticsTip::tips(summary, {}, english()))
        texts << tip.title << tip.detail;
    for (const QString &text : std::as_const(texts)) {
        // This looks for the bare letters, so a new phrase with a word such as "information" or
        // "finance" would fail here although no number is wrong.
        QVERIFY2(!text.contains(u"nan", Qt::CaseInsensitive) && !text.contains(u"inf", Qt::CaseInsensitive),
                 qPrintable(text));
    }
    // Window 0 still has the 90-day trend, whose spike is a signal; nothing else signals.
    QCOMPARE(summary.signalList.size(), window == 0 ? 1 : 0);
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include after it
// brings in the meta-object code that Q_OBJECT requires for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAnalyticsText)
#include "tst_analyticstext.moc"
