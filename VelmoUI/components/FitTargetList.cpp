#include "components/FitTargetList.h"

FitTargetList::FitTargetList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FitTargetList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_targets.size());
}

QVariant FitTargetList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ScreenshotFit::Target &target = m_targets.at(index.row());
    switch (role) {
    case KeyRole:
        return target.id();
    case LabelRole:
        return target.label();
    default:
        return {};
    }
}

QHash<int, QByteArray> FitTargetList::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}};
}

void FitTargetList::setTargets(const QList<ScreenshotFit::Target> &targets)
{
    if (targets == m_targets)
        return;
    beginResetModel();
    m_targets = targets;
    endResetModel();
}

int FitTargetList::rowOf(const QString &key) const
{
    for (qsizetype row = 0; row < m_targets.size(); ++row) {
        if (m_targets.at(row).id() == key)
            return int(row);
    }
    return -1;
}
