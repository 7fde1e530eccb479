// What the analytics page shows, worked out from the model's state.
#include "analytics/AnalyticsModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "app/Screen.h"
#include "listing/ListingModel.h"

#include "ProjectRecord.h"
#include "SampleProjects.h"
#include "analytics/AnalyticsFacts.h"
#include "analytics/AnalyticsFormat.h"
#include "text/Text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const AnalyticsLocaleFormat &locale()
{
    return AnalyticsLocaleFormat::system();
}

QString count(qint64 value)
{
    return locale().count(value);
}

// UnicodeString and QString both hold UTF-16, so the buffer can be read as QChar without
// conversion. The length is passed because getBuffer() doesn't promise a terminating null, and
// QString takes its own copy, so `text` may be a temporary.
QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// An amount in a currency, in the user's locale, with at most `maxFraction` decimals.
QString currency(double amount, const QString &code, int maxFraction)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(icu::Locale::getDefault(), status));
    // Without a usable formatter the amount still appears, as the code and a plain number such as
    // "USD 12.50", with a fixed count of decimals and no locale rules.
    if (U_FAILURE(status) || !format)
        return code + QLatin1Char(' ') + QString::number(amount, 'f', maxFraction);
    const std::u16string iso = code.toStdU16String();
    format->setCurrency(iso.c_str(), status);
    // A minimum of 0 lets trailing zeros drop: with maxFraction 2, an amount of 12.00 shows no
    // decimals and 12.50 shows one.
    format->setMinimumFractionDigits(0);
    format->setMaximumFractionDigits(maxFraction);
    icu::UnicodeString text;
    format->format(amount, text);
    return fromIcu(text);
}

// 1.2K for 1,200 in English.
QString compact(double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::LocalizedNumberFormatter format = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                                                              .notation(icu::number::Notation::compactShort());
    // ICU calls do nothing once `status` holds a failure, so a single check after both formatting
    // and toString() covers the whole chain. On failure the plain number is shown instead.
    const icu::UnicodeString text = format.formatDouble(value, status).toString(status);
    return U_FAILURE(status) ? QString::number(value) : fromIcu(text);
}

// `change` is a fraction of the earlier value, so -0.25 gives "▼ 25% vs previous 28 days". The
// arrow alone carries the direction, which is why the percentage loses its sign. Exactly zero
// counts as up.
QString arrowLine(double change)
{
    const QString arrow = change >= 0 ? QStringLiteral("▲") : QStringLiteral("▼");
    return arrow + QLatin1Char(' ') + QString::number(std::llabs(AnalyticsFormat::wholePercent(change)))
        + QStringLiteral("% vs previous 28 days");
}

// A `change` with no value means there is nothing to compare with. The card then says so, and
// hasChange and falling are both false, so a missing comparison can't be taken for a change of
// zero. A change of zero has hasChange true and falling false.
AnalyticsMetricCard card(const QString &title, const QString &value, std::optional<double> change,
                         const QString &tooltip)
{
    return AnalyticsMetricCard{.title = title,
                               .value = value,
                               .comparison = change ? arrowLine(*change) : QStringLiteral("No earlier period yet"),
                               .hasChange = change.has_value(),
                               .falling = change && *change < 0,
                               .tooltip = tooltip};
}

// Builds the row shared by tips and insights. A kind other than win, problem or opportunity
// becomes "watch", so row.kind is one of four known values whatever text came in. Action and
// button start empty; insightRows() fills the first and tipRows() the second.
AnalyticsKindRow kindRow(const QString &kind, const QString &title, const QString &detail)
{
    AnalyticsKindRow row{.kind = {}, .badge = {}, .title = title, .detail = detail, .action = {}, .button = {}};
    if (kind == QLatin1String("win")) {
        row.kind = kind;
        row.badge = QStringLiteral("Win");
    } else if (kind == QLatin1String("problem")) {
        row.kind = kind;
        row.badge = QStringLiteral("Problem");
    } else if (kind == QLatin1String("opportunity")) {
        row.kind = kind;
        row.badge = QStringLiteral("Opportunity");
    } else {
        row.kind = QStringLiteral("watch");
        row.badge = QStringLiteral("Watch");
    }
    return row;
}

Screen screenOf(AnalyticsTip::Destination destination)
{
    // The switch has no default, so a compiler that checks enum switches can point out a
    // destination added later. The return after it covers a value that matches none of the cases.
    switch (destination) {
    case AnalyticsTip::Destination::screenshots: return Screen::screenshots;
    case AnalyticsTip::Destination::keywords: return Screen::keywords;
    case AnalyticsTip::Destination::listing: return Screen::listing;
    case AnalyticsTip::Destination::languages: return Screen::languages;
    case AnalyticsTip::Destination::productPages: return Screen::productPages;
    case AnalyticsTip::Destination::purchases: return Screen::inAppPurchases;
    case AnalyticsTip::Destination::history: return Screen::history;
    }
    return Screen::listing;
}

