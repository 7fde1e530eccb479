#include "components/DeviceChoiceList.h"

DeviceChoiceList::DeviceChoiceList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DeviceChoiceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(allCases<DeviceFamily>().size());
}

QVariant DeviceChoiceList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DeviceFamily family = allCases<DeviceFamily>().at(index.row());
    const bool ticked = m_picked.contains(family);
    switch (role) {
    case NameRole:
        return title(family);
    case LabelRole:
        return ticked ? QStringLiteral("\u2713 ") + title(family) : title(family);
    case PickedRole:
        return ticked;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceChoiceList::roleNames() const
{
    return {{NameRole, "name"}, {LabelRole, "label"}, {PickedRole, "picked"}};
}

QList<DeviceFamily> DeviceChoiceList::picked() const
{
    QList<DeviceFamily> ordered;
    for (DeviceFamily family : allCases<DeviceFamily>()) {
        if (m_picked.contains(family))
            ordered.append(family);
    }
    return ordered;
}

void DeviceChoiceList::setPicked(const QList<DeviceFamily> &families)
{
    const QSet<DeviceFamily> next(families.cbegin(), families.cend());
    if (next == m_picked)
        return;
    m_picked = next;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {LabelRole, PickedRole});
    Q_EMIT pickedChanged();
}

void DeviceChoiceList::toggle(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const DeviceFamily family = allCases<DeviceFamily>().at(row);
    if (!m_picked.remove(family))
        m_picked.insert(family);
    Q_EMIT dataChanged(index(row), index(row), {LabelRole, PickedRole});
    Q_EMIT pickedChanged();
}
