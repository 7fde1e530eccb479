// Applies 40 locales × 6 edited text fields to the loopback App Store Connect answering every
// request after 20 ms: the requests of the run (the writes, then the read-back) and its wall time.

#include "Applier.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Importer.h"
#include "InMemorySecureStore.h"
#include "LocaleRecord.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr int locales = 40;
    constexpr int latencyMs = 20;
    const QList<ListingFieldKey> fields{ListingFieldKey::description, ListingFieldKey::keywords,
                                       ListingFieldKey::promotionalText, ListingFieldKey::whatsNew,
                                       ListingFieldKey::supportURL, ListingFieldKey::marketingURL};

    FakeAppStoreConnect peer;
    Bench::start(peer);
    FakeASCAppModel model;
    model.install(peer);
    const QString appID = model.addGeneratedApp(QStringLiteral("6400000040"), locales, 1, 0);
    const ASCCredentials credentials = Bench::peerCredentials(peer);
    QNetworkAccessManager network;
    ManualClock clock(QDateTime::currentDateTimeUtc());
    auto opened = ProjectStore::openInMemory(clock);
    ProjectStore &store = *opened.value();
    ASCClient reader(credentials, &network, peer.baseURL());
    Importer importer(reader, &clock);
    const auto imported = QCoro::waitFor(importer.run(appID, [](Importer::Stage) {}));
    if (!imported) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(imported.error().errorDescription()));
        return 1;
    }
    ProjectRecord *project = store.applyImport(imported.value(), std::nullopt, QStringLiteral("baseline")).project;
    for (LocaleRecord *locale : project->locales()) {
        for (ListingFieldKey key : fields) {
            const QString text = key == ListingFieldKey::supportURL || key == ListingFieldKey::marketingURL
                ? QStringLiteral("https://example.com/") + rawValue(key)
                : QStringLiteral("Edited ") + rawValue(key);
            store.edit(text, key, project, locale->code(), QStringLiteral("bench"));
        }
    }
    clock.advance(60);
    const QList<PendingChange> changes = pendingChanges(project);
    model.setAnswerDelay(latencyMs);
    const qsizetype before = peer.requests().size();

    InMemorySecureStore secrets;
    Applier applier(store, Applier::clientFactory(credentials, &network, peer.baseURL()), std::nullopt, secrets);
    QElapsedTimer timer;
    timer.start();
    const Applier::Report report = QCoro::waitFor(applier.apply(changes, project, [](const QList<Applier::Step> &) {}));
    const qint64 ms = timer.elapsed();

    qsizetype writes = 0;
    qsizetype reads = 0;
    const QList<RecordedRequest> requests = peer.requests();
    for (qsizetype i = before; i < requests.size(); ++i)
        (requests[i].method == "GET" ? reads : writes) += 1;
    std::printf("apply of %d locales x %lld fields (%lld changes) at %d ms latency: %lld writes + %lld reads "
                "(app info refresh and read-back), %lld ms wall, succeeded %s, %lld mismatches\n",
                locales, static_cast<long long>(fields.size()), static_cast<long long>(changes.size()), latencyMs,
                static_cast<long long>(writes), static_cast<long long>(reads), static_cast<long long>(ms),
                report.succeeded() ? "yes" : "no", static_cast<long long>(report.mismatches.size()));
    return 0;
}