// A step of 1, 2 or 5 times a power of ten that splits `top` into about four parts.
double niceStep(double top)
{
    // Written as !(top > 0) rather than top <= 0 so that NaN is caught too. Zero, negative and
    // infinite values also stop here, since the logarithm below needs a positive, finite number.
    if (!(top > 0) || !std::isfinite(top))
        return 1;
    // For a top of 1,300 the rough step is 325 and the power is 100. The factors give 100, 200 and
    // then 500, the first that reaches 325, so the step is 500.
    const double rough = top / 4;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    // Reached only if rounding in log10 or pow leaves even ten times the power just below the
    // rough step.
    return 10 * power;
}

} // namespace

// --- frame ------------------------------------------------------------------------------------

QString AnalyticsModel::label() const
{
    return QStringLiteral("Analytics · ")
        + (dataState() == DataState::sample ? QStringLiteral("sample data") : QStringLiteral("App Store, last 28 days"));
}

QString AnalyticsModel::sampleBadge() const
{
    return dataState() == DataState::sample ? QStringLiteral("Sample data") : QString();
}

// Gives a fixed sentence without data, the sales count when there are 28 days of sales, and
// otherwise the analytics count with its change when an earlier period exists. For example, 120
// downloads after 100 read "120 downloads, up 20%."
QString AnalyticsModel::headline() const
{
    const DataState state = dataState();
    if (state != DataState::ready && state != DataState::sample)
        return QStringLiteral("How your listing performs.");
    const auto noun = [](qint64 n) { return n == 1 ? QStringLiteral("download") : QStringLiteral("downloads"); };
    const AnalyticsCache &shown = memoCache();
    // metricCards() uses the same 28-day threshold and the same total for its Downloads card. Keep
    // the two in step, or the headline and the card will show different numbers.
    if (shown.sales.size() >= 28) {
        const qint64 n = shown.salesTotals(28).downloads;
        return count(n) + QLatin1Char(' ') + noun(n) + QStringLiteral(" in 28 days.");
    }
    const AnalyticsSummary &window = memoSummary();
    const qint64 current = window.current.downloads;
    const qint64 previous = window.previous.downloads;
    // Without earlier downloads there is nothing to divide by, so the line gives the count alone.
    if (previous <= 0)
        return count(current) + QLatin1Char(' ') + noun(current) + QLatin1Char('.');
    const double change = double(current - previous) / double(previous);
    // The word gives the direction, so the percentage is written without a sign. An unchanged
    // count reads "up 0%".
    return count(current) + QLatin1Char(' ') + noun(current) + QStringLiteral(", ")
        + (change < 0 ? QStringLiteral("down") : QStringLiteral("up")) + QLatin1Char(' ')
        + QString::number(std::llabs(AnalyticsFormat::wholePercent(change))) + QStringLiteral("%.");
}

QString AnalyticsModel::statusLine() const
{
    const DataState state = dataState();
    if (state != DataState::ready && state != DataState::waiting)
        return {};
    const AnalyticsCache &shown = memoCache();
    // Taken once so that the times of the check and of the request are both measured from the same
    // moment.
    const QDateTime at = now();
    const QString checked = shown.refreshedAt ? QStringLiteral("checked ") + LocaleNames::relativeDate(*shown.refreshedAt, at)
                                              : QStringLiteral("not checked yet");
    if (state == DataState::ready) {
        const std::optional<QString> last = memoSummary().lastDate;
        // A missing last day and one that analyticsDate() can't read both end up as "?", so the
        // rest of the line is still shown.
        const std::optional<QDateTime> day = last ? analyticsDate(*last) : std::nullopt;
        return QStringLiteral("Data to ") + (day ? locale().dayKeyMonthDay(*day) : QStringLiteral("?"))
            + QStringLiteral(" · ") + checked
            + QStringLiteral(" · Apple adds each day about 24 hours later, and the last 2–3 days can still be corrected.");
    }
    // Carries its own leading space, so the sentence closes properly with "Requested from Apple."
    // when no request time is known.
    const QString requested =
        shown.requestedAt ? QLatin1Char(' ') + LocaleNames::relativeDate(*shown.requestedAt, at) : QString();
    return QStringLiteral("Requested from Apple") + requested
        + QStringLiteral(". The first reports usually arrive within 24–48 hours · ") + checked + QLatin1Char('.');
}

