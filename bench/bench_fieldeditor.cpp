#include "listing/ListingModel.h"
#include "listing/TextFieldEditorModel.h"

#include "AuditInputs.h"
#include "audit/AuditEngine.h"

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

// One keystroke in the description of a linked project with 40 locales, as the field editor
// handles it: the draft grows by a character and is saved, the audit scores the project again,
// and the notes on screen are read afresh (the listing cards and the editor's own notes).
namespace {

constexpr int localeCount = 40;
constexpr int keystrokes = 200;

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
    Scorecard card;
    model.setFindings([&card] { return card.findings; });
    TextFieldEditorModel editor(&model, ListingFieldKey::description);

    QList<double> times;
    QElapsedTimer timer;
    qsizetype seen = 0;
    for (int i = 0; i < keystrokes; ++i) {
        clock.advance(1);
        timer.start();
        editor.setDraft(editor.draft() + QChar(u'a' + i % 26));
        editor.save();
        card = AuditEngine::run(auditInput(*store, project, {}), {});
        model.noteFindingsChanged();
        for (const ListingGroup &group : model.groups())
            seen += group.rows.size();
        seen += editor.counterText().size() + editor.waitingNote().size() + editor.overLine().size();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    if (seen == 0 || store->value(project, ListingFieldKey::description, localeCode(0)) != editor.draft())
        return 1;
    std::sort(times.begin(), times.end());
    std::printf("field editor keystroke, description, %d locales, %d keystrokes: median %8.3f ms  p99 %8.3f ms  "
                "worst %8.3f ms\n",
                localeCount, keystrokes, times.at(times.size() / 2), times.at(times.size() * 99 / 100), times.last());
    return 0;
}
