/*
 * Passes new cards or a new row limit to the base list, signalling the count only when it returns
 * true.
 */
#include "languages/LocaleCardList.h"

void LocaleCardList::setCards(QList<LocaleCard> cards)
{
    if (setValues(std::move(cards), [](const LocaleCard &a, const LocaleCard &b) { return a.code == b.code; }))
        Q_EMIT countChanged();
}

void LocaleCardList::showFirst(int rows)
{
    if (limitRows(rows))
        Q_EMIT countChanged();
}
