/*
 * Builds a large project store in a temporary folder and prints how long common operations on it
 * take: opening and listing, computing pending changes, editing, and reading a year of analytics.
 * The build's block closes its store before anything is measured, so later steps open the file
 * anew and start without records in memory. The steps share that one file and a manual clock, and
 * the edits come after the listings and the pending list, so those see the store as it was built.
 * Analytics use a second store file with a single project. Apart from a store that cannot be
 * opened, which ends some steps with 1, no figure affects the exit code.
 */
#include "AnalyticsYear.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// The store of 50 projects, each with 40 locales, 200 screenshots, 5,000 changes, 20 snapshots and
// a market document of some 60 KB: the first listing of the projects' names from a cold file (its
// pages dropped from the page cache), the pending list of one linked project, and one edit with
// its save.
namespace {

// The counts below are per project, so the store holds 2,000 locales, 10,000 screenshots, 250,000
// changes and 1,000 snapshots. Raising one of them multiplies by 50.
constexpr int projectCount = 50;
constexpr int localeCount = 40;
constexpr int screenshotCount = 200;
constexpr int changeCount = 5000;
constexpr int snapshotCount = 20;

// Pads to two digits, giving l00-XX to l39-XX, so the codes have equal length and sort in numeric
// order.
QString localeCode(int i)
{
    return QStringLiteral("l%1-XX").arg(i, 2, 10, QLatin1Char('0'));
}

// `variant` alters only the promotional text and the release notes. Two calls with the same locale
// and different variants therefore differ in exactly two fields, which is how the build makes
// edited locales.
QMap<QString, QString> texts(int locale, int variant)
{
    const QString n = QString::number(locale);
    return {
        {"name", "Tally " + n},
        {"subtitle", "Count everything " + n},
        {"keywords", "count,tally,habit,tracker,daily,goal,streak,log"},
        {"promotionalText", "Spring update " + QString::number(variant)},
        {"description", QStringLiteral("Tally counts what matters to you, every day. ").repeated(30) + n},
        {"whatsNew", "Bug fixes " + QString::number(variant)},
        {"supportURL", "https://tally.example/help"},
        {"privacyPolicyURL", "https://tally.example/privacy"},
        {"marketingURL", "https://tally.example"},
    };
}

// A market document's size and shape: a competitor list with its keywords (the list's reads
// never decode it).
QByteArray marketDocument(int project)
{
    QByteArray json = "{\"competitors\":[";
    for (int c = 0; c < 200; ++c) {
        // The number in the loop fills several places: competitor 13 gets rating 4.3 (13 % 10) and
        // 1000 + 13 × 37 = 1481 reviews. The first placeholder is the separating comma, left out
        // before entry 0 to keep the array valid JSON.
        json += QStringLiteral("%1{\"id\":\"%2\",\"name\":\"Competitor %2 of %3\",\"keywords\":"
                               "\"count,tally,habit,tracker,daily,goal,streak,log,focus,calm,week,month\","
                               "\"rating\":4.%4,\"reviews\":%5}")
                    .arg(c ? "," : "")
                    .arg(c)
                    .arg(project)
                    .arg(c % 10)
                    .arg(1000 + c * 37)
                    .toUtf8();
    }
    return json + "]}";
}

// Drops the file's pages from the page cache, as after a reboot; false where that cannot be done.
bool dropFromPageCache(const QString &path)
{
    // SQLite keeps recent writes in a "-wal" file beside the database, so both must leave the
    // cache. That file may not exist, and one that cannot be opened is skipped without counting as
    // a failure.
    for (const QString &file : {path, path + QStringLiteral("-wal")}) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        // The kernel drops only pages already written to disk, which is why the data is synced
        // first. A length of 0 means up to the end of the file. The call returns its error number
        // directly and does not set errno.
        const int dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        // Tested after the close, so the early return does not leak the descriptor.
        if (dropped != 0)
            return false;
    }
    return true;
}

