/*
 * Runs the screenshots screen's tests at three levels: plain rule functions over hand-made
 * records, the screen's models over a sample project, and QML pages rendered in a window and
 * clicked. ScreenRig supplies the app, store and window for the last two; files go into temporary
 * folders and end up in the app's media vault. A model test usually adds files through
 * ScreenshotsModel, then reads tiles, messages and vault contents back. Page tests add through a
 * short-lived model first, since the records stay in the project that the page then shows.
 * Pictures load asynchronously, so anything that needs one polls for it with a timeout. Qt's image
 * allocation limit is shared by the whole process, so a test that changes it has to put it back.
 */
#include "app/AppModel.h"
#include "app/AuditPayload.h"
#include "app/ConnectionModel.h"
#include "screenshots/AppPreviewModel.h"
#include "screenshots/CreativeChecks.h"
#include "screenshots/PreviewChecks.h"
#include "screenshots/ScreenshotSets.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "screenshots/ScreenshotsModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "DisplayType.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "ShownFileDialog.h"
#include "TestImages.h"
#include "ScreenshotRecord.h"
#include "TestData.h"
#include "TestVideos.h"
#include "Theme.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QPushButton>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <time.h>

namespace {

// Takes the CPU time the calling thread has used so far, so the difference between two readings
// leaves out time spent asleep or preempted. The seconds are widened to 64 bits before the
// multiplication: 3 s and 5 ns give 3,000,000,005.
qint64 threadCpuNanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Joins the path at compile time by literal concatenation, so VELMO_SOURCE_DIR has to be defined
// as a string literal. Golden pictures are therefore found in the source tree, whatever the
// working directory is.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// The page most of the window tests load. They read the properties `model` and `contentHeight`
// from its root object, so the QML has to keep both names.
QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ScreenshotsStage.qml"));
}

// A screenshot record as App Store Connect or this computer made it, owned by the test.
std::unique_ptr<ScreenshotRecord> shot(int order, bool removed = false, bool local = false,
                                       const QString &type = QStringLiteral("APP_IPHONE_67"), int width = 1290,
                                       int height = 2796)
{
    // Being local is expressed by the absent App Store Connect id, not by a flag. The order also
    // makes the id and the file name: order 3 gives "asc-3" and "shot-3.png". Records of equal
    // order share those, so tests tell records apart by `id()`.
    auto record = std::make_unique<ScreenshotRecord>(
        local ? std::nullopt : std::optional<QString>(QStringLiteral("asc-%1").arg(order)), QStringLiteral("en-US"),
        type, order, width, height, QStringLiteral("shot-%1.png").arg(order), std::nullopt);
    // The removal mark is not a constructor argument, so it is set once the record exists.
    record->setRemoveOnApply(removed);
    return record;
}

// Lends the records out as the plain pointers the rule functions take, in the same order, so an
// index into the list is also an index into the vector. The vector has to outlive the list.
QList<ScreenshotRecord *> raw(const std::vector<std::unique_ptr<ScreenshotRecord>> &records)
{
    QList<ScreenshotRecord *> out;
    for (const auto &record : records)
        out.append(record.get());
    return out;
}

// A picture file of that size, its colour telling files apart.
QString writeImage(const QString &folder, const QString &name, QSize size, QColor colour, bool alpha = false)
{
    // The name is joined as given, and the full path is returned ready for QUrl::fromLocalFile.
    // Callers use a different name for each file in a folder, because a repeated name would mean
    // the same path.
    const QString path = folder + QLatin1Char('/') + name;
    TestImages::writeSolidPng(path, size, colour, alpha);
    return path;
}

// The in-memory counterpart of writeImage, for tests that store bytes in a vault without a file on
// disk.
QByteArray pngBytes(QSize size, QColor colour)
{
    return TestImages::solidPng(size, colour);
}

} // namespace

