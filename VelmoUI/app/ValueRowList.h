#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <utility>

// Values shown as the rows of a list model under one role, for a view whose delegates should
// outlive a change: when the new values have the same keys in the same order, only the rows whose
// value changed are announced and every delegate stays; anything else resets the list. A class
// that QML names derives from it with Q_OBJECT of its own. The rows past a limit can be left out
// until the limit is lifted, so that a view builds its first rows before the rest.
template<typename Value>
class ValueRowList : public QAbstractListModel
{
public:
    enum Role { ValueRole = Qt::UserRole + 1 };

    ValueRowList(QByteArray roleName, QObject *parent) : QAbstractListModel(parent), m_roleName(std::move(roleName)) {}

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : shownRows();
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != ValueRole)
            return {};
        return QVariant::fromValue(m_values.at(index.row()));
    }

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override { return {{ValueRole, m_roleName}}; }

    [[nodiscard]] const QList<Value> &values() const { return m_values; }

protected:
    // `sameKey(a, b)` tells whether two values stand for the same row. Returns whether the number
    // of rows shown changed.
    template<typename SameKey>
    bool setValues(QList<Value> values, SameKey sameKey)
    {
        if (!std::ranges::equal(values, m_values, sameKey)) {
            const int before = shownRows();
            beginResetModel();
            m_values = std::move(values);
            endResetModel();
            return shownRows() != before;
        }
        for (qsizetype row = 0; row < values.size(); ++row) {
            if (values.at(row) == m_values.at(row))
                continue;
            m_values[row] = std::move(values[row]);
            if (row >= shownRows())
                continue;
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed, {ValueRole});
        }
        return false;
    }

    // Shows only the first `rows` rows; -1 shows them all. Returns whether the number of rows
    // shown changed.
    bool limitRows(int rows)
    {
        const int before = shownRows();
        const int after = rows < 0 ? int(m_values.size()) : std::min(rows, int(m_values.size()));
        if (after > before)
            beginInsertRows({}, before, after - 1);
        else if (after < before)
            beginRemoveRows({}, after, before - 1);
        m_limit = rows < 0 ? -1 : rows;
        if (after > before)
            endInsertRows();
        else if (after < before)
            endRemoveRows();
        return after != before;
    }

private:
    [[nodiscard]] int shownRows() const
    {
        return m_limit < 0 ? int(m_values.size()) : std::min(m_limit, int(m_values.size()));
    }

    QByteArray m_roleName;
    QList<Value> m_values;
    int m_limit = -1;
};
