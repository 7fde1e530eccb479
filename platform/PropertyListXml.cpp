#include "PropertyListFormats.h"

#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// The XML format. QXmlStreamReader never fetches an external entity, and its limit on entity
// expansion stays at its default.

namespace {

using PropertyListFormats::error;
using PropertyListFormats::Result;
using Kind = PropertyListError::Kind;

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmedXml(QStringView text)
{
    while (!text.isEmpty() && isXmlSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlSpace(text.back()))
        text.chop(1);
    return text;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<qint64> parseInteger(QStringView text)
{
    text = trimmedXml(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate negatively so that the smallest 64-bit integer fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        int digit = -1;
        if (isDigit(c))
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (value < (lowest + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> parseReal(QStringView text)
{
    text = trimmedXml(text);
    QStringView word = text;
    const double sign = word.startsWith(u'-') ? -1.0 : 1.0;
    if (word.startsWith(u'-') || word.startsWith(u'+'))
        word = word.sliced(1);
    if (word.compare(u"nan", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (word.compare(u"inf", Qt::CaseInsensitive) == 0 || word.compare(u"infinity", Qt::CaseInsensitive) == 0)
        return sign * std::numeric_limits<double>::infinity();
    // [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the point.
    qsizetype i = 0;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype to = from;
        while (to < text.size() && isDigit(text[to]))
            ++to;
        return to - from;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissa = digitsFrom(i);
    i += mantissa;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fraction = digitsFrom(i);
        i += fraction;
        mantissa += fraction;
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponent = digitsFrom(i);
        if (exponent == 0)
            return std::nullopt;
        i += exponent;
    }
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toLatin1().toDouble(&ok);
    // toDouble reports overflow to infinity as a failure; the written number was still well-formed.
    if (!ok && !std::isinf(value))
        return std::nullopt;
    return value;
}

// "2001-01-01T00:00:00Z", as seconds since 2001-01-01 00:00:00 UTC.
std::optional<double> parseDate(QStringView text)
{
    text = trimmedXml(text);
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'Z')
        return std::nullopt;
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (!isDigit(text[i]))
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    static const qint64 referenceDay = QDate(2001, 1, 1).toJulianDay();
    return double((date.toJulianDay() - referenceDay) * 86400 + hour * 3600 + minute * 60 + second);
}

std::optional<QByteArray> parseBase64(QStringView text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!isXmlSpace(c))
            compact.append(char(c.unicode() < 0x80 ? c.unicode() : '!'));
    }
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// QXmlStreamReader counts UTF-16 units read; errors report bytes.
qsizetype byteOffset(const QByteArray &bytes, qint64 characters)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return qMin(bytes.size(), qsizetype(2 + 2 * characters));
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qint64 units = 0; i < bytes.size() && units < characters;) {
        const uchar lead = uchar(bytes[i]);
        const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return qMin(i, bytes.size());
}

class XmlReader
{
public:
    explicit XmlReader(const QByteArray &bytes) : m_bytes(bytes), m_xml(bytes)
    {
        // Property lists have no namespaces; "a:b" is just an unknown element name.
        m_xml.setNamespaceProcessing(false);
    }

    Result read()
    {
        bool insidePlist = false;
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (m_root)
                    return failHere(Kind::trailingContent);
                const QStringView name = m_xml.name();
                if (m_stack.empty() && !insidePlist && name == u"plist") {
                    insidePlist = true;
                    break;
                }
                if (!m_stack.empty() && m_stack.back().isDictionary && !m_stack.back().hasKey) {
                    if (name != u"key")
                        return failHere(Kind::keyNotString);
                    auto key = readText(true);
                    if (!key)
                        return key.error();
                    m_stack.back().key = std::move(*key);
                    m_stack.back().hasKey = true;
                    break;
                }
                if (name == u"dict" || name == u"array") {
                    if (m_stack.size() >= size_t(PropertyList::maxDepth))
                        return failHere(Kind::tooDeep);
                    m_stack.push_back(Frame{.isDictionary = name == u"dict"});
                    break;
                }
                auto value = readScalar(name);
                if (!value)
                    return value;
                deliver(std::move(*value));
                break;
            }
            case QXmlStreamReader::EndElement: {
                if (m_stack.empty())
                    break; // </plist>
                Frame frame = std::move(m_stack.back());
                m_stack.pop_back();
                if (!frame.isDictionary) {
                    deliver(PropertyList::fromArray(std::move(frame.array)));
                    break;
                }
                if (frame.hasKey)
                    return failHere(Kind::unexpectedEnd);
                deliver(dictionaryOrUid(std::move(frame.dictionary)));
                break;
            }
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return failHere(Kind::unexpectedCharacter);
                break;
            case QXmlStreamReader::EntityReference:
                // An entity the reader could not expand itself; nothing is ever fetched.
                return failHere(Kind::invalidXml);
            case QXmlStreamReader::Invalid:
                return failFromReader();
            case QXmlStreamReader::DTD:
                // The reader would silently drop a reference to an external entity; refuse the
                // document instead of returning text with a hole in it.
                for (const QXmlStreamEntityDeclaration &entity : m_xml.entityDeclarations()) {
                    if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                        return failHere(Kind::invalidXml);
                }
                break;
            case QXmlStreamReader::NoToken:
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            }
        }
        if (m_xml.hasError())
            return failFromReader();
        if (!m_root)
            return error(Kind::unexpectedEnd, m_bytes.size());
        return std::move(*m_root);
    }

private:
    struct Frame
    {
        bool isDictionary = false;
        bool hasKey = false;
        PropertyList::Array array{};
        PropertyList::Dictionary dictionary{};
        QString key{};
    };

    PropertyListError failHere(Kind kind) const { return error(kind, byteOffset(m_bytes, m_xml.characterOffset())); }

    PropertyListError failFromReader() const
    {
        switch (m_xml.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return failHere(Kind::unexpectedEnd);
        case QXmlStreamReader::UnexpectedElementError:
            return failHere(Kind::unknownElement);
        case QXmlStreamReader::NoError:
        case QXmlStreamReader::CustomError:
        case QXmlStreamReader::NotWellFormedError:
            break;
        }
        return failHere(Kind::invalidXml);
    }

    Result readScalar(QStringView name)
    {
        enum class Element { string, data, integer, real, date, yes, no };
        Element element = Element::string;
        if (name == u"string")
            element = Element::string;
        else if (name == u"data")
            element = Element::data;
        else if (name == u"integer")
            element = Element::integer;
        else if (name == u"real")
            element = Element::real;
        else if (name == u"date")
            element = Element::date;
        else if (name == u"true")
            element = Element::yes;
        else if (name == u"false")
            element = Element::no;
        else
            return failHere(Kind::unknownElement);
        const qint64 start = m_xml.characterOffset();
        const auto read = readText();
        if (!read)
            return read.error();
        const QString &text = *read;
        const auto fail = [&](Kind kind) { return error(kind, byteOffset(m_bytes, start)); };
        switch (element) {
        case Element::string:
            return PropertyList::fromString(text);
        case Element::yes:
        case Element::no:
            if (!trimmedXml(text).isEmpty())
                return fail(Kind::unexpectedCharacter);
            return PropertyList::fromBoolean(element == Element::yes);
        case Element::integer: {
            const auto value = parseInteger(text);
            return value ? Result(PropertyList::fromInteger(*value)) : Result(fail(Kind::invalidNumber));
        }
        case Element::real: {
            const auto value = parseReal(text);
            return value ? Result(PropertyList::fromReal(*value)) : Result(fail(Kind::invalidNumber));
        }
        case Element::date: {
            const auto value = parseDate(text);
            return value ? Result(PropertyList::fromDate(*value)) : Result(fail(Kind::invalidNumber));
        }
        case Element::data: {
            auto data = parseBase64(text);
            return data ? Result(PropertyList::fromData(std::move(*data))) : Result(fail(Kind::invalidData));
        }
        }
        return fail(Kind::unknownElement);
    }

    // The text of the element just started, up to its end tag. Unlike readElementText, an entity
    // the reader could not expand is an error rather than nothing.
    Expected<QString, PropertyListError> readText(bool isKey = false)
    {
        QString text;
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                if (!text.isEmpty())
                    text += m_xml.text();
                else if (isKey)
                    text = sharedKey(m_xml.text());
                else
                    text = m_xml.text().toString();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            case QXmlStreamReader::StartElement:
                return failHere(Kind::unknownElement);
            case QXmlStreamReader::EntityReference:
                return failHere(Kind::invalidXml);
            case QXmlStreamReader::Invalid:
                return failFromReader();
            case QXmlStreamReader::NoToken:
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            }
        }
    }

    // Dictionaries of one list mostly repeat the same few keys: they share one copy of each.
    QString sharedKey(QStringView key)
    {
        for (const QString &known : m_recentKeys) {
            if (known == key)
                return known;
        }
        QString copy = key.toString();
        if (m_recentKeys.size() < 64)
            m_recentKeys.append(copy);
        return copy;
    }

    // A keyed archive written as XML keeps its UIDs as { CF$UID = n }.
    static PropertyList dictionaryOrUid(PropertyList::Dictionary dictionary)
    {
        if (dictionary.size() == 1 && dictionary.firstKey() == u"CF$UID" && dictionary.first().isInteger()
            && dictionary.first().toInteger() >= 0)
            return PropertyList::fromUid(quint64(dictionary.first().toInteger()));
        return PropertyList::fromDictionary(std::move(dictionary));
    }

    void deliver(PropertyList value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return;
        }
        Frame &top = m_stack.back();
        if (top.isDictionary) {
            top.dictionary.insert(std::move(top.key), std::move(value));
            top.key = QString();
            top.hasKey = false;
        } else {
            top.array.append(std::move(value));
        }
    }

    const QByteArray &m_bytes;
    QXmlStreamReader m_xml;
    std::vector<Frame> m_stack;
    std::optional<PropertyList> m_root;
    QList<QString> m_recentKeys;
};

} // namespace

namespace PropertyListFormats {

Result readXml(const QByteArray &bytes)
{
    return XmlReader(bytes).read();
}

} // namespace PropertyListFormats
