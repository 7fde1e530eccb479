/*
 * Shows the creative assets section in a QML stage, drives its model through failures and
 * removals, and compares the result with golden pictures. linkedApp() builds a rig whose App Store
 * Connect answers from scripted handlers, and the model found on the stage's root object reads its
 * placements from them. Since those answers arrive through the event loop, tests wait for the
 * model to fill before they act on it. linkedApp() has to run before the rig is used, because it
 * creates the rig; the locked case makes one of its own without a connection.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "screenshots/CreativeAssetsSectionModel.h"
#include "studio/CreativeNobiSheetModel.h"

#include "FakeAppStoreConnect.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The path is joined at compile time from the source directory, so the pictures are found whatever
// directory the test is run from.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/creative");
}

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/CreativeAssetsStage.qml"));
}

// The vloc-en in this path is the id linkedApp() gives to en-US. Change one without the other and
// the section asks for a path that has no handler here.
const QString placementsPath = QStringLiteral("/v1/appStoreVersionLocalizations/vloc-en/placements");

// A header picture as App Store Connect's image host would give it: a gradient with a title bar.
void writeThumbnail(const QString &path)
{
    // 480 × 205 keeps the shape of the 3840 × 1646 asset that placements() describes: 3840 / 8 =
    // 480 and 1646 / 8 = 205.75, cut to 205.
    QImage image(QSize(480, 205), QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 205);
    gradient.setColorAt(0, QColor("#2B1B4A"));
    gradient.setColorAt(1, QColor("#FF8A5B"));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#FFFFFF"));
    painter.drawRoundedRect(QRectF(28, 70, 190, 22), 6, 6);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawRoundedRect(QRectF(28, 102, 130, 14), 5, 5);
    painter.setBrush(QColor("#F7F5F0"));
    painter.drawRoundedRect(QRectF(300, 24, 80, 170), 14, 14);
    painter.drawRoundedRect(QRectF(390, 44, 70, 150), 12, 12);
    // Drawing is finished before the image is encoded, while the painter no longer holds it.
    painter.end();
    image.save(path, "JPG", 90);
}

// The placements of en-US: a header image in review with its thumbnail, a search-results video
// still processing.
ScriptedAnswer placements(const QString &templateURL)
{
    // The relation's key depends on the medium, "image" or "video", so it is passed in. The type
    // and id under it point to the entry in "included" that carries the file name.
    const auto placement = [](const QString &id, const QString &type, const QString &state, const QString &relation,
                              const QString &mediaType, const QString &mediaID) {
        return QJsonObject{{"type", "appAssetLibraryPlacements"},
                           {"id", id},
                           {"attributes", QJsonObject{{"placementType", type}, {"state", state}}},
                           {"relationships",
                            QJsonObject{{relation, QJsonObject{{"data", QJsonObject{{"type", mediaType}, {"id", mediaID}}}}}}}};
    };
    const QJsonArray data{placement("place-h", "PRODUCT_PAGE_HEADER_ASSET", "PARENT_IN_REVIEW", "image",
                                    "appAssetLibraryImages", "img-1"),
                          placement("place-s", "APP_STORE_SEARCH_RESULTS_ASSET", "ASSET_PROCESSING", "video",
                                    "appAssetLibraryVideos", "vid-1")};
    // Joined to the placements by type and id: place-h finds img-1, place-s finds vid-1. The video
    // has a file name but no imageAsset, so its card has no picture to load.
    const QJsonArray included{
        QJsonObject{{"type", "appAssetLibraryImages"},
                    {"id", "img-1"},
                    {"attributes", QJsonObject{{"fileName", "foodcal-header-en-US.png"},
                                               {"imageAsset", QJsonObject{{"templateUrl", templateURL},
                                                                          {"width", 3840},
                                                                          {"height", 1646}}}}}},
        QJsonObject{{"type", "appAssetLibraryVideos"},
                    {"id", "vid-1"},
                    {"attributes", QJsonObject{{"fileName", "search-loop.mov"}}}}};
    return ScriptedAnswer::json(200, QJsonDocument(QJsonObject{{"data", data}, {"included", included}})
                                         .toJson(QJsonDocument::Compact));
}

} // namespace

// The temporary folder lasts for the whole run, while the rig is made anew by each test that calls
// linkedApp() and dropped in cleanup().
class TestCreativeAssetsViews : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<ScreenRig> m_rig;

    // The sample project linked and connected, en-US with a version localization whose
    // placements are the two above.
    AppModel *linkedApp()
    {
        m_rig = std::make_unique<ScreenRig>();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        // The null travels up to QVERIFY(linkedApp()), which ends the test there instead of
        // letting it go on without a peer.
        if (!connection)
            return nullptr;
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        const QString thumbnail = m_files.filePath("header-{w}x{h}.{f}");
        writeThumbnail(m_files.filePath("header-480x205.jpg"));
        // Full encoding turns the braces into %7B and %7D, which would hide the placeholders. They
        // are put back by hand: header-%7Bw%7Dx%7Bh%7D.%7Bf%7D becomes header-{w}x{h}.{f}, and the
        // rest of the path stays encoded. With w = 480, h = 205 and f = jpg it names the thumbnail
        // written above.
        const QString templateURL = QUrl::fromLocalFile(thumbnail).toString(QUrl::FullyEncoded)
                                        .replace("%7Bw%7D", "{w}").replace("%7Bh%7D", "{h}").replace("%7Bf%7D", "{f}");
        // The URL is captured by value because the handler runs long after this function has
        // returned. It gives the same two placements on each read, also after a DELETE has been
        // answered with success.
        m_rig->appStoreConnect()->handleUndescribed("GET", placementsPath,
                                                    [templateURL](const RecordedRequest &) { return placements(templateURL); });
        // The header's placement is in review and can't go.
        m_rig->appStoreConnect()->handleUndescribed("DELETE", "/v1/appAssetLibraryPlacements/*", [](const RecordedRequest &request) {
            return request.path.endsWith("/place-h")
                ? FakeAppStoreConnect::errorDocument(409, "STATE_ERROR", "Locked", "The placement is in review.")
                : FakeAppStoreConnect::noContent();
        });
        AppModel::Services services = m_rig->services();
        // The connection has to be in the services before makeApp() receives them.
        services.connection = connection;
        AppModel &app = m_rig->makeApp(Screen::screenshots, services);
        ProjectRecord *project = m_rig->openLinkedSample();
        for (LocaleRecord *locale : project->locales()) {
            if (locale->code() == QLatin1String("en-US"))
                locale->setVersionLocalizationID(QStringLiteral("vloc-en"));
        }
        m_rig->store().save();
        return &app;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_files.isValid()); }
    void cleanup() { m_rig.reset(); }

    // The row name is also the golden file's name: creatives-dark-620 is compared with
    // creatives-dark-620.png. Renaming a row means renaming its picture.
    void renders_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("creatives-light-980") << false << 980;
        QTest::newRow("creatives-dark-980") << true << 980;
        QTest::newRow("creatives-light-620") << false << 620;
        QTest::newRow("creatives-dark-620") << true << 620;
    }
    // Both cards filled (an image with its thumbnail, a processing video with its badge), a
    // refused file's problem, a removal's sentence and a failure's sentence.
    void renders()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QVERIFY(linkedApp());
        auto view = m_rig->show(stage(), {width, 600}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                {{"locale", "en-US"}});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<CreativeAssetsSectionModel *>();
        QVERIFY(model);
        // The removals below address cards by index, so both placements must have arrived first.
        QTRY_COMPARE(model->existing().size(), 2);

        // A refused file, then a removal that goes through and one App Store Connect refuses.
        QSignalSpy settled(model, &CreativeAssetsSectionModel::settled);
        // One row short of 1920 × 1280, so the picture just misses the 3:2 shape.
        QImage wrong(QSize(1920, 1279), QImage::Format_RGB32);
        wrong.fill(Qt::gray);
        wrong.save(m_files.filePath("search.jpg"));
        model->choose(1, QUrl::fromLocalFile(m_files.filePath("search.jpg")));
        // The first check loads the picture and video readers: slow on a busy machine. A check that
        // ends before the model awaits it settles inside choose(), so the signal is counted.
        QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), 20000);
        // Index 1 is place-s, whose DELETE is answered with success; index 0 is place-h, which
        // gets the 409. Waiting for working() to end keeps the second removal from starting during
        // the first.
        model->askRemove(1);
        model->confirmRemoval();
        QTRY_VERIFY(!model->message().isEmpty() && !model->working());
        model->askRemove(0);
        model->confirmRemoval();
        QTRY_VERIFY(!model->error().isEmpty() && !model->working());
        // The sentence is put together from a fixed opening and the title and detail of the 409
        // document scripted in linkedApp().
        QCOMPARE(model->error(), QStringLiteral("App Store Connect refused this: Locked: The placement is in review."));
        // The refused file's problem has outlived both removals, so the picture shows it together
        // with the message and the error.
        QCOMPARE(model->problems().size(), 1);

        // Comes after the last text has arrived, as those texts add to the height that the golden
        // picture records.
        ScreenRig::fitToContent(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), QString::fromLatin1(QTest::currentDataTag()) + ".png");
    }

    // A project whose version is not being prepared: the note, empty cards, every button off.
    void rendersLocked()
    {
        ScreenRig rig;
        rig.makeApp(Screen::screenshots);
        ProjectRecord *project = rig.openLinkedSample();
        project->setAscVersionEditable(false);
        project->setPlannedVersion(QStringLiteral("2.5"));
        auto view = rig.show(stage(), {980, 600}, ScreenRig::Scheme::light, {{"locale", "en-US"}});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<CreativeAssetsSectionModel *>();
        QVERIFY(model);
        // The 2.5 comes from the planned version set above.
        QCOMPARE(model->note(), QStringLiteral("Push 2.5 first; these belong to a version in App Store Connect."));
        ScreenRig::fitToContent(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "creatives-locked-light-980.png");
        // A picture shows only how the buttons look; this checks that they are really disabled.
        QVERIFY(!ScreenRig::find(*view, "designCreativesButton")->isEnabled());
        QVERIFY(!ScreenRig::find(*view, "uploadHeaderButton")->isEnabled());
    }

    // "✦ Design with Nobi" opens the designer with the creatives listed now; closing it through
    // its own close reads the placements again.
    void designerOpensWithTheListedCreatives()
    {
        QVERIFY(linkedApp());
        auto view = m_rig->show(stage(), {1280, 900}, ScreenRig::Scheme::light, {{"locale", "en-US"}});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<CreativeAssetsSectionModel *>();
        QVERIFY(model);
        QTRY_COMPARE(model->existing().size(), 2);
        // Counted before the designer opens, so that the reads made while the stage loaded don't
        // hide the one made on closing.
        const qsizetype reads = m_rig->appStoreConnect()->requests("GET", placementsPath).size();

        QVERIFY(ScreenRig::click(*view, "designCreativesButton"));
        // The designer is not there directly after the click; find() gives null until it has been
        // created.
        QTRY_VERIFY(ScreenRig::find(*view, "creativeDesigner"));
        auto *sheet = ScreenRig::find(*view, "creativeDesigner")->property("model").value<CreativeNobiSheetModel *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->existing(), model->existing());
        QCOMPARE(sheet->locale(), QStringLiteral("en-US"));

        // Closes through the model, which has to bring down the item in the view and start one
        // more read of the placements.
        sheet->close();
        QTRY_VERIFY(!ScreenRig::find(*view, "creativeDesigner"));
        QTRY_COMPARE(m_rig->appStoreConnect()->requests("GET", placementsPath).size(), reads + 1);
    }
};

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// and not in a header.
QTEST_MAIN(TestCreativeAssetsViews)
#include "tst_creativeassetsviews.moc"
