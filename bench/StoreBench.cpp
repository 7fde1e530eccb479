// Store benchmark: builds a store file of 50 full projects, then measures opening it and listing
// the projects, loading one project with all of its members, and the peak memory of the process.
#include "ChangeRecord.h"
#include "ListingSnapshot.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int projectCount = 50;
constexpr int localeCount = 40;
constexpr int screenshotCount = 200;
constexpr int changeCount = 5000;
constexpr int snapshotCount = 20;

QString words(int n, int seed)
{
    static const QStringList vocabulary{QStringLiteral("heart"), QStringLiteral("rate"), QStringLiteral("sleep"),
                                        QStringLiteral("tracker"), QStringLiteral("daily"), QStringLiteral("calm"),
                                        QStringLiteral("focus"), QStringLiteral("breathing"), QStringLiteral("coach")};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(vocabulary.at((seed + i * 7) % vocabulary.size()));
    return out.join(u' ');
}

QMap<QString, QString> localeTexts(int seed)
{
    return {
        {QStringLiteral("name"), words(3, seed)},
        {QStringLiteral("subtitle"), words(4, seed + 1)},
        {QStringLiteral("keywords"), words(12, seed + 2).replace(u' ', u',')},
        {QStringLiteral("promotionalText"), words(25, seed + 3)},
        {QStringLiteral("description"), words(300, seed + 4)},
        {QStringLiteral("whatsNew"), words(40, seed + 5)},
        {QStringLiteral("supportURL"), QStringLiteral("https://example.com/support")},
        {QStringLiteral("privacyPolicyURL"), QStringLiteral("https://example.com/privacy")},
    };
}

QString localeCode(int i)
{
    return QStringLiteral("l%1-XX").arg(i, 2, 10, QLatin1Char('0'));
}

