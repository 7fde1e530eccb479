#include "products/SubscriptionOffersEditorModel.h"

#include "products/CommerceCall.h"
#include "products/OfferWording.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "Clock.h"
#include "Writer.h"

#include <algorithm>
#include <utility>

SubscriptionOffersEditorModel::SubscriptionOffersEditorModel(QObject *parent) : QObject(parent) {}

SubscriptionOffersEditorModel::~SubscriptionOffersEditorModel() = default;

void SubscriptionOffersEditorModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    disconnect(m_connectionWatch);
    if (auto *connection = app ? dynamic_cast<ConnectionModel *>(app->connection()) : nullptr)
        m_connectionWatch =
            connect(connection, &ConnectionModel::isConnectedChanged, this, &SubscriptionOffersEditorModel::stateChanged);
    Q_EMIT stateChanged();
}

void SubscriptionOffersEditorModel::setSubscription(const std::optional<QString> &subscriptionID)
{
    if (subscriptionID == m_subscriptionID)
        return;
    m_subscriptionID = subscriptionID;
    ++m_generation;
    m_codes.clear();
    m_winBacks.clear();
    m_note.reset();
    m_error.reset();
    m_pending = std::monostate{};
    closeSheet();
    closeCodesSheet();
    Q_EMIT stateChanged();
    if (m_subscriptionID)
        load();
}

QList<OfferRow> SubscriptionOffersEditorModel::codeRows() const
{
    QList<OfferRow> rows;
    for (const OfferCode &code : m_codes)
        rows.append(OfferRow{.id = code.id, .name = code.name, .detail = OfferWording::codeDetail(code), .active = code.active});
    return rows;
}

QList<OfferRow> SubscriptionOffersEditorModel::winBackRows() const
{
    QList<OfferRow> rows;
    for (const WinBackOffer &offer : m_winBacks)
        rows.append(OfferRow{.id = offer.id, .name = offer.name, .detail = OfferWording::winBackDetail(offer)});
    return rows;
}

QString SubscriptionOffersEditorModel::codesHelp()
{
    return QStringLiteral("Codes you hand out (influencers, launch promos, support): a free month, a discount. "
                          "Up to 10 active per subscription.");
}

QString SubscriptionOffersEditorModel::winBacksHelp()
{
    return QStringLiteral("A deal Apple shows people who cancelled, on your product page and in their subscription settings.");
}

bool SubscriptionOffersEditorModel::canCreate() const
{
    return CommerceCalls::connected(m_app);
}

Confirmation SubscriptionOffersEditorModel::confirmation() const
{
    if (const auto *code = std::get_if<OfferCode>(&m_pending))
        return Confirmation{.title = QStringLiteral("Turn off “") + code->name + QStringLiteral("”?"),
                            .message = QStringLiteral("Its codes stop working for people who haven't redeemed them yet. "
                                                      "An offer code that is off can't be turned on again."),
                            .confirmTitle = QStringLiteral("Turn off"),
                            .destructive = true};
    if (const auto *offer = std::get_if<WinBackOffer>(&m_pending))
        return Confirmation{.title = QStringLiteral("Delete “") + offer->name + QStringLiteral("”?"),
                            .message = QStringLiteral("Apple stops showing this win-back offer. Deleting it can't be undone."),
                            .confirmTitle = QStringLiteral("Delete"),
                            .destructive = true};
    return {};
}

QDateTime SubscriptionOffersEditorModel::now() const
{
    const Clock *clock = m_app ? m_app->services().clock : nullptr;
    return clock ? clock->now().toLocalTime() : QDateTime::currentDateTime();
}

void SubscriptionOffersEditorModel::openSheet(bool winBack)
{
    if (!m_subscriptionID || !canCreate())
        return;
    closeSheet();
    m_sheet = new NewOfferSheetModel(m_app, *m_subscriptionID, winBack, now(), this);
    connect(m_sheet, &NewOfferSheetModel::done, this, [this](const QString &message) {
        closeSheet();
        m_note = message;
        Q_EMIT stateChanged();
        load();
    });
    connect(m_sheet, &NewOfferSheetModel::closeRequested, this, &SubscriptionOffersEditorModel::closeSheet);
    Q_EMIT sheetsChanged();
    m_sheet->loadPricePoints();
}

void SubscriptionOffersEditorModel::closeSheet()
{
    if (!m_sheet)
        return;
    m_sheet->deleteLater();
    m_sheet = nullptr;
    Q_EMIT sheetsChanged();
}

