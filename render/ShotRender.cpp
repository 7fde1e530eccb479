#include "ShotRender.h"

#include "ShotFonts.h"

#include <QColorSpace>
#include <QMutex>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELMO_SHUFFLES_BYTES 1
// Whether the processor shuffles bytes (SSSE3), as every x86-64 one of the last fifteen years does;
// the build itself assumes no more than SSE2.
bool shufflesBytes()
{
    static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return supported;
}

// filterRow's work four pixels at a time, up to a few pixels from the row's end; returns how many
// pixels it did.
__attribute__((target("ssse3"))) int filterRowShuffled(const QRgb *pixels, const QRgb *above, int w,
                                                        unsigned char *out)
{
    // Each pixel's red, green and blue, in that order, from its blue, green, red and alpha bytes.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    // Four pixels make twelve bytes; the sixteen written run on into the next pixels' places.
    for (; x + 6 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + x));
        const __m128i q = above ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + x)) : _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x), _mm_shuffle_epi8(_mm_sub_epi8(p, q), order));
    }
    return x;
}

// adler32_z's sum sixteen bytes at a time: a is 1 and the bytes, b the sum of a after each byte,
// both modulo 65521.
__attribute__((target("ssse3"))) uLong adlerShuffled(uLong adler, const unsigned char *data, size_t length)
{
    const quint64 base = 65521;
    quint64 a = adler & 0xffff;
    quint64 b = adler >> 16;
    const __m128i weights = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    const auto total = [](__m128i v) {
        alignas(16) quint32 lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), v);
        return quint64(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    };
    while (length >= 16) {
        // As many blocks as keep every lane below 2^32 before the sums are reduced.
        const size_t blocks = std::min<size_t>(length / 16, 5552 / 16);
        // Each block of 16 adds to b sixteen times a as it stood before the block, and its k-th byte
        // 16 - k times.
        __m128i bytes = zero, before = zero, weighted = zero;
        for (size_t k = 0; k < blocks; ++k, data += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data));
            before = _mm_add_epi32(before, bytes);
            bytes = _mm_add_epi32(bytes, _mm_sad_epu8(v, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(v, weights), ones));
        }
        b = (b + 16 * blocks * a + 16 * total(before) + total(weighted)) % base;
        a = (a + total(bytes)) % base;
        length -= 16 * blocks;
    }
    for (; length > 0; --length, ++data) {
        a += *data;
        b += a;
    }
    return uLong(((b % base) << 16) | (a % base));
}
#endif

// One row's red, green and blue bytes less those of the row above, or as they are on the first.
void filterRow(const QRgb *pixels, const QRgb *above, int w, unsigned char *out)
{
    int x = 0;
#if defined(VELMO_SHUFFLES_BYTES)
    if (shufflesBytes())
        x = filterRowShuffled(pixels, above, w, out);
#endif
    for (; x < w; ++x) {
        const QRgb p = pixels[x];
        const QRgb q = above ? above[x] : 0;
        out[3 * x] = uchar((p >> 16) - (q >> 16));
        out[3 * x + 1] = uchar((p >> 8) - (q >> 8));
        out[3 * x + 2] = uchar(p - q);
    }
}

uLong adlerOf(uLong adler, const unsigned char *data, size_t length)
{
#if defined(VELMO_SHUFFLES_BYTES)
    if (shufflesBytes())
        return adlerShuffled(adler, data, length);
#endif
    return adler32_z(adler, data, length);
}

// Each row goes out as its red, green and blue bytes less those of the row above (screens and
// gradients repeat down the picture), read straight from the picture's two scanlines.
void filterRows(const QImage &image, int first, int count, unsigned char *out)
{
    const int w = image.width();
    for (int y = first; y < first + count; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *above = y == 0 ? nullptr : reinterpret_cast<const QRgb *>(image.constScanLine(y - 1));
        *out++ = 2; // "up"
        filterRow(pixels, above, w, out);
        out += 3 * w;
    }
}

