#pragma once

#include "PropertyList.h"

#include <QByteArrayView>

// The three readers behind PropertyList::read. Offsets in their errors count from the start of
// the bytes they were given.
namespace PropertyListFormats {

using Result = Expected<PropertyList, PropertyListError>;

[[nodiscard]] Result readOldStyle(QByteArrayView text);
[[nodiscard]] Result readXml(const QByteArray &bytes);
// The two halves of readXml: the quick reader of plain UTF-8 XML, which gives an error for any
// document it leaves to the other, and QXmlStreamReader's reading of every document.
[[nodiscard]] Result readXmlPlain(const QByteArray &bytes);
[[nodiscard]] Result readXmlFully(const QByteArray &bytes);
[[nodiscard]] Result readBinary(QByteArrayView bytes);

[[nodiscard]] inline PropertyListError error(PropertyListError::Kind kind, qsizetype offset)
{
    return PropertyListError{.kind = kind, .offset = offset};
}

} // namespace PropertyListFormats
