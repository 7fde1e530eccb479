/*
 * Groups a subscription's introductory offer records into rows and runs each change to them as a
 * coroutine that ends with a fresh read. The intents either park a pending choice that confirm()
 * carries out, or open a sheet whose save comes back through replace(). addFreeTrial(), remove()
 * and replace() wrap their Writer call in a Work function for perform(), which holds m_write while
 * it runs and then calls load(). m_reads and m_writes number the reads and writes, so a late
 * result can be told from a current one. The coroutines hold a QPointer to the model and test it
 * after an await, because the model can be destroyed while they are suspended.
 */
#include "products/IntroOffersEditorModel.h"

#include "products/CommerceCall.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/ConnectionModel.h"

#include <QHash>

#include <algorithm>

namespace {

QString countries(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" country") : QStringLiteral(" countries"));
}

// Deletions first, then the creation, which runs even when some deletions failed; the failures in
// that order. Every awaited call is a named task: GCC 12 mishandles temporaries with by-value
// arguments inside a co_await expression.
QCoro::Task<QStringList> replaceOffers(Writer &writer, QString subscriptionID, QStringList replacedIDs,
                                       IntroOfferDraft draft, Writer::Progress progress)
{
    QStringList failures;
    // Adding a new offer passes no ids, so only the creation runs.
    if (!replacedIDs.isEmpty()) {
        auto deleting = writer.deleteIntroOffers(replacedIDs, progress);
        failures = co_await deleting;
    }
    auto creating = writer.createIntroOffers(subscriptionID, draft.mode, draft.duration, draft.periods, draft.countries,
                                             draft.pricePoints, progress);
    // Appending keeps a deletion failure ahead of any creation failure, and failureSentence()
    // quotes the first entry.
    failures += co_await creating;
    co_return failures;
}

} // namespace

IntroOffersEditorModel::IntroOffersEditorModel(QObject *parent) : QObject(parent) {}

void IntroOffersEditorModel::setApp(AppModel *app)
{
    m_app = app;
    // Without this, a second call would leave the previous app's connection still signalling this
    // model. On the first call the handle is empty and nothing happens.
    disconnect(m_connectionWatch);
    // canAdd() depends on the connection, whose changes don't pass through this model, so they are
    // forwarded as stateChanged.
    if (auto *connection = app ? dynamic_cast<ConnectionModel *>(app->connection()) : nullptr)
        m_connectionWatch =
            connect(connection, &ConnectionModel::isConnectedChanged, this, &IntroOffersEditorModel::stateChanged);
    Q_EMIT stateChanged();
}

void IntroOffersEditorModel::setItem(const ImportedListing::CommerceItem &item)
{
    const bool subscription = CommerceCalls::kind(item) == Writer::CommerceKind::subscription;
    // The kind counts as well as the id: the same id under another kind is treated as another
    // item.
    const bool another = item.id != m_item.id || subscription != m_subscription;
    // Stored even when the item is the same one, so the next sheet opens with its latest details
    // while the list, error and open sheet stay as they are.
    m_item = item;
    m_subscription = subscription;
    if (!another)
        return;
    // Makes a read still under way for the previous item fail its check in load(). It has to
    // happen here because load() isn't called for an item that is no subscription. m_write is left
    // alone, so a running write still blocks a new one.
    ++m_reads;
    m_offers.clear();
    m_loaded = false;
    m_error.reset();
    m_removing.reset();
    m_quickTrial.reset();
    closeSheet();
    Q_EMIT stateChanged();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    if (subscription)
        load();
}

bool IntroOffersEditorModel::canAdd() const
{
    return CommerceCalls::connected(m_app) && !writing();
}

QString IntroOffersEditorModel::emptyNote()
{
    return QStringLiteral("None. A free trial is how a subscription offers “try before you pay”.");
}

QList<QuickTrial> IntroOffersEditorModel::quickTrials()
{
    return {{QStringLiteral("THREE_DAYS"), QStringLiteral("3 days")},
            {QStringLiteral("ONE_WEEK"), QStringLiteral("1 week")},
            {QStringLiteral("ONE_MONTH"), QStringLiteral("1 month")}};
}

