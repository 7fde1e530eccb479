/*
 * Derives the apply sheet's wording, marks, tones and row order from an ApplyState, with no state
 * of its own. steps() picks the step list that belongs to the run's phase, count() tallies one
 * step state in it, and the public functions build on these two. Title, closing sentence and
 * closing tone share the same tests for "nothing was applied", so they must be changed together to
 * keep agreeing.
 */
#include "preview/ApplySheetText.h"

#include <algorithm>

namespace ApplySheetText {
namespace {

using Case = Applier::Step::State::Case;

// A running run keeps its steps in the state itself, a finished one in its report, and the other
// two kinds have none to show. The result refers into the given state, or to a static empty list,
// so it must not be kept longer than that state.
const QList<Applier::Step> &steps(const ApplyState &state)
{
    static const QList<Applier::Step> none;
    switch (state.kind) {
    case ApplyState::Kind::running: return state.steps;
    case ApplyState::Kind::finished: return state.report.steps;
    case ApplyState::Kind::failed:
    case ApplyState::Kind::idle: return none;
    }
    return none;
}

qsizetype count(const ApplyState &state, Case stateCase)
{
    const QList<Applier::Step> &list = steps(state);
    return std::count_if(list.cbegin(), list.cend(),
                         [stateCase](const Applier::Step &step) { return step.state.stateCase() == stateCase; });
}

// A finished run that sent nothing, or whose every step waits, did not apply anything: it must not
// read as applied and verified.
bool appliedNothing(const ApplyState &state)
{
    // An empty list passes as well as one with three skipped steps. A run with failures and no
    // done step passes too, which is why the callers also look at succeeded().
    return state.kind == ApplyState::Kind::finished && count(state, Case::done) == 0;
}

// Every failure of the run is a try that never reached App Store Connect: nothing was refused.
bool onlyUnreached(const ApplyState &state)
{
    const QList<Applier::Step> &list = steps(state);
    // all_of is true for a list without failures, so one failure is demanded separately. Done
    // steps don't count against it: two done and one unreached still give true, while a single
    // mismatch gives false.
    return state.report.mismatches.isEmpty() && count(state, Case::failed) > 0
        && std::all_of(list.cbegin(), list.cend(), [](const Applier::Step &step) {
               return step.state.stateCase() != Case::failed || step.state.isUnreached();
           });
}

} // namespace

QString title(const ApplyState &state)
{
    switch (state.kind) {
    case ApplyState::Kind::running:
    case ApplyState::Kind::idle: return QStringLiteral("Applying to App Store Connect");
    case ApplyState::Kind::failed: return QStringLiteral("Couldn't apply.");
    case ApplyState::Kind::finished:
        // With 0 done and 2 failed the title is "Couldn't apply."; with 3 done and 1 failed it is
        // "Applied with issues.". A report that did not succeed but has no failed step gets the
        // second title too.
        if (!state.report.succeeded()) {
            // Nothing landed and something failed (no network, say): nothing was applied at all.
            if (count(state, Case::done) == 0 && count(state, Case::failed) > 0)
                return QStringLiteral("Couldn't apply.");
            return QStringLiteral("Applied with issues.");
        }
        return appliedNothing(state) ? QStringLiteral("Nothing was applied.") : QStringLiteral("Applied and verified.");
    }
    return {};
}

QString subtitle()
{
    return QStringLiteral("Metadata first, then media, then I read Apple back.");
}

QString tally(const ApplyState &state)
{
    const qsizetype done = count(state, Case::done);
    const qsizetype failed = count(state, Case::failed);
    const qsizetype waiting = count(state, Case::skipped);
    // Pending and running steps are what the three counts leave over: of 5 steps with 2 done and 1
    // failed, 2 are to go.
    const qsizetype toGo = steps(state).size() - done - failed - waiting;
    // Counts of zero are left out, so a state without steps joins an empty list and gives an empty
    // string.
    QStringList parts;
    if (done > 0)
        parts.append(QString::number(done) + QStringLiteral(" done"));
    if (failed > 0)
        parts.append(QString::number(failed) + QStringLiteral(" failed"));
    if (waiting > 0)
        parts.append(QString::number(waiting) + QStringLiteral(" waiting"));
    if (toGo > 0)
        parts.append(QString::number(toGo) + QStringLiteral(" to go"));
    return parts.join(QStringLiteral(" · "));
}

Tone tallyTone(const ApplyState &state)
{
    // One failed step is enough to turn the whole tally to danger; waiting steps leave it mute.
    return count(state, Case::failed) > 0 ? Tone::danger : Tone::mute;
}

QList<Applier::Step> rows(const ApplyState &state)
{
    QList<Applier::Step> list = steps(state);
    // While the run goes on the applier's order is kept, so rows don't jump about as their steps
    // change state.
    if (state.kind != ApplyState::Kind::finished)
        return list;
    const auto rank = [](const Applier::Step &step) {
        switch (step.state.stateCase()) {
        case Case::failed: return 0;
        case Case::skipped: return 1;
        case Case::pending:
        case Case::running:
        case Case::done: return 2;
        }
        return 2;
    };
    // Stable, so steps of equal rank keep the applier's order: done A, failed B, skipped C, failed
    // D come out as B, D, C, A.
    std::stable_sort(list.begin(), list.end(),
                     [&rank](const Applier::Step &a, const Applier::Step &b) { return rank(a) < rank(b); });
    return list;
}

QString closing(const ApplyState &state)
{
    switch (state.kind) {
    case ApplyState::Kind::running:
    case ApplyState::Kind::idle: return {};
    case ApplyState::Kind::failed: return state.message;
    case ApplyState::Kind::finished:
        // Must come before the general failure below, which would otherwise catch this case and
        // speak of reasons to fix although nothing was refused.
        if (!state.report.succeeded() && onlyUnreached(state))
            return QStringLiteral("App Store Connect couldn't be reached, so nothing was refused. The changes that "
                                  "didn't go stay in Preview & apply and are sent again when you try again.");
        // Mismatches follow the sentence, joined by dots; without them the sentence stands alone.
        if (!state.report.succeeded())
            return QStringLiteral("Some changes didn't land. They stay in Preview & apply with the reason, so you can "
                                  "fix them and apply again. ")
                + state.report.mismatches.join(QStringLiteral(" · "));
        if (appliedNothing(state))
            return QStringLiteral("Nothing was applied.");
        return QStringLiteral(
            "Applied and verified. Saved as a History version. Nothing was submitted for review.");
    }
    return {};
}

Tone closingTone(const ApplyState &state)
{
    switch (state.kind) {
    case ApplyState::Kind::failed: return Tone::danger;
    case ApplyState::Kind::finished:
        // Both tests are needed: a run that succeeded without a done step gets the warning tone,
        // in step with its "Nothing was applied." sentence.
        return state.report.succeeded() && !appliedNothing(state) ? Tone::success : Tone::warning;
    case ApplyState::Kind::running:
    case ApplyState::Kind::idle: return Tone::mute;
    }
    return Tone::mute;
}

QString closeTitle(const ApplyState &state)
{
    return state.kind == ApplyState::Kind::failed ? QStringLiteral("Close") : QStringLiteral("Done");
}

bool canClose(const ApplyState &state)
{
    return state.kind == ApplyState::Kind::finished || state.kind == ApplyState::Kind::failed;
}

QString runningHelp()
{
    return QStringLiteral("Available when every change is applied and read back from App Store Connect.");
}

QString mark(const Applier::Step &step)
{
    switch (step.state.stateCase()) {
    case Case::pending: return QStringLiteral("•");
    case Case::running: return {};
    case Case::done: return QStringLiteral("✓");
    case Case::failed: return QStringLiteral("✕");
    case Case::skipped: return QStringLiteral("–");
    }
    return {};
}

Tone markTone(const Applier::Step &step)
{
    switch (step.state.stateCase()) {
    case Case::pending:
    case Case::running: return Tone::mute;
    case Case::done: return Tone::success;
    case Case::failed: return Tone::danger;
    case Case::skipped: return Tone::warning;
    }
    return Tone::mute;
}

} // namespace ApplySheetText