const OfferCode *SubscriptionOffersEditorModel::findCode(const QString &offerCodeID) const
{
    const auto code = std::find_if(m_codes.cbegin(), m_codes.cend(),
                                   [&offerCodeID](const OfferCode &each) { return each.id == offerCodeID; });
    return code == m_codes.cend() ? nullptr : &*code;
}

void SubscriptionOffersEditorModel::getCodes(const QString &offerCodeID)
{
    const OfferCode *code = findCode(offerCodeID);
    if (!code || !code->active)
        return;
    closeCodesSheet();
    m_codesSheet = new OfferCodesSheetModel(m_app, *code, now(), this);
    // Every close reads the lists again, so the row's count of codes is fresh.
    connect(m_codesSheet, &OfferCodesSheetModel::closeRequested, this, [this] {
        closeCodesSheet();
        load();
    });
    Q_EMIT sheetsChanged();
    m_codesSheet->loadBatches();
}

void SubscriptionOffersEditorModel::closeCodesSheet()
{
    if (!m_codesSheet)
        return;
    m_codesSheet->deleteLater();
    m_codesSheet = nullptr;
    Q_EMIT sheetsChanged();
}

void SubscriptionOffersEditorModel::askTurnOff(const QString &offerCodeID)
{
    const OfferCode *code = findCode(offerCodeID);
    if (!code)
        return;
    m_pending = *code;
    Q_EMIT stateChanged();
}

void SubscriptionOffersEditorModel::askDelete(const QString &winBackID)
{
    const auto offer = std::find_if(m_winBacks.cbegin(), m_winBacks.cend(),
                                    [&winBackID](const WinBackOffer &each) { return each.id == winBackID; });
    if (offer == m_winBacks.cend())
        return;
    m_pending = *offer;
    Q_EMIT stateChanged();
}

void SubscriptionOffersEditorModel::confirmAction()
{
    const auto pending = std::exchange(m_pending, std::monostate{});
    Q_EMIT stateChanged();
    if (const auto *code = std::get_if<OfferCode>(&pending))
        turnOff(*code);
    else if (const auto *offer = std::get_if<WinBackOffer>(&pending))
        deleteWinBack(*offer);
}

void SubscriptionOffersEditorModel::cancelConfirmation()
{
    m_pending = std::monostate{};
    Q_EMIT stateChanged();
}

QCoro::Task<> SubscriptionOffersEditorModel::load()
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call || !m_subscriptionID)
        co_return;
    const QString subscriptionID = *m_subscriptionID;
    const quint64 generation = m_generation;
    const QPointer<SubscriptionOffersEditorModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const auto codes = co_await writer.offerCodes(subscriptionID);
    if (!self || generation != m_generation)
        co_return;
    m_codes = codes ? codes.value() : QList<OfferCode>();
    Q_EMIT stateChanged();
    const auto winBacks = co_await writer.winBackOffers(subscriptionID);
    if (!self || generation != m_generation)
        co_return;
    m_winBacks = winBacks ? winBacks.value() : QList<WinBackOffer>();
    Q_EMIT stateChanged();
}

QCoro::Task<> SubscriptionOffersEditorModel::turnOff(OfferCode code)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    const quint64 generation = m_generation;
    const QPointer<SubscriptionOffersEditorModel> self(this);
    m_error.reset();
    Q_EMIT stateChanged();
    Writer writer(*call->client, call->sleeper);
    const ASCResult<void> done = co_await writer.setOfferCodeActive(code.id, false);
    if (!self || generation != m_generation)
        co_return;
    if (!done) {
        m_error = done.error().errorDescription();
        Q_EMIT stateChanged();
        co_return;
    }
    m_note = QStringLiteral("Turned off.");
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    co_await load();
}

QCoro::Task<> SubscriptionOffersEditorModel::deleteWinBack(WinBackOffer offer)
{
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return;
    const quint64 generation = m_generation;
    const QPointer<SubscriptionOffersEditorModel> self(this);
    m_error.reset();
    Q_EMIT stateChanged();
    Writer writer(*call->client, call->sleeper);
    const ASCResult<void> done = co_await writer.deleteWinBackOffer(offer.id);
    if (!self || generation != m_generation)
        co_return;
    if (!done) {
        m_error = done.error().errorDescription();
        Q_EMIT stateChanged();
        co_return;
    }
    m_note = QStringLiteral("Deleted.");
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    co_await load();
}
