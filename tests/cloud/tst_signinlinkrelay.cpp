#include "SignInLinkRelay.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The running instance's relay in a folder of its own, and the links it received.
struct ListeningRelay {
    QTemporaryDir dir;
    // The members build on each other in declaration order: the path needs the folder, the relay
    // the path, the spy the relay. Destruction runs the other way, so the folder goes last.
    // Reordering them would read members not yet constructed.
    QString path = dir.filePath(QStringLiteral("links"));
    SignInLinkRelay relay{path};
    QSignalSpy received{&relay, &SignInLinkRelay::linkReceived};
};

// Builds the address for the raw socket calls. The encoded path has to be shorter than sun_path,
// as its length isn't checked here; short names in a temporary folder keep it so.
sockaddr_un addressOf(const QString &path)
{
    // Zeroed first, because the copy below leaves out the terminating null byte and relies on the
    // bytes after the name being zero.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A listening socket at the path that accepts nothing; its queue holds the connections it is given.
int bareListener(const QString &path, int backlog)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    // Evaluated left to right, so bind and listen run only on a socket that was opened. The
    // backlog sets how many connections may wait, since nobody accepts them.
    if (listener == -1 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(listener, backlog) != 0)
        return -1;
    // The caller owns the descriptor. Closing it doesn't remove the socket's file, which is what
    // lets a test leave a stale one behind.
    return listener;
}

// Tells whether the entry at a path is still the same one: a socket removed and bound anew would
// normally show another inode. Empty when nothing is there.
std::optional<ino_t> inodeOf(const QString &path)
{
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link would give its own inode and not that of
    // its target.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_ino;
}

// A process of its own that, after a moment, opens `count` connections to the socket, writes
// `line` on each, keeps them open and says when it is done; it ends with the object.
class PeerProcess
{
public:
    // Returns in the parent at once while the child sleeps 200 ms, which gives the test time to
    // lower its own descriptor limit. Construct this before a DescriptorLimit: the pipe needs two
    // free descriptors, and the child inherits the limit in force at the fork.
    PeerProcess(const QString &path, int count, const QByteArray &line = {})
    {
        // The child reports through this pipe. If it can't be made, no child starts, both members
        // stay -1 and done() stays false.
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls from here on.
            const timespec moment{.tv_sec = 0, .tv_nsec = 200'000'000};
            ::nanosleep(&moment, nullptr);
            const sockaddr_un address = addressOf(path);
            // A relay that stopped taking connections leaves a connect waiting: it gives up then.
            const timeval wait{.tv_sec = 1, .tv_usec = 0};
            // The peers are deliberately left open, so the connections last as long as the
            // process. A failure ends the loop early but the byte is still written after it:
            // done() means the child has finished trying, not that all `count` connections were
            // made.
            for (int i = 0; i < count; ++i) {
                const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (peer == -1 || ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait)) != 0
                    || ::connect(peer, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0)
                    break;
                (void)!::write(peer, line.constData(), size_t(line.size()));
            }
            (void)!::write(pipeEnds[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        // Only the read end is kept; the parent never writes to the pipe.
        m_done = pipeEnds[0];
    }
    ~PeerProcess()
    {
        // The check matters: kill() with a pid of -1 would signal every process this user may
        // signal. The child sits in pause(), so it has to be killed; the kernel then closes its
        // connections, and waitpid keeps it from remaining as a zombie.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_done != -1)
            ::close(m_done);
    }
    // A copy would kill the same process and close the same descriptor a second time.
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Polls with a zero timeout, so it never blocks and can be the condition of a QTRY_VERIFY. The
    // byte is not read, so once true the answer stays true. It opens no descriptor and therefore
    // works under an exhausted limit too.
    [[nodiscard]] bool done() const
    {
        pollfd ready{.fd = m_done, .events = POLLIN, .revents = 0};
        return m_done != -1 && ::poll(&ready, 1, 0) == 1;
    }

private:
    pid_t m_pid = -1;
    int m_done = -1;
};

// The descriptors this process may open, lowered for a while.
class DescriptorLimit
{
public:
    // Takes effect for the whole process until the object ends, so its scope decides how long.
    // Descriptors already open above the limit keep working; only new ones are refused.
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        // Only the soft limit changes. With the hard limit left as it was, an unprivileged process
        // may raise the soft one again, which the destructor depends on.
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

private:
    rlimit m_saved{};
};

// The limit bounds the descriptors' numbers, and a new one takes the lowest free number: under a
// limit of this one, nothing more opens.
rlim_t lowestFreeDescriptor()
{
    // dup returns the lowest free number, and closing it frees that number again. With 0 to 11
    // open it gives 12: a limit of 12 allows only 0 to 11, so nothing opens, while 12 + 40 allows
    // up to 51. The answer holds until the next descriptor is opened or closed.
    const int free = ::dup(0);
    ::close(free);
    return rlim_t(free);
}

} // namespace

