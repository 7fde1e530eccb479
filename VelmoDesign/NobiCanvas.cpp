#include "NobiCanvas.h"

#include "KibRenderer.h"
#include "PointerTracker.h"
#include "TrackPointer.h"

#include <QAbstractAnimation>
#include <QCache>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An endless animation that calls `tick` on every step of the animation driver: once per display
// frame where the window is synchronised with the display, else on the driver's own timer.
class FrameTicks : public QAbstractAnimation
{
public:
    explicit FrameTicks(std::function<void()> tick) : m_tick(std::move(tick)) {}

    [[nodiscard]] int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_tick(); }

private:
    std::function<void()> m_tick;
};

// What a still frame's pixels depend on: the bird, and the painter it is painted with.
struct StillFrameKey
{
    NobiMood mood;
    NobiPalette palette;
    bool tight;
    QRectF square;
    QSize pixels;
    qreal ratio;
    QTransform world;
    int hints;

    bool operator==(const StillFrameKey &) const = default;
};

size_t qHash(const StillFrameKey &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.mood), key.palette, key.tight, key.square.x(), key.square.width(),
                      key.pixels.width(), key.pixels.height(), key.ratio, key.world.m11(), key.world.m22(),
                      key.world.dx(), key.world.dy(), key.hints);
}

QMutex stillFramesLock;
// A picker's swatches and the like: a few dozen small pictures.
QCache<StillFrameKey, QImage> stillFrames(8 * 1024 * 1024);
std::atomic<int> stillFramesMade = 0;

// The key of a painter that paints a whole canvas afresh, as the software scene graph does: on a
// cleared raster image, with nothing clipped, faded or mixed in another way.
std::optional<StillFrameKey> stillFrameKey(const QPainter &painter, NobiMood mood, const NobiPalette &palette,
                                           bool tight, const QRectF &square)
{
    const QPaintDevice *device = painter.device();
    if (!device || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster
        || painter.hasClipping() || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale)
        return std::nullopt;
    return StillFrameKey{mood,
                         palette,
                         tight,
                         square,
                         QSize(device->width(), device->height()),
                         device->devicePixelRatio(),
                         world,
                         int(painter.renderHints())};
}

// The frame for `key`, painted by `paint` into a cleared image the first time.
QImage stillFrame(const StillFrameKey &key, const std::function<void(QPainter &)> &paint)
{
    {
        const QMutexLocker locked(&stillFramesLock);
        if (const QImage *frame = stillFrames.object(key))
            return *frame;
    }
    auto frame = std::make_unique<QImage>(key.pixels, QImage::Format_ARGB32_Premultiplied);
    frame->setDevicePixelRatio(key.ratio);
    frame->fill(Qt::transparent);
    {
        QPainter painter(frame.get());
        painter.setRenderHints(QPainter::RenderHints(key.hints));
        painter.setWorldTransform(key.world);
        paint(painter);
    }
    ++stillFramesMade;
    const QImage copy = *frame;
    const QMutexLocker locked(&stillFramesLock);
    stillFrames.insert(key, frame.release(), int(copy.sizeInBytes()));
    return copy;
}

} // namespace

NobiCanvas::NobiCanvas(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_now(steadySeconds), m_frames(std::make_unique<FrameTicks>([this] { tick(); }))
{
    setAntialiasing(true);
}

NobiCanvas::~NobiCanvas() = default;

void NobiCanvas::tick()
{
    // A frame of the bird redraws the window around it too (the whole window under software
    // rendering): its motion keeps its timing at about 30 frames a second.
    if (m_sinceFrame.isValid() && m_sinceFrame.elapsed() < minFrameMs)
        return;
    // Out of the window's area (a page just left stands aside until the next one has drawn) a
    // frame would be painted for nobody.
    if (const QQuickWindow *shownIn = window();
        !shownIn || !mapRectToScene(boundingRect()).intersects(QRectF(QPointF(0, 0), shownIn->size())))
        return;
    // The scan shows work under way, so it never rests.
    if (m_mood != NobiMood::scan && m_now() - m_lastInput >= restAfterSeconds) {
        m_resting = true;
        updateRunning();
        update(); // the mood's still pose, not a frame caught mid-motion
        return;
    }
    m_sinceFrame.start();
    update();
}

void NobiCanvas::noteInput()
{
    m_lastInput = m_now();
    if (m_resting) {
        m_resting = false;
        updateRunning();
    }
}

bool NobiCanvas::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        noteInput();
        break;
    default:
        break;
    }
    return QQuickPaintedItem::eventFilter(watched, event);
}

void NobiCanvas::paint(QPainter *painter)
{
    // Resting, the bird holds its mood's still pose; its clock keeps where it stopped.
    const std::optional<double> t = m_resting ? std::nullopt : elapsed();
    const KibRenderer renderer{.mood = m_mood, .P = m_palette, .t = t, .bubble = m_bubble, .look = m_look};
    const QRectF bird = square();
    const auto draw = [&](QPainter &on) {
        on.save();
        on.translate(bird.topLeft());
        renderer.draw(on, bird.size(), m_tight);
        on.restore();
    };
    // A still bird without a bubble or a gaze is one picture wherever it shows (a palette picker
    // shows eight): it is painted once, and copied pixel for pixel onto a cleared canvas.
    const std::optional<StillFrameKey> key =
        !t && !m_bubble && !m_look ? stillFrameKey(*painter, m_mood, m_palette, m_tight, bird) : std::nullopt;
    if (key) {
        const QImage frame = stillFrame(*key, draw);
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->drawImage(QPointF(0, 0), frame);
        painter->restore();
    } else {
        draw(*painter);
    }
    Q_EMIT painted();
}

