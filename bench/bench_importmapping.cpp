// Maps an import of 39 locales and 400 screenshots into a project stored in a file (no
// network): the first import, which creates the project, and a re-import over it; then a
// re-import into the project reopened with 0 and 20,000 history entries, which it should not read.

#include "ChangeRecord.h"
#include "Clock.h"
#include "ImportMapping.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Builds the same listing on every call except for importedAt and the suffix, which ends the
// subtitle, description and promotional text of each locale. Calls with "a" and "b" therefore
// differ in 39 × 3 = 117 texts, while all IDs stay equal. locales must be above zero when
// screenshots are asked for, since it is used as a divisor.
ImportedListing generatedListing(int locales, int screenshots, const QString &suffix)
{
    static const QStringList displayTypes{"APP_IPHONE_67", "APP_IPHONE_65", "APP_IPAD_PRO_3GEN_129", "APP_IPHONE_55"};
    ImportedListing l;
    l.app = {"6400000001", "Bench", "com.example.bench", "SKU", "en-US"};
    l.version = {"V1", "3.1", "IOS", "PREPARE_FOR_SUBMISSION", "© 2026 Bench", true, {}};
    l.appInfoID = "I1";
    l.primaryCategory = "PRODUCTIVITY";
    l.commerce = QList<ImportedListing::CommerceItem>{};
    l.submission = ImportedListing::Submission(true, true);
    l.importedAt = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < locales; ++i) {
        ImportedListing::Locale locale;
        // The number is padded to two digits, so i = 7 gives "l07-XX"; the first locale is the
        // primary one named in l.app.
        locale.code = i == 0 ? QStringLiteral("en-US") : QStringLiteral("l%1-XX").arg(i, 2, 10, QLatin1Char('0'));
        locale.versionLocalizationID = QStringLiteral("VL%1").arg(i);
        locale.name = QStringLiteral("Bench %1").arg(i);
        locale.subtitle = QStringLiteral("Subtitle ") + suffix;
        // The two variants have equal length and differ only in the last of 3001 characters.
        locale.description = QString(3000, QLatin1Char('d')) + suffix;
        locale.keywords = QStringLiteral("one,two,three,four,five");
        locale.promotionalText = QStringLiteral("Promotion ") + suffix;
        locale.whatsNew = QStringLiteral("Fixes");
        locale.supportURL = QStringLiteral("https://example.com/support");
        l.locales.append(locale);
    }
    for (int n = 0; n < screenshots; ++n) {
        // Screenshots are dealt out round-robin. With 39 locales, n = 50 goes to locale 11 and, as
        // 50 / 39 = 1, to the second display type. 400 screenshots make ten full rounds plus ten
        // more, so each locale gets 10 or 11, spread over four sets.
        ImportedListing::Locale &locale = l.locales[n % locales];
        const QString type = displayTypes.at((n / locales) % displayTypes.size());
        auto set = std::find_if(locale.screenshotSets.begin(), locale.screenshotSets.end(),
                                [&](const auto &s) { return s.displayType == type; });
        if (set == locale.screenshotSets.end()) {
            locale.screenshotSets.append({QStringLiteral("SET-%1-%2").arg(locale.code, type), type, {}});
            // The append may move the list's storage, so the iterator is taken anew.
            set = locale.screenshotSets.end() - 1;
        }
        ImportedListing::Screenshot shot;
        shot.id = QStringLiteral("SHOT-%1").arg(n);
        shot.fileName = shot.id + ".png";
        shot.width = 1290;
        shot.height = 2796;
        // Only %1 is replaced here; {w}, {h} and {f} stay in the text as placeholders.
        shot.templateURL = QStringLiteral("https://img.example/%1/{w}x{h}bb.{f}").arg(shot.id);
        set->screenshots.append(shot);
    }
    return l;
}

} // namespace