QString IntroOffersEditorModel::offerText(const IntroOffer &offer)
{
    const QString words = OfferSheetModel::lengthWords(offer.duration);
    if (offer.mode == OfferSheetModel::freeTrial)
        return QStringLiteral("Free trial · ") + words;
    if (offer.mode == OfferSheetModel::payUpFront)
        return QStringLiteral("Pay up front · ") + words;
    // Any mode other than the two above ends up here, and this is the only text that shows the
    // number of periods.
    return QStringLiteral("Pay as you go · ") + words + QStringLiteral(" × ") + QString::number(offer.periods);
}

// Collects records by key in order of first appearance, then puts larger groups first. Records
// with keys A, B, B, C form the groups A(1), B(2), C(1) and come out as B, A, C.
QList<IntroOfferRow> IntroOffersEditorModel::rowsOf(const QList<IntroOffer> &offers)
{
    QList<QList<IntroOffer>> groups;
    // Maps a key to its position in groups. The positions hold only until the sort below, after
    // which the map isn't used.
    QHash<QString, qsizetype> index;
    for (const IntroOffer &offer : offers) {
        const QString key = offer.groupKey();
        const auto found = index.constFind(key);
        if (found == index.cend()) {
            index.insert(key, groups.size());
            groups.append({offer});
        } else {
            groups[*found].append(offer);
        }
    }
    // The stable sort keeps groups of equal size in order of first appearance, so equal rows don't
    // swap places between two calls on the same records.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const QList<IntroOffer> &a, const QList<IntroOffer> &b) { return a.size() > b.size(); });
    QList<IntroOfferRow> rows;
    for (const QList<IntroOffer> &group : std::as_const(groups)) {
        rows.append({.id = group.first().id,
                     .text = offerText(group.first()) + QStringLiteral(" · in ") + countries(group.size()),
                     .records = group});
    }
    return rows;
}

// Looks the id up in rows rebuilt from the current records. An id from an older list finds
// nothing, and the callers then do nothing.
std::optional<IntroOfferRow> IntroOffersEditorModel::row(const QString &rowID) const
{
    for (const IntroOfferRow &row : rowsOf(m_offers)) {
        if (row.id == rowID)
            return row;
    }
    return std::nullopt;
}

QString IntroOffersEditorModel::failureSentence(const QStringList &failures)
{
    // Each failure string counts as one country. value(0) gives an empty string for an empty list,
    // where at(0) would be out of range.
    return countries(failures.size()) + QStringLiteral(" failed. First problem: ") + failures.value(0);
}

// The quick trial is tested before the removal, the same order as in confirm(). The two must
// agree, or the user would confirm one action and get the other. With nothing pending the result
// is a default Confirmation.
Confirmation IntroOffersEditorModel::confirmation() const
{
    if (m_quickTrial)
        return {.title = QStringLiteral("Add a ") + m_quickTrial->label +
                         QStringLiteral(" free trial in every country this sells in?"),
                .message = QStringLiteral("New subscribers get it once per subscription group. It goes live with the "
                                          "subscription; on an approved one it applies right away."),
                .confirmTitle = QStringLiteral("Add free trial")};
    if (m_removing)
        return {.title = QStringLiteral("Remove this offer in ") + countries(m_removing->size()) + QLatin1Char('?'),
                .message = QStringLiteral("New subscribers stop seeing it right away. People already in the offer keep it."),
                .confirmTitle = QStringLiteral("Remove offer"),
                .destructive = true};
    return {};
}

void IntroOffersEditorModel::add()
{
    if (canAdd())
        openSheet({});
}

void IntroOffersEditorModel::change(const QString &rowID)
{
    if (!canChange())
        return;
    if (const std::optional<IntroOfferRow> found = row(rowID))
        openSheet(found->records);
}

void IntroOffersEditorModel::openSheet(const QList<IntroOffer> &replacing)
{
    // One sheet at a time: a second request while one is open is ignored.
    if (m_sheet)
        return;
    // The ids are fixed when the sheet opens, so a list read again meanwhile doesn't change which
    // records the save deletes.
    QStringList replacedIDs;
    for (const IntroOffer &offer : replacing)
        replacedIDs.append(offer.id);
    const QPointer<IntroOffersEditorModel> self(this);
    m_sheet = new OfferSheetModel(
        m_app, m_item, replacing,
        [self, replacedIDs](IntroOfferDraft draft) -> QCoro::Task<> {
            if (!self)
                co_return;
            // Captures live in the stored callable, not in the coroutine's frame. They are
            // therefore used only before the await, and replace() takes its arguments by value.
            auto replacing = self->replace(std::move(draft), replacedIDs);
            co_await replacing;
        },
        this);
    connect(m_sheet, &OfferSheetModel::closeRequested, this, &IntroOffersEditorModel::closeSheet);
    Q_EMIT stateChanged();
    m_sheet->load();
}

