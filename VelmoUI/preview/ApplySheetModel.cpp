/*
 * Turns the application's apply run into strings, flags and rows that QML can bind to. Getters
 * read the run's current state on demand and pass it to ApplySheetText for the wording, so no copy
 * is kept that could go stale. The run's stateChanged signal is passed on as the model's own,
 * which makes the bindings read again. The one write is close(), which resets the run and so hides
 * the sheet.
 */
#include "preview/ApplySheetModel.h"

#include "app/AppModel.h"
#include "preview/ApplySheetText.h"

namespace {

QString toneName(ApplySheetText::Tone tone)
{
    switch (tone) {
    case ApplySheetText::Tone::mute: return QStringLiteral("mute");
    case ApplySheetText::Tone::success: return QStringLiteral("success");
    case ApplySheetText::Tone::warning: return QStringLiteral("warning");
    case ApplySheetText::Tone::danger: return QStringLiteral("danger");
    }
    return QStringLiteral("mute");
}

} // namespace

ApplySheetModel::ApplySheetModel(QObject *parent) : QObject(parent) {}

void ApplySheetModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // The old run is let go first, or it would go on refreshing this sheet. m_app is a QPointer,
    // so a destroyed application reads as null and is skipped here.
    if (m_app)
        disconnect(&m_app->applyRun(), nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(&m_app->applyRun(), &ApplyRun::stateChanged, this, &ApplySheetModel::stateChanged);
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
}

const ApplyState &ApplySheetModel::state() const
{
    // A static gives the returned reference something that outlives the call when no application
    // is set; the sheet then reads as idle and hidden.
    static const ApplyState idle;
    return m_app ? m_app->applyRun().state() : idle;
}

bool ApplySheetModel::isShown() const
{
    return state().kind != ApplyState::Kind::idle;
}

QString ApplySheetModel::title() const
{
    return ApplySheetText::title(state());
}

QString ApplySheetModel::subtitle() const
{
    return ApplySheetText::subtitle();
}

QString ApplySheetModel::tally() const
{
    return ApplySheetText::tally(state());
}

QString ApplySheetModel::tallyTone() const
{
    return toneName(ApplySheetText::tallyTone(state()));
}

QList<ApplyStepRow> ApplySheetModel::rows() const
{
    QList<ApplyStepRow> rows;
    for (const Applier::Step &step : ApplySheetText::rows(state())) {
        ApplyStepRow row;
        row.stepID = step.id;
        row.mark = ApplySheetText::mark(step);
        row.markTone = toneName(ApplySheetText::markTone(step));
        row.running = step.state.stateCase() == Applier::Step::State::Case::running;
        row.label = step.label;
        row.destination = step.destination;
        // Failed and skipped steps carry a note. For the other states note and noteTone stay
        // empty.
        if (step.state.stateCase() == Applier::Step::State::Case::failed) {
            row.note = step.state.text();
            row.noteTone = QStringLiteral("danger");
        } else if (step.state.stateCase() == Applier::Step::State::Case::skipped) {
            row.note = step.state.text();
            row.noteTone = QStringLiteral("warning");
        }
        rows.append(row);
    }
    return rows;
}

QString ApplySheetModel::closing() const
{
    return ApplySheetText::closing(state());
}

QString ApplySheetModel::closingTone() const
{
    return toneName(ApplySheetText::closingTone(state()));
}

QString ApplySheetModel::closeTitle() const
{
    return ApplySheetText::closeTitle(state());
}

bool ApplySheetModel::canClose() const
{
    return ApplySheetText::canClose(state());
}

QString ApplySheetModel::closeHelp() const
{
    return canClose() ? QString() : ApplySheetText::runningHelp();
}

void ApplySheetModel::close()
{
    // Checked here as well as in the button, since QML can invoke close() directly and a reset
    // during a run would hide the sheet while steps still arrive.
    if (m_app && canClose())
        m_app->applyRun().setState(ApplyState());
}
