/*
 * Shows in which countries a product sells, as read from App Store Connect, and sends the new
 * choice made in a picker. A new product id clears the row and starts a read that fetches the list
 * of territories first and the product's availability second. The read and the save both compare a
 * generation counter after waiting, before they touch the row, so an answer for a product no
 * longer shown changes nothing. A successful save becomes the row's state without another read.
 */
#include "products/ProductCountriesModel.h"

#include "products/CommerceCall.h"
#include "products/CountryPickerModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/ConnectionModel.h"

ProductCountriesModel::ProductCountriesModel(QObject *parent) : QObject(parent) {}

void ProductCountriesModel::setApp(AppModel *app)
{
    m_app = app;
    // The watch on the previous connection ends first, so that only the current app's connection
    // drives stateChanged. With a null app no new watch is made.
    disconnect(m_connectionWatch);
    if (auto *connection = app ? dynamic_cast<ConnectionModel *>(app->connection()) : nullptr)
        m_connectionWatch = connect(connection, &ConnectionModel::isConnectedChanged, this, &ProductCountriesModel::stateChanged);
    Q_EMIT stateChanged();
}

void ProductCountriesModel::setItem(const ImportedListing::CommerceItem &item)
{
    // Compared before the assignment overwrites the old id. The same id with other fields, such as
    // a new name, is stored without a new read and leaves an open picker alone.
    const bool another = item.id != m_item.id;
    m_item = item;
    if (!another)
        return;
    reset();
    load();
}

void ProductCountriesModel::reset()
{
    closePicker();
    // Makes a load or save still waiting for the old product leave the row alone, even when the
    // load that follows returns early.
    ++m_generation;
    m_territories.clear();
    m_selected.clear();
    m_newTerritories = true;
    m_known = false;
    m_readFailure.reset();
    Q_EMIT stateChanged();
}

QString ProductCountriesModel::summary() const
{
    // A failure goes first because a failed read of the territories leaves m_known as it was.
    if (m_readFailure)
        return *m_readFailure;
    if (!m_known)
        return QStringLiteral("Not set yet (required before review)");
    QString text = QString::number(m_selected.size()) + QStringLiteral(" of ") + QString::number(m_territories.size());
    if (m_newTerritories)
        text += QStringLiteral(" · new countries added automatically");
    return text;
}

bool ProductCountriesModel::canEdit() const
{
    // The connection is asked afresh on each call, which is why setApp() forwards
    // isConnectedChanged as stateChanged.
    return !m_territories.isEmpty() && !m_readFailure && CommerceCalls::connected(m_app);
}

QCoro::Task<> ProductCountriesModel::load()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || m_item.id.isEmpty())
        co_return;
    // Of two overlapping reads of the same product, only the later one may write its result.
    const quint64 generation = ++m_generation;
    const QString productID = m_item.id;
    const Writer::CommerceKind kind = CommerceCalls::kind(m_item);
    const QPointer<ProductCountriesModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const auto failure = [](const ASCError &error) {
        return QStringLiteral("Couldn't read the countries: ") +
               failureSentence(error, QStringLiteral("App Store Connect didn't answer."));
    };
    m_readFailure.reset();
    const ASCResult<QList<Territory>> territories = co_await writer.territories();
    // The pointer is tested first: m_generation is a member and can't be read once the object is
    // gone.
    if (!self || generation != m_generation)
        co_return;
    m_territories = territories ? territories.value() : QList<Territory>();
    if (!territories)
        m_readFailure = failure(territories.error());
    Q_EMIT stateChanged();
    if (!territories)
        co_return;
    const ASCResult<std::optional<Writer::ProductAvailability>> availability =
        co_await writer.productAvailability(productID, kind);
    if (!self || generation != m_generation)
        co_return;
    if (!availability) {
        // Not "no availability": what the product sells in is unknown, so nothing is proposed.
        m_selected.clear();
        m_known = false;
        m_readFailure = failure(availability.error());
    } else if (availability.value()) {
        m_selected = availability.value()->territories;
        m_newTerritories = availability.value()->availableInNewTerritories;
        m_known = true;
    } else {
        // Never set: every territory proposed, nothing claimed.
        m_selected.clear();
        for (const Territory &territory : std::as_const(m_territories))
            m_selected.insert(territory.id);
        // Keeps summary() saying that the choice is missing, although m_selected now holds every
        // territory for the picker to start from.
        m_known = false;
    }
    Q_EMIT stateChanged();
}

void ProductCountriesModel::retry()
{
    if (m_readFailure)
        load();
}

void ProductCountriesModel::edit()
{
    if (!canEdit() || m_picker)
        return;
    const QPointer<ProductCountriesModel> self(this);
    m_picker = new CountryPickerModel(
        QStringLiteral("Countries for ") + m_item.name, m_territories, m_selected, m_newTerritories,
        [self](QSet<QString> selected, bool newTerritories) -> QCoro::Task<std::optional<QString>> {
            if (!self)
                co_return CommerceCalls::connectFirst();
            co_return co_await self->save(std::move(selected), newTerritories);
        },
        this);
    connect(m_picker, &CountryPickerModel::closeRequested, this, &ProductCountriesModel::closePicker);
    Q_EMIT stateChanged();
}

void ProductCountriesModel::closePicker()
{
    if (!m_picker)
        return;
    CountryPickerModel *picker = m_picker;
    // Cleared before the signals below, so editing() is already false when they arrive and a
    // nested call ends at the guard above.
    m_picker = nullptr;
    disconnect(picker, nullptr, this, nullptr);
    // A picker that is saving has to outlive its save, so its deletion waits until isSaving()
    // turns false. Deletion is deferred in both cases because this method can run inside the
    // picker's own closeRequested signal.
    if (picker->isSaving())
        connect(picker, &CountryPickerModel::stateChanged, picker, [picker] {
            if (!picker->isSaving())
                picker->deleteLater();
        });
    else
        picker->deleteLater();
    Q_EMIT stateChanged();
}

QCoro::Task<std::optional<QString>> ProductCountriesModel::save(QSet<QString> selected, bool newTerritories)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return CommerceCalls::connectFirst();
    // Only read here, not raised as in load(): a save needs to notice a change of product but
    // replaces no running read.
    const quint64 generation = m_generation;
    const QString productID = m_item.id;
    const QPointer<ProductCountriesModel> self(this);
    Writer writer(*call->client, call->sleeper);
    ASCResult<void> sent;
    if (CommerceCalls::kind(m_item) == Writer::CommerceKind::subscription)
        sent = co_await writer.setSubscriptionAvailability(productID, selected, newTerritories);
    else
        sent = co_await writer.setInAppPurchaseAvailability(productID, selected, newTerritories);
    // A refused choice returns its error text and leaves the row's countries as they were.
    if (!sent)
        co_return sent.error().errorDescription();
    // What was sent is now the product's; the row shows it unless another product took its place.
    if (self && generation == m_generation) {
        m_selected = std::move(selected);
        m_newTerritories = newTerritories;
        m_known = true;
        Q_EMIT stateChanged();
        // A handler of stateChanged may destroy this object, so the pointer is tested again before
        // the second signal.
        if (self)
            Q_EMIT saved();
    }
    // No text means success, also when the row has moved on to another product.
    co_return std::nullopt;
}
