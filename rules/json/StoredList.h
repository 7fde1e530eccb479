#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <utility>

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

// `element` is a stored-JSON decoder: it returns `StoredJSON::Decoded<T>` for one element.
template<typename T, typename Decode>
[[nodiscard]] Decoded<T> decode(const QJsonArray &array, Decode element)
{
    Decoded<T> out;
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto decoded = element(array.at(i));
        if (decoded)
            out.items.append(std::move(decoded).value());
        else
            out.unread.append({i, array.at(i)});
    }
    return out;
}

// The encoded list with the unread elements put back at their old positions (at the end when the
// list has become shorter).
[[nodiscard]] QJsonArray withUnread(QJsonArray encoded, const QList<Unread> &unread);

} // namespace StoredList
