/*
 * Checks the list of changes a submission would send, comparing a project's current texts with
 * what customers see now. Each test gets a fresh in-memory store holding one project with two
 * locales. The tests cover three cases: nothing released yet, released with no live snapshot to
 * compare with, and released with one. The last depends on its order of snapshots, edits and clock
 * steps, since each stage builds on the one before.
 */
#include "Clock.h"
#include "ImportedListing.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "SubmissionSummary.h"

#include <QJsonDocument>
#include <QTest>

class TestSubmissionSummary : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<ProjectStore> m_store;
    // Points into m_store's context, so it is of use between init and cleanup.
    ProjectRecord *m_project = nullptr;

    void setReleased(bool everReleased)
    {
        const ImportedListing::Submission submission(everReleased, everReleased);
        m_project->setSubmissionData(QJsonDocument(submission.toJson()).toJson(QJsonDocument::Compact));
    }

private Q_SLOTS:
    // The store and project are new for each test, but m_clock is not reset, so its time carries
    // over.
    void init()
    {
        m_store = ProjectStore::openInMemory(m_clock).value();
        m_project = m_store->context()->insert(new ProjectRecord("Tally", "iOS", "1.2", "#2F9BFF", "en-US", "connected",
                                                                 false, "© 2026 Tally", {}, m_clock.now()));
        // de-DE goes in before en-US, yet firstSubmission expects the en-US rows first, so row
        // order does not follow insertion.
        m_project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Zähler"}}));
        m_project->appendLocale(new LocaleRecord("en-US", true, {{"name", "Tally"}, {"description", "Counts"}}));
        m_store->save();
    }

    void cleanup()
    {
        // Cleared first, so the pointer does not outlive the store it came from.
        m_project = nullptr;
        m_store.reset();
    }

    void firstSubmission()
    {
        // setReleased is not called here, so each text counts as new against an empty live value.
        m_project->setSecondaryCategory(QStringLiteral("Utilities"));
        const SubmissionSummary summary = submissionChanges(m_project);
        QVERIFY(summary.comparedWithLive);
        QStringList ids;
        for (const SubmissionChange &row : summary.rows) {
            ids.append(row.id());
            QCOMPARE(row.live, QString());
        }
        QCOMPARE(ids, (QStringList{"en-US/Name", "en-US/Description", "de-DE/Name", "app/Category"}));
        QCOMPARE(summary.rows.last().submitting, QStringLiteral("Utilities"));
        QVERIFY(!summary.rows.first().applied);
    }

    void releasedWithoutLiveSnapshot()
    {
        setReleased(true);
        const SubmissionSummary summary = submissionChanges(m_project);
        QVERIFY(!summary.comparedWithLive);
        QVERIFY(summary.rows.isEmpty());
    }

    void againstLiveSnapshot()
    {
        setReleased(true);
        m_store->snapshot(m_project, "Imported", "baseline");
        m_clock.advance(60);
        m_store->edit("Counts everything", ListingFieldKey::description, m_project, "en-US", "user");
        // The live snapshot takes its texts from the "Imported" baseline. Its label joins the
        // project's version 1.2 with the 1.3 passed here.
        m_store->snapshotLive(m_project, "1.3");
        const SnapshotRecord *live = m_project->snapshots().last();
        QCOMPARE(live->label(), QStringLiteral("Live 1.2, before 1.3"));
        QCOMPARE(live->kind(), QStringLiteral("live"));
        QCOMPARE(live->score(), std::optional<qint64>());
        // The listing customers see is the baseline, not the local edit.
        QCOMPARE(liveSnapshot(m_project)->locales.value("en-US").value("description"), QStringLiteral("Counts"));

        m_clock.advance(60);
        m_store->edit("© 2027 Tally", ListingFieldKey::copyright, m_project, "en-US", "user");
        SubmissionSummary summary = submissionChanges(m_project);
        QVERIFY(summary.comparedWithLive);
        QCOMPARE(summary.rows.size(), 2);
        QCOMPARE(summary.rows[0], (SubmissionChange{"Description", "en-US", "Counts", "Counts everything", false}));
        QCOMPARE(summary.rows[1], (SubmissionChange{"Copyright", std::nullopt, "© 2026 Tally", "© 2027 Tally", false}));
        QCOMPARE(summary.rows[1].id(), QStringLiteral("app/Copyright"));

        // An apply brings the baseline to the new texts.
        m_store->snapshot(m_project, "Applied", "applied");
        // Both rows remain, as the live snapshot still holds the old texts; just their applied
        // flags turn true.
        summary = submissionChanges(m_project);
        QVERIFY(summary.rows[0].applied && summary.rows[1].applied);

        // The newer live snapshot wins.
        m_clock.advance(60);
        // This one takes the "Applied" texts, so live and current agree and no rows are left.
        m_store->snapshotLive(m_project, "1.4");
        QCOMPARE(liveSnapshot(m_project)->locales.value("en-US").value("description"), QStringLiteral("Counts everything"));
        QVERIFY(submissionChanges(m_project).rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSubmissionSummary)
#include "tst_submissionsummary.moc"
