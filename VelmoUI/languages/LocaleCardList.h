#pragma once

#include "app/ValueRowList.h"
#include "languages/LanguagesModel.h"

#include <QtQml/qqmlregistration.h>

// The languages screen's cards as rows (role "card"), so that a change to one locale redraws its
// card alone and the other cards keep their delegates.
class LocaleCardList : public ValueRowList<LocaleCard>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the languages screen's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit LocaleCardList(QObject *parent = nullptr) : ValueRowList(QByteArrayLiteral("card"), parent) {}

    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] const QList<LocaleCard> &cards() const { return values(); }
    // The same locales in the same order change card by card; anything else resets the list.
    void setCards(QList<LocaleCard> cards);
    // Only the first `rows` cards are rows; -1 makes them all rows.
    void showFirst(int rows);

Q_SIGNALS:
    void countChanged();
};
