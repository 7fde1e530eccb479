/*
 * Holds the form for a new win-back offer or offer code, decides whether it can be submitted and
 * carries out the creation. The setters store the input and emit stateChanged, with limits on the
 * stepped values, and canCreate() judges the whole. loadPricePoints() fills the price picker,
 * while the choice is kept by id in m_pointID. create() starts runCreate(), which takes a snapshot
 * through inputs(), reads the countries and the price for each territory, and then sends a single
 * create call. m_saving blocks a second create and cancel() meanwhile, and done is emitted only
 * after success.
 */
#include "products/NewOfferSheetModel.h"

#include "products/CommerceCall.h"
#include "products/OfferWording.h"

#include "app/AppModel.h"

#include "Clock.h"
#include "Writer.h"
#include "text/Text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

NewOfferSheetModel::NewOfferSheetModel(AppModel *app, QString subscriptionID, bool winBack, QDateTime now, QObject *parent)
    : QObject(parent), m_app(app), m_subscriptionID(std::move(subscriptionID)), m_winBack(winBack), m_shownAt(std::move(now))
{
    m_start = m_shownAt.date().addDays(1);
    // addMonths() falls back to the last day of a shorter month: a form shown on 31 December
    // starts on 1 January and ends on the last day of February.
    m_end = m_shownAt.date().addMonths(2);
}

// chooseModeAt() takes a position in this list, so its order must match modeLabels().
const QStringList &NewOfferSheetModel::modes()
{
    static const QStringList values{QStringLiteral("FREE_TRIAL"), QStringLiteral("PAY_AS_YOU_GO"),
                                    QStringLiteral("PAY_UP_FRONT")};
    return values;
}

QStringList NewOfferSheetModel::modeLabels()
{
    // One label for each entry of modes(), in the same order; a change to one list needs the same
    // change to the other.
    return {QStringLiteral("Free"), QStringLiteral("Discount each period"), QStringLiteral("One-off price")};
}

const QStringList &NewOfferSheetModel::durations()
{
    static const QStringList values{QStringLiteral("THREE_DAYS"),   QStringLiteral("ONE_WEEK"),
                                    QStringLiteral("TWO_WEEKS"),    QStringLiteral("ONE_MONTH"),
                                    QStringLiteral("TWO_MONTHS"),   QStringLiteral("THREE_MONTHS"),
                                    QStringLiteral("SIX_MONTHS"),   QStringLiteral("ONE_YEAR")};
    return values;
}

QStringList NewOfferSheetModel::durationLabels()
{
    // Built by walking durations(), so the labels can't get out of step with the positions
    // chooseDurationAt() accepts.
    QStringList labels;
    for (const QString &duration : durations())
        labels.append(OfferWording::offerDurationWords(duration));
    return labels;
}

QString NewOfferSheetModel::title() const
{
    return m_winBack ? QStringLiteral("New win-back offer") : QStringLiteral("New offer code");
}

QString NewOfferSheetModel::namePlaceholder() const
{
    return m_winBack ? QStringLiteral("Name (only you see it), e.g. Come back for 50% off")
                     : QStringLiteral("Name (only you see it), e.g. Spring promo");
}