// Qt Test calls each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the ending, which then runs once per row.
class TestSignInLinkRelay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linksAmongArguments();
    void secondStartHandsLinksToTheRunningOne();
    void nothingRunningKeepsTheLinks();
    void staleSocketIsReplaced_data();
    void staleSocketIsReplaced();
    void secondInstanceLeavesTheRelayToTheFirst();
    void busyOwnerIsNotReplaced();
    void idleConnectionIsDropped();
    void manyIdleConnectionsDontStopLaterLinks();
    void outOfDescriptorsKeepsListening();
    void startWithALinkHandsItOverWithoutADisplay();
    void neverListensInAFolderOthersCanWrite();
    void defaultSocketIsInAPrivateFolder();
    void peerOfAnotherUserGetsNoLinks();
    void overlongLineIsDroppedWhole();
    void receiverMayRunTheEventLoop();
    void linkAtThePathIsReplaced_data();
    void linkAtThePathIsReplaced();
    void folderAtThePathIsLeftAndRetried();
};

void TestSignInLinkRelay::linksAmongArguments()
{
    const QStringList arguments{QStringLiteral("--verbose"), QStringLiteral("velmo://auth-callback?code=abc"),
                                QStringLiteral("https://example.com"), QStringLiteral("/home/me/project")};
    // The option, the https address and the file path are all left out; only the velmo address
    // counts as a link.
    QCOMPARE(SignInLinkRelay::linksIn(arguments), QList<QUrl>{QUrl(QStringLiteral("velmo://auth-callback?code=abc"))});
}

void TestSignInLinkRelay::secondStartHandsLinksToTheRunningOne()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QString &path = listening.path;
    QSignalSpy &received = listening.received;

    SignInLinkRelay second(path);
    // %2B is an encoded plus sign. It must arrive still encoded, since a plain + is a different
    // URL to QUrl and may be read as a space in a query.
    const QUrl link(QStringLiteral("velmo://auth-callback?code=a%2Bb"));
    QVERIFY(second.handOver({link}));
    // wait() runs the event loop, in which the listening relay gets to take the connection. It
    // returns true only for a signal emitted during the call.
    QVERIFY(received.wait(2000));
    QCOMPARE(received.first().first().toUrl(), link);

    // Another program on the socket gets only velmo:// addresses through.
    QLocalSocket other;
    other.connectToServer(path);
    QVERIFY(other.waitForConnected(1000));
    other.write("https://evil.example/\nvelmo://auth-callback?code=z\n");
    QVERIFY(other.waitForBytesWritten(1000));
    // One link from the hand-over plus one from here. The https line is skipped without ending the
    // connection, as the line after it still arrives.
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.last().first().toUrl(), QUrl(QStringLiteral("velmo://auth-callback?code=z")));
}

void TestSignInLinkRelay::nothingRunningKeepsTheLinks()
{
    QTemporaryDir dir;
    SignInLinkRelay first(dir.filePath(QStringLiteral("links")));
    // False tells the caller that nobody took the links, so it still has to deal with them itself.
    QVERIFY(!first.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));
}

