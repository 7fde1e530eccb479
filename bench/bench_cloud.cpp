// Checks 160 listing links on a loopback peer that answers each after 300 ms, 4 of them never,
// and reports the wall time and the most checks in flight at once; then decodes 200 pages of 50
// review events (10,000 rows) from their JSON and reports the time.

#include "LoopbackServer.h"
#include "ReviewEvent.h"
#include "URLHealth.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void linkChecks()
{
    constexpr int links = 160;
    constexpr int silent = 4;
    constexpr int delayMs = 300;
    constexpr double timeoutSeconds = 8.0;

    LoopbackServer peer;
    if (!peer.start()) {
        std::fprintf(stderr, "the loopback peer did not start\n");
        return;
    }
    peer.handle("HEAD", QStringLiteral("/page/*"), [](const RecordedRequest &) {
        return ScriptedAnswer{200, {}, {}, delayMs};
    });
    // Held far longer than any timeout: these never answer.
    peer.handle("HEAD", QStringLiteral("/silent/*"), [](const RecordedRequest &) {
        return ScriptedAnswer{200, {}, {}, 600'000};
    });
    QStringList addresses;
    for (int i = 0; i < links; ++i) {
        const bool quiet = i % (links / silent) == 7;
        addresses.append(peer.baseURL().toString() + (quiet ? QStringLiteral("/silent/%1") : QStringLiteral("/page/%1")).arg(i));
    }

    QElapsedTimer wall;
    wall.start();
    const auto run = QCoro::waitFor(URLHealthChecker::checkAll(addresses, timeoutSeconds));
    const qint64 elapsed = wall.elapsed();
    int healthy = 0;
    int timedOut = 0;
    for (const auto &health : run.results) {
        healthy += health && health->status == 200 ? 1 : 0;
        timedOut += health && health->error == URLHealthChecker::timedOut ? 1 : 0;
    }
    std::printf("link check: %d links (%d never answer), %d ms per answer, %.0f s timeout\n", links, silent, delayMs,
                timeoutSeconds);
    std::printf("  wall time %lld ms, at most %d in flight (bound %d), %d answered, %d timed out, %lld requests\n",
                static_cast<long long>(elapsed), run.mostInFlight, URLHealthChecker::concurrentChecks, healthy, timedOut,
                static_cast<long long>(peer.requests().size()));
}

void feedDecoding()
{
    constexpr int pages = 200;
    constexpr int perPage = 50;
    constexpr int runs = 5;

    QList<QByteArray> bodies;
    for (int page = 0; page < pages; ++page) {
        QJsonArray rows;
        for (int i = 0; i < perPage; ++i) {
            const qint64 id = qint64(page) * perPage + i + 1;
            rows.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("app_id"), QStringLiteral("6400000001")},
                                    {QStringLiteral("app_name"), QStringLiteral("Loop")},
                                    {QStringLiteral("event_type"), QStringLiteral("appStoreVersionAppVersionStateUpdated")},
                                    {QStringLiteral("old_value"), QStringLiteral("WAITING_FOR_REVIEW")},
                                    {QStringLiteral("new_value"), QStringLiteral("IN_REVIEW")},
                                    {QStringLiteral("occurred_at"), QStringLiteral("2025-03-01T10:20:30.123Z")},
                                    {QStringLiteral("created_at"), QStringLiteral("2025-03-01T10:20:31Z")}});
        }
        bodies.append(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    }

    qint64 best = -1;
    qsizetype decoded = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        qint64 lastSeen = 0;
        decoded = 0;
        for (const QByteArray &body : bodies) {
            const ReviewEventPage page = ReviewEventPage::fromRows(QJsonDocument::fromJson(body).array(), lastSeen);
            lastSeen = page.lastSeenID;
            decoded += page.events.size();
        }
        const qint64 elapsed = timer.nsecsElapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    std::printf("feed decoding: %lld events in %d pages of %d, parse and decode, best of %d: %.2f ms\n",
                static_cast<long long>(decoded), pages, perPage, runs, double(best) / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    feedDecoding();
    linkChecks();
    return 0;
}
