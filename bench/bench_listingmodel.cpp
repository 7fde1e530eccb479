#include "ListingBenchProject.h"
#include "listing/ListingModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>

// The listing cards of a linked project with 40 locales, submission facts, staged writes, link
// results and audit findings: rebuilt after each of 500 edits, as a keystroke in the field editor
// saves and the screen reads the cards again.
namespace {

constexpr int edits = 500;

using namespace ListingBench;

QList<Finding> findings()
{
    QList<Finding> out;
    for (ListingFieldKey key : allCases<ListingFieldKey>()) {
        Finding f;
        f.id = rawValue(key);
        f.title = QStringLiteral("Finding on ") + rawValue(key);
        f.detail = QStringLiteral("Detail.");
        f.points = 2;
        f.target = EditTarget::field(key);
        out.append(f);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    ProjectStore::Opened opened = ProjectStore::openInMemory(clock);
    if (!opened)
        return 1;
    std::unique_ptr<ProjectStore> store = std::move(opened).value();
    ProjectRecord *project = build(*store, clock);

    ListingModel model(*store, project, nullptr);
    model.setURLHealth({{"https://tally.example/help", URLHealth{.status = 404, .milliseconds = 20, .finalURL = {},
                                                                  .isHTTPS = true, .error = {}, .checkedAt = {}}}});
    const QList<Finding> audit = findings();
    model.setFindings([&audit] { return audit; });
    qsizetype rows = 0;
    for (const ListingGroup &group : model.groups())
        rows += group.rows.size();

    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < edits; ++i) {
        clock.advance(1);
        store->edit(QStringLiteral("Count everything, quickly %1").arg(i), ListingFieldKey::subtitle, project,
                    localeCode(0), "user");
        timer.start();
        const QList<ListingGroup> groups = model.groups();
        times.append(double(timer.nsecsElapsed()) / 1e6);
        if (groups.size() != 6)
            return 1;
    }
    const double first = times.first();
    std::sort(times.begin(), times.end());
    // The 99th percentile next to the worst: on a busy machine one run in hundreds is preempted.
    std::printf("groups after one edit (%d locales, %lld rows)    first %8.3f ms   median %8.3f ms   p99 %8.3f ms   "
                "worst %8.3f ms\n",
                localeCount, static_cast<long long>(rows), first, times.at(times.size() / 2),
                times.at(times.size() * 99 / 100), times.last());
    return 0;
}
