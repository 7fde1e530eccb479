/*
 * Checks the listing audit from its parts up to the screen that shows it: flow-row layout,
 * pictures encoded for the request, the request's JSON and the findings read from a reply, the
 * assistant's threads, the findings list, and the model behind the audit screen. Pure parts are
 * driven by tables of rows, where a function ending in _data fills the columns that its namesake
 * fetches. The rest build a project in a rig, change it through the store, the session or the
 * screen's model, and read the result back as the texts and flags a user would see. Time comes
 * from the rig's manual clock, so tests that depend on the order of events must advance it
 * themselves.
 */
#include "ScreenRig.h"

#include "app/AppModel.h"
#include "app/AuditPayload.h"
#include "app/NobiThread.h"
#include "audit/AuditBadge.h"
#include "audit/AuditModel.h"
#include "audit/FindingsListModel.h"
#include "components/FlowRow.h"

#include "AppPaths.h"
#include "ChangeRecord.h"
#include "ImportedListing.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "StoredAuditValues.h"
#include "UndoManager.h"
#include "audit/FoodCalSample.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using Sizes = QList<QSizeF>;
using Points = QList<QPointF>;

namespace {

// The macro has to be a string literal, since it is joined to the rest of the path at compile
// time. The folder lies in the source tree, so a test that rewrites a golden changes the
// checked-out file.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// Large pictures are written fast, barely compressed.
QByteArray png(const QImage &image)
{
    // The buffer writes straight into this array. A null image cannot be saved, and the array is
    // then returned empty.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, Qt turns a high quality number into a low compression level, and -1 means its
    // default. 1290 x 2796 is about 3.6 million pixels and takes the fast way; 1000 x 600 is
    // 600,000 and does not.
    image.save(&buffer, "PNG", image.width() * image.height() > 1000000 ? 90 : -1);
    return bytes;
}

// The default format has no alpha channel. A caller that needs transparent pixels must ask for a
// format such as ARGB32.
QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// The JPEG inside a data URL; a null image when the text is not one.
QImage decodedURL(const QString &url)
{
    // The prefix is matched exactly, so an encoder that switched to another picture type would
    // give a null image here. Callers pass an empty string when no URL was made, which ends the
    // same way: the size is 0 x 0 and their size checks fail.
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    if (!url.startsWith(prefix))
        return {};
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "JPEG");
}

// The title, detail and reason are built from the id, so a test can foretell whole sentences: id
// "F1" reads "F1 title" and "F1 detail". Evidence, target, fix label and concession stay at their
// defaults, and tests that need them set them on the returned value.
Finding finding(const QString &id, FindingType type, ScoreCategory category, int points, const QString &area = "Area")
{
    return Finding{.id = id, .type = type, .category = category, .area = area, .title = id + " title", .points = points,
                   .detail = id + " detail", .why = id + " why"};
}

