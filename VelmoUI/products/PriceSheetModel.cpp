/*
 * Drives price setting as a chain: a base country loads its points, a chosen point loads its
 * preview, and the save sends base, point and preview together. Restarting a link clears or
 * invalidates what follows it, and each coroutine takes a generation number before it suspends so
 * that it can tell afterwards whether it was overtaken. The labels, notes and button states are
 * worked out from the members whenever they are read, so a change shows only once stateChanged is
 * emitted. Handlers of that signal may delete the model, which is why the coroutines check a
 * QPointer after emitting and after awaiting.
 */
#include "products/PriceSheetModel.h"

#include "Territory.h"
#include "text/Phrase.h"

#include <QPointer>

#include <algorithm>

// The position in this list is the row that baseIndex() reports and chooseBaseAt() takes. "USA"
// has to stay in it, because m_base starts there and a base missing from the list would give index
// -1.
const QStringList &PriceSheetModel::baseTerritories()
{
    static const QStringList ids{QStringLiteral("USA"), QStringLiteral("GBR"), QStringLiteral("DEU"), QStringLiteral("FRA"), QStringLiteral("CAN"), QStringLiteral("AUS"),
                                 QStringLiteral("JPN"), QStringLiteral("IND"), QStringLiteral("BRA"), QStringLiteral("MEX"), QStringLiteral("ESP"), QStringLiteral("ITA"),
                                 QStringLiteral("NLD"), QStringLiteral("KOR"), QStringLiteral("CHN"), QStringLiteral("SGP"), QStringLiteral("CHE"), QStringLiteral("SWE")};
    return ids;
}

// Loads nothing itself: until open() is called there are no points and no preview.
PriceSheetModel::PriceSheetModel(QString title, std::optional<QString> currentNote, bool explainsPerCountry,
                                 Source source, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_currentNote(std::move(currentNote)),
      m_explainsPerCountry(explainsPerCountry), m_source(std::move(source))
{
}

QList<PriceChoice> PriceSheetModel::baseChoices()
{
    QList<PriceChoice> choices;
    for (const QString &id : baseTerritories())
        choices.append({id, Territory::englishName(id)});
    return choices;
}

// Row 0 is a placeholder with an empty value, and the points follow in the order of m_points.
// priceIndex() and choosePointAt() count on exactly one row before the points.
QList<PriceChoice> PriceSheetModel::priceChoices() const
{
    // "Loading…" only while the points load: an empty or failed answer is said in the error line.
    const QString first = m_loadingPoints       ? QStringLiteral("Loading…")
                          : m_points.isEmpty() ? QStringLiteral("No prices")
                                               : QStringLiteral("Choose");
    QList<PriceChoice> choices{{QString(), first}};
    for (const PricePoint &point : m_points)
        choices.append({point.id, point.customerPrice});
    return choices;
}

QStringList PriceSheetModel::baseLabels()
{
    QStringList labels;
    for (const PriceChoice &choice : baseChoices())
        labels.append(choice.label);
    return labels;
}

QStringList PriceSheetModel::priceLabels() const
{
    QStringList labels;
    for (const PriceChoice &choice : priceChoices())
        labels.append(choice.label);
    return labels;
}

void PriceSheetModel::chooseBaseAt(int index)
{
    if (index >= 0 && index < baseTerritories().size())
        chooseBase(baseTerritories().at(index));
}

// Undoes the shift made by the placeholder: row 0 clears the choice and row 3 takes
// m_points.at(2). With 5 points, row 5 is the last one accepted; rows beyond it and negative ones
// are ignored.
void PriceSheetModel::choosePointAt(int index)
{
    if (index == 0)
        choosePoint(QString());
    else if (index > 0 && index <= m_points.size())
        choosePoint(m_points.at(index - 1).id);
}

// A point at position 2 is row 3. With no point chosen the loop finds nothing and the
// placeholder's row 0 is returned.
int PriceSheetModel::priceIndex() const
{
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if (m_points.at(i).id == m_pointID)
            return int(i) + 1;
    }
    return 0;
}

QString PriceSheetModel::explanation() const
{
    return m_explainsPerCountry
               ? QStringLiteral("Subscriptions are priced per country. Velmo sets each country to Apple's equivalent of your base "
                 "price; you can see every one below before saving.")
               : QStringLiteral("App Store Connect sets every other country from your base price (taxes and currency included). "
                 "This is what they'll pay.");
}

// A price of "9.99" with currency "EUR" reads "9.99 EUR", and proceeds of "8.49" read "you get
// 8.49". The rows keep the order in which the preview came.
QList<PricePreviewRow> PriceSheetModel::previewRows() const
{
    QList<PricePreviewRow> rows;
    rows.reserve(m_preview.size());
    for (const TerritoryPrice &price : m_preview) {
        rows.append({.country = Territory::englishName(price.territory),
                     .price = price.customerPrice + QLatin1Char(' ') + price.currency,
                     .proceeds = price.proceeds ? QStringLiteral("you get ") + *price.proceeds : QString(),
                     .base = price.territory == m_base});
    }
    return rows;
}

