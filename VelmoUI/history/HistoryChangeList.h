#pragma once

#include "history/HistoryModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A field's timeline as a list model, so that a view creates only the rows it shows. It knows its
// count and reads its rows a page at a time as they are asked for, keeping the pages last asked
// for. A new timeline whose kept rows stand in the same places, or all lower by the rows added on
// top, keeps them (inserting the new rows on top); any other change resets the rows.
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
    // The pages kept: more than the rows a view holds at once span (at least 58 px a row), so the
    // rows of every delegate it holds stay among them.
    static constexpr qsizetype keptPages = 6;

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
    struct Page {
        QList<HistoryChangeRow> rows;
        quint64 used = 0;
    };
    using Pages = QHash<qsizetype, Page>;
    // The page holding `index`, read when it is not among `pages`; the page used longest ago
    // goes when more than the kept pages are held.
    static const Page &page(const Reader &reader, qsizetype count, qsizetype index, Pages &pages, quint64 &uses);

    qsizetype m_count = 0;
    Reader m_reader;
    mutable Pages m_pages;
    mutable quint64 m_uses = 0;
    mutable int m_cardRow = -1;
    mutable HistoryChange m_card;
};
