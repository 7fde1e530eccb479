#include "ListingBenchProject.h"
#include "listing/ListingModel.h"
#include "listing/TextFieldEditorModel.h"

#include "AuditInputs.h"
#include "audit/AuditEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>

// One keystroke in the description of a linked project with 40 locales, as the field editor
// handles it: the draft grows by a character and is saved, the audit scores the project again,
// and the notes on screen are read afresh (the listing cards and the editor's own notes).
namespace {

constexpr int keystrokes = 200;

using namespace ListingBench;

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
