// Imports a generated app of 20 locales × 3 display types × 10 screenshots from the loopback
// App Store Connect, every answer held back 20 ms, and reports the wall time and request count.

#include "ASCClient.h"
#include "BenchSupport.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Importer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <cstdio>

// Times five full imports against a fake server whose app is generated once and then shared by
// every run. Each run drives the importer's coroutine to its end with QCoro::waitFor, which spins
// an event loop and so needs the application object first. The model outlives the loop, so its
// in-flight peak covers all runs together. A failed import ends the program with status 1.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr int locales = 20;
    constexpr int displayTypes = 3;
    constexpr int screenshots = 10;
    constexpr int delayMs = 20;
    constexpr int runs = 5;

    FakeAppStoreConnect peer;
    Bench::start(peer);
    FakeASCAppModel model;
    model.install(peer);
    const QString appID = model.addGeneratedApp(QStringLiteral("6400000001"), locales, displayTypes, screenshots);
    model.setAnswerDelay(delayMs);

    const ASCCredentials credentials = Bench::peerCredentials(peer);
    std::printf("import of %d locales x %d display types x %d screenshots, %d ms per answer\n", locales, displayTypes,
                screenshots, delayMs);
    for (int run = 1; run <= runs; ++run) {
        // A fresh client each run, so the request count is this import's own.
        QNetworkAccessManager network;
        // The client is given a pointer to network, which is declared first and therefore
        // destroyed last.
        ASCClient client(credentials, &network, peer.baseURL());
        Importer importer(client);
        QElapsedTimer timer;
        timer.start();
        const auto listing = QCoro::waitFor(importer.run(appID, {}));
        const qint64 elapsed = timer.elapsed();
        if (!listing) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(listing.error().errorDescription()));
            return 1;
        }
        // A complete import gives 20 × 3 × 10 = 600 here; the number is printed, not checked.
        qsizetype shots = 0;
        for (const auto &locale : listing->locales)
            for (const auto &set : locale.screenshotSets)
                shots += set.screenshots.size();
        // The sum of delays is what the answers would cost one after another: 100 requests would
        // be 2000 ms. A wall time below it means that requests overlapped.
        std::printf("run %d: wall %lld ms, %lld requests (sum of delays %lld ms), %lld locales, %lld screenshots\n", run,
                    static_cast<long long>(elapsed), static_cast<long long>(listing->requestCount),
                    static_cast<long long>(listing->requestCount * delayMs), static_cast<long long>(listing->locales.size()),
                    static_cast<long long>(shots));
    }
    std::printf("most screenshot-set reads in flight at once: %d\n", model.maxInFlight(QStringLiteral("/appScreenshotSets")));
    return 0;
}