void TestSignInLinkRelay::staleSocketIsReplaced_data()
{
    QTest::addColumn<bool>("socket");
    QTest::newRow("plain file") << false;
    QTest::newRow("socket of an ended instance") << true;
}

void TestSignInLinkRelay::staleSocketIsReplaced()
{
    QFETCH(bool, socket);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links"));
    if (socket) {
        // Bound and listened on, then closed without removing its file, as an abrupt end leaves it.
        const int listener = bareListener(path, 1);
        QVERIFY(listener != -1);
        ::close(listener);
    } else {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SignInLinkRelay taker(path);
    QSignalSpy received(&taker, &SignInLinkRelay::linkReceived);
    // Listening must succeed although the path is occupied, since nothing alive answers there. The
    // hand-over below shows that the new socket works, not merely that listen() returned true.
    QVERIFY(taker.listen());
    SignInLinkRelay second(path);
    QVERIFY(second.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));
    QVERIFY(received.wait(2000));
}

void TestSignInLinkRelay::secondInstanceLeavesTheRelayToTheFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links"));
    const QUrl link(QStringLiteral("velmo://auth-callback?code=one"));
    // Each call uses a temporary relay that is gone when the call returns, so the link has to
    // reach the listener even though its sender no longer exists.
    const auto handOver = [&] { return SignInLinkRelay(path).handOver({link}); };
    const QRegularExpression leftAlone(QStringLiteral("another instance takes the sign-in links"));

    // Held by pointer so that the test can end either instance at a chosen moment.
    auto first = std::make_unique<SignInLinkRelay>(path);
    QSignalSpy firstReceived(first.get(), &SignInLinkRelay::linkReceived);
    QVERIFY(first->listen());
    auto second = std::make_unique<SignInLinkRelay>(path);
    QSignalSpy secondReceived(second.get(), &SignInLinkRelay::linkReceived);
    // Has to come before the call that logs. It covers one message, and the test fails if that
    // message never comes, so it also checks that the reason is reported.
    QTest::ignoreMessage(QtInfoMsg, leftAlone);
    QVERIFY(!second->listen());

    // A link opened while both run reaches the first, and again once the second has ended.
    QVERIFY(handOver());
    QTRY_COMPARE(firstReceived.size(), 1);
    QVERIFY(secondReceived.isEmpty());
    // Ending the second must not take the first one's socket away: the next hand-over would then
    // find nobody.
    second.reset();
    QVERIFY(handOver());
    QTRY_COMPARE(firstReceived.size(), 2);

    // An instance left without the relay takes it over once its owner has ended.
    SignInLinkRelay later(path);
    QSignalSpy laterReceived(&later, &SignInLinkRelay::linkReceived);
    QTest::ignoreMessage(QtInfoMsg, leftAlone);
    QVERIFY(!later.listen());
    first.reset();
    // listen() isn't called again here: the relay retries by itself. Three intervals leave room
    // for a retry that comes late.
    QTRY_VERIFY_WITH_TIMEOUT(later.isListening(), 3 * int(SignInLinkRelay::claimInterval.count()));
    QVERIFY(handOver());
    QVERIFY(laterReceived.wait(2000));
}

