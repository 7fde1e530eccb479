/*
 * Builds a gzip member in memory: header, raw deflate data, then checksum and length. Optional
 * header fields must follow the order extra, name, comment, header checksum, because a reader
 * knows them by flag bits and position alone.
 */
#include "GzipFile.h"

#include <zlib.h>

namespace GzipFile {

namespace {

void appendLittleEndian32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

} // namespace

QByteArray member(const QByteArray &bytes, const Header &header)
{
    QByteArray out("\x1F\x8B\x08", 3);
    char flags = 0;
    if (header.headerCRC)
        flags |= 2;
    if (!header.extra.isEmpty())
        flags |= 4;
    if (!header.name.isEmpty())
        flags |= 8;
    if (!header.comment.isEmpty())
        flags |= 16;
    out.append(flags);
    out.append(QByteArray("\0\0\0\0\0\x03", 6)); // time, extra flags, Unix
    if (!header.extra.isEmpty()) {
        out.append(char(header.extra.size() & 0xFF));
        out.append(char(header.extra.size() >> 8));
        out.append(header.extra);
    }
    if (!header.name.isEmpty())
        out.append(header.name).append('\0');
    if (!header.comment.isEmpty())
        out.append(header.comment).append('\0');
    if (header.headerCRC) {
        // Covers all header bytes so far, flags included, so it comes last. The low 16 bits are
        // kept.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size()));
        out.append(char(crc & 0xFF));
        out.append(char((crc >> 8) & 0xFF));
    }

    z_stream stream{};
    // Negative window bits give raw deflate without zlib's own wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete; truncate() drops the rest.
    QByteArray deflated(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    deflate(&stream, Z_FINISH);
    deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    out.append(deflated);

    appendLittleEndian32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))));
    // A given size replaces the real one: 5 for 100 bytes is written as 5, while the checksum
    // still matches the data.
    appendLittleEndian32(out, header.size.value_or(quint32(bytes.size())));
    return out;
}

} // namespace GzipFile