// Qt Test runs each private slot as a test of its own and calls a slot named with the suffix
// `_data` first to fill the rows for its namesake. Column names and types there must match the
// QFETCH lines in the test. Tests share no members: each builds the records, folders, rig or vault
// it needs, so they can run singly and in any order.
class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Qt Quick Controls picks its style when it is first loaded,
    // so the variable has to be set before any page is shown; a fixed style keeps the golden
    // pictures independent of the desktop.
    void initTestCase() { qputenv("QT_QUICK_CONTROLS_STYLE", "Basic"); }

    // --- sets and the current set ---------------------------------------------------------------

    void setsOfTheLocale()
    {
        // One screenshot each in a set that no device family asks for. The two required sets,
        // APP_IPHONE_67 and APP_IPAD_PRO_3GEN_129, are left without any, so they can enter the
        // list only through the families.
        std::vector<std::unique_ptr<ScreenshotRecord>> records;
        records.push_back(shot(0, false, false, QStringLiteral("APP_IPHONE_65")));
        records.push_back(shot(0, false, false, QStringLiteral("APP_WATCH_SERIES_7")));
        records.push_back(shot(0, false, false, QStringLiteral("APP_WATCH_SERIES_10")));
        // The expected list also fixes the name order as plain text order: SERIES_10 stands before
        // SERIES_7 because "1" sorts before "7", although the records were made the other way
        // round.
        const QStringList types =
            ScreenshotSets::displayTypes(raw(records), {DeviceFamily::iPhone, DeviceFamily::iPad});
        // Required sets show empty; unlisted types come last, by name.
        QCOMPARE(types, (QStringList{"APP_IPHONE_67", "APP_IPHONE_65", "APP_IPAD_PRO_3GEN_129", "APP_WATCH_SERIES_10",
                                     "APP_WATCH_SERIES_7"}));
        // The first set with a live screenshot, not the first set.
        QCOMPARE(ScreenshotSets::currentType(types, std::nullopt, raw(records)), QStringLiteral("APP_IPHONE_65"));
        // An explicit pick wins even when its set is empty, as long as the set is among the shown
        // types.
        QCOMPARE(ScreenshotSets::currentType(types, QStringLiteral("APP_IPAD_PRO_3GEN_129"), raw(records)),
                 QStringLiteral("APP_IPAD_PRO_3GEN_129"));
        // A pick that is not shown (another locale's set) is ignored.
        QCOMPARE(ScreenshotSets::currentType(types, QStringLiteral("APP_DESKTOP"), raw(records)),
                 QStringLiteral("APP_IPHONE_65"));
        // With the only 6.5-inch screenshot marked for removal, that set no longer counts as
        // having a live one. The search goes on in display order, past the empty iPad set, to
        // APP_WATCH_SERIES_10.
        records.at(0)->setRemoveOnApply(true);
        QCOMPARE(ScreenshotSets::currentType(types, std::nullopt, raw(records)), QStringLiteral("APP_WATCH_SERIES_10"));
        // With no types there is no current set. Likewise an unknown type, or none at all, has no
        // list of sizes, which callers must tell apart from an empty list.
        QCOMPARE(ScreenshotSets::currentType({}, std::nullopt, {}), std::nullopt);
        QCOMPARE(ScreenshotSets::acceptedSizes(QStringLiteral("APP_FUTURE_DEVICE")), std::nullopt);
        QCOMPARE(ScreenshotSets::acceptedSizes(std::nullopt), std::nullopt);
    }

    // --- clicks and picks -----------------------------------------------------------------------

    void clicks_data()
    {
        // Clicks are stored flat, two numbers per click: {0, 1, 4, 2} is a command-click on tile 0
        // followed by a shift-click on tile 4.
        QTest::addColumn<QList<int>>("clicks");   // index, then 0 plain, 1 command, 2 shift
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QList<int>>("picked");   // orders picked
        QTest::addColumn<bool>("selecting");
        QTest::addColumn<int>("selected");        // order shown, -1 none
        QTest::newRow("plain click shows") << QList<int>{3, 0} << false << QList<int>{} << false << 3;
        QTest::newRow("command starts picking") << QList<int>{1, 1} << false << QList<int>{1} << true << -1;
        // Unpicking the last tile leaves picking mode on: `selecting` stays true with nothing
        // picked.
        QTest::newRow("command again unpicks") << QList<int>{1, 1, 1, 1} << false << QList<int>{} << true << -1;
        // The command-click on 0 becomes the anchor and the shift-click on 4 covers 0 to 4. Tile 2
        // is marked for removal, so 0, 1, 3 and 4 remain.
        QTest::newRow("shift range skips the marked")
            << QList<int>{0, 1, 4, 2} << false << QList<int>{0, 1, 3, 4} << true << -1;
        // Without an earlier pick there is no range to span, so a shift-click on 4 picks just that
        // tile and turns picking on.
        QTest::newRow("shift without anchor toggles") << QList<int>{4, 2} << false << QList<int>{4} << true << -1;
        // A command-click on the marked tile 2 still switches picking on, although the pick itself
        // is refused.
        QTest::newRow("marked tile is never picked") << QList<int>{2, 1} << false << QList<int>{} << true << -1;
        // When locked, both modified clicks count as plain ones: tile 1 is shown, then tile 4
        // replaces it, and picking is not entered.
        QTest::newRow("locked only shows") << QList<int>{1, 1, 4, 2} << true << QList<int>{} << false << 4;
    }
    void clicks()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, locked);
        QFETCH(QList<int>, picked);
        QFETCH(bool, selecting);
        QFETCH(int, selected);
        std::vector<std::unique_ptr<ScreenshotRecord>> records;
        // Five tiles with orders 0 to 4, of which tile 2 is marked for removal. The rows above
        // rely on exactly this layout.
        for (int i = 0; i < 5; ++i)
            records.push_back(shot(i, i == 2));
        ScreenshotSets::Selection selection;
        // Each pass consumes one pair, and `i + 1 < size` stops before a half pair could be read.
        // The same `selection` goes through all taps, which is how an anchor from one click
        // reaches the next.
        for (int i = 0; i + 1 < clicks.size(); i += 2)
            ScreenshotSets::tap(selection, raw(records), clicks.at(i), clicks.at(i + 1) == 1, clicks.at(i + 1) == 2, locked);
        // Picks are held as record ids, so the orders in the row are translated first. This works
        // because each record sits at the index equal to its order.
        QSet<QUuid> expected;
        for (int order : picked)
            expected.insert(records.at(order)->id());
        QCOMPARE(selection.picked, expected);
        QCOMPARE(selection.selecting, selecting);
        // -1 in the row stands for "nothing shown" and becomes an empty optional here.
        QCOMPARE(selection.selected, selected < 0 ? std::nullopt : std::optional<QUuid>(records.at(selected)->id()));
    }

    // --- the removal question -------------------------------------------------------------------

    void removalQuestion_data()
    {
        // The two counts set the wording: their sum goes into the title, and each count that isn't
        // zero adds its own sentence to the message.
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("uploaded");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // With nothing local, the sentence about immediate deletion is left out, and one uploaded
        // screenshot takes the singular: "is marked", "keep it".
        QTest::newRow("one uploaded") << 0 << 1 << false << "Remove 1 screenshot?"
                                      << "1 already in App Store Connect is marked \"Removed on apply\" and only deleted "
                                         "there when you confirm in Preview & apply. You can keep it until then.";
        // The total 2 + 3 = 5 stands in the title, the local sentence comes first, and both
        // sentences switch to the plural.
        QTest::newRow("two local, three uploaded")
            << 2 << 3 << false << "Remove 5 screenshots?"
            << "2 added on this computer are deleted now. 3 already in App Store Connect are marked \"Removed on "
               "apply\" and only deleted there when you confirm in Preview & apply. You can keep them until then.";
        // A name given by the caller replaces the count in the title. No uploaded screenshot is
        // involved, so nothing is said about applying.
        QTest::newRow("one local from its tile is named")
            << 1 << 0 << true << "Remove \u201Cshot-0.png\u201D?" << "1 added on this computer is deleted now.";
    }
    void removalQuestion()
    {
        QFETCH(int, local);
        QFETCH(int, uploaded);
        QFETCH(bool, named);
        QFETCH(QString, title);
        QFETCH(QString, message);
        std::vector<std::unique_ptr<ScreenshotRecord>> records;
        // The first `local` records are made without an App Store Connect id. For 2 and 3 that
        // makes records 0 and 1 local and 2 to 4 uploaded.
        for (int i = 0; i < local + uploaded; ++i)
            records.push_back(shot(i, false, i < local));
        // The name is passed for the named row only; otherwise an empty optional asks for the
        // counted title. The fallback position 0 goes with the first record, whose file name
        // "shot-0.png" is what the row expects.
        const auto question = ScreenshotSets::removalQuestion(
            raw(records), named ? std::optional(ScreenshotSets::shotName(*records.front(), 0)) : std::nullopt);
        QCOMPARE(question.title, title);
        QCOMPARE(question.message, message);
    }

    // --- the inspector's checks -----------------------------------------------------------------

    void checks_data()
    {
        // TITLE in a detail is a placeholder that the test replaces with the display type's title,
        // so that the rows don't repeat a device name kept elsewhere.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sizeDetail");
        QTest::addColumn<bool>("sizePassed");
        QTest::addColumn<QString>("position");
        // The index counts from 0 and the text from 1. Index 2 is "#3" and still among the first
        // three, which get the search results wording; index 3 in the next row becomes "#4 of 7".
        QTest::newRow("third is in search results")
            << "APP_IPHONE_67" << QSize(1290, 2796) << 2 << "1290×2796" << true << "#3 · visible in search results";
        QTest::newRow("fourth of seven") << "APP_IPHONE_67" << QSize(1290, 2796) << 3 << "1290×2796" << true << "#4 of 7";
        // An iPhone-sized picture in an iPad set fails the size check. The position row is
        // independent of that and reads as usual.
        QTest::newRow("a size the set refuses") << "APP_IPAD_PRO_3GEN_129" << QSize(1290, 2796) << 0
                                                << "1290×2796 · not an TITLE size" << false
                                                << "#1 · visible in search results";
        // For a type without known sizes there is nothing to compare with, so even 10×10 passes.
        QTest::newRow("a type without sizes passes")
            << "APP_FUTURE_DEVICE" << QSize(10, 10) << 0 << "10×10" << true << "#1 · visible in search results";
    }
    void checks()
    {
        QFETCH(QString, type);
        QFETCH(QSize, size);
        QFETCH(int, index);
        QFETCH(QString, sizeDetail);
        QFETCH(bool, sizePassed);
        QFETCH(QString, position);
        const auto record = shot(index, false, false, type, size.width(), size.height());
        const QList<ScreenshotSets::Check> rows = ScreenshotSets::checks(*record, index, 7);
        // Tests address the rows by index, so their order matters: 0 is the size, 2 the position
        // and 3 where the screenshot comes from.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).detail, QString(sizeDetail).replace(QStringLiteral("TITLE"), DisplayType::title(type)));
        QCOMPARE(rows.at(0).passed, sizePassed);
        QCOMPARE(rows.at(2).detail, position);
        // The record was made with an App Store Connect id. One added on this computer gets a
        // different sentence, which movesFollowTheInspector checks.
        QCOMPARE(rows.at(3).detail, QStringLiteral("App Store Connect"));
    }

    // --- preview rules ----------------------------------------------------------------------------

    void previewProblems_data()
    {
        // The columns are the four inputs of PreviewChecks::problems. Expected sentences are
        // compared as a whole list, so both wording and order are fixed.
        QTest::addColumn<QString>("displayType");
        QTest::addColumn<VideoFacts>("facts");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("existing");
        QTest::addColumn<QStringList>("problems");
        // The values are width, height, frames per second and seconds. 15 seconds is the lower
        // bound itself and passes.
        const VideoFacts good{886, 1920, 30, 15};
        QTest::newRow("fits") << "APP_IPHONE_67" << good << qint64(1000) << 0 << QStringList();
        // Each value sits on its limit: 30 seconds, 30 fps, exactly 500,000,000 bytes, and two
        // previews already there, which leaves room for a third. Width and height may also be
        // swapped.
        QTest::newRow("landscape fits") << "APP_IPHONE_67" << VideoFacts{1920, 886, 30, 30} << qint64(500'000'000) << 2
                                        << QStringList();
        // Each value is just past its limit. 14.94 s is shown as 14.9 and 30.6 fps as 31, the file
        // is one byte over 500,000,000, and three existing previews fill the set.
        QTest::newRow("every rule, in order")
            << "APP_IPHONE_67" << VideoFacts{1080, 1920, 30.6, 14.94} << qint64(500'000'001) << 3
            << QStringList{"14.9 seconds; previews must be 15–30 seconds.", "1080×1920; this set needs 886×1920.",
                           "31 fps; the maximum is 30.", "Larger than 500 MB.",
                           "This set already has 3 previews, Apple's maximum."};
        // 30.5 fps yields no sentence while 30.6 above does, so the frame rate has a small
        // tolerance. 1000×1000 matches neither of the two sizes this set takes.
        QTest::newRow("ipad sizes") << "APP_IPAD_PRO_3GEN_11" << VideoFacts{1000, 1000, 30.5, 30} << qint64(1) << 0
                                    << QStringList{"1000×1000; this set needs 1200×1600 or 900×1200."};
        // For a type without a size list, even 1×1 passes; duration, frame rate, bytes and count
        // still apply.
        QTest::newRow("a watch has no size rule") << "APP_WATCH_ULTRA" << VideoFacts{1, 1, 30, 20} << qint64(1) << 0
                                                  << QStringList();
        // Default facts stand for a video that couldn't be read. Zero seconds and 0×0 are
        // reported, but 0 fps is not, since the frame rate here has just an upper limit.
        QTest::newRow("unreadable") << "APP_DESKTOP" << VideoFacts{} << qint64(0) << 0
                                    << QStringList{"0.0 seconds; previews must be 15–30 seconds.",
                                                   "0×0; this set needs 1920×1080."};
    }
    void previewProblems()
    {
        QFETCH(QString, displayType);
        QFETCH(VideoFacts, facts);
        QFETCH(qint64, bytes);
        QFETCH(int, existing);
        QFETCH(QStringList, problems);
        // The rules are keyed by preview type, so the screenshot set's display type is converted
        // first, for example APP_IPHONE_67 to IPHONE_67.
        QCOMPARE(PreviewChecks::problems(facts, bytes, existing, PreviewChecks::previewType(displayType)), problems);
    }

    void previewTexts()
    {
        // These calls take the preview type, without the APP_ prefix that screenshot types carry.
        QCOMPARE(PreviewChecks::hint(QStringLiteral("IPAD_PRO_3GEN_11")),
                 QStringLiteral("Up to 3 videos, 15–30 seconds, 1200×1600 or 900×1200 (portrait or landscape), up to "
                                "30 fps, .mov or .mp4. The first one autoplays in search results."));
        // With no known size the text falls back to a general phrase instead of leaving a gap in
        // the sentence.
        QCOMPARE(PreviewChecks::sizeText(QStringLiteral("WATCH_ULTRA")), QStringLiteral("the device's preview size"));
        // Just the leading APP_ is dropped, so the APPLE that follows it stays whole.
        QCOMPARE(PreviewChecks::previewType(QStringLiteral("APP_APPLE_VISION_PRO")), QStringLiteral("APPLE_VISION_PRO"));
        QCOMPARE(PreviewChecks::summary(QStringLiteral("a.mov"), VideoFacts{886, 1920, 30, 15}),
                 QStringLiteral("a.mov · 886×1920 · 15.0s"));
        // The extension is matched without regard to case, and .m4v counts as MP4.
        QCOMPARE(PreviewChecks::mediaType(QStringLiteral("CLIP.MOV")), QStringLiteral("video/quicktime"));
        QCOMPARE(PreviewChecks::mediaType(QStringLiteral("clip.m4v")), QStringLiteral("video/mp4"));
    }


    // --- creative file checks -----------------------------------------------------------------------

    void creativeImages_data()
    {
        // `name` and `format` are separate columns, so a file's extension can contradict its
        // contents. `header` chooses between the two placements.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("problems");
        const QString alphaProblem =
            QStringLiteral("Has transparency; Apple doesn't accept an alpha channel here. Export without alpha.");
        const QString searchNeeds = QStringLiteral(
            "; search results needs 3:2 from 1920×1280 to 3840×2560, or 5244×2950 PNG to use it in both places.");
        // The lower corner of the accepted range: 1920×1280 is exactly 3:2. The next row takes the
        // upper corner, 3840×2560, as a JPEG.
        QTest::newRow("search results, smallest") << "s.png" << QByteArray("PNG") << QSize(1920, 1280) << false << false
                                                  << QStringList();
        QTest::newRow("search results, largest") << "s.jpg" << QByteArray("JPEG") << QSize(3840, 2560) << false << false
                                                 << QStringList();
        // 3843×2562 is still exactly 3:2 (1281 × 3 by 1281 × 2), so the upper size limit alone
        // refuses it.
        QTest::newRow("3:2 but too wide") << "s.png" << QByteArray("PNG") << QSize(3843, 2562) << false << false
                                          << QStringList{"3843×2562" + searchNeeds};
        // 1920 × 2 is 3840 but 1279 × 3 is 3837, so the ratio is off; the height is also below the
        // minimum. Either way one sentence is given.
        QTest::newRow("not 3:2") << "s.png" << QByteArray("PNG") << QSize(1920, 1279) << false << false
                                 << QStringList{"1920×1279" + searchNeeds};
        QTest::newRow("header exact") << "h.jpg" << QByteArray("JPEG") << QSize(3840, 1646) << false << true
                                      << QStringList();
        // The header takes its size exactly: one row of pixels less than 1646 is refused.
        QTest::newRow("header one short") << "h.jpg" << QByteArray("JPEG") << QSize(3840, 1645) << false << true
                                          << QStringList{"3840×1645; product page header needs 3840×1646 (21:9), or "
                                                         "5244×2950 PNG to use it in both places."};
        // 5244×2950 is accepted in both placements, but as a PNG only; the next row refuses the
        // same size as a JPEG.
        QTest::newRow("both places as png") << "b.png" << QByteArray("PNG") << QSize(5244, 2950) << false << true
                                            << QStringList();
        QTest::newRow("both places as jpeg") << "b.jpg" << QByteArray("JPEG") << QSize(5244, 2950) << false << false
                                             << QStringList{"5244×2950" + searchNeeds};
        // At an accepted size, transparency is the single complaint, which shows that the size and
        // alpha checks report independently.
        QTest::newRow("alpha alone") << "a.png" << QByteArray("PNG") << QSize(1920, 1280) << true << false
                                     << QStringList{alphaProblem};
        // The file, not its name: a PNG named .jpg keeps its alpha and its place in both sets.
        QTest::newRow("png named jpg") << "a.jpg" << QByteArray("PNG") << QSize(5244, 2950) << true << true
                                       << QStringList{alphaProblem};
        // JPEG data under a .png name is judged as JPEG, so the size shared by both placements is
        // refused.
        QTest::newRow("jpeg named png") << "j.png" << QByteArray("JPEG") << QSize(5244, 2950) << false << false
                                        << QStringList{"5244×2950" + searchNeeds};
    }
    void creativeImages()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        QFETCH(bool, header);
        QFETCH(QStringList, problems);
        QTemporaryDir dir;
        // The pixel format decides whether the file written has an alpha channel. Alpha 100 of 255
        // makes the pixels really transparent, not merely stored in a format that could be.
        QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(alpha ? QColor(10, 20, 30, 100) : QColor(10, 20, 30));
        const QString path = dir.filePath(name);
        // Naming the format overrides what Qt would derive from the extension. That is how a.jpg
        // comes to hold PNG data and j.png JPEG data.
        QVERIFY(image.save(path, format.constData()));
        // The same file can pass in one placement and fail in the other, so the placement is part
        // of the question.
        const auto result =
            CreativeChecks::inspect(path, header ? CreativePlacement::header : CreativePlacement::searchResults);
        QCOMPARE(result.problems, problems);
        QVERIFY(!result.video);
        QCOMPARE(result.label, name + " · " + QString::number(size.width()) + "×" + QString::number(size.height()));
    }

    void creativeFilesThatAreNotImages()
    {
        QTemporaryDir dir;
        // Text, and bytes that start like a JPEG but whose header does not read.
        const QList<std::pair<QString, QByteArray>> files{{"notes.png", "not an image"},
                                                          {"marker.jpg", TestImages::jpegMarkerOnly()},
                                                          {"cut.jpg", TestImages::jpegCutAfterFirstSegment()}};
        // Written byte by byte and closed before the check, so that the inspector finds the
        // complete contents on disk.
        for (const auto &[name, bytes] : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            // A file that can't be read gives this single sentence. No size complaint follows,
            // since there is no size to judge.
            QCOMPARE(CreativeChecks::inspect(file.fileName(), CreativePlacement::header).problems,
                     QStringList{"Couldn't read that image."});
        }
        // A portrait video of 15.0 seconds lies within the 5–30 seconds a creative may last, so
        // its shape is the one thing refused. The size comes from the video itself, and the label
        // adds the duration, which a picture's label lacks.
        const auto video = CreativeChecks::inspect(TestData::path("app-previews/fastlane-deliver/1080x1920.mp4"),
                                                   CreativePlacement::searchResults);
        QVERIFY(video.video);
        QCOMPARE(video.problems,
                 QStringList{"1080×1920; search results video needs 3:2 from 1920×1280 to 3840×2560."});
        QCOMPARE(video.label, QStringLiteral("1080x1920.mp4 · 1080×1920 · 15.0s"));

        // A display matrix that blows the picture up past any size a video has: an unreadable
        // video's sentences, not a size wrapped around.
        QFile real(TestData::path("app-previews/fastlane-deliver/1080x1920.mp4"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QFile huge(dir.filePath("huge.mp4"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Only the display matrix is changed; the rest of the file stays a real video. The
        // inspector therefore gets as far as computing a display size and has to reject the
        // result.
        huge.write(TestVideos::withDisplayMatrix(real.readAll(), 0x7FFF0000, 0, 0x7FFF0000, 0x00010000));
        huge.close();
        const auto blownUp = CreativeChecks::inspect(huge.fileName(), CreativePlacement::searchResults);
        QVERIFY(blownUp.video);
        // The rejected size turns all facts to zero, so every video rule speaks up: size, then
        // duration, then frame rate. Unlike an app preview, a creative has a list of allowed frame
        // rates, and 0 is not on it.
        QCOMPARE(blownUp.problems, QStringList({"0×0; search results video needs 3:2 from 1920×1280 to 3840×2560.",
                                                "0.0 seconds; it must be 5–30 seconds.",
                                                "0 fps; Apple accepts 30 or 60 fps."}));
        QCOMPARE(blownUp.label, QStringLiteral("huge.mp4 · 0×0 · 0.0s"));
    }

    // An 8000×6000 PNG, past what Qt decodes whole by default, is read from its header as a
    // header image and as a dropped screenshot, the same before and after an audit's payload.
    void veryLargePngIsReadFromItsHeader()
    {
        QTemporaryDir files;
        const QString path = files.filePath("big.png");
        {
            // At three bytes a pixel the picture takes 144,000,000 bytes, so it lives in a block
            // of its own and is freed before the reading starts.
            QImage big(8000, 6000, QImage::Format_RGB888);
            big.fill(QColor(20, 40, 60));
            QImageWriter writer(path, "png");
            // Quality 0 asks Qt's PNG writer for its strongest compression, which keeps the file
            // of a single-colour picture small.
            writer.setQuality(0);
            QVERIFY(writer.write(big));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE")); // sets with room
        // The limit is a static setting of QImageReader, so whatever an audit leaves behind would
        // affect every later read in the process.
        const int limit = QImageReader::allocationLimit();
        // Both rounds make the same checks. The audit payload is built at the end of the first, so
        // the second shows whether it changed anything. `when` names the round in a failure
        // message.
        for (const char *when : {"before an audit", "after an audit"}) {
            const CreativeChecks::Result checked = CreativeChecks::inspect(path, CreativePlacement::header);
            QCOMPARE(checked.label, QStringLiteral("big.png · 8000×6000"));
            // Just the beginning is compared: the rest is the header placement's size advice,
            // which the creative tests spell out.
            QVERIFY2(!checked.problems.isEmpty() && checked.problems.first().startsWith("8000×6000; "), when);

            // A fresh model each round, over the same project. The set keeps its records, so the
            // expected size is counted from `before` and not from zero.
            ScreenshotsModel model;
            model.setApp(&app);
            const qsizetype before = model.currentSet().size();
            model.addFiles({QUrl::fromLocalFile(path)});
            QVERIFY2(model.addErrors().isEmpty(), qPrintable(model.addErrors().join(' ')));
            QCOMPARE(model.currentSet().size(), before + 1);
            // New screenshots go to the end of the set, so the last one is the one just added.
            const ScreenshotRecord *added = model.currentSet().last();
            QCOMPARE(added->width(), 8000);
            QCOMPARE(added->height(), 6000);
            // The picture was written as RGB888, which has no alpha channel, and the record must
            // say so even for a picture this large.
            QVERIFY(!added->hasAlpha());
            QVERIFY(app.vault()->exists(added->thumbnailPath().value()));

            // What an audit sends: a scaled copy, and Qt's limit as it was.
            QVERIFY(AuditPayload::jpegDataURL(bytes, 512, 0.6));
            // Checked after each payload, so a limit raised for the large picture and not put back
            // shows up in the same round.
            QCOMPARE(QImageReader::allocationLimit(), limit);
        }
    }

    // One rule for a picture, whichever path it takes: the creative check, the add, the thumbnail
    // of a vault original, the assistant's copy and the studio's captures take the same files and
    // refuse the same ones, and what the add takes has a thumbnail. Qt's reader counts every pixel
    // at four bytes at least: a palette, one-bit or grey picture within the limit at its own depth
    // is read at that depth; one past it is too large everywhere, in the same words. A strip keeps
    // a pixel.
    void oneVerdictOnEveryPath_data()
    {
        // `thumbnail` and `sent` are the sizes expected after scaling to a longest side of 600 for
        // the vault and 512 for the assistant.
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QSize>("sent");

        // A default QSize is invalid. It fills the refused row, where the test returns before
        // comparing any sizes.
        const QSize none;
        // At one byte a pixel this is 36,000,000 bytes, far within the test's 128 MiB
        // (134,217,728). Counted at four bytes it would be 144,000,000 and refused, so the row
        // fails if the picture's own depth is ignored.
        QTest::newRow("8-bit palette, 6000²") << int(QImage::Format_Indexed8) << QSize(6000, 6000) << false
                                               << QSize(600, 600) << QSize(512, 512);
        QTest::newRow("one-bit, 6000²") << int(QImage::Format_Mono) << QSize(6000, 6000) << false << QSize(600, 600)
                                         << QSize(512, 512);
        QTest::newRow("8-bit grey, 6000²") << int(QImage::Format_Grayscale8) << QSize(6000, 6000) << false
                                           << QSize(600, 600) << QSize(512, 512);
        // 12000 × 12000 is 144,000,000 bytes even at one byte a pixel, which is past the
        // 134,217,728 allowed, so every path has to refuse it.
        QTest::newRow("8-bit grey, 12000²") << int(QImage::Format_Grayscale8) << QSize(12000, 12000) << true << none
                                            << none;
        // Scaling 2400 down to 600 would make the height a quarter of a pixel. It is held at 1,
        // since a picture of height 0 would be empty.
        QTest::newRow("8-bit grey, 2400×1") << int(QImage::Format_Grayscale8) << QSize(2400, 1) << false
                                            << QSize(600, 1) << QSize(512, 1);
        QTest::newRow("truecolour, 1×2400") << int(QImage::Format_RGB32) << QSize(1, 2400) << false << QSize(1, 600)
                                            << QSize(1, 512);
    }
    void oneVerdictOnEveryPath()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(bool, refused);
        QFETCH(QSize, thumbnail);
        QFETCH(QSize, sent);
        // One limit, so that the cases fall on the same side of it with any build of Qt.
        const int limit = QImageReader::allocationLimit();
        // The unit is MiB.
        QImageReader::setAllocationLimit(128);
        // QVERIFY and QCOMPARE leave the function at the first failure, so the limit is put back
        // by a guard and not by a line at the end.
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });

        QTemporaryDir files;
        const QString path = files.filePath("flat.png");
        {
            QImage flat(size, QImage::Format(format));
            // Mono and Indexed8 hold palette indices and need a colour table. Grayscale8 has 8
            // bits too but stores the grey value itself, so it is left out.
            if (flat.depth() <= 8 && QImage::Format(format) != QImage::Format_Grayscale8)
                flat.setColorTable({qRgb(20, 40, 60), qRgb(255, 255, 255)});
            // Zero means palette entry 0, which is (20, 40, 60), for the palette formats, and
            // black for the grey and truecolour ones. The colour check further down depends on
            // this.
            flat.fill(0);
            QImageWriter writer(path, "png");
            writer.setQuality(0);
            QVERIFY(writer.write(flat));
            // Makes sure the file really reads back at the intended depth. If the writer had
            // converted it, the row would pass without testing its case.
            QCOMPARE(int(QImageReader(path).imageFormat()), format);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString sizeText = QString::number(size.width()) + "×" + QString::number(size.height());
        // The shared end of the refusal. The creative check puts "That image is" before it and the
        // add puts the file name, so equal wording is compared and not just equal verdicts.
        const QString tooLarge = "too large to open: " + sizeText + " pixels.";

        const QStringList checked = CreativeChecks::inspect(path, CreativePlacement::header).problems;
        // None of these sizes fits the header, so an accepted picture still gets a size complaint.
        // That sentence proves it was opened and measured.
        QCOMPARE(checked.first(), refused ? "That image is " + tooLarge
                                          : sizeText + "; product page header needs 3840×1646 (21:9), or "
                                                       "5244×2950 PNG to use it in both places.");

        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        ScreenshotsModel model;
        model.setApp(&app);
        // The count before the add is kept because a refusal must leave the set exactly as it was.
        const qsizetype before = model.currentSet().size();
        model.addFiles({QUrl::fromLocalFile(path)});

        // A vault original without a thumbnail (a download whose thumbnail failed) is read whole.
        const auto original = app.vault()->store(bytes, app.project()->id(), QStringLiteral("original"));
        QVERIFY(original);
        // Calls the decoder directly on the stored file, without the cache or its background
        // loading, so the result can be compared at once.
        const QImage tile = ThumbnailCache::decode(*app.vault(), original->path);
        // The numbers are the longest side in pixels and the JPEG quality. A picture that can't be
        // opened gives an empty result instead of a URL.
        const std::optional<QString> url = AuditPayload::jpegDataURL(bytes, 512, 0.6);
        CreateWithNobiFlowModel studio;
        studio.importFiles({QUrl::fromLocalFile(path)});

        // All the paths must agree on the refusal: one sentence from the add, no new record, no
        // tile, nothing for the assistant and no capture in the studio.
        if (refused) {
            QCOMPARE(model.addErrors(), QStringList{"flat.png is " + tooLarge});
            QCOMPARE(model.currentSet().size(), before);
            QVERIFY(tile.isNull());
            QVERIFY(!url);
            QCOMPARE(studio.captureCount(), 0);
            return;
        }
        QVERIFY2(model.addErrors().isEmpty(), qPrintable(model.addErrors().join(' ')));
        // Taken from the project's whole list and not from the current set, so the check doesn't
        // depend on which set a strip of odd proportions is put in.
        const ScreenshotRecord *added = app.project()->screenshots().last();
        // The record keeps the full picture's size, even though what is shown for it is the
        // smaller thumbnail.
        QCOMPARE(QSize(int(added->width()), int(added->height())), size);
        // A missing thumbnail path becomes an empty string, so the failure shows up as an
        // unsuccessful read on the next line and not as an exception.
        const auto thumb = app.vault()->read(added->thumbnailPath().value_or(QString()));
        QVERIFY(thumb);
        QCOMPARE(QImage::fromData(*thumb).size(), thumbnail);
        QCOMPARE(tile.size(), thumbnail);
        // Palette pictures must come out in their entry's colour and not as a bare index, which
        // would look black. The grey and truecolour rows really are black.
        const bool palette = QImage::Format(format) == QImage::Format_Indexed8 || QImage::Format(format) == QImage::Format_Mono;
        QCOMPARE(tile.pixel(tile.width() / 2, tile.height() / 2), palette ? qRgb(20, 40, 60) : qRgb(0, 0, 0));
        QVERIFY(url);
        // A data URL carries its Base64 text after the first comma. It is decoded back into a
        // picture to measure what would really be sent.
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(url->section(',', 1).toLatin1())).size(), sent);
        QCOMPARE(studio.captureCount(), 1);
        // Held within the limit at 32 bits too.
        QCOMPARE(studio.capture(0).size(), qint64(size.width()) * size.height() * 4 <= qint64(128) << 20 ? size
                                                                                                  : QSize(5792, 5792));
    }

    // In the real window: the chooser opens where the last file was chosen, in the theme, and
    // Shift- and Ctrl-clicks in its list choose several files, all of which are added. A refused
    // file's sentence comes into view, however far down the page the user was.
    void choosingSeveralFilesAddsThemAll()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        app.setShowOnboarding(false);
        app.setListingLocale(QStringLiteral("de-DE"));
        app.setThemePreference(ThemePreference::dark);
        app.setScreen(Screen::screenshots);
        QTemporaryDir files;
        // Four hues, 60 degrees apart, so that the pictures can be told apart in the saved
        // screenshots.
        for (int i = 0; i < 4; ++i)
            writeImage(files.path(), QStringLiteral("p%1.png").arg(i), {1290, 2796}, QColor::fromHsv(i * 60, 120, 200));
        {
            // The block closes the file, so the bytes are on disk before the chooser or the model
            // looks at it.
            QFile bad(files.filePath("ffd8.jpg"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(TestImages::jpegMarkerOnly());
        }
        // Given a file, the app remembers the folder it lies in. The chooser opened below has to
        // start there.
        app.rememberFileFolder({QUrl::fromLocalFile(files.filePath("p0.png"))});

        // The whole shell and not the bare stage, because the page's scroll area and the chooser's
        // parent window take part in this test.
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800},
                             ScreenRig::Scheme::dark);
        QVERIFY(view);
        QQuickItem *page = nullptr;
        // The assignment sits inside the macro so that the search is repeated until the page has
        // been created.
        QTRY_VERIFY((page = ScreenRig::find(*view, "screenshotsScreen")));
        // The page's own model, not one made by the test, so the counts below show what the clicks
        // did.
        auto *model = page->property("model").value<ScreenshotsModel *>();
        QVERIFY(model);
        const qsizetype before = model->currentSet().size();

        // Called again at each use, since the dialog appears and goes away while the test runs.
        const auto chooser = shownFileDialog;
        // Asks the list's model for an exact file name below the folder shown, stopping at the
        // first hit. The result is an invalid index while the folder has not been read yet.
        const auto rowOf = [](QAbstractItemView *list, const QString &name) {
            const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                               Qt::DisplayRole, name, 1, Qt::MatchExactly);
            return found.isEmpty() ? QModelIndex() : found.first();
        };
        // Clicks the middle of the row's rectangle in the viewport, with the given keys held. It
        // has to return void, since QVERIFY2 leaves with a bare return.
        const auto clickRow = [&rowOf](QAbstractItemView *list, const QString &name, Qt::KeyboardModifiers keys) {
            const QModelIndex row = rowOf(list, name);
            QVERIFY2(row.isValid(), qPrintable(name));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualRect(row).center());
        };

        QVERIFY(ScreenRig::click(*view, "addScreenshotsButton"));
        QTRY_VERIFY(chooser());
        QFileDialog *dialog = chooser();
        // Both sides go through QDir, so they are compared in the same absolute form.
        QCOMPARE(dialog->directory().absolutePath(), QDir(files.path()).absolutePath());
        // The transient parent ties the dialog to the app's window, so it isn't a stray window of
        // its own.
        QCOMPARE(dialog->windowHandle()->transientParent(), view.get());
        QCOMPARE(dialog->palette().color(QPalette::Window), Theme(ColorScheme::dark, NobiPalette::standard()).base);
        const auto shownList = shownFileList;
        QAbstractItemView *list = shownList(dialog);
        QVERIFY(list);
        // Until the folder is read and the list laid out: each name stands where a click lands.
        const auto settled = [&rowOf](QAbstractItemView *list, const QStringList &names) {
            // Finding a row is not enough: its rectangle may still be stale. The name counts as
            // settled when the point at the middle of its rectangle leads back to the same row.
            for (const QString &name : names) {
                const QModelIndex row = rowOf(list, name);
                if (!row.isValid() || list->indexAt(list->visualRect(row).center()) != row)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(settled(list, {"ffd8.jpg", "p0.png", "p1.png", "p2.png", "p3.png"}));
        // selectedFiles() gives full paths in no order the test relies on, so they are cut down to
        // names and sorted before the comparison.
        const auto chosen = [dialog] {
            QStringList names;
            for (const QString &file : dialog->selectedFiles())
                names.append(QFileInfo(file).fileName());
            names.sort();
            return names;
        };
        // A click and a Shift-click; again while the folder's reader still renews the list's rows
        // (which loses the Shift-click's anchor).
        QTRY_VERIFY((clickRow(list, "p0.png", {}), clickRow(list, "p2.png", Qt::ShiftModifier),
                     chosen() == QStringList({"p0.png", "p1.png", "p2.png"})));
        // Ctrl toggles single rows: p3 joins the range p0 to p2 and p1 leaves it, so p0, p2 and p3
        // remain.
        clickRow(list, "p3.png", Qt::ControlModifier);
        clickRow(list, "p1.png", Qt::ControlModifier);
        QCOMPARE(chosen(), (QStringList{"p0.png", "p2.png", "p3.png"}));
        // Kept for looking at; nothing compares it.
        dialog->grab().save(QStringLiteral("ui-artifacts/file-chooser-dark.png"));
        // "buttonBox" is the object name inside Qt's own file dialog. The button is clicked
        // directly, not through its position on the screen.
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Open)->click();
        QTRY_VERIFY(!chooser());
        // The files arrive after the dialog has closed, so the count is awaited.
        QTRY_COMPARE(model->currentSet().size(), before + 3);
        QStringList added;
        // New screenshots are appended, so everything from index `before` on came from this
        // choice, whatever the German set held earlier.
        for (qsizetype i = before; i < model->currentSet().size(); ++i)
            added.append(model->currentSet().at(i)->fileName().value_or(QString()));
        added.sort();
        QCOMPARE(added, (QStringList{"p0.png", "p2.png", "p3.png"}));
        QVERIFY(model->addErrors().isEmpty());

        // A refused pick, and a refused drop at the foot of the page: the sentence is in view.
        auto *area = qobject_cast<QQuickItem *>(ScreenRig::find(*view, "screenArea"));
        QVERIFY(area);
        // Returns an empty string when the sentence lies fully inside the scroll area, otherwise
        // the vertical positions of both. Comparing with an empty string thus prints by how much
        // it missed.
        const auto inView = [&view, area](const char *name) {
            // The page scrolls and lays out over several frames, so positions are read after it
            // has come to rest.
            ScreenRig::settle(*view);
            QQuickItem *sentence = ScreenRig::find(*view, name);
            if (!sentence)
                return QStringLiteral("no sentence");
            // Both rectangles are mapped to the scene, because the sentence moves with the
            // scrolled content while the area stays in place.
            const QRectF inWindow = sentence->mapRectToScene(QRectF(0, 0, sentence->width(), sentence->height()));
            const QRectF shown = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
            return shown.contains(inWindow) ? QString()
                                            : QStringLiteral("%1..%2 outside %3..%4")
                                                  .arg(inWindow.top()).arg(inWindow.bottom())
                                                  .arg(shown.top()).arg(shown.bottom());
        };
        // The chooser that has just opened: the refused file in it, and Open.
        const auto chooseRefusedFile = [&] {
            QTRY_VERIFY(chooser());
            QFileDialog *open = chooser();
            QAbstractItemView *rows = shownList(open);
            QVERIFY(rows);
            // Waits for p0.png too, although only the refused file is clicked, so that the list is
            // known to be laid out around it.
            QTRY_VERIFY(settled(rows, {"ffd8.jpg", "p0.png"}));
            clickRow(rows, "ffd8.jpg", {});
            open->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Open)->click();
        };
        QVERIFY(ScreenRig::click(*view, "addScreenshotsButton"));
        chooseRefusedFile();
        QTRY_COMPARE(model->addErrors(), QStringList{"ffd8.jpg isn't a PNG or JPEG image."});
        QCOMPARE(inView("addErrors"), QString());
        QVERIFY(ScreenRig::settle(*view).save(QStringLiteral("ui-artifacts/screenshots-refused-dark.png")));

        // A clean add clears the earlier sentence, so the next refusal has to show a new one and
        // scroll to it again.
        model->addFiles({QUrl::fromLocalFile(files.filePath("p0.png"))});
        QVERIFY(model->addErrors().isEmpty());
        // The page must be clearly longer than its area, by more than 200 pixels. Otherwise the
        // foot of the page would still show the top, and the scroll test would prove nothing.
        QTRY_VERIFY(area->property("contentHeight").toReal() > area->height() + 200);
        // The largest scroll position is the content's height less the visible height.
        area->setProperty("contentY", area->property("contentHeight").toReal() - area->height());
        // Goes in through the page's QML function, the way a drop does, because the scrolling
        // belongs to the page and not to the model. QML functions take their arguments as
        // QVariant, hence the wrapping.
        QVERIFY(QMetaObject::invokeMethod(page, "addFiles",
                                          Q_ARG(QVariant, QVariant::fromValue(QList<QUrl>{
                                                              QUrl::fromLocalFile(files.filePath("ffd8.jpg"))}))));
        QCOMPARE(model->addErrors(), QStringList{"ffd8.jpg isn't a PNG or JPEG image."});
        QCOMPARE(inView("addErrors"), QString());
        QVERIFY(ScreenRig::settle(*view).save(QStringLiteral("ui-artifacts/screenshots-refused-dropped-dark.png")));

        // A creative's check, from the top of the page: its sentence, below the section's cards, too.
        area->setProperty("contentY", 0);
        QQuickItem *creatives = ScreenRig::find(*view, "creativeAssetsSection");
        QVERIFY(creatives);
        // Setting the property to 0 opens the chooser for the first creative, in place of a click
        // on its card.
        creatives->setProperty("choosing", 0);
        chooseRefusedFile();
        QTRY_VERIFY(ScreenRig::find(*view, "creativeSentences"));
        QVERIFY(ScreenRig::shownTexts(ScreenRig::find(*view, "creativeSentences"))
                    .contains(QStringLiteral("✕ Couldn't read that image.")));
        QCOMPARE(inView("creativeSentences"), QString());
    }

    // One-bit and 8-bit palette PNGs (what image tools write for a flat picture) show as their
    // colour in the strip and the inspector, as a truecolour PNG does: the thumbnail, the cache and
    // the painted items each scale them. A strip a pixel high keeps a tile that shows it.
    void palettePicturesDrawAsTheirColour_data()
    {
        // The format travels as an int, since QImage::Format is converted back with a cast in the
        // test.
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one-bit") << int(QImage::Format_Mono) << QSize(1290, 2796);
        QTest::newRow("8-bit palette") << int(QImage::Format_Indexed8) << QSize(1290, 2796);
        QTest::newRow("8-bit palette strip, 2400×1") << int(QImage::Format_Indexed8) << QSize(2400, 1);
    }
    void palettePicturesDrawAsTheirColour()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        // The channels are 135, 206 and 235: far enough from black and from white to show a lost
        // palette.
        const QColor sky("#87CEEB");
        QTemporaryDir files;
        const QString path = files.filePath("sky.png");
        {
            QImage flat(size, QImage::Format(format));
            // Each pixel uses entry 0, the sky colour. White is there as the second entry and must
            // not show up anywhere.
            flat.setColorTable({sky.rgb(), qRgb(255, 255, 255)});
            flat.fill(0);
            QVERIFY(flat.save(path, "PNG"));
            QImageReader written(path);
            // Confirms that the file was stored with a palette and not turned into truecolour on
            // the way.
            QCOMPARE(int(written.imageFormat()), format);
        }
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        {
            // The model goes out of scope before the page is built. The record it added stays in
            // the project, and the page's own model finds it there.
            ScreenshotsModel adder;
            adder.setApp(&app);
            adder.addFiles({QUrl::fromLocalFile(path)});
            QCOMPARE(adder.addErrors(), QStringList());
        }
        auto view = rig.show(stage(), {1280, 1400});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<ScreenshotsModel *>();
        QVERIFY(model);
        // Thumbnails are read in the background, and the tile and the inspector's picture arrive
        // separately, so both have to be there before pixels are looked at.
        QTRY_VERIFY_WITH_TIMEOUT(model->tiles().size() == 1 && !model->tiles().first().image.isNull()
                                     && !model->previewImage().isNull(),
                                 10000);
        // Allows 12 steps per channel for rounding in the scaling. Black would be off by 135 in
        // red and white by 120, so a wrong palette can't slip through.
        const auto near = [&](QRgb pixel) {
            return std::abs(qRed(pixel) - sky.red()) <= 12 && std::abs(qGreen(pixel) - sky.green()) <= 12
                && std::abs(qBlue(pixel) - sky.blue()) <= 12;
        };
        // The model's picture is checked before the painted items, so a failure tells whether
        // loading or drawing is at fault.
        const QImage tileImage = model->tiles().first().image;
        QVERIFY(near(tileImage.pixel(tileImage.width() / 2, tileImage.height() / 2)));
        const QImage grab = ScreenRig::settle(*view);
        for (const char *name : {"tile.0", "previewPicture"}) {
            QQuickItem *item = ScreenRig::find(*view, name);
            QVERIFY2(item, name);
            // A tile's picture stands above its label.
            const qreal height = qstrcmp(name, "tile.0") == 0 ? model->tiles().first().height : item->height();
            // For the tile, half of the picture's height is used and not half of the whole item's,
            // which could land on the label.
            const QPointF middle = item->mapToScene(QPointF(item->width() / 2, height / 2));
            const QPoint centre(int(middle.x()), int(middle.y()));
            // Item positions are in logical pixels and the grabbed picture is in device pixels, so
            // at a ratio of 2 the point (100, 50) is read at (200, 100).
            const QRgb drawn = grab.pixel(centre * grab.devicePixelRatio());
            QVERIFY2(near(drawn), qPrintable(QStringLiteral("%1 draws %2").arg(name, QColor(drawn).name())));
        }
    }

    // --- the screen's model over the store ---------------------------------------------------------

    // Twelve phone files, an iPad file and a text file into the empty German set: ten phone files,
    // the iPad one in its own set, and one line per refused file, in the order given.
    void addingFillsASetUpToTen()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        ScreenshotsModel model;
        model.setApp(&app);
        QCOMPARE(model.currentTypeText(), QStringLiteral("APP_IPHONE_67"));
        // The linked sample has nothing in German, so the counts below start from zero.
        QVERIFY(model.tiles().isEmpty());
        QVERIFY(!model.localeNote().isEmpty());
        QCOMPARE(model.emptyTitle(), QStringLiteral("No ") + DisplayType::title("APP_IPHONE_67") + " screenshots yet");

        QTemporaryDir files;
        QList<QUrl> urls;
        QFile text(files.filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("hello");
        text.close();
        urls.append(QUrl::fromLocalFile(text.fileName()));
        // phone-0 to phone-9 fill the set, and phone-10 and phone-11 are refused. The text file
        // goes in first and the iPad picture last, to show that a refusal doesn't stop the files
        // after it.
        for (int i = 0; i < 12; ++i)
            urls.append(QUrl::fromLocalFile(writeImage(files.path(), QStringLiteral("phone-%1.png").arg(i), {1290, 2796},
                                                       QColor::fromHsv(i * 25, 160, 230))));
        urls.append(QUrl::fromLocalFile(writeImage(files.path(), "tablet.png", {2048, 2732}, Qt::darkCyan)));
        model.addFiles(urls);

        const QString full = DisplayType::title("APP_IPHONE_67") + " already has 10 screenshots, Apple's maximum.";
        // One line per refused file, so the two surplus phone pictures give the same sentence
        // twice.
        QCOMPARE(model.addErrors(), (QStringList{"notes.txt isn't a PNG or JPEG image.", full, full}));
        QCOMPARE(model.tiles().size(), 10);
        // Index 9 holds phone-9.png, so files are placed in the order given.
        QCOMPARE(model.tiles().at(9).placeholder, QStringLiteral("phone-9.png"));
        const QList<ScreenshotSetTab> sets = model.sets();
        QCOMPARE(sets.size(), 2);
        // The iPad picture found its set by its size, although the iPhone set was the current one.
        QCOMPARE(sets.at(1).label, DisplayType::title("APP_IPAD_PRO_3GEN_129") + " · 1");
        const MediaVault *vault = app.vault();
        QVERIFY(vault);
        // An added screenshot owns two vault files, the full picture and the thumbnail, and both
        // have to be there as soon as the add returns.
        for (ScreenshotRecord *added : model.currentSet()) {
            QVERIFY(vault->exists(added->originalPath().value()));
            QVERIFY(vault->exists(added->thumbnailPath().value()));
        }
        QVERIFY(model.localeNote().isEmpty());
        // A following clean add clears the lines.
        model.chooseSet("APP_IPAD_PRO_3GEN_129");
        model.addFiles({QUrl::fromLocalFile(writeImage(files.path(), "tablet-2.png", {2048, 2732}, Qt::darkRed))});
        // The error lines belong to the latest add, not to the set, so none of the earlier three
        // remain.
        QVERIFY(model.addErrors().isEmpty());
        QCOMPARE(model.tiles().size(), 2);
        Q_UNUSED(project);
    }

    // A local screenshot is asked about first, naming it, and leaves with its vault files; an
    // uploaded one is only marked.
    void removingAsksFirstAndTakesTheFiles()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        ScreenshotsModel model;
        model.setApp(&app);
        QTemporaryDir files;
        QList<QUrl> urls;
        for (int i = 0; i < 3; ++i)
            urls.append(QUrl::fromLocalFile(writeImage(files.path(), QStringLiteral("s%1.png").arg(i), {1290, 2796}, Qt::gray)));
        model.addFiles(urls);
        // Has an App Store Connect id and no picture files. It is handed to the project with order
        // 3, after the three local ones; the pointer is kept to read the mark later.
        auto *uploaded = new ScreenshotRecord(QStringLiteral("asc-9"), "de-DE", "APP_IPHONE_67", 3, 1290, 2796,
                                              QStringLiteral("live.png"), std::nullopt);
        project->appendScreenshot(uploaded);
        rig.store().save();
        QCOMPARE(model.tiles().size(), 4);
        const QList<ScreenshotRecord *> before = model.currentSet();
        // The paths are copied before the removal, since the record that holds them is no longer
        // there to ask afterwards.
        const QString original = before.at(1)->originalPath().value();
        const QString thumbnail = before.at(1)->thumbnailPath().value();
        const MediaVault *vault = app.vault();

        QCOMPARE(model.tiles().at(1).menuTitle, QStringLiteral("Remove screenshot 2"));
        // For a local screenshot the menu action merely opens the question. Nothing is deleted
        // until confirmRemoval().
        model.menuAction(1);
        QVERIFY(model.confirmShown());
        QCOMPARE(model.confirmation().title, QStringLiteral("Remove \u201Cs1.png\u201D?"));
        QVERIFY(model.confirmation().destructive);
        // Cancelling has to leave both the record and its file in place, as the next two checks
        // show.
        model.cancelRemoval();
        QCOMPARE(model.tiles().size(), 4);
        QVERIFY(vault->exists(original));

        // The cancelled question is not remembered: the action has to be taken again before it can
        // be confirmed.
        model.menuAction(1);
        model.confirmRemoval();
        QCOMPARE(model.tiles().size(), 3);
        QVERIFY(!vault->exists(original));
        QVERIFY(!vault->exists(thumbnail));
        // The neighbour's file must survive, so the deletion goes by the record's own paths and
        // not by the project.
        QVERIFY(vault->exists(model.currentSet().at(0)->originalPath().value()));
        QList<qint64> orders;
        for (const ScreenshotRecord *left : model.currentSet())
            orders.append(left->order());
        // The orders were 0, 1, 2 and 3. Without 1 they are closed up to 0, 1, 2, so the uploaded
        // screenshot moves from 3 to 2.
        QCOMPARE(orders, (QList<qint64>{0, 1, 2}));

        // The uploaded one: marked from its menu, kept from it again.
        QCOMPARE(model.tiles().at(2).menuTitle, QStringLiteral("Remove from App Store (on apply)"));
        // Marking an uploaded screenshot can be undone, so it happens at once and without a
        // question.
        model.menuAction(2);
        QVERIFY(!model.confirmShown());
        QVERIFY(uploaded->removeOnApply());
        QVERIFY(model.tiles().at(2).removed);
        QCOMPARE(model.tiles().at(2).menuTitle, QStringLiteral("Keep screenshot 3"));
        // The same menu entry toggles the mark, which is why its title changes to "Keep screenshot
        // 3".
        model.menuAction(2);
        QVERIFY(!uploaded->removeOnApply());

        // Remove all: the local ones deleted, the uploaded one marked.
        model.removeAll();
        // Two local and one uploaded screenshot are left, and the count covers both kinds.
        QCOMPARE(model.confirmation().title, QStringLiteral("Remove 3 screenshots?"));
        model.confirmRemoval();
        QCOMPARE(model.tiles().size(), 1);
        QVERIFY(uploaded->removeOnApply());
        // The one tile left is marked for removal and can't be picked, so there is nothing to
        // offer selecting for.
        QVERIFY(!model.showsSelect());
    }

    void movesFollowTheInspector()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        ScreenshotsModel model;
        model.setApp(&app);
        QTemporaryDir files;
        QList<QUrl> urls;
        for (int i = 0; i < 3; ++i)
            urls.append(QUrl::fromLocalFile(writeImage(files.path(), QStringLiteral("m%1.png").arg(i), {1290, 2796}, Qt::gray)));
        model.addFiles(urls);
        // Without a click the inspector works on the first screenshot, which can go later but not
        // earlier.
        QVERIFY(!model.canMoveEarlier());
        QVERIFY(model.canMoveLater());
        // Nothing clicked: the first moves, and the inspector shows the new first.
        model.moveLater();
        // The order goes from m0, m1, m2 to m1, m0, m2. Because nothing was clicked, the title
        // stays at "Screenshot 1", now meaning m1.
        QCOMPARE(model.tiles().at(0).placeholder, QStringLiteral("m1.png"));
        QCOMPARE(model.checksTitle(), QStringLiteral("Screenshot 1 checks"));
        // A clicked one is followed to its new place.
        model.tap(0, false, false);
        // m1 is clicked at position 0 and moves to 1, giving m0, m1, m2 again. The selection
        // follows the record, so the inspector now says "Screenshot 2".
        model.moveLater();
        QCOMPARE(model.tiles().at(1).placeholder, QStringLiteral("m1.png"));
        QCOMPARE(model.checksTitle(), QStringLiteral("Screenshot 2 checks"));
        QCOMPARE(model.checks().at(2).detail, QStringLiteral("#2 · visible in search results"));
        // A record without an App Store Connect id gets this text in the same row where an
        // uploaded one says "App Store Connect".
        QCOMPARE(model.checks().at(3).detail, QStringLiteral("Added on this computer · uploads with Preview & apply"));
    }

    void aLockedProjectAddsNothing()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        // Set and saved before the model is attached, so the model meets a project that is already
        // locked.
        project->setAscVersionEditable(false);
        rig.store().save();
        app.setListingLocale(QStringLiteral("de-DE"));
        ScreenshotsModel model;
        model.setApp(&app);
        QVERIFY(model.locked());
        QTemporaryDir files;
        model.addFiles({QUrl::fromLocalFile(writeImage(files.path(), "x.png", {1290, 2796}, Qt::gray))});
        QVERIFY(model.tiles().isEmpty());
        // A locked project ignores the files without a word: no tile, but no error line either.
        QVERIFY(model.addErrors().isEmpty());
    }

    // --- app previews against the loopback App Store Connect ----------------------------------------

    void previewUploadsIntoItsSet()
    {
        ScreenRig rig;
        ConnectionModel *connection = rig.connectAppStoreConnect();
        QVERIFY(connection);
        // The fake server and the app read the same test clock, so times that one issues are
        // judged alike by the other.
        rig.appStoreConnect()->setClock(&rig.clock());
        FakeASCAppModel &asc = *rig.ascApps();
        // Builds the chain the upload has to walk: the app, its version in an editable state, and
        // that version's en-US localization.
        asc.addApp("6450000000", QJsonObject{{"name", "FoodCal"}, {"bundleId", "app.foodcal"}, {"primaryLocale", "en-US"}});
        asc.addVersion("6450000000", "ver-1", QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"},
                                                         {"appStoreState", "PREPARE_FOR_SUBMISSION"}});
        asc.addVersionLocalization("ver-1", "vloc-1", QJsonObject{{"locale", "en-US"}});
        // The fake asks for the file in parts of 16,384 bytes, so a longer video has to be cut up
        // and sent in several requests.
        asc.setUploadPlan({.partSize = 16384, .headers = {{"Content-Type", "video/mp4"}}});
        AppModel::Services services = rig.services();
        // The connection is put into the services before the app is made, since makeApp takes the
        // services as an argument.
        services.connection = connection;
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        ProjectRecord *project = rig.openLinkedSample();
        // Ties the project's English locale to the fake's localization "vloc-1", so that the local
        // record and the server's one mean the same thing.
        for (LocaleRecord *locale : project->locales()) {
            if (locale->code() == QLatin1String("en-US"))
                locale->setVersionLocalizationID(QStringLiteral("vloc-1"));
        }
        rig.store().save();

        AppPreviewModel previews;
        // The spy is attached before the model gets its app, locale and set, so a signal sent
        // early is not missed.
        QSignalSpy settled(&previews, &AppPreviewModel::settled);
        previews.setApp(&app);
        previews.setLocale("en-US");
        previews.setDisplayType("APP_IPHONE_67");
        // The model asks the server for the set's previews in the background. Until it settles,
        // `existing()` and `editable()` can't be relied on.
        QVERIFY(settled.wait());
        QVERIFY(previews.editable());
        QVERIFY(previews.existing().isEmpty());
        QCOMPARE(previews.emptyNote(), QStringLiteral("No previews for this set yet."));

        // A phone video of the wrong size is refused with its reason.
        previews.choose(QUrl::fromLocalFile(TestData::path("app-previews/fastlane-deliver/1080x1920.mp4")));
        QTRY_COMPARE(previews.problems(), QStringList{"1080×1920; this set needs 886×1920."});
        // With a problem found, the upload question must not appear, so a refused video can't be
        // confirmed.
        QVERIFY(!previews.confirmShown());

        previews.choose(QUrl::fromLocalFile(TestData::path("app-previews/fastlane-deliver/886x1920.mp4")));
        // The video is read asynchronously, so the question is awaited. It clears the problems of
        // the video chosen before.
        QTRY_VERIFY(previews.confirmShown());
        QVERIFY(previews.problems().isEmpty());
        QCOMPARE(previews.confirmation().message,
                 QStringLiteral("886x1920.mp4 · 886×1920 · 15.0s → ") + DisplayType::title("APP_IPHONE_67")
                     + " · en-US, version " + project->version() + ". Apple processes it before it appears.");
        previews.confirmUpload();
        QVERIFY(!previews.confirmShown());
        // Covers the whole exchange with the server, from creating the set to finishing the file,
        // hence the longer limit of 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!previews.working(), 10000);
        QCOMPARE(previews.error(), QString());
        QCOMPARE(previews.message(),
                 QStringLiteral("Uploaded. Apple processes previews in a few minutes; it shows here once done."));
        // The list is read again after the upload and shows the server's state in lower case.
        QCOMPARE(previews.existing(), QStringList{"886x1920.mp4 · upload_complete"});
        // No set existed for this device, so exactly one had to be created before the video could
        // go into it.
        QCOMPARE(rig.appStoreConnect()->requests("POST", "/v1/appPreviewSets").size(), 1);

        // Too short, and the set's count: the last problem says so once three are there.
        previews.choose(QUrl::fromLocalFile(TestData::path("app-previews/fastlane-deliver/886x1920_short.mp4")));
        // One preview is in the set now, below the maximum of three, so the short duration is the
        // single complaint.
        QTRY_COMPARE(previews.problems(), QStringList{"1.0 seconds; previews must be 15–30 seconds."});
    }

    void previewNotices_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("notice");
        // An unlinked project gets the advice to connect, even though its version counts as
        // editable.
        QTest::newRow("not linked") << false << true << "Connect App Store Connect to upload previews.";
        // The project says it is editable, but without a connection there is no version to confirm
        // that, so the wording about the version is used.
        QTest::newRow("linked, no connection") << true << true
                                              << "Previews can only change on a version that's being prepared.";
    }
    void previewNotices()
    {
        QFETCH(bool, linked);
        QFETCH(bool, editable);
        QFETCH(QString, notice);
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        if (!linked)
            project->setAscAppID(std::nullopt);
        project->setAscVersionEditable(editable);
        AppPreviewModel previews;
        previews.setApp(&app);
        previews.setLocale("en-US");
        previews.setDisplayType("APP_IPHONE_67");
        QVERIFY(!previews.canUpload());
        QCOMPARE(previews.notice(), notice);
        // The note about an empty set stays blank while a notice explains why nothing can be
        // uploaded, so the two don't contradict each other.
        QCOMPARE(previews.emptyNote(), QString());
    }

    void creativesSection_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("iOS app in App Store Connect") << "iOS" << true << true;
        QTest::newRow("not in App Store Connect") << "iOS" << false << false;
        QTest::newRow("macOS") << "macOS" << true << false;
        // The platform is compared exactly, including case: "ios" is not "iOS".
        QTest::newRow("other spelling") << "ios" << true << false;
    }
    // The header and search-results creatives exist for a linked iOS app only.
    void creativesSection()
    {
        QFETCH(QString, platform);
        QFETCH(bool, linked);
        QFETCH(bool, shown);
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        project->setPlatform(platform);
        // The App Store Connect app id is what makes a project linked, so clearing it is enough.
        if (!linked)
            project->setAscAppID(std::nullopt);
        ScreenshotsModel shots;
        shots.setApp(&app);
        QCOMPARE(shots.showsCreatives(), shown);
    }

    // The page's clicks reach the model: a tile shows its screenshot, "Remove all" asks first and
    // the inspector's "Later →" moves the shown screenshot.
    void pageClicks()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        QTemporaryDir files;
        {
            // The records outlive this model in the project, and the page then shows them through
            // its own.
            ScreenshotsModel adder;
            adder.setApp(&app);
            QList<QUrl> urls;
            for (int i = 0; i < 3; ++i)
                urls.append(QUrl::fromLocalFile(writeImage(files.path(), QStringLiteral("p%1.png").arg(i), {1290, 2796}, Qt::gray)));
            adder.addFiles(urls);
        }
        auto view = rig.show(stage(), {1280, 1400});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<ScreenshotsModel *>();
        QVERIFY(model);
        ScreenRig::settle(*view);
        // Item names count from 0 and titles from 1, so "tile.2" is "Screenshot 3".
        QVERIFY(ScreenRig::click(*view, "tile.2"));
        QCOMPARE(model->checksTitle(), QStringLiteral("Screenshot 3 checks"));
        // p2 moves one place forward, giving p0, p2, p1, and stays the screenshot the inspector
        // shows.
        QVERIFY(ScreenRig::click(*view, "earlierButton"));
        QCOMPARE(model->tiles().at(1).placeholder, QStringLiteral("p2.png"));
        QCOMPARE(model->checksTitle(), QStringLiteral("Screenshot 2 checks"));
        QVERIFY(ScreenRig::click(*view, "removeAllButton"));
        QVERIFY(model->confirmShown());
        QCOMPARE(model->confirmation().title, QStringLiteral("Remove 3 screenshots?"));
        // The model knows of the question at once, but the dialog's items are created a little
        // later, so the title is awaited.
        QTRY_VERIFY(ScreenRig::find(*view, "confirmTitle"));
        QCOMPARE(ScreenRig::find(*view, "confirmTitle")->property("text").toString(), QStringLiteral("Remove 3 screenshots?"));
        QVERIFY(ScreenRig::click(*view, "cancelButton"));
        // The dialog has to be gone before the next click, or it could take the right click meant
        // for the tile.
        QTRY_VERIFY(!ScreenRig::find(*view, "confirmTitle"));

        // A tile's own menu, from a right click: the item names that tile and acts on it.
        QQuickItem *tile = ScreenRig::find(*view, "tile.0");
        QVERIFY(tile);
        // 30 pixels below the tile's top edge lies in its picture, away from the label at the
        // bottom.
        QTest::mouseClick(view.get(), Qt::RightButton, {}, tile->mapToScene(QPointF(tile->width() / 2, 30)).toPoint());
        QTRY_VERIFY(ScreenRig::find(*view, "tileMenuItem"));
        QCOMPARE(ScreenRig::find(*view, "tileMenuItem")->property("text").toString(), model->tiles().at(0).menuTitle);
        QVERIFY(ScreenRig::click(*view, "tileMenuItem"));
        QVERIFY(model->confirmShown());
        // The moves above left p0.png in first place, so the question has to name it, although the
        // inspector last showed p2.png.
        QCOMPARE(model->confirmation().title, QStringLiteral("Remove \u201Cp0.png\u201D?"));
    }

    // A locked project shows the version gate under the devices bar, and the add and studio
    // buttons are off.
    void aLockedProjectShowsTheVersionGate()
    {
        ScreenRig rig;
        rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        auto view = rig.show(stage(), {1280, 1400});
        QVERIFY(view);
        ScreenRig::settle(*view);
        // The sample project is editable at first, so the gate seen later is the result of the
        // change and not something always on the page.
        QVERIFY(!ScreenRig::find(*view, "versionGate"));

        // Changed while the page is open: the save has to reach the view by itself, without the
        // page being loaded again.
        project->setAscVersionEditable(false);
        rig.store().save();
        QTRY_VERIFY(ScreenRig::find(*view, "startNextVersion"));
        // An item can exist and still take no space, so its height is checked as well.
        QVERIFY(ScreenRig::find(*view, "versionGate")->height() > 0);
        QVERIFY(!ScreenRig::find(*view, "addScreenshotsButton")->isEnabled());
        QVERIFY(!ScreenRig::find(*view, "designButton")->isEnabled());
    }

    // --- golden renders -----------------------------------------------------------------------------

    void renders_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("empty");
        // The row's name is also the golden file's name, so renaming a row means renaming its
        // picture.
        QTest::newRow("screenshots-light-1280") << false << 1280 << false;
        QTest::newRow("screenshots-dark-1280") << true << 1280 << false;
        QTest::newRow("screenshots-light-760") << false << 760 << false;
        QTest::newRow("screenshots-dark-760") << true << 760 << false;
        QTest::newRow("screenshots-empty-light-1280") << false << 1280 << true;
        QTest::newRow("screenshots-empty-dark-760") << true << 760 << true;
    }
    void renders()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, empty);
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        app.setListingLocale(QStringLiteral("de-DE"));
        QTemporaryDir files;
        if (!empty) {
            ScreenshotsModel adder;
            adder.setApp(&app);
            QList<QUrl> urls;
            const QList<QColor> colours{QColor("#6C5CE7"), QColor("#00B894"), QColor("#FDCB6E"), QColor("#E17055")};
            // The fourth picture is written with an alpha channel, so the rendering also covers
            // how a transparent screenshot is shown.
            for (int i = 0; i < colours.size(); ++i)
                urls.append(QUrl::fromLocalFile(writeImage(files.path(), QStringLiteral("screen-%1.png").arg(i + 1),
                                                           {1290, 2796}, colours.at(i), i == 3)));
            adder.addFiles(urls);
            // A fifth record, known to App Store Connect and marked for removal, without any
            // picture on this computer. Its size also differs from the others in the set.
            auto *uploaded = new ScreenshotRecord(QStringLiteral("asc-1"), "de-DE", "APP_IPHONE_67", 4, 1242, 2208,
                                                  QStringLiteral("old-hero.png"), std::nullopt);
            uploaded->setRemoveOnApply(true);
            project->appendScreenshot(uploaded);
            rig.store().save();
        }
        auto view = rig.show(stage(), {width, 900}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<ScreenshotsModel *>();
        QVERIFY(model);
        if (!empty) {
            // Shows the second screenshot, so the selected tile and the inspector are part of the
            // picture.
            model->tap(1, false, false);
            QVERIFY(QTest::qWaitFor([&] {
                // Waits for four pictures and not five, because the uploaded record has no file
                // and its tile stays without one. The inspector's large picture loads separately.
                const QList<ScreenshotTile> tiles = model->tiles();
                return std::count_if(tiles.cbegin(), tiles.cend(), [](const ScreenshotTile &t) { return !t.image.isNull(); }) == 4
                    && !model->previewImage().isNull();
            }, 10000));
        }
        ScreenRig::settle(*view);
        // The window is stretched to the page's full height, so the golden picture holds
        // everything without scrolling. The layout has to settle once before that height can be
        // read and again afterwards.
        view->resize(width, int(view->rootObject()->property("contentHeight").toReal()));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), QString::fromLatin1(QTest::currentDataTag()) + ".png");
    }

    // --- the thumbnail cache ----------------------------------------------------------------------

    void thumbnailCacheStaysWithinItsBudget()
    {
        QTemporaryDir dir;
        const auto vault = MediaVault::open(dir.path(), QByteArray(32, 'k'));
        QVERIFY(vault);
        const QUuid project = QUuid::createUuid();
        QStringList paths;
        // Different hues give twelve different files, each stored under a path of its own.
        for (int i = 0; i < 12; ++i)
            paths.append(vault->store(pngBytes({300, 650}, QColor::fromHsv(i * 30, 200, 200)), project,
                                      QStringLiteral("thumb-%1").arg(i)).value().path);
        // Room for four of them.
        const qsizetype one = qsizetype(300) * 650 * 4;
        // One decoded picture takes 300 × 650 × 4 = 780,000 bytes, so the budget is 3,120,010. The
        // ten spare bytes keep four pictures from sitting exactly on the limit.
        ThumbnailCache cache(&*vault, 4 * one + 10);
        QSignalSpy loaded(&cache, &ThumbnailCache::loaded);
        for (const QString &path : paths) {
            // The first request returns a null picture and starts the read; a later request finds
            // it. Asking again in the loop is therefore how the test waits.
            QVERIFY(cache.image(path).isNull());
            QTRY_VERIFY(!cache.image(path).isNull());
            QVERIFY(cache.costInBytes() <= cache.budgetInBytes());
        }
        // Staying under the budget would be easy for a cache that drops everything, so more than
        // two pictures must still be held.
        QVERIFY(cache.costInBytes() > 2 * one);
        // The least recently asked for went first, and is read again when asked.
        QVERIFY(cache.image(paths.first()).isNull());
        // The request on the line before was a miss, and that alone started the read.
        QVERIFY(cache.isLoading(paths.first()));
        QTRY_VERIFY(!cache.image(paths.first()).isNull());
        // A full-size original is decoded no larger than a thumbnail.
        const QString large = vault->store(pngBytes({1290, 2796}, Qt::blue), project, QStringLiteral("large")).value().path;
        QTRY_VERIFY(!cache.image(large).isNull());
        // The 2796 side is brought to 600 and the width follows: 1290 × 600 / 2796 is 276 in whole
        // pixels, so 276×600.
        QCOMPARE(cache.image(large).size(), QSize(1290, 2796).scaled(600, 600, Qt::KeepAspectRatio));
    }

    void thumbnailCacheDoesNotRetryAFailedFile()
    {
        QTemporaryDir dir;
        const auto vault = MediaVault::open(dir.path(), QByteArray(32, 'k'));
        QVERIFY(vault);
        const QUuid project = QUuid::createUuid();
        // The vault takes any bytes, so the failure comes later, when the cache tries to decode
        // them.
        const QString notImage = vault->store("plain text", project, QStringLiteral("text")).value().path;
        ThumbnailCache cache(&*vault);
        QSignalSpy loaded(&cache, &ThumbnailCache::loaded);
        QVERIFY(cache.image(notImage).isNull());
        // `loaded` is sent for a failed read as well; otherwise a view waiting for it would not
        // learn that the read has ended.
        QVERIFY(loaded.wait());
        // A view redrawn on `loaded` asks again at once: nothing starts.
        for (int i = 0; i < 5; ++i)
            QVERIFY(cache.image(notImage).isNull());
        // Finished and failed are separate states: nothing is in progress any more, and the
        // failure is remembered.
        QVERIFY(!cache.isLoading(notImage));
        QVERIFY(cache.hasFailed(notImage));
        // Without the remembered failure, each redraw would start a read whose signal causes the
        // next redraw, without end. 200 ms of silence show that none was started.
        QVERIFY(!loaded.wait(200));
        // Forgotten (its file replaced), it is read again.
        QVERIFY(vault->store(pngBytes({4, 8}, Qt::red), project, QStringLiteral("text")));
        // Storing under the same name put the new bytes at the same path, so the cache can't
        // notice the change itself and has to be told.
        cache.forget(notImage);
        QVERIFY(cache.image(notImage).isNull());
        QTRY_COMPARE(cache.image(notImage).size(), QSize(4, 8));
    }

    // Scrolling a set of 100 screenshots while they load, from full-size files (records without a
    // thumbnail): the main thread never waits for a read, and the pixels held stay in the budget.
    void scrollingAHundredThumbnailsNeverBlocks()
    {
        QTemporaryDir dir;
        const auto vault = MediaVault::open(dir.path(), QByteArray(32, 'k'));
        QVERIFY(vault);
        const QUuid project = QUuid::createUuid();
        QStringList paths;
        // Full-size JPEGs, because decoding one takes long enough to be noticed if it happened on
        // the main thread.
        for (int i = 0; i < 100; ++i) {
            QImage image(1290, 2796, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 37) % 360, 180, 220));
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", 75);
            paths.append(vault->store(jpeg, project, QStringLiteral("t%1").arg(i)).value().path);
        }
        ThumbnailCache cache(&*vault);
        // A frame every 16 ms asks for the eight tiles in view; the view moves one tile a frame to
        // the end and back, then waits at the start until its tiles are there.
        QList<int> firsts;
        // The last start is 92, since tiles 92 to 99 fill a view of eight. There and back makes 93
        // + 93 = 186 frames.
        for (int first = 0; first <= 92; ++first)
            firsts.append(first);
        for (int first = 92; first >= 0; --first)
            firsts.append(first);
        // The calling thread's own CPU time shows a decode done on it whatever else the machine runs;
        // wall time shows waiting on a decoder, but a busy machine can preempt any frame, so the bound
        // holds for all but the slowest few.
        qint64 longestCpu = 0; // nanoseconds
        QList<qint64> walls;
        qsizetype peak = 0;
        int shown = 0;
        QElapsedTimer total;
        total.start();
        // After the 186 frames the loop goes on at the start until all eight tiles are there. The
        // 30 seconds end it if they don't arrive, and the check on `shown` then fails.
        for (int frameIndex = 0; (frameIndex < firsts.size() || shown < 8) && total.elapsed() < 30000; ++frameIndex) {
            // Once the list of positions is used up, the last one, 0, is repeated.
            const int first = firsts.at(std::min<qsizetype>(frameIndex, firsts.size() - 1));
            QElapsedTimer frame;
            frame.start();
            const qint64 cpuBefore = threadCpuNanoseconds();
            // Counted anew in every frame, so at the end it tells how many tiles of the final view
            // are there, not how many were ever seen.
            shown = 0;
            for (int i = first; i < first + 8; ++i)
                shown += cache.image(paths.at(i)).isNull() ? 0 : 1;
            longestCpu = std::max(longestCpu, threadCpuNanoseconds() - cpuBefore);
            // Only the eight requests are timed; the pause below lies outside both measurements.
            walls.append(frame.nsecsElapsed());
            // The cache is sampled in each frame, since an overrun in the middle would be gone by
            // the end.
            peak = std::max(peak, cache.costInBytes());
            // qWait runs the event loop, which lets the pictures finished in the background reach
            // the cache. A plain sleep would hold them up.
            QTest::qWait(16);
        }
        std::sort(walls.begin(), walls.end());
        // With 186 frames the index is 186 × 95 / 100 = 176, so the nine slowest frames are left
        // out of the wall-time check.
        const qint64 nearlyLongest = walls.at(walls.size() * 95 / 100);
        // Printed before the checks, so the figures are in the log even when one of them fails.
        qInfo("longest frame %.3f ms (CPU %.3f ms), 95th percentile %.3f ms; peak cache %lld bytes of %lld; %d of 8 shown at the end",
              double(walls.last()) / 1e6, double(longestCpu) / 1e6, double(nearlyLongest) / 1e6,
              qint64(peak), qint64(cache.budgetInBytes()), shown);
        QCOMPARE(shown, 8);
        // 16,000,000 ns is the length of one frame. The CPU bound holds for every single frame,
        // the wall-time bound below for the 95th percentile.
        QVERIFY2(longestCpu <= 16'000'000, qPrintable(QStringLiteral("a frame took %1 ms of CPU").arg(double(longestCpu) / 1e6)));
        QVERIFY2(nearlyLongest <= 16'000'000, qPrintable(QStringLiteral("frames took %1 ms").arg(double(nearlyLongest) / 1e6)));
        QVERIFY(peak <= cache.budgetInBytes());
    }
};

// Supplies main() with the application object; with Qt Widgets in use it is a QApplication, which
// the file dialog needs. The class has Q_OBJECT inside a .cpp file, so its moc output is included
// below.
QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
