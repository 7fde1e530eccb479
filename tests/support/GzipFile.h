#pragma once

#include <QByteArray>

#include <optional>

// gzip files made in tests, with the header fields a real file may carry.
namespace GzipFile {

struct Header {
    QByteArray extra{};   // FEXTRA when not empty
    QByteArray name{};    // FNAME when not empty
    QByteArray comment{}; // FCOMMENT when not empty
    bool headerCRC = false;
    // The ISIZE written in the trailer; the real size when none.
    std::optional<quint32> size{};
};

// One member holding `bytes`.
[[nodiscard]] QByteArray member(const QByteArray &bytes, const Header &header = {});

} // namespace GzipFile
