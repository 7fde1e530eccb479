/*
 * Checks the size, frame rate and length that VideoFacts::read reports for a path. The inputs come
 * from three sources: stored preview clips, containers that writeVideo muxes on the spot, and
 * damaged or altered files written to a temporary directory. Each test pairs a _data slot, which
 * fills a table, with a slot of the same name that Qt Test runs once per row. Files that cannot be
 * read are expected to equal a default-constructed VideoFacts. Output has to be closed before it
 * is read back, so each test finishes writing first.
 */
#include "TestData.h"
#include "TestVideos.h"
#include "VideoFacts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

// A container of `frames` packets at `rate` frames per second, with a display matrix turning it
// by `rotation` degrees when not 0. The packets are not real pictures: only the headers are read.
bool writeVideo(const QString &path, int width, int height, AVRational rate, int frames, double rotation)
{
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext *out = nullptr;
    // The container format is guessed from the file name's extension, so a row's .mov or .mp4 name
    // picks the muxer.
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, name.constData()) < 0)
        return false;
    AVStream *stream = avformat_new_stream(out, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    // One tick lasts one frame: a rate of 30/1 gives a time base of 1/30, so the loop index below
    // can serve directly as the timestamp.
    const AVRational frameTime = av_inv_q(rate);
    stream->time_base = frameTime;
    if (rotation != 0) {
        // A display matrix is nine 32-bit integers, and the side data is allocated at exactly that
        // size for av_display_rotation_set to fill.
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        av_display_rotation_set(matrix, rotation);
    }
    bool ok = avio_open(&out->pb, name.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    for (int i = 0; ok && i < frames; ++i) {
        AVPacket *packet = av_packet_alloc();
        ok = av_new_packet(packet, 64) == 0;
        if (ok) {
            // av_new_packet leaves the payload uninitialised, so it is cleared to keep the written
            // bytes defined.
            std::memset(packet->data, 0, 64);
            packet->pts = packet->dts = i;
            packet->duration = 1;
            packet->flags |= AV_PKT_FLAG_KEY;
            // avformat_write_header may replace the stream's time base with one the muxer prefers.
            // Without this conversion the frame counts would be read in the wrong unit, and both
            // length and rate would come out wrong.
            av_packet_rescale_ts(packet, frameTime, stream->time_base);
            ok = av_interleaved_write_frame(out, packet) == 0;
        }
        // The write call takes over the packet's data reference but not the AVPacket struct, so
        // the struct is freed on success and failure alike.
        av_packet_free(&packet);
    }
    // The trailer is only valid after a successful header, hence the short circuit. Closing and
    // freeing below run either way.
    ok = ok && av_write_trailer(out) == 0;
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

} // namespace

// Table columns carry their values through Qt's meta-type system, so both types are declared
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(AVRational)
Q_DECLARE_METATYPE(VideoFacts)

class TestVideoFacts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sharedPreviews_data();
    void sharedPreviews();
    void generated_data();
    void generated();
    void unreadableFilesMeasureZero_data();
    void unreadableFilesMeasureZero();
    void matrixPastAnySizeMeasuresZero_data();
    void matrixPastAnySizeMeasuresZero();
};

void TestVideoFacts::sharedPreviews_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("seconds");

    QTest::newRow("iphone 6.7") << "886x1920.mp4" << 886 << 1920 << 15.0;
    QTest::newRow("iphone 5.5") << "1080x1920.mp4" << 1080 << 1920 << 15.0;
    QTest::newRow("ipad portrait") << "1200x1600.mp4" << 1200 << 1600 << 15.0;
    QTest::newRow("too long") << "886x1920_long.mp4" << 886 << 1920 << 31.0;
    QTest::newRow("too short") << "886x1920_short.mp4" << 886 << 1920 << 1.0;
}

void TestVideoFacts::sharedPreviews()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, seconds);

    const VideoFacts facts = VideoFacts::read(TestData::path(QStringLiteral("app-previews/fastlane-deliver/") + file));
    QCOMPARE(facts.width, width);
    QCOMPARE(facts.height, height);
    // Compares to a hundredth of a frame: 30 gives 3000, while 29.97 would give 2997 and fail.
    QCOMPARE(qRound(facts.framesPerSecond * 100), 3000);
    // The audio track may end a little after the video; the checks round to tenths.
    QCOMPARE(qRound(facts.seconds * 10), qRound(seconds * 10));
}