// The memory of the last pictures let go, kept for the next of the same size: a picture's worth of
// new memory comes from the system a page at a time, each cleared on first touch, which costs a
// tenth of the painting. Two are kept; a set's worth would stay held long after the set.
class PictureMemory
{
public:
    // An RGB32 image of `size` whose pixels are not cleared; null if the memory is not there.
    static QImage take(QSize size)
    {
        const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
        void *memory = nullptr;
        {
            const QMutexLocker lock(&shelf().mutex);
            auto &kept = shelf().blocks;
            const auto it = std::find_if(kept.begin(), kept.end(), [&](const Block &b) { return b.bytes == bytes; });
            if (it != kept.end()) {
                memory = it->memory;
                kept.erase(it);
            }
        }
        if (memory == nullptr)
            memory = fresh(bytes);
        if (memory == nullptr)
            return {};
        return QImage(static_cast<uchar *>(memory), size.width(), size.height(), qsizetype(size.width()) * 4,
                      QImage::Format_RGB32, &PictureMemory::giveBack, new Block{memory, bytes});
    }

private:
    struct Block {
        void *memory;
        size_t bytes;
    };
    struct Shelf {
        QMutex mutex;
        std::vector<Block> blocks;
    };
    // Never destroyed: a picture may be let go while the program ends.
    static Shelf &shelf()
    {
        static auto *kept = new Shelf;
        return *kept;
    }
    static void giveBack(void *info)
    {
        const std::unique_ptr<Block> block(static_cast<Block *>(info));
        {
            const QMutexLocker lock(&shelf().mutex);
            if (shelf().blocks.size() < 2) {
                shelf().blocks.push_back(*block);
                return;
            }
        }
        release(block->memory, block->bytes);
    }
    // New memory with its pages mapped in at once rather than one fault at a time.
    static void *fresh(size_t bytes)
    {
#if defined(MAP_POPULATE)
        void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return memory == MAP_FAILED ? nullptr : memory;
#else
        return std::malloc(bytes);
#endif
    }
    static void release(void *memory, size_t bytes)
    {
#if defined(MAP_POPULATE)
        munmap(memory, bytes);
#else
        Q_UNUSED(bytes);
        std::free(memory);
#endif
    }
};

// Set on a thread while it renders pictures of a set.
thread_local bool renderingASet = false;

// Starts `job` on a thread of the global pool if one more than that is free: a frame's painter
// hands the pieces of its large fills to that pool and waits for them, so a picture never takes
// its last free thread.
bool startLeavingOneFree(QThreadPool *pool, std::function<void()> job)
{
    if (pool->activeThreadCount() >= pool->maxThreadCount() - 1)
        return false;
    return pool->tryStart(std::move(job));
}

// Runs `work(i)` for each i below `count` on up to `helpers` of the global pool's threads that are
// free at once (one always left), and on the calling thread too when `callerWorks` or no pool
// thread was taken; returns when all are done.
void runEach(qsizetype count, int helpers, bool callerWorks, const std::function<void(qsizetype)> &work)
{
    std::atomic<qsizetype> next{0};
    const auto drain = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore done;
    int started = 0;
    for (int k = 0; k < helpers; ++k) {
        if (!startLeavingOneFree(pool, [&] {
                drain();
                done.release();
            }))
            break;
        ++started;
    }
    if (callerWorks || started == 0)
        drain();
    done.acquire(started);
}

// One band of rows deflated on its own: a raw deflate stream primed with the rows before it and
// ended on a byte boundary, so that the bands joined make one zlib stream.
struct DeflatedRows {
    QByteArray bytes;
    uLong adler = 0;
    uLong length = 0;
    bool ok = false;
};

