#include "listing/ListingModel.h"

#include "Clock.h"
#include "ImportedListing.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StagedWrite.h"
#include "json/StoredJSON.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>

// The listing cards of a linked project with 40 locales, submission facts, staged writes, link
// results and audit findings: rebuilt after each of 500 edits, as a keystroke in the field editor
// saves and the screen reads the cards again.
namespace {

constexpr int localeCount = 40;
constexpr int edits = 500;

QString localeCode(int i)
{
    return QStringLiteral("l%1-XX").arg(i, 2, 10, QLatin1Char('0'));
}

QMap<QString, QString> texts(int locale)
{
    const QString n = QString::number(locale);
    return {
        {"name", "Tally " + n},
        {"subtitle", "Count everything " + n},
        {"keywords", "count,tally,habit,tracker,daily,goal,streak,log"},
        {"promotionalText", "Spring update"},
        {"description", QStringLiteral("Tally counts what matters to you, every day. ").repeated(60) + n},
        {"whatsNew", "Bug fixes and a calmer week view."},
        {"supportURL", "https://tally.example/help"},
        {"privacyPolicyURL", "https://tally.example/privacy"},
        {"marketingURL", "https://tally.example"},
    };
}

ProjectRecord *build(ProjectStore &store, const ManualClock &clock)
{
    auto *project = store.context()->insert(new ProjectRecord("Tally", "iOS", "2.1", "#2F9BFF", localeCode(0),
                                                              "connected", false, "\u00A9 2026 Tally", {}, clock.now()));
    project->setAscAppID("app");
    project->setAscVersionEditable(true);
    project->setPrimaryCategory(QStringLiteral("Productivity"));
    for (int l = 0; l < localeCount; ++l)
        project->appendLocale(new LocaleRecord(localeCode(l), l == 0, texts(l)));
    ImportedListing::Submission facts(true, true);
    facts.buildNumber = "41";
    facts.buildState = "VALID";
    facts.reviewContactName = "Ada";
    facts.reviewContactEmail = "ada@tally.example";
    facts.ageRatingAnswered = 10;
    facts.ageRatingQuestions = 12;
    facts.basePrice = "0.99";
    facts.availableTerritories = 175;
    project->setSubmissionData(StoredJSON::encode(facts.toJson()));
    store.stage(StagedWrite{"age-rating", StagedWrite::Kind::ageRating, "Age rating", "-", "12+", {}, {}, {}, clock.now()},
                project);
    store.save();
    return project;
}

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
