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

const HistoryChangeList::Page &HistoryChangeList::page(const Reader &reader, qsizetype count, qsizetype index,
                                                       Pages &pages, quint64 &uses)
{
    const qsizetype from = index - index % pageSize;
    auto found = pages.find(from);
    if (found == pages.end()) {
        if (pages.size() >= keptPages) {
            auto oldest = pages.begin();
            for (auto it = pages.begin(); it != pages.end(); ++it) {
                if (it->used < oldest->used)
                    oldest = it;
            }
            pages.erase(oldest);
        }
        const qsizetype wanted = std::min(pageSize, count - from);
        Page read{reader ? reader(from, wanted) : QList<HistoryChangeRow>(), 0};
        // A position the reader gave nothing for (its source changed since it was counted) reads
        // empty until the next timeline, rather than being asked for again.
        read.rows.resize(wanted);
        found = pages.insert(from, std::move(read));
    }
    found->used = ++uses;
    return *found;
}

const HistoryChangeRow &HistoryChangeList::row(qsizetype index) const
{
    static const HistoryChangeRow none;
    if (index < 0 || index >= m_count)
        return none;
    return page(m_reader, m_count, index, m_pages, m_uses).rows.at(index % pageSize);
}

const HistoryChangeRow *HistoryChangeList::findRead(const QUuid &id) const
{
    for (const Page &kept : std::as_const(m_pages)) {
        for (const HistoryChangeRow &row : kept.rows) {
            if (row.id == id)
                return &row;
        }
    }
    return nullptr;
}

void HistoryChangeList::setRows(qsizetype count, Reader reader)
{
    const qsizetype added = count - m_count;
    // The kept rows, read again where the new timeline would hold them; a view holds delegates for
    // no others.
    Pages fresh;
    quint64 uses = 0;
    bool kept = added >= 0 && !m_pages.isEmpty();
    for (auto it = m_pages.cbegin(); kept && it != m_pages.cend(); ++it) {
        for (qsizetype i = 0; kept && i < it->rows.size(); ++i) {
            const qsizetype at = it.key() + i + added;
            kept = page(reader, count, at, fresh, uses).rows.at(at % pageSize) == it->rows.at(i);
        }
    }
    if (kept && added == 0) {
        m_reader = std::move(reader);
        m_pages = std::move(fresh);
        m_uses = uses;
        return;
    }
    if (!kept && count == 0 && m_count == 0) {
        m_reader = std::move(reader);
        return;
    }
    m_cardRow = -1;
    const auto take = [&] {
        m_count = count;
        m_reader = std::move(reader);
        m_pages = std::move(fresh);
        m_uses = uses;
    };
    if (kept) {
        // A save adds its entries on top: the rows below keep their delegates.
        beginInsertRows({}, 0, int(added - 1));
        take();
        endInsertRows();
    } else {
        beginResetModel();
        take();
        endResetModel();
    }
    Q_EMIT countChanged();
}