DeflatedRows deflateRows(const QImage &image, int first, int count, bool last)
{
    DeflatedRows out;
    const size_t rowBytes = size_t(3 * image.width() + 1);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    if (first > 0) {
        // The window a single stream would have had here: the last 32 KB of rows before the band.
        const int primed = std::min(first, int((32768 + rowBytes - 1) / rowBytes));
        std::vector<unsigned char> before(rowBytes * size_t(primed));
        filterRows(image, first - primed, primed, before.data());
        const size_t window = std::min<size_t>(before.size(), 32768);
        deflateSetDictionary(&z, before.data() + before.size() - window, uInt(window));
    }
    out.length = uLong(rowBytes) * uLong(count);
    out.bytes.resize(qsizetype(deflateBound(&z, out.length) + 16));
    z.next_out = reinterpret_cast<Bytef *>(out.bytes.data());
    z.avail_out = uInt(out.bytes.size());
    out.adler = adler32(0, nullptr, 0);
    // Rows go to zlib a batch at a time.
    const int batch = 16;
    std::vector<unsigned char> rows(rowBytes * batch);
    int status = Z_OK;
    for (int at = first; at < first + count && (status == Z_OK || status == Z_BUF_ERROR); at += batch) {
        const int n = std::min(batch, first + count - at);
        filterRows(image, at, n, rows.data());
        out.adler = adlerOf(out.adler, rows.data(), rowBytes * size_t(n));
        z.next_in = rows.data();
        z.avail_in = uInt(rowBytes * size_t(n));
        const bool end = at + n >= first + count;
        status = deflate(&z, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
    }
    out.ok = last ? status == Z_STREAM_END : (status == Z_OK && z.avail_in == 0 && z.avail_out > 0);
    out.bytes.resize(out.bytes.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

// An 8-bit RGB PNG marked sRGB, deflated at the fastest level. Qt's writer tries every filter on
// every row and takes about twice as long for a file of much the same size. Bands of rows may be
// deflated on several threads at once; the bands are fixed by the height alone, so the file is the
// same whichever threads make it.
std::optional<QByteArray> encodePNG(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const int bandRows = 512;
    const int bands = (h + bandRows - 1) / bandRows;
    std::vector<DeflatedRows> deflated(size_t(std::max(bands, 0)));
    // A set's bands are shared with free threads, so that the set is done sooner. A single picture
    // keeps to its thread: sharing would cut its time but cost more processor time than it saves
    // (the threads contend for cores and caches), and its caller waits on another thread anyway.
    const int helpers = renderingASet ? std::min(bands, QThread::idealThreadCount()) - 1 : 0;
    runEach(bands, helpers, true, [&](qsizetype i) {
        const int first = int(i) * bandRows;
        deflated[size_t(i)] = deflateRows(image, first, std::min(bandRows, h - first), i == bands - 1);
    });
    QByteArray idat("\x78\x01", 2); // deflate, 32 KB window, fastest level
    uLong adler = adler32(0, nullptr, 0);
    for (const DeflatedRows &band : deflated) {
        if (!band.ok)
            return std::nullopt;
        idat.append(band.bytes);
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
    }
    appendBigEndian(idat, quint32(adler));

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
    // thread to spare at once, the picture is painted here as before (nothing waits for a busy pool).
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool->contains(QThread::currentThread())) {
        std::optional<RenderedPNG> out;
        QSemaphore done;
        const bool started = startLeavingOneFree(pool, [&] {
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
    QImage image = PictureMemory::take(target);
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
    // A few workers: each picture is painted and encoded on one thread, so more than the cores
    // would only wait for each other; the caller waits for them.
    const int helpers = int(std::min<qsizetype>(std::max(1, std::min(4, QThread::idealThreadCount())), count));
    runEach(count, helpers, false, [&](qsizetype i) {
        const bool outside = !renderingASet;
        renderingASet = true;
        results[i] = render(i);
        if (outside)
            renderingASet = false;
    });
    return out;
}

} // namespace ShotRender
