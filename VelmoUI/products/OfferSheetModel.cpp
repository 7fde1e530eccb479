/*
 * Holds the choices of one introductory offer and turns them into a draft for the owner's save
 * callback. load() reads the countries first and then the price points, announcing each result
 * through stateChanged; the choose methods and setPeriods() change a field and emit the same
 * signal. submit() copies the choices, looks up the other countries' price points for a paid offer
 * and awaits the callback. m_saving ties these together: while it is set the inputs ignore changes
 * and canSave() is false. Both coroutines watch the model through a QPointer, because it can be
 * destroyed while they wait.
 */
#include "products/OfferSheetModel.h"

#include "products/CommerceCall.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include "Writer.h"

#include <algorithm>

// The order must match typeLabels(): chooseModeAt() and modeIndex() link a label to its mode by
// position alone.
const QStringList &OfferSheetModel::modes()
{
    static const QStringList list{freeTrial, payAsYouGo, payUpFront};
    return list;
}

const QStringList &OfferSheetModel::lengths()
{
    static const QStringList list{QStringLiteral("THREE_DAYS"),   QStringLiteral("ONE_WEEK"),
                                  QStringLiteral("TWO_WEEKS"),    QStringLiteral("ONE_MONTH"),
                                  QStringLiteral("TWO_MONTHS"),   QStringLiteral("THREE_MONTHS"),
                                  QStringLiteral("SIX_MONTHS"),   QStringLiteral("ONE_YEAR")};
    return list;
}

QString OfferSheetModel::lengthWords(const QString &duration)
{
    QStringList words = duration.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.toLower();
    return words.join(QLatin1Char(' '));
}

OfferSheetModel::OfferSheetModel(AppModel *app, ImportedListing::CommerceItem item, QList<IntroOffer> replacing,
                                 Save save, QObject *parent)
    : QObject(parent), m_app(app), m_item(std::move(item)), m_replacing(std::move(replacing)), m_save(std::move(save))
{
    // A changed offer starts from the old one's terms; its price and countries are chosen afresh.
    if (!m_replacing.isEmpty()) {
        // Only the first replaced offer seeds the sheet, so where the replaced offers differ, the
        // terms of the others are not shown. A duration that lengths() does not have is still kept
        // and sent; lengthIndex() is then -1.
        const IntroOffer &first = m_replacing.first();
        m_mode = first.mode;
        m_duration = first.duration;
        // Clamped as qint64 before the cast, so a value too large for int ends at 12 instead of
        // wrapping round; 0 becomes 1.
        m_periods = int(std::clamp<qint64>(first.periods, minPeriods, maxPeriods));
    }
}

QString OfferSheetModel::title() const
{
    return m_replacing.isEmpty() ? QStringLiteral("New introductory offer") : QStringLiteral("Change offer");
}

QStringList OfferSheetModel::typeLabels()
{
    return {QStringLiteral("Free trial"), QStringLiteral("Pay as you go"), QStringLiteral("Pay up front")};
}

QStringList OfferSheetModel::lengthLabels()
{
    QStringList labels;
    for (const QString &length : lengths())
        labels.append(lengthWords(length));
    return labels;
}

QStringList OfferSheetModel::priceLabels() const
{
    // Row 0 is a placeholder, which puts the point at position i in row i + 1. priceIndex() and
    // choosePointAt() rely on the same shift.
    QStringList labels{m_points.isEmpty() ? QStringLiteral("Loading…") : QStringLiteral("Choose")};
    for (const PricePoint &point : m_points)
        labels.append(point.customerPrice);
    return labels;
}

int OfferSheetModel::priceIndex() const
{
    if (m_pointID.isEmpty())
        return 0;
    // A chosen point at position 2 gives row 3. An ID that is not in the list falls back to the
    // placeholder row.
    const auto found = std::find_if(m_points.cbegin(), m_points.cend(),
                                    [this](const PricePoint &point) { return point.id == m_pointID; });
    return found == m_points.cend() ? 0 : int(found - m_points.cbegin()) + 1;
}

