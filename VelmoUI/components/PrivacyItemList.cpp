#include "components/PrivacyItemList.h"

#include <utility>

PrivacyItemList::PrivacyItemList(QList<PrivacyItem> items, QObject *parent)
    : QAbstractListModel(parent)
    , m_items(std::move(items))
{
}

int PrivacyItemList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PrivacyItemList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PrivacyItem &item = m_items.at(index.row());
    switch (role) {
    case IconRole:
        return item.icon;
    case TitleRole:
        return item.title;
    case DetailRole:
        return item.detail;
    case ToneRole:
        return item.tone;
    default:
        return {};
    }
}

QHash<int, QByteArray> PrivacyItemList::roleNames() const
{
    return {{IconRole, "icon"}, {TitleRole, "title"}, {DetailRole, "detail"}, {ToneRole, "tone"}};
}
