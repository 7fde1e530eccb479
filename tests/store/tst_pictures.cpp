/*
 * Checks that a picture gets the same answer from its header, from the bounded read that scales it
 * down and from the add that files it in a project. Test pictures are made in memory, written as
 * PNG or JPEG bytes, then handed to a fresh reader for each check. The add works from a file path
 * instead, so those bytes go through a temporary directory first. Size verdicts depend on Qt's
 * image allocation limit, which is shared by the whole process, so tests that change it put it
 * back.
 */
#include "Clock.h"
#include "ImageHeader.h"
#include "LocalScreenshots.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "PaintableImage.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A flat picture of `size` in `format` as a PNG; palette pictures get two colours, the first
// (a dark blue) filling it.
QByteArray flatPng(QSize size, QImage::Format format)
{
    // One-bit and 8-bit indexed pictures carry no usable colours until a table is set. Grey
    // pictures also have a depth of 8 but hold the grey level itself, so they must not get a
    // table.
    QImage flat(size, format);
    if (flat.depth() <= 8 && format != QImage::Format_Grayscale8)
        flat.setColorTable({qRgb(20, 40, 60), qRgb(255, 255, 255)});
    // What a fill value means depends on the format: 0 is a table index for palette pictures, so
    // they turn blue, while 90 is the grey level itself. RGB32 needs a real colour and is filled
    // again below.
    flat.fill(format == QImage::Format_Grayscale8 ? 90 : 0);
    if (format == QImage::Format_RGB32)
        flat.fill(qRgb(20, 40, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // For PNG, Qt reads quality 0 as the strongest compression. Even the 30000² picture therefore
    // stays a small byte array.
    writer.setQuality(0);
    if (!writer.write(flat))
        qFatal("cannot write a %dx%d PNG", size.width(), size.height());
    return bytes;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};

    std::unique_ptr<ProjectStore> storeInMemory()
    {
        // Gives null when the store cannot be opened, so a caller has to check the pointer before
        // using it.
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        return opened ? std::move(opened).value() : nullptr;
    }

private Q_SLOTS:
    // One rule for a picture: its header's verdict, the bounded read behind the thumbnails and the
    // assistant's copies, and the add agree on every file. A few-colour picture far past what Qt's
    // reader takes at four bytes a pixel is read at its own depth and scaled in bands; one past the
    // limit even at its own depth is refused with the sentence.
    void oneVerdictForEveryRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QRgb>("colour");

        const QRgb blue = qRgb(20, 40, 60);
        const QRgb grey = qRgb(90, 90, 90);
        // The limit is 128 MiB, or 134,217,728 bytes. At four bytes a pixel 6000² needs
        // 144,000,000 and would be over; at one bit a pixel it needs 4,500,000.
        QTest::newRow("one-bit, 6000²") << int(QImage::Format_Mono) << QSize(6000, 6000) << true << QSize(600, 600) << blue;
        QTest::newRow("8-bit palette, 6000²") << int(QImage::Format_Indexed8) << QSize(6000, 6000) << true
                                               << QSize(600, 600) << blue;
        // 30000² pixels at one bit are 112,500,000 bytes, under the limit, while 33000² in the
        // next row are 136,125,000 and over it. The pair brackets the limit for one-bit pictures.
        QTest::newRow("one-bit, 30000²") << int(QImage::Format_Mono) << QSize(30000, 30000) << true << QSize(600, 600)
                                          << blue;
        QTest::newRow("one-bit, 33000², past the limit at its own depth")
            << int(QImage::Format_Mono) << QSize(33000, 33000) << false << QSize() << blue;
        // At one byte a pixel 11500² takes 132,250,000 bytes and just fits; 12000² takes
        // 144,000,000 and does not.
        QTest::newRow("grey, 11500²") << int(QImage::Format_Grayscale8) << QSize(11500, 11500) << true
                                       << QSize(600, 600) << grey;
        QTest::newRow("grey, 12000²") << int(QImage::Format_Grayscale8) << QSize(12000, 12000) << false << QSize()
                                       << grey;
        // In full this would be 192,000,000 bytes, past the limit, yet it must open because it is
        // never held at full size.
        QTest::newRow("truecolour, 8000×6000, scaled as it is read")
            << int(QImage::Format_RGB32) << QSize(8000, 6000) << true << QSize(600, 450) << blue;
        // Scaling the width from 2400 to 600 would leave a quarter of a row; the height has to
        // stay at 1 or the thumbnail would be empty.
        QTest::newRow("grey strip, 2400×1") << int(QImage::Format_Grayscale8) << QSize(2400, 1) << true
                                             << QSize(600, 1) << grey;
    }
    void oneVerdictForEveryRead()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(bool, opens);
        QFETCH(QSize, thumbnail);
        QFETCH(QRgb, colour);
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(128);
        // QCOMPARE and QVERIFY leave the function at the first failure, so the limit is restored
        // by a guard and not by a last line that might not be reached.
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });

        QByteArray bytes = flatPng(size, QImage::Format(format));
        {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const ImageHeader header = ImageHeader::read(reader);
            QCOMPARE(header.verdict(), opens ? ImageHeader::Verdict::opens : ImageHeader::Verdict::tooLarge);
        }
        {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const PaintableImage::Read read = PaintableImage::readChecked(reader, LocalScreenshots::thumbnailSize);
            QCOMPARE(read.verdict, opens ? ImageHeader::Verdict::opens : ImageHeader::Verdict::tooLarge);
            // A null image reports 0×0, whereas the QSize() in the refused rows is -1×-1, so the
            // refused case is compared with an explicit zero size.
            QCOMPARE(read.image.size(), opens ? thumbnail : QSize(0, 0));
            if (opens) {
                // The middle and the very last pixel are both checked: a final band left out or
                // written short would show in the corner and not in the middle.
                QCOMPARE(read.image.pixel(thumbnail.width() / 2, thumbnail.height() / 2), colour);
                QCOMPARE(read.image.pixel(thumbnail.width() - 1, thumbnail.height() - 1), colour);
            }
        }

        QTemporaryDir dir;
        const QString path = dir.filePath("flat.png");
        {
            // The inner scope closes the file, so all its bytes are on disk before the add opens
            // it by path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        bytes.clear();
        std::unique_ptr<ProjectStore> store = storeInMemory();
        QVERIFY(store);
        ProjectRecord *project = store->context()->insert(
            new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "connected", false, "", {}, m_clock.now()));
        const MediaVault vault = MediaVault::open(dir.filePath("media"), QByteArray(32, '\x2a')).value();
        const QList<LocalShotError> errors =
            store->addLocalScreenshots({path}, project, "en-US", std::nullopt, vault);
        if (!opens) {
            // The sentence names the file without its directory and gives the stored size, not a
            // scaled one. A refused file must leave no screenshot record behind.
            QCOMPARE(errors, QList<LocalShotError>{{"flat.png is too large to open: " + QString::number(size.width())
                                                    + "×" + QString::number(size.height()) + " pixels."}});
            QVERIFY(project->screenshots().isEmpty());
            return;
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).message));
        const ScreenshotRecord *added = project->screenshots().value(0);
        QVERIFY(added);
        // The record keeps the size of the original; only the file behind thumbnailPath is scaled.
        QCOMPARE(QSize(int(added->width()), int(added->height())), size);
        QVERIFY(!added->hasAlpha());
        const auto thumb = vault.read(added->thumbnailPath().value_or(QString()));
        QVERIFY(thumb);
        QCOMPARE(QImage::fromData(*thumb).size(), thumbnail);
    }

    // A palette's transparency is only in its pixels: the add reads it there, also for a palette
    // picture Qt's reader would refuse at four bytes a pixel.
    void paletteTransparencyIsRead()
    {
        QImage picture(QSize(6000, 6000), QImage::Format_Indexed8);
        // Index 0 has alpha 100 and fills the whole picture, so every pixel is partly transparent.
        picture.setColorTable({qRgba(20, 40, 60, 100), qRgb(255, 255, 255)});
        picture.fill(0);
        QTemporaryDir dir;
        const QString path = dir.filePath("clear.png");
        QImageWriter writer(path, "png");
        writer.setQuality(0);
        QVERIFY(writer.write(picture));
        std::unique_ptr<ProjectStore> store = storeInMemory();
        QVERIFY(store);
        ProjectRecord *project = store->context()->insert(
            new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "connected", false, "", {}, m_clock.now()));
        const MediaVault vault = MediaVault::open(dir.filePath("media"), QByteArray(32, '\x2a')).value();
        QVERIFY(store->addLocalScreenshots({path}, project, "en-US", std::nullopt, vault).isEmpty());
        QCOMPARE(project->screenshots().value(0)->hasAlpha(), true);
    }

    // A JPEG stored in several scans holds all its coefficients whatever size it is read at: one
    // whose coefficients alone pass the limit is too large, one below it is read.
    void progressiveJpegCountsItsCoefficients()
    {
        const int limit = QImageReader::allocationLimit();
        // At 16 MiB, or 16,777,216 bytes, the 18,000,000 bytes of coefficients are over, while the
        // 9,000,000 bytes of the decoded grey picture are under. Only the scan layout decides the
        // verdict.
        QImageReader::setAllocationLimit(16);
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        QImage picture(QSize(3000, 3000), QImage::Format_Grayscale8);
        picture.fill(90);
        for (const bool progressive : {true, false}) {
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            QImageWriter writer(&out, "jpeg");
            writer.setProgressiveScanWrite(progressive);
            QVERIFY(writer.write(picture));
            QBuffer in(&bytes);
            QImageReader reader(&in);
            // 9 million samples of two bytes: 18 MB.
            const PaintableImage::Read read = PaintableImage::readChecked(reader, 600);
            QCOMPARE(read.header.progressive, progressive);
            QCOMPARE(read.verdict, progressive ? ImageHeader::Verdict::tooLarge : ImageHeader::Verdict::opens);
            QCOMPARE(read.image.size(), progressive ? QSize(0, 0) : QSize(600, 600));
        }
    }

    // A picture the reader turns is scaled as stored and turned afterwards.
    void orientationTurnsTheScaledPicture()
    {
        QImage picture(QSize(1200, 400), QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(0, 0, qRgb(0, 0, 0));
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "jpeg");
        // For a JPEG this records the turn as metadata and leaves the pixels stored as 1200×400.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(picture));
        QBuffer in(&bytes);
        QImageReader reader(&in);
        reader.setAutoTransform(true);
        const QImage read = PaintableImage::read(reader, 600);
        // The longer side goes from 1200 to 600, which gives 600×200 as stored, and the quarter
        // turn then makes it 200×600.
        QCOMPARE(read.size(), QSize(200, 600));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