void TestSignInLinkRelay::busyOwnerIsNotReplaced()
{
    // An owner whose queue is full answers no connection at once, but it is alive.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links"));
    const int owner = bareListener(path, 0);
    QVERIFY(owner != -1);
    const sockaddr_un address = addressOf(path);
    QList<int> queued;
    // Fills the queue however many connections the system lets wait for this backlog. The sockets
    // don't block, so a full queue shows as EAGAIN instead of stopping the test, and the bound of
    // 64 ends the loop should the queue never fill.
    for (;;) {
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        QVERIFY(peer != -1);
        // Added before connecting, so that the last socket, whose connect fails, is closed at the
        // end as well.
        queued.append(peer);
        if (::connect(peer, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            // EAGAIN means a listener with a full queue. A socket file whose listener has gone
            // would give ECONNREFUSED instead, and that difference separates a busy owner from an
            // ended one.
            QCOMPARE(errno, EAGAIN);
            break;
        }
        QVERIFY(queued.size() < 64);
    }
    const std::optional<ino_t> before = inodeOf(path);

    SignInLinkRelay second(path);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("another instance takes the sign-in links")));
    QVERIFY(!second.listen());
    // The same inode shows that the owner's socket was not removed and bound again.
    QCOMPARE(inodeOf(path), before);
    for (const int peer : std::as_const(queued))
        ::close(peer);
    ::close(owner);
}

void TestSignInLinkRelay::idleConnectionIsDropped()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    QLocalSocket idle;
    idle.connectToServer(listening.path);
    QVERIFY(idle.waitForConnected(1000));
    // No newline follows, so the line never ends. The relay must neither wait for the rest for
    // good nor report the part it has.
    idle.write("velmo://auth-callback?code=");
    QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QLocalSocket::UnconnectedState,
                              2 * int(SignInLinkRelay::connectionLifetime.count()));
    QVERIFY(listening.received.isEmpty());
}

void TestSignInLinkRelay::manyIdleConnectionsDontStopLaterLinks()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());

    // Far more idle connections than this process has descriptors left: each one it accepted and
    // kept would take one.
    const int spare = 40;
    // 160 connections against 40 free descriptors. The process is made before the limit is
    // lowered, so it keeps the higher limit and can open them all.
    PeerProcess peers(listening.path, 4 * spare);
    const DescriptorLimit limit(lowestFreeDescriptor() + spare);
    QTRY_VERIFY(peers.done());

    const QUrl link(QStringLiteral("velmo://auth-callback?code=later"));
    // The sender is in this process too, so its socket comes out of the same 40 descriptors as the
    // connections the relay accepts.
    QVERIFY(SignInLinkRelay(listening.path).handOver({link}));
    QTRY_COMPARE(listening.received.size(), 1);
    QCOMPARE(listening.received.first().first().toUrl(), link);
    QVERIFY(listening.relay.isListening());
}

void TestSignInLinkRelay::outOfDescriptorsKeepsListening()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QByteArray link = "velmo://auth-callback?code=waited";
    // The newline ends the link, so the whole line is already waiting when the relay can accept
    // again.
    PeerProcess peer(listening.path, 1, link + '\n');
    {
        // The process has none left while the link arrives: it waits in the queue.
        const DescriptorLimit none(lowestFreeDescriptor());
        QTRY_VERIFY(peer.done());
        // Runs the event loop while accepting is impossible, so the relay meets the failure before
        // the limit is lifted.
        QTest::qWait(300);
        QVERIFY(listening.received.isEmpty());
    }
    // The limit is back to its old value here. No new connection is made, so the link can only
    // come from the one left in the queue.
    QTRY_COMPARE(listening.received.size(), 1);
    QCOMPARE(listening.received.first().first().toUrl(), QUrl::fromEncoded(link));
}

void TestSignInLinkRelay::startWithALinkHandsItOverWithoutADisplay()
{
#ifndef VELMO_APP_PATH
    QSKIP("the application is not part of this build");
#else
    QTemporaryDir runtime;
    // The name has to match the one the application looks for in its runtime folder, which is
    // pointed here through XDG_RUNTIME_DIR below.
    SignInLinkRelay relay(QDir(runtime.path()).filePath(QStringLiteral("velmo-links")));
    QSignalSpy received(&relay, &SignInLinkRelay::linkReceived);
    QVERIFY(relay.listen());

    // With no display to reach, a start that went on to open its window would fail.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess start;
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    const QUrl link(QStringLiteral("velmo://auth-callback?code=from-the-desktop"));
    start.start(QStringLiteral(VELMO_APP_PATH), {link.toString()});
    // This blocks without running the event loop, so the relay takes nothing meanwhile: the
    // application must be able to hand over its link and exit before anyone reads it. The signal
    // then comes during the wait() further down.
    QVERIFY(start.waitForFinished(20000));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.exitCode(), 0);
    QVERIFY(received.wait(2000));
    QCOMPARE(received.first().first().toUrl(), link);
