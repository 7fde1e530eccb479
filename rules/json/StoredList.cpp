#include "json/StoredList.h"

namespace StoredList {

QJsonArray withUnread(QJsonArray encoded, const QList<Unread> &unread)
{
    for (const Unread &item : unread)
        encoded.insert(std::min(item.index, encoded.size()), item.value);
    return encoded;
}

} // namespace StoredList