void IntroOffersEditorModel::closeSheet()
{
    if (!m_sheet)
        return;
    // A submit under way keeps its model until it ends; it reports to a closed sheet.
    OfferSheetModel *sheet = m_sheet;
    // Cleared before anything is signalled, so sheet() already gives null to whoever reacts to
    // stateChanged.
    m_sheet = nullptr;
    disconnect(sheet, nullptr, this, nullptr);
    // The sheet is released with deleteLater because this can run inside its own closeRequested
    // signal or, through replace(), inside its submit callback. While saving, the sheet itself is
    // the context of the connection, so the clean-up doesn't depend on this model.
    if (sheet->isSaving())
        connect(sheet, &OfferSheetModel::stateChanged, sheet, [sheet] {
            if (!sheet->isSaving())
                sheet->deleteLater();
        });
    else
        sheet->deleteLater();
    Q_EMIT stateChanged();
}

void IntroOffersEditorModel::askToRemove(const QString &rowID)
{
    if (!canChange())
        return;
    if (const std::optional<IntroOfferRow> found = row(rowID)) {
        // Copies the records, so the question and the deletion cover what was listed when the user
        // asked, even if the list is read again before the answer.
        m_removing = found->records;
        Q_EMIT stateChanged();
    }
}

void IntroOffersEditorModel::askQuickTrial(int index)
{
    const QList<QuickTrial> trials = quickTrials();
    if (!canAdd() || index < 0 || index >= trials.size())
        return;
    m_quickTrial = trials.at(index);
    Q_EMIT stateChanged();
}

void IntroOffersEditorModel::confirm()
{
    if (m_quickTrial) {
        // Copied out because the reset below destroys the stored value. Clearing the pending
        // choice before the write starts also keeps a second confirm() from repeating it.
        const QString duration = m_quickTrial->duration;
        m_quickTrial.reset();
        Q_EMIT stateChanged();
        addFreeTrial(duration);
    } else if (m_removing) {
        QStringList ids;
        for (const IntroOffer &offer : std::as_const(*m_removing))
            ids.append(offer.id);
        m_removing.reset();
        Q_EMIT stateChanged();
        remove(ids);
    }
}

void IntroOffersEditorModel::cancelConfirmation()
{
    if (!confirming())
        return;
    m_quickTrial.reset();
    m_removing.reset();
    Q_EMIT stateChanged();
}

QCoro::Task<> IntroOffersEditorModel::load()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || !m_subscription || m_item.id.isEmpty())
        co_return;
    // Takes a new number, which outdates any earlier read. If read 4 is waiting when setItem()
    // raises the count to 5 and this read takes 6, the answer to read 4 is dropped.
    const quint64 read = ++m_reads;
    const QPointer<IntroOffersEditorModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const ASCResult<QList<IntroOffer>> offers = co_await writer.introOffers(m_item.id);
    if (!self || read != m_reads)
        co_return;
    m_offers = offers ? offers.value() : QList<IntroOffer>();
    // Set when the read ends, whether it succeeded or not.
    m_loaded = true;
    Q_EMIT stateChanged();
}

QCoro::Task<> IntroOffersEditorModel::perform(Work work)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    // m_write is the lock. No await lies between this test and setting it below, so two writes
    // can't both get through.
    if (!call || m_write)
        co_return;
    const QPointer<IntroOffersEditorModel> self(this);
    const quint64 write = ++m_writes;
    m_write = write;
    m_error.reset();
    m_progress.reset();
    Q_EMIT stateChanged();
    // A local of this coroutine, so it stays alive across the await for the work that takes it by
    // reference.
    Writer writer(*call->client, call->sleeper);
    Writer::Progress progress = [self, write](int done, int total) {
        if (self)
            self->reportProgress(write, done, total);
    };
    auto working = work(writer, std::move(progress));
    const QStringList failures = co_await working;
    if (!self)
        co_return;
    // Released before the list is read again, so the controls come back on as soon as the write
    // has ended.
    m_write.reset();
    m_progress.reset();
    if (!failures.isEmpty())
        m_error = failureSentence(failures);
    Q_EMIT stateChanged();
    // Tested again because a slot connected to stateChanged may have deleted the model.
    if (!self)
        co_return;
    auto reading = load();
    co_await reading;
}