bool AnalyticsModel::refreshShown() const
{
    const DataState state = dataState();
    return state == DataState::ready || state == DataState::waiting;
}

QString AnalyticsModel::refreshTitle() const
{
    // m_busy carries the tag of the action in progress. The tags tested here are "refresh", "on",
    // "sales" and "nobi", each changing only the labels of its own action, while
    // canShowDownloads(), canAsk() and send() refuse on any of them. A renamed tag must change
    // everywhere it is compared.
    return m_busy == QLatin1String("refresh") ? QStringLiteral("Refreshing analytics…")
                                              : QStringLiteral("↻ Refresh analytics only");
}

QString AnalyticsModel::refreshHelp()
{
    return QStringLiteral("Downloads only new analytics days from Apple; your listing and app data aren't touched. "
                          "Velmo also checks when you open this screen and when the app starts.");
}

QString AnalyticsModel::turnOnTitle() const
{
    return m_busy == QLatin1String("on") ? QStringLiteral("Turning on…") : QStringLiteral("Turn on App Analytics");
}

QString AnalyticsModel::note() const
{
    // States without a note are listed rather than left to a default, so a compiler that checks
    // enum switches can report a new state that nobody has decided on.
    switch (dataState()) {
    case DataState::notConnected:
        return QStringLiteral("Connect App Store Connect and import the app to see its App Store numbers here.");
    case DataState::waiting:
        return QStringLiteral("App Analytics is on. Apple prepares your reports, including history back to January "
                              "2024; they usually arrive within 24–48 hours. Velmo checks automatically, or use "
                              "Refresh analytics only.");
    case DataState::notRequested:
    case DataState::ready:
    case DataState::sample:
        break;
    }
    return {};
}

// Only the ready state shows both this card and the content of contentShown(). Sample data shows
// the content without this card, since sales belong to a real app, and notRequested and waiting
// show this card alone.
bool AnalyticsModel::salesCardShown() const
{
    const DataState state = dataState();
    return state == DataState::notRequested || state == DataState::waiting || state == DataState::ready;
}

bool AnalyticsModel::contentShown() const
{
    const DataState state = dataState();
    return state == DataState::ready || state == DataState::sample;
}

QString AnalyticsModel::footnote() const
{
    switch (dataState()) {
    case DataState::sample:
    {
        // The cards speak of the open app by name, so the footnote says whose numbers they are not.
        const ProjectRecord *open = openProject();
        // The FoodCal wording stays when no project is open or when the open one is itself a
        // sample. A project of the user's own is named instead, or called "this app" while it has
        // no name.
        const QString name = open ? open->name() : QString();
        QString first = QStringLiteral("Sample numbers for FoodCal.");
        if (open && !isSample(*open))
            first = name.isEmpty() ? QStringLiteral("Sample numbers, not this app's own.")
                                   : QStringLiteral("Sample numbers, not %1's own.").arg(name);
        return first + QStringLiteral(" Connect an app to see its own App Store data.");
    }
    case DataState::ready:
        return QStringLiteral("From Apple's App Analytics reports (unique counts; Apple leaves out small groups for "
                              "privacy).");
    case DataState::notConnected:
    case DataState::notRequested:
    case DataState::waiting:
        break;
    }
    return {};
}

// --- metric cards, in short, tips -------------------------------------------------------------

QList<AnalyticsMetricCard> AnalyticsModel::metricCards() const
{
    // Inside this function the local `now` hides the now() method that other methods call for the
    // current time.
    const AnalyticsSummary &window = memoSummary();
    const AnalyticsTotals &now = window.current;
    const AnalyticsTotals &before = window.previous;
    QList<AnalyticsMetricCard> cards;
    cards.append(card(QStringLiteral("Impressions"), count(now.impressions),
                      AnalyticsMath::change(now.impressions, before.impressions), QStringLiteral("Impressions")));
    cards.append(card(QStringLiteral("Product page views"), count(now.pageViews),
                      AnalyticsMath::change(now.pageViews, before.pageViews), QStringLiteral("Product page views")));
    const AnalyticsCache &shown = memoCache();
    // Sales days replace the analytics count once 28 of them exist. They are passed without a
    // change, because the earlier analytics period is counted differently and a percentage between
    // the two would mean nothing.
    if (shown.sales.size() >= 28) {
        cards.append(card(QStringLiteral("Downloads"), count(shown.salesTotals(28).downloads), std::nullopt,
                          QStringLiteral("Exact first-time downloads from Sales and Trends, last 28 days")));
    } else {
        cards.append(card(QStringLiteral("Downloads"), count(now.downloads),
                          AnalyticsMath::change(now.downloads, before.downloads),
                          QStringLiteral("First-time downloads from App Analytics (people who share analytics; small "
                                         "groups left out). Add your vendor number below for exact counts.")));
    }
    // The change is relative to the earlier rate and not a difference in points: going from 2% to
    // 3% shows as up 50%. It stays without a value when either rate is missing or the earlier one
    // is zero, which would be a division by zero.
    std::optional<double> conversionChange;
    const std::optional<double> rate = AnalyticsMath::ratio(now.downloads, now.impressions);
    const std::optional<double> previousRate = AnalyticsMath::ratio(before.downloads, before.impressions);
    if (rate && previousRate && *previousRate > 0)
        conversionChange = (*rate - *previousRate) / *previousRate;
    // Conversion keeps the analytics downloads even when the Downloads card shows the sales count,
    // so both halves of the ratio come from the same reports. Dividing the visible cards by each
    // other can therefore give a different rate.
    cards.append(card(QStringLiteral("Conversion"), conversionText(now), rate ? conversionChange : std::nullopt,
                      QStringLiteral("First-time downloads ÷ unique impressions")));
    return cards;
}

