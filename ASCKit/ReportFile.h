#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Report files as App Store Connect delivers them: gzip-compressed UTF-8 text.
namespace ReportFile {

enum class GunzipError {
    notGzip,     // too short, no magic bytes, or a header that runs into the trailer
    undecodable, // gzip that does not inflate: bad data, a member cut short, output too large
};

// Every member of a gzip file (RFC 1952), joined. An empty member gives empty bytes. Neither the
// CRC nor the size in a trailer is compared.
[[nodiscard]] Expected<QByteArray, GunzipError> gunzip(QByteArrayView data);

enum class TextError {
    undecodable, // gzip magic, but the file does not decode
    notUTF8,
};

// The text of a downloaded report: gunzipped when it is gzip, read as it is when not; one leading
// byte-order mark dropped.
[[nodiscard]] Expected<QString, TextError> text(QByteArrayView body);

} // namespace ReportFile