QString PriceSheetModel::countLine() const
{
    return Phrase::counted(m_preview.size(), u"country", u"countries");
}

// An empty m_preview alone is not enough, since it is also empty before a first load ends or after
// that load fails. Only a successful load sets m_previewPointID to the chosen point, so the two
// ids tell "no equivalents" from "not known yet".
bool PriceSheetModel::equalizedIntoNone() const
{
    return !m_pointID.isEmpty() && m_previewPointID == m_pointID && m_preview.isEmpty();
}

QString PriceSheetModel::noEqualizationsNote() const
{
    if (!equalizedIntoNone())
        return {};
    const QString base = Territory::englishName(m_base);
    return m_explainsPerCountry
               ? QStringLiteral("App Store Connect sent no equivalent prices for other countries, so saving sets ") +
                     base + QStringLiteral(" only. Other countries keep the prices they have.")
               : QStringLiteral("App Store Connect sent no equivalent prices to preview. Saving sets ") + base +
                     QStringLiteral("; App Store Connect works out the other countries from it.");
}

// Emitting only on a real change keeps a two-way binding from notifying itself again and again.
void PriceSheetModel::setPreserve(bool preserve)
{
    if (m_preserve == preserve)
        return;
    m_preserve = preserve;
    Q_EMIT stateChanged();
}

// With m_saving at (3, 40) this reads "Saving 3 of 40…"; outside a save it is empty.
QString PriceSheetModel::savingLabel() const
{
    if (!m_saving)
        return {};
    return QStringLiteral("Saving ") + QString::number(m_saving->first) + QStringLiteral(" of ") + QString::number(m_saving->second) + QStringLiteral("…");
}

// Looks the id up in the current list, so a choice counts only while its point is still loaded.
// The caller gets a copy, which stays valid when m_points is replaced.
std::optional<PricePoint> PriceSheetModel::selectedPoint() const
{
    const auto found = std::find_if(m_points.cbegin(), m_points.cend(),
                                    [this](const PricePoint &point) { return point.id == m_pointID; });
    if (found == m_points.cend())
        return std::nullopt;
    return *found;
}

QString PriceSheetModel::saveTitle() const
{
    const std::optional<PricePoint> point = selectedPoint();
    if (!point)
        return QStringLiteral("Save price…");
    return QStringLiteral("Save ") + point->customerPrice + QStringLiteral(" in ") + Territory::englishName(m_base) + QStringLiteral("…");
}

bool PriceSheetModel::canSave() const
{
    // A preview still showing an earlier point's prices is not saved with this point; one read
    // for it that holds no country saves the base country alone.
    return selectedPoint() && m_previewPointID == m_pointID && !m_saving;
}

// Built from the current choice each time it is read, not from what was chosen when the question
// was asked. Without a chosen point the price is left blank.
Confirmation PriceSheetModel::confirmation() const
{
    const std::optional<PricePoint> point = selectedPoint();
    const QString paid = QStringLiteral("Customers pay ") + (point ? point->customerPrice : QString()) +
                         QStringLiteral(" in ") + Territory::englishName(m_base);
    // With nothing above, the message says what happens elsewhere instead of pointing at it.
    const QString elsewhere = !equalizedIntoNone() ? QStringLiteral(" and the equivalents above everywhere else, starting now.")
                              : m_explainsPerCountry ? QStringLiteral(", starting now. Other countries keep the prices they have.")
                                                     : QStringLiteral(" and App Store Connect's equivalents everywhere else, "
                                                                      "starting now.");
    return {.title = QStringLiteral("Change the price in App Store Connect?"),
            .message = paid + elsewhere,
            .confirmTitle = QStringLiteral("Save price")};
}

// The first load runs up to its first suspension before the second starts. No point is chosen by
// then, so loadPreview() only clears the preview state and returns.
void PriceSheetModel::open()
{
    loadPoints();
    loadPreview();
}

// Choosing the present base again does nothing, because a reload would throw away the chosen
// point. m_base is set first, as loadPoints() reads it.
void PriceSheetModel::chooseBase(const QString &territoryID)
{
    if (!baseTerritories().contains(territoryID) || territoryID == m_base)
        return;
    m_base = territoryID;
    loadPoints();
}

void PriceSheetModel::choosePoint(const QString &pointID)
{
    if (pointID == m_pointID)
        return;
    // An empty id skips this check: it is the way to choose nothing, and loadPreview() then
    // empties the preview.
    if (!pointID.isEmpty() && std::none_of(m_points.cbegin(), m_points.cend(),
                                           [&](const PricePoint &point) { return point.id == pointID; }))
        return;
    m_pointID = pointID;
    loadPreview();
}