QString AnalyticsModel::conversionText(const AnalyticsTotals &totals)
{
    // Without impressions there is no rate, so a dash is shown rather than 0%, and the division
    // below never sees zero. impactRows() relies on this for the before and after figures too.
    if (totals.impressions < 1)
        return QStringLiteral("—");
    return AnalyticsFormat::percent(double(totals.downloads) / double(totals.impressions));
}

QString AnalyticsModel::inShort() const
{
    ProjectRecord *open = openProject();
    return AnalyticsMath::inShortText(memoSummary(), open ? open->name() : QString());
}

QList<AnalyticsKindRow> AnalyticsModel::tipRows() const
{
    // Rows keep the order and number of tips(), because openTip() takes a row's index and looks it
    // up in tips() again. Filtering or sorting here alone would open the wrong screen.
    QList<AnalyticsKindRow> rows;
    for (const AnalyticsTip &tip : tips()) {
        AnalyticsKindRow row = kindRow(tip.kind, tip.title, tip.detail);
        // A button needs both a label and a place to go. openTip() tests the same pair, so a row
        // without a button does nothing when opened.
        if (tip.destination && tip.button)
            row.button = *tip.button;
        rows.append(row);
    }
    return rows;
}

void AnalyticsModel::openTip(int index)
{
    // The list is fetched afresh and held in a local, which keeps the reference to the tip valid
    // while navigating. An index outside the current list is ignored.
    const QList<AnalyticsTip> all = tips();
    if (!m_app || index < 0 || index >= all.size())
        return;
    const AnalyticsTip &tip = all.at(index);
    if (tip.destination && tip.button)
        m_app->navigate(screenOf(*tip.destination));
}

// --- sources, countries, changes --------------------------------------------------------------

QList<AnalyticsSourceBar> AnalyticsModel::sourceBars() const
{
    const QList<AnalyticsSummary::SourceShare> &sources = memoSummary().sources;
    // Bars are scaled to the longest one and not to the total: sources with 400 and 100 downloads
    // get lengths 1 and 0.25. The share of the total appears only in the annotation.
    qint64 longest = 0;
    for (const AnalyticsSummary::SourceShare &source : sources)
        longest = std::max(longest, source.downloads);
    QList<AnalyticsSourceBar> bars;
    for (const AnalyticsSummary::SourceShare &source : sources) {
        QString annotation = QString::number(AnalyticsFormat::wholePercent(source.share)) + QLatin1Char('%');
        if (source.conversion)
            annotation += QStringLiteral(" · converts ") + AnalyticsFormat::percent(*source.conversion);
        // With no downloads from any source the longest is 0, so every length is set to 0 instead
        // of dividing by it.
        bars.append({.label = title(source.source),
                     .length = longest > 0 ? double(source.downloads) / double(longest) : 0,
                     .primary = source.source == TrafficSource::search,
                     .annotation = annotation});
    }
    return bars;
}

QList<AnalyticsCountryRow> AnalyticsModel::countryRows() const
{
    const QList<AnalyticsSummary::Territory> &top = memoSummary().topTerritories;
    // The first territory is taken as the largest, so fractions stay within 1 only while
    // topTerritories is ordered by downloads, highest first. The floor of 1 avoids dividing by
    // zero when the list is led by a territory with none.
    const double largest = double(std::max<qint64>(top.isEmpty() ? 1 : top.first().downloads, 1));
    QList<AnalyticsCountryRow> rows;
    for (const AnalyticsSummary::Territory &territory : top) {
        rows.append({.code = territory.code,
                     .name = locale().regionName(territory.code),
                     .fraction = double(territory.downloads) / largest,
                     .count = count(territory.downloads),
                     .share = {}});
    }
    return rows;
}

