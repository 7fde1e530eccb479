/*
 * Drives ReviewAttachmentsModel against the fake App Store Connect that ScreenRig runs, and checks
 * both what the model shows and which requests reached the peer. A fresh rig is made around each
 * test function; tests that need the peer call linkVersion() first, which fills it and points
 * m_listing at the app's listing model. Most tests then hand that listing to a model of their own,
 * wait for its coroutine and compare rows, note and request log. Refusals are staged by queueing
 * an error document before the call that is to meet it. The last test renders the QML page and
 * compares it with stored pictures.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "listing/ListingModel.h"
#include "listing/ReviewAttachmentsModel.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// VELMO_SOURCE_DIR has to be a string literal, because it is joined to the path at compile time
// inside QStringLiteral.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/editor");
const QString versionID = QStringLiteral("ver-1");
const QString detailID = QStringLiteral("rd-1");
// Spells out the value of detailID, so the two change together. failedListKeepsTheRows() queues
// its refusal on this path; if it differed from the path the model reads, the refusal would go
// unmet.
const QString listPath = QStringLiteral("/v1/appStoreReviewDetails/rd-1/appStoreReviewAttachments");

} // namespace

// The App Review attachments of the version, against the loopback App Store Connect: the list,
// uploads through the reservation, the parts, the commit and the reread, and removals.
class TestReviewAttachments : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Borrowed from the app in m_rig, so it is valid only between linkVersion() and cleanup().
    ListingModel *m_listing = nullptr;

    // The linked sample, its version on the peer with a review detail holding two attachments.
    bool linkVersion()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        if (!project || !connection)
            return false;
        // Tokens are signed at the rig's time.
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        FakeASCAppModel &apps = *m_rig->ascApps();
        // The sample must already carry an App Store Connect app ID, as the optional is
        // dereferenced here and again for the version.
        apps.addApp(*project->ascAppID(), QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}});
        apps.addVersion(*project->ascAppID(), versionID, QJsonObject{{"versionString", "2.4"}});
        apps.setReviewDetail(versionID, detailID, QJsonObject{});
        // A resource needs both steps: put() stores it, relate() hangs it on the review detail
        // whose attachments are listed. This one has no delivery state, which list() expects to
        // count as not failed.
        apps.put("appStoreReviewAttachments", "att-1", QJsonObject{{"fileName", "demo.mov"}, {"fileSize", 2'400'000}});
        apps.relate({"appStoreReviewDetails", detailID}, "appStoreReviewAttachments", {"appStoreReviewAttachments", "att-1"});
        // FAILED with an empty error list: the state alone has to mark the row as failed.
        apps.put("appStoreReviewAttachments", "att-2",
                 QJsonObject{{"fileName", "how-to-test.pdf"}, {"fileSize", 48'000},
                             {"assetDeliveryState", QJsonObject{{"state", "FAILED"}, {"errors", QJsonArray()}, {"warnings", QJsonArray()}}}});
        apps.relate({"appStoreReviewDetails", detailID}, "appStoreReviewAttachments", {"appStoreReviewAttachments", "att-2"});
        project->setAscVersionID(versionID);
        project->setAscVersionEditable(true);
        m_listing = app.listing();
        // The pointer is captured by value, so the listing can ask for a client long after this
        // function has returned. nothingWithoutAWriterOrAVersion() swaps in a factory that returns
        // null.
        m_listing->writerClient = [connection] { return connection->client(); };
        return true;
    }

    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_rig->dir().filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The bytes may still be buffered here; the QFile closes as the function returns, so they
        // are written out before the caller can pass the URL on.
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    // Keeps the model's order, so comparisons against it check the order of the files as well as
    // their names.
    static QStringList names(const ReviewAttachmentsModel &model)
    {
        QStringList names;
        for (const ReviewAttachment &file : model.files())
            names.append(file.fileName);
        return names;
    }

private Q_SLOTS:
    // Qt Test runs this before each data row too, so no request log or queued answer carries over.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup()
    {
        // Cleared before the rig goes, so the pointer never outlives the app it came from.
        m_listing = nullptr;
        m_rig.reset();
    }

    void list()
    {
        QVERIFY(linkVersion());
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        // True before anything is loaded: a version and a client are enough to offer adding.
        QVERIFY(model.canAdd());
        QCOMPARE(model.addTitle(), QStringLiteral("Add file…"));
        // waitFor() spins the event loop until the coroutine ends, so the checks below see the
        // finished list.
        QCoro::waitFor(model.load());
        QCOMPARE(model.detailID(), std::optional<QString>(detailID));
        const QList<ReviewAttachmentRow> rows = model.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).title, QStringLiteral("📎 demo.mov"));
        // Units are decimal: 2,400,000 / 1,000,000 is 2.4, where a binary megabyte would give 2.3.
        QCOMPARE(rows.at(0).sizeText, QStringLiteral("2.4 MB"));
        QVERIFY(!rows.at(0).failed);
        QCOMPARE(rows.at(1).sizeText, QStringLiteral("48 KB"));
        QVERIFY(rows.at(1).failed);
        // A file that failed delivery is marked on its row only; the note stays empty.
        QCOMPARE(model.note(), QString());
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The casts matter: Qt Test requires the streamed type to match the column's type exactly.
        QTest::newRow("one byte") << qint64(1) << "1 byte";
        QTest::newRow("under a kilobyte") << qint64(999) << "999 bytes";
        QTest::newRow("kilobytes are decimal") << qint64(2048) << "2 KB";
        QTest::newRow("megabytes") << qint64(1'234'567) << "1.2 MB";
        // Gigabytes show two decimals and megabytes one. The value is also beyond a signed 32-bit
        // integer.
        QTest::newRow("gigabytes") << qint64(3'500'000'000) << "3.50 GB";
    }

    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ReviewAttachmentsModel::sizeText(bytes), text);
    }

    // Without a connection or a version nothing is asked of App Store Connect.
    void nothingWithoutAWriterOrAVersion()
    {
        QVERIFY(linkVersion());
        // Taken after linking, so requests made while connecting don't count.
        const qsizetype before = m_rig->appStoreConnect()->requests().size();
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        m_listing->project()->setAscVersionID(std::nullopt);
        QVERIFY(!model.canAdd());
        QCoro::waitFor(model.load());
        // Put back so that the missing client is the only thing lacking in the second half.
        m_listing->project()->setAscVersionID(versionID);
        m_listing->writerClient = [] { return std::unique_ptr<ASCClient>(); };
        QVERIFY(!model.canAdd());
        QCoro::waitFor(model.load());
        QCoro::waitFor(model.upload({writeFile("a.pdf", "%PDF")}));
        QCOMPARE(m_rig->appStoreConnect()->requests().size(), before);
        QVERIFY(model.rows().isEmpty());
        QCOMPARE(model.note(), QString());
    }

    // A file that cannot be read is named and not counted; the one that was read goes through the
    // four steps and the list is read again.
    void uploadSkipsAnUnreadableFile()
    {
        QVERIFY(linkVersion());
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        const QUrl readable = writeFile("walkthrough.pdf", QByteArray(3000, 'x'));
        const QUrl missing = QUrl::fromLocalFile(m_rig->dir().filePath("gone.mov"));
        // The missing file comes first, to show that the batch goes on past it.
        QCoro::waitFor(model.upload({missing, readable}));
        QVERIFY(!model.busy());
        QVERIFY(!model.noteFailed());
        QCOMPARE(model.note(), QStringLiteral("Uploaded. App Review will see it with this version. "
                                              "Couldn't read \u201Cgone.mov\u201D, so it wasn't uploaded."));
        // load() was never called here, so these names come from the reread that ends the upload.
        QCOMPARE(names(model), QStringList({"demo.mov", "how-to-test.pdf", "walkthrough.pdf"}));
        QCOMPARE(model.detailID(), std::optional<QString>(detailID));
        // One reservation for two files: the unreadable one is dropped before anything is sent for
        // it.
        QCOMPARE(m_rig->appStoreConnect()->requests("POST", "/v1/appStoreReviewAttachments").size(), 1);
        QVERIFY(m_rig->appStoreConnect()->violations().isEmpty());

        // Two sent: "them".
        QCoro::waitFor(model.upload({writeFile("a.png", "png"), writeFile("b.txt", "text")}));
        QCOMPARE(model.note(), QStringLiteral("Uploaded. App Review will see them with this version."));
        // Two seeded files, one from the first upload and two from this one.
        QCOMPARE(model.files().size(), 5);
    }

    // Nothing read, nothing sent: a failure, not "Uploaded".
    void uploadOfOnlyUnreadableFilesFails()
    {
        QVERIFY(linkVersion());
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        QCoro::waitFor(model.upload({QUrl::fromLocalFile(m_rig->dir().filePath("a.mov")),
                                     QUrl::fromLocalFile(m_rig->dir().filePath("b.pdf"))}));
        QVERIFY(model.noteFailed());
        QCOMPARE(model.note(), QStringLiteral("Nothing was uploaded. Couldn't read \u201C" "a.mov\u201D, \u201C" "b.pdf\u201D, so they weren't uploaded."));
        QVERIFY(m_rig->appStoreConnect()->requests("POST", "/v1/appStoreReviewAttachments").isEmpty());
        QVERIFY(!model.busy());
    }

    // An upload App Store Connect refuses stops the batch with its sentence.
    void refusedUploadStopsTheBatch()
    {
        QVERIFY(linkVersion());
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        QCoro::waitFor(model.load());
        // Answers the next POST only. a.zip meets it; had b.pdf been tried as well, the count
        // below would be 2.
        m_rig->appStoreConnect()->enqueue("POST", "/v1/appStoreReviewAttachments",
                                          FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Bad file", "The file type is not allowed."));
        QCoro::waitFor(model.upload({writeFile("a.zip", "zip"), writeFile("b.pdf", "pdf")}));
        QVERIFY(model.noteFailed());
        QVERIFY(!model.note().isEmpty());
        QVERIFY(!model.note().startsWith(QStringLiteral("Uploaded")));
        QCOMPARE(m_rig->appStoreConnect()->requests("POST", "/v1/appStoreReviewAttachments").size(), 1);
        QCOMPARE(model.files().size(), 2);
        // The refusal must not leave the model stuck: another file can be added at once.
        QVERIFY(model.canAdd());
    }

    // Remove asks first, naming the file; only the confirmation deletes it.
    void removeAsksFirst()
    {
        QVERIFY(linkVersion());
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        QCoro::waitFor(model.load());
        model.askRemove("att-1");
        QVERIFY(model.confirmingRemoval());
        QCOMPARE(model.removalConfirmation().title, QStringLiteral("Remove \u201C" "demo.mov\u201D?"));
        QVERIFY(model.removalConfirmation().destructive);
        model.cancelRemove();
        QVERIFY(!model.confirmingRemoval());
        QVERIFY(m_rig->appStoreConnect()->requests("DELETE", "/v1/appStoreReviewAttachments/att-1").isEmpty());

        model.askRemove("att-1");
        model.confirmRemove();
        // confirmRemove() gives nothing to wait on, so the test polls. That needs busy() to be
        // true already when the call returns, or the poll would end before the deletion.
        QTRY_VERIFY(!model.busy());
        QCOMPARE(m_rig->appStoreConnect()->requests("DELETE", "/v1/appStoreReviewAttachments/att-1").size(), 1);
        QCOMPARE(names(model), QStringList({"how-to-test.pdf"}));
    }

    // A list that cannot be read keeps the rows shown and says why.
    void failedListKeepsTheRows()
    {
        QVERIFY(linkVersion());
        ReviewAttachmentsModel model;
        model.setListing(m_listing);
        QCoro::waitFor(model.load());
        QCOMPARE(model.files().size(), 2);
        // Queued after the first load, so that one fills the rows and only the second is refused.
        m_rig->appStoreConnect()->enqueue("GET", listPath,
                                          FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not allowed."));
        QCoro::waitFor(model.load());
        QCOMPARE(model.files().size(), 2);
        QVERIFY(model.noteFailed());
        QVERIFY(!model.note().isEmpty());
    }

    void view_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        for (bool dark : {false, true}) {
            for (bool compact : {false, true})
                QTest::addRow("%s %s", dark ? "dark" : "light", compact ? "compact" : "full") << dark << compact;
        }
    }

    void view()
    {
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        QVERIFY(linkVersion());
        auto view = m_rig->show(ScreenRig::modulePage("listing/editor/ReviewAttachmentsView.qml"), {compact ? 420 : 720, 150},
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<ReviewAttachmentsModel *>();
        QVERIFY(model);
        // The page loads its list by itself, so the test polls for both rows; a picture taken
        // sooner could show an empty list.
        QTRY_COMPARE(model->files().size(), 2);
        const QString name = QStringLiteral("attachments-%1-%2.png").arg(dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReviewAttachments)
#include "tst_reviewattachments.moc"
