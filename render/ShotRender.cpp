#include "ShotRender.h"

#include "ShotFonts.h"

#include <QColorSpace>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    appendBigEndian(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(out.size() - start))));
}

// An 8-bit RGB PNG marked sRGB, every row filtered against the one above (screens and gradients
// repeat down the picture) and deflated at the fastest level. Qt's writer tries every filter on
// every row and takes about twice as long for a file of much the same size.
std::optional<QByteArray> encodePNG(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        return std::nullopt;
    QByteArray idat;
    idat.resize(qsizetype(deflateBound(&z, uLong(3 * w + 1) * uLong(h))));
    z.next_out = reinterpret_cast<Bytef *>(idat.data());
    z.avail_out = uInt(idat.size());
    // Each row goes out as its red, green and blue bytes less those of the row above, read straight
    // from the picture's two scanlines; rows go to zlib a batch at a time.
    const size_t rowBytes = size_t(3 * w + 1);
    const int batch = 16;
    std::vector<unsigned char> rows(rowBytes * batch);
    const std::vector<QRgb> blank(size_t(w), 0);
    int status = Z_OK;
    for (int first = 0; first < h && status == Z_OK; first += batch) {
        const int count = std::min(batch, h - first);
        for (int i = 0; i < count; ++i) {
            const int y = first + i;
            const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const auto *above = y > 0 ? reinterpret_cast<const QRgb *>(image.constScanLine(y - 1)) : blank.data();
            unsigned char *out = rows.data() + size_t(i) * rowBytes;
            *out++ = 2; // "up"
            for (int x = 0; x < w; ++x) {
                const QRgb p = pixels[x];
                const QRgb q = above[x];
                out[3 * x] = uchar((p >> 16) - (q >> 16));
                out[3 * x + 1] = uchar((p >> 8) - (q >> 8));
                out[3 * x + 2] = uchar(p - q);
            }
        }
        z.next_in = rows.data();
        z.avail_in = uInt(rowBytes * size_t(count));
        status = deflate(&z, first + count >= h ? Z_FINISH : Z_NO_FLUSH);
    }
    const bool finished = status == Z_STREAM_END;
    idat.resize(idat.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    if (!finished)
        return std::nullopt;

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(w));
    appendBigEndian(header, quint32(h));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "sRGB", QByteArray(1, '\0')); // perceptual intent
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
}

bool usable(double value)
{
    return std::isfinite(value) && value >= 1 && value <= ShotRender::maxSide;
}

} // namespace

namespace ShotRender {

std::optional<RenderedPNG> render(QSizeF logicalSize, double width, double height,
                                  const std::function<void(QPainter &)> &paint, bool paintCoversAll)
{
    ShotFonts::ensureRegistered();
    if (!usable(width) || !usable(height) || !usable(logicalSize.width()) || !usable(logicalSize.height()))
        return std::nullopt;
    // Qt's raster painter shares a large fill among the global pool's threads, unless it paints on
    // one of them: waking them for every fill costs more than the work they share. With no pool
    // thread free at once, the picture is painted here as before (nothing waits for a busy pool).
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool->contains(QThread::currentThread())) {
        std::optional<RenderedPNG> out;
        QSemaphore done;
        const bool started = pool->tryStart([&] {
            out = render(logicalSize, width, height, paint, paintCoversAll);
            done.release();
        });
        if (started) {
            done.acquire();
            return out;
        }
    }
    // Drawn once at the exact pixel size: paths and text are antialiased analytically and captures
    // are reduced by area averaging before they are placed, which gives the picture a double-size
    // rendering reduced by half would, at a quarter of the pixels.
    const QSize target{int(width), int(height)};
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    if (!paintCoversAll)
        image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(double(target.width()) / logicalSize.width(), double(target.height()) / logicalSize.height());
        paint(painter);
    }
    image.setColorSpace(QColorSpace::SRgb);
    std::optional<QByteArray> png = encodePNG(image);
    if (!png)
        return std::nullopt;
    return RenderedPNG{*png, image};
}

QList<std::optional<RenderedPNG>> renderEach(qsizetype count,
                                             const std::function<std::optional<RenderedPNG>(qsizetype)> &render)
{
    // The fonts are registered here, on the caller's thread, before any worker lays out text.
    ShotFonts::ensureRegistered();
    QList<std::optional<RenderedPNG>> out(std::max<qsizetype>(count, 0));
    // The workers write distinct slots through one pointer taken before they start.
    std::optional<RenderedPNG> *results = out.data();
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            results[i] = render(i);
    };
    // A few workers: each picture is painted and encoded on one thread, so more than the cores
    // would only wait for each other; the caller waits for them.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int wanted = int(std::min<qsizetype>(std::max(1, std::min(4, QThread::idealThreadCount())), count));
    QSemaphore done;
    int started = 0;
    for (int k = 0; k < wanted; ++k) {
        if (!pool->tryStart([&] {
                work();
                done.release();
            }))
            break;
        ++started;
    }
    if (started == 0)
        work();
    done.acquire(started);
    return out;
}

} // namespace ShotRender