QList<AnalyticsImpactRow> AnalyticsModel::impactRows() const
{
    QList<AnalyticsImpactRow> rows;
    for (const AnalyticsSummary::Impact &impact : memoSummary().impacts) {
        AnalyticsImpactRow row{.label = impact.change.label,
                               .date = LocaleNames::mediumDate(impact.change.date),
                               .conversion = QStringLiteral("Conversion ") + conversionText(impact.before)
                                   + QStringLiteral(" → ") + conversionText(impact.after),
                               .change = {},
                               .falling = false,
                               .confident = impact.confident,
                               .badge = impact.confident ? QStringLiteral("Enough data") : QStringLiteral("Early signal")};
        // Without a computed change the row keeps an empty change and isn't marked as falling,
        // though its before and after rates are still shown.
        if (impact.conversionChange) {
            // The value is a fraction and the format forces a sign, so 0.12 is shown as "+12%".
            row.change = AnalyticsFormat::printf("%+.0f%%", *impact.conversionChange * 100);
            row.falling = *impact.conversionChange < 0;
        }
        rows.append(row);
    }
    return rows;
}

// --- trend ------------------------------------------------------------------------------------

void AnalyticsModel::setTrendMetric(const QString &metric)
{
    // Setting the current metric again sends no signal. For a new one the member is stored first,
    // so a listener that calls trend() from the signal already gets the new series.
    if (m_trendMetric == metric)
        return;
    m_trendMetric = metric;
    Q_EMIT trendMetricChanged();
}

QList<SettingsChoice> AnalyticsModel::trendChoices()
{
    // The values are the strings trend() compares with m_trendMetric. Anything it doesn't
    // recognise is drawn as downloads, so a value changed here must be changed there as well.
    return {{.title = QStringLiteral("Downloads"), .value = QStringLiteral("Downloads")},
            {.title = QStringLiteral("Impressions"), .value = QStringLiteral("Impressions")},
            {.title = QStringLiteral("Conversion"), .value = QStringLiteral("Conversion")}};
}

QList<SettingsChoice> AnalyticsModel::salesChoices()
{
    // setSalesDays() accepts only 7 and 28. Another choice added here has no effect until that
    // check allows it.
    return {{.title = QStringLiteral("7 days"), .value = QStringLiteral("7")},
            {.title = QStringLiteral("28 days"), .value = QStringLiteral("28")}};
}

