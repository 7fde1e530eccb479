/*
 * Drives CreativeAssetsSectionModel through reading, checking, uploading, replacing and removing
 * the header and search results creatives of an app version, with App Store Connect played by a
 * loopback peer. CreativeLibrary registers handlers on that peer and keeps the media and
 * placements they create, so a test can seed state, let the model act and compare what the peer
 * holds afterwards. Linked joins the rig, that library and a linked sample project; its start()
 * must succeed before a test touches the other members. The model works asynchronously, so tests
 * wait for its settled signal or for working() to turn false before they check results.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "screenshots/CreativeAssetsSectionModel.h"

#include "FakeAppStoreConnect.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The asset library route is registered under this id, and the last upload tests look for requests
// to the same path, so both have to be built from this one constant.
const QString appID = QStringLiteral("6450000000");
const QString headerType = QStringLiteral("PRODUCT_PAGE_HEADER_ASSET");
const QString searchType = QStringLiteral("APP_STORE_SEARCH_RESULTS_ASSET");

// Builds one JSON:API resource object. The attributes key is left out entirely when there are
// none, so the model meets a resource without that key, not one with an empty object.
QJsonObject resource(const QString &type, const QString &id, const QJsonObject &attributes = {})
{
    QJsonObject object{{"type", type}, {"id", id}};
    if (!attributes.isEmpty())
        object.insert("attributes", attributes);
    return object;
}

// Wraps data as the top level of a JSON:API answer. It takes a QJsonValue so that one resource or
// an array both fit; an empty array still appears as "data": [], while an empty included is
// dropped.
ScriptedAnswer documentOf(const QJsonValue &data, int status = 200, const QJsonArray &included = {})
{
    QJsonObject document{{"data", data}};
    if (!included.isEmpty())
        document.insert("included", included);
    return ScriptedAnswer::json(status, QJsonDocument(document).toJson(QJsonDocument::Compact));
}

QString writeImage(const QTemporaryDir &dir, const QString &name, QSize size)
{
    // A QImage made from a size has uninitialised pixels, so the fill below is what gives the file
    // defined content.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    // No format is passed, so save() picks the encoder from the suffix in name: "short.jpg"
    // becomes a JPEG and "hero.png" a PNG. The file lives as long as the QTemporaryDir given by
    // the caller.
    image.save(path);
    return path;
}

// The app's asset library and the creative placements of each version localization on the
// loopback App Store Connect: media are reserved with one part each and read as processed;
// placements are listed per localization with their media included, and removed on request.
class CreativeLibrary
{
public:
    struct Media {
        QString type; // appAssetLibraryImages or appAssetLibraryVideos
        QString fileName;
        // Empty means the listing carries no picture for this medium at all. Media reserved
        // through an upload start that way.
        QString templateURL;
    };
    // Ties one medium to one place of one version localization. mediaID is a key into the media
    // map, and removing a placement leaves that entry alone.
    struct Placement {
        QString id;
        QString placementType;
        QString mediaID;
        QString localization;
        // Empty leaves the attribute out of the listing, which the model words as "ready to
        // submit".
        QString state;
    };
    QMap<QString, Media> media;
    // Kept in the order of creation, which is also the order of the listing and of placed(); the
    // replace test compares that order.
    QList<Placement> placements;
    // Placement ids whose DELETE is answered with 409 and which therefore stay in the list.
    QStringList failingDeletes;
    // One counter numbers media and placements alike, and the tests depend on it: in an empty
    // library the first upload reserves media-1 and its placement becomes place-2. Each place()
    // call uses up one number for its medium, since the placement's id is given by the caller.
    int nextID = 1;
    // The next placement read of this localization waits this long.
    QMap<QString, int> slowReads;

    // Registers the routes on the peer. The handlers that change or list the library capture this,
    // so the object has to stay at one address while the peer can still call them.
    explicit CreativeLibrary(FakeAppStoreConnect &peer)
    {
        const QString base = peer.baseURL().toString();
        peer.handleUndescribed("GET", "/v1/apps/" + appID + "/assetLibrary", [](const RecordedRequest &) {
            return documentOf(resource("appAssetLibraries", "lib-1"));
        });
        // Images and videos follow the same steps under two paths. The lambdas run long after the
        // loop has ended, so they capture type by value.
        for (const QString type : {QStringLiteral("appAssetLibraryImages"), QStringLiteral("appAssetLibraryVideos")}) {
            peer.handleUndescribed("POST", "/v1/" + type, [this, base, type](const RecordedRequest &request) {
                const QJsonObject attributes =
                    QJsonDocument::fromJson(request.body).object().value("data").toObject().value("attributes").toObject();
                // The id taken here appears in the answer, in the upload URL and later in the
                // placement's relationship, which is how list() finds the file name again.
                const QString id = QStringLiteral("media-%1").arg(nextID++);
                media.insert(id, {type, attributes.value("fileName").toString(), {}});
                // One PUT from offset 0 over the declared fileSize covers the whole file. A file
                // of 4096 bytes therefore gets a single part of length 4096.
                const QJsonArray operations{QJsonObject{{"method", "PUT"},
                                                        {"url", base + "/library-upload/" + id},
                                                        {"offset", 0},
                                                        {"length", attributes.value("fileSize").toInteger()}}};
                return documentOf(resource(type, id, {{"uploadOperations", operations}}), 201);
            });
            // Answers with the bare resource and records nothing, so what a client sends in the
            // PATCH has no effect on the stored medium.
            peer.handleUndescribed("PATCH", "/v1/" + type + "/*", [type](const RecordedRequest &request) {
                return documentOf(resource(type, request.path.section('/', -1)));
            });
            // Reports COMPLETE on the first read, whatever the id, so an upload doesn't have to
            // wait through a processing state.
            peer.handleUndescribed("GET", "/v1/" + type + "/*", [type](const RecordedRequest &request) {
                return documentOf(resource(type, request.path.section('/', -1), {{"state", "COMPLETE"}}));
            });
        }
        peer.handleOpen("PUT", "/library-upload/*", [](const RecordedRequest &) { return ScriptedAnswer::text(200, {}); });
        peer.handleUndescribed("POST", "/v1/appAssetLibraryPlacements", [this](const RecordedRequest &request) {
            const QJsonObject data = QJsonDocument::fromJson(request.body).object().value("data").toObject();
            const QJsonObject relationships = data.value("relationships").toObject();
            // The medium hangs under "video" or "image" depending on its kind. Without a "video"
            // key the image is read, and if that is missing too the id ends up empty.
            const QJsonObject medium = relationships.value(relationships.contains("video") ? "video" : "image").toObject();
            const QString id = QStringLiteral("place-%1").arg(nextID++);
            // The new placement has no state, so a listing after the upload gives the model none
            // and its card reads "ready to submit".
            placements.append({id, data.value("attributes").toObject().value("placementType").toString(),
                               medium.value("data").toObject().value("id").toString(),
                               relationships.value("appStoreVersionLocalization").toObject().value("data").toObject().value("id").toString(),
                               {}});
            return documentOf(resource("appAssetLibraryPlacements", id), 201);
        });
        peer.handleUndescribed("DELETE", "/v1/appAssetLibraryPlacements/*", [this](const RecordedRequest &request) {
            const QString id = request.path.section('/', -1);
            // This comes before the removal, so a refused placement stays listed and a test can
            // look at the leftover.
            if (failingDeletes.contains(id))
                return FakeAppStoreConnect::errorDocument(409, "STATE_ERROR", "Locked", "The placement is in review.");
            // removeIf() returns how many entries went. Zero means the id is unknown or already
            // removed, and that is answered with 404.
            const qsizetype removed = placements.removeIf([&id](const Placement &placement) { return placement.id == id; });
            return removed ? FakeAppStoreConnect::noContent() : ScriptedAnswer::text(404, {});
        });
        for (const QString localization : {QStringLiteral("vloc-en"), QStringLiteral("vloc-de")}) {
            peer.handleUndescribed("GET", "/v1/appStoreVersionLocalizations/" + localization + "/placements",
                                   [this, localization](const RecordedRequest &) {
                                       // The list is built before the delay is set, so a delayed
                                       // answer shows the placements as they were when the handler
                                       // ran, without any made during the wait.
                                       ScriptedAnswer answer = list(localization);
                                       // take() removes the entry and yields 0 when there is none,
                                       // so a delay applies to one read and the next read of that
                                       // localization is answered without it.
                                       answer.delayMs = slowReads.take(localization);
                                       return answer;
                                   });
        }
    }

    // Puts a creative on the peer directly, without any request, so seeded entries don't show up
    // in the recorded uploads. It should run before the read that is meant to list it.
    void place(const QString &id, const QString &type, const QString &localization, const QString &mediaType,
               const QString &fileName, const QString &state = {}, const QString &templateURL = {})
    {
        const QString mediaID = QStringLiteral("media-%1").arg(nextID++);
        media.insert(mediaID, {mediaType, fileName, templateURL});
        placements.append({id, type, mediaID, localization, state});
    }

    // Describes what the peer holds as "id type fileName" strings, for example "place-2
    // PRODUCT_PAGE_HEADER_ASSET hero.png". This looks at the peer's side, whereas existing() is
    // what the model has read.
    [[nodiscard]] QStringList placed(const QString &localization) const
    {
        QStringList out;
        for (const Placement &placement : placements) {
            if (placement.localization == localization)
                out.append(placement.id + ' ' + placement.placementType + ' ' + media.value(placement.mediaID).fileName);
        }
        return out;
    }

private:
    // Turns the placements of one localization into an answer whose data names each medium by type
    // and id and whose included part carries the medium itself. The model has to join the two to
    // get a file name or a thumbnail.
    [[nodiscard]] ScriptedAnswer list(const QString &localization) const
    {
        QJsonArray data;
        QJsonArray included;
        for (const Placement &placement : placements) {
            if (placement.localization != localization)
                continue;
            // value() returns a temporary, or a default Media for an unknown id; binding it to a
            // const reference keeps it alive to the end of the loop pass.
            const Media &file = media.value(placement.mediaID);
            const bool video = file.type == QLatin1String("appAssetLibraryVideos");
            QJsonObject attributes{{"placementType", placement.placementType}};
            if (!placement.state.isEmpty())
                attributes.insert("state", placement.state);
            QJsonObject object = resource("appAssetLibraryPlacements", placement.id, attributes);
            object.insert("relationships",
                          QJsonObject{{video ? "video" : "image",
                                       QJsonObject{{"data", QJsonObject{{"type", file.type}, {"id", placement.mediaID}}}}}});
            data.append(object);
            // The file name is sent even when it is empty, which is how a test gets a card that
            // falls back to the word "video".
            QJsonObject mediaAttributes{{"fileName", file.fileName}};
            // A video shows the image of its preview frame.
            const QJsonObject picture{{"templateUrl", file.templateURL}, {"width", 3840}, {"height", 1646}};
            // Without a template URL no picture attribute is sent, and the card has to show a
            // placeholder. A video nests the picture one level deeper, under "image", than an
            // image does.
            if (!file.templateURL.isEmpty())
                mediaAttributes.insert(video ? "previewFrameImage" : "imageAsset",
                                       video ? QJsonObject{{"image", picture}} : picture);
            included.append(resource(file.type, placement.mediaID, mediaAttributes));
        }
        return documentOf(data, 200, included);
    }
};

// A connected app model over the loopback App Store Connect with the sample project linked and
// its en-US and de-DE locales given version localizations.
struct Linked {
    // Declared before library, so it is destroyed after it. The app and project pointers refer to
    // objects obtained from the rig and are not owned here.
    ScreenRig rig;
    AppModel *app = nullptr;
    ProjectRecord *project = nullptr;
    // Held by pointer because it can't be built until start() has a peer, and because the peer's
    // handlers need it at a fixed address.
    std::unique_ptr<CreativeLibrary> library;

    // Returns false when no connection comes up, leaving app, project and library null; hence each
    // test that uses it checks the result first.
    bool start()
    {
        ConnectionModel *connection = rig.connectAppStoreConnect();
        if (!connection)
            return false;
        rig.appStoreConnect()->setClock(&rig.clock());
        // The routes are registered before the app model exists, so no request of the app can
        // arrive ahead of its handler.
        library = std::make_unique<CreativeLibrary>(*rig.appStoreConnect());
        AppModel::Services services = rig.services();
        services.connection = connection;
        app = &rig.makeApp(Screen::screenshots, services);
        project = rig.openLinkedSample();
        // These ids lead from a locale to its placements route. The loop sets none for other
        // locales, and the tests use "fr-FR" as a locale without one.
        for (LocaleRecord *locale : project->locales()) {
            if (locale->code() == QLatin1String("en-US"))
                locale->setVersionLocalizationID(QStringLiteral("vloc-en"));
            if (locale->code() == QLatin1String("de-DE"))
                locale->setVersionLocalizationID(QStringLiteral("vloc-de"));
        }
        rig.store().save();
        return true;
    }
    // The paths of the requests of that method and path; a path ending in "*" is a prefix.
    [[nodiscard]] QStringList requests(const QByteArray &method, const QString &path) const
    {
        const bool prefix = path.endsWith(QLatin1Char('*'));
        QStringList out;
        for (const RecordedRequest &request : rig.appStoreConnect()->requests()) {
            if (request.method == method && (prefix ? request.path.startsWith(path.chopped(1)) : request.path == path))
                out.append(request.path);
        }
        return out;
    }
};

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies rows for the one it
// is named after. Each test builds its own rig and model, so none depends on what another left
// behind.
class TestCreativeAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both placements as App Store Connect lists them: a header image with its thumbnail and a
    // search-results video still without one; the query asks for both types and their media.
    void listsBothPlacements()
    {
        Linked linked;
        QVERIFY(linked.start());
        linked.library->place("place-h", headerType, "vloc-en", "appAssetLibraryImages", "header.png", "PARENT_IN_REVIEW",
                              "https://is1.example/header/{w}x{h}bb.{f}");
        linked.library->place("place-s", searchType, "vloc-en", "appAssetLibraryVideos", "", "ASSET_PROCESSING");
        // A placement in the other localization, which must not show among the en-US cards.
        linked.library->place("place-de", headerType, "vloc-de", "appAssetLibraryImages", "kopf.png");

        // The locale may come before the application model (as QML sets them): the list is read once both are there.
        CreativeAssetsSectionModel creatives;
        // A spy counts from its construction on, so it is set up before the calls that can lead to
        // a signal.
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setLocale("en-US");
        creatives.setApp(linked.app);
        QVERIFY(settled.wait());
        QVERIFY(creatives.editable());
        QCOMPARE(creatives.note(), QString());

        const QList<RecordedRequest> reads =
            linked.rig.appStoreConnect()->requests("GET", "/v1/appStoreVersionLocalizations/vloc-en/placements");
        // Setting the locale without an app must not read anything, and setting the app must read
        // once; a second request here would mean both setters trigger one.
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.first().queryValue("filter[placementType]"), headerType + ',' + searchType);
        QCOMPARE(reads.first().queryValue("include"), QStringLiteral("image,video"));
        QCOMPARE(reads.first().queryValue("limit"), QStringLiteral("50"));

        const QList<CreativeCard> cards = creatives.cards();
        // The number of cards doesn't follow the number of placements: card 0 is the header and
        // card 1 the search results, filled or not. choose() and askRemove() take these indexes.
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0).title, QStringLiteral("Product page header"));
        // The template's {w}, {h} and {f} are filled in. At 480 wide, a 3840×1646 picture is
        // 205.75 high, and the expected 205 shows that the fraction is dropped, not rounded.
        QCOMPARE(cards.at(0).thumbnail, QUrl("https://is1.example/header/480x205bb.jpg"));
        QCOMPARE(cards.at(0).placeholder, QString());
        QCOMPARE(cards.at(0).fileLine, QStringLiteral("header.png · in review"));
        QVERIFY(!cards.at(0).video);
        QCOMPARE(cards.at(0).uploadTitle, QStringLiteral("Replace…"));
        QCOMPARE(cards.at(1).title, QStringLiteral("Search results"));
        // No thumbnail is available while the medium is being processed, so the placeholder tells
        // that apart from an empty place, which reads "None yet".
        QCOMPARE(cards.at(1).placeholder, QStringLiteral("Processing…"));
        QVERIFY(cards.at(1).video);
        // App Store Connect gave no file name: the medium's kind stands in.
        QCOMPARE(cards.at(1).fileLine, QStringLiteral("video · processing"));
        QCOMPARE(cards.at(1).requirement,
                 QStringLiteral("Image: 3:2 from 1920×1280 to 3840×2560, or 5244×2950 PNG to use it in both places. "
                                "Video: 3:2 from 1920×1280 to 3840×2560, 5–30 s, 30 or 60 fps."));

        // Another locale reads its own localization.
        creatives.setLocale("de-DE");
        QVERIFY(settled.wait());
        QCOMPARE(creatives.existing().size(), 1);
        QCOMPARE(creatives.existing().first().fileName, QStringLiteral("kopf.png"));
        // German has a header but no search results creative; the card is still there and offers
        // "Upload…" instead of "Replace…".
        QCOMPARE(creatives.cards().at(1).placeholder, QStringLiteral("None yet"));
        QCOMPARE(creatives.cards().at(1).uploadTitle, QStringLiteral("Upload…"));
    }

    void stateWords_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("words");
        QTest::newRow("processing") << "ASSET_PROCESSING" << "processing";
        QTest::newRow("failed") << "FAILED" << "failed";
        QTest::newRow("approved") << "PARENT_APPROVED" << "live with the version";
        QTest::newRow("in review") << "PARENT_IN_REVIEW" << "in review";
        QTest::newRow("waiting for review") << "PARENT_WAITING_FOR_REVIEW" << "in review";
        // An absent state and one that isn't recognised end in the same words. The next row shows
        // that matching is case-sensitive, so "parent_in_review" counts as unrecognised.
        QTest::newRow("missing") << "" << "ready to submit";
        QTest::newRow("other case is not known") << "parent_in_review" << "ready to submit";
    }
    void stateWords()
    {
        QFETCH(QString, state);
        QFETCH(QString, words);
        // stateText() is static, so the mapping is checked without a rig, a peer or a model.
        QCOMPARE(CreativeAssetsSectionModel::stateText(state), words);
    }

    // A failed read shows empty cards and says nothing.
    void failedReadShowsNothing()
    {
        Linked linked;
        QVERIFY(linked.start());
        // The queued 403 answers the model's first read in place of the registered handler.
        linked.rig.appStoreConnect()->enqueue("GET", "/v1/appStoreVersionLocalizations/vloc-en/placements",
                                              FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No access"));
        // With a placement in the library, an empty list can't be mistaken for a good read of an
        // empty localization.
        linked.library->place("place-h", headerType, "vloc-en", "appAssetLibraryImages", "header.png");
        CreativeAssetsSectionModel creatives;
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setApp(linked.app);
        creatives.setLocale("en-US");
        // settled also follows a read that failed; otherwise a view waiting for it would never
        // stop waiting.
        QVERIFY(settled.wait(10000));
        QVERIFY(creatives.existing().isEmpty());
        QCOMPARE(creatives.cards().at(0).placeholder, QStringLiteral("None yet"));
        QCOMPARE(creatives.error(), QString());
        QCOMPARE(creatives.message(), QString());
    }

    // A file of the wrong size is refused with its reason before anything is sent; one that
    // fits waits for the confirmation, and only "Upload" sends it. The placement then lists it.
    void uploadAfterConfirmation()
    {
        Linked linked;
        QVERIFY(linked.start());
        QTemporaryDir files;
        CreativeAssetsSectionModel creatives;
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setApp(linked.app);
        creatives.setLocale("en-US");
        QVERIFY(settled.wait());

        // A check that ends before the model awaits it settles inside choose(): signals are counted.
        qsizetype seen = settled.count();
        // One pixel row short of the required 3840×1646, so the check has to compare the size
        // exactly and not just the rounded ratio.
        creatives.choose(0, QUrl::fromLocalFile(writeImage(files, "short.jpg", {3840, 1645})));
        QTRY_VERIFY(settled.count() > seen);
        QCOMPARE(creatives.problems(),
                 QStringList{"3840×1645; product page header needs 3840×1646 (21:9), or 5244×2950 PNG to use it in both places."});
        // A refused file must not open the confirmation, because confirming is what starts the
        // upload.
        QVERIFY(!creatives.uploadShown());

        seen = settled.count();
        creatives.choose(0, QUrl::fromLocalFile(writeImage(files, "hero.png", {3840, 1646})));
        QTRY_VERIFY(settled.count() > seen);
        QVERIFY(creatives.problems().isEmpty());
        QVERIFY(creatives.uploadShown());
        const Confirmation asked = creatives.uploadConfirmation();
        QCOMPARE(asked.title, QStringLiteral("Upload this image to App Store Connect?"));
        // The same words whether or not the placement holds a creative now.
        QCOMPARE(asked.message, QStringLiteral("hero.png · 3840×1646 → Product page header · en-US, version ")
                                    + linked.project->version()
                                    + ". It replaces the current one and goes to review with the version.");
        QCOMPARE(asked.confirmTitle, QStringLiteral("Upload"));
        // Choosing and checking the file stay local; no medium is reserved before confirmUpload().
        QVERIFY(linked.requests("POST", "/v1/appAssetLibraryImages").isEmpty());

        creatives.confirmUpload();
        // These three hold as soon as confirmUpload() returns, before the event loop runs again,
        // so a second click finds the dialog closed and the section busy.
        QVERIFY(!creatives.uploadShown());
        QVERIFY(creatives.working());
        QVERIFY(!creatives.canAct());
        QTRY_VERIFY_WITH_TIMEOUT(!creatives.working(), 10000);
        QCOMPARE(creatives.error(), QString());
        QCOMPARE(creatives.message(), QStringLiteral("Uploaded to product page header. It goes to App Review with version ")
                                          + linked.project->version() + ".");
        // The library was empty, so the medium took number 1 and the placement number 2.
        QCOMPARE(linked.library->placed("vloc-en"), QStringList{"place-2 " + headerType + " hero.png"});
        QCOMPARE(creatives.cards().at(0).fileLine, QStringLiteral("hero.png · ready to submit"));
        QCOMPARE(creatives.cards().at(0).uploadTitle, QStringLiteral("Replace…"));

        // The next check clears the success sentence.
        seen = settled.count();
        // One pixel row below the 1920×1280 minimum for search results. It misses the 3:2 ratio as
        // well, yet a single problem is expected.
        creatives.choose(1, QUrl::fromLocalFile(writeImage(files, "odd.png", {1920, 1279})));
        QTRY_VERIFY(settled.count() > seen);
        QCOMPARE(creatives.message(), QString());
        QCOMPARE(creatives.problems().size(), 1);
    }

    // Replacing retires every earlier placement of that place, even when one of them can't go:
    // the upload still succeeds and the list shows the leftover beside the new one. The other
    // place is untouched. A video's sentence says Apple still processes it.
    void replaceRetiresTheOldPlacements()
    {
        Linked linked;
        QVERIFY(linked.start());
        linked.library->place("old-1", searchType, "vloc-en", "appAssetLibraryImages", "a.png");
        linked.library->place("old-2", searchType, "vloc-en", "appAssetLibraryImages", "b.png");
        linked.library->place("keep", headerType, "vloc-en", "appAssetLibraryImages", "header.png");
        // The first of the two old placements is the one that fails, so the test can tell whether
        // the model carries on to the second.
        linked.library->failingDeletes = {"old-1"};
        QTemporaryDir files;
        CreativeAssetsSectionModel creatives;
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setApp(linked.app);
        creatives.setLocale("en-US");
        QVERIFY(settled.wait());
        QCOMPARE(creatives.cards().at(1).uploadTitle, QStringLiteral("Replace…"));

        const QString path = files.filePath("loop.mp4");
        QFile movie(path);
        QVERIFY(movie.open(QIODevice::WriteOnly));
        // These bytes are no real movie. That is enough here because upload() is called directly
        // with the kind given, without going through choose() and its check.
        movie.write(QByteArray(4096, 'v'));
        movie.close();
        // upload() returns before the work is done. Its result is kept in a local variable while
        // the wait below lets the event loop carry the requests.
        auto uploading = creatives.upload(QUrl::fromLocalFile(path), CreativePlacement::searchResults, CreativeMedia::video);
        QTRY_VERIFY_WITH_TIMEOUT(!creatives.working(), 10000);
        QCOMPARE(creatives.error(), QString());
        QCOMPARE(creatives.message(), QStringLiteral("Uploaded to search results. Apple processes videos for a few "
                                                     "minutes. It goes to App Review with version ")
                                          + linked.project->version() + ".");
        // Both deletions are attempted although old-1 is refused. The extra parentheses keep the
        // preprocessor from splitting the braced list at its commas.
        QCOMPARE(linked.requests("DELETE", "/v1/appAssetLibraryPlacements/*"),
                 (QStringList{"/v1/appAssetLibraryPlacements/old-1", "/v1/appAssetLibraryPlacements/old-2"}));
        // The three seeded media took numbers 1 to 3 and the uploaded one 4, so the new placement
        // is place-5. It was appended last, after the two that stayed.
        QCOMPARE(linked.library->placed("vloc-en"),
                 (QStringList{"old-1 " + searchType + " a.png", "keep " + headerType + " header.png",
                              "place-5 " + searchType + " loop.mp4"}));
        // The model's own list agrees with the peer: the leftover old-1, the untouched header and
        // the new video.
        QCOMPARE(creatives.existing().size(), 3);
    }

    // Removing deletes the placement only; a failed removal keeps the list and the earlier
    // success sentence beside App Store Connect's own.
    void removal()
    {
        Linked linked;
        QVERIFY(linked.start());
        linked.library->place("place-h", headerType, "vloc-en", "appAssetLibraryVideos", "intro.mov");
        // Its medium is media-2, because the header's video took media-1. That id is looked up
        // after the removal.
        linked.library->place("place-s", searchType, "vloc-en", "appAssetLibraryImages", "search.png");
        linked.library->failingDeletes = {"place-h"};
        CreativeAssetsSectionModel creatives;
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setApp(linked.app);
        creatives.setLocale("en-US");
        QVERIFY(settled.wait());

        // Index 1 is the search results card. Asking only opens the confirmation; nothing is
        // deleted until confirmRemoval().
        creatives.askRemove(1);
        QVERIFY(creatives.removeShown());
        const Confirmation asked = creatives.removeConfirmation();
        QCOMPARE(asked.title, QStringLiteral("Remove this image from version ") + linked.project->version() + "?");
        QCOMPARE(asked.message, QStringLiteral("Search results · en-US. It stays in your Asset Library in App Store Connect."));
        QVERIFY(asked.destructive);
        creatives.confirmRemoval();
        QVERIFY(!creatives.removeShown());
        QTRY_VERIFY_WITH_TIMEOUT(!creatives.working(), 10000);
        QCOMPARE(creatives.message(), QStringLiteral("Removed from search results. It stays in your Asset Library."));
        QCOMPARE(linked.library->placed("vloc-en"), QStringList{"place-h " + headerType + " intro.mov"});
        // The image itself stays in the library.
        QVERIFY(linked.library->media.contains(QStringLiteral("media-2")));
        QCOMPARE(creatives.existing().size(), 1);
        // Counted after the successful removal has finished, so any read that followed it is
        // already included and the comparison further down covers the refused removal alone.
        const qsizetype readsBefore = linked.requests("GET", "/v1/appStoreVersionLocalizations/vloc-en/placements").size();

        creatives.askRemove(0);
        QCOMPARE(creatives.removeConfirmation().title,
                 QStringLiteral("Remove this video from version ") + linked.project->version() + "?");
        creatives.confirmRemoval();
        QTRY_VERIFY_WITH_TIMEOUT(!creatives.working(), 10000);
        // The model puts its own words before the error's title and detail, "Locked" and "The
        // placement is in review.".
        QCOMPARE(creatives.error(), QStringLiteral("App Store Connect refused this: Locked: The placement is in review."));
        QCOMPARE(creatives.message(), QStringLiteral("Removed from search results. It stays in your Asset Library."));
        QCOMPARE(creatives.existing().size(), 1);
        // A refused removal changes nothing on the peer, so the list is kept as it is without
        // another read.
        QCOMPARE(linked.requests("GET", "/v1/appStoreVersionLocalizations/vloc-en/placements").size(), readsBefore);

        // Cancelling asks nothing of App Store Connect.
        creatives.askRemove(0);
        creatives.cancelRemoval();
        QVERIFY(!creatives.removeShown());
        // One deletion succeeded and one was refused, which makes two; the cancelled one must not
        // add a third.
        QCOMPARE(linked.requests("DELETE", "/v1/appAssetLibraryPlacements/*").size(), 2);
    }

    // A failed upload shows App Store Connect's sentence and leaves the list as it was; an
    // unreadable file shows the file's own reason and sends nothing.
    void uploadFailures()
    {
        Linked linked;
        QVERIFY(linked.start());
        linked.library->place("place-h", headerType, "vloc-en", "appAssetLibraryImages", "header.png");
        QTemporaryDir files;
        CreativeAssetsSectionModel creatives;
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setApp(linked.app);
        creatives.setLocale("en-US");
        QVERIFY(settled.wait());
        // Taken before the failing upload, so the list can be compared as a whole and not just by
        // its size.
        const QList<CreativeAsset> before = creatives.existing();

        // Reserving and sending the medium succeed; the refusal comes at the last step, when the
        // placement is created.
        linked.rig.appStoreConnect()->enqueue("POST", "/v1/appAssetLibraryPlacements",
                                              FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Invalid",
                                                                                 "The version can't take creatives."));
        auto failing = creatives.upload(QUrl::fromLocalFile(writeImage(files, "hero.png", {3840, 1646})),
                                        CreativePlacement::header, CreativeMedia::image);
        QTRY_VERIFY_WITH_TIMEOUT(!creatives.working(), 10000);
        QCOMPARE(creatives.error(), QStringLiteral("App Store Connect refused this: Invalid: The version can't take creatives."));
        QCOMPARE(creatives.message(), QString());
        QCOMPARE(creatives.existing(), before);
        // The old header may be retired only once its replacement exists. Deleting first would
        // leave the place empty after a failure like this one.
        QVERIFY(linked.requests("DELETE", "/v1/appAssetLibraryPlacements/*").isEmpty());

        auto missing = creatives.upload(QUrl::fromLocalFile(files.filePath("gone.png")), CreativePlacement::header,
                                        CreativeMedia::image);
        QTRY_VERIFY(!creatives.working());
        QCOMPARE(creatives.error(), QStringLiteral("No such file or directory"));
        // The single reservation belongs to the first upload. The missing file fails when it is
        // opened, before anything is reserved for it.
        QCOMPARE(linked.requests("POST", "/v1/appAssetLibraryImages").size(), 1);
    }

    // Without an app id, a version localization or a client the upload does nothing at all.
    void uploadNeedsAppLocalizationAndClient_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("app id") << "app id";
        QTest::newRow("localization") << "localization";
    }
    void uploadNeedsAppLocalizationAndClient()
    {
        QFETCH(QString, missing);
        Linked linked;
        QVERIFY(linked.start());
        QTemporaryDir files;
        CreativeAssetsSectionModel creatives;
        creatives.setApp(linked.app);
        // start() gives "fr-FR" no version localization, so there is nothing the new placement
        // could attach to.
        creatives.setLocale(missing == "localization" ? "fr-FR" : "en-US");
        // The id is cleared after the model has its app and locale, so the model can't rely on
        // what it found when they were set.
        if (missing == "app id")
            linked.project->setAscAppID(std::nullopt);
        // The check needs neither an app id nor a localization, so the confirmation still opens;
        // confirming it is the step that must do nothing.
        creatives.choose(0, QUrl::fromLocalFile(writeImage(files, "hero.png", {3840, 1646})));
        QTRY_VERIFY(creatives.uploadShown());
        creatives.confirmUpload();
        QVERIFY(!creatives.working());
        QCOMPARE(creatives.error(), QString());
        QCOMPARE(creatives.message(), QString());
        // Proving that nothing was sent takes some time for a stray request to arrive; without the
        // wait the next line could pass too early.
        QTest::qWait(100);
        QVERIFY(linked.requests("GET", "/v1/apps/" + appID + "/assetLibrary").isEmpty());
    }

    // Changing the locale drops the last locale's list at once: an upload made before the new
    // list arrives must not retire the other locale's creative.
    void anotherLocalesListIsNeverRetired()
    {
        Linked linked;
        QVERIFY(linked.start());
        linked.library->place("place-en", headerType, "vloc-en", "appAssetLibraryImages", "english.png");
        QTemporaryDir files;
        CreativeAssetsSectionModel creatives;
        QSignalSpy settled(&creatives, &CreativeAssetsSectionModel::settled);
        creatives.setApp(linked.app);
        creatives.setLocale("en-US");
        QVERIFY(settled.wait());
        QCOMPARE(creatives.existing().size(), 1);

        // Holds back the first German read for 1.5 seconds, which leaves room to upload while the
        // model doesn't yet know what that locale has.
        linked.library->slowReads.insert("vloc-de", 1500);
        creatives.setLocale("de-DE");
        // Checked right after the call, with no wait: the English list has to go inside
        // setLocale() and not when the German one arrives. Otherwise the upload below would take
        // place-en for the creative to replace.
        QVERIFY(creatives.existing().isEmpty());
        auto uploading = creatives.upload(QUrl::fromLocalFile(writeImage(files, "deutsch.png", {3840, 1646})),
                                          CreativePlacement::header, CreativeMedia::image);
        QTRY_VERIFY_WITH_TIMEOUT(!creatives.working(), 10000);
        QCOMPARE(creatives.error(), QString());
        QVERIFY(linked.requests("DELETE", "/v1/appAssetLibraryPlacements/*").isEmpty());
        QCOMPARE(linked.library->placed("vloc-en"), QStringList{"place-en " + headerType + " english.png"});
        // The list may still be on its way when the upload ends, so this keeps trying until the
        // new German creative is in it.
        QTRY_COMPARE(creatives.existing().size(), 1);
        QCOMPARE(creatives.existing().first().fileName, QStringLiteral("deutsch.png"));
    }

    // Each row breaks a single condition and leaves the others in order, so the note can be traced
    // to one cause. An empty planned version means the project's own is left as it was.
    void notes_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("note");
        QTest::newRow("not linked") << false << true << "" << true << "en-US"
                                    << "Connect App Store Connect to add header and search results images.";
        // This row and the next differ just in the planned version: with one set, the note names
        // it and asks for a push; without one, it gives the general sentence.
        QTest::newRow("unpushed version") << true << false << "2.5" << true << "en-US"
                                          << "Push 2.5 first; these belong to a version in App Store Connect.";
        QTest::newRow("version not being prepared") << true << false << "" << true << "en-US"
                                                    << "These can only change on a version that's being prepared.";
        QTest::newRow("not connected") << true << true << "" << false << "en-US"
                                       << "These can only change on a version that's being prepared.";
        QTest::newRow("no version localization") << true << true << "" << true << "fr-FR"
                                                 << "These can only change on a version that's being prepared.";
    }
    // What keeps the section from changing anything, and the one note that says so.
    void notes()
    {
        QFETCH(bool, linked);
        QFETCH(bool, editable);
        QFETCH(QString, planned);
        QFETCH(bool, connected);
        QFETCH(QString, locale);
        QFETCH(QString, note);
        // Built on the bare rig instead of Linked, since the notes need no peer or library and one
        // row has to start without a connection.
        ScreenRig rig;
        // Set before makeApp(), so the app model starts out with this connection state.
        rig.connection.connected = connected;
        AppModel &app = rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        // Only "en-US" gets an id, which is what makes the "fr-FR" row the one without a version
        // localization.
        for (LocaleRecord *record : project->locales()) {
            if (record->code() == QLatin1String("en-US"))
                record->setVersionLocalizationID(QStringLiteral("vloc-en"));
        }
        if (!linked)
            project->setAscAppID(std::nullopt);
        project->setAscVersionEditable(editable);
        if (!planned.isEmpty())
            project->setPlannedVersion(planned);
        CreativeAssetsSectionModel creatives;
        creatives.setApp(&app);
        creatives.setLocale(locale);
        // True in each row straight after the setters, without waiting for settled: what blocks
        // editing is known from local state and needs no answer from a server.
        QVERIFY(!creatives.editable());
        QVERIFY(!creatives.canAct());
        QCOMPARE(creatives.note(), note);
    }
};

// Supplies main() with the application object and the event loop that signals and network requests
// need. The moc file is included below because the Q_OBJECT class is declared in a .cpp and not in
// a header.
QTEST_MAIN(TestCreativeAssets)
#include "tst_creativeassets.moc"
