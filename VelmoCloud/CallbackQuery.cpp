/*
 * Splits a query into decoded name and value pairs, kept in order with duplicates, which both
 * lookups scan from the front.
 */
#include "CallbackQuery.h"

namespace {

QString formDecoded(QByteArray part)
{
    // Must come before the percent-decoding: "a+b%2Bc" ends as "a b+c", while the reverse order
    // would lose the escaped plus.
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

} // namespace

CallbackQuery::CallbackQuery(const QUrl &url)
{
    // The encoded query keeps "%2B" apart from "+", which QUrlQuery's decoding does not.
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c". A bare "a" is kept with no
        // value, so has() finds it.
        m_items.append({formDecoded(item.left(equals < 0 ? item.size() : equals)),
                        equals < 0 ? QString() : formDecoded(item.mid(equals + 1))});
    }
}

bool CallbackQuery::has(const QString &name) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [&](const auto &item) { return item.first == name; });
}

QString CallbackQuery::value(const QString &name) const
{
    for (const auto &[key, value] : m_items) {
        if (key == name)
            return value;
    }
    return {};
}