// Turns the series into positions between 0 and 1: x runs from the first day to the last, and y
// from zero to a rounded top. Marks, points and rules share these two scales, so they line up at
// any drawing size.
AnalyticsTrend AnalyticsModel::trend() const
{
    // The days the card names: the last 28 with data, not the engine's longer series.
    const QList<AnalyticsSummary::Point> series = memoSummary().series.mid(std::max<qsizetype>(0, memoSummary().series.size() - 28));
    AnalyticsTrend shown;
    // An empty series still gets an axis marked 0 and 1, with no points, dates or rules. Returning
    // here also protects first() and last() below, which need at least one point.
    if (series.isEmpty()) {
        // The span is one day at the distant past: no change falls inside it.
        shown.valueMarks = {{.at = 0, .label = QStringLiteral("0")}, {.at = 1, .label = compact(1)}};
        return shown;
    }
    const bool conversion = m_trendMetric == QLatin1String("Conversion");
    // Conversion is in percent, not a fraction, so the axis steps and the "%.1f%%" labels work on
    // the same numbers. A day without impressions counts as 0 and doesn't break the line.
    const auto value = [&](const AnalyticsSummary::Point &point) -> double {
        if (conversion)
            return point.impressions > 0 ? double(point.downloads) / double(point.impressions) * 100 : 0;
        if (m_trendMetric == QLatin1String("Impressions"))
            return double(point.impressions);
        return double(point.downloads);
    };

    const QDateTime lo = series.first().date;
    const QDateTime end = series.last().date;
    // A series of one day would have no width. Stretching the end to at least a day after the
    // start keeps `span` above zero for the divisions below.
    const QDateTime hi = std::max(end, lo.addSecs(86400));
    const double span = double(lo.msecsTo(hi));
    const QDateTime mid = lo.addMSecs(lo.msecsTo(end) / 2);

    double highest = 0;
    for (const AnalyticsSummary::Point &point : series)
        highest = std::max(highest, value(point));
    // The top is the highest value rounded up to a whole step. A highest of 1,300 gives a step of
    // 500 and a top of 1,500, with marks at 0, 500, 1,000 and 1,500. If all values are zero, the
    // step is 0.5 and the top is held at one step, so nothing is divided by zero.
    const double step = niceStep(highest > 0 ? highest : 1);
    const double top = std::max(step, std::ceil(highest / step) * step);
    // Adding the step repeatedly gathers small rounding errors. The extra half step in the limit
    // keeps the top mark from being lost when the sum lands slightly above `top`.
    for (double mark = 0; mark <= top + step / 2; mark += step) {
        shown.valueMarks.append({.at = mark / top,
                                 .label = conversion ? AnalyticsFormat::printf("%.1f%%", mark) : compact(mark)});
    }
    for (const AnalyticsSummary::Point &point : series) {
        shown.xs.append(double(lo.msecsTo(point.date)) / span);
        shown.ys.append(value(point) / top);
    }
    // One mark a week, counted from the first day. For 28 days in a row they fall on days 0, 7, 14
    // and 21, so the last day itself has no mark.
    for (QDateTime day = lo; day <= hi; day = day.addDays(7))
        shown.dateMarks.append({.at = double(lo.msecsTo(day)) / span, .label = locale().dayKeyMonthDay(day)});

    // Accepts changes up to a day after the last point, so one made in the course of the last day
    // isn't dropped. Its position would pass the right edge, so x is held at 1.
    const QDateTime last = end.addSecs(86400);
    for (const StoreChange &change : storeChanges()) {
        if (change.date < lo || change.date > last)
            continue;
        // `trailing` is true for changes later than the middle of the series, which splits the
        // rules into a left and a right half.
        shown.rules.append({.x = std::min(1.0, double(lo.msecsTo(change.date)) / span),
                            .label = change.label,
                            .trailing = change.date > mid});
    }
    return shown;
}

// --- usage ------------------------------------------------------------------------------------

bool AnalyticsModel::usageShown() const
{
    return !memoCache().usage.isEmpty();
}

QString AnalyticsModel::usageWindow() const
{
    // Counts stored days with data, up to 28, and not calendar days. usageTiles() limits its
    // average in the same way, so this text describes the tiles.
    const qsizetype n = std::min<qsizetype>(memoCache().usage.size(), 28);
    return QStringLiteral("last ") + QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
        + QStringLiteral(" with data");
}

QString AnalyticsModel::usageDuration(qint64 seconds)
{
    // Minutes aren't carried into hours: 59 gives "59s", 60 gives "1m 0s" and 3,725 gives "62m
    // 5s".
    if (seconds < 60)
        return QString::number(seconds) + QLatin1Char('s');
    return QString::number(seconds / 60) + QStringLiteral("m ") + QString::number(seconds % 60) + QLatin1Char('s');
}

QList<AnalyticsTile> AnalyticsModel::usageTiles() const
{
    const AnalyticsCache &shown = memoCache();
    // The daily average divides by the days that exist, so 10 stored days are averaged over 10 and
    // not 28. With no days it shows a dash.
    const qint64 n = std::min<qsizetype>(shown.usage.size(), 28);
    const UsageDay totals = shown.usageTotals(28);
    const QString dash = QStringLiteral("—");
    // Average session time is total seconds over total sessions, so busy days weigh more than
    // quiet ones. Both averages are whole-number divisions that drop the remainder, and both show
    // a dash instead of dividing by zero.
    return {
        {.title = QStringLiteral("Sessions"), .value = count(totals.sessions), .note = {}},
        {.title = QStringLiteral("Active devices / day"), .value = n > 0 ? count(totals.activeDevices / n) : dash, .note = {}},
        {.title = QStringLiteral("Avg. session"),
         .value = totals.sessions > 0 ? usageDuration(totals.sessionSeconds / totals.sessions) : dash,
         .note = {}},
        {.title = QStringLiteral("Installs"), .value = count(totals.installs), .note = {}},
        {.title = QStringLiteral("Deletions"), .value = count(totals.deletions), .note = {}},
        {.title = QStringLiteral("Purchases"), .value = count(totals.purchases), .note = {}},
        {.title = QStringLiteral("Proceeds"), .value = currency(totals.proceedsUSD, QStringLiteral("USD"), 0), .note = {}},
    };
}

// --- sales card -------------------------------------------------------------------------------

void AnalyticsModel::setSalesDays(int days)
{
    // Lengths other than 7 and 28 are ignored without a signal, as is the current one, so
    // listeners hear only of real changes.
    if (m_salesDays == days || (days != 7 && days != 28))
        return;
    m_salesDays = days;
    Q_EMIT salesDaysChanged();
}

