#include "LoopbackWriter.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

ScriptedAnswer documentOf(const QJsonObject &data, int status = 200)
{
    return ScriptedAnswer::json(status, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
}

QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value("data").toObject();
}

} // namespace

// The app's asset library and the creative placements of a version localization. The API
// description the fake carries predates these operations, so their routes are served as undescribed.
class TestCreativesAPI : public QObject
{
    Q_OBJECT

    LoopbackWriter m_rig;
    // The states an image reads as after its commit, one per read; the last one repeats.
    QStringList m_states;
    QJsonValue m_stateDetails;
    QStringList m_deleted;
    QStringList m_failingDeletes;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_rig.start());
        m_states = {"COMPLETE"};
        m_stateDetails = QJsonValue();
        m_deleted.clear();
        m_failingDeletes.clear();
        FakeAppStoreConnect &peer = *m_rig.peer;
        const QString base = peer.baseURL().toString();
        peer.handleUndescribed("GET", "/v1/apps/app-1/assetLibrary", [](const RecordedRequest &) {
            return documentOf({{"type", "appAssetLibraries"}, {"id", "lib-1"}});
        });
        peer.handleUndescribed("POST", "/v1/appAssetLibraryImages", [base](const RecordedRequest &request) {
            const qint64 size = bodyOf(request).value("attributes").toObject().value("fileSize").toInteger();
            const QJsonArray operations{QJsonObject{{"url", base + "/library-upload/img-1"}, {"offset", 0}, {"length", size}}};
            return documentOf({{"type", "appAssetLibraryImages"}, {"id", "img-1"},
                               {"attributes", QJsonObject{{"uploadOperations", operations}}}}, 201);
        });
        peer.handleOpen("PUT", "/library-upload/*", [](const RecordedRequest &) { return ScriptedAnswer::text(200, {}); });
        peer.handleUndescribed("PATCH", "/v1/appAssetLibraryImages/img-1", [](const RecordedRequest &) {
            return documentOf({{"type", "appAssetLibraryImages"}, {"id", "img-1"}});
        });
        peer.handleUndescribed("GET", "/v1/appAssetLibraryImages/img-1", [this](const RecordedRequest &) {
            const QString state = m_states.size() > 1 ? m_states.takeFirst() : m_states.first();
            QJsonObject attributes{{"state", state}};
            if (!m_stateDetails.isNull())
                attributes.insert("stateDetails", m_stateDetails);
            return documentOf({{"type", "appAssetLibraryImages"}, {"id", "img-1"}, {"attributes", attributes}});
        });
        peer.handleUndescribed("POST", "/v1/appAssetLibraryPlacements", [](const RecordedRequest &) {
            return documentOf({{"type", "appAssetLibraryPlacements"}, {"id", "place-new"}}, 201);
        });
        peer.handleUndescribed("DELETE", "/v1/appAssetLibraryPlacements/*", [this](const RecordedRequest &request) {
            const QString id = request.path.section('/', -1);
            m_deleted.append(id);
            return m_failingDeletes.contains(id) ? FakeAppStoreConnect::errorDocument(409, "STATE_ERROR", "Locked", "no")
                                                 : FakeAppStoreConnect::noContent();
        });
    }
    void cleanup() { m_rig.stop(); }

    // The requests in order and their bodies; the old placements of the same place go, one that
    // fails to go is passed over, and another place's stays.
    void uploadPlacesThenRetires()
    {
        m_failingDeletes = {"old-1"};
        const QList<CreativeAsset> existing{
            {.id = "old-1", .placement = CreativePlacement::header, .fileName = "a.png"},
            {.id = "old-search", .placement = CreativePlacement::searchResults, .fileName = "b.png"},
            {.id = "old-2", .placement = CreativePlacement::header, .fileName = "c.png"}};
        const auto placed = QCoro::waitFor(m_rig.writer->uploadCreative(QByteArray(5000, 'x'), "nobi-header-en-US.png",
                                                                        CreativeMedia::image, "app-1", "vloc-1",
                                                                        CreativePlacement::header, existing));
        QVERIFY2(placed, placed ? "" : qPrintable(outcome(placed.error())));
        QCOMPARE(*placed, QStringLiteral("place-new"));
        QCOMPARE(m_deleted, (QStringList{"old-1", "old-2"}));

        QStringList order;
        for (const RecordedRequest &request : m_rig.requests())
            order.append(QString::fromLatin1(request.method) + ' ' + request.path);
        QCOMPARE(order, (QStringList{"GET /v1/apps/app-1/assetLibrary", "POST /v1/appAssetLibraryImages",
                                     "PATCH /v1/appAssetLibraryImages/img-1", "GET /v1/appAssetLibraryImages/img-1",
                                     "POST /v1/appAssetLibraryPlacements", "DELETE /v1/appAssetLibraryPlacements/old-1",
                                     "DELETE /v1/appAssetLibraryPlacements/old-2"}));
        const QList<RecordedRequest> requests = m_rig.requests();
        const QJsonObject reserve = bodyOf(requests.at(1));
        QCOMPARE(reserve.value("attributes").toObject(),
                 (QJsonObject{{"fileName", "nobi-header-en-US.png"}, {"fileSize", 5000}, {"category", "CREATIVE_ASSETS"}}));
        QCOMPARE(reserve.value("relationships").toObject().value("assetLibrary").toObject().value("data").toObject(),
                 (QJsonObject{{"type", "appAssetLibraries"}, {"id", "lib-1"}}));
        QCOMPARE(bodyOf(requests.at(2)).value("attributes").toObject(), (QJsonObject{{"uploaded", true}}));
        QCOMPARE(requests.at(3).queryValue("fields[appAssetLibraryImages]"), QStringLiteral("state,stateDetails"));
        const QJsonObject placement = bodyOf(requests.at(4));
        QCOMPARE(placement.value("attributes").toObject().value("placementType").toString(), QStringLiteral("PRODUCT_PAGE_HEADER_ASSET"));
        QCOMPARE(placement.value("relationships").toObject().value("image").toObject().value("data").toObject(),
                 (QJsonObject{{"type", "appAssetLibraryImages"}, {"id", "img-1"}}));
        QCOMPARE(placement.value("relationships").toObject().value("appStoreVersionLocalization").toObject().value("data").toObject(),
                 (QJsonObject{{"type", "appStoreVersionLocalizations"}, {"id", "vloc-1"}}));
    }

    void processing_data()
    {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("reads");
        QTest::newRow("done after waiting") << QStringList{"AWAITING_UPLOAD", "UPLOAD_COMPLETE", "PROCESSING"}
                                            << "placed" << 3;
        QTest::newRow("still processing: placed after fifteen reads") << QStringList{"UPLOAD_COMPLETE"} << "placed" << 15;
        QTest::newRow("failed") << QStringList{"FAILED"} << "Apple couldn't process nobi.png. Too small" << 1;
    }
    // Reads until a state other than the upload's own, at most fifteen times for an image, waiting
    // 1 s five times and 3 s after that; a failure ends the upload before any placement.
    void processing()
    {
        QFETCH(QStringList, states);
        QFETCH(QString, result);
        QFETCH(int, reads);
        m_states = states;
        m_stateDetails = QJsonArray{"Too small"};
        const qsizetype waitedBefore = m_rig.sleeper.waits().size();
        const auto placed = QCoro::waitFor(m_rig.writer->uploadCreative(QByteArray(10, 'x'), "nobi.png", CreativeMedia::image,
                                                                        "app-1", "vloc-1", CreativePlacement::searchResults,
                                                                        {}));
        QCOMPARE(placed ? QStringLiteral("placed") : placed.error().detail(), result);
        QCOMPARE(m_rig.peer->requests("GET", "/v1/appAssetLibraryImages/img-1").size(), reads);
        QCOMPARE(m_rig.peer->requests("POST", "/v1/appAssetLibraryPlacements").size(), placed ? 1 : 0);
        if (reads == 15) {
            QList<double> waits(5, 1.0);
            waits.append(QList<double>(10, 3.0));
            QCOMPARE(m_rig.sleeper.waits().mid(waitedBefore), waits);
        }
    }

    // Both placements of a localization with their media: a video shows its preview frame, a
    // medium without a name reads as its kind, a placement of another type is left out.
    void readsThePlacements()
    {
        const QJsonArray data{
            QJsonObject{{"type", "appAssetLibraryPlacements"}, {"id", "p-h"},
                        {"attributes", QJsonObject{{"placementType", "PRODUCT_PAGE_HEADER_ASSET"}, {"state", "PARENT_APPROVED"}}},
                        {"relationships", QJsonObject{{"image", QJsonObject{{"data", QJsonObject{{"type", "appAssetLibraryImages"}, {"id", "img-1"}}}}}}}},
            QJsonObject{{"type", "appAssetLibraryPlacements"}, {"id", "p-s"},
                        {"attributes", QJsonObject{{"placementType", "APP_STORE_SEARCH_RESULTS_ASSET"}}},
                        {"relationships", QJsonObject{{"video", QJsonObject{{"data", QJsonObject{{"type", "appAssetLibraryVideos"}, {"id", "vid-1"}}}}}}}},
            QJsonObject{{"type", "appAssetLibraryPlacements"}, {"id", "p-x"},
                        {"attributes", QJsonObject{{"placementType", "SOMETHING_NEW"}}}}};
        const QJsonArray included{
            QJsonObject{{"type", "appAssetLibraryImages"}, {"id", "img-1"},
                        {"attributes", QJsonObject{{"imageAsset", QJsonObject{{"templateUrl", "https://is1.example/a/{w}x{h}.{f}"}}}}}},
            QJsonObject{{"type", "appAssetLibraryVideos"}, {"id", "vid-1"},
                        {"attributes", QJsonObject{{"fileName", "loop.mov"},
                                                   {"previewFrameImage", QJsonObject{{"image", QJsonObject{
                                                       {"templateUrl", "https://is1.example/v/{w}x{h}.{f}"},
                                                       {"width", 1920}, {"height", 1280}}}}}}}}};
        m_rig.peer->handleUndescribed("GET", "/v1/appStoreVersionLocalizations/vloc-1/placements", [&](const RecordedRequest &) {
            return ScriptedAnswer::json(200, QJsonDocument(QJsonObject{{"data", data}, {"included", included}}).toJson());
        });
        const auto read = QCoro::waitFor(m_rig.writer->creativeAssets("vloc-1"));
        QVERIFY2(read, read ? "" : qPrintable(outcome(read.error())));
        // Without the image's size, the header's own proportions give the thumbnail's height.
        const QList<CreativeAsset> expected{
            {.id = "p-h", .placement = CreativePlacement::header, .media = CreativeMedia::image, .mediaID = "img-1",
             .fileName = "image", .state = "PARENT_APPROVED", .thumbnailURL = QUrl("https://is1.example/a/480x205.jpg")},
            {.id = "p-s", .placement = CreativePlacement::searchResults, .media = CreativeMedia::video, .mediaID = "vid-1",
             .fileName = "loop.mov", .state = "", .thumbnailURL = QUrl("https://is1.example/v/480x320.jpg")}};
        QCOMPARE(*read, expected);
        const RecordedRequest request = m_rig.peer->requests("GET", "/v1/appStoreVersionLocalizations/vloc-1/placements").first();
        QCOMPARE(request.queryValue("filter[placementType]"), QStringLiteral("PRODUCT_PAGE_HEADER_ASSET,APP_STORE_SEARCH_RESULTS_ASSET"));
        QCOMPARE(request.queryValue("include"), QStringLiteral("image,video"));
        QCOMPARE(request.queryValue("fields[appAssetLibraryPlacements]"), QStringLiteral("placementType,mediaType,state,image,video"));
        QCOMPARE(request.queryValue("fields[appAssetLibraryImages]"), QStringLiteral("fileName,imageAsset,state"));
        QCOMPARE(request.queryValue("fields[appAssetLibraryVideos]"), QStringLiteral("fileName,previewFrameImage,state"));
    }

    // The app model answers a localization's placements as App Store Connect does: both kinds of
    // media included, a video by its preview frame, and none of another localization's.
    void readsThePlacementsOfTheModel()
    {
        FakeASCAppModel &model = *m_rig.model;
        model.addApp("app-9", QJsonObject{{"name", "Squares"}, {"bundleId", "com.example.squares"}, {"primaryLocale", "en-US"}});
        model.addVersion("app-9", "ver-9", QJsonObject{{"versionString", "1.0"}});
        model.addVersionLocalization("ver-9", "vloc-9", QJsonObject{{"locale", "en-US"}});
        model.addVersionLocalization("ver-9", "vloc-de", QJsonObject{{"locale", "de-DE"}});
        model.addCreativePlacement("vloc-9", "place-h", "PRODUCT_PAGE_HEADER_ASSET", "IMAGE", "header.png");
        model.addCreativePlacement("vloc-9", "place-s", "APP_STORE_SEARCH_RESULTS_ASSET", "VIDEO", "loop.mov");
        model.addCreativePlacement("vloc-de", "place-de", "PRODUCT_PAGE_HEADER_ASSET", "IMAGE", "kopf.png");
        const auto read = QCoro::waitFor(m_rig.writer->creativeAssets("vloc-9"));
        QVERIFY2(read, read ? "" : qPrintable(outcome(read.error())));
        QCOMPARE(read->size(), 2);
        const CreativeAsset &header = read->at(0);
        QCOMPARE(header.placement, CreativePlacement::header);
        QCOMPARE(header.media, CreativeMedia::image);
        QCOMPARE(header.mediaID, std::optional<QString>("place-h-media"));
        QCOMPARE(header.fileName, QStringLiteral("header.png"));
        QCOMPARE(header.state, QStringLiteral("PREPARE_FOR_SUBMISSION"));
        QCOMPARE(header.thumbnailURL->path(), QStringLiteral("/image/thumb/PurpleSource221/v4/place-h/480x205bb.jpg"));
        const CreativeAsset &search = read->at(1);
        QCOMPARE(search.media, CreativeMedia::video);
        QCOMPARE(search.fileName, QStringLiteral("loop.mov"));
        QCOMPARE(search.thumbnailURL->path(), QStringLiteral("/image/thumb/PurpleSource221/v4/place-s/480x205bb.jpg"));
    }

    // An app without an asset library: nothing is reserved.
    void noLibraryStopsFirst()
    {
        m_rig.peer->handleUndescribed("GET", "/v1/apps/app-1/assetLibrary",
                                      [](const RecordedRequest &) { return ScriptedAnswer::json(200, R"({"data":[]})"); });
        const auto placed = QCoro::waitFor(m_rig.writer->uploadCreative(QByteArray(10, 'x'), "nobi.png", CreativeMedia::image,
                                                                        "app-1", "vloc-1", CreativePlacement::header, {}));
        QVERIFY(!placed);
        QCOMPARE(outcome(placed.error()), QStringLiteral("decoding: no asset library"));
        QVERIFY(m_rig.peer->requests("POST", "/v1/appAssetLibraryImages").isEmpty());
    }
};

QTEST_MAIN(TestCreativesAPI)
#include "tst_creativesapi.moc"