#endif
}

void TestSignInLinkRelay::neverListensInAFolderOthersCanWrite()
{
    QTemporaryDir dir;
    // Mode 0733: the group and others may create and remove entries, so they could swap the socket
    // for their own.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString path = dir.filePath(QStringLiteral("links"));
    SignInLinkRelay relay(path);
    QTest::ignoreMessage(QtWarningMsg, "[Account] no private folder for the sign-in link socket");
    QVERIFY(!relay.listen());
    QVERIFY(!QFile::exists(path));

    // A link to a private folder is no private folder.
    QTemporaryDir own;
    const QString link = dir.filePath(QStringLiteral("own"));
    QVERIFY(QFile::link(own.path(), link));
    // The same folder passes by its own path, so the refusal on the next line is due to the link
    // alone.
    QVERIFY(SignInLinkRelay::isPrivateFolder(own.path()));
    QVERIFY(!SignInLinkRelay::isPrivateFolder(link));
}

void TestSignInLinkRelay::defaultSocketIsInAPrivateFolder()
{
    QTemporaryDir shared;
    QTemporaryDir cache;
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::WriteOther | QFileDevice::ExeOther));
    // Both variables are put back right after the call and before the checks, because a failing
    // check leaves the function at once and would pass the altered values on to later tests.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString path = SignInLinkRelay::defaultSocketPath();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cacheHome);

    // Not in the runtime folder others may write to: in a folder of the user's cache, made 0700.
    QCOMPARE(path, cache.filePath(QStringLiteral("velmo/velmo-links")));
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(cache.filePath(QStringLiteral("velmo"))).constData(), &folder), 0);
    // The mask leaves just the permission bits; st_mode also holds the file type.
    QCOMPARE(folder.st_mode & 0777, 0700u);
}

void TestSignInLinkRelay::peerOfAnotherUserGetsNoLinks()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QString &path = listening.path;
    QSignalSpy &received = listening.received;

    // The listener stands in for another user's: this start keeps its link.
    SignInLinkRelay second(path);
    // Any id other than our own will do: the real listener, which runs as this user, then looks
    // like a stranger's.
    second.setPeerUser(::geteuid() + 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("belongs to another user")));
    QVERIFY(!second.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));

    // And a listener expecting another user takes nothing from this one.
    ListeningRelay strict;
    strict.relay.setPeerUser(::geteuid() + 1);
    QVERIFY(strict.relay.listen());
    // The result is ignored, since a write may succeed before the other side turns the connection
    // away. What counts is that the strict relay reports nothing.
    SignInLinkRelay sender(strict.path);
    (void)sender.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=def"))});
    // Gives a wrongly accepted link time to arrive; without running the event loop the empty spies
    // would prove nothing.
    QTest::qWait(100);
    QVERIFY(received.isEmpty());
    QVERIFY(strict.received.isEmpty());
}

void TestSignInLinkRelay::overlongLineIsDroppedWhole()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QString &path = listening.path;
    QSignalSpy &received = listening.received;

    // Its tail, where a cut would fall, is itself a link.
    QByteArray overlong = "velmo://auth-callback?code=";
    // Pads the 27 characters of the prefix to one below the limit. The 31 characters of the tail
    // then bring the line to maxLinkLength + 30, with a complete link starting right at the limit.
    overlong += QByteArray(SignInLinkRelay::maxLinkLength - 1 - overlong.size(), 'a');
    overlong += "velmo://auth-callback?code=tail\n";
    QLocalSocket other;
    other.connectToServer(path);
    QVERIFY(other.waitForConnected(1000));
    other.write(overlong + "velmo://auth-callback?code=z\n");
    QVERIFY(other.waitForBytesWritten(1000));
    QTRY_COMPARE(received.size(), 1);
    QTest::qWait(50);
    // Checked again after a pause, as the first check passes as soon as one link is in and would
    // miss a second that follows.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toUrl(), QUrl(QStringLiteral("velmo://auth-callback?code=z")));
}