// The fixed one-letter texts return unchanged in the expected findings of
// replyFindingsBecomeFindings_data(). The parameters are the parts whose conversion that test
// checks.
FullAuditResult::Finding replyFinding(const QString &key, qint64 points, const QString &category,
                                      const QString &field, const QString &type = "opportunity",
                                      const QString &confidence = "High", const QString &wouldAccept = {})
{
    return {.key = key, .type = type, .category = category, .area = "Area", .field = field, .title = "T",
            .detail = "D", .evidence = {"E"}, .why = "W", .points = points, .confidence = confidence,
            .fixLabel = {}, .wouldAccept = wouldAccept};
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of a
// data-driven one. Every run therefore starts with a rig of its own, and no project, clock setting
// or undo step is carried over from the run before.
class TestAudit : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Gives a project with one primary locale, en-US, whose name is the project's own and whose
    // subtitle is "Count things". No keywords or description are set, and save() is not called
    // here; tests that want either do it themselves.
    ProjectRecord *addProject(const QString &name, const QStringList &facts = {})
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, facts, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}, {"subtitle", "Count things"}}));
        // From here on the pointer that insert() returns is used, not the one passed in. The
        // snapshot follows the insertion and the locale, so the baseline is taken of a project
        // that already has its texts.
        project = m_rig->store().context()->insert(project);
        m_rig->store().snapshot(project, "Project created", "baseline");
        return project;
    }

    // A screenshot of the primary locale whose files (if named) hold a picture of that width.
    ScreenshotRecord *addShot(ProjectRecord *project, const MediaVault &vault, const QString &type, qint64 order,
                              int width, bool thumbnail, bool original)
    {
        // The record states a size of width by twice the width even when no file is stored, so a
        // shot can exist in the project without a picture behind it.
        auto *shot = new ScreenshotRecord(std::nullopt, project->primaryLocale(), type, order, width, 2 * width,
                                          std::nullopt, std::nullopt);
        // Type, order and width together keep the names of different shots apart, and the
        // thumbnail adds a suffix so that it does not share a name with its original.
        const QString name = type + QString::number(order) + QLatin1Char('-') + QString::number(width);
        if (original) {
            auto stored = vault.store(png(solid({width, 2 * width}, Qt::red)), project->id(), name);
            shot->setOriginalPath(stored->path);
        }
        if (thumbnail) {
            // Thumbnails are half as wide, so the data URL tells which file was read.
            auto stored = vault.store(png(solid({width / 2, width}, Qt::blue)), project->id(), name + "-thumb");
            shot->setThumbnailPath(stored->path);
        }
        project->appendScreenshot(shot);
        return shot;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The times the audit shows are formatted as text, so the zone is fixed before the first
        // test runs. tzset() makes the C library take in the changed variable.
        qputenv("TZ", "UTC");
        tzset();
    }

    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
    }

    void cleanup()
    {
        // Runs after the test function has returned, so models a test keeps on its stack are
        // already gone when the rig and the app they point to are destroyed.
        m_rig.reset();
    }

    // --- flow row --------------------------------------------------------------------------------

    void flowRowMeasuresAndPlaces_data()
    {
        // Sizes and corners are given for an origin of 0, 0; the test shifts the corners to the
        // origin it places at.
        QTest::addColumn<Sizes>("children");
        QTest::addColumn<double>("width"); // NaN: none proposed
        QTest::addColumn<double>("spacing");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<Points>("corners");

        // The column holds a plain double and has no empty state, so NaN stands for it. The test
        // must recognise it with isnan, because NaN compares unequal even to itself.
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no children") << Sizes{} << 100.0 << 5.0 << QSizeF(0, 0) << Points{};
        // With nothing to wrap at, widths and gaps simply add up: 40 + 5 + 50 + 5 + 30 = 130, with
        // the children starting at 0, 45 and 100.
        QTest::newRow("no width: one line") << Sizes{{40, 20}, {50, 20}, {30, 20}} << none << 5.0 << QSizeF(130, 20)
                                            << Points{{0, 0}, {45, 0}, {100, 0}};
        // A child that does not fit still gets a line, and the first one does not leave an empty
        // line above it. The height is 20 + 5 + 24 = 49, and the width is that of the widest
        // child.
        QTest::newRow("width 0: a line each") << Sizes{{40, 20}, {50, 24}} << 0.0 << 5.0 << QSizeF(50, 49)
                                              << Points{{0, 0}, {0, 25}};
        // The first two take 40 + 5 + 50 = 95. The third would end at 95 + 5 + 30 = 130, beyond
        // 100, so it starts a second line at 20 + 5 = 25. The reported width is the 95 in use, not
        // the 100 offered.
        QTest::newRow("third wraps, gaps counted") << Sizes{{40, 20}, {50, 20}, {30, 20}} << 100.0 << 5.0
                                                   << QSizeF(95, 45) << Points{{0, 0}, {45, 0}, {0, 25}};
        // 45 + 5 + 50 is exactly 100, so the test for wrapping must be "greater than", not
        // "greater or equal".
        QTest::newRow("ending exactly on the limit stays") << Sizes{{45, 20}, {50, 20}} << 100.0 << 5.0
                                                           << QSizeF(100, 20) << Points{{0, 0}, {50, 0}};
        // The line is as high as its tallest child, 28, yet both children start at y = 0: they are
        // neither centred nor set on the bottom.
        QTest::newRow("shorter child sits at the top") << Sizes{{20, 20}, {20, 28}} << 100.0 << 5.0
                                                       << QSizeF(45, 28) << Points{{0, 0}, {25, 0}};
        // 60 + 0 + 60 passes 100, so the second child wraps, and without spacing its line begins
        // right where the first ends, at 10.
        QTest::newRow("spacing 0 abuts") << Sizes{{60, 10}, {60, 10}} << 100.0 << 0.0 << QSizeF(60, 20)
                                         << Points{{0, 0}, {0, 10}};
        // The wide child neither shares a line with its neighbours nor is shrunk, so the measured
        // width of 150 may exceed the proposed 100. The height is three lines and two gaps: 10 + 5
        // + 10 + 5 + 10 = 40.
        QTest::newRow("wider than the limit stands alone") << Sizes{{30, 10}, {150, 10}, {30, 10}} << 100.0 << 5.0
                                                           << QSizeF(150, 40) << Points{{0, 0}, {0, 15}, {0, 30}};
    }

    void flowRowMeasuresAndPlaces()
    {
        QFETCH(Sizes, children);
        QFETCH(double, width);
        QFETCH(double, spacing);
        QFETCH(QSizeF, size);
        QFETCH(Points, corners);

        const std::optional<double> proposed = std::isnan(width) ? std::nullopt : std::optional(width);
        QCOMPARE(FlowRow::size(children, proposed, spacing), size);
        // Placed within bounds of the proposed width at an offset origin.
        const double boundsWidth = proposed ? *proposed : size.width();
        // The origin is not zero, so corners given relative to the bounds instead of in their
        // coordinates would be caught. With no proposed width the bounds are exactly as wide as
        // the measured row, which must then still fit on one line: measuring and placing have to
        // agree on where lines break.
        const QList<QPointF> placed = FlowRow::place(children, QRectF(10, 20, boundsWidth, size.height()), spacing);
        QList<QPointF> expected;
        for (const QPointF &corner : corners)
            expected.append(corner + QPointF(10, 20));
        QCOMPARE(placed, expected);
    }

    // --- image data URLs -------------------------------------------------------------------------

    void jpegDataURLSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("sent");

        // The longer side comes down to 512 and the other follows: 1290 x 512 / 2796 is about
        // 236.2, which gives 236.
        QTest::newRow("tall screenshot") << QSize(1290, 2796) << QSize(236, 512);
        // 600 x 512 / 1000 is 307.2. The fraction is dropped, so the picture can be a little
        // flatter than its true proportions.
        QTest::newRow("landscape, cut toward zero") << QSize(1000, 600) << QSize(512, 307);
        QTest::newRow("smaller is never enlarged") << QSize(400, 300) << QSize(400, 300);
        // The width would be about 273.8 and is cut to 273, not rounded to 274. The height is cut
        // in the same way, so a product that comes out a hair under 512 in floating point ends at
        // 511. Rounding instead would change both numbers.
        QTest::newRow("561 comes out 511") << QSize(300, 561) << QSize(273, 511);
        // At four bytes a pixel this picture needs 144 million bytes, more than the 128 MB Qt's
        // image reader allows by default, so reading it at full size takes a raised limit or
        // scaling during the read.
        QTest::newRow("above the default decode limit") << QSize(6000, 6000) << QSize(512, 512);
    }

    void jpegDataURLSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, sent);

        // Both forms of the call are tested: this one gets encoded bytes and has to decode them
        // first, the later one gets a picture already in memory. 512 bounds the longer side.
        const std::optional<QString> url = AuditPayload::jpegDataURL(png(solid(source, Qt::darkGreen)), 512, 0.6);
        QVERIFY(url);
        const QImage image = decodedURL(*url);
        QCOMPARE(image.size(), sent);
        QVERIFY(!image.hasAlphaChannel());
        // A picture already in memory comes out as its encoded bytes do.
        const QImage fromMemory =
            decodedURL(AuditPayload::jpegDataURL(solid(source, Qt::darkGreen), 512, 0.6).value_or(QString()));
        QCOMPARE(fromMemory.size(), sent);
        const QPoint middle(sent.width() / 2, sent.height() / 2);
        // The two ways may scale differently and JPEG loses detail, so equal pixels cannot be
        // asked for. The source is one shade of green, so comparing the green channel at the
        // middle, within 2 levels, is enough to show that they agree.
        QVERIFY(std::abs(qGreen(fromMemory.pixel(middle)) - qGreen(image.pixel(middle))) <= 2);
    }

    // A large photo is scaled while it is read.
    void veryLargeJpeg()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Decoded in full, 12000 x 9000 pixels at four bytes each would take 432 MB. The low
        // quality keeps the encoded bytes small.
        QVERIFY(solid({12000, 9000}, Qt::darkCyan).save(&buffer, "JPEG", 30));
        const QImage image = decodedURL(AuditPayload::jpegDataURL(bytes, 512, 0.6).value_or(QString()));
        // 9000 x 512 / 12000 is exactly 384, so this size does not depend on how fractions are
        // cut.
        QCOMPARE(image.size(), QSize(512, 384));
    }

    void jpegDataURLRefusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not an image") << QByteArray("not an image at all");
        QTest::newRow("empty bytes") << QByteArray();
        QTest::newRow("0 x 0 image") << png(QImage());
    }

    void jpegDataURLRefusesWhatIsNoPicture()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(AuditPayload::jpegDataURL(bytes, 512, 0.6), std::nullopt);
        // None of the rows decodes, so fromData() yields a null image and this line covers the
        // form that takes a picture. Both forms must answer with no value rather than with a URL
        // that has no picture behind it.
        QCOMPARE(AuditPayload::jpegDataURL(QImage::fromData(bytes), 512, 0.6), std::nullopt);
    }

    void transparentPartsComeOutBlack()
    {
        // ARGB32 is needed here: with the default format there would be no alpha to lose.
        QImage source = solid({40, 20}, Qt::transparent, QImage::Format_ARGB32);
        // The painter is a temporary that ends with this statement, so the painting is finished
        // before the picture is encoded below. The right half becomes white, the left half stays
        // transparent.
        QPainter(&source).fillRect(20, 0, 20, 20, Qt::white);
        for (const QImage &image : {decodedURL(AuditPayload::jpegDataURL(png(source), 512, 0.6).value_or(QString())),
                                    decodedURL(AuditPayload::jpegDataURL(source, 512, 0.6).value_or(QString()))}) {
            QCOMPARE(image.size(), QSize(40, 20));
            // JPEG has no alpha, so transparent pixels need some colour, and black is the one
            // expected. The two points lie well inside their halves, and the bounds of 30 and 225
            // leave room for compression noise near the edge between them.
            QVERIFY(qGray(image.pixel(5, 10)) < 30);
            QVERIFY(qGray(image.pixel(35, 10)) > 225);
        }
    }

    void auditScreenshotsChooseOneSet()
    {
        m_rig->makeApp();
        ProjectRecord *project = addProject("Tally");
        auto vault = MediaVault::open(m_rig->paths().root(), QByteArray(32, 'k'));
        QVERIFY(vault);

        // Only iPad shots: those are sent, by order.
        addShot(project, *vault, "APP_IPAD_PRO_3GEN_129", 2, 200, false, true);
        // Added after the shot of order 2, so a result that merely followed insertion would come
        // out the wrong way round.
        addShot(project, *vault, "APP_IPAD_PRO_3GEN_129", 1, 100, false, true);
        QStringList urls = AuditPayload::screenshots(project, 10, *vault);
        QCOMPARE(urls.size(), 2);
        // The widths serve as marks for the shots. They survive encoding because both pictures,
        // 100 x 200 and 200 x 400, are below 512 and are sent at their own size.
        QCOMPARE(decodedURL(urls[0]).width(), 100);
        QCOMPARE(decodedURL(urls[1]).width(), 200);

        // A small 6.9" set goes before a large 6.1" one; the thumbnail is read before the original.
        for (int i = 0; i < 4; ++i)
            addShot(project, *vault, "APP_IPHONE_61", i, 60, false, true);
        addShot(project, *vault, "APP_IPHONE_67", 0, 120, true, true);
        urls = AuditPayload::screenshots(project, 10, *vault);
        // The count tells which set was chosen: one here, where the 6.1" set would give four and
        // the iPad set two.
        QCOMPARE(urls.size(), 1);
        // The thumbnail of a 120 wide shot is 60 wide, so 60 means the thumbnail was read and 120
        // would mean the original. The 6.1" shots are 60 wide too, so this check proves something
        // only together with the count above.
        QCOMPARE(decodedURL(urls[0]).width(), 60);

        // A limit of 0 gives an empty list, not an unlimited one.
        QCOMPARE(AuditPayload::screenshots(project, 0, *vault), QStringList());
    }

    void auditScreenshotsLimitBeforeReading()
    {
        m_rig->makeApp();
        ProjectRecord *project = addProject("Tally");
        auto vault = MediaVault::open(m_rig->paths().root(), QByteArray(32, 'k'));
        QVERIFY(vault);
        // Twelve shots of orders 0 to 11 are 40 to 51 wide, and the one of order 2 has neither an
        // original nor a thumbnail.
        for (int i = 0; i < 12; ++i)
            addShot(project, *vault, "APP_IPHONE_65", i, 40 + i, false, i != 2);
        const QStringList urls = AuditPayload::screenshots(project, 10, *vault);
        // The third has no file and is not replaced by the eleventh.
        QCOMPARE(urls.size(), 9);
        // The first ten by order are 0 to 9, so the last is 40 + 9 = 49 wide. Had the unreadable
        // shot been dropped before the limit was applied, there would be ten URLs and the last
        // would be 50 wide.
        QCOMPARE(decodedURL(urls.last()).width(), 49);
    }

    void equallyLargeSetsTakeTheFirstInDisplayOrder()
    {
        m_rig->makeApp();
        ProjectRecord *project = addProject("Tally");
        auto vault = MediaVault::open(m_rig->paths().root(), QByteArray(32, 'k'));
        QVERIFY(vault);
        // One shot each, so size cannot decide between the sets. The desktop set is added first
        // and still loses, which shows that insertion order does not decide either.
        addShot(project, *vault, "APP_DESKTOP", 0, 30, false, true);
        addShot(project, *vault, "APP_IPAD_PRO_3GEN_11", 0, 50, false, true);
        const QStringList urls = AuditPayload::screenshots(project, 10, *vault);
        QCOMPARE(urls.size(), 1);
        QCOMPARE(decodedURL(urls[0]).width(), 50);
    }

    // --- the full-audit request ------------------------------------------------------------------

    void fullAuditRequestMatchesItsGolden()
    {
        AppModel &app = m_rig->makeApp();
        ProjectRecord *project = addProject(
            "Tally", {"Free 7-day TRIAL, then yearly", "Costs $4.99 a month", "Made in Lisbon"});
        ProjectStore &store = m_rig->store();
        store.edit("count, tally, clicker", ListingFieldKey::keywords, project, "en-US", "user");
        // The extra locales cover the ways a text can be lacking: here the subtitle is missing and
        // the description empty, and in the French one the subtitle is a single space while the
        // other fields are filled.
        project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Tally"}, {"description", ""}}));
        project->appendLocale(new LocaleRecord("fr-FR", false,
                                               {{"name", "Tally"}, {"subtitle", " "}, {"description", "d"},
                                                {"keywords", "k"}}));
        const QList<ImportedListing::CommerceItem> items{
            {"1", "Pro Monthly", "pro.monthly", "AUTO_RENEWABLE", "APPROVED", QStringLiteral("ONE_MONTH")},
            {"2", "Tip", "tip", "CONSUMABLE", "APPROVED", std::nullopt},
        };
        // The project keeps its purchases as JSON, so the list is serialised here. One item has a
        // billing period and the other none, so the request is built from both cases.
        project->setCommerceData(QJsonDocument(ImportedListing::CommerceItem::toJson(items)).toJson());
        store.save();

        const FullAuditInput input = AuditPayload::fullAuditPayload(
            store, project, AuditPayload::appContext(store, project), app.scorecard(project), nullptr);
        const QByteArray actual = QJsonDocument(input.toJson()).toJson(QJsonDocument::Indented);
        const QString path = goldenDir() + QStringLiteral("/full-audit-request.json");
        // With the variable set, the file is rewritten first and then compared as usual, so such a
        // run passes by its own output. The new golden has to be read by a person before it is
        // kept.
        if (qEnvironmentVariableIsSet("VELMO_UPDATE_GOLDENS")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        // The output file above has gone out of scope by now, and with that it is flushed and
        // closed. Reading it while it was still open could find only part of the text.
        QFile golden(path);
        QVERIFY2(golden.open(QIODevice::ReadOnly), "missing golden full-audit-request.json");
        // The comparison is byte for byte, indentation included. That is stable because Qt's JSON
        // objects keep their keys sorted, so only a change in content or in the writer's format
        // shows up.
        if (golden.readAll() != actual) {
            // The text is left beside the golden so the two can be compared with a diff tool. The
            // golden itself stays as it was.
            QFile out(path + ".actual");
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual);
            QFAIL("the request differs from full-audit-request.json; see full-audit-request.json.actual");
        }
    }

    void replyFindingsBecomeFindings_data()
    {
        QTest::addColumn<FullAuditResult::Finding>("reply");
        QTest::addColumn<Finding>("expected");

        // The points come down from 9 to 5. "Blocking" with a capital is not the known spelling
        // and becomes an opportunity, and "Subtitle" with a capital names no field, so the finding
        // gets no target. The id gains the prefix "AI-".
        QTest::newRow("points capped, unknown spellings fall back")
            << replyFinding("k-12", 9, "Conversion", "Subtitle", "Blocking", "Medium")
            << Finding{.id = "AI-k-12", .type = FindingType::opportunity, .category = ScoreCategory::conversion,
                       .area = "Area", .title = "T", .points = 5, .confidence = Confidence::medium, .detail = "D",
                       .evidence = {"E"}, .why = "W"};
        // Points of -2 become 0. A non-empty text of what would be accepted turns into a
        // concession, while the other rows, where it is empty, have none. "screenshots" is a
        // target of its own, not a listing field.
        QTest::newRow("negative points, screenshots, would accept")
            << replyFinding("s", -2, "readiness", "screenshots", "blocking", "Low", "A caption")
            << Finding{.id = "AI-s", .type = FindingType::blocking, .category = ScoreCategory::readiness,
                       .area = "Area", .title = "T", .points = 0, .confidence = Confidence::low, .detail = "D",
                       .evidence = {"E"}, .why = "W", .concession = Concession{.wouldAccept = "A caption"},
                       .target = EditTarget::screenshots()};
        // "high" in small letters is not a known confidence and gives medium, not the high it
        // resembles. The field "name" does match and becomes the target.
        QTest::newRow("field and experiment")
            << replyFinding("n", 3, "discoverability", "name", "experiment", "high")
            << Finding{.id = "AI-n", .type = FindingType::experiment, .category = ScoreCategory::discoverability,
                       .area = "Area", .title = "T", .points = 3, .confidence = Confidence::medium, .detail = "D",
                       .evidence = {"E"}, .why = "W", .target = EditTarget::field(ListingFieldKey::name)};
    }

    void replyFindingsBecomeFindings()
    {
        QFETCH(FullAuditResult::Finding, reply);
        QFETCH(Finding, expected);
        QCOMPARE(AuditPayload::finding(reply), expected);
        // The list is converted one by one: two equal replies give two equal findings, with
        // neither merged nor dropped.
        QCOMPARE(AuditPayload::findings({reply, reply}), (QList<Finding>{expected, expected}));
    }

    // --- the assistant's threads -----------------------------------------------------------------

    void categoryOpener_data()
    {
        QTest::addColumn<QList<Finding>>("findings");
        QTest::addColumn<int>("earned");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("payloadPoints");

        // Only open findings of this category with points are named, blocking ones included, which
        // leaves Subtitle and Keywords. The category is worth 30, so at 24 earned the payload
        // carries the missing 6, here also the sum of 4 and 2.
        QTest::newRow("two open, experiments and zero points left out")
            << QList<Finding>{finding("a", FindingType::opportunity, ScoreCategory::discoverability, 4, "Subtitle"),
                              finding("x", FindingType::experiment, ScoreCategory::discoverability, 3),
                              finding("z", FindingType::opportunity, ScoreCategory::discoverability, 0),
                              finding("c", FindingType::opportunity, ScoreCategory::conversion, 5),
                              finding("b", FindingType::blocking, ScoreCategory::discoverability, 2, "Keywords")}
            << 24 << "Why 24/30 for Discoverability?"
            << "24/30. The missing points come from: Subtitle (+4), Keywords (+2). Open any of them to argue the details."
            << qint64(6);
        // The two keyword findings are not neighbours in the list. Their points still add up to +4
        // under one name, which stands where the first of them stood.
        QTest::newRow("one area named once with its findings' points")
            << QList<Finding>{finding("k1", FindingType::opportunity, ScoreCategory::discoverability, 2, "Keyword field"),
                              finding("s", FindingType::opportunity, ScoreCategory::discoverability, 1, "Subtitle"),
                              finding("k2", FindingType::blocking, ScoreCategory::discoverability, 2, "Keyword field")}
            << 25 << "Why 25/30 for Discoverability?"
            << "25/30. The missing points come from: Keyword field (+4), Subtitle (+1). Open any of them to argue the "
               "details."
            << qint64(5);
        QTest::newRow("nothing open") << QList<Finding>{} << 30 << "Why 30/30 for Discoverability?"
                                      << "30/30. Nothing open here that I can point to. Nice work." << qint64(0);
    }

    void categoryOpener()
    {
        QFETCH(QList<Finding>, findings);
        QFETCH(int, earned);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(qint64, payloadPoints);

        // The card takes the earned points per category from outside instead of working them out
        // from the findings, so each row must give numbers that fit together.
        const Scorecard card({{ScoreCategory::discoverability, earned}}, findings, {}, std::nullopt, {});
        const NobiThread thread = NobiThread::forCategory(ScoreCategory::discoverability, card);
        QCOMPARE(thread.title, title);
        QCOMPARE(thread.messages.size(), 1);
        QCOMPARE(thread.messages[0].text, text);
        QCOMPARE(thread.messages[0].confidence, Confidence::high);
        // A new thread starts idle: nothing typed, nothing being sent, no error, and no option
        // marked as applied.
        QVERIFY(thread.draft.isEmpty() && !thread.sending && !thread.error && thread.applied.isEmpty());
        QCOMPARE(thread.payload->points, payloadPoints);
        QCOMPARE(thread.subject, NobiThread::Subject::forCategory(ScoreCategory::discoverability));
    }

    void conversionAtZeroAsksForAtMostTwenty()
    {
        // With no points given, the category counts as earning 0. There are no findings either, so
        // the payload's number cannot be their sum.
        const Scorecard card({}, {}, {}, std::nullopt, {});
        const NobiThread thread = NobiThread::forCategory(ScoreCategory::conversion, card);
        QCOMPARE(thread.title, QStringLiteral("Why 0/35 for Conversion assets?"));
        // 35 points are missing, but the payload stops at 20. The thread's title still shows the
        // real 0/35.
        QCOMPARE(thread.payload->points, 20);
    }

    void generalOpenerNamesThreeAndSendsFive()
    {
        // Seven findings are more than either limit. Their points rise from 1 to 7, so taking them
        // in list order and taking them by points give different answers.
        QList<Finding> open;
        for (int i = 1; i <= 7; ++i)
            open.append(finding(QStringLiteral("F%1").arg(i), FindingType::opportunity, ScoreCategory::conversion, i));
        const Scorecard card({{ScoreCategory::conversion, 20}}, open, {}, std::nullopt, {});
        const NobiThread thread = NobiThread::general("Tally", card);
        QCOMPARE(thread.title, QStringLiteral("Ask Nobi about Tally"));
        // The opener names the first three in list order.
        QCOMPARE(thread.messages[0].text,
                 QStringLiteral("Hoo! Tally scores 20/100. Biggest wins: F1 title (+1); F2 title (+2); F3 title (+3). "
                                "Ask me anything, or ask for fixes you can apply."));
        // The general opener makes no claim about a single point and carries no confidence, unlike
        // the category opener, which is marked high.
        QCOMPARE(thread.messages[0].confidence, std::nullopt);
        // The payload goes further than the visible text and lists five findings; F6 and F7 are
        // left out.
        QCOMPARE(thread.payload->evidence.size(), 5);
        QCOMPARE(thread.payload->evidence.last(), QStringLiteral("Area: F5 title (5 pts)"));
        QVERIFY(thread.payload->detail.startsWith(QStringLiteral("ASO score 20/100. Open findings: F1 title: F1 detail F2")));
    }

    void findingOpenerCarriesTheFinding()
    {
        Finding found = finding("O1", FindingType::opportunity, ScoreCategory::discoverability, 3);
        found.evidence = {"one", "two"};
        found.confidence = Confidence::low;
        NobiThread thread = NobiThread::forFinding(found);
        QCOMPARE(thread.title, found.title);
        QCOMPARE(thread.messages[0].evidence, found.evidence);
        // Without a concession the payload holds an empty text, so readers of the payload need no
        // separate case for it.
        QCOMPARE(thread.payload->wouldAccept, QString());
        QCOMPARE(thread.payload->confidence, QStringLiteral("Low"));

        found.concession = Concession{.wouldAccept = "a real claim"};
        QCOMPARE(NobiThread::forFinding(found).payload->wouldAccept, QStringLiteral("a real claim"));
    }

    void wireMessagesSendTheLastTwelveWithTheirOptions()
    {
        // The opener is the first message, and the loop adds fourteen more. A message's text is
        // thus also its place in the thread, 2 to 15.
        NobiThread thread = NobiThread::general("Tally", Scorecard());
        for (int i = 2; i <= 15; ++i) {
            NobiThread::Message message;
            message.role = i % 2 ? NobiThread::Message::Role::nobi : NobiThread::Message::Role::user;
            message.text = QString::number(i);
            thread.messages.append(message);
        }
        // The last message is number 15, odd and so the assistant's. One option changes two fields
        // and the other changes none.
        thread.messages.last().options = {
            NobiOption{.title = "Shorter", .why = "w", .changes = {{.field = "subtitle", .value = "Count it", .length = 8,
                                                                    .limit = 30, .overLimit = false},
                                                                   {.field = "Name", .value = "T", .length = 1,
                                                                    .limit = 30, .overLimit = false}}},
            NobiOption{.title = "None", .why = "w", .changes = {}},
        };
        thread.messages[thread.messages.size() - 2].role = NobiThread::Message::Role::user;
        const QList<AskNobiInput::Message> wire = thread.wireMessages();
        QCOMPARE(wire.size(), 12);
        // Of fifteen messages, the last twelve are numbers 4 to 15. The opener is cut with the
        // other old ones and gets no special place.
        QCOMPARE(wire.first().text, QStringLiteral("4"));
        QCOMPARE(wire.last().role, QStringLiteral("nobi"));
        // The options are written into the text, since a wire message is compared here by role and
        // text alone. Changes are joined by "; ", field names stay as they came ("Name" keeps its
        // capital), and an option without changes ends after its colon.
        QCOMPARE(wire.last().text, QStringLiteral("15\n\nOptions offered:\nOption 1 \u2014 Shorter: subtitle = \"Count it\"; "
                                                  "Name = \"T\"\nOption 2 \u2014 None: "));
        QCOMPARE(wire[wire.size() - 2].role, QStringLiteral("user"));

        const NobiThread single = NobiThread::forFinding(finding("O1", FindingType::opportunity, ScoreCategory::conversion, 1));
        // A thread with fewer than twelve messages is sent whole, the opener included.
        QCOMPARE(single.wireMessages().size(), 1);
    }

    void threadEquality()
    {
        const NobiThread a = NobiThread::general("Tally", Scorecard());
        // A copy keeps the opener's id, so it starts out equal and each later difference comes
        // from the one member changed. Two threads opened separately would differ from the start.
        NobiThread b = a;
        QCOMPARE(a, b);
        b.applied.insert("Shorter");
        QVERIFY(a != b);
        QVERIFY(NobiThread::Subject::note("One") != NobiThread::Subject::note("Two"));
        QCOMPARE(NobiThread::Subject::general(), NobiThread::Subject::general());
        // Texts compare by canonical equivalence, without folding case.
        NobiThread composedDraft = a;
        // Here the accented letter is one code point, and below it is an "e" followed by a
        // combining accent. The two look the same on screen but differ under a plain string
        // comparison.
        composedDraft.draft = QStringLiteral("caf\u00E9");
        NobiThread decomposedDraft = a;
        decomposedDraft.draft = QStringLiteral("cafe\u0301");
        QCOMPARE(composedDraft, decomposedDraft);
        decomposedDraft.draft = QStringLiteral("CAF\u00C9");
        QVERIFY(composedDraft != decomposedDraft);
        // Subjects need the same rule as drafts, since a note's text is part of what tells one
        // subject from another.
        QCOMPARE(NobiThread::Subject::note(QStringLiteral("\u00C5")), NobiThread::Subject::note(QStringLiteral("A\u030A")));
        // Every opening message has an id of its own.
        QVERIFY(NobiThread::general("Tally", Scorecard()) != a);
    }

    // --- findings list ---------------------------------------------------------------------------

    void keywordFamilyFolds_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("rows");

        // The family is the keyword findings, such as D-rank and D-gaps. With only one of them
        // present, a group would hide a single row behind an extra click.
        QTest::newRow("one member is an ordinary row") << QStringList{"B1", "D-rank", "O1"} << QString()
                                                       << QStringList{"B1", "D-rank", "O1"};
        // D-gaps comes first of the two, at the third place, and the group takes that place.
        // D-rank leaves the end of the list, and the order of the others does not change.
        QTest::newRow("two members fold where the first stood")
            << QStringList{"B1", "O1", "D-gaps", "O2", "D-rank"} << QString()
            << QStringList{"B1", "O1", "group-Keywords & search", "O2"};
        // The filter is applied before the folding. D-gaps is an opportunity and drops out, which
        // leaves D-rank alone, so it shows as an ordinary row.
        QTest::newRow("a filter that leaves one member shows no group")
            << QStringList{"B1", "D-rank", "D-gaps"} << "blocking" << QStringList{"B1", "D-rank"};
    }

    void keywordFamilyFolds()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, filter);
        QFETCH(QStringList, rows);

        QList<Finding> findings;
        for (const QString &id : ids) {
            // "D-gaps" is the one opportunity of the family here.
            const FindingType type = id == "D-gaps" || id.startsWith('O') ? FindingType::opportunity : FindingType::blocking;
            findings.append(finding(id, type, ScoreCategory::discoverability, 1));
        }
        QStringList shown;
        for (const FindingsListModel::Item &item :
             FindingsListModel::items(findings, filter.isEmpty() ? std::nullopt : fromRaw<FindingType>(filter)))
            shown.append(item.id());
        QCOMPARE(shown, rows);
    }

    void findingsListOpensFiltersAndCounts()
    {
        FindingsListModel list;
        // The tester listens to the model's signals and checks its rows and indexes after each. An
        // insertion or removal that is announced wrongly therefore fails the test even where no
        // line below looks for it.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&list, &FindingsListModel::changed);

        // The first blocking finding is a keyword one: its row and its group open.
        const QList<Finding> findings{
            finding("D-rank", FindingType::blocking, ScoreCategory::discoverability, 3, "Rank"),
            finding("O1", FindingType::opportunity, ScoreCategory::conversion, 2),
            finding("D-gaps", FindingType::opportunity, ScoreCategory::discoverability, 0, "Rank"),
            finding("E1", FindingType::experiment, ScoreCategory::conversion, 4),
        };
        const QList<Finding> skipped{finding("O9", FindingType::opportunity, ScoreCategory::conversion, 2, "Name")};
        list.setFindings(findings, skipped, true, true);
        // Four findings make three rows: the group of D-rank and D-gaps, then O1 and E1.
        QCOMPARE(list.rowCount(), 3);
        list.shown();
        QCOMPARE(list.openRow(), QStringLiteral("D-rank"));
        QCOMPARE(list.openGroup(), QStringLiteral("group-Keywords & search"));
        const auto group = list.data(list.index(0), FindingsListModel::groupRole).value<FindingGroupValue>();
        // Both members have the area "Rank", and it is named once. The count of 2 still includes
        // D-gaps, although it brings 0 points to the total of +3.
        QCOMPARE(group.subtitle, QStringLiteral("2 things to improve \u00B7 Rank"));
        QCOMPARE(group.total, QStringLiteral("+3"));
        QVERIFY(group.open && group.members[0].open && !group.members[1].open);
        // Being shown again changes nothing.
        list.toggleRow("O1");
        list.shown();
        // One row is open at a time: opening O1 closed D-rank, and the repeated shown() did not
        // jump back to it. Toggling the open row closes it and leaves none open.
        QCOMPARE(list.openRow(), QStringLiteral("O1"));
        list.toggleRow("O1");
        QCOMPARE(list.openRow(), std::nullopt);

        QStringList chips;
        for (const FindingFilterChip &chip : list.chips())
            chips.append(chip.title + (chip.selected ? "*" : ""));
        // The chips count findings, not rows: "All 4" stands over three rows because the group
        // holds two.
        QCOMPARE(chips, (QStringList{"All 4*", "Blocking 1", "Opportunity 2", "Experiment 1"}));
        list.setFilter("experiment");
        QCOMPARE(list.rowCount(), 1);
        // Choosing a filter moves the selection but leaves the counts alone; "All" still says 4
        // while one row is shown.
        QCOMPARE(list.chips()[3].title + (list.chips()[3].selected ? "*" : ""), QStringLiteral("Experiment 1*"));
        QCOMPARE(list.chips()[0].title, QStringLiteral("All 4"));
        list.setFilter(QString());
        QVERIFY(changed.count() > 0);

        QVERIFY(list.skippedShown());
        QCOMPARE(list.skippedTitle(), QStringLiteral("Skipped 1"));
        QCOMPARE(list.skippedRows()[0].line, QStringLiteral("Name \u00B7 +2 if you come back to it"));
        // Without a way to skip there is neither a section nor a Skip button.
        list.setFindings(findings, skipped, false, true);
        QVERIFY(!list.skippedShown());
        // rowValue() works out a row for the finding it is handed, but takes from the list whether
        // skipping is possible. O1 is an opportunity and could otherwise be skipped.
        QVERIFY(!list.rowValue(findings[1]).canSkip);
    }

    void findingsChangeInPlace_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("reset");

        // An id with "*" is the same finding with another detail.
        QTest::newRow("one finding's text") << QStringList{"B1", "O1", "O2"} << QStringList{"B1", "O1*", "O2"} << false;
        // All three kinds of change at once: B1 goes, O3 comes in between two rows that stay, and
        // O2 keeps its place but has a new text.
        QTest::newRow("one settled, one new") << QStringList{"B1", "O1", "O2"} << QStringList{"O1", "O3", "O2*"}
                                              << false;
        // D-rank is an ordinary row before. When D-gaps arrives at the end, both become one group
        // at D-rank's place, so a row changes what it stands for without a reset.
        QTest::newRow("the family folds") << QStringList{"B1", "D-rank", "O1"} << QStringList{"B1", "D-rank", "O1", "D-gaps"}
                                          << false;
        QTest::newRow("all gone") << QStringList{"B1", "O1"} << QStringList{} << false;
        // The same findings in another order are the one case answered with a full reset, at the
        // price of rebuilding the delegates.
        QTest::newRow("reordered") << QStringList{"B1", "O1", "O2"} << QStringList{"O2", "B1", "O1"} << true;
    }

    // A new list of findings updates the rows that stay, so their delegates are kept; the result
    // reads as a list built from it afresh.
    void findingsChangeInPlace()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, reset);

        // An id starting with B is blocking and the others are opportunities. The star is cut off
        // before the finding is made, so the edited finding has the same id as before and only its
        // detail differs.
        const auto findingsOf = [](const QStringList &ids) {
            QList<Finding> findings;
            for (QString id : ids) {
                const bool edited = id.endsWith('*');
                id.remove('*');
                Finding found = finding(id, id.startsWith('B') ? FindingType::blocking : FindingType::opportunity,
                                        ScoreCategory::discoverability, 1);
                if (edited)
                    found.detail = "edited";
                findings.append(found);
            }
            return findings;
        };
        FindingsListModel list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setFindings(findingsOf(before), {}, true, true);
        // O1 is opened before the change and on the fresh list too, so the comparison at the end
        // also shows that an open row stays open through an update.
        list.toggleRow("O1");
        // Puts what a row shows into one text: its position, its detail and its group's subtitle.
        // A role that does not apply gives a default value and so an empty part, but the two bars
        // are there in any case.
        const auto rowText = [](const QAbstractItemModel &model, int row) {
            const QModelIndex at = model.index(row, 0);
            return at.data(FindingsListModel::positionRole).toString() + '|'
                + at.data(FindingsListModel::rowRole).value<FindingRowValue>().detail + '|'
                + at.data(FindingsListModel::groupRole).value<FindingGroupValue>().subtitle;
        };
        // Keyed by id and not by row number, because rows may move up or down between the two
        // lists.
        QHash<QString, QString> shownBefore;
        for (int row = 0; row < list.rowCount(); ++row)
            shownBefore.insert(list.index(row).data(FindingsListModel::idRole).toString(), rowText(list, row));
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        // Every row that shows something new was told so, as it changed or came in.
        QSet<QString> told;
        // The ids are read while the signal is being handled, when the given row numbers are
        // right. Kept as numbers, they could point to other rows after the next insertion or
        // removal.
        const auto tell = [&](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                told.insert(list.index(row).data(FindingsListModel::idRole).toString());
        };
        // Connected after the first list was set, so only the signals of the second one are noted.
        connect(&list, &QAbstractItemModel::rowsInserted, &list, tell);
        connect(&list, &QAbstractItemModel::dataChanged, &list,
                [&](const QModelIndex &from, const QModelIndex &to) { tell({}, from.row(), to.row()); });
        list.setFindings(findingsOf(after), {}, true, true);
        // After a reset, views read everything again, so single announcements are not expected and
        // the check below is left out.
        QCOMPARE(resets.count(), reset ? 1 : 0);
        if (!reset) {
            for (int row = 0; row < list.rowCount(); ++row) {
                const QString id = list.index(row).data(FindingsListModel::idRole).toString();
                // A row that is new has no entry and reads as an empty text. Its row text holds at
                // least the two bars and so differs, which means that new rows too must have been
                // announced.
                if (shownBefore.value(id) != rowText(list, row))
                    QVERIFY2(told.contains(id), qPrintable(id));
            }
        }

        // The second list takes the final findings in one step and serves as the expected result.
        // An update that left an old position, text or open flag behind would differ from it in
        // one of the four roles.
        FindingsListModel fresh;
        fresh.setFindings(findingsOf(after), {}, true, true);
        fresh.toggleRow("O1");
        QCOMPARE(list.rowCount(), fresh.rowCount());
        for (int row = 0; row < fresh.rowCount(); ++row) {
            for (int role : {FindingsListModel::idRole, FindingsListModel::positionRole})
                QCOMPARE(list.data(list.index(row), role), fresh.data(fresh.index(row), role));
            QCOMPARE(list.data(list.index(row), FindingsListModel::rowRole).value<FindingRowValue>(),
                     fresh.data(fresh.index(row), FindingsListModel::rowRole).value<FindingRowValue>());
            QCOMPARE(list.data(list.index(row), FindingsListModel::groupRole).value<FindingGroupValue>(),
                     fresh.data(fresh.index(row), FindingsListModel::groupRole).value<FindingGroupValue>());
        }
    }

    void findingRowTexts_data()
    {
        QTest::addColumn<Finding>("input");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("fixTitle");
        QTest::addColumn<bool>("withNobi");
        QTest::addColumn<bool>("skip");

        Finding experiment = finding("E1", FindingType::experiment, ScoreCategory::conversion, 4);
        experiment.target = EditTarget::field(ListingFieldKey::subtitle);
        experiment.fixLabel = "Try it";
        Finding zero = finding("O0", FindingType::opportunity, ScoreCategory::conversion, 0);
        zero.target = EditTarget::field(ListingFieldKey::supportURL);
        Finding blocking = finding("B1", FindingType::blocking, ScoreCategory::readiness, 2);
        blocking.target = EditTarget::screenshots();
        const Finding untargeted = finding("O2", FindingType::opportunity, ScoreCategory::discoverability, 3);

        // An experiment shows "test" in place of its 4 points, and its own fix label replaces the
        // usual wording.
        QTest::newRow("experiment") << experiment << "test" << "Try it" << true << true;
        // With no points to win, a tick stands where the number would be. A support URL is a fact
        // the assistant cannot write, so the row offers only editing by hand.
        QTest::newRow("no points, a URL field") << zero << "\u2713" << "Edit it" << false << true;
        // Blocking is the one type here that cannot be skipped. Its target is the screenshots,
        // which the assistant does not fix either.
        QTest::newRow("blocking screenshots") << blocking << "+2" << "Edit it" << false << false;
        // Without a target there is nowhere to lead the user, so the fix title is empty, while the
        // points and the Skip button remain.
        QTest::newRow("no target: no fix") << untargeted << "+3" << "" << false << true;
    }

    void findingRowTexts()
    {
        QFETCH(Finding, input);
        QFETCH(QString, points);
        QFETCH(QString, fixTitle);
        QFETCH(bool, withNobi);
        QFETCH(bool, skip);

        FindingsListModel list;
        // This must come before rowValue(), because the third argument allows skipping and the
        // row's canSkip depends on it.
        list.setFindings({input}, {}, true, true);
        const FindingRowValue row = list.rowValue(input);
        QCOMPARE(row.points, points);
        QCOMPARE(row.fixTitle, fixTitle);
        QCOMPARE(row.canFixWithNobi, withNobi);
        QCOMPARE(row.canSkip, skip);
    }

    void evidenceAndConfidenceTexts()
    {
        Finding found = finding("AI-k", FindingType::opportunity, ScoreCategory::conversion, 2, "Subtitle");
        found.evidence = {"one", "two"};
        found.confidence = Confidence::medium;
        FindingsListModel list;
        // The list is empty here: rowValue() works from the finding it is given and does not look
        // it up among the rows.
        const FindingRowValue row = list.rowValue(found);
        QCOMPARE(row.subtitle, QStringLiteral("Opportunity \u00B7 Subtitle"));
        QCOMPARE(row.evidenceLine, QStringLiteral("one  \u00B7  two"));
        // The evidence is given in two shapes, one joined line and one chip per entry. The two
        // must carry the same entries in the same order.
        QCOMPARE(row.evidenceChips, (QStringList{"\u21B3 one", "\u21B3 two"}));
        // Medium fills two of the three dots, and the word follows, so the level can be read
        // without counting them.
        QCOMPARE(row.confidence, QStringLiteral("\u25CF\u25CF\u25CB Medium"));
        QVERIFY(row.byNobi);
    }

    // --- the screen's model ----------------------------------------------------------------------

    void sampleScorecardWithoutAListing()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        // No project is open on the home screen, so the model falls back to the built-in sample,
        // and the expected values are taken from that same sample.
        AuditModel model(&app);
        const Scorecard sample = FoodCalSample::scorecard();
        QCOMPARE(model.score(), sample.score());
        QCOMPARE(model.auditLabel(), QStringLiteral("ASO score \u00B7 audited ") + AuditModel::auditTime(sample.auditedAt));
        QVERIFY(!model.runShown());
        QVERIFY(!model.readShown());
        QCOMPARE(model.blockers().size(), 2);
        // A blocker without a fix label of its own gets the plain word "Fix". Rows in the findings
        // list use "Edit it" instead.
        QCOMPARE(model.blockers()[0].fixTitle, sample.blockers()[0].fixLabel.value_or("Fix"));
        // The sample's findings cannot be skipped.
        QVERIFY(!model.findingsList()->skippedShown());
        QCOMPARE(model.findingsList()->rowValue(sample.opportunities().first()).canSkip, false);
    }

    void auditTimeIsBritishWhateverTheLocale()
    {
        // A German default would change the month name or the order of the parts if the format
        // followed the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(AuditModel::auditTime(QDateTime(QDate(2031, 3, 3), QTime(14, 5), Qt::UTC)), QStringLiteral("3 Mar, 14:05"));
        // The default locale belongs to the whole process, so it is reset for the tests that run
        // later.
        QLocale::setDefault(QLocale::c());
    }

    void scoreValuesOfTheSampleProject()
    {
        AppModel &app = m_rig->makeApp();
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        AuditModel model(&app);
        // The expected values come from the app's own scorecard, so the test checks how they are
        // shown and stays valid when the sample's content changes.
        const Scorecard card = app.scorecard(project);

        QCOMPARE(model.potential(), QStringLiteral("\u2197 Up to %1 if you fix everything").arg(card.potential()));
        QStringList bars;
        for (const CategoryBarRow &row : model.categories())
            bars.append(row.label + " " + row.points);
        QStringList expected;
        // The bars must follow the order in which the enum lists its cases; that order is also
        // what makes index 1 the conversion category below.
        for (ScoreCategory category : allCases<ScoreCategory>())
            expected.append(title(category) + " " + QString::number(card.points(category)) + "/" + QString::number(cap(category)));
        QCOMPARE(bars, expected);
        // 35 is the most this category can earn. The bar shows the share of that number, not of
        // the whole score.
        QCOMPARE(model.categories()[1].fraction, card.points(ScoreCategory::conversion) / 35.0);
        QVERIFY(model.runShown());
        // The button reads like this while no audit is stored.
        // runStatesOfTheHeaderAndTheReadCard() shows how it changes once there is one.
        QCOMPARE(model.runTitle(), QStringLiteral("\u2726 Full audit"));
        QVERIFY(!model.readShown());
        QCOMPARE(model.findingsList()->rowCount() > 0, !card.findings.isEmpty());
    }

    void scoreLogShowsTheFourNewest()
    {
        AppModel &app = m_rig->makeApp();
        ProjectRecord *project = addProject("Tally");
        app.openProject(project);
        AuditModel model(&app);
        // Taken before any concession is stored, so the rows found later come from the loop alone.
        QCOMPARE(model.logRows().size(), 0);

        // Six assistant findings, each argued down in turn; the last concedes nothing.
        QList<Finding> found;
        for (int i = 1; i <= 6; ++i)
            found.append(finding(QStringLiteral("AI-%1").arg(i), FindingType::opportunity, ScoreCategory::conversion, 3,
                                 QStringLiteral("Area %1").arg(i)));
        project->setAiAudit(StoredAIAudit{.date = m_rig->manualClock.now(), .summary = "s", .findings = found,
                                          .screenshotNotes = {}, .firstThreeClear = true, .screenshotsReviewed = 0});
        for (int i = 1; i <= 6; ++i) {
            // The clock moves before each concession, so the six have different dates, and all are
            // later than the audit. With equal dates "newest" would have no meaning.
            m_rig->manualClock.advance(60);
            m_rig->store().saveConcession(StoredConcession{.findingID = QStringLiteral("AI-%1").arg(i),
                                                           .remainingPoints = i % 2,
                                                           .reason = QStringLiteral("Reason %1").arg(i),
                                                           .date = m_rig->manualClock.now()},
                                          project);
        }
        // Newest first and cut at four: concessions 6, 5, 4 and 3 are shown, and 2 and 1 fall off.
        const QList<ScoreLogRow> rows = model.logRows();
        QCOMPARE(rows.size(), 4);
        // The number is what the concession gave back: 3 points minus those remaining. Number 6
        // has 6 % 2 = 0 left and gives +3; number 5 has 1 left and gives +2.
        QCOMPARE(rows[0].delta, QStringLiteral("+3"));
        QCOMPARE(rows[0].title, QStringLiteral("Area 6. "));
        QCOMPARE(rows[0].reason, QStringLiteral("Reason 6"));
        QCOMPARE(rows[1].delta, QStringLiteral("+2"));
        QCOMPARE(rows[3].title, QStringLiteral("Area 3. "));
    }

    // An assistant finding holds while its field keeps the text the audit saw: once the field
    // changes it is out of date (no blocker, no points) until the audit runs again, and putting the
    // text back makes it current again. Changes made before the audit and to other fields count not.
    void storedAssistantFindingGoesOutOfDateWhenItsFieldChanges()
    {
        AppModel &app = m_rig->makeApp();
        ProjectRecord *project = addProject("Tally");
        app.openProject(project);
        ProjectStore &store = m_rig->store();
        const QString filler = QStringLiteral("tally,app,best,free,tally");
        store.edit(filler, ListingFieldKey::keywords, project, "en-US", "user");
        // Puts the first edit clearly before the audit's date, so the text the audit saw is
        // already the filler.
        m_rig->manualClock.advance(60);
        Finding keywords = finding("AI-keywords", FindingType::blocking, ScoreCategory::discoverability, 4, "Keywords");
        keywords.title = QStringLiteral("Keywords repeat the name and use filler");
        keywords.target = EditTarget::field(ListingFieldKey::keywords);
        Finding subtitle = finding("AI-subtitle", FindingType::opportunity, ScoreCategory::conversion, 3, "Subtitle");
        subtitle.target = EditTarget::field(ListingFieldKey::subtitle);
        project->setAiAudit(StoredAIAudit{.date = m_rig->manualClock.now(), .summary = "s", .findings = {keywords, subtitle},
                                          .screenshotNotes = {}, .firstThreeClear = true, .screenshotsReviewed = 0});
        store.save();
        // The scorecard is asked for anew on each call, since it reflects the project at that
        // moment. An id that is not found gives an empty Finding, so a check should also look at a
        // value that an empty one would not have.
        const auto found = [&](const QString &id) {
            const Scorecard card = app.scorecard(project);
            const auto at = std::find_if(card.findings.cbegin(), card.findings.cend(),
                                         [&](const Finding &f) { return f.id == id; });
            return at == card.findings.cend() ? Finding{} : *at;
        };
        const auto blocks = [&](const QString &id) {
            const QList<Finding> blockers = app.scorecard(project).blockers();
            return std::any_of(blockers.cbegin(), blockers.cend(), [&](const Finding &f) { return f.id == id; });
        };
        QVERIFY(blocks("AI-keywords"));
        QVERIFY(!found("AI-keywords").outOfDate);

        m_rig->manualClock.advance(60);
        store.edit(QStringLiteral("habit,streak,counter"), ListingFieldKey::keywords, project, "en-US", "nobi");
        // Kept as a copy, so the row further down can still be built from this state after later
        // edits.
        const Finding stale = found("AI-keywords");
        QVERIFY(stale.outOfDate);
        // The stored finding is blocking and worth 4. On the card it is turned into an opportunity
        // worth 0, so it neither blocks nor counts, but it is still listed.
        QCOMPARE(stale.type, FindingType::opportunity);
        QCOMPARE(stale.points, 0);
        QVERIFY(!blocks("AI-keywords"));
        QVERIFY(!found("AI-subtitle").outOfDate);
        // The subtitle was not touched: a change makes only the findings about that field out of
        // date, not the whole audit.
        QCOMPARE(found("AI-subtitle").points, 3);
        // The card says so, and the sections no longer count it.
        FindingsListModel list;
        const FindingRowValue row = list.rowValue(stale);
        QCOMPARE(row.subtitle, QStringLiteral("Out of date \u00B7 Keywords"));
        // A dash, not the tick that other findings without points get, because nobody has
        // confirmed that the matter is settled.
        QCOMPARE(row.points, QStringLiteral("\u2014"));
        QVERIFY(row.detail.startsWith(FindingsListModel::outOfDateNote));
        const QList<Finding> open = AuditBadge::openFindings(app.scorecard(project));
        QVERIFY(std::none_of(open.cbegin(), open.cend(), [](const Finding &f) { return f.id == "AI-keywords"; }));

        // Another locale's keywords leave it as it is; the audited text put back makes it current.
        store.edit(QStringLiteral("Gewohnheit"), ListingFieldKey::keywords, project, "de-DE", "user");
        QVERIFY(found("AI-keywords").outOfDate);
        store.edit(filler, ListingFieldKey::keywords, project, "en-US", "user");
        // The clock has not moved back and two more edits were recorded since the audit, so what
        // counts is whether the text equals the audited one, not whether changes exist.
        QVERIFY(blocks("AI-keywords"));
        QVERIFY(!found("AI-keywords").outOfDate);
    }

    void runStatesOfTheHeaderAndTheReadCard()
    {
        AppModel &app = m_rig->makeApp();
        ProjectRecord *project = m_rig->openLinkedSample();
        AuditModel model(&app);
        QSignalSpy changed(&model, &AuditModel::changed);

        app.assistantSession().setFullAuditRunning(true);
        QCOMPARE(model.runTitle(), QStringLiteral("Auditing\u2026"));
        QVERIFY(model.running() && model.readShown());
        // No audit is stored yet, so the 10 is not a count from an earlier run. Once one is
        // stored, its own number takes that place.
        QCOMPARE(model.readingText(),
                 QStringLiteral("Reading every field and 10 screenshots in order\u2026 this takes about a minute."));
        QCOMPARE(model.readAdvisory(), QString());

        // The stored audit reviewed six screenshots and has six notes, more than the card shows.
        project->setAiAudit(StoredAIAudit{.date = m_rig->manualClock.now().addDays(-1), .summary = "Clear name.",
                                          .findings = {}, .screenshotNotes = {"1", "2", "3", "4", "5", "6"},
                                          .firstThreeClear = false, .screenshotsReviewed = 6});
        m_rig->store().save();
        // A re-run: the old audit's count, its advisory line, no summary.
        QVERIFY(model.readingText().contains(" 6 screenshots"));
        // While the audit runs again, the earlier one is still named in the advisory line, but its
        // summary and screenshot line are held back.
        QVERIFY(model.readAdvisory().startsWith(QStringLiteral("Advisory \u00B7 0 findings \u00B7 ")));
        QCOMPARE(model.readSummary(), QString());
        QCOMPARE(model.screenshotLine(), QString());

        app.assistantSession().setFullAuditRunning(false);
        app.assistantSession().setFullAuditError(QStringLiteral("Nobi is busy."));
        QCOMPARE(model.runTitle(), QStringLiteral("\u2726 Re-run"));
        // A failed re-run does not take away the last good result: the summary returns and the
        // error is shown next to it.
        QCOMPARE(model.readSummary(), QStringLiteral("Clear name."));
        QCOMPARE(model.screenshotLine(),
                 QStringLiteral("Screenshots \u00B7 6 reviewed \u00B7 first three don't tell the story yet"));
        // Six notes are stored, and the first four are shown, each with a dot in front.
        QCOMPARE(model.screenshotNotes(), (QStringList{"\u00B7 1", "\u00B7 2", "\u00B7 3", "\u00B7 4"}));
        QCOMPARE(model.runError(), QStringLiteral("Nobi is busy."));
        // A lower bound, as the three calls to the session must each be noticed while the change
        // to the project may add signals of its own.
        QVERIFY(changed.count() >= 3);
    }

    void useCategoryIsOneUserEdit_data()
    {
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("secondaryAfter");
        QTest::newRow("secondary kept") << "Health & Fitness" << "Food & Drink" << "Health & Fitness";
        // An app cannot have the same category twice, so the secondary one is cleared when it
        // moves up. The empty text in the last column stands for "none", because the test reads an
        // absent category as an empty string.
        QTest::newRow("secondary that becomes primary goes") << "Food & Drink" << "Food & Drink" << "";
    }

    void useCategoryIsOneUserEdit()
    {
        QFETCH(QString, secondary);
        QFETCH(QString, category);
        QFETCH(QString, secondaryAfter);

        AppModel &app = m_rig->makeApp();
        ProjectRecord *project = addProject("Tally");
        app.openProject(project);
        project->setPrimaryCategory(QStringLiteral("Utilities"));
        project->setSecondaryCategory(secondary);
        m_rig->store().save();
        // The window's undo manager, as opening the project left it: no other screen was shown.
        UndoManager &undo = *app.undoManager();
        // The setters above changed the project directly and left no undo step, so whatever can be
        // undone later comes from useCategory().
        QVERIFY(!undo.canUndo());

        AuditModel model(&app);
        const qsizetype changes = project->changes().size();
        model.useCategory(category);
        QVERIFY(undo.canUndo());
        QCOMPARE(project->primaryCategory(), category);
        QCOMPARE(project->secondaryCategory().value_or(QString()), secondaryAfter);
        // One entry in the change history, even in the row where the secondary category is cleared
        // as well. It is recorded as the user's edit, although the suggestion came from the audit.
        QCOMPARE(project->changes().size(), changes + 1);
        QCOMPARE(project->changes().last()->actor(), QStringLiteral("user"));
        // A single undo has to bring back both categories. After it the stack is empty again,
        // which proves that there was one step and not one for each category.
        undo.undo();
        QCOMPARE(project->primaryCategory(), QStringLiteral("Utilities"));
        QCOMPARE(project->secondaryCategory(), secondary);
        QVERIFY(!undo.canUndo());
    }

    void sampleCategoryCheckCannotBeUsedWithoutAListing()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        AuditModel model(&app);
        QVERIFY(model.categoryCheckShown());
        const CategoryCheckValue check = model.categoryCheck();
        QCOMPARE(check.useTitle, QStringLiteral("Use Food & Drink"));
        QCOMPARE(check.confidence, QStringLiteral("●●○ Medium · one check per app"));
        // The check is shown with its full texts, but there is no project whose category could be
        // changed, so the button cannot be used.
        QVERIFY(!check.canUse);
    }

    void asksOpenTheirThreads()
    {
        AppModel &app = m_rig->makeApp();
        m_rig->openLinkedSample();
        AuditModel model(&app);
        const Scorecard card = app.currentScorecard();
        QVERIFY(!card.findings.isEmpty());

        // Each question replaces the session's current thread, so the subject is compared right
        // after the call, before the next one.
        model.askFinding(card.findings.first().id);
        QCOMPARE(app.assistantSession().thread()->subject, NobiThread::Subject::finding(card.findings.first().id));
        model.askCategory("localization");
        QCOMPARE(app.assistantSession().thread()->subject, NobiThread::Subject::forCategory(ScoreCategory::localization));
        // A card may come without a recommendation, and then there is no category thread to
        // compare.
        if (card.categoryRecommendation) {
            model.askCategoryCheck();
            QCOMPARE(app.assistantSession().thread()->title,
                     QStringLiteral("Why ") + card.categoryRecommendation->recommended + "?");
            QCOMPARE(app.assistantSession().thread()->messages[0].text, card.categoryRecommendation->why);
        }
        model.preview();
        QCOMPARE(app.screen(), Screen::preview);
    }

    void skipAndRestoreMoveTheFinding()
    {
        AppModel &app = m_rig->makeApp();
        m_rig->openLinkedSample();
        AuditModel model(&app);
        const QList<Finding> opportunities = app.currentScorecard().opportunities();
        // The test needs one opportunity to work with and is skipped, not failed, when the sample
        // has none.
        if (opportunities.isEmpty())
            QSKIP("the sample has no opportunity");
        const QString id = opportunities.first().id;
        const int score = model.score();
        model.skip(id);
        QCOMPARE(model.card().skipped.size(), 1);
        QCOMPARE(model.card().skipped.first().id, id);
        // Skipping moves a finding out of sight but earns nothing: its points stay missing from
        // the score.
        QCOMPARE(model.score(), score);
        QVERIFY(model.findingsList()->skippedShown());
        model.restore(id);
        QVERIFY(model.card().skipped.isEmpty());

        // Blocking findings are never skipped.
        const QList<Finding> blockers = app.currentScorecard().blockers();
        if (!blockers.isEmpty()) {
            // The model has to refuse by itself, since this call goes past the row's hidden Skip
            // button. The list of skipped findings was emptied by restore() just before, so
            // anything in it would come from this call.
            model.skip(blockers.first().id);
            QVERIFY(model.card().skipped.isEmpty());
        }
    }
};

// The class is declared in a .cpp file, so the code moc generates for it must be included here,
// after the declaration; without it the test does not link.
QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