QCoro::Task<> PriceSheetModel::loadPoints()
{
    const quint64 generation = ++m_pointsGeneration;
    const QPointer<PriceSheetModel> self(this);
    // A new base drops the chosen point and the preview with it; a preview load under way is stale.
    m_points.clear();
    m_pointID.clear();
    m_preview.clear();
    m_previewPointID.clear();
    ++m_previewGeneration;
    // The overtaken preview load returns before it reaches its own reset of this flag, so
    // loading() would stay true unless it is cleared here.
    m_loadingPreview = false;
    m_loadingPoints = true;
    if (m_pointsFailed) {
        m_error.reset();
        m_pointsFailed = false;
    }
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    const Expected<QList<PricePoint>, QString> points = co_await m_source.loadPoints(m_base);
    // If a second base is chosen while the first still loads, the generations are, say, 1 and 2.
    // The first answer finds 1 against 2 and leaves without touching the points, the error or the
    // loading flag, which now belong to the second load.
    if (!self || generation != m_pointsGeneration)
        co_return;
    if (points)
        m_points = points.value();
    else
        m_error = QStringLiteral("Couldn't load prices: ") + points.error();
    if (points && m_points.isEmpty())
        m_error = QStringLiteral("App Store Connect has no prices for ") + Territory::englishName(m_base) +
                  QStringLiteral(". Try another base country.");
    // A successful but empty answer counts as failed too, so that its message goes away when the
    // next base country is loaded.
    m_pointsFailed = !points || m_points.isEmpty();
    m_loadingPoints = false;
    Q_EMIT stateChanged();
}

QCoro::Task<> PriceSheetModel::loadPreview()
{
    // Counted up even when no point is chosen, so that clearing the choice also drops the answer
    // of a load still under way.
    const quint64 generation = ++m_previewGeneration;
    const std::optional<PricePoint> point = selectedPoint();
    if (!point) {
        m_preview.clear();
        m_previewPointID.clear();
        m_loadingPreview = false;
        Q_EMIT stateChanged();
        co_return;
    }
    // The previous preview stays on screen until the new one comes, but cannot be saved meanwhile.
    const QPointer<PriceSheetModel> self(this);
    m_loadingPreview = true;
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    const Expected<QList<TerritoryPrice>, QString> preview = co_await m_source.loadEqualizations(*point);
    if (!self || generation != m_previewGeneration)
        co_return;
    if (preview) {
        m_preview = preview.value();
        // Takes the id from the copy made before the wait, so the preview is marked with the point
        // it was read for. This is what makes canSave() true; after a failure the old mark stays
        // and saving remains blocked.
        m_previewPointID = point->id;
    } else {
        m_error = QStringLiteral("Couldn't load other countries: ") + preview.error();
    }
    m_loadingPreview = false;
    Q_EMIT stateChanged();
}

void PriceSheetModel::askToSave()
{
    if (!canSave())
        return;
    m_confirm = true;
    Q_EMIT stateChanged();
}

void PriceSheetModel::cancelConfirmation()
{
    m_confirm = false;
    Q_EMIT stateChanged();
}

void PriceSheetModel::confirmSave()
{
    m_confirm = false;
    Q_EMIT stateChanged();
    save();
}

// Checks the conditions of canSave() again, since the choice or the preview may have changed while
// the confirmation was open.
QCoro::Task<> PriceSheetModel::save()
{
    const std::optional<PricePoint> point = selectedPoint();
    if (!point || m_saving || m_previewPointID != m_pointID)
        co_return;
    const quint64 generation = ++m_saveGeneration;
    const QPointer<PriceSheetModel> self(this);
    // The base country alone is one to save.
    m_saving = std::pair(0, m_explainsPerCountry ? std::max(int(m_preview.size()), 1) : 1);
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    // Reports arrive on the main thread, queued; one for an earlier save, or after this one ended, is dropped.
    Progress progress = [self, generation](int done, int total) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, done, total] {
                // m_saving is empty once a save has ended, which stops its late reports. The
                // generation stops them when another save has begun since and m_saving is set
                // again.
                if (!self || !self->m_saving || generation != self->m_saveGeneration)
                    return;
                self->m_saving = std::pair(done, total);
                Q_EMIT self->stateChanged();
            },
            Qt::QueuedConnection);
    };
    const std::optional<QString> failure =
        co_await m_source.save(m_base, *point, m_preview, m_preserve, std::move(progress));
    if (!self)
        co_return;
    // Cleared on failure as well, so the sheet stays open with its choice and the save can be
    // tried again.
    m_saving.reset();
    if (failure)
        m_error = failure;
    Q_EMIT stateChanged();
    // self is checked once more because a handler of the signal just emitted may have deleted the
    // model.
    if (self && !failure)
        Q_EMIT closeRequested();
}