void NobiCanvas::paintStillAhead(NobiMood mood, const NobiPalette &palette, double side, bool tight, qreal ratio)
{
    // As the software scene graph paints the canvas: its size in device pixels, scaled to them,
    // with smooth painting.
    const double margin = std::ceil(KibRenderer::reach(tight) * side);
    const QSizeF size(side + 2 * margin, side + 2 * margin);
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    const QRectF bird(margin, margin, side, side);
    const StillFrameKey key{
        mood,
        palette,
        tight,
        bird,
        pixels,
        1,
        QTransform::fromScale(pixels.width() / size.width(), pixels.height() / size.height()),
        int(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform)};
    const KibRenderer renderer{
        .mood = mood, .P = palette, .t = std::nullopt, .bubble = std::nullopt, .look = std::nullopt};
    (void)stillFrame(key, [&](QPainter &on) {
        on.translate(bird.topLeft());
        renderer.draw(on, bird.size(), tight);
    });
}

int NobiCanvas::stillFramesPainted()
{
    return stillFramesMade;
}

std::optional<double> NobiCanvas::elapsed() const
{
    if (!animating() || !m_clockRan)
        return std::nullopt; // before its first run the bird shows its resting frame
    return m_clock + (m_runStart ? m_now() - *m_runStart : 0);
}

void NobiCanvas::restartClock()
{
    m_clock = 0;
    m_clockRan = running();
    if (running())
        m_runStart = m_now();
}

void NobiCanvas::setTimeSource(std::function<double()> now)
{
    m_now = std::move(now);
    m_lastInput = m_now();
    restartClock();
    update();
}

void NobiCanvas::setMood(NobiMood mood)
{
    if (mood == m_mood)
        return;
    m_mood = mood;
    restartClock(); // every animation of the new mood starts from its beginning
    noteInput();    // a new mood is news worth showing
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
    if (m_side > 0)
        Q_EMIT marginChanged();
    update();
}

void NobiCanvas::setSide(double side)
{
    side = std::isfinite(side) ? std::max(0.0, side) : 0;
    if (side == m_side)
        return;
    m_side = side;
    Q_EMIT marginChanged();
    updateLook();
    update();
}

double NobiCanvas::margin() const
{
    return m_side > 0 ? std::ceil(KibRenderer::reach(m_tight) * m_side) : 0;
}

QRectF NobiCanvas::square() const
{
    if (!(m_side > 0))
        return QRectF(QPointF(0, 0), size());
    const double m = margin();
    return QRectF(m, m, m_side, m_side);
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
        updateRunning();
        update(); // the resting frame, or the moving one again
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
    followTracker();
    watchWindow();
}

void NobiCanvas::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watchWindow();
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        followTracker();
    if (change == ItemVisibleHasChanged)
        updateRunning();
}

void NobiCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    updateLook();
    updateRunning();
}

bool NobiCanvas::seen() const
{
    const QQuickWindow *shownIn = window();
    return shownIn && isComponentComplete() && isVisible() && !size().isEmpty() && shownIn->isVisible()
        && shownIn->visibility() != QWindow::Minimized && shownIn->isActive();
}

void NobiCanvas::watchWindow()
{
    if (window() != m_window) {
        for (const QMetaObject::Connection &connection : std::as_const(m_windowConnections))
            QObject::disconnect(connection);
        m_windowConnections.clear();
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        if (m_window) {
            m_window->installEventFilter(this);
            m_lastInput = m_now();
            m_windowConnections = {
                // Coming to the front counts as input.
                connect(m_window, &QWindow::activeChanged, this, [this] {
                    if (m_window && m_window->isActive())
                        noteInput();
                    updateRunning();
                }),
                connect(m_window, &QWindow::visibilityChanged, this, &NobiCanvas::updateRunning),
                connect(m_window, &QWindow::visibleChanged, this, &NobiCanvas::updateRunning),
            };
        }
    }
    updateRunning();
}

void NobiCanvas::updateRunning()
{
    const bool run = animating() && seen() && !m_resting;
    if (run == running())
        return;
    if (run) {
        m_runStart = m_now();
        m_clockRan = true;
        m_frames->start();
        update();
    } else {
        m_clock += m_now() - *m_runStart; // the last frame stays on screen, the clock stops with it
        m_runStart.reset();
        m_frames->stop();
    }
    Q_EMIT runningChanged();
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
        const QRectF frame = square().translated(position());
        const QRectF global = parentItem() ? parentItem()->mapRectToScene(frame) : frame;
        look = Nobi::gaze(global, m_tracker ? m_tracker->location() : std::nullopt);
    }
    if (look == m_look)
        return;
    m_look = look;
    Q_EMIT lookChanged();
    update();
}
