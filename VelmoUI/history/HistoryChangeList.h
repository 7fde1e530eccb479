#pragma once

#include "history/HistoryModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A field's timeline as a list model, so that a view creates only the rows it shows. A new list
// that only adds entries on top inserts them; any other change resets the rows.
class HistoryChangeList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the history screen's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, MarkRole, MetaRole, BeforeRole, AfterRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] const QList<HistoryChangeRow> &items() const { return m_items; }
    void setItems(QList<HistoryChangeRow> items);

Q_SIGNALS:
    void countChanged();

private:
    QList<HistoryChangeRow> m_items;
    mutable int m_cardRow = -1;
    mutable HistoryChange m_card;
};
