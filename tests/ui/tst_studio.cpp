/*
 * Drives CreateWithNobiFlowModel through a whole screenshot set: captures come in, a round of
 * directions is requested, finals are rendered and a visual check gives verdicts. Small helpers
 * write solid-colour pictures and build the JSON replies that the fake backend hands out from a
 * queue. StudioBench brings a signed-in studio to step 2, where a direction is chosen, and records
 * request bodies, so a test can check both the model's state and what was sent. Replies arrive
 * through the event loop: a test queues its answers first, then makes the request, then waits on a
 * step, a count or the running flag. Pictures are told apart by their widths throughout.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "studio/CreateWithNobiFlowModel.h"
#include "studio/FinishedSetModel.h"

#include "Devices.h"
#include "FakeBackend.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "ScreenshotRecord.h"
#include "TestImages.h"
#include "ShotComposition.h"
#include "ImportedListing.h"
#include "json/StoredJSON.h"

#include <QBuffer>
#include <QColorSpace>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray pngBytes(QSize size, QColor colour)
{
    return TestImages::solidPng(size, colour);
}

QUrl writeImage(const QTemporaryDir &dir, const QString &name, QSize size, QColor colour = Qt::darkCyan)
{
    const QString path = dir.filePath(name);
    // The file closes when this local goes out of scope on return, so the whole picture is on disk
    // before a caller hands the URL to the importer.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pngBytes(size, colour));
    return QUrl::fromLocalFile(path);
}

// A screenshot of the project with its picture in the vault; the picture's width tells shots apart.
ScreenshotRecord *addShot(AppModel &app, ProjectRecord *project, const QString &locale, const QString &type,
                          int order, const QString &fileName, QSize size)
{
    // The record is made first because its id names the picture in the vault. Its path is set
    // before it joins the project, so whatever reacts to the append finds a picture to load.
    auto *record = new ScreenshotRecord(std::nullopt, locale, type, order, size.width(), size.height(), fileName,
                                        std::nullopt);
    // Needs an app with a vault and a store that succeeds, since the result is dereferenced on the
    // next line.
    const auto stored = app.vault()->store(pngBytes(size, Qt::gray), project->id(), record->id().toString(QUuid::WithoutBraces));
    record->setOriginalPath(stored->path);
    project->appendScreenshot(record);
    return record;
}

// Comparing the resulting list checks which pictures were taken and their order in one go, because
// the tests give the pictures distinct widths where order matters.
QList<int> widths(const QList<QImage> &images)
{
    QList<int> out;
    for (const QImage &image : images)
        out.append(image.width());
    return out;
}

// Directions and the visual check both post to this path. The "task" field in the body tells them
// apart: "screenshot_previews" for directions, "screenshot_final" for the check.
const QString aiPath = QStringLiteral("/functions/v1/ai");

// One direction as the assistant sends it. The recommended flag matters to the tests, because the
// studio picks its initial choice from it; the single caption is the same for each direction.
QJsonObject direction(const QString &name, bool recommended = false)
{
    return {{"name", name}, {"summary", name + " summary"}, {"background", "#101820"}, {"accent", "#FFB000"},
            {"text_color", "#FFFFFF"}, {"recommended", recommended},
            {"captions", QJsonArray{QJsonObject{{"headline", "Count anything"}}}}};
}

// Wraps the directions in the reply envelope, with a fresh job id per call so that two rounds in
// one test do not share one. An empty array is a valid reply and stands for a round without
// directions.
ScriptedAnswer directionsReply(const QJsonArray &directions)
{
    const QJsonObject body{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"result", QJsonObject{{"directions", directions}}}};
    return ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// The same envelope for the visual check, with a summary and the list of verdicts.
ScriptedAnswer finalReply(const QJsonArray &checks, const QString &summary = QStringLiteral("Looks ready."))
{
    const QJsonObject body{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"result", QJsonObject{{"summary", summary}, {"checks", checks}}}};
    return ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// The index counts from 1 and means the position among the pictures sent, not among the project's
// screenshots: check(2) speaks of the second picture in the request. The four remaining flags are
// fixed to true, so a verdict varies only by readability and issues.
QJsonObject check(int index, bool readable = true, const QJsonArray &issues = {})
{
    return {{"index", index}, {"readable", readable}, {"issues", issues}, {"real_ui_visible", true},
            {"claims_supported", true}, {"matches_pricing", true}, {"platform_correct", true}};
}

// A studio signed in on the loopback assistant, on the sample project for one platform, with the
// given captures and one round of directions in place. Replies come from `answers` in turn; every
// request body lands in `calls`.
struct StudioBench {
    // Declared before the studio so that it is destroyed after it: members go in reverse order,
    // and the studio holds a pointer to the app this rig made.
    ScreenRig rig;
    QList<QJsonObject> calls;
    // Taken from the front, one per request. A test assigns a new list before each request it
    // makes.
    QList<ScriptedAnswer> answers;
    // Null until start() has opened the sample; the bench does not delete it.
    ProjectRecord *project = nullptr;
    std::unique_ptr<CreateWithNobiFlowModel> studio;
    QTemporaryDir dir;

    // Returns true only once the first round has arrived and the studio stands at step 2. Tests
    // wrap it in QVERIFY, so a failed sign-in or a round that never comes ends the test there.
    bool start(DeviceFamily family, const QList<QSize> &captures)
    {
        if (!rig.signInToBackend())
            return false;
        // The handler keeps a pointer to this bench, so the bench has to stay where it was
        // created; copying or moving it would leave the handler on the old object.
        rig.backend()->handle("POST", aiPath, [this](const RecordedRequest &request) {
            calls.append(QJsonDocument::fromJson(request.body).object());
            // With the queue empty a request gets a 400 error, so a request no test planned shows
            // up as a failure rather than receiving an earlier answer again.
            return answers.isEmpty() ? FakeBackend::aiError(400, QStringLiteral("unknown_task")) : answers.takeFirst();
        });
        AppModel::Services services = rig.services();
        // Has to happen before makeApp, which receives the services.
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        project = rig.openLinkedSample();
        // The platform is settled before the studio sees the app, so the studio opens on the
        // wanted family.
        setDevices(rig.store(), {family}, project);
        studio = std::make_unique<CreateWithNobiFlowModel>();
        studio->setApp(&app);
        // Connecting the app can fill the captures from the project's own screenshots. Clearing
        // them leaves exactly the pictures made below, which the tests count.
        studio->clearCaptures();
        QList<QUrl> files;
        // Each capture gets its own shade of red, 0, 40, 80 and so on, which stays a valid colour
        // up to the seventh capture.
        for (int i = 0; i < captures.size(); ++i)
            files.append(writeImage(dir, QStringLiteral("capture-%1.png").arg(i), captures.at(i), QColor(40 * i, 90, 160)));
        // Names where the files go; importFiles itself takes only the URLs.
        studio->startImport(CreateWithNobiFlowModel::ImportTarget::captures);
        studio->importFiles(files);
        // Two directions with the second recommended, so the studio starts with index 1 chosen and
        // a test can switch to 0 to get a different one.
        answers = {directionsReply({direction("Calm"), direction("Bold", true)})};
        studio->requestDirections();
        // Runs the event loop while waiting, which the reply needs to get through, and gives false
        // if the step is not reached in time.
        return QTest::qWaitFor([this] { return studio->step() == 2; });
    }
    // Needs at least one recorded request; after a successful start() there is one.
    QJsonObject lastInput() const { return calls.last().value("input").toObject(); }
};

// The finals as the finished set shows them.
QList<FinishedShot> finishedShots(CreateWithNobiFlowModel &studio)
{
    // The model lives only for this call and is built anew each time, so the rows show the
    // studio's state at the moment of asking.
    FinishedSetModel set;
    set.setFlow(&studio);
    return set.shots();
}

} // namespace

// Each slot below is a test on its own, with its own studio and, where it needs a project, its own
// rig. A slot whose name ends in _data supplies the rows for the test of the same name, which then
// runs once per row.
class TestStudio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the first test. The style is read when Qt Quick Controls is first
    // loaded, so the variable has to be set before any screen is built.
    void initTestCase() { qputenv("QT_QUICK_CONTROLS_STYLE", "Basic"); }

    // --- the state and what it derives ---------------------------------------------------------------

    void withoutAProjectTheSetIsForIPhone()
    {
        // No app is set here, so the values below are the studio's own defaults.
        CreateWithNobiFlowModel studio;
        QCOMPARE(studio.devices(), QList<DeviceFamily>{DeviceFamily::iPhone});
        QCOMPARE(studio.device(), DeviceFamily::iPhone);
        QCOMPARE(studio.size().width, 1320);
        QVERIFY(studio.captures().isEmpty());
        QVERIFY(!studio.canContinue());
        QCOMPARE(studio.continueReason(), QStringLiteral("Add at least one capture to continue."));
        QVERIFY(studio.shapeWarning().isEmpty());
        QCOMPARE(studio.mood(), QStringLiteral("clip"));
        // A pick the project does not list is ignored.
        studio.pickDevice(DeviceFamily::mac);
        QCOMPARE(studio.device(), DeviceFamily::iPhone);
        // The second entry of the iPhone's list of sizes; index 0 is the 1320 wide one checked
        // above.
        studio.setSizeIndex(1);
        QCOMPARE(studio.size().title, QStringLiteral("iPhone 6.5\u2033"));
        // The mood follows the step: step 3 gives "party" although no finals exist here.
        studio.setStep(3);
        QCOMPARE(studio.mood(), QStringLiteral("party"));
        QCOMPARE(studio.directionsTitle(), QStringLiteral("Show 3 directions"));
    }

    // The size index survives a change of platform; a platform with one size uses it.
    void platformsAndSizes()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        setDevices(rig.store(), {DeviceFamily::iPhone, DeviceFamily::iPad, DeviceFamily::mac}, project);
        CreateWithNobiFlowModel studio;
        studio.setApp(&app);
        QCOMPARE(studio.deviceLabels(), (QStringList{QStringLiteral("iPhone \u00B7 1320\u00D72868"),
                                                     QStringLiteral("iPad \u00B7 2064\u00D72752"),
                                                     QStringLiteral("Mac \u00B7 2880\u00D71800")}));
        // Index 1 is set while the iPhone is picked. After the switch the same index selects the
        // iPad's second size, 2048 wide.
        studio.setSizeIndex(1);
        studio.setDeviceIndex(1);
        QCOMPARE(studio.device(), DeviceFamily::iPad);
        QCOMPARE(studio.size().title, QStringLiteral("iPad 13\u2033 (2048 wide)"));
        QCOMPARE(studio.sizeLabels().at(1), QStringLiteral("iPad 13\u2033 (2048 wide) \u00B7 2048\u00D72732"));
        QCOMPARE(studio.sizeNote(),
                 QStringLiteral("Either size is accepted for iPad. App Store Connect scales the set down for smaller "
                                "devices."));
        // The Mac offers one size, so size() gives 2880 wide although the index still says 1. The
        // stored index is left alone, so going back to a platform with two sizes brings the second
        // one back.
        studio.setDeviceIndex(2);
        QCOMPARE(studio.size().width, 2880);
        QCOMPARE(studio.sizeIndex(), 1);
        QCOMPARE(studio.capturesHeading(), QStringLiteral("Add clean captures of your app, in the order you want."));
        // The project drops the Mac: the pick falls back to its first platform.
        setDevices(rig.store(), {DeviceFamily::tv}, project);
        // Nothing is called on the studio between the project's change and this line, so device()
        // has to follow the project by itself. The pick was at index 2, past the end of the new
        // one-entry list.
        QCOMPARE(studio.device(), DeviceFamily::tv);
        QVERIFY(studio.capturesHint().startsWith(QStringLiteral("Use Apple TV simulator screenshots")));
    }

    // --- the shape check -------------------------------------------------------------------------------

    void shapeCheck_data()
    {
        // The platform travels as an int and is cast back to DeviceFamily in the test.
        QTest::addColumn<int>("device");
        QTest::addColumn<QSize>("capture");
        QTest::addColumn<QString>("warning");
        // The capture need not have the set's pixels, only nearly its shape: 1179/2556 is 0.461
        // against 1320/2868, which is 0.460.
        QTest::newRow("simulator capture of a smaller iPhone")
            << int(DeviceFamily::iPhone) << QSize(1179, 2556) << QString();
        QTest::newRow("landscape iPad capture for an iPhone set")
            << int(DeviceFamily::iPhone) << QSize(2048, 1536)
            << QStringLiteral("Some captures don't match iPhone's shape (one is 2048\u00D71536). Use full-screen "
                              "iPhone captures for a 1320\u00D72868 set.");
        QTest::newRow("16:10 Mac window") << int(DeviceFamily::mac) << QSize(1440, 900) << QString();
        // The common end of both Mac warnings; each row puts its own capture size in front.
        const QString mac = QStringLiteral("), so Nobi would have to crop them. Resize the app window to 16:10, such "
                                           "as 1440\u00D7900, and capture again for a 2880\u00D71800 set.");
        // 1280/1024 is 1.25 against the set's 1.6, about 22 % off. The next row's 1280/1000 is
        // 1.28, which is 0.8 times 1.6 and so sits right on the limit.
        QTest::newRow("5:4 Mac window") << int(DeviceFamily::mac) << QSize(1280, 1024)
                                        << QStringLiteral("Some captures aren't 16:10 (one is 1280\u00D71024") + mac;
        // 20 % off exactly is already too far.
        QTest::newRow("Mac window 20 % off") << int(DeviceFamily::mac) << QSize(1280, 1000)
                                             << QStringLiteral("Some captures aren't 16:10 (one is 1280\u00D71000") + mac;
    }

    // Places the capture under test between one with the iPhone's shape and a square one, then
    // removes pictures until only the tested one can cause a warning.
    void shapeCheck()
    {
        QFETCH(int, device);
        QFETCH(QSize, capture);
        QFETCH(QString, warning);
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        setDevices(rig.store(), {DeviceFamily(device)}, project);
        CreateWithNobiFlowModel studio;
        studio.setApp(&app);
        QTemporaryDir dir;
        studio.startImport(CreateWithNobiFlowModel::ImportTarget::captures);
        // The first picture's height is scaled from its width to the iPhone set's shape: a width
        // of 1179 gives 1179 * 2868 / 1320 = 2561 in whole numbers. The 100 by 100 picture fits no
        // platform tested here.
        studio.importFiles({writeImage(dir, "fits.png", QSize(capture.width(), capture.width() * 2868 / 1320)),
                            writeImage(dir, "one.png", capture), writeImage(dir, "two.png", {100, 100})});
        // The first picture is iPhone-shaped and would itself be a misfit in a Mac set, so it
        // goes. For an iPhone set it stays, which shows that the warning names the first misfit
        // and not simply the first capture.
        if (DeviceFamily(device) == DeviceFamily::mac)
            studio.removeCapture(0);
        else
            QVERIFY(studio.shapeWarning() == warning || warning.isEmpty());
        // Takes out the square picture, the last in the strip. Until then a row that expects no
        // warning would still see one, which is why the check above lets such rows through.
        studio.removeCapture(int(studio.captures().size()) - 1);
        QCOMPARE(studio.shapeWarning(), warning);
        QCOMPARE(studio.canContinue(), warning.isEmpty());
        QCOMPARE(studio.continueReason(), warning.isEmpty() ? QString()
                                          : QStringLiteral("Every capture needs the set's shape to continue."));
        // A second misfit later in the strip does not change the one named.
        studio.importFiles({writeImage(dir, "three.png", {100, 100})});
        if (!warning.isEmpty())
            QCOMPARE(studio.shapeWarning(), warning);
        // Holds for each row, since the square picture just added is a misfit even where the
        // tested capture fits.
        QVERIFY(!studio.canContinue());
    }

    // --- the importer ------------------------------------------------------------------------------

    void importKeepsTheLimits()
    {
        CreateWithNobiFlowModel studio;
        QTemporaryDir dir;
        QList<QUrl> four;
        for (int i = 0; i < 4; ++i)
            four.append(writeImage(dir, QStringLiteral("first-%1.png").arg(i), {1179 + i, 2556}));
        // Named like a picture but holding text, so a filter on the file's ending alone would let
        // it in.
        QFile text(dir.filePath("notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        // Placed in the middle to show that an unreadable file is skipped without stopping the
        // import: the four pictures around it all arrive, in order.
        four.insert(2, QUrl::fromLocalFile(text.fileName()));
        studio.startImport(CreateWithNobiFlowModel::ImportTarget::captures);
        QVERIFY(studio.importing());
        studio.importFiles(four);
        QCOMPARE(widths(studio.captures()), (QList<int>{1179, 1180, 1181, 1182}));
        QList<QUrl> twelve;
        for (int i = 0; i < 12; ++i)
            twelve.append(writeImage(dir, QStringLiteral("more-%1.png").arg(i), {1200 + i, 2600}));
        studio.importFiles(twelve);
        QCOMPARE(studio.captures().size(), 10);
        // Ten captures are the limit. Four were there, so six of the twelve fit, 1200 to 1205, and
        // the last one kept is 1205 wide. The surplus is dropped from the end and the captures
        // already there stay.
        QCOMPARE(studio.captures().at(9).width(), 1205);
        studio.importFiles(twelve);
        QCOMPARE(studio.captures().size(), 10);

        // Move, remove, clear.
        studio.moveCapture(0, 1);
        // The second argument is the distance to move: +1 swaps the first capture with its right
        // neighbour.
        QCOMPARE(widths(studio.captures()).mid(0, 2), (QList<int>{1180, 1179}));
        // Moves past either end of the strip do nothing; the first two captures stay as they were.
        studio.moveCapture(0, -1);
        studio.moveCapture(9, 1);
        QCOMPARE(widths(studio.captures()).mid(0, 2), (QList<int>{1180, 1179}));
        studio.removeCapture(0);
        QCOMPARE(studio.captures().first().width(), 1179);
        studio.clearCaptures();
        QVERIFY(!studio.canContinue());

        // One mascot, replaced by a readable file only; three examples at most.
        studio.startImport(CreateWithNobiFlowModel::ImportTarget::mascot);
        studio.importFiles({writeImage(dir, "mascot.png", {300, 300})});
        // The text file cannot be read as a picture, so the mascot set just before stays, as its
        // width of 300 shows.
        studio.importFiles({QUrl::fromLocalFile(text.fileName())});
        QCOMPARE(studio.mascot()->width(), 300);
        studio.startImport(CreateWithNobiFlowModel::ImportTarget::references);
        studio.importFiles(twelve);
        // Three of the twelve are kept. The captures stay empty, which shows that the files went
        // only to the target named last in startImport.
        QCOMPARE(studio.references().size(), 3);
        QVERIFY(studio.captures().isEmpty());
        // The importing state lasts across several importFiles calls and ends only here.
        studio.importClosed();
        QVERIFY(!studio.importing());
    }

    // --- the project's screenshots ----------------------------------------------------------------------

    // Fourteen of the primary locale's phone screenshots, with rendered sets and another locale's
    // beside them: the first ten by order, the rendered ones and the other locale left out.
    void loadScreensTakesTheFirstTenOfThePlatform()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        setDevices(rig.store(), {DeviceFamily::iPhone}, project);
        QVERIFY(app.vault());
        const QString primary = project->primaryLocale();
        // Added from the highest order to the lowest, so the expected result comes out only if the
        // pictures are sorted by their order and not taken as they were added.
        for (int i = 13; i >= 0; --i)
            addShot(app, project, primary, "APP_IPHONE_67", i, QStringLiteral("shot-%1.png").arg(i), {1000 + i, 2000});
        // Orders -2 and -1 would put these ahead of the real captures if they were not left out.
        // Their widths of 500 to 502 would give them away in the result.
        addShot(app, project, primary, "APP_IPHONE_67", -2, "nobi-1.png", {500, 1000});
        addShot(app, project, primary, "APP_IPHONE_67", -1, "launch-1.png", {501, 1000});
        addShot(app, project, "xx-XX", "APP_IPHONE_67", -1, "other.png", {502, 1000});
        // A record whose picture is missing is skipped.
        addShot(app, project, primary, "APP_IPHONE_67", 0, "gone.png", {503, 1000})->setOriginalPath(QStringLiteral("x/none.enc"));
        // A larger group of another platform loses to the wanted platform's.
        for (int i = 0; i < 15; ++i)
            addShot(app, project, primary, "APP_IPAD_PRO_3GEN_129", i, "pad.png", {2048, 2732});
        // The wanted widths start at 1000 and run without a gap, so the missing picture, also of
        // order 0, neither appears nor uses up one of the ten places.
        const QList<QImage> images = CreateWithNobiFlowModel::loadScreens(&app);
        QCOMPARE(widths(images), (QList<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}));
        CreateWithNobiFlowModel studio;
        studio.setApp(&app);
        QCOMPARE(studio.captures().size(), 10);
        // At 1009 by 2000 the widest of these has a ratio of 0.50 against the set's 0.46, about 10
        // % off, which the shape check still accepts.
        QVERIFY(studio.canContinue());
        QVERIFY(CreateWithNobiFlowModel::loadScreens(nullptr).isEmpty());
    }

    // No group of the wanted platform: the largest group, ties going to the first in display order;
    // both phone groups of the wanted platform: the larger iPhone's.
    void loadScreensPicksAGroup()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        // The sample's own screenshots (of another locale now) stay out of the groups.
        project->setPrimaryLocale(QStringLiteral("fr-FR"));
        const QString primary = project->primaryLocale();
        for (const auto &name : {QStringLiteral("nobi-a.png"), QStringLiteral("launch-b.png")})
            addShot(app, project, primary, "APP_IPHONE_67", 0, name, {1290, 2796});
        // Rendered pictures alone do not make a group, so there is nothing to load.
        QVERIFY(CreateWithNobiFlowModel::loadScreens(&app).isEmpty());

        addShot(app, project, primary, "APP_IPHONE_65", 0, "small.png", {1242, 2688});
        addShot(app, project, primary, "APP_IPHONE_67", 0, "large.png", {1290, 2796});
        setDevices(rig.store(), {DeviceFamily::iPhone}, project);
        // Both iPhone groups hold one picture, and the smaller phone's was added first, yet the
        // 6.7 group wins when the set is for iPhone.
        QCOMPARE(widths(CreateWithNobiFlowModel::loadScreens(&app)), QList<int>{1290});

        setDevices(rig.store(), {DeviceFamily::iPad}, project);
        addShot(app, project, primary, "APP_WATCH_ULTRA", 0, "w1.png", {410, 502});
        // The project now wants iPad, for which there is no group. Three groups of one picture
        // each are left, and the tie goes to the 6.7 phone group.
        QCOMPARE(widths(CreateWithNobiFlowModel::loadScreens(&app)), QList<int>{1290});
        addShot(app, project, primary, "APP_IPHONE_65", 1, "small-2.png", {1243, 2688});
        // With a second picture the 6.5 group is the largest, and for a platform without a group
        // of its own that count decides.
        QCOMPARE(widths(CreateWithNobiFlowModel::loadScreens(&app)), (QList<int>{1242, 1243}));
        // The studio opens on the phone captures for an iPad set, and says so.
        CreateWithNobiFlowModel studio;
        studio.setApp(&app);
        QCOMPARE(studio.device(), DeviceFamily::iPad);
        QVERIFY(studio.shapeWarning().startsWith(QStringLiteral("Some captures don't match iPad's shape (one is 1242\u00D72688)")));
    }

    // --- the look interview ------------------------------------------------------------------------

    void lookQuestionsForEachPlatform()
    {
        // The questions depend on the platform alone, so they can be asked for without a studio.
        // Row 2 is the layout question and row 4 the frame.
        const QList<InterviewRow> tv = CreateWithNobiFlowModel::lookQuestions(DeviceFamily::tv);
        QCOMPARE(tv.size(), 7);
        QCOMPARE(tv.at(2).chips,
                 (QStringList{"Screen bleeds off the edge", "Tilted screens", "Big bold type",
                              "One screen split across two images", "One message spread across two images",
                              "One background flowing across the set"}));
        QCOMPARE(tv.at(4).chips, (QStringList{"Framed", "No frame"}));
        QCOMPARE(CreateWithNobiFlowModel::lookQuestions(DeviceFamily::mac).at(4).chips,
                 (QStringList{"Window frame", "No frame"}));
        QCOMPARE(CreateWithNobiFlowModel::lookQuestions(DeviceFamily::mac).at(2).chips.at(1),
                 QStringLiteral("Tilted app windows"));
        QCOMPARE(CreateWithNobiFlowModel::lookQuestions(DeviceFamily::iPad).at(2).chips.first(),
                 QStringLiteral("IPad bleeds off the edge"));
        QStringList keys;
        for (const InterviewRow &row : tv)
            keys.append(row.key);
        // These keys are the ones answers are stored under with setAnswer and sent as
        // "preferences", so a renamed key changes the request too.
        QCOMPARE(keys, (QStringList{"tone", "colors", "layout", "captions", "frame", "must_show", "reference"}));
        QVERIFY(tv.at(5).chips.isEmpty() && tv.at(6).chips.isEmpty());
    }

    // --- direction rounds ---------------------------------------------------------------------------

    // Rounds against the loopback assistant: what each request carries, the recommended direction
    // chosen, the feedback cleared, an empty round kept, and a failure that keeps everything.
    void directionRounds()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        QList<QJsonObject> calls;
        QList<ScriptedAnswer> answers;
        // The handler holds references to the two local lists, which therefore have to stay in
        // scope while requests can still come in.
        rig.backend()->handle("POST", aiPath, [&](const RecordedRequest &request) {
            calls.append(QJsonDocument::fromJson(request.body).object());
            return answers.isEmpty() ? FakeBackend::aiError(400, QStringLiteral("unknown_task")) : answers.takeFirst();
        });
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        rig.openLinkedSample();
        CreateWithNobiFlowModel studio;
        studio.setApp(&app);
        QTemporaryDir dir;
        studio.startImport(CreateWithNobiFlowModel::ImportTarget::captures);
        studio.importFiles({writeImage(dir, "a.png", {1179, 2556}), writeImage(dir, "b.png", {1179, 2556})});
        studio.startImport(CreateWithNobiFlowModel::ImportTarget::mascot);
        studio.importFiles({writeImage(dir, "m.png", {200, 100})});
        studio.setAnswer("tone", "Calm");
        // An answer left empty is stored on purpose: the request below still has to carry the key
        // with an empty text.
        studio.setAnswer("must_show", "");
        // Feedback made of blanks only counts as none; the request carries an empty string.
        studio.setFeedback(" \n ");

        // Two directions are recommended; the first of them, index 1, has to be the one chosen.
        answers = {directionsReply({direction("Calm"), direction("Bold", true), direction("Night", true)})};
        QSignalSpy steps(&studio, &CreateWithNobiFlowModel::stepChanged);
        studio.requestDirections();
        // The running flag is set within requestDirections itself, so it can be read before the
        // event loop has run.
        QVERIFY(studio.running());
        QCOMPARE(studio.mood(), QStringLiteral("scan"));
        QCOMPARE(studio.directionsTitle(), QStringLiteral("Designing…"));
        QTRY_COMPARE(studio.step(), 2);
        QVERIFY(!studio.running());
        QCOMPARE(studio.chosen(), 1);
        QCOMPARE(studio.direction()->name, QStringLiteral("Bold"));
        QCOMPARE(studio.generated(), studio.rounds());
        QCOMPARE(calls.size(), 1);
        const QJsonObject input = calls.at(0).value("input").toObject();
        QCOMPARE(calls.at(0).value("task").toString(), QStringLiteral("screenshot_previews"));
        QCOMPARE(input.value("captures").toArray().size(), 2);
        // Captures go as JPEG, the mascot as PNG, which can keep its transparency.
        QVERIFY(input.value("captures").toArray().at(0).toString().startsWith("data:image/jpeg;base64,"));
        QVERIFY(input.value("mascot").toString().startsWith("data:image/png;base64,"));
        QCOMPARE(input.value("preferences").toObject(), (QJsonObject{{"tone", "Calm"}, {"must_show", ""}}));
        QCOMPARE(input.value("feedback").toString(), QString());
        QVERIFY(input.value("previous").toArray().isEmpty());
        QVERIFY(input.value("references").toArray().isEmpty());

        // An empty round is still a round: nothing is chosen and the names sent stay the same.
        studio.setFeedback("brighter");
        answers = {directionsReply(QJsonArray())};
        studio.requestDirections();
        // The step is already 2 from the first round, so waiting on it would pass at once; the
        // count of rounds is what shows that the reply has arrived.
        QTRY_COMPARE(studio.rounds().size(), 2);
        QVERIFY(!studio.direction());
        QCOMPARE(studio.feedback(), QString());
        QCOMPARE(studio.roundTitles(), (QStringList{"Set 1", "Set 2"}));
        // The feedback field is empty by now, but the request still carried the text: it is
        // cleared after the round arrives, not before it is sent.
        QCOMPARE(calls.at(1).value("input").toObject().value("feedback").toString(), QStringLiteral("brighter"));
        answers = {directionsReply({direction("Late")})};
        studio.requestDirections();
        QTRY_COMPARE(studio.rounds().size(), 3);
        // The names come from the rounds before this one, in order. The empty round adds none, and
        // "Late" is not among them because the request went out before it existed.
        QCOMPARE(calls.at(2).value("input").toObject().value("previous").toArray(),
                 (QJsonArray{"Calm", "Bold", "Night"}));
        // No direction in this round is recommended, so the first is chosen.
        QCOMPARE(studio.chosen(), 0);
        // Going back to the first round also brings back its recommended direction, index 1.
        studio.chooseRound(0);
        QCOMPARE(studio.chosen(), 1);

        // A refusal keeps the rounds, the choice and the feedback, and says why.
        studio.setFeedback("fewer words");
        // Steps back first, so that a failure that wrongly moved the studio on to step 2 would be
        // seen.
        studio.setStep(1);
        answers = {FakeBackend::aiError(502, QStringLiteral("provider_error"))};
        studio.requestDirections();
        QTRY_VERIFY(!studio.running());
        QCOMPARE(studio.errorText(), QStringLiteral("Nobi couldn't answer just now."));
        QCOMPARE(studio.step(), 1);
        QCOMPARE(studio.rounds().size(), 3);
        QCOMPARE(studio.feedback(), QStringLiteral("fewer words"));
        // A round that arrived would have become the current one; after the refusal the first
        // round is still selected.
        QCOMPARE(studio.round(), 0);
    }

    // Without a session the sign-in sheet opens and nothing is sent.
    void directionsNeedASignIn()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        CreateWithNobiFlowModel studio;
        studio.setApp(&app);
        studio.requestDirections();
        // Read without waiting: the missing session is noticed within the call. It leads to the
        // sheet and not to an error text, as the last check shows.
        QVERIFY(app.showSignIn());
        QVERIFY(!studio.running());
        QVERIFY(studio.errorText().isEmpty());
    }

    // Covers the size limits of the mascot's data URL: pngDataURL fits a picture to a given side,
    // and pngDataURLUnderLimit tries smaller sides until the text is short enough.
    void mascotDataURLs()
    {
        QImage small(200, 100, QImage::Format_ARGB32);
        small.fill(QColor(255, 0, 0, 100));
        const QString url = CreateWithNobiFlowModel::pngDataURL(small, 384).value();
        // Skips "data:image/png;base64,", which is 22 characters long, to get at the encoded
        // bytes.
        QImage decoded = QImage::fromData(QByteArray::fromBase64(url.mid(22).toLatin1()));
        // Never enlarged, transparency kept.
        QCOMPARE(decoded.size(), QSize(200, 100));
        QVERIFY(decoded.hasAlphaChannel());
        // Fitting a width of 1000 into 384 scales the height of 1 to 0.384, which rounds to 0.
        QImage wide(1000, 1, QImage::Format_ARGB32);
        wide.fill(Qt::blue);
        // A side that rounds to no pixels gives nothing.
        QVERIFY(!CreateWithNobiFlowModel::pngDataURL(wide, 384));
        // Noise too large at 384 and 288 goes at 192.
        QImage noise(4000, 4000, QImage::Format_ARGB32);
        // A fixed seed makes the same noise on each run. The unsigned arithmetic wraps around,
        // which is well defined, and the result fills all four channels, so PNG finds little to
        // compress.
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = seed;
            }
        }
        const QString sent = CreateWithNobiFlowModel::pngDataURLUnderLimit(noise).value();
        // At 288 a side the raw pixels take 288 * 288 * 4 = 331776 bytes, or 442368 characters in
        // base64, which is over the limit. At 192 they take 147456 bytes, about 196600 characters,
        // which fits.
        QVERIFY(sent.size() < 270000);
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(sent.mid(22).toLatin1())).size(), QSize(192, 192));
        QVERIFY(CreateWithNobiFlowModel::pngDataURLUnderLimit(small));
    }

    // --- finals and the visual check -----------------------------------------------------------------

    void finalsAtTheTargetSize_data()
    {
        // The captures are smaller than the finals in each row, so a final that merely kept its
        // capture's pixels would fail.
        QTest::addColumn<int>("device");
        QTest::addColumn<QSize>("capture");
        QTest::addColumn<QSize>("final");
        QTest::newRow("iPhone 6.9") << int(DeviceFamily::iPhone) << QSize(1179, 2556) << QSize(1320, 2868);
        QTest::newRow("Mac") << int(DeviceFamily::mac) << QSize(1440, 900) << QSize(2880, 1800);
        QTest::newRow("Apple TV") << int(DeviceFamily::tv) << QSize(1920, 1080) << QSize(3840, 2160);
    }

    // One opaque sRGB PNG per capture at exactly the target's pixels, sent to the check as small
    // JPEG copies; the check's arrival opens the finished step.
    void finalsAtTheTargetSize()
    {
        QFETCH(int, device);
        QFETCH(QSize, capture);
        QFETCH(QSize, final);
        StudioBench bench;
        QVERIFY(bench.start(DeviceFamily(device), {capture, capture}));
        CreateWithNobiFlowModel &studio = *bench.studio;
        // The title counts the captures, two here.
        QCOMPARE(studio.renderTitle(), QStringLiteral("Render 2 finals + check"));
        bench.answers = {finalReply({check(1), check(2)})};
        studio.renderFinals();
        QVERIFY(studio.running());
        QCOMPARE(studio.renderTitle(), QStringLiteral("Rendering…"));
        QVERIFY(!studio.canRender());
        QTRY_COMPARE(studio.step(), 3);
        QVERIFY(!studio.running());
        QCOMPARE(studio.mood(), QStringLiteral("party"));
        QCOMPARE(studio.finals().size(), 2);
        for (const StudioFinal &shot : studio.finals()) {
            // Naming the format makes the decoding fail for bytes that are not PNG, even if they
            // were another kind of picture.
            const QImage png = QImage::fromData(shot.png, "PNG");
            QCOMPARE(png.size(), final);
            QVERIFY(!png.hasAlphaChannel());
            QCOMPARE(png.colorSpace(), QColorSpace(QColorSpace::SRgb));
            QCOMPARE(shot.preview.size(), final);
        }
        QCOMPARE(bench.calls.last().value("task").toString(), QStringLiteral("screenshot_final"));
        const QJsonArray sent = bench.lastInput().value("rendered").toArray();
        QCOMPARE(sent.size(), 2);
        const QString url = sent.at(0).toString();
        QVERIFY(url.startsWith(QStringLiteral("data:image/jpeg;base64,")));
        // The JPEG prefix is one character longer than the PNG one, hence 23 and not 22.
        const QImage copy = QImage::fromData(QByteArray::fromBase64(url.mid(23).toLatin1()));
        // The longer side is the one brought to 700, whichever way the picture lies: an iPhone
        // final of 1320 by 2868 becomes about 322 by 700.
        QCOMPARE(std::max(copy.width(), copy.height()), 700);
        QVERIFY(studio.checks());
        QCOMPARE(finishedShots(studio).at(1).verdict, QStringLiteral("✓ passes"));
    }

    // The pricing lines: the imported products' names, then the facts, twenty at most of 200
    // characters each.
    void pricingLinesForTheCheck()
    {
        StudioBench bench;
        QVERIFY(bench.start(DeviceFamily::iPhone, {{1179, 2556}}));
        CreateWithNobiFlowModel &studio = *bench.studio;
        // The sample may bring facts and products of its own; both are emptied so that the first
        // request has to carry an empty list.
        bench.project->setFacts({});
        bench.project->setCommerceData(std::nullopt);
        bench.answers = {finalReply({check(1)})};
        studio.renderFinals();
        QTRY_COMPARE(studio.step(), 3);
        QCOMPARE(bench.lastInput().value("pricing").toArray(), QJsonArray());

        QList<ImportedListing::CommerceItem> items;
        for (int i = 1; i <= 15; ++i)
            items.append({.id = QString::number(i), .name = QStringLiteral("Coins %1").arg(i),
                          .productID = QStringLiteral("coins.%1").arg(i), .kind = "consumable", .state = "approved", .period = std::nullopt});
        bench.project->setCommerceData(StoredJSON::encode(ImportedListing::CommerceItem::toJson(items)));
        // The first fact is 250 characters long, to be cut to 200. With "Fact 2" to "Fact 10"
        // there are ten facts beside the fifteen products, five lines more than the twenty
        // allowed.
        QStringList facts{QString(250, QLatin1Char('f'))};
        for (int i = 2; i <= 10; ++i)
            facts.append(QStringLiteral("Fact %1").arg(i));
        bench.project->setFacts(facts);
        // Steps back so that the wait for step 3 below waits for the new check; left at 3, it
        // would pass at once and the test would read the earlier request.
        studio.setStep(2);
        bench.answers = {finalReply({check(1)})};
        studio.renderFinals();
        QTRY_COMPARE(studio.step(), 3);
        const QJsonArray pricing = bench.lastInput().value("pricing").toArray();
        QCOMPARE(pricing.size(), 20);
        QCOMPARE(pricing.at(0).toString(), QStringLiteral("Coins 1"));
        QCOMPARE(pricing.at(14).toString(), QStringLiteral("Coins 15"));
        QCOMPARE(pricing.at(15).toString(), QString(200, QLatin1Char('f')));
        // Fifteen products leave room for five facts: the long one at index 15, then "Fact 2" to
        // "Fact 5" at 16 to 19.
        QCOMPARE(pricing.at(19).toString(), QStringLiteral("Fact 5"));
    }

    // A failed check after a good one: the new finals stay, the earlier check stays with the
    // screenshots it named, the step stays and says why. Rendering again checks anew.
    void aFailedCheckKeepsTheEarlierOne()
    {
        StudioBench bench;
        QVERIFY(bench.start(DeviceFamily::iPhone, {{1179, 2556}, {1179, 2556}}));
        CreateWithNobiFlowModel &studio = *bench.studio;
        bench.answers = {finalReply({check(1), check(2, false, {"Caption too small"})})};
        studio.renderFinals();
        QTRY_COMPARE(studio.step(), 3);
        // A copy, so that it can be compared after the next render.
        const std::optional<ShotFinalResult> earlier = studio.checks();

        studio.setStep(2);
        // Switches from the recommended direction to the other one, so the second render is of a
        // different design.
        studio.choose(0);
        bench.answers = {FakeBackend::aiError(502, QStringLiteral("provider_error"))};
        // Created after the first render, so it hears only the signals of the second.
        QSignalSpy finals(&studio, &CreateWithNobiFlowModel::finalsChanged);
        studio.renderFinals();
        // The step is expected to stay at 2, so the end of the run is what has to be waited for.
        QTRY_VERIFY(!studio.running());
        QCOMPARE(studio.step(), 2);
        QCOMPARE(studio.errorText(), QStringLiteral("Nobi couldn't answer just now."));
        QVERIFY(!finals.isEmpty());
        QCOMPARE(studio.finals().size(), 2);
        QCOMPARE(studio.checks(), earlier);
        // The warning comes from the earlier check, shown here beside the newly rendered final.
        QCOMPARE(finishedShots(studio).at(1).verdict, QStringLiteral("! Caption too small"));

        bench.answers = {finalReply({check(1), check(2)})};
        studio.renderFinals();
        QTRY_COMPARE(studio.step(), 3);
        QVERIFY(studio.errorText().isEmpty());
        QCOMPARE(finishedShots(studio).at(1).verdict, QStringLiteral("✓ passes"));
    }

    // Nothing is rendered or sent without a session (the sign-in sheet opens) or without a chosen
    // direction.
    void finalsNeedASessionAndADirection()
    {
        StudioBench bench;
        QVERIFY(bench.start(DeviceFamily::iPhone, {{1179, 2556}}));
        CreateWithNobiFlowModel &studio = *bench.studio;
        // The round has two directions, so index 5 matches none and nothing is left to render
        // from.
        studio.choose(5);
        QVERIFY(!studio.canRender());
        // Compared at the very end, so it covers both halves of the test.
        const qsizetype sent = bench.calls.size();
        studio.renderFinals();
        QVERIFY(!studio.running());
        QVERIFY(studio.finals().isEmpty());

        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        CreateWithNobiFlowModel alone;
        alone.setApp(&app);
        // Here the session is missing. Asking for finals opens the sheet within the call and
        // leaves the list of finals empty.
        alone.renderFinals();
        QVERIFY(app.showSignIn());
        QVERIFY(alone.finals().isEmpty());
        QCOMPARE(bench.calls.size(), sent);
    }

    // The check numbers the pictures it was sent. When a final is left out of them (its render
    // failed, or it could not be sent), each verdict still lands under its own screenshot.
    void verdictsFollowTheirScreenshot_data()
    {
        // Both rows leave the second of three screenshots out of the request. They differ in
        // whether it stays among the finals: an unsendable one does, making three, a failed render
        // does not, making two.
        QTest::addColumn<bool>("renderFails");
        QTest::addColumn<int>("finalCount");
        QTest::newRow("second final cannot be sent") << false << 3;
        QTest::newRow("second render fails") << true << 2;
    }

    // Three captures are rendered and two pictures sent, so the check's numbers no longer match
    // the screenshots' positions. The studio has to translate them: picture 2 is the third
    // screenshot.
    void verdictsFollowTheirScreenshot()
    {
        QFETCH(bool, renderFails);
        QFETCH(int, finalCount);
        StudioBench bench;
        QVERIFY(bench.start(DeviceFamily::iPhone, {{1179, 2556}, {1180, 2556}, {1181, 2556}}));
        CreateWithNobiFlowModel &studio = *bench.studio;
        // Stands in for the studio's own renderer, which makes it possible to spoil one
        // screenshot; returning nullopt counts as a failed render.
        studio.setRenderer([renderFails](const ShotComposition &shot, double width, double height)
                               -> std::optional<RenderedPNG> {
            // A tenth of the size, 132 by about 287 for this set, keeps the test quick; the
            // verdicts do not depend on the pixels.
            std::optional<RenderedPNG> out = ShotComposition::renderPNG(shot, width / 10, height / 10);
            if (shot.index() == 1) {
                if (renderFails)
                    return std::nullopt;
                // The render itself counts as done, so the final is kept, but these bytes cannot
                // be turned into the JPEG copy for the check.
                out->png = QByteArrayLiteral("not a picture");
            }
            return out;
        });
        // The third screenshot, sent second, has a warning; an index out of range and a second
        // check of the first picture name nothing more.
        bench.answers = {finalReply({check(0, false), check(1), check(2, false, {"Claim not shown", "Small text"}),
                                     check(1, false), check(3, false)})};
        studio.renderFinals();
        QTRY_COMPARE(studio.step(), 3);
        QCOMPARE(bench.lastInput().value("rendered").toArray().size(), 2);
        QCOMPARE(studio.finals().size(), finalCount);
        // The final remembers which screenshot it was made from, counted from 0, so the last one
        // says 2 even when only two finals exist.
        QCOMPARE(studio.finals().last().shot, 2);

        // The finished set shows each verdict under its own screenshot.
        const QList<FinishedShot> rows = finishedShots(studio);
        QCOMPARE(rows.first().verdict, QStringLiteral("✓ passes"));
        QCOMPARE(rows.last().verdict, QStringLiteral("! Claim not shown"));
        // The row shows the first issue as its verdict, while the help lists them all, one per
        // line.
        QCOMPARE(rows.last().help, QStringLiteral("Claim not shown\nSmall text"));
        // verdict() takes a position in the list of finals: index 2 when the spoiled one was kept,
        // index 1 when its render failed.
        QVERIFY(studio.verdict(finalCount - 1)->issues.size() == 2);
        if (finalCount == 3) {
            // Kept in the set, never checked: no verdict of another screenshot's.
            QVERIFY(!studio.verdict(1));
            QVERIFY(rows.at(1).verdict.isEmpty());
            QVERIFY(rows.at(1).help.isEmpty());
        }
    }

    // An emptied answer stays, as the empty text.
    void answersKeepEmptiedKeys()
    {
        CreateWithNobiFlowModel studio;
        studio.setAnswer("must_show", "Widgets");
        studio.setAnswer("must_show", "");
        QVERIFY(studio.prefs().contains("must_show"));
        QCOMPARE(studio.prefs().value("must_show"), QString());
        studio.setAnswer("tone", "Calm, Bold");
        // The tone was set last and its key sorts after "must_show", yet its text comes first, as
        // in the order of the interview's rows.
        QCOMPARE(studio.answerTexts().first(), QStringLiteral("Calm, Bold"));
    }
};

// Supplies main() with an application object and runs the slots above. The include after it is
// needed because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestStudio)
#include "tst_studio.moc"