bool writeStore(const QString &path)
{
    ListingSnapshot listing;
    listing.copyright = QStringLiteral("© 2026 Bench");
    listing.primaryCategory = QStringLiteral("Health & Fitness");
    for (int l = 0; l < localeCount; ++l)
        listing.locales.insert(localeCode(l), localeTexts(l));
    const QByteArray payload = listing.encode();

    for (int p = 0; p < projectCount; ++p) {
        // One context per project keeps the writer's memory to one project.
        Expected<std::unique_ptr<ModelContext>, StoreError> opened = ModelContext::open(path);
        if (!opened)
            return false;
        std::unique_ptr<ModelContext> context = std::move(opened).value();
        ProjectRecord *project = context->insert(new ProjectRecord(
            QStringLiteral("Project %1").arg(p), QStringLiteral("iOS"), QStringLiteral("1.0"), QStringLiteral("#2F9BFF"),
            localeCode(0), QStringLiteral("connected"), false, QStringLiteral("© 2026 Bench"), {words(8, p)}));
        project->setAscAppID(QString::number(1000 + p));
        MarketState market;
        for (int c = 0; c < 20; ++c) {
            StoreApp app;
            app.id = 5000 + c;
            app.name = words(3, c);
            app.description = words(200, c);
            market.competitors.append(app);
        }
        project->setMarket(market);
        for (int l = 0; l < localeCount; ++l)
            project->appendLocale(new LocaleRecord(localeCode(l), l == 0, localeTexts(l)));
        for (int s = 0; s < screenshotCount; ++s) {
            auto *shot = new ScreenshotRecord(QStringLiteral("shot-%1").arg(s), localeCode(s % localeCount),
                                              QStringLiteral("APP_IPHONE_67"), s / localeCount, 1290, 2796,
                                              QStringLiteral("%1.png").arg(s), QStringLiteral("https://example.com/%1.png").arg(s));
            shot->setSha256(QStringLiteral("%1").arg(s, 64, 10, QLatin1Char('0')));
            project->appendScreenshot(shot);
        }
        for (int c = 0; c < changeCount; ++c)
            // Every before and after text differs, as real edits do.
            project->appendChange(new ChangeRecord(localeCode(c % localeCount), QStringLiteral("subtitle"),
                                                   words(4, c) + QString::number(c), words(4, c + 1) + QString::number(c + 1),
                                                   QStringLiteral("user"), std::nullopt));
        for (int s = 0; s < snapshotCount; ++s)
            project->appendSnapshot(new SnapshotRecord(QStringLiteral("Applied to App Store Connect"),
                                                       QStringLiteral("applied"), payload, 80));
        if (const Expected<void, StoreError> saved = context->save(); !saved) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.error().detail));
            return false;
        }
    }
    return true;
}

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An existing store file named on the command line is measured as it is.
    QTemporaryDir dir;
    const QStringList arguments = app.arguments();
    const QString path = arguments.size() > 1 ? arguments.at(1) : dir.filePath(QStringLiteral("bench.sqlite"));

    QElapsedTimer timer;
    timer.start();
    if (!QFileInfo::exists(path)) {
        if (!writeStore(path))
            return 1;
        std::printf("write: %lld ms\n", qint64(timer.elapsed()));
    }
    std::printf("file: %.1f MB\n", double(QFileInfo(path).size()) / 1e6);

    timer.restart();
    Expected<std::unique_ptr<ModelContext>, StoreError> opened = ModelContext::open(path);
    if (!opened)
        return 1;
    std::unique_ptr<ModelContext> context = std::move(opened).value();
    const QList<ProjectRecord *> projects = context->fetchProjects();
    const double listMs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    const double cpuBefore = cpuMilliseconds();
    ProjectRecord *project = projects.at(projectCount / 2);
    qsizetype members = 0;
    QStringList parts;
    auto lap = [&](const char *name, qsizetype n) {
        members += n;
        parts.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1));
    };
    lap("locales", project->locales().size());
    lap("screenshots", project->screenshots().size());
    lap("changes", project->changes().size());
    lap("snapshots", project->snapshots().size());
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    const double loadCpuMs = cpuMilliseconds() - cpuBefore;

    // The history's entries load unread: the first read of one reads the values of all of them.
    const double readCpuBefore = cpuMilliseconds();
    qsizetype textBytes = 0;
    for (const ChangeRecord *change : project->changes())
        textBytes += change->field().size() + change->before().size() + change->after().size();
    const double readCpuMs = cpuMilliseconds() - readCpuBefore;

    // Then ten more projects, one after the other, for a steadier figure.
    QList<double> more;
    for (int p = 0; p < 10; ++p) {
        timer.restart();
        ProjectRecord *next = projects.at(p);
        (void)next->locales().size();
        (void)next->screenshots().size();
        (void)next->changes().size();
        (void)next->snapshots().size();
        more.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(more.begin(), more.end());

    // Once more in a new context after the first is gone: the heap pages are then already mapped,
    // which shows how much of the first load went to the system handing out fresh memory.
    context.reset();
    double warmMs = 0;
    {
        std::unique_ptr<ModelContext> again = ModelContext::open(path).value();
        ProjectRecord *same = again->fetchProjects().at(projectCount / 2);
        timer.restart();
        (void)same->locales().size();
        (void)same->screenshots().size();
        (void)same->changes().size();
        (void)same->snapshots().size();
        warmMs = double(timer.nsecsElapsed()) / 1e6;
    }

    const long peak = peakMegabytes();
    std::printf("open and list %lld projects: %.1f ms (limit 100)\n", qint64(projects.size()), listMs);
    std::printf("load one project, %lld members: %.1f ms, %.1f ms of CPU (limit 20; cumulative: %s)\n",
                qint64(members), loadMs, loadCpuMs, qPrintable(parts.join(QStringLiteral(", "))));
    std::printf("then read the texts of every change: %.1f ms of CPU (%lld characters)\n", readCpuMs, qint64(textBytes));
    std::printf("load ten more projects: median %.1f ms, slowest %.1f ms\n", more.at(5), more.last());
    std::printf("load the same project again on a warm heap: %.1f ms\n", warmMs);
    std::printf("peak memory: %ld MB (limit 150)\n", peak);
    const bool ok = projects.size() == projectCount && listMs < 100 && loadMs < 20 && peak < 150;
    std::printf("%s\n", ok ? "within limits" : "OVER A LIMIT");
    return ok ? 0 : 2;
}
