// The fake backend on its own, for running a build configured with its address on this computer:
//   velmo-fake-backend [--host localhost] [--port 54321] [--ca velmo-fake-backend-ca.pem]
// It writes the certificate authority it made to the --ca file and prints the two build values and
// every sign-in link it "mails", ready to open. Lines on its standard input switch the functions
// gateway's JWT check: "jwt-check on" and "jwt-check off".
#include "FakeBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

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

    const QString hostName = options.value(host);
    const TestCertificate tls = TestCertificate::makeForHost(hostName);
    QFile authority(options.value(ca));
    if (!authority.open(QIODevice::WriteOnly) || authority.write(tls.authority.toPem()) < 0) {
        std::fprintf(stderr, "Can't write %s\n", qPrintable(authority.fileName()));
        return 1;
    }
    authority.close();
    FakeBackend backend(tls, hostName, quint16(options.value(port).toUInt()));
    if (!backend.start()) {
        std::fprintf(stderr, "Can't listen on 127.0.0.1:%s\n", qPrintable(options.value(port)));
        return 1;
    }
    std::printf("VELMO_SUPABASE_URL=%s\nVELMO_SUPABASE_PUBLISHABLE_KEY=%s\nCertificate authority: %s\n",
                qPrintable(backend.baseURL().toString()), qPrintable(FakeBackend::publishableKey),
                qPrintable(authority.fileName()));
    std::fflush(stdout);

    // No mail goes out: each sign-in link is printed instead.
    qsizetype printed = 0;
    QTimer links;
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
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t read = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (read <= 0) {
            input.setEnabled(false); // standard input closed: keep serving
            return;
        }
        typed.append(chunk, read);
        for (qsizetype end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            const QByteArray command = typed.left(end).simplified();
            typed.remove(0, end + 1);
            if (command == "jwt-check on" || command == "jwt-check off") {
                const bool on = command.endsWith("on");
                backend.setFunctionsJWTCheck(on);
                std::printf("Functions gateway JWT check %s\n",
                            on ? "on: every function call gets 401 \"Invalid JWT\"" : "off");
            } else if (!command.isEmpty()) {
                std::printf("Commands: \"jwt-check on\", \"jwt-check off\"\n");
            }
        }
        std::fflush(stdout);
    });
    return app.exec();
}
