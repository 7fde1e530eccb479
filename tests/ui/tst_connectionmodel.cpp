/*
 * Drives ConnectionModel through key entry, connection checks, saving, the Downloads watch and app
 * import, against a fake App Store Connect, an in-memory keychain and project store, and a
 * temporary folder that holds both Downloads and the media vault. init rebuilds the fake, the
 * store and the folder before a test or data row runs, and cleanup fails the test if the fake
 * recorded violations. Tests usually take the bundle from services(), enter an issuer ID and a key
 * file, wait for runConnectionChecks and then import, link or disconnect. Coroutines are run to
 * their end with QCoro::waitFor; downloads and the watch outlive the call that starts them, so
 * they are polled with QTRY macros. The bundle holds raw pointers, so what it points to must
 * outlive the model.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "shell/ShellModel.h"

#include "AppPaths.h"
#include "ASCCredentials.h"
#include "Clock.h"
#include "Crypto.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "InMemorySecureStore.h"
#include "ModelContext.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "SnapshotRecord.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A short real wait, so the Downloads watch turns quickly in tests.
class QuickSleeper final : public Sleeper
{
public:
    // The requested time is ignored: a turn of the watch takes about 20 ms whatever interval the
    // model asks for.
    QCoro::Task<> sleep(double) override
    {
        // The timer lives in the coroutine frame and must be running before it is awaited. QCoro
        // treats an inactive timer as already finished, so without start() the sleep would end at
        // once and the watch would turn without giving way to the event loop.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
    }
};

// A keychain that refuses writes but removes items.
class WriteRefusingStore final : public SecureStore
{
public:
    // Public, so a test can put an older key in behind the refusing write() and count what is left
    // afterwards.
    InMemorySecureStore inner;

    // Fails without touching inner, so an item saved earlier stays until remove() is called for
    // it.
    QCoro::Task<Expected<void, KeychainError>> write(QByteArray, QString, QString, std::optional<QString>) override
    {
        co_return KeychainError{-25308, QStringLiteral("refused")};
    }
    QCoro::Task<ReadResult> lookup(QString service, QString account) override
    {
        co_return inner.lookupNow(service, account);
    }
    // Removal goes through, unlike in an InMemorySecureStore with a refusal set. That difference
    // separates a key that works for the session from a run that changes nothing.
    QCoro::Task<Expected<void, KeychainError>> remove(QString service, QString account) override
    {
        co_return inner.removeNow(service, account);
    }
};

// Runs "openssl genpkey" with the given arguments and returns the PEM text it prints. The result
// is empty when the tool cannot start, takes longer than 30 s or exits with an error; the caller
// takes empty as a reason to skip.
QString otherPrivateKey(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), QStringList{QStringLiteral("genpkey")} + arguments);
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
        return {};
    return QString::fromLatin1(openssl.readAllStandardOutput());
}

// Replaces the file's content and can date the file. The flush comes before setFileTime, because
// buffered bytes written out later would move the modification time on again. A short write counts
// as failure.
bool writeFile(const QString &path, const QByteArray &bytes, const std::optional<QDateTime> &modified = std::nullopt)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    if (modified && !file.setFileTime(*modified, QFileDevice::FileModificationTime))
        return false;
    return true;
}

// Reduces a run of states to its changes of kind. Neighbours of one kind fold together, but a kind
// that comes back later is listed again: running, running, finished, downloading, downloading,
// finished gives running, finished, downloading, finished.
QStringList stateKinds(const QList<ConnectionModel::ImportState> &states)
{
    QStringList kinds;
    for (const auto &state : states) {
        const QString kind = rawValue(state.kind);
        if (kinds.isEmpty() || kinds.last() != kind)
            kinds.append(kind);
    }
    return kinds;
}

// These sentences are compared whole with what the model reports, so a change of wording there has
// to be made here as well.
const QString issuerSentence = QStringLiteral("The Issuer ID is a UUID like 57246542-96fe-1a63-e053-0824d011072a.");
const QString keyIDSentence = QStringLiteral("The Key ID is 10 characters, like 2X9R4HXF34.");
const QString privateKeySentence = QStringLiteral("That file isn't an App Store Connect .p8 private key.");
const QString notAKeySentence =
    QStringLiteral("That file isn't a .p8 key. Download it from Users and Access → Integrations.");

} // namespace

// Qt Test runs the private slots in order, takes the rows for a slot from the slot of the same
// name with _data added, and calls init and cleanup around each row. The members held by value
// live through the whole run, so what a test leaves in them reaches the next one unless init
// undoes it.
class TestConnectionModel : public QObject
{
    Q_OBJECT

private:
    SystemClock m_clock;
    QuickSleeper m_sleeper;
    QNetworkAccessManager m_network;
    // Shared by all tests: a refusal code or a saved key left here would carry over, so init
    // clears both.
    InMemorySecureStore m_keychain;
    // Held by pointer so that init can build new ones and cleanup can choose the order in which
    // they go.
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<FakeAppStoreConnect> m_fake;
    std::unique_ptr<FakeASCAppModel> m_apps;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Bundles the members for a model; a null keychain means the shared one. It needs init to have
    // run, as it reads m_fake and m_dir. It returns a value, so a test can change the clock, the
    // API base or the download timeout before building its model.
    [[nodiscard]] ConnectionModel::Services services(SecureStore *keychain = nullptr)
    {
        ConnectionModel::Services s;
        s.store = m_store.get();
        s.keychain = keychain ? keychain : &m_keychain;
        s.network = &m_network;
        s.apiBase = m_fake->baseURL();
        // The path is captured by value because the model calls the function after services() has
        // returned. Models made in one test share this root and key, and a test can open the same
        // vault itself with the same 32 bytes.
        const QString vaultRoot = m_dir->filePath(QStringLiteral("vault"));
        s.openVault = [vaultRoot] { return MediaVault::open(vaultRoot, QByteArray(32, '\x2a')); };
        s.downloadsFolder = m_dir->filePath(QStringLiteral("Downloads"));
        s.clock = &m_clock;
        s.sleeper = &m_sleeper;
        return s;
    }

    // The fake's key in a file named as App Store Connect names it.
    QUrl keyFile(const QString &name = QStringLiteral("AuthKey_2X9R4HXF34.p8"), const QByteArray &text = {})
    {
        // Empty text stands for the fake's own key, so an empty file cannot be made through this
        // helper. A name used twice is overwritten, and a failed write gives an empty URL.
        const QString path = m_dir->filePath(name);
        if (!writeFile(path, text.isEmpty() ? m_fake->privateKeyPem() : text))
            return {};
        return QUrl::fromLocalFile(path);
    }

    // Sets no key ID: the model takes 2X9R4HXF34 from the file name. Connecting drops the key
    // text, so a second check on the same model needs this call again.
    void enterFakeKey(ConnectionModel &model)
    {
        model.setIssuerID(m_fake->issuerID());
        model.loadKeyFile(keyFile());
    }

    // Waits for the run but does not assert that it worked, because with a refusing keychain the
    // model is expected to stay unconnected.
    void connectModel(ConnectionModel &model)
    {
        enterFakeKey(model);
        QCoro::waitFor(model.runConnectionChecks());
    }

    // An image host that gives every picture after `delayMs`.
    [[nodiscard]] static bool startImageHost(LoopbackServer &images, int delayMs)
    {
        // The body is the request's own path, so two screenshots get different bytes. They are not
        // a real PNG, whatever the content type says. delayMs is captured by value because the
        // handler outlives this call.
        images.handle("GET", "/img/*", [delayMs](const RecordedRequest &request) {
            return ScriptedAnswer{200, {{"Content-Type", "image/png"}}, request.path.toUtf8(), delayMs};
        });
        return images.start();
    }

    // Points the screenshots of a generated app ("<prefix>-loc-L-set-0-shot-S") at an image host.
    void serveScreenshotsFrom(const QString &prefix, int locales, int shots, const QString &host)
    {
        // Covers set 0 of each locale. Prefix 900 with 2 locales and 2 shots goes from
        // 900-loc-0-set-0-shot-0 to 900-loc-1-set-0-shot-1, four screenshots in all.
        for (int l = 0; l < locales; ++l) {
            for (int s = 0; s < shots; ++s) {
                const FakeASCAppModel::Key key{QStringLiteral("appScreenshots"),
                                               QStringLiteral("%1-loc-%2-set-0-shot-%3").arg(prefix).arg(l).arg(s)};
                // A prefix or count that does not match the generated app stops here, before put()
                // is called with an ID that was never generated.
                QVERIFY(m_apps->contains(key));
                // QJsonObject hands out copies, so the changed asset is set back into the
                // attributes and the attributes are put back whole. Fields other than the URL keep
                // their values.
                QJsonObject attributes = m_apps->attributes(key);
                QJsonObject asset = attributes.value("imageAsset").toObject();
                // The braces stay in the URL for the importer to fill in. The screenshot's ID is
                // part of the path, which keeps the pictures apart on the host.
                asset["templateUrl"] = host + "/img/" + key.id + "/{w}x{h}bb.{f}";
                attributes["imageAsset"] = asset;
                m_apps->put(key.type, key.id, attributes);
            }
        }
    }

    // Gives the rows in order as plain names, so one comparison covers the whole list and a
    // failure prints it readably.
    [[nodiscard]] QStringList checkStates(const ConnectionModel &model) const
    {
        QStringList states;
        for (const auto &check : model.checks())
            states.append(rawValue(check.state));
        return states;
    }

private Q_SLOTS:
    // Order matters here: the folder exists before Downloads is made in it, and the fake exists
    // before the app model is installed on it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Downloads")));
        auto opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        // The refusal is lifted before the removal, since a keychain that still refuses would
        // refuse that too and the test would fail in its setup.
        m_keychain.setRefusal(std::nullopt);
        QVERIFY(QCoro::waitFor(ASCKeychain::remove(m_keychain)));
        m_fake = std::make_unique<FakeAppStoreConnect>();
        QVERIFY(m_fake->start());
        m_apps = std::make_unique<FakeASCAppModel>();
        m_apps->install(*m_fake);
    }

    // The fake is asked for violations before it is destroyed, so a request it objected to fails a
    // test whose own assertions all passed.
    void cleanup()
    {
        // m_fake is null when init stopped before making it.
        if (m_fake)
            QCOMPARE(m_fake->violations(), QStringList());
        m_apps.reset();
        m_fake.reset();
        m_store.reset();
        // The folder goes last, because the vault and the Downloads files lie inside it.
        m_dir.reset();
    }

    // --- key entry --------------------------------------------------------------------------

    void keyIDFromFileName_data()
    {
        // An empty keyID column means that no ID is found. The rows ask for the exact prefix
        // AuthKey_, ten characters and the .p8 ending, and allow a browser's " (1)" after the ID.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keyID");
        QTest::newRow("as downloaded") << "AuthKey_2X9R4HXF34.p8" << "2X9R4HXF34";
        QTest::newRow("browser copy") << "AuthKey_2X9R4HXF34 (1).p8" << "2X9R4HXF34";
        QTest::newRow("lower-case prefix") << "authkey_2x9r4hxf34.p8" << "";
        QTest::newRow("eleven characters") << "AuthKey_2X9R4HXF345.p8" << "";
        QTest::newRow("not a .p8") << "AuthKey_2X9R4HXF34.txt" << "";
        // é is a letter outside ASCII. A boundary test that knows ASCII letters alone would see
        // the ID end after its tenth character and accept this name.
        QTest::newRow("a letter runs on after ten") << "AuthKey_2X9R4HXF34é.p8" << "";
    }

    void keyIDFromFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, keyID);
        QCOMPARE(ConnectionModel::keyIDFromFileName(name).value_or(QString()), keyID);
    }

    // Walks one model through a chain of files, so each step depends on the file and key ID the
    // step before left behind. Inserting or moving a load changes what the later comparisons
    // should see.
    void loadingAKeyFile()
    {
        // The second argument says whether a saved key is read at construction. With false the
        // model starts unconnected whatever the keychain holds.
        ConnectionModel model(services(), false);
        QSignalSpy pemSpy(&model, &ConnectionModel::pemChanged);

        // Not a key: the error, nothing loaded.
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_AAAAAAAAAA.p8"), "just some notes\n"));
        QCOMPARE(model.errorOrEmpty(), notAKeySentence);
        QVERIFY(!model.hasKeyText());
        // The name carries a well-formed ID, AAAAAAAAAA, yet it is not taken, because the content
        // was refused first.
        QVERIFY(model.keyID().isEmpty());

        // A key: the text, the file name and the key ID from it; earlier messages cleared.
        model.loadKeyFile(keyFile());
        QVERIFY(model.hasKeyText());
        // One signal after two loads: the refused file did not announce a change.
        QCOMPARE(pemSpy.count(), 1);
        QCOMPARE(model.keyFileNameOrEmpty(), QStringLiteral("AuthKey_2X9R4HXF34.p8"));
        QCOMPARE(model.keyID(), QStringLiteral("2X9R4HXF34"));
        QVERIFY(model.errorOrEmpty().isEmpty());
        QVERIFY(!model.canTest()); // no issuer ID yet
        model.setIssuerID(m_fake->issuerID());
        QVERIFY(model.canTest());

        // A later file that is not a key leaves the loaded one in place.
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_BBBBBBBBBB.p8"), "\xff\xfe PRIVATE KEY"));
        // The bytes contain the words PRIVATE KEY but are not valid UTF-8, so finding those words
        // is not enough to accept a file.
        QCOMPARE(model.errorOrEmpty(), notAKeySentence);
        QCOMPARE(model.keyFileNameOrEmpty(), QStringLiteral("AuthKey_2X9R4HXF34.p8"));

        // A key ID typed for the loaded file gives way to the next file's name; typed for this very
        // file it stays, also when the file is chosen again.
        model.setKeyID(QStringLiteral("TYPED00000"));
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_CCCCCCCCCC.p8")));
        QCOMPARE(model.keyID(), QStringLiteral("CCCCCCCCCC"));
        QCOMPARE(model.keyFileNameOrEmpty(), QStringLiteral("AuthKey_CCCCCCCCCC.p8"));
        model.setKeyID(QStringLiteral("TYPED00000"));
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_CCCCCCCCCC.p8")));
        QCOMPARE(model.keyID(), QStringLiteral("TYPED00000"));
        // Typed for it, it stays for a file whose name has no ID.
        model.loadKeyFile(keyFile(QStringLiteral("team key.p8")));
        QCOMPARE(model.keyID(), QStringLiteral("TYPED00000"));
        // An ID from one file's name is not another file's.
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_EEEEEEEEEE.p8")));
        QCOMPARE(model.keyID(), QStringLiteral("EEEEEEEEEE"));
        model.loadKeyFile(keyFile(QStringLiteral("team key.p8")));
        // EEEEEEEEEE came from a file name and was not typed, so it is dropped when the next file
        // has no ID of its own. Keeping it would pair one key with another key's ID.
        QVERIFY(model.keyID().isEmpty());
        // Leaves CCCCCCCCCC loaded as the key that the refused files further down must not
        // displace.
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_CCCCCCCCCC.p8")));

        // Typed before any file came, it is the key ID of the file that comes.
        ConnectionModel typedFirst(services(), false);
        typedFirst.setKeyID(QStringLiteral("TYPED00000"));
        typedFirst.loadKeyFile(keyFile());
        QCOMPARE(typedFirst.keyID(), QStringLiteral("TYPED00000"));

        // A file far larger than any key is not read.
        model.loadKeyFile(keyFile(QStringLiteral("AuthKey_DDDDDDDDDD.p8"),
                                  m_fake->privateKeyPem() + QByteArray(70 * 1024, '\n')));
        // The file starts with the fake's valid key and goes on with 70 KiB of newlines, so its
        // content is not what rules it out; its size is.
        QCOMPARE(model.errorOrEmpty(), notAKeySentence);
        QCOMPARE(model.keyFileNameOrEmpty(), QStringLiteral("AuthKey_CCCCCCCCCC.p8"));

        // A missing file reads as not a key.
        model.loadKeyFile(QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("gone.p8"))));
        // The failure is a message like the others, and the key loaded earlier is still held.
        QCOMPARE(model.errorOrEmpty(), notAKeySentence);
        QVERIFY(model.hasKeyText());
    }

    void acceptingAKeyFileMovesTheStep_data()
    {
        // Steps travel as int columns and are cast back in the test. The key ID comes from the
        // file name, so the issuer is the one thing that tells the first two rows apart.
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<int>("stepBefore");
        QTest::addColumn<int>("stepAfter");
        QTest::newRow("no issuer") << "" << 0 << int(ConnectionModel::Step::copyIDs);
        QTest::newRow("both IDs") << "57246542-96fe-1a63-e053-0824d011072a" << 0 << int(ConnectionModel::Step::selectKey);
        // The issuer is missing here too, but a user who has reached step 3 is not sent back to
        // copy the IDs.
        QTest::newRow("at the test step") << "" << 3 << 3;
    }

    // acceptKeyFile loads a file as loadKeyFile does and, when that works, also sets the notice
    // and moves the step.
    void acceptingAKeyFileMovesTheStep()
    {
        QFETCH(QString, issuer);
        QFETCH(int, stepBefore);
        QFETCH(int, stepAfter);
        ConnectionModel model(services(), false);
        model.setIssuerID(issuer);
        model.setStep(ConnectionModel::Step(stepBefore));
        model.acceptKeyFile(keyFile(), QStringLiteral("Found it"));
        QCOMPARE(int(model.step()), stepAfter);
        QCOMPARE(model.keyNoticeOrEmpty(), QStringLiteral("Found it"));

        // A file that does not load moves nothing.
        ConnectionModel fresh(services(), false);
        // A second model is used because the first has already moved its step and set its notice,
        // which would hide a wrong change.
        fresh.acceptKeyFile(keyFile(QStringLiteral("notes.p8"), "hello"), QStringLiteral("Found it"));
        QCOMPARE(fresh.step(), ConnectionModel::Step::createKey);
        QVERIFY(fresh.keyNoticeOrEmpty().isEmpty());
    }

    // --- the checks -------------------------------------------------------------------------

    void allFourChecksPassAndTheKeyIsSaved()
    {
        const QJsonObject app{{"name", "Tally"}, {"bundleId", "com.example.tally"}, {"sku", "T1"},
                              {"primaryLocale", "en-US"}};
        m_apps->addApp(QStringLiteral("100"), app);
        ConnectionModel model(services(), false);
        QVERIFY(!model.client());
        // Spaces and upper case in the issuer ID and lower case in the key ID have to be
        // normalised by the checks: 2x9r4hxf34 ends as 2X9R4HXF34 in the credentials. The issuer
        // field itself keeps what was typed.
        model.setIssuerID(QStringLiteral("  57246542-96FE-1A63-E053-0824D011072A "));
        model.setKeyID(QStringLiteral("2x9r4hxf34"));
        model.loadKeyFile(keyFile());
        // Created before the run, so the count of 1 below covers the whole of it and shows that
        // the change is announced once.
        QSignalSpy connected(&model, &ConnectionModel::isConnectedChanged);
        QCoro::waitFor(model.runConnectionChecks());

        QCOMPARE(checkStates(model), QStringList({"done", "done", "done", "done"}));
        // The last row counts the apps found, and the row at index 1 names the host that was
        // reached.
        QCOMPARE(model.checks().at(3).meta, QStringLiteral("1 found"));
        QCOMPARE(model.checks().at(1).meta, m_fake->baseURL().host());
        QVERIFY(model.errorOrEmpty().isEmpty());
        QVERIFY(model.isConnected());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(model.connectedKeyIDOrEmpty(), QStringLiteral("2X9R4HXF34"));
        QCOMPARE(model.credentials()->issuerID(), m_fake->issuerID());
        QCOMPARE(model.issuerID(), QStringLiteral("  57246542-96FE-1A63-E053-0824D011072A ")); // typed text kept
        // The key text is dropped once the model is connected. A failed run keeps it, so the user
        // can correct an ID and try again.
        QVERIFY(!model.hasKeyText());
        QCOMPARE(model.apps().size(), 1);
        QCOMPARE(model.apps().first().bundleID, QStringLiteral("com.example.tally"));

        // Saved with its label; read back at the next start.
        const auto item = m_keychain.item(ASCKeychain::service(), ASCKeychain::account);
        QVERIFY(item);
        QCOMPARE(item->label, std::optional<QString>("Velmo · App Store Connect key 2X9R4HXF34"));
        // A second model on the same keychain plays the next start. It is connected as soon as it
        // is constructed, without a wait.
        ConnectionModel next(services(), true);
        QVERIFY(next.isConnected());
        QCOMPARE(next.connectedKeyIDOrEmpty(), QStringLiteral("2X9R4HXF34"));
        ConnectionModel unread(services(), false);
        QVERIFY(!unread.isConnected());

        // A new client on every call.
        const auto a = model.client();
        // Both clients are held at the same time; if the first were freed, its address could be
        // given out again and the comparison would prove nothing.
        const auto b = model.client();
        QVERIFY(a && b && a.get() != b.get());
        QCOMPARE(a->base(), m_fake->baseURL());
    }

    void aFailingCheckEndsOnItsRow_data()
    {
        // The row column is the index of the check that fails. Checks before it end as done and
        // those after it stay waiting.
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QString>("keyID");
        QTest::addColumn<QString>("keyKind"); // fake, none, RSA, other
        QTest::addColumn<int>("status");      // a scripted answer to the list, 0 for none
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("sentence");
        const QString issuer = QStringLiteral("57246542-96fe-1a63-e053-0824d011072a");
        const QString keyID = QStringLiteral("2X9R4HXF34");
        // With both IDs wrong, the issuer is the one reported.
        QTest::newRow("bad issuer and bad key ID") << "" << "nope" << "fake" << 0 << 0 << issuerSentence;
        QTest::newRow("bad key ID") << issuer << "2X9R" << "fake" << 0 << 0 << keyIDSentence;
        QTest::newRow("no key file") << issuer << keyID << "none" << 0 << 0 << privateKeySentence;
        // RSA and P-384 keys are proper PEM private keys, so loadKeyFile takes them and
        // hasKeyText() is true. They are turned down when the checks validate the credentials,
        // still on row 0.
        QTest::newRow("RSA key") << issuer << keyID << "RSA" << 0 << 0 << privateKeySentence;
        QTest::newRow("P-384 key") << issuer << keyID << "P384" << 0 << 0 << privateKeySentence;
        // App Store Connect answered, refusing the key: the row that fails is the key's access.
        QTest::newRow("another team's key")
            << issuer << keyID << "other" << 0 << 2
            << QStringLiteral("App Store Connect didn't accept the key. Check the Issuer ID and Key ID, and that the "
                              "key hasn't been revoked.");
        QTest::newRow("401") << issuer << keyID << "fake" << 401 << 2
                             << QStringLiteral("App Store Connect didn't accept the key. Check the Issuer ID and Key "
                                               "ID, and that the key hasn't been revoked.");
        // The sentence is put together from a fixed part for the status and the title and detail
        // that the answer carries.
        QTest::newRow("403") << issuer << keyID << "fake" << 403 << 2
                             << QStringLiteral("This key's role can't do that. Forbidden: This key can't read apps.");
        QTest::newRow("500") << issuer << keyID << "fake" << 500 << 2
                             << QStringLiteral("App Store Connect error 500. Error: Try later.");
    }

    // Runs one row of the table. A failed run must leave the model unconnected, with no apps and
    // nothing saved, whichever check stopped it.
    void aFailingCheckEndsOnItsRow()
    {
        QFETCH(QString, issuer);
        QFETCH(QString, keyID);
        QFETCH(QString, keyKind);
        QFETCH(int, status);
        QFETCH(int, row);
        QFETCH(QString, sentence);

        // The row "none" keeps the fake's text here so that the empty test below does not skip it;
        // it simply never loads a file. "other" is a valid P-256 key the fake does not know, so it
        // passes row 0 and is refused by the server.
        QByteArray key = m_fake->privateKeyPem();
        if (keyKind == QLatin1String("RSA"))
            key = otherPrivateKey({"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"}).toLatin1();
        else if (keyKind == QLatin1String("P384"))
            key = otherPrivateKey({"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}).toLatin1();
        else if (keyKind == QLatin1String("other"))
            key = Crypto::generateP256PrivateKeyPem();
        // Without this skip the row would mislead: keyFile() reads empty text as the fake's own
        // key, and the checks would pass.
        if (key.isEmpty())
            QSKIP("The openssl tool is not available to make a key of another kind.");
        if (status == 401)
            m_fake->enqueue("GET", "/v1/apps",
                            FakeAppStoreConnect::errorDocument(401, "NOT_AUTHORIZED", "Unauthorized", "Revoked."));
        if (status == 403)
            m_fake->enqueue("GET", "/v1/apps",
                            FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden",
                                                               "This key can't read apps."));
        if (status == 500) {
            // Retried at once, three times, before it fails.
            for (int i = 0; i < 4; ++i) {
                // Four answers cover the first try and three retries. With one fewer, the last
                // retry would get the normal app list and the run would succeed. Retry-After 0
                // keeps the test from waiting between tries.
                ScriptedAnswer answer =
                    FakeAppStoreConnect::errorDocument(500, "UNEXPECTED_ERROR", "Error", "Try later.");
                answer.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("0")));
                m_fake->enqueue("GET", "/v1/apps", answer);
            }
        }

        ConnectionModel model(services(), false);
        model.setIssuerID(issuer);
        // Set before the file is loaded, because an ID typed first is kept. Otherwise the good ID
        // in the file name would replace "nope" or "2X9R" and the row would test nothing.
        model.setKeyID(keyID);
        if (keyKind != QLatin1String("none"))
            model.loadKeyFile(keyFile(QStringLiteral("AuthKey_2X9R4HXF34.p8"), key));
        QCoro::waitFor(model.runConnectionChecks());

        // For row 2 this gives done, done, failed, waiting.
        QStringList expected;
        for (int i = 0; i < 4; ++i)
            expected.append(i < row ? "done" : i == row ? "failed" : "waiting");
        QCOMPARE(checkStates(model), expected);
        QCOMPARE(model.errorOrEmpty(), sentence);
        QVERIFY(!model.isConnected());
        QVERIFY(model.apps().isEmpty());
        QCOMPARE(m_keychain.count(), 0);
        QCOMPARE(model.hasKeyText(), keyKind != QLatin1String("none")); // kept to try again
    }

    // Rows count from 0: the credentials pass row 0 without a network, and reaching the host is
    // row 1.
    void anUnreachableHostFailsRowOne()
    {
        // Listening and closing again yields a port that was free a moment ago, so a connection to
        // it is refused at once instead of timing out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ConnectionModel::Services s = services();
        s.apiBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        ConnectionModel model(s, false);
        enterFakeKey(model);
        QCoro::waitFor(model.runConnectionChecks());
        QCOMPARE(checkStates(model), QStringList({"done", "failed", "waiting", "waiting"}));
        QCOMPARE(model.errorOrEmpty(), QStringLiteral("Can't reach App Store Connect. Check your connection."));
        QVERIFY(!model.isConnected());
    }

    // A new key is tried beside the connection in use. Until it has passed, the old credentials
    // stay both in the model and in the keychain.
    void aFailedRunKeepsTheOldConnection()
    {
        ConnectionModel model(services(), false);
        connectModel(model);
        QVERIFY(model.isConnected());
        // Connecting dropped the key text, so the file is loaded again. The typed ID stays
        // although the file name holds a valid one, and the run then fails on it.
        model.setKeyID(QStringLiteral("bad"));
        model.loadKeyFile(keyFile());
        QCoro::waitFor(model.runConnectionChecks());
        QCOMPARE(model.errorOrEmpty(), keyIDSentence);
        QVERIFY(model.isConnected());
        QCOMPARE(model.connectedKeyIDOrEmpty(), QStringLiteral("2X9R4HXF34"));
        QVERIFY(QCoro::waitFor(ASCKeychain::load(m_keychain)));
    }

    // Starts a run, starts another while the first is pending, and checks that the second returns
    // without sending anything.
    void aSecondRunWhileOneIsUnderWayIsRefused()
    {
        // 200 ms per answer keeps the first run pending while the second is tried.
        m_apps->setAnswerDelay(200);
        ConnectionModel model(services(), false);
        enterFakeKey(model);
        // A QCoro task runs up to its first suspension when it is called, so isChecking() is
        // already true on the next line.
        auto first = model.runConnectionChecks();
        QVERIFY(model.isChecking());
        QCoro::waitFor(model.runConnectionChecks());
        // The refused call has returned while the first run is still going: it neither waited for
        // that run nor reset its state.
        QVERIFY(model.isChecking());
        QCoro::waitFor(std::move(first));
        QVERIFY(!model.isChecking());
        QVERIFY(model.isConnected());
        // One list request in all proves that the refused call never reached the server.
        QCOMPARE(m_fake->requests("GET", "/v1/apps").size(), 1);
    }

    // --- saving and forgetting the key ------------------------------------------------------

    void aRefusingKeychainLeavesEverythingAsItWas()
    {
        // An older key of another team is saved; the keychain then refuses everything.
        const auto older = ASCCredentials::validated(QStringLiteral("11111111-2222-3333-4444-555555555555"),
                                                     QStringLiteral("OLDKEY0000"),
                                                     QString::fromLatin1(Crypto::generateP256PrivateKeyPem()));
        QVERIFY(older);
        // The older key has to be saved before the refusal is set, because saving would be refused
        // as well.
        QVERIFY(QCoro::waitFor(ASCKeychain::save(m_keychain, older.value())));
        m_keychain.setRefusal(-25293);
        ConnectionModel model(services(), false);
        connectModel(model);
        QVERIFY(!model.isConnected());
        QVERIFY(model.errorOrEmpty().contains(QStringLiteral("nothing was changed")));
        // The checks passed but the key could not be kept, so its text stays loaded for another
        // try.
        QVERIFY(model.hasKeyText());
        m_keychain.setRefusal(std::nullopt);
        // Reading needs the refusal lifted first. The older key is still the saved one.
        QCOMPARE(QCoro::waitFor(ASCKeychain::load(m_keychain))->keyID(), QStringLiteral("OLDKEY0000"));
    }

    // Writing fails here but removing works, so the model connects with the new key and clears the
    // saved one. When removing is refused too, it stays unconnected.
    void aKeyThatCannotBeSavedWorksForThisSessionOnly()
    {
        WriteRefusingStore keychain;
        const auto older = ASCCredentials::validated(QStringLiteral("11111111-2222-3333-4444-555555555555"),
                                                     QStringLiteral("OLDKEY0000"),
                                                     QString::fromLatin1(Crypto::generateP256PrivateKeyPem()));
        // Saved through inner, because the wrapper's own write() would refuse the older key as
        // well.
        QVERIFY(QCoro::waitFor(ASCKeychain::save(keychain.inner, older.value())));
        ConnectionModel model(services(&keychain), false);
        connectModel(model);
        QVERIFY(model.isConnected());
        QCOMPARE(model.connectedKeyIDOrEmpty(), QStringLiteral("2X9R4HXF34"));
        QVERIFY(model.errorOrEmpty().contains(QStringLiteral("used only until Velmo quits")));
        // The older key is gone, so the next start does not silently use another team's key.
        QCOMPARE(keychain.inner.count(), 0);
        ConnectionModel next(services(&keychain), true);
        QVERIFY(!next.isConnected());
    }

    // Disconnects twice, first with a keychain that refuses and then with one that works, and
    // checks what is reset and what stays.
    void disconnecting()
    {
        ConnectionModel model(services(), false);
        connectModel(model);
        // Moves off the first step so that the return to createKey below can be seen.
        model.setStep(ConnectionModel::Step::test);
        // Each apply gets an applier of its own while connected.
        const std::unique_ptr<Applier> first = model.makeApplier();
        QVERIFY(first);
        // The first applier is still held, so the two pointers can differ only if a second object
        // was made.
        QVERIFY(model.makeApplier() != first);

        // The keychain refuses: still connected, and said so.
        m_keychain.setRefusal(-25293);
        // This is the model's own disconnect(), not the one QObject has for signals. The saved key
        // must be gone before the connection is dropped; otherwise the model would look
        // disconnected and come back connected at the next start.
        model.disconnect();
        QVERIFY(model.isConnected());
        QVERIFY(model.errorOrEmpty().contains(QStringLiteral("still connected")));
        m_keychain.setRefusal(std::nullopt);
        QVERIFY(QCoro::waitFor(ASCKeychain::load(m_keychain)));

        model.disconnect();
        QVERIFY(!model.isConnected());
        QVERIFY(model.errorOrEmpty().isEmpty());
        QVERIFY(model.connectedKeyIDOrEmpty().isEmpty());
        QVERIFY(!QCoro::waitFor(ASCKeychain::load(m_keychain)));
        QVERIFY(!model.client());
        QVERIFY(!model.makeApplier());
        QVERIFY(model.apps().isEmpty());
        QCOMPARE(checkStates(model), QStringList({"waiting", "waiting", "waiting", "waiting"}));
        QCOMPARE(model.checks().at(3).meta, QString());
        QCOMPARE(model.step(), ConnectionModel::Step::createKey);
        QCOMPARE(model.importState().kind, ConnectionModel::ImportState::Kind::idle);
        // The IDs stay in their fields, so connecting again takes no more than the key file.
        QCOMPARE(model.issuerID(), m_fake->issuerID());
        QCOMPARE(model.keyID(), QStringLiteral("2X9R4HXF34"));
    }

    // --- the Downloads watch ----------------------------------------------------------------

    void oneScanOfTheDownloadsFolder()
    {
        const QString folder = m_dir->filePath(QStringLiteral("Downloads"));
        // The dates are offsets from this moment: 300 lies before the window, which opens at 600,
        // and 700 to 900 lie inside it.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Files get their birth time now, so the window is set after it and dates are set in the future.
        const QDateTime since = now.addSecs(600);
        QVERIFY(writeFile(folder + "/AuthKey_OLD0000000.p8", "k", now.addSecs(300)));
        QVERIFY(writeFile(folder + "/AuthKey_AAAAAAAAAA.p8", "k", now.addSecs(700)));
        QVERIFY(writeFile(folder + "/AuthKey_BBBBBBBBBB.P8", "k", now.addSecs(800)));
        // This file and the hidden one are dated newest, at 900 s, so accepting either would show
        // in the first result. The prefix is matched with its case, while the ending .P8 is
        // accepted.
        QVERIFY(writeFile(folder + "/authkey_CCCCCCCCCC.p8", "k", now.addSecs(900)));
        QVERIFY(writeFile(folder + "/.AuthKey_DDDDDDDDDD.p8", "k", now.addSecs(900)));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("AuthKey_EEEEEEEEEE.p8")));

        // The last argument lists the paths to pass over. Adding each result to it peels the
        // folder from newest to oldest: BBBBBBBBBB at 800 s, then AAAAAAAAAA at 700 s, then
        // nothing.
        std::optional<QString> found = ConnectionModel::newestKeyFile(folder, since, {});
        QCOMPARE(found.value_or(QString()), folder + "/AuthKey_BBBBBBBBBB.P8");
        found = ConnectionModel::newestKeyFile(folder, since, {*found});
        QCOMPARE(found.value_or(QString()), folder + "/AuthKey_AAAAAAAAAA.p8");
        found = ConnectionModel::newestKeyFile(folder, since, {folder + "/AuthKey_BBBBBBBBBB.P8", *found});
        QVERIFY(!found);
        QVERIFY(!ConnectionModel::newestKeyFile(m_dir->filePath(QStringLiteral("missing")), since, {}));
    }

    // Runs the watch against a clock set by hand, with file dates chosen so that one is too old,
    // one is no key and one is the key to take.
    void theWatchOffersANewKeyFile()
    {
        const QString folder = m_dir->filePath(QStringLiteral("Downloads"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The watch looks back 900 s from the clock, 1500 - 600. A file dated 500 is too old,
        // while 700 and 800 are inside the window. m_clock is left alone, since the store uses it.
        ManualClock clock(now.addSecs(1500)); // the window begins at now + 600 s
        ConnectionModel::Services s = services();
        s.clock = &clock;
        QVERIFY(writeFile(folder + "/AuthKey_OLD0000000.p8", m_fake->privateKeyPem(), now.addSecs(500)));

        ConnectionModel model(s, false);
        model.watchDownloadsForKey();
        QVERIFY(model.watchingDownloads());
        // At about 20 ms a turn, this leaves time for several scans that must all pass the old
        // file by.
        QTest::qWait(150);
        QVERIFY(!model.hasKeyText()); // too old to be offered

        // The newest is not a key: refused once, then the other one is taken.
        QVERIFY(writeFile(folder + "/AuthKey_2X9R4HXF34.p8", m_fake->privateKeyPem(), now.addSecs(700)));
        // No event loop runs between the two writes, so the watch meets both files in the same
        // scan and tries this newer one first.
        QVERIFY(writeFile(folder + "/AuthKey_NOTAKEY000.p8", "notes", now.addSecs(800)));
        QTRY_VERIFY_WITH_TIMEOUT(model.hasKeyText(), 5000);
        QCOMPARE(model.keyFileNameOrEmpty(), QStringLiteral("AuthKey_2X9R4HXF34.p8"));
        QCOMPARE(model.keyNoticeOrEmpty(), QStringLiteral("Found AuthKey_2X9R4HXF34.p8 in Downloads"));
        QCOMPARE(model.keyID(), QStringLiteral("2X9R4HXF34"));
        // No issuer ID was typed, so accepting the file leads to copyIDs and not further.
        QCOMPARE(model.step(), ConnectionModel::Step::copyIDs);
        // Polled, because the watch may need another turn to end after it has handed over the key.
        QTRY_VERIFY(!model.watchingDownloads());

        // With a key held, no watch starts.
        model.watchDownloadsForKey();
        QVERIFY(!model.watchingDownloads());
    }

    void theWatchStopsAndNeverKeepsTheModel()
    {
        // Held by pointer so the model can be destroyed while its watch is asleep.
        auto model = std::make_unique<ConnectionModel>(services(), false);
        model->watchDownloadsForKey();
        QVERIFY(model->watchingDownloads());
        model->watchDownloadsForKey(); // one at a time
        model->stopWatchingDownloads();
        QVERIFY(!model->watchingDownloads());

        model->watchDownloadsForKey();
        // Lets the watch take a few turns, so that it is suspended in a sleep when the model goes
        // away.
        QTest::qWait(60);
        model.reset(); // the watch ends with the model
        // Longer than several sleeps: a watch that outlived the model would wake in this time and
        // touch freed memory.
        QTest::qWait(100);

        ConnectionModel connected(services(), false);
        connectModel(connected);
        connected.watchDownloadsForKey();
        QVERIFY(!connected.watchingDownloads());
    }

    // --- apps and the import ----------------------------------------------------------------

    void aReadOnlyImportIntoANewProject()
    {
        // Screenshots served from a loopback image host.
        LoopbackServer images;
        QVERIFY(startImageHost(images, 0));
        // Two locales with one set of two screenshots each make the four pictures counted below.
        const QString appID = m_apps->addGeneratedApp(QStringLiteral("900"), 2, 1, 2);
        serveScreenshotsFrom(QStringLiteral("900"), 2, 2, images.baseURL().toString());

        ConnectionModel model(services(), false);
        connectModel(model);
        QVERIFY(model.isConnected());
        QCOMPARE(model.apps().size(), 1);
        const ImportedListing::App app = model.apps().first();
        QVERIFY(!model.existingProject(app));

        QList<ConnectionModel::ImportState> states;
        QObject::connect(&model, &ConnectionModel::importStateChanged, this,
                         [&] { states.append(model.importState()); });
        int imported = 0;
        ProjectRecord *opened = nullptr;
        // The callback runs after the state has become finished, so whoever opens the project from
        // it sees an import that is over.
        model.setOnImported([&](ProjectRecord *project) {
            ++imported;
            opened = project;
            QVERIFY(model.importState().kind == ConnectionModel::ImportState::Kind::finished);
        });
        // The call runs up to its first request and returns a pending task, so the app's ID is set
        // on the next line and a second import can be tried while this one waits.
        auto running = model.importApp(app, false);
        QCOMPARE(model.importingAppIDOrEmpty(), appID);
        // A second import meanwhile is refused.
        QCoro::waitFor(model.importApp(app, false));
        QCoro::waitFor(std::move(running));

        QCOMPARE(imported, 1);
        QVERIFY(opened);
        QCOMPARE(m_store->projects().size(), 1);
        ProjectRecord *project = m_store->projects().first();
        // The import ended with its reads; the screenshots arrive after it.
        QVERIFY(model.importingAppIDOrEmpty().isEmpty());
        // QTRY turns the event loop, which the downloads need to make progress; a plain check
        // would see them still going.
        QTRY_VERIFY(!model.isDownloading(project));
        QCOMPARE(model.downloadFailure(project), QString());
        QCOMPARE(opened, project);
        QCOMPARE(project->source(), QStringLiteral("connected"));
        QCOMPARE(project->ascAppID(), std::optional<QString>(appID));
        QCOMPARE(project->snapshots().last()->kind(), QStringLiteral("baseline"));
        QCOMPARE(project->snapshots().last()->label(), QStringLiteral("Imported from App Store Connect"));
        QCOMPARE(m_fake->requests("GET", "/v1/apps/" + appID).size(), 1);

        // The first finished marks the end of the reads and the second the end of the downloads.
        // The many running and downloading states in between are folded by stateKinds().
        QCOMPARE(stateKinds(states), QStringList({"running", "finished", "downloading", "finished"}));
        QCOMPARE(states.first(), ConnectionModel::ImportState::running(Importer::Stage::app));
        QVERIFY(states.contains(ConnectionModel::ImportState::running(Importer::Stage::media)));
        QCOMPARE(states.last().kind, ConnectionModel::ImportState::Kind::finished);
        QVERIFY(states.last().requests > 1);
        QVERIFY(states.contains(ConnectionModel::ImportState::downloading(4, 4)));
        QVERIFY(model.importingAppIDOrEmpty().isEmpty());
        QVERIFY(!model.isImporting(project));

        // Every screenshot is in the vault.
        const auto vault = MediaVault::open(m_dir->filePath("vault"), QByteArray(32, '\x2a'));
        QCOMPARE(project->screenshots().size(), 4);
        // Checks both ends of a download: the record names a path, and the vault has a file under
        // it.
        for (ScreenshotRecord *shot : project->screenshots()) {
            QVERIFY(shot->originalPath());
            QVERIFY(vault->exists(*shot->originalPath()));
        }
        QCOMPARE(model.existingProject(app), project);
        ProjectRecord *openAsked = nullptr;
        // The model does not open a project itself; it passes the one already imported to this
        // callback.
        model.setOnOpen([&](ProjectRecord *p) { openAsked = p; });
        model.openExistingProject(app);
        QCOMPARE(openAsked, project);

        // A quiet re-import refreshes the same project, without the callback or new downloads.
        states.clear();
        // reimport() gives nothing to wait on, so its end is polled through isImporting(). All
        // four pictures are already stored, which is why no downloading state may appear.
        model.reimport(project);
        QVERIFY(model.isImporting(project));
        QTRY_VERIFY(!model.isImporting(project));
        QCOMPARE(imported, 1);
        QCOMPARE(m_store->projects().size(), 1);
        QCOMPARE(project->snapshots().last()->label(), QStringLiteral("Refreshed from App Store Connect"));
        QVERIFY(!stateKinds(states).contains(QStringLiteral("downloading")));
        QCOMPARE(model.importState().kind, ConnectionModel::ImportState::Kind::finished);
    }

    // However the image host fails, a refresh ends with its reads, a read-back meanwhile still
    // reads, and the downloads end with a sentence that says what failed.
    void aRefreshEndsWhateverTheImageHostDoes_data()
    {
        // The reason column is the clause that ends up in the middle of the model's sentence.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refuses") << "refuses" << "the image host can't be reached";
        QTest::newRow("answers too slowly") << "slow" << "the image host didn't answer in time";
        QTest::newRow("never answers") << "silent" << "the image host didn't answer in time";
        QTest::newRow("answers 404") << "missing" << "the image host answered 404";
    }

    // A short timeout and four kinds of broken host show that pictures and listing data are
    // independent: the reads finish whatever becomes of the downloads.
    void aRefreshEndsWhateverTheImageHostDoes()
    {
        QFETCH(QString, host);
        QFETCH(QString, reason);

        // A port nobody listens on, a server that answers after the fetch gave up, one that takes
        // the connection and never answers, and one that has no such picture.
        QTcpServer silent;
        LoopbackServer slow;
        quint16 port = 0;
        if (host == u"refuses") {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            silent.close();
        } else if (host == u"silent") {
            // The system completes connections to a listening socket by itself. Nothing here reads
            // or answers, so the fetch connects and then waits until its timeout.
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
        } else {
            QVERIFY(slow.start());
            port = slow.port();
            const bool missing = host == u"missing";
            slow.handle("GET", "/img/*", [missing](const RecordedRequest &) {
                // An answer after 3000 ms is ten times later than the 300 ms limit set below, so
                // the fetch has given up by then.
                return missing ? ScriptedAnswer::text(404, "no such image")
                               : ScriptedAnswer{200, {{"Content-Type", "image/png"}}, "png", 3000};
            });
        }
        const QString appID = m_apps->addGeneratedApp(QStringLiteral("950"), 1, 1, 2);
        // Rewrites the URLs as serveScreenshotsFrom() does, but from a bare port, because two of
        // the hosts are plain QTcpServers.
        for (int s = 0; s < 2; ++s) {
            const FakeASCAppModel::Key key{QStringLiteral("appScreenshots"),
                                           QStringLiteral("950-loc-0-set-0-shot-%1").arg(s)};
            QJsonObject attributes = m_apps->attributes(key);
            QJsonObject asset = attributes.value("imageAsset").toObject();
            asset["templateUrl"] = QStringLiteral("http://127.0.0.1:%1/img/%2/{w}x{h}bb.{f}").arg(port).arg(key.id);
            attributes["imageAsset"] = asset;
            m_apps->put(key.type, key.id, attributes);
        }
        ConnectionModel::Services withTimeout = services();
        withTimeout.downloadTimeoutMs = 300;
        ConnectionModel model(withTimeout, false);
        connectModel(model);

        QCoro::waitFor(model.importApp(model.apps().first(), true));
        QCOMPARE(m_store->projects().size(), 1);
        ProjectRecord *project = m_store->projects().first();
        QVERIFY(model.importingAppIDOrEmpty().isEmpty());
        // The import has returned and no event loop has run since, so the downloads it started are
        // still pending even when the host refuses.
        QVERIFY(model.isDownloading(project));

        // The refresh is over when its reads are, downloads or not; one during the downloads reads too.
        for (int refresh = 0; refresh < 2; ++refresh) {
            // The count is taken afresh for each pass. The first refresh runs while downloads are
            // pending and the second after they have ended; both must add exactly one read of the
            // app.
            const qsizetype reads = m_fake->requests("GET", "/v1/apps/" + appID).size();
            QCoro::waitFor(model.reimportAndWait(project));
            QVERIFY(!model.isImporting(project));
            QCOMPARE(m_fake->requests("GET", "/v1/apps/" + appID).size(), reads + 1);
            QTRY_VERIFY_WITH_TIMEOUT(!model.isDownloading(project), 5000);
        }
        const QString sentence = QStringLiteral("None of the 2 screenshots could be downloaded: ") + reason
            + QStringLiteral(". They're fetched again at the next refresh.");
        QCOMPARE(model.downloadFailure(project), sentence);
        // The number of requests is copied from the state itself, so this comparison is about the
        // kind and the sentence.
        QCOMPARE(model.importState(), ConnectionModel::ImportState::finished(model.importState().requests, sentence));
        // A failed picture leaves its record without a path; no half-finished download is recorded
        // as present.
        for (const ScreenshotRecord *shot : project->screenshots())
            QVERIFY(!shot->originalPath());
    }

    // Fails the import at its first read of the app and checks that no project is left behind,
    // then tries an import with no connection at all.
    void aFailedImportChangesNothing()
    {
        const QString appID = m_apps->addGeneratedApp(QStringLiteral("901"), 1, 1, 1);
        ConnectionModel model(services(), false);
        connectModel(model);
        // Queued after connecting and for this app's own path, so the connection checks are not
        // affected by it.
        m_fake->enqueue("GET", "/v1/apps/" + appID,
                        FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No access."));
        QCoro::waitFor(model.importApp(model.apps().first(), false));
        QCOMPARE(model.importState().message, QStringLiteral("This key's role can't do that. Forbidden: No access."));
        QCOMPARE(model.importState(),
                 ConnectionModel::ImportState::failed(QStringLiteral("This key's role can't do that. Forbidden: No access.")));
        QVERIFY(m_store->projects().isEmpty());
        QVERIFY(model.importingAppIDOrEmpty().isEmpty());

        // Disconnected: nothing runs at all.
        model.disconnect();
        // The app is written out by hand because disconnecting emptied apps().
        QCoro::waitFor(model.importApp(ImportedListing::App{appID, "x", "", "", "en-US"}, false));
        // The state is idle from the disconnect. An import without a connection does not even
        // report a failure.
        QCOMPARE(model.importState().kind, ConnectionModel::ImportState::Kind::idle);
    }

    // A refresh the key is refused for says so on the project's card; a later key check that passes
    // takes that sentence back, in the import status too.
    void aRejectedRefreshSaysSoUntilAKeyWorks()
    {
        // With no screenshots, no downloads follow the reads and change the import state that is
        // compared below.
        const QString appID = m_apps->addGeneratedApp(QStringLiteral("903"), 1, 1, 0);
        ConnectionModel model(services(), false);
        connectModel(model);
        QCoro::waitFor(model.importApp(model.apps().first(), true));
        QCOMPARE(m_store->projects().size(), 1);
        ProjectRecord *project = m_store->projects().first();
        QCOMPARE(model.refreshFailure(project), QString());

        // A single queued answer: it spoils one refresh, and later requests get the normal answers
        // again.
        m_fake->enqueue("GET", "/v1/apps/" + appID,
                        FakeAppStoreConnect::errorDocument(401, "NOT_AUTHORIZED", "Unauthorized", "Revoked."));
        QCoro::waitFor(model.reimportAndWait(project));
        QVERIFY2(model.refreshFailure(project).startsWith(QStringLiteral("App Store Connect didn't accept the key.")),
                 qPrintable(model.refreshFailure(project)));
        QCOMPARE(model.importState().kind, ConnectionModel::ImportState::Kind::failed);

        // The key text was dropped when the model first connected, so it is entered again before
        // the second check.
        enterFakeKey(model);
        QCoro::waitFor(model.runConnectionChecks());
        QVERIFY(model.isConnected());
        // The check alone takes the sentence back; no new refresh of the project is needed.
        QCOMPARE(model.refreshFailure(project), QString());
        QCOMPARE(model.importState().kind, ConnectionModel::ImportState::Kind::idle);
        QCOMPARE(model.errorOrEmpty(), QString());
    }

    void findingAndLinkingAnApp()
    {
        const QString appID = m_apps->addGeneratedApp(QStringLiteral("902"), 1, 1, 0);
        ConnectionModel model(services(), false);
        // The missing connection is reported before the project matters, so a null project will do
        // here.
        const auto refused = QCoro::waitFor(model.linkApp(nullptr, ImportedListing::App{appID, "", "", "", ""}));
        QVERIFY(!refused);
        QVERIFY(refused.error().startsWith(QStringLiteral("App Store Connect didn't accept the key.")));

        connectModel(model);
        // The bundle ID is given in capitals to show that the search ignores case.
        const auto found = QCoro::waitFor(model.findApp(QStringLiteral("COM.EXAMPLE.GENERATED")));
        QVERIFY(found);
        QCOMPARE(found->id, appID);
        QVERIFY(!QCoro::waitFor(model.findApp(QStringLiteral("com.example.other"))));

        // Linking keeps the local texts and reads App Store Connect only.
        auto *local = m_store->context()->insert(new ProjectRecord("Local", "iOS", "1.0", "#000000", "en-US",
                                                                   "prePublish", true, "", {}, m_clock.now()));
        m_store->save();
        // Marks where linking begins in the request log, so that mid(before) below holds just the
        // requests it sent.
        const qsizetype before = m_fake->requests().size();
        const auto linked = QCoro::waitFor(model.linkApp(local, *found));
        QVERIFY(linked);
        QCOMPARE(local->ascAppID(), std::optional<QString>(appID));
        QCOMPARE(local->source(), QStringLiteral("connected"));
        QCOMPARE(local->snapshots().last()->label(), QStringLiteral("Linked to App Store Connect"));
        // Linking does not show as an import, although it reads the app in much the same way.
        QCOMPARE(model.importState().kind, ConnectionModel::ImportState::Kind::idle);
        // A request of another kind would mean that linking had changed the live listing.
        for (const RecordedRequest &request : m_fake->requests().mid(before))
            QCOMPARE(request.method, QByteArray("GET"));
    }

    // The application model opens an imported app. The top bar shows its screenshots arriving
    // (the connect panel is closed by then), and hears a refresh start and end from the connection
    // itself, as no save comes after the end to redraw it.
    void theApplicationModelOpensAnImportedApp()
    {
        LoopbackServer images;
        QVERIFY(startImageHost(images, 20));
        const QString appID = m_apps->addGeneratedApp(QStringLiteral("903"), 1, 1, 2);
        serveScreenshotsFrom(QStringLiteral("903"), 1, 2, images.baseURL().toString());
        // Each object from here to the shell is handed to the next one by pointer, so they are
        // declared in the order of use and destroyed in reverse.
        ScreenRig rig(&m_clock);
        ConnectionModel::Services connectionServices = services();
        // The connection must write to the rig's store. With m_store the import would succeed, but
        // the application model would look for the project in another store.
        connectionServices.store = &rig.store();
        ConnectionModel connection(connectionServices, false);
        connectModel(connection);
        AppModel::Services appServices = rig.services();
        appServices.connection = &connection;
        AppModel app(Screen::home, std::move(appServices));
        ShellModel shell(&app, {});
        QStringList progress;
        QList<double> fractions;
        // Keeps the texts and the fraction at each signal. An empty entry stands for a signal that
        // came when nothing was downloading.
        QObject::connect(&shell, &ShellModel::syncProgressChanged, &shell, [&] {
            progress.append(shell.syncDownloading() ? shell.syncProgressTexts().join(u'|')
                                                    : QString());
            fractions.append(shell.syncFraction());
        });
        QVERIFY(!app.project());
        // Past onboarding, as when the connect sheet is opened from the main window.
        app.setShowOnboarding(false);
        // The test sets no onImported callback of its own, so the project opens through what the
        // application model does with the connection.
        QCoro::waitFor(connection.importApp(connection.apps().first(), false));
        QVERIFY(app.project());
        QCOMPARE(app.project()->ascAppID(), std::optional<QString>(appID));
        QCOMPARE(app.screen(), Screen::audit);
        QTRY_VERIFY(!connection.isDownloading(app.project()));

        // One signal at the start, one per picture and one at the end. For two pictures the
        // fraction goes 0, 0.5, 1 and back to 0 when the progress disappears.
        QCOMPARE(progress, QStringList({"Downloading screenshots · 0 of 2|Downloading 0 of 2|0 of 2",
                                        "Downloading screenshots · 1 of 2|Downloading 1 of 2|1 of 2",
                                        "Downloading screenshots · 2 of 2|Downloading 2 of 2|2 of 2", QString()}));
        QCOMPARE(fractions, QList<double>({0, 0.5, 1, 0}));
        QVERIFY(shell.syncText().startsWith(QStringLiteral("App data synced ")));

        // Recording starts after the downloads are over, so the texts come from the refresh alone.
        QStringList texts;
        QObject::connect(&shell, &ShellModel::contentChanged, &shell, [&] { texts.append(shell.syncText()); });
        QCoro::waitFor(connection.reimportAndWait(app.project()));
        QVERIFY(texts.contains(QStringLiteral("Refreshing app data…")));
        // The last signal must come after the refresh has ended. If the end were not announced,
        // the last text recorded would still be the refreshing one.
        QVERIFY2(texts.last().startsWith(QStringLiteral("App data synced ")), qPrintable(texts.join(u'|')));
    }
};

// The guiless main gives an event loop without a window system, which is enough for timers and
// sockets. The moc file is included below because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestConnectionModel)
#include "tst_connectionmodel.moc"
