#pragma once

#include "history/HistoryModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A field's timeline as a list model, so that a view creates only the rows it shows. It knows its
// count and reads its rows a page at a time as they are first asked for. A new timeline whose
// rows read so far stand in the same places, or all lower by the rows added on top, keeps them
// (inserting the new rows on top); any other change resets the rows.
class HistoryChangeList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the history screen's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, MarkRole, MetaRole, BeforeRole, AfterRole };
    // Up to `count` rows of the timeline from position `from`.
    using Reader = std::function<QList<HistoryChangeRow>(qsizetype from, qsizetype count)>;
    // The rows read at once around one asked for.
    static constexpr qsizetype pageSize = 40;

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_count); }
    // The row at a position (empty where the reader gave none).
    [[nodiscard]] const HistoryChangeRow &row(qsizetype index) const;
    // The row of that entry among those read so far.
    [[nodiscard]] const HistoryChangeRow *findRead(const QUuid &id) const;
    void setRows(qsizetype count, Reader reader);

Q_SIGNALS:
    void countChanged();

private:
    // Reads the page holding `index` into `rows`.
    static void readPage(const Reader &reader, qsizetype count, qsizetype index, QHash<qsizetype, HistoryChangeRow> &rows);

    qsizetype m_count = 0;
    Reader m_reader;
    mutable QHash<qsizetype, HistoryChangeRow> m_read;
    mutable int m_cardRow = -1;
    mutable HistoryChange m_card;
};
