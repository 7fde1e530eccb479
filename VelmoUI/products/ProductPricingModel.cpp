#include "products/ProductPricingModel.h"

#include "products/CommerceCall.h"
#include "products/PriceSheetModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"

ProductPricingModel::ProductPricingModel(QObject *parent) : QObject(parent) {}

void ProductPricingModel::setApp(AppModel *app)
{
    m_app = app;
    disconnect(m_connectionWatch);
    if (auto *connection = app ? dynamic_cast<ConnectionModel *>(app->connection()) : nullptr)
        m_connectionWatch = connect(connection, &ConnectionModel::isConnectedChanged, this, &ProductPricingModel::stateChanged);
    Q_EMIT stateChanged();
}

void ProductPricingModel::setProduct(const ImportedListing::CommerceItem &item, std::optional<CommerceDetail> detail)
{
    if (item.id != m_item.id)
        closeSheet();
    m_item = item;
    m_detail = std::move(detail);
    Q_EMIT stateChanged();
}

Writer::CommerceKind ProductPricingModel::kind() const
{
    return CommerceCalls::kind(m_item);
}

QString ProductPricingModel::priceTerritory() const
{
    return m_detail && m_detail->priceTerritory ? *m_detail->priceTerritory : QStringLiteral("USA");
}

QString ProductPricingModel::priceText() const
{
    if (!priceSet())
        return QStringLiteral("Not set");
    return *m_detail->price + QLatin1Char(' ') + m_detail->currency.value_or(QString());
}

QString ProductPricingModel::caption() const
{
    if (!priceSet())
        return {};
    const QString territory = priceTerritory();
    if (territory != QLatin1String("USA"))
        return QStringLiteral("Price in ") + Territory::englishName(territory) +
               QStringLiteral("; App Store Connect converts the rest.");
    return kind() == Writer::CommerceKind::subscription ? QStringLiteral("US price shown; every country has its own.")
                                                        : QStringLiteral("US price; App Store Connect converts the rest.");
}

std::optional<QString> ProductPricingModel::currentNote() const
{
    if (!priceSet())
        return std::nullopt;
    const QString territory = priceTerritory();
    const QString where = territory == QLatin1String("USA") ? QStringLiteral("the US") : Territory::englishName(territory);
    return QStringLiteral("Now ") + *m_detail->price + QLatin1Char(' ') + m_detail->currency.value_or(QString()) +
           QStringLiteral(" in ") + where + QLatin1Char('.');
}

QString ProductPricingModel::buttonTitle() const
{
    return priceSet() ? QStringLiteral("Change price…") : QStringLiteral("Set price…");
}

bool ProductPricingModel::canEdit() const
{
    return CommerceCalls::connected(m_app);
}

void ProductPricingModel::edit()
{
    if (!canEdit() || m_sheet)
        return;
    const QPointer<AppModel> app = m_app;
    const QString productID = m_item.id;
    const bool subscription = kind() == Writer::CommerceKind::subscription;
    PriceSheetModel::Source source;
    source.loadPoints = [app, productID, subscription](QString territory) -> QCoro::Task<Expected<QList<PricePoint>, QString>> {
        std::optional<CommerceCall> call = CommerceCalls::call(app);
        if (!call)
            co_return CommerceCalls::connectFirst();
        Writer writer(*call->client, call->sleeper);
        if (subscription) {
            const ASCResult<QList<PricePoint>> points = co_await writer.subscriptionPricePoints(productID, territory);
            if (!points)
                co_return points.error().errorDescription();
            co_return points.value();
        }
        const ASCResult<QList<PricePair>> pairs = co_await writer.inAppPurchasePricePoints(productID, territory);
        if (!pairs)
            co_return pairs.error().errorDescription();
        QList<PricePoint> points;
        for (const PricePair &pair : pairs.value())
            points.append(pair.pricePoint());
        co_return points;
    };
    source.loadEqualizations = [app, subscription](PricePoint point) -> QCoro::Task<Expected<QList<TerritoryPrice>, QString>> {
        std::optional<CommerceCall> call = CommerceCalls::call(app);
        if (!call)
            co_return CommerceCalls::connectFirst();
        Writer writer(*call->client, call->sleeper);
        ASCResult<QList<TerritoryPrice>> prices;
        if (subscription)
            prices = co_await writer.subscriptionPriceEqualizations(point.id);
        else
            prices = co_await writer.inAppPurchasePriceEqualizations(point.id);
        if (!prices)
            co_return prices.error().errorDescription();
        co_return prices.value();
    };
    const QPointer<ProductPricingModel> self(this);
    source.save = [self](QString base, PricePoint point, QList<TerritoryPrice> preview, bool preserve,
                         PriceSheetModel::Progress progress) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return CommerceCalls::connectFirst();
        co_return co_await self->savePrice(std::move(base), std::move(point), std::move(preview), preserve, std::move(progress));
    };
    m_sheet = new PriceSheetModel(QStringLiteral("Price for ") + m_item.name, currentNote(), subscription,
                                  std::move(source), this);
    connect(m_sheet, &PriceSheetModel::closeRequested, this, &ProductPricingModel::closeSheet);
    Q_EMIT stateChanged();
    m_sheet->open();
}

void ProductPricingModel::closeSheet()
{
    if (!m_sheet)
        return;
    // A save under way keeps the sheet's model until it ends; it only reports to a closed sheet.
    PriceSheetModel *sheet = m_sheet;
    m_sheet = nullptr;
    disconnect(sheet, nullptr, this, nullptr);
    if (sheet->isSaving())
        connect(sheet, &PriceSheetModel::stateChanged, sheet, [sheet] {
            if (!sheet->isSaving())
                sheet->deleteLater();
        });
    else
        sheet->deleteLater();
    Q_EMIT stateChanged();
}

QCoro::Task<std::optional<QString>> ProductPricingModel::savePrice(QString baseTerritoryID, PricePoint point,
                                                                   QList<TerritoryPrice> preview, bool preserve,
                                                                   std::function<void(int, int)> progress)
{
    const QPointer<ProductPricingModel> self(this);
    const QString productID = m_item.id;
    Reload reload = m_reload;
    std::optional<CommerceCall> call = CommerceCalls::call(m_app);
    if (!call)
        co_return CommerceCalls::connectFirst();
    Writer writer(*call->client, call->sleeper);
    if (kind() == Writer::CommerceKind::inAppPurchase) {
        const ASCResult<void> saved = co_await writer.setInAppPurchasePrice(productID, point.id, baseTerritoryID);
        if (!saved)
            co_return saved.error().errorDescription();
        if (reload)
            co_await reload();
        co_return std::nullopt;
    }
    // Every previewed territory but the base, then the base at the chosen point.
    QList<TerritoryPrice> prices;
    for (const TerritoryPrice &price : std::as_const(preview)) {
        if (price.territory != baseTerritoryID)
            prices.append(price);
    }
    prices.append({.territory = baseTerritoryID, .currency = QString(), .customerPrice = point.customerPrice,
                   .proceeds = point.proceeds, .pricePointID = point.id});
    const int total = int(prices.size());
    const QStringList failures = co_await writer.setSubscriptionPrices(productID, prices, preserve, std::move(progress));
    if (reload)
        co_await reload();
    if (failures.isEmpty())
        co_return std::nullopt;
    co_return QString::number(total - failures.size()) + QStringLiteral(" of ") + QString::number(total) +
        QStringLiteral(" countries saved. First problem: ") + failures.first();
}
