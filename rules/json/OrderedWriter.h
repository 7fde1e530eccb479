#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QStringView>

// Compact JSON written token by token, object keys in the order they are written (the document
// writer sorts them). Like the stored-JSON writer it refuses non-finite numbers: ok() turns false.
namespace StoredJSON {

class OrderedWriter
{
public:
    OrderedWriter();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next value belongs to this key.
    void key(QStringView name);

    void text(QStringView value);
    void integer(qint64 value);
    void number(double value);
    // A value kept as it was read (a stored element we could not decode).
    void value(const QJsonValue &value);

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] const QByteArray &bytes() const { return m_out; }

private:
    void separate();

    QByteArray m_out;
    QList<bool> m_hasMembers;
    bool m_afterKey = false;
    bool m_ok = true;
};

} // namespace StoredJSON
