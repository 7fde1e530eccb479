#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <optional>

// Stored JSON lists read element by element: an element that does not decode is set aside with
// its position instead of costing the whole list, and goes back in place when the list is written
// again, so a newer or damaged element never takes its neighbours with it.
namespace StoredList {

struct Unread {
    qsizetype index = 0;
    QJsonValue value;

    friend bool operator==(const Unread &, const Unread &) = default;
};

template<typename T>
struct Decoded {
    QList<T> items;
    QList<Unread> unread;
};

template<typename T>
[[nodiscard]] Decoded<T> decode(const QJsonArray &array, const std::function<std::optional<T>(const QJsonValue &)> &element)
{
    Decoded<T> out;
    for (qsizetype i = 0; i < array.size(); ++i) {
        std::optional<T> decoded = element(array.at(i));
        if (decoded)
            out.items.append(std::move(*decoded));
        else
            out.unread.append({i, array.at(i)});
    }
    return out;
}

// The encoded list with the unread elements put back at their old positions (at the end when the
// list has become shorter).
[[nodiscard]] QJsonArray withUnread(QJsonArray encoded, const QList<Unread> &unread);

} // namespace StoredList
