/*
 * Tests the model behind the creative designer without its QML: which screens it opens with, what
 * it asks the assistant for, and how it exports and uploads the chosen look. Requests go to
 * scripted peers on loopback, where FakeAssetLibrary keeps uploaded images and placements so that
 * a test can check what is left on the server. The usual path is setApp(), setScreens(),
 * requestLooks(), a wait for settled, and then an export or a confirmed upload. Services must be
 * filled in before makeApp(), and handlers registered before the request that needs them.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "studio/CreativeNobiSheetModel.h"

#include "ASCError.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "ScreenshotRecord.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString aiPath = QStringLiteral("/functions/v1/ai");
const QString appID = QStringLiteral("6450000000");

// Encodes in memory, so the same bytes can go to the vault or to a file. The picture is one flat
// colour; the tests recognise it by its size.
QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save() writes to the device as it finds it, so the buffer has to be open for writing
    // first.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The file is closed when the QFile goes out of scope, so the whole picture is on disk by the time
// the caller has its URL.
QUrl writeImage(const QTemporaryDir &dir, const QString &name, QSize size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pngBytes(size, Qt::darkCyan));
    return QUrl::fromLocalFile(path);
}

// A screenshot of the project with its picture in the vault; the picture's width tells shots apart.
ScreenshotRecord *addShot(AppModel &app, ProjectRecord *project, const QString &locale, const QString &type, int order,
                          const QString &fileName, QSize size)
{
    // The record is made first because its id names the picture in the vault. The path the vault
    // returns is then set on the record, which joins the project only when it is complete.
    auto *record = new ScreenshotRecord(std::nullopt, locale, type, order, size.width(), size.height(), fileName,
                                        std::nullopt);
    const auto stored = app.vault()->store(pngBytes(size, Qt::gray), project->id(), record->id().toString(QUuid::WithoutBraces));
    record->setOriginalPath(stored->path);
    project->appendScreenshot(record);
    return record;
}

// Reduces pictures to one number each, so a comparison shows both which shots were taken and in
// what order.
QList<int> widths(const QList<QImage> &images)
{
    QList<int> out;
    for (const QImage &image : images)
        out.append(image.width());
    return out;
}

// One look as the assistant sends it, in its snake_case keys. Only the name, the recommendation
// and the problems vary, since these are what the tests check.
QJsonObject look(const QString &name, bool recommended = false, const QJsonArray &problems = {})
{
    return {{"name", name}, {"summary", name + " summary"}, {"headline", "Count every bite"},
            {"background", "#101820"}, {"accent", "#FFB000"}, {"text_color", "#FFFFFF"},
            {"recommended", recommended}, {"problems", problems}};
}

// Wraps the looks in result.directions under a fresh job id. An empty array gives a successful
// reply without looks, which is not the same as a failure.
ScriptedAnswer looksReply(const QJsonArray &looks)
{
    const QJsonObject body{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"result", QJsonObject{{"directions", looks}}}};
    return ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Attributes are left out when there are none, so a bare resource has just its type and id.
QJsonObject resource(const QString &type, const QString &id, const QJsonObject &attributes = {})
{
    QJsonObject object{{"type", type}, {"id", id}};
    if (!attributes.isEmpty())
        object.insert("attributes", attributes);
    return object;
}

ScriptedAnswer documentOf(const QJsonObject &data, int status = 200)
{
    return ScriptedAnswer::json(status, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
}

// The app's asset library on the loopback App Store Connect: it reserves images with one upload
// part each, takes the part, reads the image as processed, and keeps the placements of each
// version localization, removing one on request.
class FakeAssetLibrary
{
public:
    // The localization is kept with the placement, but placed() filters by type alone and so
    // counts across localizations.
    struct Placement {
        QString type;
        QString imageID;
        QString localization;
    };
    // Sorted by id as text, which is the order placed() returns: place-10 would come before
    // place-2.
    QMap<QString, Placement> placements;
    QMap<QString, QString> fileNames; // image id → file name
    // The uploaded bytes by image id, so that a test can decode what really arrived.
    QMap<QString, QByteArray> received;
    // Images and placements draw from the same counter. The first upload therefore makes img-1 and
    // place-2, the second img-3 and place-4. Tests that name an id rely on this order.
    int nextID = 1;

    // Several handlers capture this object by address, so it must stay where it is and outlive the
    // last request that reaches them. The peer has to be running already, since its base URL is
    // read here.
    explicit FakeAssetLibrary(FakeAppStoreConnect &peer)
    {
        const QString base = peer.baseURL().toString();
        peer.handleUndescribed("GET", "/v1/apps/" + appID + "/assetLibrary", [](const RecordedRequest &) {
            return documentOf(resource("appAssetLibraries", "lib-1"));
        });
        peer.handleUndescribed("POST", "/v1/appAssetLibraryImages", [this, base](const RecordedRequest &request) {
            const QJsonObject data = QJsonDocument::fromJson(request.body).object().value("data").toObject();
            const QJsonObject attributes = data.value("attributes").toObject();
            const QString id = QStringLiteral("img-%1").arg(nextID++);
            fileNames.insert(id, attributes.value("fileName").toString());
            // One part covers the whole file: it starts at offset 0 and is as long as the fileSize
            // the client announced. The URL is absolute because the client follows it as given.
            const QJsonArray operations{QJsonObject{{"method", "PUT"},
                                                    {"url", base + "/library-upload/" + id},
                                                    {"offset", 0},
                                                    {"length", attributes.value("fileSize").toInteger()}}};
            return documentOf(resource("appAssetLibraryImages", id, {{"uploadOperations", operations}}), 201);
        });
        // The last path segment is the image id: /library-upload/img-1 stores its body under
        // img-1.
        peer.handleOpen("PUT", "/library-upload/*", [this](const RecordedRequest &request) {
            received.insert(request.path.section('/', -1), request.body);
            return ScriptedAnswer::text(200, {});
        });
        peer.handleUndescribed("PATCH", "/v1/appAssetLibraryImages/*", [](const RecordedRequest &request) {
            return documentOf(resource("appAssetLibraryImages", request.path.section('/', -1)));
        });
        // The first read already says COMPLETE, so a client that waits for processing has nothing
        // to wait for.
        peer.handleUndescribed("GET", "/v1/appAssetLibraryImages/*", [](const RecordedRequest &request) {
            return documentOf(resource("appAssetLibraryImages", request.path.section('/', -1), {{"state", "COMPLETE"}}));
        });
        // Adds a placement without touching older ones of the same type. Two headers can thus
        // exist side by side until the client deletes one, which lets a test see whether the sheet
        // really replaces what was there.
        peer.handleUndescribed("POST", "/v1/appAssetLibraryPlacements", [this](const RecordedRequest &request) {
            const QJsonObject data = QJsonDocument::fromJson(request.body).object().value("data").toObject();
            const QJsonObject relationships = data.value("relationships").toObject();
            const QString id = QStringLiteral("place-%1").arg(nextID++);
            placements.insert(id, {data.value("attributes").toObject().value("placementType").toString(),
                                   relationships.value("image").toObject().value("data").toObject().value("id").toString(),
                                   relationships.value("appStoreVersionLocalization").toObject().value("data").toObject().value("id").toString()});
            return documentOf(resource("appAssetLibraryPlacements", id), 201);
        });
        peer.handleUndescribed("DELETE", "/v1/appAssetLibraryPlacements/*", [this](const RecordedRequest &request) {
            // QMap::remove() returns how many entries went: 1 gives 204, while 0, for an unknown
            // id or one already removed, gives 404.
            return placements.remove(request.path.section('/', -1)) ? ScriptedAnswer::text(204, {})
                                                                    : ScriptedAnswer::text(404, {});
        });
    }

    // The file names of the images placed in that placement type, in id order.
    [[nodiscard]] QStringList placed(const QString &type) const
    {
        QStringList names;
        for (const Placement &placement : placements) {
            // A placement whose image has no recorded name still adds an empty string, so the
            // length of the list is the number of placements of that type.
            if (placement.type == type)
                names.append(fileNames.value(placement.imageID));
        }
        return names;
    }
};

const QString headerType = QStringLiteral("PRODUCT_PAGE_HEADER_ASSET");
const QString searchType = QStringLiteral("APP_STORE_SEARCH_RESULTS_ASSET");

// The linked sample open on the screenshots section, signed in to an assistant that offers one
// look and connected to App Store Connect, every locale on a version localization of its own.
// Null when a peer could not be reached.
ProjectRecord *openForUploads(ScreenRig &rig)
{
    // Both peers are set up before the services are put together, because the app receives its
    // assistant and connection through them.
    if (!rig.signInToBackend())
        return nullptr;
    // The same single look answers each request, so a test can go straight from requestLooks() to
    // uploading.
    rig.backend()->handle("POST", aiPath, [](const RecordedRequest &) { return looksReply({look("Calm")}); });
    ConnectionModel *connection = rig.connectAppStoreConnect();
    if (!connection)
        return nullptr;
    rig.appStoreConnect()->setClock(&rig.clock());
    AppModel::Services services = rig.services();
    services.assistant = rig.assistant();
    services.connection = connection;
    rig.makeApp(Screen::screenshots, services);
    ProjectRecord *project = rig.openLinkedSample();
    // en-US becomes vloc-en-US, for example. With an id on each locale, a test can use the
    // project's primary locale without knowing which one it is.
    for (LocaleRecord *locale : project->locales())
        locale->setVersionLocalizationID(QStringLiteral("vloc-") + locale->code());
    return project;
}

} // namespace

// The class has no fields: each test builds its own models, and its own rig where it needs one, so
// the tests don't depend on their order.
class TestCreativeSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- opening --------------------------------------------------------------------------------------

    // Eight of the project's own screens: the first six, as raw screens.
    void opensOnTheFirstSixRawScreens()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        project->setPrimaryLocale(QStringLiteral("fr-FR"));
        // Added from order 7 down to 0, so the expected 1000 to 1005 can only come from sorting by
        // order and not from the sequence of adding.
        for (int i = 7; i >= 0; --i)
            addShot(app, project, "fr-FR", "APP_IPHONE_67", i, QStringLiteral("s%1.png").arg(i), {1000 + i, 2000});
        // The screens are taken over in setApp(), which is why the shots are in the project before
        // it is called.
        CreativeNobiSheetModel sheet;
        sheet.setApp(&app);
        QCOMPARE(widths(sheet.screens()), (QList<int>{1000, 1001, 1002, 1003, 1004, 1005}));
        QVERIFY(!sheet.designed());
        // Six screens are the limit, so the sheet opens full and has room again once one is
        // removed.
        QVERIFY(!sheet.canAddScreens());
        sheet.removeScreen(0);
        QVERIFY(sheet.canAddScreens());
        QCOMPARE(sheet.step(), 0);
        QCOMPARE(sheet.mood(), QStringLiteral("wave"));
    }

    // No raw screens (only rendered sets): the largest group of finished screenshots of the primary
    // locale, by order; those marked for removal and other locales' are not counted.
    void opensOnTheLargestFinishedSet()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        project->setPrimaryLocale(QStringLiteral("fr-FR"));
        // Three phone shots against five tablet shots. The tablet group has to win by size,
        // although the phone group was added first. The names starting with nobi- and launch- make
        // these finished pictures, unlike s0.png in the test above.
        for (int i = 0; i < 3; ++i)
            addShot(app, project, "fr-FR", "APP_IPHONE_67", i, "nobi-phone.png", {700 + i, 1400});
        for (int i = 4; i >= 0; --i)
            addShot(app, project, "fr-FR", "APP_IPAD_PRO_3GEN_129", i, "nobi-pad.png", {900 + i, 1200});
        // Either group would tip the result if it were counted: 3 phone shots plus 3 marked for
        // removal make 6, and so do 3 plus the 3 of de-DE, both more than the tablet's 5.
        for (int i = 0; i < 3; ++i) {
            addShot(app, project, "fr-FR", "APP_IPHONE_67", 10 + i, "launch-gone.png", {600, 1200})->setRemoveOnApply(true);
            addShot(app, project, "de-DE", "APP_IPHONE_67", i, "nobi-de.png", {650, 1300});
        }
        CreativeNobiSheetModel sheet;
        sheet.setApp(&app);
        QCOMPARE(widths(sheet.screens()), (QList<int>{900, 901, 902, 903, 904}));
        QVERIFY(sheet.designed());

        // Finished screenshots without a stored picture: no screens, nothing to design from.
        for (ScreenshotRecord *shot : project->screenshots())
            shot->setOriginalPath(std::nullopt);
        CreativeNobiSheetModel empty;
        empty.setApp(&app);
        QVERIFY(empty.screens().isEmpty());
        // The kind is still that of the finished set, even though none of its pictures could be
        // loaded.
        QVERIFY(empty.designed());
        QVERIFY(!empty.canDesign());
        QCOMPARE(empty.emptyNote(), QStringLiteral("Add at least one screenshot of your app."));
    }

    // With four screens only the first two of ten chosen files are read; a file that is not an
    // image is skipped without a word.
    void addingReadsOnlyWhatFits()
    {
        QTemporaryDir dir;
        CreativeNobiSheetModel sheet;
        // Four blank screens leave room for two, and mid(4) below skips them to look at the added
        // ones alone.
        sheet.setScreens(QList<QImage>(4, QImage(QSize(10, 20), QImage::Format_RGB32)));
        QList<QUrl> files;
        for (int i = 0; i < 10; ++i)
            files.append(writeImage(dir, QStringLiteral("f%1.png").arg(i), {100 + i, 200}));
        sheet.startAdding();
        QVERIFY(sheet.adding());
        sheet.addFiles(files);
        QVERIFY(!sheet.adding());
        // 4 + 2 = 6 fills the sheet, so f0 and f1 are taken and the other eight are left out.
        QCOMPARE(widths(sheet.screens()).mid(4), (QList<int>{100, 101}));

        // The higher index goes first: removing 4 first would move the last screen from 5 to 4,
        // and the second call would miss it.
        sheet.removeScreen(5);
        sheet.removeScreen(4);
        // The name ends in .png but the content is text, so the file has to be turned down by
        // reading it and not by its extension.
        QFile text(dir.filePath("notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        sheet.addFiles({QUrl::fromLocalFile(text.fileName()), files.at(9)});
        // Of the two files offered for two free places only f9 arrives, 100 + 9 = 109 wide.
        QCOMPARE(widths(sheet.screens()).mid(4), QList<int>{109});
    }

    // --- the design request against the loopback assistant ---------------------------------------------

    // What a request carries, the recommended look chosen, an empty round, the names of earlier
    // looks cut to twelve, and a failure that keeps everything.
    void designRounds()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        QList<QJsonObject> calls;
        QList<ScriptedAnswer> answers;
        // Keeps the body of each request and hands out the scripted answers one by one. With none
        // left the request fails, so a round the test didn't plan shows up as an error.
        rig.backend()->handle("POST", aiPath, [&](const RecordedRequest &request) {
            calls.append(QJsonDocument::fromJson(request.body).object());
            return answers.isEmpty() ? FakeBackend::aiError(400, QStringLiteral("unknown_task")) : answers.takeFirst();
        });
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        rig.openLinkedSample();
        CreativeNobiSheetModel sheet;
        sheet.setApp(&app);
        // Replaces whatever setApp() took from the sample project, so the number and sizes of the
        // pictures sent are known.
        sheet.setScreens({QImage(QSize(1200, 2600), QImage::Format_RGB32), QImage(QSize(600, 1300), QImage::Format_RGB32)});
        sheet.setDesigned(true);
        // Feedback of nothing but white space must reach the assistant as no feedback, which is
        // checked on the request below.
        sheet.setFeedback(" \n ");
        // The spy is set up before the first request, so that no settled signal can be missed.
        QSignalSpy settled(&sheet, &CreativeNobiSheetModel::settled);

        answers = {looksReply({look("Calm"), look("Bold"), look("Night", true, {"Headline is long"})})};
        sheet.requestLooks();
        // Checked before the event loop runs again: the sheet must count as busy as soon as
        // requestLooks() returns, which also turns canDesign() off.
        QVERIFY(sheet.running());
        QCOMPARE(sheet.mood(), QStringLiteral("scan"));
        QCOMPARE(sheet.designTitle(), QStringLiteral("Designing…"));
        QVERIFY(!sheet.canDesign());
        QVERIFY(settled.wait());
        QVERIFY(!sheet.running());
        QCOMPARE(sheet.step(), 1);
        QCOMPARE(sheet.mood(), QStringLiteral("party"));
        // The recommended look is the third of three, so index 2 shows that the flag decides and
        // not the position.
        QCOMPARE(sheet.chosen(), 2);
        QCOMPARE(sheet.looks().at(2).recommended, true);
        // These are the problems of the chosen look, each with a warning sign put before it.
        QCOMPARE(sheet.problems(), QStringList{"⚠︎ Headline is long"});
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).value("task").toString(), QStringLiteral("creative_directions"));
        const QJsonObject input = calls.at(0).value("input").toObject();
        const QJsonArray screens = input.value("screens").toArray();
        QCOMPARE(screens.size(), 2);
        // A data URL has its base64 text after the first comma, so section(',', 1) cuts off the
        // header and leaves what can be decoded.
        const QImage sent = QImage::fromData(QByteArray::fromBase64(screens.at(0).toString().section(',', 1).toLatin1()));
        QVERIFY(screens.at(0).toString().startsWith("data:image/jpeg;base64,"));
        // The longer side is scaled to 768: 1200 × 2600 becomes about 354 × 768.
        QCOMPARE(std::max(sent.width(), sent.height()), 768);
        QCOMPARE(input.value("screensKind").toString(), QStringLiteral("designed"));
        QCOMPARE(input.value("feedback").toString(), QString());
        QVERIFY(input.value("previous").toArray().isEmpty());

        // A reply with no looks is a round of its own: nothing chosen, nothing to upload.
        sheet.setFeedback("warmer");
        answers = {looksReply({})};
        sheet.requestLooks();
        QVERIFY(settled.wait());
        // The empty reply counts as a round, which matters for the names built from
        // rounds().size() further down.
        QCOMPARE(sheet.rounds().size(), 2);
        QVERIFY(sheet.looks().isEmpty());
        QVERIFY(!sheet.hasChosenLook());
        // A round that succeeds uses up the feedback: it was sent with the request and the field
        // is empty afterwards.
        QCOMPARE(sheet.feedback(), QString());
        QCOMPARE(calls.at(1).value("input").toObject().value("feedback").toString(), QStringLiteral("warmer"));

        // Three more rounds bring five rounds of fourteen looks: the next request names only the last twelve.
        for (const int count : {3, 4, 4}) {
            QJsonArray looks;
            // The number of rounds so far goes into the name, so the three replies bring R2L0 to
            // R2L2, R3L0 to R3L3 and R4L0 to R4L3, and no name occurs twice.
            for (int i = 0; i < count; ++i)
                looks.append(look(QStringLiteral("R%1L%2").arg(sheet.rounds().size()).arg(i)));
            answers = {looksReply(looks)};
            sheet.requestLooks();
            QVERIFY(settled.wait());
        }
        QCOMPARE(sheet.previousNames().size(), 12);
        answers = {FakeBackend::aiError(502, QStringLiteral("provider_error"))};
        // A choice and a note are set just before the failing request, so that their survival can
        // be checked after it.
        sheet.choose(1);
        sheet.setFeedback("fewer words");
        sheet.requestLooks();
        QVERIFY(settled.wait());
        const QJsonArray previous = calls.last().value("input").toObject().value("previous").toArray();
        QCOMPARE(previous.size(), 12);
        // In order, the fourteen names are Calm, Bold, Night, then the eleven R names. Keeping the
        // last twelve drops Calm and Bold, so Night comes first.
        QCOMPARE(previous.first().toString(), QStringLiteral("Night"));
        QCOMPARE(previous.last().toString(), QStringLiteral("R4L3"));
        // The failure says why and keeps the rounds, the choice and the note.
        QCOMPARE(sheet.errorText(), QStringLiteral("Nobi couldn't answer just now."));
        // A failed request adds no round, and unlike a successful one it leaves the feedback in
        // place for another try.
        QCOMPARE(sheet.rounds().size(), 5);
        QCOMPARE(sheet.chosen(), 1);
        QCOMPARE(sheet.feedback(), QStringLiteral("fewer words"));
    }

    // Without a session the design button only opens the sign-in sheet.
    void designNeedsASignIn()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::screenshots);
        rig.openLinkedSample();
        CreativeNobiSheetModel sheet;
        sheet.setApp(&app);
        // A screen is there, so the missing session is the one thing that holds the request back.
        sheet.setScreens({QImage(QSize(10, 20), QImage::Format_RGB32)});
        sheet.requestLooks();
        QVERIFY(app.showSignIn());
        QVERIFY(!sheet.running());
        // Being signed out is not reported as an error: the sign-in sheet is the whole answer.
        QVERIFY(sheet.errorText().isEmpty());
    }

    // --- export ----------------------------------------------------------------------------------------

    void fileNames_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("names");
        // Export names begin with the project's name, upload names with a fixed nobi- prefix that
        // leaves the project out.
        QTest::newRow("plain name") << "FoodCal" << "de-DE"
                                    << QStringList{"FoodCal-Header-de-DE.png", "FoodCal-SearchResults-de-DE.png",
                                                   "nobi-header-de-DE.png", "nobi-search-de-DE.png"};
        // The slash becomes a hyphen, because in a path it would make Food a folder and
        // Cal-Header-fr-FR.png a file inside it.
        QTest::newRow("slash in the name") << "Food/Cal" << "fr-FR"
                                           << QStringList{"Food-Cal-Header-fr-FR.png", "Food-Cal-SearchResults-fr-FR.png",
                                                          "nobi-header-fr-FR.png", "nobi-search-fr-FR.png"};
    }
    void fileNames()
    {
        QFETCH(QString, project);
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        // Both functions are static, so the names can be checked without a sheet or a project.
        QCOMPARE((QStringList{CreativeNobiSheetModel::exportFileName(project, CreativePlacement::header, locale),
                              CreativeNobiSheetModel::exportFileName(project, CreativePlacement::searchResults, locale),
                              CreativeNobiSheetModel::uploadFileName(CreativePlacement::header, locale),
                              CreativeNobiSheetModel::uploadFileName(CreativePlacement::searchResults, locale)}),
                 names);
    }

    // The export writes both creatives at Apple's sizes, opaque, into the folder and shows it; a
    // locale without a localization id exports all the same.
    void exportWritesBothCreatives()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        rig.backend()->handle("POST", aiPath, [](const RecordedRequest &) { return looksReply({look("Calm")}); });
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        ProjectRecord *project = rig.openLinkedSample();
        project->setName(QStringLiteral("Food/Cal"));
        CreativeNobiSheetModel sheet;
        sheet.setApp(&app);
        sheet.setLocale("fr-FR");
        sheet.setScreens({QImage(QSize(1179, 2556), QImage::Format_RGB32)});
        QStringList revealed;
        // Records the folder instead of opening it on the desktop, which also lets the test check
        // that it is shown exactly once.
        sheet.setFolderRevealer([&](const QString &folder) { revealed.append(folder); });
        QSignalSpy settled(&sheet, &CreativeNobiSheetModel::settled);
        sheet.requestLooks();
        QVERIFY(settled.wait());
        // Without a localization id there is nothing to attach a placement to, so uploading is off
        // while the export below still works.
        QVERIFY(!sheet.localizationID());
        QVERIFY(!sheet.canUpload());

        QTemporaryDir folder;
        // The export is finished when this call returns, so the folder can be read without
        // waiting. The look was not chosen by hand: the only one in the reply is used.
        sheet.exportTo(QUrl::fromLocalFile(folder.path()));
        QCOMPARE(revealed, QStringList{folder.path()});
        // entryList() sorts by name, which puts Header before SearchResults. Comparing the full
        // list also rules out stray files.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 (QStringList{"Food-Cal-Header-fr-FR.png", "Food-Cal-SearchResults-fr-FR.png"}));
        QImageReader header(folder.filePath("Food-Cal-Header-fr-FR.png"));
        // QImageReader::size() can take the size from the PNG header; only read() below decodes
        // the pixels, which the alpha check needs.
        QCOMPARE(header.size(), QSize(3840, 1646));
        QImageReader search(folder.filePath("Food-Cal-SearchResults-fr-FR.png"));
        QCOMPARE(search.size(), QSize(3840, 2560));
        QVERIFY(!search.read().hasAlphaChannel());
        QVERIFY(sheet.errorText().isEmpty());
    }

    // --- upload against the loopback App Store Connect -------------------------------------------------------

    // The confirmation's words, then the header twice and both: each upload replaces what its
    // placement holds, the creative this sheet placed before included, so only the newest stays.
    void uploadsReplaceThePlacement()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        rig.backend()->handle("POST", aiPath, [](const RecordedRequest &) {
            // The first look is recommended and so becomes the chosen one, which is why the
            // confirmation names Calm Sunrise.
            return looksReply({look("Calm Sunrise", true), look("Night")});
        });
        ConnectionModel *connection = rig.connectAppStoreConnect();
        QVERIFY(connection);
        rig.appStoreConnect()->setClock(&rig.clock());
        FakeAssetLibrary library(*rig.appStoreConnect());
        // What was on the server before the sheet opened: one placement of each type on the
        // localization that en-US gets below.
        library.placements.insert("old-header", {headerType, "img-old", "vloc-1"});
        library.placements.insert("old-search", {searchType, "img-old2", "vloc-1"});
        library.fileNames.insert("img-old", "mine.png");
        library.fileNames.insert("img-old2", "mine-search.png");
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        services.connection = connection;
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        ProjectRecord *project = rig.openLinkedSample();
        project->setVersion(QStringLiteral("2.1"));
        for (LocaleRecord *locale : project->locales()) {
            if (locale->code() == QLatin1String("en-US"))
                locale->setVersionLocalizationID(QStringLiteral("vloc-1"));
        }
        CreativeNobiSheetModel sheet;
        sheet.setApp(&app);
        sheet.setLocale("en-US");
        // The ids match those seeded in the library. The sheet is told through this list what it
        // has to replace, and an id the library doesn't know would be answered with 404.
        sheet.setExisting({{.id = "old-header", .placement = CreativePlacement::header, .fileName = "mine.png"},
                           {.id = "old-search", .placement = CreativePlacement::searchResults, .fileName = "mine-search.png"}});
        sheet.setScreens({QImage(QSize(1179, 2556), QImage::Format_RGB32)});
        QSignalSpy settled(&sheet, &CreativeNobiSheetModel::settled);
        sheet.requestLooks();
        QVERIFY(settled.wait());
        QVERIFY(sheet.canUpload());
        QCOMPARE(sheet.headerUploadTitle(), QStringLiteral("Upload header"));
        QCOMPARE(sheet.searchUploadTitle(), QStringLiteral("Upload search"));

        // Asking only opens the confirmation. Nothing is sent until confirmUpload(), so the
        // cancelled questions leave the library as it was.
        sheet.askUploadSearch();
        QCOMPARE(sheet.confirmation().title, QStringLiteral("Upload the search results to App Store Connect?"));
        sheet.cancelConfirm();
        QVERIFY(!sheet.confirmShown());
        sheet.askUploadBoth();
        QCOMPARE(sheet.confirmation().title, QStringLiteral("Upload both to App Store Connect?"));
        // Look, placements, locale and version each come from the setup above, the 2.1 from
        // setVersion().
        QCOMPARE(sheet.confirmation().message,
                 QStringLiteral("Calm Sunrise → Product page header and Search results · en-US, version 2.1. "
                                "It replaces what's there now and goes to App Review with the version."));
        sheet.cancelConfirm();

        // The header alone, twice: the second upload retires the first one's creative.
        sheet.askUploadHeader();
        sheet.confirmUpload();
        QVERIFY(!sheet.confirmShown());
        // Read before the event loop runs again: confirming has to close the question, change the
        // title and block a second upload at once.
        QCOMPARE(sheet.headerUploadTitle(), QStringLiteral("Uploading…"));
        QVERIFY(!sheet.canUpload());
        // The spy's default wait is five seconds; rendering at full size and several requests get
        // 20, and the run with both creatives gets 40.
        QVERIFY(settled.wait(20000));
        QCOMPARE(sheet.errorText(), QString());
        QCOMPARE(sheet.headerUploadTitle(), QStringLiteral("✓ Header"));
        QCOMPARE(sheet.step(), 2);
        // The new header is img-1 in place-2, and old-header is gone, as otherwise mine.png would
        // be listed too.
        QCOMPARE(library.placed(headerType), QStringList{"nobi-header-en-US.png"});
        QCOMPARE(QImage::fromData(library.received.value("img-1")).size(), QSize(3840, 1646));

        sheet.askUploadHeader();
        sheet.confirmUpload();
        QVERIFY(settled.wait(20000));
        // This upload made img-3 and place-4 and removed place-2. The list from setExisting()
        // didn't know place-2, so the sheet must keep track of its own placements. Two are left:
        // place-4 and old-search.
        QCOMPARE(library.placed(headerType), QStringList{"nobi-header-en-US.png"});
        QCOMPARE(library.placements.size(), 2);
        QVERIFY(!library.placements.contains("place-2"));
        // The header has been uploaded twice, but the search results are still to come.
        QVERIFY(!sheet.finished());

        // Both: the header again, then the search results; then the completion row.
        sheet.askUploadBoth();
        sheet.confirmUpload();
        QVERIFY(settled.wait(40000));
        QCOMPARE(sheet.errorText(), QString());
        QCOMPARE(library.placed(headerType), QStringList{"nobi-header-en-US.png"});
        QCOMPARE(library.placed(searchType), QStringList{"nobi-search-en-US.png"});
        // The run with both added place-6 and place-8 and removed place-4 and old-search, so there
        // is again one placement of each type.
        QCOMPARE(library.placements.size(), 2);
        QCOMPARE(sheet.searchUploadTitle(), QStringLiteral("✓ Search"));
        QVERIFY(sheet.finished());
        QCOMPARE(sheet.completionText(), QStringLiteral("Both are on version 2.1. They go to App Review when you submit it."));
        const QList<RecordedRequest> placing = rig.appStoreConnect()->requests("POST", "/v1/appAssetLibraryPlacements");
        // One for each single header upload and two for the run with both: 1 + 1 + 2 = 4.
        QCOMPARE(placing.size(), 4);
        QVERIFY(rig.appStoreConnect()->violations().isEmpty());
    }

    // The sheet can close as its header lands: the search results are then left alone.
    void aSheetGoneAfterItsHeaderUploadsNoMore()
    {
        ScreenRig rig;
        ProjectRecord *project = openForUploads(rig);
        QVERIFY(project);
        // Built after openForUploads(), which connects the peer that the library registers its
        // handlers on.
        FakeAssetLibrary library(*rig.appStoreConnect());
        QImage screen(QSize(1179, 2556), QImage::Format_RGB32);
        screen.fill(Qt::white);
        // On the heap because the handler below deletes it in the middle of the upload.
        auto *sheet = new CreativeNobiSheetModel;
        sheet->setApp(rig.app());
        sheet->setLocale(project->primaryLocale());
        sheet->setScreens({screen});
        QSignalSpy settled(sheet, &CreativeNobiSheetModel::settled);
        sheet->requestLooks();
        QVERIFY(settled.wait());
        bool gone = false;
        // changed is sent for many reasons, so the handler waits until done() is no longer empty,
        // which is when the header has landed. Deleting the sheet there removes the sender while
        // its own signal is being delivered: the upload code must not touch the sheet after that,
        // or go on to the second creative. The connection ends with the sender, so the handler
        // can't run again.
        QObject::connect(sheet, &CreativeNobiSheetModel::changed, [&] {
            if (sheet->done().isEmpty())
                return;
            gone = true;
            delete sheet;
        });
        sheet->askUploadBoth();
        sheet->confirmUpload();
        // Waits on a local flag, since the sheet can't be asked once it is deleted.
        QVERIFY(QTest::qWaitFor([&] { return gone; }, 20000));
        // Keeps the event loop running a little longer, so that a second upload started by mistake
        // would have time to show up in the counts below.
        QTest::qWait(50);
        QCOMPARE(library.placed(headerType).size(), 1);
        QVERIFY(library.placed(searchType).isEmpty());
        QCOMPARE(rig.appStoreConnect()->requests("POST", "/v1/appAssetLibraryImages").size(), 1);
    }

    // A failed header upload names App Store Connect's reason and leaves the search results untried.
    void aFailedUploadStopsTheRun()
    {
        ScreenRig rig;
        ProjectRecord *project = openForUploads(rig);
        QVERIFY(project);
        FakeAssetLibrary library(*rig.appStoreConnect());
        // Registered after FakeAssetLibrary, so this answer takes the place of the one its
        // constructor set up. The list is valid but empty: the request succeeds, yet there is no
        // library to upload into.
        rig.appStoreConnect()->handleUndescribed("GET", "/v1/apps/" + appID + "/assetLibrary", [](const RecordedRequest &) {
            return ScriptedAnswer::json(200, R"({"data":[]})");
        });
        CreativeNobiSheetModel sheet;
        sheet.setApp(rig.app());
        sheet.setLocale(project->primaryLocale());
        sheet.setScreens({QImage(QSize(1179, 2556), QImage::Format_RGB32)});
        QSignalSpy settled(&sheet, &CreativeNobiSheetModel::settled);
        sheet.requestLooks();
        QVERIFY(settled.wait());
        sheet.askUploadBoth();
        sheet.confirmUpload();
        QVERIFY(settled.wait(20000));
        // The expected text is taken from the error type itself, so a change of wording there
        // doesn't break this test.
        QCOMPARE(sheet.errorText(), ASCError::decoding(QStringLiteral("no asset library")).errorDescription());
        QVERIFY(sheet.done().isEmpty());
        // The sheet stays on the looks, where a successful upload would have moved it to step 2,
        // and uploading is possible again for another try.
        QCOMPARE(sheet.step(), 1);
        QVERIFY(sheet.canUpload());
        // The run stopped at the library lookup, before an image was reserved, so the failure
        // leaves nothing behind on the server.
        QVERIFY(rig.appStoreConnect()->requests("POST", "/v1/appAssetLibraryImages").isEmpty());
        QVERIFY(library.placements.isEmpty());
    }
};

// The class is declared in this source, so its generated moc code has to be included after it.
QTEST_MAIN(TestCreativeSheet)
#include "tst_creativesheet.moc"
