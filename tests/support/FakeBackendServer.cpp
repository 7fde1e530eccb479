// The fake backend on its own, for running a build configured with its address on this computer:
//   velmo-fake-backend [--host localhost] [--port 54321] [--ca velmo-fake-backend-ca.pem]
// It writes the certificate authority it made to the --ca file and prints the two build values,
// every sign-in link it "mails", ready to open, and one line per request (method, path, grant,
// status). Lines on its standard input change what it does; "help" lists them.
#include "Clock.h"
#include "FakeBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace {

// The system's time moved by an offset, as a server whose clock runs ahead or behind.
class OffsetClock final : public Clock
{
public:
    // The offset is added at each call, so a change made while the server runs shows in the next
    // time read. With offset 300, 12:00:00 UTC becomes 12:05:00; with -300, 11:55:00.
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc().addSecs(offset); }
    qint64 offset = 0;
};

const char *const commandHelp =
    "Commands:\n"
    "  jwt-check on|off       the functions gateway's JWT check (on: every function call gets 401 \"Invalid JWT\")\n"
    "  refresh 429|503|ok     every refresh answered with the rate limit, a server error, or as usual\n"
    "  ban USER               the user is banned (USER: an e-mail address or a user id)\n"
    "  forget USER            the user is deleted, as by a purge of anonymous users\n"
    "  restore USER           the user's tokens are not the server's, as after a restore of its database\n"
    "  end USER               every session of the user ends, as by a sign-out on another computer\n"
    "  clock SECONDS          the server's clock runs this far ahead (negative: behind) of this computer's\n";

} // namespace

