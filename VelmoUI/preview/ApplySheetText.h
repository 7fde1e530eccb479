#pragma once

#include "preview/ApplyRun.h"

#include <QList>
#include <QString>

// What the apply sheet shows for one apply state: all of it derived, nothing kept.
namespace ApplySheetText {

enum class Tone { mute, success, warning, danger };

[[nodiscard]] QString title(const ApplyState &state);
[[nodiscard]] QString subtitle();
// "2 done · 1 failed · 2 to go"; empty without steps.
[[nodiscard]] QString tally(const ApplyState &state);
[[nodiscard]] Tone tallyTone(const ApplyState &state);
// The running run's steps as the applier orders them; a finished run's failed, then skipped, then the rest.
[[nodiscard]] QList<Applier::Step> rows(const ApplyState &state);
// The finished run's sentence or the failed run's message; empty while running.
[[nodiscard]] QString closing(const ApplyState &state);
[[nodiscard]] Tone closingTone(const ApplyState &state);
// "Done" (disabled while running) or "Close" for a run that never started.
[[nodiscard]] QString closeTitle(const ApplyState &state);
[[nodiscard]] bool canClose(const ApplyState &state);
[[nodiscard]] QString runningHelp();
// The mark of a step's state; empty for a running step, which shows a spinner.
[[nodiscard]] QString mark(const Applier::Step &step);
[[nodiscard]] Tone markTone(const Applier::Step &step);

} // namespace ApplySheetText
