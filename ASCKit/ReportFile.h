#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Report files as App Store Connect delivers them: gzip-compressed UTF-8 text.
namespace ReportFile {

enum class GunzipError {
    notGzip,     // too short, no magic bytes, or a header that runs into the trailer
    undecodable, // gzip that does not inflate: bad data, a member cut short
    tooLarge,    // the output reaches the bound
};

// Every member of a gzip file (RFC 1952), joined. An empty member gives empty bytes. Neither the
// CRC nor the size in a trailer is compared or used. The output of all members together stays
// under 256 times the input after the first header, or 4 MiB when that is more, and under
// 256 MiB in any case.
[[nodiscard]] Expected<QByteArray, GunzipError> gunzip(QByteArrayView data);

enum class TextError {
    undecodable, // gzip magic, but the file does not decode
    tooLarge,    // gzip that inflates past the bound
    notUTF8,
};

// The text of a downloaded report: gunzipped when it is gzip, read as it is when not; one leading
// byte-order mark dropped.
[[nodiscard]] Expected<QString, TextError> text(QByteArrayView body);

} // namespace ReportFile