// The handlers below capture locals of this function by reference. That holds because app.exec()
// runs inside it, so those objects stay alive for as long as events are delivered.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Velmo's fake backend over TLS on 127.0.0.1"));
    options.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Host name in the address (must lead to 127.0.0.1)."),
                                  QStringLiteral("name"), QStringLiteral("localhost"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on."), QStringLiteral("port"),
                                  QStringLiteral("54321"));
    const QCommandLineOption ca(QStringLiteral("ca"), QStringLiteral("Where to write the certificate authority (PEM)."),
                                QStringLiteral("file"), QStringLiteral("velmo-fake-backend-ca.pem"));
    options.addOptions({host, port, ca});
    options.process(app);

    // The same name goes into the certificate and into the backend's address; if they differed, a
    // TLS client that checks the host name would refuse the connection.
    const QString hostName = options.value(host);
    const TestCertificate tls = TestCertificate::makeForHost(hostName);
    QFile authority(options.value(ca));
    // Opening for writing empties a file left by an earlier run. A failure ends the program here,
    // before it listens, since clients would have no authority to check the certificate against.
    if (!authority.open(QIODevice::WriteOnly) || authority.write(tls.authority.toPem()) < 0) {
        std::fprintf(stderr, "Can't write %s\n", qPrintable(authority.fileName()));
        return 1;
    }
    // Closing flushes QFile's buffer. The object lives until main returns, so without this the PEM
    // could still be in memory while clients read the file.
    authority.close();
    FakeBackend backend(tls, hostName, quint16(options.value(port).toUInt()));
    OffsetClock serverClock;
    // The backend gets the address of the clock, and the "clock" command later changes the offset
    // of this same object.
    backend.setClock(&serverClock);
    backend.setRequestLog([](const RecordedRequest &request, const ScriptedAnswer &answer) {
        const QString grant = request.queryValue(QStringLiteral("grant_type"));
        // A POST to /token with grant_type=password answered 200 prints "POST /token
        // grant=password 200". The temporary strings behind qPrintable live until the call ends.
        std::printf("%s %s%s %d\n", request.method.constData(), qPrintable(request.path),
                    grant.isEmpty() ? "" : qPrintable(QStringLiteral(" grant=") + grant), answer.status);
        // Output to a pipe or file is block-buffered, so without the flush a reader would see the
        // lines late.
        std::fflush(stdout);
    });
    if (!backend.start()) {
        std::fprintf(stderr, "Can't listen on 127.0.0.1:%s\n", qPrintable(options.value(port)));
        return 1;
    }
    // Printed after start() has succeeded, so a script that waits for these lines can connect as
    // soon as it reads them.
    std::printf("VELMO_SUPABASE_URL=%s\nVELMO_SUPABASE_PUBLISHABLE_KEY=%s\nCertificate authority: %s\n",
                qPrintable(backend.baseURL().toString()), qPrintable(FakeBackend::publishableKey),
                qPrintable(authority.fileName()));
    std::fflush(stdout);

    // No mail goes out: each sign-in link is printed instead.
    qsizetype printed = 0;
    QTimer links;
    // Looks for new links twice a second. The counter is the index of the first link not yet
    // shown: with three links sent and two printed, only the third is written.
    QObject::connect(&links, &QTimer::timeout, [&] {
        for (; printed < backend.sentLinks().size(); ++printed) {
            const FakeBackend::SentLink &link = backend.sentLinks().at(printed);
            std::printf("Sign-in link for %s: %s?code=%s\n", qPrintable(link.email), qPrintable(link.redirectTo),
                        qPrintable(link.code));
        }
        std::fflush(stdout);
    });
    links.start(500);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds the start of a line whose end hasn't arrived yet, from one activation to the next.
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        // One read per activation: a second one could block on an empty terminal and stop the
        // event loop. Input beyond 256 bytes activates the notifier again.
        const ssize_t read = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (read <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would fire
            // without pause.
            input.setEnabled(false); // standard input closed: keep serving
            return;
        }
        typed.append(chunk, read);
        // One read can bring several lines or part of one. After "ban a\nfor" the first command
        // runs and "for" waits for its newline.
        for (qsizetype end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            // Trims the ends and joins runs of whitespace, so "  jwt-check   on " still equals
            // "jwt-check on" below.
            const QByteArray command = typed.left(end).simplified();
            typed.remove(0, end + 1);
            const QString line = QString::fromUtf8(command);
            const QByteArray verb = line.section(u' ', 0, 0).toUtf8();
            const QString argument = line.section(u' ', 1);
            // Looked up for every command, though the result matters just to the four verbs about
            // a user.
            const QString user = backend.findUser(argument);
            const bool aboutUser = verb == "ban" || verb == "forget" || verb == "restore" || verb == "end";
            if (command == "jwt-check on" || command == "jwt-check off") {
                const bool on = command.endsWith("on");
                backend.setFunctionsJWTCheck(on);
                std::printf("Functions gateway JWT check %s\n",
                            on ? "on: every function call gets 401 \"Invalid JWT\"" : "off");
            } else if (verb == "refresh" && (argument == QLatin1String("429") || argument == QLatin1String("503"))) {
                // The outage stays in force until "refresh ok" clears it with an empty optional.
                backend.setRefreshOutage(argument == QLatin1String("429")
                                             ? FakeBackend::rateLimited()
                                             : ScriptedAnswer::json(503, R"({"message":"upstream connect error"})"));
                std::printf("Every refresh gets %s\n", qPrintable(argument));
            } else if (command == "refresh ok") {
                backend.setRefreshOutage(std::nullopt);
                std::printf("Refreshes are answered as usual\n");
            } else if (aboutUser && user.isEmpty()) {
                // This check comes before the branch that acts, so the backend calls there don't
                // get an empty user.
                std::printf("No user \"%s\"\n", qPrintable(argument));
            } else if (aboutUser) {
                // The last else stands for "end", the one verb left of those in aboutUser. A verb
                // added there needs its own branch here.
                if (verb == "ban")
                    backend.banUser(user);
                else if (verb == "forget")
                    backend.forgetUser(user);
                else if (verb == "restore")
                    backend.disownTokensOf(user);
                else
                    backend.endSessionsOf(user);
                std::printf("%s: %s\n", verb.constData(), qPrintable(user));
            } else if (verb == "clock" && !argument.isEmpty()) {
                bool number = false;
                const qint64 seconds = argument.toLongLong(&number);
                if (number) {
                    // Sets the offset and doesn't add to it: "clock 60" and then "clock 30" leaves
                    // 30. Text that isn't a whole number leaves the old offset and prints the
                    // help.
                    serverClock.offset = seconds;
                    std::printf("The server's clock runs %lld s ahead\n", static_cast<long long>(seconds));
                } else {
                    std::printf("%s", commandHelp);
                }
            } else if (!command.isEmpty()) {
                // "help" has no branch of its own: it lands here with every unknown command, and
                // with "refresh" followed by another word. An empty line prints nothing.
                std::printf("%s", commandHelp);
            }
        }
        std::fflush(stdout);
    });
    return app.exec();
}