// Runs two measurements: wall time of a first import and a re-import within one open store, then
// CPU time of a re-import into a store reopened from disk. A store that does not open, or a file
// that cannot be copied, ends the program with status 1.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr int locales = 39;
    constexpr int screenshots = 400;
    constexpr int runs = 5;
    SystemClock clock;
    std::printf("import mapping of %d locales and %d screenshots into a store file\n", locales, screenshots);
    for (int run = 1; run <= runs; ++run) {
        // Declared before opened, so the directory is removed only after opened has been
        // destroyed.
        QTemporaryDir dir;
        ProjectStore::Opened opened = ProjectStore::open(dir.filePath("Velmo.sqlite"), clock);
        if (!opened) {
            std::fprintf(stderr, "store did not open\n");
            return 1;
        }
        ProjectStore &store = *opened.value();
        QElapsedTimer timer;
        timer.start();
        // The listing is built inside the timed span, so both figures include that work.
        const ImportOutcome first = store.applyImport(generatedListing(locales, screenshots, "a"), std::nullopt, "baseline");
        // restart() returns the time so far and begins the next span at once.
        const qint64 firstMs = timer.restart();
        const ImportOutcome again = store.applyImport(generatedListing(locales, screenshots, "b"), std::nullopt, "baseline");
        const qint64 againMs = timer.elapsed();
        // The screenshot rows are counted after the re-import, through the project that the first
        // import returned. A save error only adds a note to the line; the runs go on.
        std::printf("run %d: first import %lld ms, re-import %lld ms (%lld changes recorded, %lld screenshot rows)%s\n",
                    run, static_cast<long long>(firstMs), static_cast<long long>(againMs),
                    static_cast<long long>(again.changes.size()),
                    static_cast<long long>(first.project->screenshots().size()),
                    store.lastSaveError().isEmpty() ? "" : " (save failed)");
    }

    for (const int history : {0, 20'000}) {
        QTemporaryDir dir;
        const QString file = dir.filePath("Velmo.sqlite");
        {
            // This block's end destroys opened before the file is copied below.
            ProjectStore::Opened opened = ProjectStore::open(file, clock);
            if (!opened)
                return 1;
            ProjectStore &store = *opened.value();
            ProjectRecord *project =
                store.applyImport(generatedListing(locales, screenshots, "a"), std::nullopt, "baseline").project;
            // The entries are appended after the import and reach the file through the save() that
            // follows, so every copy carries them.
            for (int c = 0; c < history; ++c)
                project->appendChange(new ChangeRecord(QStringLiteral("en-US"), "description", "a", "b", "user",
                                                       std::nullopt, clock.now()));
            store.save();
        }
        // The thread's CPU time: steadier than the wall clock on a loaded machine.
        auto cpuMs = [] {
            // Counts only the calling thread: waiting and work on other threads do not show. 2 s
            // and 500,000,000 ns give 2500 ms.
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
        };
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            // A copy of the file per run: each re-import meets the project as stored.
            const QString copy = dir.filePath(QStringLiteral("run%1.sqlite").arg(run));
            // QFile::copy never overwrites and returns false if the target exists, hence a name of
            // its own for each run.
            if (!QFile::copy(file, copy))
                return 1;
            ProjectStore::Opened opened = ProjectStore::open(copy, clock);
            if (!opened)
                return 1;
            ProjectStore &store = *opened.value();
            // Taken after the store is open, so the cost of opening is left out.
            const double start = cpuMs();
            (void)store.applyImport(generatedListing(locales, screenshots, "b"), std::nullopt, "baseline");
            times.append(cpuMs() - start);
        }
        // Sorting puts the best time first and the median at index 5 / 2 = 2, the third of five.
        std::sort(times.begin(), times.end());
        std::printf("re-import into the reopened project with %5d history entries: CPU median %.1f ms, best %.1f ms\n",
                    history, times.at(times.size() / 2), times.first());
    }
    return 0;
}
