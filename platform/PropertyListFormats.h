#pragma once

#include "PropertyList.h"

#include <QByteArrayView>

// The three readers behind PropertyList::read. Offsets in their errors count from the start of
// the bytes they were given.
namespace PropertyListFormats {

using Result = Expected<PropertyList, PropertyListError>;

[[nodiscard]] Result readOldStyle(QByteArrayView text);
[[nodiscard]] Result readXml(const QByteArray &bytes);
[[nodiscard]] Result readBinary(QByteArrayView bytes);

[[nodiscard]] inline PropertyListError error(PropertyListError::Kind kind, qsizetype offset)
{
    return PropertyListError{.kind = kind, .offset = offset};
}

} // namespace PropertyListFormats
