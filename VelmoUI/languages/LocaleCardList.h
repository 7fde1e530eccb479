#pragma once

#include "languages/LanguagesModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The languages screen's cards as rows (role "card"), so that a change to one locale redraws its
// card alone and the other cards keep their delegates.
class LocaleCardList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the languages screen's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_cards.size()); }
    [[nodiscard]] const QList<LocaleCard> &cards() const { return m_cards; }
    // The same locales in the same order change row by row; anything else resets the list.
    void setCards(QList<LocaleCard> cards);

Q_SIGNALS:
    void countChanged();

private:
    QList<LocaleCard> m_cards;
};