void TestVideoFacts::generated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<int>("storedHeight");
    QTest::addColumn<AVRational>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<VideoFacts>("facts");

    // The stored 1920x886 swaps sides under a quarter turn, and 480 frames at 30 a second last 16
    // seconds.
    QTest::newRow("quarter turn measures portrait")
        << "turned.mov" << 1920 << 886 << AVRational{30, 1} << 480 << 90.0 << VideoFacts{886, 1920, 30, 16};
    QTest::newRow("three-quarter turn") << "turned.mp4" << 3840 << 1646 << AVRational{30, 1} << 150 << -90.0
                                        << VideoFacts{1646, 3840, 30, 5};
    QTest::newRow("half turn keeps the size")
        << "upside.mov" << 1200 << 1600 << AVRational{30, 1} << 600 << 180.0 << VideoFacts{1200, 1600, 30, 20};
    QTest::newRow("sixty frames a second")
        << "fast.mp4" << 1920 << 1080 << AVRational{60, 1} << 1200 << 0.0 << VideoFacts{1920, 1080, 60, 20};
    // 600 frames at 30000/1001 last 20.02 seconds. The tolerances in generated() are tight enough
    // to tell this from a plain 30 frames and 20 seconds.
    QTest::newRow("ntsc rate") << "ntsc.mov" << 886 << 1920 << AVRational{30000, 1001} << 600 << 0.0
                               << VideoFacts{886, 1920, 30000.0 / 1001.0, 600 * 1001.0 / 30000.0};
}

void TestVideoFacts::generated()
{
    QFETCH(QString, name);
    QFETCH(int, storedWidth);
    QFETCH(int, storedHeight);
    QFETCH(AVRational, rate);
    QFETCH(int, frames);
    QFETCH(double, rotation);
    QFETCH(VideoFacts, facts);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeVideo(path, storedWidth, storedHeight, rate, frames, rotation));
    const VideoFacts read = VideoFacts::read(path);
    QCOMPARE(read.width, facts.width);
    QCOMPARE(read.height, facts.height);
    QVERIFY2(std::abs(read.framesPerSecond - facts.framesPerSecond) < 0.001, qPrintable(QString::number(read.framesPerSecond)));
    QVERIFY2(std::abs(read.seconds - facts.seconds) < 0.01, qPrintable(QString::number(read.seconds)));
}

void TestVideoFacts::unreadableFilesMeasureZero_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("text named mp4") << QByteArray("not a movie at all\n");
}

void TestVideoFacts::unreadableFilesMeasureZero()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    // Empty content means the file is not created at all, which makes the missing-file row.
    // Otherwise the inner scope destroys the QFile, flushing it before the read.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(VideoFacts::read(path), VideoFacts());
}

// A display matrix that blows the picture up past what a track header can state reads as a file
// that does not open, not as a size that wraps around in an int.
void TestVideoFacts::matrixPastAnySizeMeasuresZero_data()
{
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("d");
    QTest::addColumn<bool>("unreadable");
    // The values are 16.16 fixed point, so 0x7FFF0000 is 32767 and 0x00010000 is 1. With a and c
    // both 32767, a 1080x1920 picture would span (1080 + 1920) * 32767 = 98301000 across, far
    // beyond the 65535 a 16.16 field can hold.
    QTest::newRow("a = c = 32767") << 0x7FFF0000u << 0x00010000u << true;
    // The control row: a factor of 2 gives 1080 * 2 = 2160 across and leaves 1920 down, showing
    // that a patched matrix is applied and not simply rejected.
    QTest::newRow("twice as wide") << 0x00020000u << 0x00010000u << false;
}

void TestVideoFacts::matrixPastAnySizeMeasuresZero()
{
    QFETCH(quint32, a);
    QFETCH(quint32, d);
    QFETCH(bool, unreadable);
    QFile real(TestData::path(QStringLiteral("app-previews/fastlane-deliver/1080x1920.mp4")));
    QVERIFY(real.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.mp4"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(TestVideos::withDisplayMatrix(real.readAll(), a, 0, unreadable ? a : 0, d));
    // Flushes the buffered bytes to disk, since VideoFacts::read opens the path separately.
    out.close();
    const VideoFacts facts = VideoFacts::read(path);
    if (unreadable) {
        QCOMPARE(facts, VideoFacts());
    } else {
        QCOMPARE(facts.width, 2160);
        QCOMPARE(facts.height, 1920);
    }
}

// Runs the tests under QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestVideoFacts)
#include "tst_videofacts.moc"