QString OfferSheetModel::countriesNote() const
{
    const qsizetype count = m_countries.size();
    return QStringLiteral("Applies in ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" country where ") : QStringLiteral(" countries where ")) + m_item.name +
           QStringLiteral(" sells. New subscribers only, once per subscription group.");
}

QString OfferSheetModel::saveTitle() const
{
    return m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save offer");
}

bool OfferSheetModel::canSave() const
{
    // The country list is empty until load() has filled it and after a failed read, so this also
    // blocks a free trial in both cases.
    if (m_saving || m_countries.isEmpty())
        return false;
    return m_mode == freeTrial || !m_pointID.isEmpty();
}

void OfferSheetModel::chooseModeAt(int index)
{
    if (index >= 0 && index < modes().size())
        chooseMode(modes().at(index));
}

void OfferSheetModel::chooseMode(const QString &mode)
{
    // The chosen price point is left alone here, so switching to a free trial and back keeps the
    // price. submit() ignores it for a free trial.
    if (m_saving || !modes().contains(mode) || mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT stateChanged();
}

void OfferSheetModel::chooseLengthAt(int index)
{
    if (m_saving || index < 0 || index >= lengths().size())
        return;
    m_duration = lengths().at(index);
    Q_EMIT stateChanged();
}

void OfferSheetModel::setPeriods(int periods)
{
    if (m_saving)
        return;
    // Out-of-range input is pulled in rather than refused: 0 gives 1 and 40 gives 12. The signal
    // goes out even when the value stays the same, so a bound control reads the clamped number
    // again.
    m_periods = std::clamp(periods, minPeriods, maxPeriods);
    Q_EMIT stateChanged();
}

void OfferSheetModel::choosePointAt(int index)
{
    // Undoes the row shift of priceLabels(): row 0 clears the choice, row 3 takes the point at
    // position 2, and the last valid row equals the number of points, hence the <= below.
    if (index == 0)
        choosePoint(QString());
    else if (index > 0 && index <= m_points.size())
        choosePoint(m_points.at(index - 1).id);
}

void OfferSheetModel::choosePoint(const QString &pointID)
{
    if (m_saving)
        return;
    m_pointID = pointID;
    Q_EMIT stateChanged();
}

QCoro::Task<> OfferSheetModel::load()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    const QPointer<OfferSheetModel> self(this);
    const QString productID = m_item.id;
    Writer writer(*call->client, call->sleeper);
    QStringList all;
    const ASCResult<QList<Territory>> territories = co_await writer.territories();
    if (territories) {
        for (const Territory &territory : territories.value())
            all.append(territory.id);
    }
    // The model may have been destroyed during the wait; members must not be touched before this
    // check, which is repeated after each co_await.
    if (!self)
        co_return;
    const ASCResult<std::optional<Writer::ProductAvailability>> availability =
        co_await writer.productAvailability(productID, Writer::CommerceKind::subscription);
    if (!self)
        co_return;
    // A failed territory read matters only when the product has no availability of its own. If it
    // has one, that list is used and the full list is not needed.
    if (!availability || (!availability.value() && !territories)) {
        // Unknown is not "every country": with no countries the offer cannot be saved.
        m_countries.clear();
        // error() is asked of the read that failed; when both failed, the availability's error is
        // the one shown.
        m_error = QStringLiteral("Couldn't read the countries: ") +
                  failureSentence(availability ? territories.error() : availability.error(),
                                  QStringLiteral("App Store Connect didn't answer."));
    } else if (availability.value()) {
        // Sorted, so the creations start in a steady order.
        m_countries = QStringList(availability.value()->territories.cbegin(), availability.value()->territories.cend());
        m_countries.sort();
    } else {
        // The product has no availability record, and the check above has made sure that the
        // territories were read, so it gets the full list.
        m_countries = all;
    }
    // Announced before the price points are requested: the countries show at once, and a free
    // trial can be saved without waiting for prices.
    Q_EMIT stateChanged();
    const ASCResult<QList<PricePoint>> points = co_await writer.subscriptionPricePoints(productID, baseTerritory);
    if (!self)
        co_return;
    // A failed price read leaves an empty list and still counts as loaded; m_error is not set for
    // it.
    m_points = points ? points.value() : QList<PricePoint>();
    m_loaded = true;
    Q_EMIT stateChanged();
}

void OfferSheetModel::startSubmit()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle. submit() checks m_saving itself, but not the rest of canSave(), so that
    // has to happen here.
    if (canSave())
        submit();
}