void NewOfferSheetModel::setName(const QString &name)
{
    // Setting the same name again emits nothing, so a text field bound to it doesn't cause
    // needless updates.
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::chooseModeAt(int index)
{
    if (index < 0 || index >= modes().size())
        return;
    // A chosen price point and the periods survive a change of mode. inputs() leaves out what the
    // new mode doesn't use, so switching back restores them.
    m_mode = modes().at(index);
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::chooseDurationAt(int index)
{
    if (index < 0 || index >= durations().size())
        return;
    m_duration = durations().at(index);
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::stepPeriods(int by)
{
    // Stays within 1 to 12 whatever the step: 11 stepped by 5 gives 12.
    m_periods = std::clamp(m_periods + by, 1, 12);
    Q_EMIT stateChanged();
}

QStringList NewOfferSheetModel::priceLabels() const
{
    // Entry 0 is a placeholder and not a price, so each point sits one place further on here than
    // in m_points. priceIndex() and choosePointAt() allow for that shift.
    QStringList labels{m_points.isEmpty() ? QStringLiteral("Loading…") : QStringLiteral("Choose")};
    for (const PricePoint &point : m_points)
        labels.append(point.customerPrice);
    return labels;
}

// Finds the chosen id in the list: a match at position 2 of m_points gives 3. With no choice, or
// an id that isn't in the list, the result is 0, the placeholder.
int NewOfferSheetModel::priceIndex() const
{
    for (qsizetype index = 0; index < m_points.size(); ++index) {
        if (m_points.at(index).id == m_pointID)
            return int(index) + 1;
    }
    return 0;
}

void NewOfferSheetModel::choosePointAt(int index)
{
    // The placeholder, a negative index and one past the end all clear the choice. Index 3 picks
    // m_points.at(2).
    if (index <= 0 || index > m_points.size())
        choosePoint(QString());
    else
        choosePoint(m_points.at(index - 1).id);
}

void NewOfferSheetModel::choosePoint(const QString &pointID)
{
    m_pointID = pointID;
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::setNewSubs(bool on)
{
    m_newSubs = on;
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::setReturning(bool on)
{
    m_returning = on;
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::setCurrent(bool on)
{
    m_current = on;
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::setReplacesIntro(bool on)
{
    m_replacesIntro = on;
    Q_EMIT stateChanged();
}

namespace {

QString months(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" month") : QStringLiteral(" months"));
}

} // namespace

QString NewOfferSheetModel::paidLabel() const
{
    return QStringLiteral("Paid for at least ") + months(m_paidMonths);
}

QString NewOfferSheetModel::lapsedMinLabel() const
{
    return QStringLiteral("Left at least ") + months(m_lapsedMin) + QStringLiteral(" ago");
}

void NewOfferSheetModel::stepPaidMonths(int by)
{
    // Stays within 1 to 24 months.
    m_paidMonths = std::clamp(m_paidMonths + by, 1, 24);
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::stepLapsedMin(int by)
{
    // Each lapsed bound limits the other. With both at 3, raising the minimum has no effect until
    // the maximum goes up. std::clamp needs its lower limit not to exceed the upper one, so 1 ≤
    // m_lapsedMin ≤ m_lapsedMax ≤ 60 must hold on entry, and both steppers preserve it.
    m_lapsedMin = std::clamp(m_lapsedMin + by, 1, m_lapsedMax);
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::stepLapsedMax(int by)
{
    m_lapsedMax = std::clamp(m_lapsedMax + by, m_lapsedMin, 60);
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::stepStart(int days)
{
    m_start = std::max(m_start.addDays(days), earliestStart());
    // Moving the start checks the end again. The end is only ever pushed later here, so moving the
    // start back doesn't pull it along.
    m_end = std::max(m_end, earliestEnd());
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::stepEnd(int days)
{
    m_end = std::max(m_end.addDays(days), earliestEnd());
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::setHasEnd(bool on)
{
    // m_end keeps its date while the end is switched off; inputs() then sends no end, and
    // switching it on again brings the date back.
    m_hasEnd = on;
    Q_EMIT stateChanged();
}

void NewOfferSheetModel::setPromote(bool on)
{
    m_promote = on;
    Q_EMIT stateChanged();
}

QString NewOfferSheetModel::createTitle() const
{
    return m_saving ? QStringLiteral("Creating…") : QStringLiteral("Create in App Store Connect");
}

bool NewOfferSheetModel::canCreate() const
{
    // A name made only of white space counts as empty.
    if (m_saving || Text::trimmedWhitespace(m_name).isEmpty())
        return false;
    // The paid modes need a price point; a free trial takes its base price from the subscription
    // in runCreate().
    if (m_mode != QLatin1String("FREE_TRIAL") && m_pointID.isEmpty())
        return false;
    // An offer code needs at least one audience. A win-back offer doesn't use these three
    // switches, so it passes without them.
    return m_winBack || m_newSubs || m_returning || m_current;
}

NewOfferSheetModel::Inputs NewOfferSheetModel::inputs() const
{
    // Values that the mode doesn't use are replaced here. With m_periods at 3 and a point chosen,
    // a free trial is taken as 1 period with an empty point id, while pay as you go keeps both.
    Inputs taken{.name = m_name,
                 .mode = m_mode,
                 .duration = m_duration,
                 .periods = m_mode == QLatin1String("PAY_AS_YOU_GO") ? m_periods : 1,
                 .pointID = m_mode == QLatin1String("FREE_TRIAL") ? QString() : m_pointID,
                 .eligibilities = {},
                 .replacesIntro = m_replacesIntro,
                 .paidMonths = m_paidMonths,
                 .lapsedMin = m_lapsedMin,
                 .lapsedMax = m_lapsedMax,
                 .start = m_start,
                 .end = m_hasEnd ? std::optional<QDate>(m_end) : std::nullopt,
                 .promote = m_promote};
    if (m_newSubs)
        taken.eligibilities.append(QStringLiteral("NEW"));
    if (m_returning)
        taken.eligibilities.append(QStringLiteral("EXPIRED"));
    if (m_current)
        taken.eligibilities.append(QStringLiteral("EXISTING"));
    return taken;
}

QString NewOfferSheetModel::dateText(QDate date)
{
    // A fixed locale keeps the digits and the format the same whatever the user's settings are,
    // since this text is sent to the server.
    return QLocale(QStringLiteral("en_US_POSIX")).toString(date, QStringLiteral("yyyy-MM-dd"));
}

// Builds an id from the name and the time. "Come back for 50% off!" at epoch second 1700012345
// becomes "come_back_for_50_off_12345".
QString NewOfferSheetModel::offerIdentifier(const QString &name, const QDateTime &now)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    // A run of other characters, accented letters included, turns into one underscore. A name
    // without a plain letter or digit leaves an empty base, so only the underscore and the number
    // remain.
    QString base = name.toLower().replace(others, QStringLiteral("_"));
    while (base.startsWith(QLatin1Char('_')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('_')))
        base.chop(1);
    const qint64 seconds = now.toSecsSinceEpoch();
    // At most 66 characters: 60 of the name, the underscore and up to 5 digits. The number isn't
    // padded and repeats after 100000 seconds. Adding 100000 before the second remainder keeps it
    // from going negative for times before 1970: -1 gives 99999.
    return base.left(60) + QLatin1Char('_') + QString::number(((seconds % 100000) + 100000) % 100000);
}

// Completes the list with the base territory, then keeps the rows of the countries on sale. No set
// at all keeps every row, whereas an empty set keeps none.
QList<TerritoryPrice> NewOfferSheetModel::territoryPrices(QList<TerritoryPrice> equalizations, const QString &basePointID,
                                                          const std::optional<QSet<QString>> &available)
{
    const bool hasBase = std::any_of(equalizations.cbegin(), equalizations.cend(),
                                     [](const TerritoryPrice &row) { return row.territory == baseTerritory(); });
    // The added row points at the base price point itself and has no customer price text. It goes
    // through the filter below like the others, so it is dropped when the base territory isn't on
    // sale.
    if (!hasBase)
        equalizations.append(TerritoryPrice{.territory = baseTerritory(),
                                            .currency = QStringLiteral("USD"),
                                            .customerPrice = QString(),
                                            .pricePointID = basePointID});
    if (!available)
        return equalizations;
    QList<TerritoryPrice> kept;
    for (const TerritoryPrice &row : std::as_const(equalizations)) {
        if (available->contains(row.territory))
            kept.append(row);
    }
    return kept;
}

QCoro::Task<> NewOfferSheetModel::loadPricePoints()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    const QPointer<NewOfferSheetModel> self(this);
    Writer writer(*call->client, call->sleeper);
    // Built before the co_await expression, so that no temporary for a by-value argument arises
    // inside it, which GCC 12 mishandles.
    QString territory = baseTerritory();
    const ASCResult<QList<PricePoint>> read = co_await writer.subscriptionPricePoints(m_subscriptionID, std::move(territory));
    if (!self)
        co_return;
    m_points = read ? read.value() : QList<PricePoint>();
    Q_EMIT stateChanged();
}

QDateTime NewOfferSheetModel::now() const
{
    // The app's own clock comes first where there is one; the system time in UTC is the fallback.
    const Clock *clock = m_app ? m_app->services().clock : nullptr;
    return clock ? clock->now() : QDateTime::currentDateTimeUtc();
}

void NewOfferSheetModel::create()
{
    if (canCreate())
        runCreate();
}

void NewOfferSheetModel::cancel()
{
    // Ignored during a create, so the form stays open to show how it ended.
    if (m_saving)
        return;
    Q_EMIT closeRequested();
}

QCoro::Task<> NewOfferSheetModel::runCreate()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || m_saving)
        co_return;
    // Edits made while the create runs belong to the next one.
    const Inputs taken = inputs();
    // Copied because the form may be gone after an await. The reads and the create call use only
    // these locals and the snapshot.
    const QString subscriptionID = m_subscriptionID;
    const bool winBack = m_winBack;
    // Destroying the form doesn't stop the creation: the steps go on to the create call, and only
    // the reporting back is skipped.
    const QPointer<NewOfferSheetModel> self(this);
    m_saving = true;
    m_error.reset();
    Q_EMIT stateChanged();
    // From here on a failing step has to leave through this function. Returning without it would
    // keep m_saving set, and both create() and cancel() would stay blocked.
    const auto fail = [self](const QString &sentence) {
        if (!self)
            return;
        self->m_error = sentence;
        self->m_saving = false;
        Q_EMIT self->stateChanged();
    };
    Writer writer(*call->client, call->sleeper);

    QString basePoint = taken.pointID;
    // A free trial has no chosen point, so the subscription's own price in the base territory
    // serves as the base for the other territories.
    if (taken.mode == QLatin1String("FREE_TRIAL")) {
        QString territory = baseTerritory();
        const ASCResult<std::optional<QString>> price = co_await writer.subscriptionPrices(subscriptionID, std::move(territory));
        if (!price) {
            fail(price.error().errorDescription());
            co_return;
        }
        // The read worked but found no price, so there is nothing to derive the territory rows
        // from.
        if (!price.value()) {
            fail(QStringLiteral("Set the subscription's price first."));
            co_return;
        }
        basePoint = *price.value();
    }
    std::optional<QSet<QString>> available;
    const auto availability = co_await writer.productAvailability(subscriptionID, Writer::CommerceKind::subscription);
    if (!availability) {
        // Unknown is not "every country": nothing is sent.
        fail(QStringLiteral("Couldn't read the countries: ") + availability.error().errorDescription());
        co_return;
    }
    // Without an availability record the set stays unset, and territoryPrices() then keeps every
    // territory.
    if (availability.value())
        available = availability.value()->territories;
    const ASCResult<QList<TerritoryPrice>> equalized = co_await writer.subscriptionPriceEqualizations(basePoint);
    if (!equalized) {
        fail(equalized.error().errorDescription());
        co_return;
    }
    // Both kinds of offer send these same rows, one price point for each territory kept.
    const QList<TerritoryPrice> prices = territoryPrices(equalized.value(), basePoint, available);

    ASCResult<QString> created = QString();
    if (winBack) {
        // If the form is gone its clock can't be reached, so the system time is used for the id.
        const QDateTime now = self ? self->now() : QDateTime::currentDateTimeUtc();
        // Only the reference name is cut to 65 characters. offerIdentifier() gets the full name
        // and shortens it by its own rule.
        QString referenceName = Text::prefix(taken.name, 65);
        QString offerID = offerIdentifier(taken.name, now);
        QString startDate = dateText(taken.start);
        std::optional<QString> endDate = taken.end ? std::optional<QString>(dateText(*taken.end)) : std::nullopt;
        created = co_await writer.createWinBackOffer(
            subscriptionID, std::move(referenceName), std::move(offerID), taken.mode, taken.duration, taken.periods,
            Writer::WinBackEligibility{.paidMonths = taken.paidMonths,
                                       .minMonthsSinceLastSubscribed = taken.lapsedMin,
                                       .maxMonthsSinceLastSubscribed = taken.lapsedMax},
            std::move(startDate), std::move(endDate), taken.promote, prices);
    } else {
        // An offer code takes the name uncut and the audiences; the dates, the months and the
        // promote switch belong to the win-back call alone.
        created = co_await writer.createOfferCode(subscriptionID, taken.name, taken.eligibilities, taken.replacesIntro,
                                                  taken.mode, taken.duration, taken.periods, prices);
    }
    if (!created) {
        fail(created.error().errorDescription());
        co_return;
    }
    if (!self)
        co_return;
    // Cleared before done is emitted, so a listener finds the form idle again.
    m_saving = false;
    Q_EMIT stateChanged();
    // A slot connected to stateChanged may have deleted the form, and emitting done would then
    // touch freed memory.
    if (!self)
        co_return;
    // The message quotes the start date that was sent, not m_start, which may have been edited
    // during the create.
    Q_EMIT done(winBack ? QStringLiteral("Win-back offer created. Apple shows it to eligible people from ")
                              + dateText(taken.start) + QLatin1Char('.')
                        : QStringLiteral("Offer code created. Use “Get codes…” to make codes to share."));
}