void IntroOffersEditorModel::reportProgress(quint64 write, int done, int total)
{
    // Each report is its own turn of the event loop; one that lands after its write ended is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, write, done, total] {
            // An empty m_write differs from every number. A report of write 3 is dropped both
            // after write 3 has ended and while write 4 runs.
            if (m_write != write)
                return;
            m_progress = std::pair(done, total);
            Q_EMIT stateChanged();
        },
        Qt::QueuedConnection);
}

void IntroOffersEditorModel::countriesSaved()
{
    // Only the message about missing countries is cleared; another error stays, and with no error
    // set the comparison also returns here.
    if (m_error != noCountries())
        return;
    m_error.reset();
    Q_EMIT stateChanged();
}

QCoro::Task<> IntroOffersEditorModel::addFreeTrial(QString duration)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    // An early test that saves a needless read. perform() tests again, since another write can
    // start during the await below.
    if (!call || m_write)
        co_return;
    const QPointer<IntroOffersEditorModel> self(this);
    // Copied before the await, so switching the item meanwhile doesn't send the trial to another
    // subscription.
    const QString subscriptionID = m_item.id;
    QStringList territories;
    {
        Writer writer(*call->client, call->sleeper);
        const ASCResult<std::optional<Writer::ProductAvailability>> availability =
            co_await writer.productAvailability(subscriptionID, Writer::CommerceKind::subscription);
        if (!self)
            co_return;
        if (!availability) {
            m_error = QStringLiteral("Couldn't read the countries: ") +
                      ::failureSentence(availability.error(), QStringLiteral("App Store Connect didn't answer."));
            Q_EMIT stateChanged();
            co_return;
        }
        // No availability at all is not an error: the list stays empty and ends in the "choose
        // countries" message below.
        if (availability.value())
            territories = QStringList(availability.value()->territories.cbegin(), availability.value()->territories.cend());
    }
    // The territories come from a set with no fixed order; sorting sends them in the same order
    // each time.
    territories.sort();
    if (territories.isEmpty()) {
        m_error = noCountries();
        Q_EMIT stateChanged();
        co_return;
    }
    Work work = [subscriptionID, duration, territories](Writer &writer, Writer::Progress progress) {
        // A free trial is sent as one period and without price points.
        return writer.createIntroOffers(subscriptionID, OfferSheetModel::freeTrial, duration, 1, territories, {},
                                        std::move(progress));
    };
    auto writing = perform(std::move(work));
    co_await writing;
}

QCoro::Task<> IntroOffersEditorModel::remove(QStringList offerIDs)
{
    Work work = [offerIDs](Writer &writer, Writer::Progress progress) {
        return writer.deleteIntroOffers(offerIDs, std::move(progress));
    };
    auto writing = perform(std::move(work));
    co_await writing;
}

QCoro::Task<> IntroOffersEditorModel::replace(IntroOfferDraft draft, QStringList replacedIDs)
{
    const QPointer<IntroOffersEditorModel> self(this);
    // Closed first, so progress and errors appear in the editor. Closing emits stateChanged, whose
    // slots may delete this model, hence the test that follows.
    closeSheet();
    if (!self)
        co_return;
    if (!CommerceCalls::call(m_app))
        co_return;
    // Deleting first is only safe once the new offer can be created everywhere it is going.
    if (draft.mode != OfferSheetModel::freeTrial) {
        // Must come before perform(), whose work starts with the deletions. One country without a
        // price point stops the whole save.
        if (const QStringList missing = OfferSheetModel::unpriced(draft.countries, draft.pricePoints); !missing.isEmpty()) {
            m_error = OfferSheetModel::unpricedSentence(missing);
            Q_EMIT stateChanged();
            co_return;
        }
    }
    const QString subscriptionID = m_item.id;
    Work work = [subscriptionID, replacedIDs, draft](Writer &writer, Writer::Progress progress) {
        return replaceOffers(writer, subscriptionID, replacedIDs, draft, std::move(progress));
    };
    auto writing = perform(std::move(work));
    co_await writing;
}