// Fills the store with projects of equal shape and saves once at the end. The data is fixed by the
// loop indices and the clock passed in, so runs are comparable.
void build(ProjectStore &store, ManualClock &clock)
{
    for (int p = 0; p < projectCount; ++p) {
        auto *project = store.context()->insert(new ProjectRecord(QStringLiteral("Project %1").arg(p), "iOS", "2.1",
                                                                  "#2F9BFF", localeCode(0), "connected", false,
                                                                  "© 2026 Tally", {}, clock.now()));
        project->setAscAppID(QStringLiteral("app%1").arg(p));
        project->setAscVersionID("ver");
        project->setAscAppInfoID("info");
        project->setAscVersionEditable(true);
        project->setPrimaryCategory(QStringLiteral("Productivity"));
        project->setMarketData(marketDocument(p));
        ListingSnapshot baseline{QStringLiteral("Productivity"), std::nullopt, "© 2026 Tally", {}};
        for (int l = 0; l < localeCount; ++l) {
            // Every third locale gets variant 1 while the baseline keeps variant 0. That is 14 of
            // 40 locales (0, 3, up to 39), each differing from the baseline in two fields.
            auto *locale = new LocaleRecord(localeCode(l), l == 0, texts(l, l % 3 == 0 ? 1 : 0));
            locale->setVersionLocalizationID(QStringLiteral("vl%1").arg(l));
            locale->setInfoLocalizationID(QStringLiteral("il%1").arg(l));
            project->appendLocale(locale);
            baseline.locales.insert(localeCode(l), texts(l, 0));
        }
        for (int s = 0; s < screenshotCount; ++s) {
            // Every tenth screenshot has no App Store Connect id, 20 of 200. Since 10 divides 40,
            // they gather in few locales: shots 0, 40, 80, 120 and 160 all belong to locale 0.
            // Locales 0, 10, 20 and 30 thus have none uploaded, and the other 36 have all five.
            const bool uploaded = s % 10 != 0;
            auto *shot = new ScreenshotRecord(uploaded ? std::optional(QStringLiteral("asc%1").arg(s)) : std::nullopt,
                                              localeCode(s % localeCount), "APP_IPHONE_67", s / localeCount, 1290, 2796,
                                              QStringLiteral("shot%1.png").arg(s), std::nullopt);
            // Only an uploaded shot has a set and an order. Shots of one locale share a set, and
            // the order runs from 0 to 4: shot 85 is in set5 at place 2.
            if (uploaded) {
                shot->setSetID(QStringLiteral("set%1").arg(s % localeCount));
                shot->setAppleOrder(s / localeCount);
            }
            project->appendScreenshot(shot);
        }
        // Each change is dated one second after the one before, so their order by time is
        // definite. Every locale gets 5000 / 40 = 125 of them.
        for (int c = 0; c < changeCount; ++c)
            project->appendChange(new ChangeRecord(localeCode(c % localeCount), "description", "a", "b", "user",
                                                   std::nullopt, clock.now().addSecs(c)));
        // Even numbers are "applied" and odd ones "checkpoint", ten of each. The newest snapshot,
        // 19, is a checkpoint and the newest applied one is 18. All hold the same listing.
        for (int s = 0; s < snapshotCount; ++s)
            project->appendSnapshot(new SnapshotRecord(QStringLiteral("Snapshot %1").arg(s),
                                                       s % 2 ? "checkpoint" : "applied", baseline.encode(), std::nullopt,
                                                       clock.now().addSecs(s)));
        // Moves the clock so that the next project is created at a different time.
        clock.advance(1);
    }
    store.save();
}

// Times in milliseconds. `first` is kept apart because the first call may pay for loading that
// later calls are spared.
struct Figures
{
    double first = 0;
    double median = 0;
    double worst = 0;
};

// Calls `f` with the run's number, 0 to runs - 1, and times each call. `runs` must be at least 1,
// as the first, middle and last entries are read from the list without a check.
template<typename F>
Figures measure(int runs, F f)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        f(i);
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    Figures out;
    // Must be taken before the sort, which loses the order of the runs.
    out.first = times.first();
    std::sort(times.begin(), times.end());
    // With 9 runs this is the fifth value; with an even count it is the upper of the two middle
    // ones, so 50 runs give the 26th.
    out.median = times.at(times.size() / 2);
    out.worst = times.last();
    return out;
}

