// Reads every custom product page of an app with 30 pages of 5 localizations from the loopback
// App Store Connect, every answer held back 20 ms: the requests go one after another. Then decodes
// and sorts 1,000 TestFlight testers from 5 pages of 200.

#include "ASCClient.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cstdio>

namespace {

// Five pages of 200 testers, in no order, some with names missing and e-mails beyond Latin.
QList<QByteArray> testerPages()
{
    QList<QByteArray> bodies;
    for (int page = 0; page < 5; ++page) {
        QJsonArray data;
        for (int row = 0; row < 200; ++row) {
            const int index = page * 200 + row;
            // 7919 shares no factor with 1000, so the product modulo 1000 gives the numbers 0 to
            // 999 once each in a jumbled order: index 1 becomes 919, index 2 becomes 838. The
            // addresses stay unique while the sort gets rows that are not already in order. A
            // multiplier divisible by 2 or 5 would repeat numbers.
            const int scrambled = (index * 7919) % 1000;
            QJsonObject attributes{{QStringLiteral("email"), QStringLiteral("tester%1.%2@example.com")
                                                                  .arg(scrambled)
                                                                  .arg(index % 3 == 0 ? QStringLiteral("\u00E9t\u00E9") : QStringLiteral("x"))},
                                   {QStringLiteral("state"), QStringLiteral("INSTALLED")},
                                   {QStringLiteral("inviteType"), QStringLiteral("EMAIL")}};
            // Names drop out at two rhythms: no first name at multiples of 4, no last name at
            // multiples of 5. So index 4 has only a last name, index 5 only a first name, and the
            // 50 multiples of 20 have neither, leaving just the e-mail.
            if (index % 4 != 0)
                attributes.insert(QStringLiteral("firstName"), QStringLiteral("First%1").arg(index));
            if (index % 5 != 0)
                attributes.insert(QStringLiteral("lastName"), QStringLiteral("Last%1").arg(index));
            data.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("betaTesters")},
                                    {QStringLiteral("id"), QStringLiteral("7f3c2a10-%1").arg(index, 8, 10, QLatin1Char('0'))},
                                    {QStringLiteral("attributes"), attributes}});
        }
        // The pages carry only a self link and none to a next page, because the benchmark joins
        // the five bodies itself and nothing follows links here.
        const QJsonObject body{{QStringLiteral("data"), data},
                               {QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), QStringLiteral("https://api.appstoreconnect.apple.com/v1/betaGroups/g/betaTesters")}}}};
        bodies.append(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    return bodies;
}

} // namespace

// The tester figure is taken first, in memory and without the loopback peer; its printing and its
// limit wait until the product pages have been read. A failed page read therefore ends the run
// with 1 before either figure appears.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr int delayMs = 20;
    constexpr int pages = 30;
    constexpr int localizations = 5;

    // Testers: decoding the pages as the client joins them, then building and sorting.
    const QList<QByteArray> bodies = testerPages();
    qsizetype testers = 0;
    // Each pass starts from an empty document and overwrites the count, so the printed number is
    // one pass's 1,000 testers and not a sum over the passes.
    const double testersMs = Bench::medianMs([&] {
        Document all;
        for (const QByteArray &body : bodies) {
            auto page = Document::decode(body);
            all.data += page->data;
        }
        // Sorting happens once over the joined rows of all five pages, inside the timed work, so
        // the figure covers decoding, joining and sorting together.
        testers = Writer::sortedTesters(all).size();
    });

    FakeAppStoreConnect peer;
    Bench::start(peer);
    FakeASCAppModel model;
    model.install(peer);
    model.addApp(QStringLiteral("app-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Squares")}});
    // The inner loop below indexes this table by localization number, so it must hold at least as
    // many entries as `localizations`.
    static const char *const locales[] = {"en-US", "de-DE", "fr-FR", "ja", "es-ES"};
    for (int p = 0; p < pages; ++p) {
        const QString page = QStringLiteral("page-%1").arg(p);
        // Names count down while ids count up: page-0 is "Page 30" and page-29 is "Page 1", so the
        // order of names differs from the order in which the pages were added.
        model.addCustomProductPage(QStringLiteral("app-1"), page, QJsonObject{{QStringLiteral("name"), QStringLiteral("Page %1").arg(pages - p)}});
        model.addCustomProductPageVersion(page, page + QStringLiteral("-v1"), QJsonObject{{QStringLiteral("version"), QStringLiteral("1")}});
        for (int l = 0; l < localizations; ++l) {
            const QString localization = QStringLiteral("%1-l%2").arg(page).arg(l);
            model.addCustomProductPageLocalization(page + QStringLiteral("-v1"), localization,
                                                   QJsonObject{{QStringLiteral("locale"), QLatin1String(locales[l])},
                                                               {QStringLiteral("promotionalText"), QStringLiteral("Squares, faster")}});
            model.addPageScreenshotSet(localization, localization + QStringLiteral("-s"), QStringLiteral("APP_IPHONE_67"));
            model.addScreenshot(localization + QStringLiteral("-s"), localization + QStringLiteral("-shot"), QStringLiteral("a.png"), 1290, 2796);
        }
    }
    // The delay is in place before the reading client is built, so it applies to every answer of
    // the timed read.
    model.setAnswerDelay(delayMs);
    Bench::PeerWriter rig(peer);
    Writer &writer = rig.writer;
    QElapsedTimer wall;
    wall.start();
    const auto read = QCoro::waitFor(writer.customProductPages(QStringLiteral("app-1")));
    const qint64 readMs = wall.elapsed();
    if (!read) {
        std::fprintf(stderr, "product page read failed: %s\n", qPrintable(read.error().errorDescription()));
        return 1;
    }

    // One request for the list, 30 for the pages and 30 × 5 = 150 for the localizations make 181.
    // Sent one after another at 20 ms, they need at least 3,620 ms, which is the floor to compare
    // the wall time with. The counts are printed for reading and do not change the exit code.
    std::printf("product pages: %lld pages of %d localizations, %lld requests (1 + %d + %d expected), most in flight %d, "
                "wall %lld ms at %d ms per answer\n",
                static_cast<long long>(read->size()), localizations, static_cast<long long>(rig.client.requestLog().size()), pages,
                pages * localizations, model.maxInFlight(QString()), static_cast<long long>(readMs), delayMs);
    std::printf("testers: %lld from 5 pages decoded and sorted in %.2f ms (median of 7, limit 15 ms)\n",
                static_cast<long long>(testers), testersMs);
    // Only the tester median can fail a completed run; the wall time of the page read has no
    // limit.
    if (testersMs > 15.0) {
        std::fprintf(stderr, "decoding and sorting testers took more than 15 ms\n");
        return 1;
    }
    return 0;
}