void TestSignInLinkRelay::receiverMayRunTheEventLoop()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    QList<QUrl> handled;
    int finished = 0;
    // The slot runs directly inside the relay's emit, so the nested loop lets the relay handle
    // further events while it is still in the middle of delivering.
    connect(&listening.relay, &SignInLinkRelay::linkReceived, this, [&](const QUrl &link) {
        handled.append(link);
        // As a receiver that waits on an event loop of its own: meanwhile the sender has ended and
        // its connection has been dropped.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        // Counted after the loop, so waiting on `finished` ensures that no receiver is still
        // inside its nested loop when the test goes on or its locals end.
        ++finished;
    });
    const QUrl first(QStringLiteral("velmo://auth-callback?code=first"));
    const QUrl second(QStringLiteral("velmo://auth-callback?code=second"));
    QVERIFY(SignInLinkRelay(listening.path).handOver({first, second}));
    QTRY_COMPARE(finished, 2);
    // Both links arrive once each and in the order given, though the first receiver was still
    // busy.
    QCOMPARE(handled, (QList<QUrl>{first, second}));

    // The relay still takes links.
    const QUrl later(QStringLiteral("velmo://auth-callback?code=later"));
    QVERIFY(listening.relay.isListening());
    QVERIFY(SignInLinkRelay(listening.path).handOver({later}));
    QTRY_COMPARE(finished, 3);
    QCOMPARE(handled.last(), later);
}

void TestSignInLinkRelay::linkAtThePathIsReplaced_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("dangling link") << false;
    QTest::newRow("link to a file elsewhere") << true;
}

void TestSignInLinkRelay::linkAtThePathIsReplaced()
{
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(QStringLiteral("links"));
    // In a folder of its own, so that anything created or removed through the link would be
    // noticed there.
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // The second argument is the new link's name: the entry at the socket's path points to the
    // target.
    QVERIFY(QFile::link(target, path));

    SignInLinkRelay taker(path);
    QSignalSpy received(&taker, &SignInLinkRelay::linkReceived);
    QVERIFY(taker.listen());
    // The link went, not what it points to, and nothing was made there.
    QCOMPARE(QFileInfo(target).exists(), targetExists);
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(SignInLinkRelay(path).handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));
    QVERIFY(received.wait(2000));
}

void TestSignInLinkRelay::folderAtThePathIsLeftAndRetried()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links"));
    QVERIFY(QDir().mkdir(path));
    const QString inside = QDir(path).filePath(QStringLiteral("note"));
    {
        // A file inside makes any loss of the folder's contents visible afterwards.
        QFile file(inside);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    SignInLinkRelay relay(path);
    QSignalSpy received(&relay, &SignInLinkRelay::linkReceived);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("something other than a socket is at the sign-in link")));
    QVERIFY(!relay.listen());
    QVERIFY(QFile::exists(inside));

    // Tried again, silently, until the folder has gone.
    QTest::qWait(int(SignInLinkRelay::claimInterval.count()) + 500);
    // More than one interval has passed, so at least one retry was due and has left the folder
    // alone.
    QVERIFY(!relay.isListening());
    QVERIFY(QDir(path).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(relay.isListening(), 3 * int(SignInLinkRelay::claimInterval.count()));
    QVERIFY(SignInLinkRelay(path).handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));
    QVERIFY(received.wait(2000));
}

// Creates a QCoreApplication, which provides the event loop without needing a display.
QTEST_GUILESS_MAIN(TestSignInLinkRelay)
#include "tst_signinlinkrelay.moc"