void report(const char *what, const Figures &f)
{
    std::printf("%-44s first %8.3f ms   median %8.3f ms   worst %8.3f ms\n", what, f.first, f.median, f.worst);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.store");
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));

    {
        QElapsedTimer timer;
        timer.start();
        ProjectStore::Opened store = ProjectStore::open(path, clock);
        if (!store)
            return 1;
        build(*store.value(), clock);
        std::printf("built the store in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }

    // The first listing from a cold file: open, list and read every project's name.
    bool cold = true;
    qsizetype named = 0;
    const Figures listing = measure(9, [&](int) {
        // The drop stands left of && so that it still runs after an earlier failure; the other way
        // round, one failure would skip it for all later runs. `cold` stays true only if every
        // drop worked, and it chooses the label below.
        cold = dropFromPageCache(path) && cold;
        ProjectStore::Opened fresh = ProjectStore::open(path, clock);
        if (!fresh)
            return;
        // Summing the lengths makes the loop read every name, and the sum shows afterwards that
        // something was read.
        for (ProjectRecord *project : fresh.value()->projects())
            named += project->name().size();
    });
    report(cold ? "open + list 50 projects, cold file" : "open + list 50 projects (page cache kept)", listing);
    report("open + list 50 projects, warm file", measure(9, [&](int) {
               ProjectStore::Opened fresh = ProjectStore::open(path, clock);
               if (!fresh)
                   return;
               for (ProjectRecord *project : fresh.value()->projects())
                   named += project->name().size();
           }));

    // An open that fails inside a measurement only returns early and would look like a very fast
    // run. A sum of zero over the cold and the warm runs reveals that none of them read a name.
    if (named == 0)
        std::printf("  no project was read\n");

    // A fresh store: the first call loads the project's lists from the file.
    ProjectStore::Opened opened = ProjectStore::open(path, clock);
    if (!opened)
        return 1;
    std::unique_ptr<ProjectStore> store = std::move(opened).value();
    // Project 25 of the list, from the middle. Both the pending list and the edits below use this
    // one project and this one open store.
    ProjectRecord *project = store->projects().at(projectCount / 2);
    qsizetype count = 0;
    report("pendingChanges (40 locales, 200 screenshots)",
           measure(50, [&](int) { count = pendingChanges(project).size(); }));
    std::printf("  %lld pending changes per call\n", static_cast<long long>(count));

    // Starting at 10 keeps every new text different from the "Spring update 0" and "Spring update
    // 1" of the build, so no edit repeats the stored value. Runs 40 to 49 come back to the first
    // ten locales, again with new text: l00-XX gets 10 in run 0 and 50 in run 40.
    report("edit + save", measure(50, [&](int i) {
               clock.advance(1);
               store->edit(QStringLiteral("Spring update %1").arg(i + 10), ListingFieldKey::promotionalText, project,
                           localeCode(i % localeCount), "user");
           }));

    // A project with a year of analytics, freshly opened: the reads on the GUI thread.
    const QString analyticsPath = dir.filePath("analytics.store");
    {
        // The block ends with the store closed, so the reads below get the document from the file
        // and not from this store's records.
        ProjectStore::Opened built = ProjectStore::open(analyticsPath, clock);
        if (!built)
            return 1;
        auto *project = built.value()->context()->insert(new ProjectRecord(
            "Tally", "iOS", "2.1", "#2F9BFF", localeCode(0), "connected", false, "© 2026 Tally", {}, clock.now()));
        (void)project->setAnalyticsCache(AnalyticsYear::cache());
        built.value()->save();
    }
    // Opens the store anew on each call, so neither call profits from what the other decoded. The
    // same read is then timed twice: once as the first access and once directly after it, on the
    // same record.
    auto analyticsRead = [&](bool ahead) {
        ProjectStore::Opened fresh = ProjectStore::open(analyticsPath, clock);
        ProjectRecord *project = fresh.value()->projects().first();
        QElapsedTimer timer;
        if (ahead) {
            // What starting the decode costs the GUI thread: the stored document is read here.
            timer.start();
            project->decodeAnalyticsAhead();
            std::printf("%-44s %8.3f ms on the calling thread\n", "analytics, decode ahead started", double(timer.nsecsElapsed()) / 1e6);
            // Sleeps without running an event loop. Whatever progress the decode makes in this
            // time happens off this thread, and the sleep is not part of any figure.
            QThread::msleep(300);
        }
        timer.start();
        // Asking for the number of days makes the read yield a value that is printed, so an empty
        // cache would show up as 0 days.
        const qsizetype days = project->analyticsCache().days.size();
        const double first = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        (void)project->analyticsCache();
        const double again = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%-44s first read %8.3f ms   read again %8.3f ms   (%lld days)\n",
                    ahead ? "analytics, decoded ahead 300 ms before" : "analytics, read at once after opening", first,
                    again, static_cast<long long>(days));
    };
    analyticsRead(false);
    analyticsRead(true);
    return 0;
}
