#pragma once

#include "products/PriceSheetModel.h"

#include "CommerceDetail.h"
#include "ImportedListing.h"
#include "Writer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;

// The price row of a product: the price App Store Connect holds, and the price sheet that changes
// it there at once. A price read in another territory than the United States is named by its
// territory. After a save the row runs the panel's reload so that it shows the new price.
class ProductPricingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The price row belongs to the product panel.")

    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool priceSet READ priceSet NOTIFY stateChanged)
    // The price and its currency, or "Not set".
    Q_PROPERTY(QString priceText READ priceText NOTIFY stateChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY stateChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(PriceSheetModel *sheet READ sheet NOTIFY stateChanged)

public:
    using Reload = std::function<QCoro::Task<>()>;

    explicit ProductPricingModel(QObject *parent = nullptr);

    void setApp(AppModel *app);
    // The product, its kind and what the panel last read of it.
    void setProduct(const ImportedListing::CommerceItem &item, std::optional<CommerceDetail> detail);
    void setReload(Reload reload) { m_reload = std::move(reload); }

    [[nodiscard]] static QString label() { return QStringLiteral("Price"); }
    [[nodiscard]] bool priceSet() const { return m_detail && m_detail->price; }
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString buttonTitle() const;
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool editing() const { return m_sheet != nullptr; }
    [[nodiscard]] PriceSheetModel *sheet() const { return m_sheet; }
    // "Now 4.99 USD in the US.", or none without a price.
    [[nodiscard]] std::optional<QString> currentNote() const;
    [[nodiscard]] Writer::CommerceKind kind() const;

    // Opens the price sheet (when the button would be enabled).
    Q_INVOKABLE void edit();
    Q_INVOKABLE void closeSheet();

    // What the sheet's save does for this product; none on success.
    QCoro::Task<std::optional<QString>> savePrice(QString baseTerritoryID, PricePoint point,
                                                  QList<TerritoryPrice> preview, bool preserve,
                                                  std::function<void(int, int)> progress);

Q_SIGNALS:
    void stateChanged();

private:
    // The territory the shown price belongs to; the United States when the read names none.
    [[nodiscard]] QString priceTerritory() const;

    QPointer<AppModel> m_app;
    ImportedListing::CommerceItem m_item;
    std::optional<CommerceDetail> m_detail;
    Reload m_reload;
    QPointer<PriceSheetModel> m_sheet;
    QMetaObject::Connection m_connectionWatch;
};
