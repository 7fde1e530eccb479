#pragma once

#include "products/ProductLineup.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The rows of a planned line-up as the line-up editor shows and edits them. It holds the line-up
// of whoever opened the editor; every edit goes through a row's position and changes only that
// product. A position no longer in the list reads as a blank one-time purchase and changes nothing.
class ProductLineupEditorModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A line-up editor belongs to the flow that plans the line-up.")

    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY lineupChanged)
    Q_PROPERTY(QString emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(QStringList periodLabels READ periodLabels CONSTANT)
    Q_PROPERTY(QStringList trialLabels READ trialLabels CONSTANT)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "subscription", "unlock" or "consumable"
        PeriodIndexRole,             // -1 when the period is none of the table's
        NameRole,
        PriceRole,
        TrialIndexRole,              // -1 when the trial is none of the table's
        QuantityRole,
        UnitRole,
    };

    explicit ProductLineupEditorModel(QList<PlannedProduct> products = {}, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<PlannedProduct> &products() const { return m_products; }
    void setProducts(const QList<PlannedProduct> &products);
    // The product at a position; a blank one-time purchase when the position is not in the list.
    [[nodiscard]] PlannedProduct product(int row) const;

    [[nodiscard]] bool isEmpty() const { return m_products.isEmpty(); }
    [[nodiscard]] static QString emptyNote() { return QStringLiteral("Nothing yet. Add what you sell."); }
    [[nodiscard]] static QStringList periodLabels();
    [[nodiscard]] static QStringList trialLabels();

    Q_INVOKABLE void setPeriodIndex(int row, int index);
    Q_INVOKABLE void setTrialIndex(int row, int index);
    Q_INVOKABLE void setName(int row, const QString &name);
    Q_INVOKABLE void setPrice(int row, const QString &price);
    Q_INVOKABLE void setQuantity(int row, const QString &quantity);
    Q_INVOKABLE void setUnit(int row, const QString &unit);
    Q_INVOKABLE void remove(int row);
    // The add menu: a subscription of the period at that index, a one-time purchase, a consumable.
    Q_INVOKABLE void addSubscription(int periodIndex);
    Q_INVOKABLE void addUnlock();
    Q_INVOKABLE void addConsumable();

Q_SIGNALS:
    // Any change of the line-up: an edit, an addition, a removal.
    void lineupChanged();

private:
    void edit(int row, const std::function<void(PlannedProduct &)> &change);
    void append(const PlannedProduct &product);

    QList<PlannedProduct> m_products;
};
