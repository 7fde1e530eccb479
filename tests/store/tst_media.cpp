/*
 * Exercises the handling of screenshot files: sealing them in a MediaVault, adding, replacing and
 * reordering local pictures, and downloading remote ones. The download tests follow one path:
 * screenshotDownloadJobs picks the records that need files, MediaDownloader fetches and stores
 * them, and applyDownloads writes the resulting paths back to the records. Small socket servers
 * play image hosts that are slow, silent or down. Tests share a temporary folder, an in-memory
 * store and one project, all made anew in init(), and vault() opens the same folder with the same
 * key each time it is called. Several tests look at the raw files as well, because damage and
 * leftovers show only there.
 */
#include "AppPaths.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "Crypto.h"
#include "InMemorySecureStore.h"
#include "LocalScreenshots.h"
#include "LoopbackServer.h"
#include "MediaDownloader.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "TestImages.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>

namespace {

// The vault takes a key of 32 bytes; a stored key of 16 is refused as malformed further down.
const QByteArray testKey(32, '\x2a');

// Failure reasons of a run, each with how many pictures had it.
using Failures = QList<std::pair<QString, int>>;

// QVERIFY returns from this helper alone, so after a failure the calling test is marked as failed
// but runs on. Opening for writing empties an existing file first, and the tests that damage a
// file depend on that.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every entry of a folder, hidden ones too.
QStringList entries(const QString &folder)
{
    // Unfinished writes have names that start with a dot, so hidden entries must be listed for
    // them to be noticed. Sorting by name lets tests compare with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Files of this process stop growing at `bytes` while it lives (root included): a write past it
// fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limit is saved first, since the destructor restores it and the new limit is
        // built from it.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write call return an error instead, so this must happen before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit drops. The hard limit stays, so an ordinary user can raise the soft
        // one again afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so there is no moment when a long write could
        // raise the signal with its default action in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit a second time, perhaps while another object still needs it.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// An image host on a plain socket that gives every request a picture after `delayMs`, and counts
// the requests it answered. The first `silentFor` requests it takes and never answers; with
// `silentFor` at -1 it answers none, as a host that accepts and hangs.
class ImageHost : public QObject
{
public:
    int delayMs = 0;
    int silentFor = 0;
    int received = 0;
    int answered = 0;

    // Port 0 lets the system choose a free port. A fixed port is passed when a host has to come
    // back on an address that was in use before.
    bool start(quint16 port = 0)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, port);
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket *socket)
    {
        // A request can arrive in pieces, so what has been read is kept for each connection until
        // the blank line that ends a request is there.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One read may also bring more than one request on a connection that is kept open. The
        // loop serves each complete one and leaves a partial rest in the buffer.
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            // The first line reads like "GET /img/S0/1290x2796bb.png HTTP/1.1"; its second word is
            // the path.
            const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
            // The request is cut out before anything can skip to the next round. Otherwise the
            // loop would find the same one again without end.
            buffer.remove(0, end + 4);
            if (silentFor < 0 || received++ < silentFor)
                continue;
            // The client may close the connection during the delay, so the socket is held by a
            // pointer that turns null when it is deleted.
            const QPointer<QTcpSocket> to(socket);
            QTimer::singleShot(delayMs, this, [this, to, path] {
                if (!to || to->state() != QAbstractSocket::ConnectedState)
                    return;
                // The path serves as the picture's bytes. The length is sent with it, so the
                // client knows where the answer ends while the connection stays open.
                to->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                          + QByteArray::number(path.size()) + "\r\n\r\n" + path);
                // Counted when the answer is written, so a request whose client has gone by then
                // is not included.
                ++answered;
            });
        }
    }

    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A host that is down: its port takes no connection, and a connection attempt waits for an answer
// that never comes (its listener's queue is full and it accepts nothing).
class DownHost
{
public:
    bool start()
    {
        // The smallest backlog and a single pending connection leave room for very few clients.
        // Nobody takes the pending connection, so Qt stops accepting and the rest wait in the
        // system's queue.
        m_server.setListenBacklogSize(0);
        m_server.setMaxPendingConnections(1);
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        // These connections use up the places that are left, so that a later attempt hangs instead
        // of being taken or refused.
        for (auto &filler : m_fillers) {
            filler.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
            // The pause runs the event loop, so each attempt gets under way before the next one
            // starts.
            QTest::qWait(20);
        }
        return true;
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QTcpSocket m_fillers[3];
};

QString imageURL(quint16 port, const QString &name)
{
    // The size in the last part matters: the download job replaces this text to get the
    // thumbnail's address.
    return QStringLiteral("http://127.0.0.1:%1/img/%2/1290x2796bb.png").arg(port).arg(name);
}

// `count` screenshots of the project whose pictures, `<prefix><i>`, are on the host at `port`.
void appendRemoteScreenshots(ProjectRecord *project, quint16 port, int count, const QString &prefix = QStringLiteral("S"))
{
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        // The records have no file paths yet, so each one is due for download. Nothing is saved
        // here; callers save once after adding.
        project->appendScreenshot(new ScreenshotRecord(name, "en-US", "APP_IPHONE_67", i, 1290, 2796, std::nullopt,
                                                       imageURL(port, name)));
    }
}

} // namespace

