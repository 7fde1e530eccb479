/*
 * Runs a looping slide show from one single-shot timer. A timeout calls next, and go wraps the
 * index, signals and arms the timer again, so the show keeps itself going. Pausing, hovering and
 * reduced motion all feed running(); their setters compare it before and after the change.
 */
#include "connect/KeyWalkthroughModel.h"

#include "connect/AppStoreConnectSite.h"
#include "connect/InlineBold.h"

KeyWalkthroughModel::KeyWalkthroughModel(QObject *parent) : QObject(parent)
{
    m_countdown.setSingleShot(true);
    m_countdown.setInterval(defaultStepMilliseconds);
    connect(&m_countdown, &QTimer::timeout, this, [this] { next(); });
    restartCountdown();
}

const QList<WalkthroughStep> &KeyWalkthroughModel::steps()
{
    // Built on the first call. It must hold stepCount entries, since step() indexes it with a
    // number wrapped by that constant.
    static const QList<WalkthroughStep> all = [] {
        const QString keys = AppStoreConnectSite::host + QStringLiteral("/access/integrations/api");
        return QList<WalkthroughStep>{
            {inlineBold(u"In App Store Connect, open **Users and Access**."),
             AppStoreConnectSite::host + QStringLiteral("/apps")},
            {inlineBold(u"Go to **Integrations** → **App Store Connect API** → **Team Keys**, then press **+**."), keys},
            {inlineBold(u"Name it **Velmo**, pick **App Manager** (not Admin) and press **Generate**."), keys},
            {inlineBold(u"**Download** the .p8 (Apple allows it once). Your **Issuer ID** is at the top of the page."),
             keys},
            {inlineBold(u"That's it. I spot **AuthKey_….p8** in Downloads, or drop it anywhere here."),
             QStringLiteral("Downloads")},
        };
    }();
    return all;
}

QString KeyWalkthroughModel::sampleKeyID()
{
    return QStringLiteral("7QX4M2VK9P");
}

QString KeyWalkthroughModel::sampleIssuerID()
{
    return QStringLiteral("69a6de7f-03a1-47e3-e053-…");
}

QString KeyWalkthroughModel::sampleFileName()
{
    return QStringLiteral("AuthKey_") + sampleKeyID() + QStringLiteral(".p8");
}

QString KeyWalkthroughModel::pauseTitle() const
{
    return m_paused ? QStringLiteral("Play") : QStringLiteral("Pause");
}

void KeyWalkthroughModel::go(int index)
{
    // A remainder of a negative number is negative in C++, hence the added count: -1 becomes -1 +
    // 5 = 4, and 5 becomes 0.
    const int wrapped = ((index % stepCount) + stepCount) % stepCount;
    if (wrapped == m_index)
        return;
    m_index = wrapped;
    Q_EMIT indexChanged();
    restartCountdown();
}

void KeyWalkthroughModel::togglePause()
{
    // Read before the flag flips, or changeRunning would have nothing to compare.
    const bool wasRunning = running();
    m_paused = !m_paused;
    Q_EMIT pausedChanged();
    changeRunning(wasRunning);
}

void KeyWalkthroughModel::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    const bool wasRunning = running();
    m_hovering = hovering;
    Q_EMIT hoveringChanged();
    changeRunning(wasRunning);
}

void KeyWalkthroughModel::setReduced(bool reduced)
{
    if (m_reduced == reduced)
        return;
    const bool wasRunning = running();
    m_reduced = reduced;
    Q_EMIT reducedChanged();
    changeRunning(wasRunning);
}

void KeyWalkthroughModel::setStepMilliseconds(int milliseconds)
{
    if (milliseconds == m_countdown.interval() || milliseconds <= 0)
        return;
    m_countdown.setInterval(milliseconds);
    Q_EMIT stepMillisecondsChanged();
    restartCountdown();
}

void KeyWalkthroughModel::changeRunning(bool wasRunning)
{
    // Pausing while the pointer hovers leaves running false before and after, so the timer and the
    // signal stay untouched.
    if (wasRunning == running())
        return;
    Q_EMIT runningChanged();
    restartCountdown();
}

void KeyWalkthroughModel::restartCountdown()
{
    // Stopped even when nothing may run, so that a pause cancels the pending step.
    m_countdown.stop();
    if (running())
        m_countdown.start();
}
