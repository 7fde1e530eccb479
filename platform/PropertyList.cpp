#include "PropertyList.h"

#include "PropertyListFormats.h"

#include <QStringDecoder>

#include <cmath>

namespace {

using Kind = PropertyListError::Kind;

bool startsXml(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text = text.sliced(1);
    return text.startsWith("<?xml") || text.startsWith("<!DOCTYPE plist") || text.startsWith("<plist");
}

// Text that starts with a UTF-16 byte-order mark: XML goes to the XML reader as it is (it reads the
// mark itself); old-style text is read as UTF-8, so its error offsets count bytes of that form.
PropertyListFormats::Result readUtf16(const QByteArray &bytes)
{
    auto decoder = QStringDecoder(QStringConverter::Utf16);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return PropertyListFormats::error(Kind::invalidText, 0);
    if (startsXml(QStringView(text).left(64).toLatin1()))
        return PropertyListFormats::readXml(bytes);
    return PropertyListFormats::readOldStyle(text.toUtf8());
}

} // namespace

QString PropertyListError::sentence(Kind kind)
{
    switch (kind) {
    case Kind::tooLarge:
        return QStringLiteral("The property list is larger than allowed.");
    case Kind::unexpectedEnd:
        return QStringLiteral("The property list ends too early.");
    case Kind::unexpectedCharacter:
        return QStringLiteral("The property list has a character that does not belong there.");
    case Kind::invalidText:
        return QStringLiteral("The property list has text that is not valid UTF-8 or UTF-16.");
    case Kind::invalidData:
        return QStringLiteral("The property list has data that is not valid hex or base64.");
    case Kind::invalidNumber:
        return QStringLiteral("The property list has a number or date that cannot be read.");
    case Kind::invalidXml:
        return QStringLiteral("The property list is not well-formed XML.");
    case Kind::unknownElement:
        return QStringLiteral("The property list has an element that does not belong there.");
    case Kind::trailingContent:
        return QStringLiteral("The property list goes on after its value has ended.");
    case Kind::keyNotString:
        return QStringLiteral("The property list has a dictionary key that is not a string.");
    case Kind::tooDeep:
        return QStringLiteral("The property list nests deeper than 256 levels.");
    case Kind::tooManyValues:
        return QStringLiteral("The property list expands to more than 1,000,000 values.");
    case Kind::invalidTrailer:
        return QStringLiteral("The binary property list has an invalid trailer.");
    case Kind::offsetOutOfRange:
        return QStringLiteral("The binary property list points outside its objects.");
    case Kind::invalidReference:
        return QStringLiteral("The binary property list refers to an object that does not exist.");
    case Kind::invalidObject:
        return QStringLiteral("The binary property list has an object that cannot be read.");
    case Kind::referenceCycle:
        return QStringLiteral("The binary property list contains itself.");
    }
    return {};
}

Expected<PropertyList, PropertyListError> PropertyList::read(const QByteArray &bytes, qsizetype maxBytes)
{
    if (bytes.size() > maxBytes)
        return PropertyListFormats::error(Kind::tooLarge, maxBytes);
    if (bytes.startsWith("bplist00"))
        return PropertyListFormats::readBinary(bytes);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return readUtf16(bytes);

    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView text = QByteArrayView(bytes).sliced(bom);
    if (startsXml(text))
        return PropertyListFormats::readXml(bytes);
    auto result = PropertyListFormats::readOldStyle(text);
    if (!result)
        return PropertyListFormats::error(result.error().kind, result.error().offset + bom);
    return result;
}

PropertyList PropertyList::fromString(QString value)
{
    PropertyList list;
    list.m_value = std::move(value);
    return list;
}

PropertyList PropertyList::fromData(QByteArray value)
{
    PropertyList list;
    list.m_value = std::move(value);
    return list;
}

PropertyList PropertyList::fromInteger(qint64 value)
{
    PropertyList list;
    list.m_value = value;
    return list;
}

PropertyList PropertyList::fromReal(double value)
{
    PropertyList list;
    list.m_value = value;
    return list;
}

PropertyList PropertyList::fromBoolean(bool value)
{
    PropertyList list;
    list.m_value = value;
    return list;
}

PropertyList PropertyList::fromDate(double secondsSince2001)
{
    PropertyList list;
    list.m_value = Date{secondsSince2001};
    return list;
}

PropertyList PropertyList::fromUid(quint64 value)
{
    PropertyList list;
    list.m_value = Uid{value};
    return list;
}

PropertyList PropertyList::fromArray(Array value)
{
    PropertyList list;
    list.m_value = std::move(value);
    return list;
}

PropertyList PropertyList::fromDictionary(Dictionary value)
{
    PropertyList list;
    list.m_value = std::move(value);
    return list;
}

QString PropertyList::toString() const
{
    const auto *value = std::get_if<QString>(&m_value);
    return value ? *value : QString();
}

QByteArray PropertyList::toData() const
{
    const auto *value = std::get_if<QByteArray>(&m_value);
    return value ? *value : QByteArray();
}

qint64 PropertyList::toInteger() const
{
    const auto *value = std::get_if<qint64>(&m_value);
    return value ? *value : 0;
}

double PropertyList::toReal() const
{
    const auto *value = std::get_if<double>(&m_value);
    return value ? *value : 0.0;
}

bool PropertyList::toBoolean() const
{
    const auto *value = std::get_if<bool>(&m_value);
    return value && *value;
}

double PropertyList::toDate() const
{
    const auto *value = std::get_if<Date>(&m_value);
    return value ? value->seconds : 0.0;
}

QDateTime PropertyList::toDateTime() const
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double milliseconds = toDate() * 1000.0;
    // Beyond any date QDateTime can hold (and NaN): no date.
    if (!(std::fabs(milliseconds) < 1e17))
        return {};
    return reference.addMSecs(std::llround(milliseconds));
}

quint64 PropertyList::toUid() const
{
    const auto *value = std::get_if<Uid>(&m_value);
    return value ? value->value : 0;
}

const PropertyList::Array &PropertyList::toArray() const
{
    static const Array empty;
    const auto *value = std::get_if<Array>(&m_value);
    return value ? *value : empty;
}

const PropertyList::Dictionary &PropertyList::toDictionary() const
{
    static const Dictionary empty;
    const auto *value = std::get_if<Dictionary>(&m_value);
    return value ? *value : empty;
}

const PropertyList *PropertyList::find(const QString &key) const
{
    const auto *dictionary = std::get_if<Dictionary>(&m_value);
    if (!dictionary)
        return nullptr;
    const auto it = dictionary->constFind(key);
    return it == dictionary->cend() ? nullptr : &it.value();
}
