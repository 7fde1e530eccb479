#include "history/HistoryChangeList.h"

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
        m_card = HistoryModel::card(row(index.row()));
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

void HistoryChangeList::readPage(const Reader &reader, qsizetype count, qsizetype index,
                                 QHash<qsizetype, HistoryChangeRow> &rows)
{
    const qsizetype from = index - index % pageSize;
    const qsizetype wanted = std::min(pageSize, count - from);
    const QList<HistoryChangeRow> read = reader ? reader(from, wanted) : QList<HistoryChangeRow>();
    // A position the reader gave nothing for (its source changed since it was counted) reads
    // empty until the next timeline, rather than being asked for again.
    for (qsizetype i = 0; i < wanted; ++i)
        rows.insert(from + i, i < read.size() ? read.at(i) : HistoryChangeRow{});
}

const HistoryChangeRow &HistoryChangeList::row(qsizetype index) const
{
    static const HistoryChangeRow none;
    if (index < 0 || index >= m_count)
        return none;
    auto found = m_read.constFind(index);
    if (found == m_read.cend()) {
        readPage(m_reader, m_count, index, m_read);
        found = m_read.constFind(index);
    }
    return found.value();
}

const HistoryChangeRow *HistoryChangeList::findRead(const QUuid &id) const
{
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it) {
        if (it.value().id == id)
            return &it.value();
    }
    return nullptr;
}

void HistoryChangeList::setRows(qsizetype count, Reader reader)
{
    const qsizetype added = count - m_count;
    // The rows read so far, read again where the new timeline would hold them; a view has made
    // delegates for no others.
    QHash<qsizetype, HistoryChangeRow> fresh;
    bool kept = added >= 0 && !m_read.isEmpty();
    for (auto it = m_read.cbegin(); kept && it != m_read.cend(); ++it) {
        const qsizetype at = it.key() + added;
        if (!fresh.contains(at))
            readPage(reader, count, at, fresh);
        kept = fresh.value(at) == it.value();
    }
    if (kept && added == 0) {
        m_reader = std::move(reader);
        m_read = std::move(fresh);
        return;
    }
    if (!kept && count == 0 && m_count == 0) {
        m_reader = std::move(reader);
        return;
    }
    m_cardRow = -1;
    if (kept) {
        // A save adds its entries on top: the rows below keep their delegates.
        beginInsertRows({}, 0, int(added - 1));
        m_count = count;
        m_reader = std::move(reader);
        m_read = std::move(fresh);
        endInsertRows();
    } else {
        beginResetModel();
        m_count = count;
        m_reader = std::move(reader);
        m_read = std::move(fresh);
        endResetModel();
    }
    Q_EMIT countChanged();
}