void OfferSheetModel::cancel()
{
    // submit() looks at this flag once, after the prices are read. When the owner's save has
    // already begun, cancelling only asks for the sheet to be closed.
    if (m_saving)
        m_cancelled = true;
    Q_EMIT closeRequested();
}

QStringList OfferSheetModel::unpriced(const QStringList &countries, const QMap<QString, QString> &pricePoints)
{
    QStringList missing;
    // Keeps the order of the countries, so the sentence built from the result names the first ones
    // in that order.
    for (const QString &country : countries) {
        if (!pricePoints.contains(country))
            missing.append(country);
    }
    return missing;
}

QString OfferSheetModel::unpricedSentence(const QStringList &unpriced)
{
    const qsizetype count = unpriced.size();
    // Names at most three countries: five missing ones read "No price for 5 countries (A, B, C,
    // …), so nothing was changed."
    QStringList named = unpriced.mid(0, 3);
    if (count > named.size())
        named.append(QStringLiteral("…"));
    return QStringLiteral("No price for ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" country") : QStringLiteral(" countries")) + QStringLiteral(" (") +
           named.join(QStringLiteral(", ")) + QStringLiteral("), so nothing was changed.");
}

QCoro::Task<> OfferSheetModel::submit()
{
    if (m_saving)
        co_return;
    // What goes out is fixed now: edits made while the prices are read change nothing.
    IntroOfferDraft draft{.mode = m_mode,
                          .duration = m_duration,
                          .periods = m_mode == payAsYouGo ? m_periods : 1,
                          .countries = m_countries,
                          .pricePoints = {}};
    const QString pointID = m_pointID;
    // A copy held in this coroutine's frame keeps the callback and what it captured alive while it
    // is awaited, even if the model is destroyed meanwhile.
    const Save save = m_save;
    const QPointer<OfferSheetModel> self(this);
    m_saving = true;
    m_cancelled = false;
    m_error.reset();
    Q_EMIT stateChanged();
    // A slot connected to stateChanged may have deleted the model, and m_app is read next.
    if (!self)
        co_return;

    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (draft.mode != freeTrial && call && !pointID.isEmpty()) {
        // The chosen point is itself the base territory's price. It goes in first, so an
        // equalization for the same territory would replace it.
        draft.pricePoints.insert(baseTerritory, pointID);
        Writer writer(*call->client, call->sleeper);
        const ASCResult<QList<TerritoryPrice>> equalizations = co_await writer.subscriptionPriceEqualizations(pointID);
        if (!self)
            co_return;
        std::optional<QString> problem;
        if (!equalizations) {
            problem = QStringLiteral("Couldn't read the other countries' prices, so nothing was changed. ") +
                      equalizations.error().errorDescription();
        } else {
            for (const TerritoryPrice &price : equalizations.value())
                draft.pricePoints.insert(price.territory, price.pricePointID);
            // One gap stops the whole offer: with countries USA, FRA and JPN and points for USA
            // and FRA only, JPN is reported and the save is not called.
            if (const QStringList missing = unpriced(draft.countries, draft.pricePoints); !missing.isEmpty())
                problem = unpricedSentence(missing);
        }
        if (problem) {
            // Releases the inputs, so the sheet stays open with the message and the user can
            // choose another price or try again.
            m_saving = false;
            m_error = problem;
            Q_EMIT stateChanged();
            co_return;
        }
    }
    // The last point at which Cancel has an effect. It is tested for a free trial too, but there
    // nothing has been awaited since the flag was reset.
    if (m_cancelled) {
        m_saving = false;
        Q_EMIT stateChanged();
        co_return;
    }
    auto saving = save(std::move(draft));
    co_await saving;
    // The owner's save may close the sheet, and the model can be gone by the time it finishes.
    if (!self)
        co_return;
    m_saving = false;
    Q_EMIT stateChanged();
}
