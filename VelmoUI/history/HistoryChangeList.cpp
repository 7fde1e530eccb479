#include "history/HistoryChangeList.h"

#include <algorithm>

int HistoryChangeList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant HistoryChangeList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role < IdRole || role > AfterRole)
        return {};
    // A delegate reads its row's roles one after another: the card is formatted once for them.
    if (m_cardRow != index.row()) {
        m_card = HistoryModel::card(m_items.at(index.row()));
        m_cardRow = index.row();
    }
    const HistoryChange &change = m_card;
    switch (role) {
    case IdRole:
        return change.id;
    case MarkRole:
        return change.mark;
    case MetaRole:
        return change.meta;
    case BeforeRole:
        return change.before;
    case AfterRole:
        return change.after;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryChangeList::roleNames() const
{
    return {{IdRole, "changeID"}, {MarkRole, "mark"}, {MetaRole, "meta"}, {BeforeRole, "before"}, {AfterRole, "after"}};
}

void HistoryChangeList::setItems(QList<HistoryChangeRow> items)
{
    if (items == m_items)
        return;
    const qsizetype added = items.size() - m_items.size();
    // A save adds its entries on top: the rows below keep their delegates.
    const bool onTop = added > 0 && !m_items.isEmpty()
                       && std::equal(m_items.cbegin(), m_items.cend(), items.cbegin() + added);
    m_cardRow = -1;
    if (onTop) {
        beginInsertRows({}, 0, int(added - 1));
        m_items = std::move(items);
        endInsertRows();
    } else {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    Q_EMIT countChanged();
}
