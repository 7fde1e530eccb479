#include "NobiCanvas.h"

#include "KibRenderer.h"
#include "PointerTracker.h"
#include "TrackPointer.h"

#include <QPainter>
#include <QQuickWindow>

#include <chrono>

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

NobiCanvas::NobiCanvas(QQuickItem *parent) : QQuickPaintedItem(parent), m_now(steadySeconds)
{
    setAntialiasing(true);
    m_start = m_now();
}

void NobiCanvas::paint(QPainter *painter)
{
    const KibRenderer renderer{.mood = m_mood, .P = m_palette, .t = elapsed(), .bubble = m_bubble, .look = m_look};
    renderer.draw(*painter, size(), m_tight);
    Q_EMIT painted();
}

std::optional<double> NobiCanvas::elapsed() const
{
    if (!animating())
        return std::nullopt;
    return m_now() - m_start;
}

void NobiCanvas::setTimeSource(std::function<double()> now)
{
    m_now = std::move(now);
    m_start = m_now();
    update();
}

void NobiCanvas::setMood(NobiMood mood)
{
    if (mood == m_mood)
        return;
    m_mood = mood;
    m_start = m_now(); // every animation of the new mood starts from its beginning
    Q_EMIT moodChanged();
    update();
}

void NobiCanvas::setMoodName(const QString &raw)
{
    const std::optional<NobiMood> mood = Nobi::fromRaw(raw);
    if (!mood) {
        qWarning("NobiCanvas: no mood is called \"%s\"", qPrintable(raw));
        return;
    }
    setMood(*mood);
}

void NobiCanvas::setNobiPalette(const NobiPalette &palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    Q_EMIT appearanceChanged();
    update();
}

void NobiCanvas::setBubble(std::optional<QString> bubble)
{
    if (bubble == m_bubble)
        return;
    m_bubble = std::move(bubble);
    Q_EMIT appearanceChanged();
    update();
}

QVariant NobiCanvas::bubbleValue() const
{
    return m_bubble ? QVariant(*m_bubble) : QVariant();
}

void NobiCanvas::setBubbleValue(const QVariant &bubble)
{
    if (!bubble.isValid() || bubble.isNull())
        setBubble(std::nullopt);
    else
        setBubble(bubble.toString());
}

void NobiCanvas::setTight(bool tight)
{
    if (tight == m_tight)
        return;
    m_tight = tight;
    Q_EMIT appearanceChanged();
    update();
}

void NobiCanvas::setTracksPointer(bool tracks)
{
    if (tracks == m_tracksPointer)
        return;
    m_tracksPointer = tracks;
    Q_EMIT appearanceChanged();
    followTracker();
}

void NobiCanvas::changeAnimating(const std::function<void()> &change)
{
    const bool before = animating();
    change();
    Q_EMIT animatingChanged();
    if (before != animating()) {
        updateDrive();
        update();
    }
}

void NobiCanvas::setStill(bool still)
{
    if (still == m_still)
        return;
    changeAnimating([&] { m_still = still; });
}

void NobiCanvas::setMotionLevel(const QString &raw)
{
    const std::optional<MotionLevel> level = Motion::fromRaw(raw);
    if (!level || *level == m_motion)
        return;
    changeAnimating([&] { m_motion = *level; });
}

void NobiCanvas::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_start = m_now(); // the clock starts when the view is first shown
    followTracker();
    updateDrive();
}

void NobiCanvas::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange)
        updateDrive();
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        followTracker();
    if (change == ItemVisibleHasChanged && data.boolValue && animating())
        update(); // the frames stopped while hidden
}

void NobiCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    updateLook();
}

void NobiCanvas::updateDrive()
{
    QObject::disconnect(m_frameConnection);
    if (!animating() || !window())
        return;
    // Each shown frame asks for the next one while the canvas is visible: a fresh `t` per display frame.
    m_frameConnection = connect(window(), &QQuickWindow::frameSwapped, this, [this] {
        if (isVisible())
            update();
    });
    update();
}

void NobiCanvas::followTracker()
{
    // Out of a window (also while the scene around it is torn down) there is nothing to follow.
    TrackPointer *around = m_tracksPointer && window() ? TrackPointer::around(this) : nullptr;
    if (around != m_around.data()) {
        QObject::disconnect(m_aroundConnection);
        m_around = around;
        if (around) // the tracker may be handed in after this canvas was built
            m_aroundConnection = connect(around, &TrackPointer::trackerChanged, this, &NobiCanvas::followTracker);
    }
    PointerTracker *tracker = around ? around->tracker() : nullptr;
    if (tracker != m_tracker) {
        QObject::disconnect(m_trackerConnection);
        m_tracker = tracker;
        if (m_tracker)
            m_trackerConnection = connect(m_tracker, &PointerTracker::locationChanged, this, &NobiCanvas::updateLook);
    }
    updateLook();
}

void NobiCanvas::updateLook()
{
    std::optional<Look> look;
    if (m_tracksPointer) {
        // The frame as laid out, before the tilt turns the canvas.
        const QRectF frame(position(), size());
        const QRectF global = parentItem() ? parentItem()->mapRectToScene(frame) : frame;
        look = Nobi::gaze(global, m_tracker ? m_tracker->location() : std::nullopt);
    }
    if (look == m_look)
        return;
    m_look = look;
    Q_EMIT lookChanged();
    update();
}
