/*
 * Presents a list of planned products to a Qt view and applies the edits that come back by row.
 * The field setters go through edit(), which changes a copy and signals only a real difference,
 * while the add methods go through append(). Periods and trials reach the view as positions in the
 * ProductLineup tables but are stored as constants. Each change of the list ends with
 * lineupChanged, sent after the model signals that keep the view in step.
 */
#include "products/ProductLineupEditorModel.h"

namespace {

// The view receives these words through KindRole, so they are part of the model's interface and
// not just labels.
QString kindName(PlannedProduct::Kind kind)
{
    switch (kind) {
    case PlannedProduct::Kind::subscription:
        return QStringLiteral("subscription");
    case PlannedProduct::Kind::unlock:
        return QStringLiteral("unlock");
    case PlannedProduct::Kind::consumable:
        return QStringLiteral("consumable");
    }
    return {};
}

int indexOf(const QList<ProductLineup::Choice> &choices, const QString &constant)
{
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices.at(i).constant == constant)
            return int(i);
    }
    return -1;
}

QStringList labels(const QList<ProductLineup::Choice> &choices)
{
    // Keeps the table's order, so a label's position is the index that setPeriodIndex(),
    // setTrialIndex() and addSubscription() expect.
    QStringList all;
    for (const ProductLineup::Choice &choice : choices)
        all.append(choice.label);
    return all;
}

} // namespace

ProductLineupEditorModel::ProductLineupEditorModel(QList<PlannedProduct> products, QObject *parent)
    : QAbstractListModel(parent)
    , m_products(std::move(products))
{
}

int ProductLineupEditorModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_products.size());
}

QVariant ProductLineupEditorModel::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index, one of another model and a row past the end, so at() below
    // stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlannedProduct &product = m_products.at(index.row());
    switch (role) {
    case KindRole:
        return kindName(product.kind);
    case PeriodIndexRole:
        return indexOf(ProductLineup::periods(), product.period);
    case NameRole:
        return product.name;
    case PriceRole:
        return product.price;
    case TrialIndexRole:
        return indexOf(ProductLineup::trials(), product.trial);
    case QuantityRole:
        return product.quantity;
    case UnitRole:
        return product.unit;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductLineupEditorModel::roleNames() const
{
    return {{KindRole, "kind"},   {PeriodIndexRole, "periodIndex"}, {NameRole, "name"},
            {PriceRole, "price"}, {TrialIndexRole, "trialIndex"},   {QuantityRole, "quantity"},
            {UnitRole, "unit"}};
}

void ProductLineupEditorModel::setProducts(const QList<PlannedProduct> &products)
{
    // The whole list is exchanged, so views drop what they know of the old rows. The lists aren't
    // compared: the signals go out even for an equal one.
    beginResetModel();
    m_products = products;
    endResetModel();
    Q_EMIT lineupChanged();
}

PlannedProduct ProductLineupEditorModel::product(int row) const
{
    if (row >= 0 && row < m_products.size())
        return m_products.at(row);
    return PlannedProduct();
}

QStringList ProductLineupEditorModel::periodLabels()
{
    return labels(ProductLineup::periods());
}

QStringList ProductLineupEditorModel::trialLabels()
{
    return labels(ProductLineup::trials());
}

void ProductLineupEditorModel::edit(int row, const std::function<void(PlannedProduct &)> &change)
{
    // A row torn down while the list shrinks may still send an edit; it lands nowhere.
    if (row < 0 || row >= m_products.size())
        return;
    PlannedProduct product = m_products.at(row);
    change(product);
    // Writing back a value just read ends here. Without this check, a binding that does so on
    // every dataChanged could go round without end.
    if (product == m_products.at(row))
        return;
    m_products[row] = product;
    // No roles are named, which tells views that any of them may have changed, since the function
    // passed in can touch any field.
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT lineupChanged();
}

void ProductLineupEditorModel::setPeriodIndex(int row, int index)
{
    // Also stops -1, the index reported for a period outside the table, so a view that sends it
    // back doesn't overwrite the unknown constant.
    if (index < 0 || index >= ProductLineup::periods().size())
        return;
    // Capturing by reference works because edit() calls the function before it returns and doesn't
    // keep it.
    edit(row, [&](PlannedProduct &product) { product.period = ProductLineup::periods().at(index).constant; });
}

void ProductLineupEditorModel::setTrialIndex(int row, int index)
{
    if (index < 0 || index >= ProductLineup::trials().size())
        return;
    edit(row, [&](PlannedProduct &product) { product.trial = ProductLineup::trials().at(index).constant; });
}

void ProductLineupEditorModel::setName(int row, const QString &name)
{
    edit(row, [&](PlannedProduct &product) { product.name = name; });
}

void ProductLineupEditorModel::setPrice(int row, const QString &price)
{
    edit(row, [&](PlannedProduct &product) { product.price = price; });
}

void ProductLineupEditorModel::setQuantity(int row, const QString &quantity)
{
    edit(row, [&](PlannedProduct &product) { product.quantity = quantity; });
}

void ProductLineupEditorModel::setUnit(int row, const QString &unit)
{
    edit(row, [&](PlannedProduct &product) { product.unit = unit; });
}

void ProductLineupEditorModel::remove(int row)
{
    if (row < 0 || row >= m_products.size())
        return;
    // Views must be told before the list changes and again afterwards. Both ends of the range are
    // inclusive, so one row is given twice.
    beginRemoveRows({}, row, row);
    m_products.removeAt(row);
    endRemoveRows();
    Q_EMIT lineupChanged();
}

void ProductLineupEditorModel::addSubscription(int periodIndex)
{
    if (periodIndex < 0 || periodIndex >= ProductLineup::periods().size())
        return;
    // Index 2, for example, adds a subscription with THREE_MONTHS, named "Every 3 months".
    append(ProductLineup::newSubscription(ProductLineup::periods().at(periodIndex)));
}

void ProductLineupEditorModel::addUnlock()
{
    append(ProductLineup::newUnlock());
}

void ProductLineupEditorModel::addConsumable()
{
    append(ProductLineup::newConsumable());
}

void ProductLineupEditorModel::append(const PlannedProduct &product)
{
    // Taken before the list grows: with three products, the new one becomes row 3.
    const int row = int(m_products.size());
    beginInsertRows({}, row, row);
    m_products.append(product);
    endInsertRows();
    Q_EMIT lineupChanged();
}
