#include "languages/LocaleCardList.h"

#include <algorithm>

int LocaleCardList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LocaleCardList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != CardRole)
        return {};
    return QVariant::fromValue(m_cards.at(index.row()));
}

QHash<int, QByteArray> LocaleCardList::roleNames() const
{
    return {{CardRole, "card"}};
}

void LocaleCardList::setCards(QList<LocaleCard> cards)
{
    const bool sameLocales = std::ranges::equal(cards, m_cards, [](const LocaleCard &a, const LocaleCard &b) {
        return a.code == b.code;
    });
    if (!sameLocales) {
        const bool countChanges = cards.size() != m_cards.size();
        beginResetModel();
        m_cards = std::move(cards);
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
        return;
    }
    for (qsizetype row = 0; row < cards.size(); ++row) {
        if (cards.at(row) == m_cards.at(row))
            continue;
        m_cards[row] = cards.at(row);
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed, {CardRole});
    }
}