bool AnalyticsModel::hasVendorNumber() const
{
    return memoCache().vendorNumber.has_value();
}

bool AnalyticsModel::hasSales() const
{
    return !memoCache().sales.isEmpty();
}

QString AnalyticsModel::salesLoadTitle() const
{
    return m_busy == QLatin1String("sales") ? QStringLiteral("Loading…") : QStringLiteral("↻");
}

QString AnalyticsModel::showDownloadsTitle() const
{
    return m_busy == QLatin1String("sales") ? QStringLiteral("Loading…") : QStringLiteral("Show downloads");
}

QString AnalyticsModel::salesEmptyLine() const
{
    return m_busy == QLatin1String("sales") ? QStringLiteral("Loading the last 35 days from Sales and Trends…")
                                            : QStringLiteral("No sales reports yet. Apple publishes each day's report the next day.");
}

SalesDay AnalyticsModel::salesTotals() const
{
    // The tiles and the country list both take their totals from here, so a change of m_salesDays
    // moves them together.
    return memoCache().salesTotals(m_salesDays);
}

QString AnalyticsModel::proceedsText(const QMap<QString, double> &proceeds)
{
    // Amounts in different currencies are never added up. The largest is shown and the others are
    // only counted: USD 40, EUR 25.50 and JPY 0 give the 40 dollars followed by " +1".
    QList<std::pair<QString, double>> kept;
    for (auto it = proceeds.cbegin(); it != proceeds.cend(); ++it) {
        // Only exact zeros are dropped. Negative amounts stay and sort to the end.
        if (it.value() != 0)
            kept.append({it.key(), it.value()});
    }
    // Ranks by the bare number, with no exchange rates. The stable sort leaves equal amounts in
    // the map's key order, so the currency shown doesn't switch between calls.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    if (kept.isEmpty())
        return QStringLiteral("—");
    QString text = currency(kept.first().second, kept.first().first, 2);
    if (kept.size() > 1)
        text += QStringLiteral(" +") + QString::number(kept.size() - 1);
    return text;
}

QList<AnalyticsTile> AnalyticsModel::salesTiles() const
{
    const SalesDay totals = salesTotals();
    return {
        {.title = QStringLiteral("Downloads"), .value = count(totals.downloads), .note = QStringLiteral("first-time")},
        {.title = QStringLiteral("Redownloads"), .value = count(totals.redownloads), .note = QStringLiteral("same Apple ID again")},
        {.title = QStringLiteral("Updates"), .value = count(totals.updates), .note = {}},
        {.title = QStringLiteral("In-app purchases"), .value = count(totals.iapUnits), .note = {}},
        {.title = QStringLiteral("Proceeds"), .value = proceedsText(totals.proceeds), .note = QStringLiteral("after Apple's share")},
    };
}

QString AnalyticsModel::flag(const QString &code)
{
    // Only two-letter codes can form a flag. Anything else gives an empty string, and the caller
    // still shows the region's name.
    if (code.size() != 2)
        return {};
    QString flag;
    for (const char32_t scalar : Text::uppered(code).toUcs4()) {
        // Moves A–Z onto Unicode's regional indicator symbols, a pair of which is drawn as a flag:
        // "A" is 65, and 65 + 127397 is U+1F1E6. The offset fits capitals only, hence the
        // uppercasing first.
        const char32_t shifted = scalar + 127397;
        if (shifted <= 0x10FFFF)
            flag.append(QString::fromUcs4(&shifted, 1));
    }
    return flag;
}

QList<AnalyticsCountryRow> AnalyticsModel::salesCountries() const
{
    const SalesDay totals = salesTotals();
    QList<std::pair<QString, qint64>> entries;
    for (auto it = totals.countries.cbegin(); it != totals.countries.cend(); ++it)
        entries.append({it.key(), it.value()});
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    if (entries.isEmpty())
        return {};
    // After sorting, the first entry is the largest and sets the full bar. The floor of 1 keeps
    // the division valid when that entry is zero or below.
    const double top = entries.first().second > 1 ? double(entries.first().second) : 1;
    // The bar compares with the top country, the share with all downloads. With 200 downloads, 80
    // in one country and 20 in the next, the bars are 1 and 0.25 and the shares 40% and 10%.
    const double total = double(std::max<qint64>(totals.downloads, 1));
    QList<AnalyticsCountryRow> rows;
    // At most 12 countries are listed, but shares are still taken of the full total, so they
    // needn't add up to 100%.
    for (const auto &[code, units] : entries.mid(0, 12)) {
        rows.append({.code = code,
                     .name = flag(code) + QLatin1Char(' ') + locale().regionName(code),
                     .fraction = std::max(0.0, double(units) / top),
                     .count = count(units),
                     .share = QString::number(AnalyticsFormat::wholePercent(double(units) / total)) + QLatin1Char('%')});
    }
    return rows;
}