// Helpers stand outside the slots section on purpose of Qt Test's rule: every private slot without
// a special name is run as a test.
class TestMedia : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    // Declared before the store and so destroyed after it, the same order that cleanup() follows.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectStore> m_store;
    // The store's context holds the project, so this pointer is valid only as long as m_store is.
    ProjectRecord *m_project = nullptr;

    // A folder inside the temporary one, so that source pictures written next to it are not among
    // the vault's files. init() doesn't create it; a test that needs it before the first store
    // makes it.
    QString root() const { return m_dir->filePath("media"); }
    MediaVault vault() const { return MediaVault::open(root(), testKey).value(); }

    // An image file of the given size and format; PNG with alpha when `alpha` is set.
    QString image(const QString &name, int width, int height, const char *format = "PNG", bool alpha = false)
    {
        QImage img(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        img.fill(alpha ? QColor(10, 200, 30, 128) : QColor(10, 200, 30));
        const QString path = m_dir->filePath(name);
        // QVERIFY can't be used in a function that returns a value, so a picture that can't be
        // written ends the whole run.
        if (!img.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Makes a record that is already in App Store Connect, with its local order equal to its order
    // there. The caller saves.
    ScreenshotRecord *ascShot(const QString &ascID, qint64 appleOrder, const QString &type = "APP_IPHONE_67")
    {
        auto *s = new ScreenshotRecord(ascID, "en-US", type, appleOrder, 1290, 2796, ascID + ".png", std::nullopt);
        s->setAppleOrder(appleOrder);
        m_project->appendScreenshot(s);
        return s;
    }

    // Describes one en-US set as "name:order", with an x when the shot is marked for removal. The
    // name is the App Store Connect ID, else the file name, else a question mark: "A0:100x" is A0
    // at order 100, marked.
    QStringList setOf(const QString &type)
    {
        QList<ScreenshotRecord *> shots;
        for (ScreenshotRecord *s : m_project->screenshots()) {
            if (s->displayType() == type && s->localeCode() == "en-US")
                shots.append(s);
        }
        // The sort is stable, so shots with equal orders stay as the project lists them and the
        // text is the same on each run.
        std::stable_sort(shots.begin(), shots.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
        QStringList out;
        for (ScreenshotRecord *s : shots)
            out.append(QStringLiteral("%1:%2%3").arg(s->ascID().value_or(s->fileName().value_or("?"))).arg(s->order())
                           .arg(s->removeOnApply() ? "x" : ""));
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        // The project is inserted directly instead of imported, so it starts without screenshots,
        // changes or snapshots.
        m_project = m_store->context()->insert(
            new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "connected", false, "", {}, m_clock.now()));
        m_store->save();
    }

    void cleanup()
    {
        // The pointer is dropped first because the project goes away with the store. The folder is
        // deleted last.
        m_project = nullptr;
        m_store.reset();
        m_dir.reset();
    }

    // --- vault ---------------------------------------------------------------------------------

    void vaultRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("small") << QByteArray("hello");
        QTest::newRow("one megabyte") << Crypto::randomBytes(1 << 20);
    }
    void vaultRoundTrip()
    {
        QFETCH(QByteArray, content);
        const MediaVault v = vault();
        const QUuid project = QUuid::createUuid();
        const auto stored = v.store(content, project, QStringLiteral("shot-thumb"));
        QVERIFY(stored);
        // The returned path is relative to the vault's folder, and that is the form kept in the
        // records.
        QCOMPARE(stored->path, uuidText(project) + QStringLiteral("/shot-thumb.enc"));
        // The digest is of the content, not of the sealed file, so it stays the same when the same
        // bytes are stored again.
        QCOMPARE(stored->sha256, Crypto::sha256Hex(content));
        // Sealing adds 28 bytes whatever the content: "hello" makes a file of 33 and empty content
        // one of 28.
        QCOMPARE(QFileInfo(QDir(root()).filePath(stored->path)).size(), content.size() + 28);
        const auto read = v.read(stored->path);
        QVERIFY(read);
        QCOMPARE(read.value(), content);

        // Again under the same name: a new nonce, the same path and digest.
        const QByteArray firstFile = TestFileBytes(QDir(root()).filePath(stored->path));
        const auto again = v.store(content, project, QStringLiteral("shot-thumb"));
        QCOMPARE(again.value(), stored.value());
        QVERIFY(TestFileBytes(QDir(root()).filePath(stored->path)) != firstFile);
    }

    void vaultRefusesDamage()
    {
        const MediaVault v = vault();
        const QUuid project = QUuid::createUuid();
        const QString path = v.store("content", project, "a")->path;
        const QString file = QDir(root()).filePath(path);

        QByteArray bytes = TestFileBytes(file);
        // One flipped bit is enough. The file is 7 + 28 = 35 bytes long, so index 14 exists.
        bytes[14] = char(bytes[14] ^ 1);
        writeFile(file, bytes);
        QCOMPARE(v.read(path).error().code, VaultError::Code::notAuthentic);
        QVERIFY(v.exists(path)); // damaged but present

        // One byte less than the 28 that even empty content takes, so this is refused for its
        // length before its content matters.
        writeFile(file, QByteArray(27, 'x'));
        QCOMPARE(v.read(path).error().code, VaultError::Code::tooShort);

        // The first item's file has just been overwritten, so the test with the wrong key needs an
        // intact one.
        const QString other = v.store("content", project, "b")->path;
        const MediaVault otherKey = MediaVault::open(root(), QByteArray(32, '\x07')).value();
        QCOMPARE(otherKey.read(other).error().code, VaultError::Code::notAuthentic);
        // Failing to open a file with this key is no reason to delete it; the right key can still
        // read it.
        QVERIFY(QFile::exists(QDir(root()).filePath(other)));

        // A path that leads out of the vault's folder is refused as a path, with another code than
        // a file that merely isn't there.
        QCOMPARE(v.read("../../etc/passwd.enc").error().code, VaultError::Code::badPath);
        QCOMPARE(v.read(uuidText(project) + "/missing.enc").error().code, VaultError::Code::readFailed);

        QVERIFY(v.removeProject(project));
        QVERIFY(!v.exists(path));
        // Removing a project that has no folder is reported as an error and not passed over.
        QCOMPARE(v.removeProject(QUuid::createUuid()).error().code, VaultError::Code::removeFailed);
    }

    // Two ways to fail, each with both durabilities: the data can't be written in full, or the
    // finished file can't take its final name.
    void failedStoreKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("synced, write cut short") << true << true;
        QTest::newRow("refetchable, write cut short") << false << true;
        QTest::newRow("synced, rename refused") << true << false;
        QTest::newRow("refetchable, rename refused") << false << false;
    }
    void failedStoreKeepsTheOldFile()
    {
        QFETCH(bool, synced);
        QFETCH(bool, cutShort);
        const auto durability = synced ? MediaVault::Durability::synced : MediaVault::Durability::refetchable;
        const MediaVault v = vault();
        const QUuid project = QUuid::createUuid();
        const QString folder = QDir(root()).filePath(uuidText(project));
        // This first version must outlive the failing store below.
        const QString path = v.store("the good one", project, "shot", durability)->path;
        const QByteArray good = TestFileBytes(QDir(root()).filePath(path));
        // In place of a second item, a folder with something in it: nothing can be renamed over it.
        QVERIFY(QDir(folder).mkpath("blocked.enc/inside"));

        if (cutShort) {
            // The limit ends with this block, so the later store can write again. 100 × 1024 bytes
            // are far more than the 4096 allowed.
            const FileSizeLimit limit(4096);
            const auto failed = v.store(Crypto::randomBytes(100 * 1024), project, "shot", durability);
            QVERIFY(!failed);
            QCOMPARE(failed.error().code, VaultError::Code::writeFailed);
        } else {
            // The target name belongs to a folder that isn't empty, so the write itself works and
            // the rename is what fails.
            const auto failed = v.store("new", project, "blocked", durability);
            QVERIFY(!failed);
            QCOMPARE(failed.error().code, VaultError::Code::writeFailed);
            QVERIFY(!failed.error().detail.isEmpty());
        }
        // The raw bytes are compared as well as the content. Sealing the same text again would use
        // a new nonce, so equal bytes show that the file was not rewritten.
        QCOMPARE(TestFileBytes(QDir(root()).filePath(path)), good);
        QCOMPARE(v.read(path).value(), QByteArray("the good one"));
        // Hidden files are listed too, so a half-written file left behind would show up here.
        QCOMPARE(entries(folder), (QStringList{"blocked.enc", "shot.enc"}));

        // A store that succeeds replaces the file and leaves nothing beside it.
        QVERIFY(v.store("a better one", project, "shot", durability));
        QCOMPARE(v.read(path).value(), QByteArray("a better one"));
        QCOMPARE(entries(folder), (QStringList{"blocked.enc", "shot.enc"}));
        QVERIFY(v.syncAll());
    }

    void missingKeyEmptiesOnlyProjectFolders()
    {
        InMemorySecureStore keychain;
        const MediaVault old = vault();
        const QUuid project = QUuid::createUuid();
        // Written with testKey, which the empty keychain doesn't know. A newly made key could not
        // read this file.
        QVERIFY(old.store("old", project, "a"));
        writeFile(QDir(root()).filePath("Velmo.sqlite"), "store");
        // Neither this folder nor the store file is named like a project, and both must still be
        // there when the project folders are emptied.
        QVERIFY(QDir(root()).mkpath("Cache"));

        const auto key = QCoro::waitFor(MediaVault::loadOrCreateKey(keychain, root()));
        QVERIFY(key);
        QCOMPARE(key->size(), 32);
        QVERIFY(!QDir(QDir(root()).filePath(uuidText(project))).exists());
        QVERIFY(QFile::exists(QDir(root()).filePath("Velmo.sqlite")));
        QVERIFY(QDir(QDir(root()).filePath("Cache")).exists());
        // Finds the new key under the service and account names it was saved with, so that a later
        // start can read it back.
        const auto item = keychain.item(MediaVault::keyService(), "vault-key");
        QVERIFY(item);
        QCOMPARE(item->data, key.value());
        QCOMPARE(item->label, std::optional<QString>(QString::fromUtf8("Velmo · media encryption key")));

        // The stored key is read back, not replaced.
        QCOMPARE(QCoro::waitFor(MediaVault::loadOrCreateKey(keychain, root())).value(), key.value());
    }

    void unreadableKeyDeletesNothing_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("code");
        // The two rows fail differently: in one the keychain won't answer, in the other it answers
        // with a key of the wrong length. Neither may be taken for "there is no key", because that
        // case empties the project folders.
        QTest::newRow("locked keyring") << true << QByteArray() << int(VaultError::Code::keyRefused);
        QTest::newRow("key of 16 bytes") << false << QByteArray(16, 'k') << int(VaultError::Code::keyMalformed);
    }
    void unreadableKeyDeletesNothing()
    {
        QFETCH(bool, refuse);
        QFETCH(QByteArray, stored);
        QFETCH(int, code);
        InMemorySecureStore keychain;
        if (!stored.isEmpty())
            QVERIFY(QCoro::waitFor(keychain.write(stored, MediaVault::keyService(), "vault-key")));
        if (refuse)
            keychain.setRefusal(-25308);
        const QUuid project = QUuid::createUuid();
        // vault() uses testKey and not the keychain, so there is a readable file to lose before
        // the key is asked for.
        QVERIFY(vault().store("precious", project, "a"));

        const auto key = QCoro::waitFor(MediaVault::loadOrCreateKey(keychain, root()));
        QVERIFY(!key);
        QCOMPARE(int(key.error().code), code);
        QVERIFY(!key.error().message().isEmpty());
        QCOMPARE(vault().read(uuidText(project) + "/a.enc").value(), QByteArray("precious"));
        // The refusal is lifted so that the keychain can be inspected. With a refusing keychain no
        // key may have been written; the malformed key must still be there.
        keychain.setRefusal(std::nullopt);
        QCOMPARE(keychain.item(MediaVault::keyService(), "vault-key").has_value(), !stored.isEmpty());
    }

    // This opens the vault through the keychain, and the key is then held for the whole process.
    // Other tests here pass a key or call loadOrCreateKey; one that opened a vault this way
    // earlier in the run would make the first refusal fail to appear.
    void sharedKeyIsLoadedOncePerProcess()
    {
        InMemorySecureStore keychain;
        keychain.setRefusal(-25308);
        const auto refused = MediaVault::open(root(), keychain);
        QVERIFY(!refused);
        QCOMPARE(refused.error().code, VaultError::Code::keyRefused);

        // Unlocked later in the same run: the key is made then.
        keychain.setRefusal(std::nullopt);
        const auto first = MediaVault::open(root(), keychain);
        QVERIFY(first);
        const QString path = first->store("x", QUuid::createUuid(), "a")->path;

        // Further vaults use the process's key without asking the keychain.
        keychain.setRefusal(-25308);
        const auto second = MediaVault::open(root(), keychain);
        QVERIFY(second);
        // Reading through the second vault what the first one stored shows that both have the same
        // key.
        QCOMPARE(second->read(path).value(), QByteArray("x"));
    }

    void leftoversOfCutOffWritesAreSwept()
    {
        const MediaVault v = vault();
        const QUuid project = QUuid::createUuid();
        QVERIFY(v.store("kept", project, "shot"));
        const QDir folder(QDir(root()).filePath(uuidText(project)));
        // Makes a file whose modification time lies the given number of seconds back, since the
        // sweep judges files by age.
        const auto leave = [&](const QString &name, qint64 secondsAgo) {
            writeFile(folder.filePath(name), "half");
            QFile file(folder.filePath(name));
            // The time can be set only on an open file, and it is set after the content is written
            // because writing would renew it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
        };
        leave(".shot.enc.0123456789ab.tmp", 7200);  // a crash's leftover
        leave(".other.enc.ba9876543210.tmp", 60);   // a write that may still be under way
        leave(".shot.enc.tmp", 7200);               // not a name the vault writes
        leave(".notes", 7200);
        writeFile(QDir(root()).filePath(".x.enc.0123456789ab.tmp"), "outside project folders");

        // The cut-off is now less the vault's leftover age. The file from two hours ago is older
        // than that, the one from a minute ago is not, so exactly one file goes.
        QCOMPARE(MediaVault::sweepLeftovers(root(), QDateTime::currentDateTimeUtc().addSecs(
                                                        -MediaVault::leftoverAge.count())), 1);
        QCOMPARE(entries(folder.path()),
                 (QStringList{".notes", ".other.enc.ba9876543210.tmp", ".shot.enc.tmp", "shot.enc"}));
        QCOMPARE(v.read(uuidText(project) + "/shot.enc").value(), QByteArray("kept"));
        // The sweep looks inside project folders only; a name of the right pattern directly in the
        // vault's folder stays.
        QVERIFY(QFile::exists(QDir(root()).filePath(".x.enc.0123456789ab.tmp")));
    }

    // --- local screenshots -----------------------------------------------------------------------

    void displayTypeChoice_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("type");
        QTest::newRow("6.9-inch portrait") << 1320 << 2868 << "" << "APP_IPHONE_67";
        // Width and height may come in either order, so a picture on its side gets the same type.
        QTest::newRow("6.9-inch landscape") << 2868 << 1320 << "" << "APP_IPHONE_67";
        QTest::newRow("unknown size, no preference") << 1000 << 1000 << "" << "APP_IPHONE_67";
        // The preferred type is used only when the size tells nothing, as here with 1000 × 1000.
        QTest::newRow("unknown size, preference wins") << 1000 << 1000 << "APP_IPAD_PRO_3GEN_129" << "APP_IPAD_PRO_3GEN_129";
        // 1284 × 2778 is a known size, so it decides the type even against the preference.
        QTest::newRow("size of another type beats the preference") << 1284 << 2778 << "APP_IPHONE_67" << "APP_IPHONE_65";
        QTest::newRow("Mac") << 1440 << 900 << "" << "APP_DESKTOP";
    }
    void displayTypeChoice()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, preferred);
        QFETCH(QString, type);
        const QString file = image("shot.png", width, height);
        const QList<LocalShotError> errors = m_store->addLocalScreenshots(
            {file}, m_project, "en-US", preferred.isEmpty() ? std::nullopt : std::optional(preferred), vault());
        QVERIFY(errors.isEmpty());
        QCOMPARE(m_project->screenshots().size(), 1);
        QCOMPARE(m_project->screenshots().first()->displayType(), type);
    }

    void addReadsSizeAlphaAndMakesAThumbnail()
    {
        const QString png = image("alpha.png", 1290, 2796, "PNG", true);
        const QString jpeg = image("photo.jpg", 1242, 2688, "JPEG");
        const QString text = m_dir->filePath("notes.png");
        writeFile(text, "not an image at all");
        const QString renamed = m_dir->filePath("really-a-png.jpg");
        // The content is a PNG under a .jpg name; it must be recognised by its bytes and keep its
        // file name.
        QFile::copy(png, renamed);

        const MediaVault v = vault();
        const QList<LocalShotError> errors = m_store->addLocalScreenshots({png, text, jpeg, renamed}, m_project, "en-US",
                                                                          std::nullopt, v);
        // The unreadable file yields one message and the other three are still added.
        QCOMPARE(errors, QList<LocalShotError>{{"notes.png isn't a PNG or JPEG image."}});
        const QList<ScreenshotRecord *> shots = m_project->screenshots();
        QCOMPARE(shots.size(), 3);
        QCOMPARE(shots.at(0)->hasAlpha(), true);
        QCOMPARE(shots.at(1)->hasAlpha(), false);
        QCOMPARE(shots.at(1)->displayType(), QStringLiteral("APP_IPHONE_65"));
        QCOMPARE(shots.at(2)->fileName(), std::optional<QString>("really-a-png.jpg"));
        // Orders count within a set. The first and third pictures share a type while the JPEG has
        // its own, so the third gets 1 and not 2.
        QCOMPARE(shots.at(2)->order(), 1);
        for (ScreenshotRecord *s : shots) {
            QVERIFY(s->isLocalOnly());
            QCOMPARE(*s->originalPath(), uuidText(m_project->id()) + "/" + uuidText(s->id()) + ".enc");
            QCOMPARE(*s->thumbnailPath(), uuidText(m_project->id()) + "/" + uuidText(s->id()) + "-thumb.enc");
        }
        // The original is stored byte for byte and not encoded again, so its digest equals that of
        // the user's file.
        QCOMPARE(v.read(*shots.at(0)->originalPath()).value(), TestFileBytes(png));
        QCOMPARE(*shots.at(0)->sha256(), Crypto::sha256Hex(TestFileBytes(png)));

        QByteArray thumb = v.read(*shots.at(0)->thumbnailPath()).value();
        QBuffer buffer(&thumb);
        QImageReader reader(&buffer);
        // The thumbnail is a JPEG even though this source is a PNG with transparency.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size().height(), 600);
        QVERIFY(qAbs(reader.size().width() - 277) <= 1); // 1290 × 600 ÷ 2796 = 276.8
    }

    // Bytes that start like a JPEG but whose header does not read are refused with the sentence,
    // as any other file that is no picture.
    void cutOffJpegIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("marker only") << TestImages::jpegMarkerOnly();
        QTest::newRow("cut after the first segment") << TestImages::jpegCutAfterFirstSegment();
    }

    void cutOffJpegIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString file = m_dir->filePath("cut.jpg");
        // The name ends in .jpg and the first bytes look right, so the refusal has to come from
        // reading the header.
        writeFile(file, bytes);
        const QList<LocalShotError> errors = m_store->addLocalScreenshots({file}, m_project, "en-US", std::nullopt, vault());
        QCOMPARE(errors, QList<LocalShotError>{{"cut.jpg isn't a PNG or JPEG image."}});
        QVERIFY(m_project->screenshots().isEmpty());
    }

    // A picture's recorded size is the size it decodes to: a GIF's logical screen, not its first
    // frame's; an icon reads as a picture like any other format Qt decodes.
    void recordedSizeIsTheDecodedSize()
    {
        const QString gif = m_dir->filePath("wide.gif");
        // The logical screen measures 2868 × 1320 and the frame does not, so the recorded size
        // tells which of the two was used.
        writeFile(gif, TestImages::gifOnWideScreen({2868, 1320}));
        const QString ico = m_dir->filePath("icon.ico");
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(QColor(200, 10, 10, 100));
        QVERIFY(icon.save(ico, "ICO"));

        const QList<LocalShotError> errors =
            m_store->addLocalScreenshots({gif, ico}, m_project, "en-US", std::nullopt, vault());
        QVERIFY(errors.isEmpty());
        const QList<ScreenshotRecord *> shots = m_project->screenshots();
        QCOMPARE(shots.size(), 2);
        QCOMPARE(QSize(int(shots.at(0)->width()), int(shots.at(0)->height())), QSize(2868, 1320));
        QCOMPARE(QSize(int(shots.at(1)->width()), int(shots.at(1)->height())), QSize(64, 64));
        // The icon was filled with a half-transparent colour, and its alpha is reported like that
        // of a PNG.
        QCOMPARE(shots.at(1)->hasAlpha(), true);
    }

    void eleventhShotOfASetIsRefused()
    {
        QStringList files;
        for (int i = 0; i < 11; ++i)
            files.append(image(QStringLiteral("w%1.png").arg(i), 312, 390));
        const QList<LocalShotError> errors = m_store->addLocalScreenshots(files, m_project, "en-US", std::nullopt, vault());
        // The files are taken in the order given, so w0 to w9 fill the set and only w10 is
        // refused.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().message, DisplayTypeTitle("APP_WATCH_SERIES_3") + " already has 10 screenshots, Apple's maximum.");
        QCOMPARE(setOf("APP_WATCH_SERIES_3").size(), 10);
        QCOMPARE(setOf("APP_WATCH_SERIES_3").last(), QStringLiteral("w9.png:9"));
    }

    void addWhoseBytesCannotBeStoredAddsNothing()
    {
        // A file where the project's folder should be: the vault cannot write there.
        QVERIFY(QDir().mkpath(root()));
        // The vault's folder has to exist first, because this file is written into it directly.
        writeFile(QDir(root()).filePath(uuidText(m_project->id())), "in the way");
        const QList<LocalShotError> errors =
            m_store->addLocalScreenshots({image("a.png", 1290, 2796)}, m_project, "en-US", std::nullopt, vault());
        QCOMPARE(errors.size(), 1);
        // Only the start is compared; what follows is the vault's own reason, which depends on the
        // system.
        QVERIFY(errors.first().message.startsWith("a.png couldn't be saved: "));
        // The record must not be added when its bytes weren't stored, or it would point at a file
        // that doesn't exist.
        QVERIFY(m_project->screenshots().isEmpty());
    }

    void replaceMarksAppStoreShotsAndAddsTheFiles()
    {
        ascShot("A0", 0);
        ascShot("A1", 1);
        ascShot("A2", 2);
        m_project->appendScreenshot(new ScreenshotRecord(std::nullopt, "en-US", "APP_IPHONE_67", 3, 1290, 2796, "old.png", std::nullopt));
        m_store->save();

        const QList<LocalShotError> errors = m_store->replaceLocalScreenshots(
            {image("n1.png", 1290, 2796), image("n2.png", 1290, 2796)}, m_project, "en-US", "APP_IPHONE_67", vault());
        QVERIFY(errors.isEmpty());
        // The new files take the orders from 0. The App Store Connect shots stay, marked and moved
        // behind them to 100 and up, and the shot that was only local is gone.
        QCOMPARE(setOf("APP_IPHONE_67"),
                 (QStringList{"n1.png:0", "n2.png:1", "A0:100x", "A1:101x", "A2:102x"}));
        // One record for each of the three marked shots. Dropping old.png and adding the new files
        // record nothing.
        QCOMPARE(m_project->changes().size(), 3);
        QCOMPARE(m_project->changes().first()->note(), std::optional<QString>("Marked for removal from App Store Connect"));
        QCOMPARE(m_project->changes().first()->before(), QStringLiteral("A0.png"));
    }

    void replaceWithOnlyRefusedFilesKeepsTheSet()
    {
        ascShot("A0", 0);
        m_project->appendScreenshot(new ScreenshotRecord(std::nullopt, "en-US", "APP_IPHONE_67", 1, 1290, 2796, "old.png", std::nullopt));
        m_store->save();
        const QString text = m_dir->filePath("broken.png");
        writeFile(text, "nope");

        const QList<LocalShotError> errors =
            m_store->replaceLocalScreenshots({text}, m_project, "en-US", "APP_IPHONE_67", vault());
        // The files are checked before the set is touched. With no usable file nothing is marked
        // or removed, since the set would be left empty.
        QCOMPARE(errors, QList<LocalShotError>{{"broken.png isn't a PNG or JPEG image."}});
        QCOMPARE(setOf("APP_IPHONE_67"), (QStringList{"A0:0", "old.png:1"}));
        QVERIFY(m_project->changes().isEmpty());
    }

    void markKeepAndReorder()
    {
        ScreenshotRecord *a = ascShot("A0", 0);
        ScreenshotRecord *b = ascShot("A1", 1);
        auto *local = new ScreenshotRecord(std::nullopt, "en-US", "APP_IPHONE_67", 2, 1290, 2796, std::nullopt, std::nullopt);
        m_project->appendScreenshot(local);
        m_store->save();

        // A local shot isn't in App Store Connect, so marking it does nothing and leaves no
        // record.
        m_store->setRemoveOnApply(local, true, m_project);
        m_store->setRemoveOnApply(a, true, m_project);
        // Marking twice changes nothing the second time, so the calls on A0 give two records: one
        // for marking it and one for keeping it.
        m_store->setRemoveOnApply(a, true, m_project);
        m_store->setRemoveOnApply(a, false, m_project);
        QCOMPARE(m_project->changes().size(), 2);
        QCOMPARE(m_project->changes().at(1)->note(), std::optional<QString>("Kept in App Store Connect"));
        // When a shot is kept its name is the new value; when it is marked for removal the name is
        // the old one.
        QCOMPARE(m_project->changes().at(1)->after(), QStringLiteral("A0.png"));
        QVERIFY(!local->removeOnApply());

        const qint64 revision = m_store->revision();
        // A0 is already first and the local shot already last. A move past either end must not
        // count as a change, and the unchanged revision proves that.
        m_store->reorderScreenshots(a, -1, m_project);
        m_store->reorderScreenshots(local, 1, m_project);
        QCOMPARE(m_store->revision(), revision);
        m_store->reorderScreenshots(b, 1, m_project);
        // Moving A1 one place down swaps it with the local shot, which shows as a question mark
        // because it has neither an ID nor a file name.
        QCOMPARE(setOf("APP_IPHONE_67"), (QStringList{"A0:0", "?:1", "A1:2"}));
    }

    // --- downloads -------------------------------------------------------------------------------

    void downloadsRunSixAtOnceWithoutToken()
    {
        // Two image hosts, so the network layer's own six connections per host cannot be what
        // keeps the count at six.
        LoopbackServer hosts[2];
        int inFlight = 0;
        int maxInFlight = 0;
        for (LoopbackServer &host : hosts) {
            QVERIFY(host.start());
            host.handle("GET", "/img/*", [&](const RecordedRequest &request) {
                // Counted as a request arrives, so the maximum covers both hosts together.
                maxInFlight = std::max(maxInFlight, ++inFlight);
                QTimer::singleShot(100, [&] { --inFlight; });
                // For T404 just the thumbnail size fails, so its original can still be stored.
                if (request.path.startsWith("/img/T404/") && request.path.contains("400x"))
                    return ScriptedAnswer{404, {}, "no", 100};
                // A partial answer is a success code but not the whole picture, so both sizes of
                // P206 must be turned down.
                if (request.path.startsWith("/img/P206/"))
                    return ScriptedAnswer{206, {}, "part", 100};
                // The body is the requested path, so reading a stored file later tells which
                // address it came from.
                return ScriptedAnswer{200, {{"Content-Type", "image/png"}}, request.path.toUtf8(), 100};
            });
        }
        QStringList names{"S0", "S1", "S2", "T404", "S4", "S5", "S6", "P206", "S8", "S9", "S10", "S11", "S12", "S13"};
        for (int i = 0; i < names.size(); ++i) {
            auto *s = new ScreenshotRecord(names.at(i), "en-US", "APP_IPHONE_67", i, 1290, 2796, std::nullopt,
                                           QStringLiteral("%1img/%2/1290x2796bb.png")
                                               .arg(hosts[i % 2].baseURL().toString() + "/", names.at(i)));
            m_project->appendScreenshot(s);
        }
        // Without an address there is nothing to fetch, so this record gets no job.
        m_project->appendScreenshot(new ScreenshotRecord("NOURL", "en-US", "APP_IPHONE_67", 20, 1290, 2796, std::nullopt, std::nullopt));
        m_store->save();

        const MediaVault v = vault();
        const QList<MediaDownloadJob> jobs = screenshotDownloadJobs(m_project, &v);
        QCOMPARE(jobs.size(), names.size());
        // The thumbnail is 400 wide, and its height is 2796 × 400 ÷ 1290 = 866.98, cut down to
        // 866.
        QCOMPARE(jobs.first().thumbnailURL->path(), QStringLiteral("/img/S0/400x866bb.png"));

        MediaDownloader downloader(v);
        QList<QPair<int, int>> progress;
        const QList<MediaDownloadResult> results = QCoro::waitFor(
            downloader.run(jobs, [&](int finished, int total) { progress.append({finished, total}); }));
        QCOMPARE(results.size(), names.size());
        QCOMPARE(maxInFlight, 6);
        QList<QPair<int, int>> expected;
        // Progress is reported once for each finished picture, failed ones included, with a count
        // that rises by one.
        for (int i = 1; i <= names.size(); ++i)
            expected.append({i, int(names.size())});
        QCOMPARE(progress, expected);
        for (LoopbackServer &host : hosts) {
            for (const RecordedRequest &request : host.requests())
                QVERIFY(request.header("Authorization").isEmpty());
        }

        // The downloader only returns results. The records change here, in the store.
        m_store->applyDownloads(results, m_project);
        QHash<QString, ScreenshotRecord *> byAsc;
        for (ScreenshotRecord *s : m_project->screenshots())
            byAsc.insert(*s->ascID(), s);
        QCOMPARE(v.read(*byAsc["S0"]->originalPath()).value(), QByteArray("/img/S0/1290x2796bb.png"));
        QCOMPARE(v.read(*byAsc["S0"]->thumbnailPath()).value(), QByteArray("/img/S0/400x866bb.png"));
        QVERIFY(!byAsc["T404"]->thumbnailPath());
        // A missing thumbnail doesn't cost the picture its original, and T404 isn't picked again
        // for it either.
        QVERIFY(byAsc["T404"]->originalPath());
        QVERIFY(!byAsc["P206"]->originalPath());
        QVERIFY(!byAsc["P206"]->thumbnailPath());
        // Only the sealed files are left in the project's folder: nothing written aside stays.
        for (const QString &name : entries(QDir(root()).filePath(uuidText(m_project->id()))))
            QVERIFY2(name.endsWith(".enc") && !name.startsWith('.'), qPrintable(name));

        // Only the failed one is picked again, and a deleted file brings its screenshot back.
        QCOMPARE(screenshotDownloadJobs(m_project, &v).size(), 1);
        // S1's record still has its path, so the file must be looked for on disk to notice that it
        // is gone.
        QFile::remove(QDir(root()).filePath(*byAsc["S1"]->originalPath()));
        QCOMPARE(screenshotDownloadJobs(m_project, &v).size(), 2);
        // Without a vault no files are looked up and the paths in the records decide, so S1 drops
        // out and only P206 remains.
        QCOMPARE(screenshotDownloadJobs(m_project, nullptr).size(), 1);
    }

    // A host that never answered is back on its address: the next run asks it again, on
    // connections of its own, instead of waiting on the attempts the last one left behind.
    void aHostThatIsBackIsAskedAgain()
    {
        // Held by a pointer so that it can be destroyed in the middle of the test.
        auto down = std::make_unique<DownHost>();
        QVERIFY(down->start());
        const quint16 port = down->port();
        appendRemoteScreenshots(m_project, port, 8);
        m_store->save();
        const MediaVault v = vault();
        // The same downloader does both runs, since the point is what the first run leaves behind
        // in it. The timeout is 300 ms.
        MediaDownloader downloader(v, 300);
        const QList<MediaDownloadResult> unanswered =
            QCoro::waitFor(downloader.run(screenshotDownloadJobs(m_project, &v), {}));
        QCOMPARE(MediaDownloader::failureSentence(unanswered),
                 QStringLiteral("None of the 8 screenshots could be downloaded: the image host didn't answer in "
                                "time. They're fetched again at the next refresh."));
        m_store->applyDownloads(unanswered, m_project);

        // The listener has to be gone before the working host can take over its port.
        down.reset();
        ImageHost host;
        QVERIFY(host.start(port));
        const QList<MediaDownloadResult> answered =
            QCoro::waitFor(downloader.run(screenshotDownloadJobs(m_project, &v), {}));
        // When nothing failed there is no sentence. Comparing with an empty text prints the
        // sentence if there is one after all.
        QCOMPARE(MediaDownloader::failureSentence(answered).value_or(QString()), QString());
        // Eight pictures with two requests each, the original and the thumbnail.
        QCOMPARE(host.answered, 16);
    }

    // A slow host that answers each request within the timeout counts no failure, also while the
    // downloads of other projects keep it busy: time a request waits before it is sent is not the
    // host's.
    void aSlowHostAnsweringInTimeCountsNoFailure()
    {
        ImageHost host;
        QVERIFY(host.start());
        host.delayMs = 200;
        const MediaVault v = vault();
        QList<ProjectRecord *> projects{m_project};
        for (const char *name : {"Abacus", "Ledger"})
            projects.append(m_store->context()->insert(new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US",
                                                                         "connected", false, "", {}, m_clock.now())));
        for (ProjectRecord *project : projects)
            appendRemoteScreenshots(project, host.port(), 6, project->name());
        m_store->save();
        // Each of the three runs keeps six requests going; the host takes 200 ms for each.
        MediaDownloader downloader(v, 500);
        std::vector<QCoro::Task<QList<MediaDownloadResult>>> runs;
        for (ProjectRecord *project : projects)
            runs.push_back(downloader.run(screenshotDownloadJobs(project, &v), {}));
        for (QCoro::Task<QList<MediaDownloadResult>> &run : runs) {
            // A task can't be copied, so it is moved into the wait.
            const QList<MediaDownloadResult> results = QCoro::waitFor(std::move(run));
            QCOMPARE(results.size(), 6);
            QCOMPARE(MediaDownloader::failureSentence(results).value_or(QString()), QString());
        }
        QCOMPARE(host.answered, 36);
    }

    // A host that takes every request and never answers: after a few fetches in a row time out the
    // run stops waiting, and every picture is left to the next refresh with the host's sentence,
    // in about one timeout instead of one per six pictures.
    void aDeadHostEndsTheRunWithinSeconds()
    {
        ImageHost host;
        QVERIFY(host.start());
        host.silentFor = -1;
        appendRemoteScreenshots(m_project, host.port(), 300);
        m_store->save();
        const MediaVault v = vault();
        MediaDownloader downloader(v, 300);
        int lastProgress = 0;
        QElapsedTimer clock;
        clock.start();
        const QList<MediaDownloadResult> results = QCoro::waitFor(
            downloader.run(screenshotDownloadJobs(m_project, &v), [&](int done, int) { lastProgress = done; }));
        // Waiting a timeout for each six pictures would take 15 s.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // Pictures that were never asked for get a result as well, so callers can count on one for
        // each job.
        QCOMPARE(results.size(), 300);
        QCOMPARE(lastProgress, 300);
        QVERIFY2(host.received <= 2 * MediaDownloader::maxInFlight, qPrintable(QString::number(host.received)));
        QCOMPARE(MediaDownloader::failureSentence(results),
                 QStringLiteral("None of the 300 screenshots could be downloaded: the image host didn't answer in "
                                "time. They're fetched again at the next refresh."));
        m_store->applyDownloads(results, m_project);
        // Applying failed results sets no paths, so each picture is picked again at the next
        // refresh.
        QCOMPARE(screenshotDownloadJobs(m_project, &v).size(), 300);
    }

    // Two pictures that time out among answered ones are those two only: the run goes on.
    void timeoutsBetweenAnswersDoNotEndTheRun()
    {
        ImageHost host;
        QVERIFY(host.start());
        // The first two requests get no answer and later ones do, so the timeouts are not an
        // unbroken series.
        host.silentFor = 2;
        appendRemoteScreenshots(m_project, host.port(), 20);
        m_store->save();
        const MediaVault v = vault();
        MediaDownloader downloader(v, 300);
        const QList<MediaDownloadResult> results =
            QCoro::waitFor(downloader.run(screenshotDownloadJobs(m_project, &v), {}));
        QCOMPARE(results.size(), 20);
        QCOMPARE(MediaDownloader::failureSentence(results),
                 QStringLiteral("2 of 20 screenshots couldn't be downloaded: the image host didn't answer in time. "
                                "They're fetched again at the next refresh."));
        // The 18 other pictures make two requests each, which gives 36. A picture whose first
        // request timed out isn't asked for its other size.
        QCOMPARE(host.answered, 36);
    }

    void failureSentenceNamesWhatMostFailuresHad_data()
    {
        QTest::addColumn<Failures>("failures");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<QString>("sentence");
        const QString timedOut = QStringLiteral("the image host didn't answer in time");
        const QString unreachable = QStringLiteral("the image host can't be reached");
        const QString answered = QStringLiteral("the image host answered 403");
        // The total is failed plus delivered: 3 + 2 = 5.
        QTest::newRow("one reason") << Failures{{timedOut, 3}} << 2
                                    << "3 of 5 screenshots couldn't be downloaded: the image host didn't answer in "
                                       "time. They're fetched again at the next refresh.";
        // The larger group is named first although it comes second in the input. With nothing
        // delivered the sentence begins with "None of the" and the total, 12 + 223 = 235.
        QTest::newRow("refused after a few timeouts")
            << Failures{{timedOut, 12}, {unreachable, 223}} << 0
            << "None of the 235 screenshots could be downloaded: 223 because the image host can't be reached and "
               "12 because the image host didn't answer in time. They're fetched again at the next refresh.";
        // Only the two commonest reasons are spelled out; the rest are added up as "other
        // reasons". Here 5 + 2 + 1 = 8 failed of 18.
        QTest::newRow("three reasons")
            << Failures{{answered, 1}, {timedOut, 2}, {unreachable, 5}} << 10
            << "8 of 18 screenshots couldn't be downloaded: 5 because the image host can't be reached, 2 because "
               "the image host didn't answer in time and 1 for other reasons. They're fetched again at the next "
               "refresh.";
        // Equal counts keep the order in which the reasons first appeared, so the sentence doesn't
        // vary between runs.
        QTest::newRow("a tie keeps the first") << Failures{{answered, 1}, {timedOut, 1}} << 0
                                               << "None of the 2 screenshots could be downloaded: 1 because the "
                                                  "image host answered 403 and 1 because the image host didn't "
                                                  "answer in time. They're fetched again at the next refresh.";
    }
    void failureSentenceNamesWhatMostFailuresHad()
    {
        // QFETCH is a macro, and a comma inside the type would split its arguments. The alias
        // Failures avoids that.
        QFETCH(Failures, failures);
        QFETCH(int, delivered);
        QFETCH(QString, sentence);
        QList<MediaDownloadResult> results;
        // These have an original but no thumbnail and still count as delivered.
        for (int i = 0; i < delivered; ++i)
            results.append({QUuid::createUuid(), std::nullopt, QStringLiteral("P/%1.enc").arg(i), QStringLiteral("d")});
        for (const auto &[reason, count] : failures) {
            for (int i = 0; i < count; ++i)
                results.append({QUuid::createUuid(), std::nullopt, std::nullopt, std::nullopt, reason});
        }
        QCOMPARE(MediaDownloader::failureSentence(results), std::optional<QString>(sentence));
    }

    void thumbnailURLs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("thumbnail");
        QTest::newRow("size text replaced") << 1290 << 2796 << "http://h/a/1290x2796bb.png" << "http://h/a/400x866bb.png";
        // Without the size text there is no smaller version to ask for, so the thumbnail job
        // fetches the full picture.
        QTest::newRow("no size text: same URL") << 1290 << 2796 << "http://h/a/full.png" << "http://h/a/full.png";
        // The height is 3 × 400 ÷ 1 = 1200, so the smallest width is scaled like any other.
        QTest::newRow("width 1 divides by one") << 1 << 3 << "http://h/a/1x3bb.png" << "http://h/a/400x1200bb.png";
    }
    void thumbnailURLs()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, url);
        QFETCH(QString, thumbnail);
        // The record is on the stack and never joins the project; making a job needs only its
        // fields and the project it is for.
        ScreenshotRecord s("X", "en-US", "APP_IPHONE_67", 0, width, height, std::nullopt, url);
        const std::optional<MediaDownloadJob> job = screenshotDownloadJob(s, *m_project);
        QVERIFY(job);
        QCOMPARE(job->thumbnailURL->toString(), thumbnail);
    }

    void applyingDownloadsIsIdempotentAndSkipsGoneRecords()
    {
        ScreenshotRecord *s = ascShot("A0", 0);
        s->setThumbnailPath(QStringLiteral("old-thumb"));
        m_store->save();
        // The first result has no thumbnail, so the path already in the record must stay. The
        // second has an ID that no screenshot has and must be skipped.
        const QList<MediaDownloadResult> results{{s->id(), std::nullopt, "P/a.enc", "abc"},
                                                 {QUuid::createUuid(), "t", "o", "d"}};
        const qint64 revision = m_store->revision();
        m_store->applyDownloads(results, m_project);
        m_store->applyDownloads(results, m_project);
        // Each call raises the revision by one, also the second, which writes the same values
        // again.
        QCOMPARE(m_store->revision(), revision + 2);
        QCOMPARE(s->thumbnailPath(), std::optional<QString>("old-thumb"));
        QCOMPARE(s->originalPath(), std::optional<QString>("P/a.enc"));
        QCOMPARE(s->sha256(), std::optional<QString>("abc"));
    }

private:
    // A file that can't be opened gives empty bytes, the same as an empty file, so it suits
    // comparisons with content that isn't empty.
    static QByteArray TestFileBytes(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    // Only declared here; the body follows below the class, after the header it needs.
    static QString DisplayTypeTitle(const QString &type);
};

#include "DisplayType.h"
QString TestMedia::DisplayTypeTitle(const QString &type)
{
    return DisplayType::title(type);
}

// Reading and writing QImage needs no window system, so an application without a GUI is enough and
// the tests run without a display.
QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