QString AnalyticsModel::salesNoCountries() const
{
    return QStringLiteral("No downloads in the last ") + QString::number(m_salesDays) + QStringLiteral(" days.");
}

QString AnalyticsModel::salesFootnote() const
{
    const AnalyticsCache &shown = memoCache();
    QString text = QStringLiteral("Last ") + QString::number(m_salesDays)
        + QStringLiteral(" complete days Apple has published (Pacific time). Vendor ") + shown.vendorNumber.value_or(QString())
        + QLatin1Char('.');
    // The time of the check is left out until sales have been refreshed at least once.
    if (shown.salesRefreshedAt)
        text += QStringLiteral(" Checked ") + LocaleNames::relativeDate(*shown.salesRefreshedAt, now()) + QLatin1Char('.');
    return text;
}

bool AnalyticsModel::canShowDownloads(const QString &text) const
{
    // Needs an idle model and text from which vendorDigits() gets something, so the button stays
    // off while any action is running, not only a sales load.
    return !m_busy && !vendorDigits(text).isEmpty();
}

// --- insights and questions -------------------------------------------------------------------

bool AnalyticsModel::hasInsights() const
{
    return memoCache().insights.has_value();
}

QString AnalyticsModel::insightsSubtitle() const
{
    const std::optional<AnalyticsInsights> &insights = memoCache().insights;
    if (!insights)
        return QStringLiteral("What the numbers mean for your listing, and what to do next.");
    const QString last = memoSummary().lastDate.value_or(QString());
    // The two days are compared as text, so basedOn and lastDate must be written in the same
    // format. When they differ, the line tells the user that the insights are older than the
    // numbers on the page.
    return QStringLiteral("Based on data to ") + insights->basedOn
        + (insights->basedOn == last ? QString() : QStringLiteral(" · newer data since")) + QLatin1Char('.');
}

QString AnalyticsModel::insightsHeadline() const
{
    const std::optional<AnalyticsInsights> &insights = memoCache().insights;
    return insights ? insights->headline : QString();
}

QList<AnalyticsKindRow> AnalyticsModel::insightRows() const
{
    QList<AnalyticsKindRow> rows;
    const std::optional<AnalyticsInsights> &insights = memoCache().insights;
    if (!insights)
        return rows;
    for (const AnalyticsInsights::Item &item : insights->items) {
        AnalyticsKindRow row = kindRow(item.kind, item.title, item.detail);
        // The arrow is added only when there is an action, so a row without one keeps an empty
        // string and not a lone arrow.
        if (item.action)
            row.action = QStringLiteral("→ ") + *item.action;
        rows.append(row);
    }
    return rows;
}

QString AnalyticsModel::insightsButtonTitle() const
{
    if (m_busy == QLatin1String("nobi"))
        return QStringLiteral("Reading…");
    // Once insights exist, the button offers to ask again, and insightsButtonStyle() changes from
    // "ink" to "line" on the same condition.
    return hasInsights() ? QStringLiteral("↻ Ask again") : QStringLiteral("✦ Ask Nobi");
}

QString AnalyticsModel::insightsButtonStyle() const
{
    return hasInsights() ? QStringLiteral("line") : QStringLiteral("ink");
}

QList<AnalyticsQuestionEntry> AnalyticsModel::questionEntries() const
{
    QList<AnalyticsQuestionEntry> entries;
    for (const AnalyticsQA &qa : memoCache().questions) {
        QStringList steps;
        for (const QString &step : qa.steps)
            steps.append(QStringLiteral("→ ") + step);
        entries.append({.id = qa.id.toString(QUuid::WithoutBraces), .question = qa.question, .answer = qa.answer, .steps = steps});
    }
    return entries;
}

bool AnalyticsModel::canAsk(const QString &question) const
{
    // Surrounding spaces don't count towards the three characters, so "  ok  " is still too short.
    return !m_busy && Text::characterCount(Text::trimmedWhitespace(question)) >= 3;
}

bool AnalyticsModel::send(const QString &question)
{
    // Returns false only when another action is running, so the caller can keep the typed
    // question. True means it was passed to ask(), not that an answer has arrived. The minimum
    // length is tested in canAsk() and not here.
    if (m_busy)
        return false;
    ask(question);
    return true;
}
