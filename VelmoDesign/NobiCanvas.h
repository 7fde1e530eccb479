#pragma once

#include "NobiMood.h"
#include "NobiPalette.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class PointerTracker;
class QAbstractAnimation;
class QQuickWindow;
class TrackPointer;

// The mascot's canvas inside `NobiView`: draws the bird with `KibRenderer` and, unless it holds
// still, asks for a new frame on every display frame while it is seen: visible, in a shown window
// that is active and not minimised, and only until the window has had no input for a while (it
// goes on at the next one). Its clock runs on while it is moved out of the window's area, but it
// asks for no frame there. Anywhere else the mood's clock stops and the canvas keeps its last
// frame, so a window that nobody looks at or uses costs nothing. The view resolves the palette and the
// motion level from the theme and motion in force.
class NobiCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // One of the eight raw mood names; other text is refused and the mood stays.
    Q_PROPERTY(QString mood READ moodName WRITE setMoodName NOTIFY moodChanged)
    Q_PROPERTY(NobiPalette nobiPalette READ nobiPalette WRITE setNobiPalette NOTIFY appearanceChanged)
    // A text, or undefined/null for no bubble.
    Q_PROPERTY(QVariant bubble READ bubbleValue WRITE setBubbleValue NOTIFY appearanceChanged)
    Q_PROPERTY(bool tight READ tight WRITE setTight NOTIFY appearanceChanged)
    // The side of the square the bird is fitted into, or 0 for the whole canvas. The canvas is
    // that square with `margin` more on every side, where poses that reach beyond the framing
    // paint.
    Q_PROPERTY(double side READ side WRITE setSide NOTIFY marginChanged)
    Q_PROPERTY(double margin READ margin NOTIFY marginChanged)
    Q_PROPERTY(bool tracksPointer READ tracksPointer WRITE setTracksPointer NOTIFY appearanceChanged)
    Q_PROPERTY(bool still READ still WRITE setStill NOTIFY animatingChanged)
    Q_PROPERTY(QString motionLevel READ motionLevel WRITE setMotionLevel NOTIFY animatingChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(double tilt READ tilt NOTIFY lookChanged)

public:
    explicit NobiCanvas(QQuickItem *parent = nullptr);
    ~NobiCanvas() override;

    void paint(QPainter *painter) override;

    [[nodiscard]] NobiMood mood() const { return m_mood; }
    void setMood(NobiMood mood);
    [[nodiscard]] QString moodName() const { return Nobi::rawValue(m_mood); }
    void setMoodName(const QString &raw);
    [[nodiscard]] NobiPalette nobiPalette() const { return m_palette; }
    void setNobiPalette(const NobiPalette &palette);
    [[nodiscard]] std::optional<QString> bubble() const { return m_bubble; }
    void setBubble(std::optional<QString> bubble);
    [[nodiscard]] QVariant bubbleValue() const;
    void setBubbleValue(const QVariant &bubble);
    [[nodiscard]] bool tight() const { return m_tight; }
    void setTight(bool tight);
    [[nodiscard]] double side() const { return m_side; }
    void setSide(double side);
    [[nodiscard]] double margin() const;
    [[nodiscard]] bool tracksPointer() const { return m_tracksPointer; }
    void setTracksPointer(bool tracks);
    [[nodiscard]] bool still() const { return m_still; }
    void setStill(bool still);
    [[nodiscard]] QString motionLevel() const { return Motion::rawValue(m_motion); }
    // Text other than the three levels is ignored.
    void setMotionLevel(const QString &raw);

    // Still or reduced motion stop every animation.
    [[nodiscard]] bool animating() const { return !Nobi::holdsStill(m_still, m_motion); }
    // Animating, seen and not resting: the frames and the mood's clock run.
    [[nodiscard]] bool running() const { return m_runStart.has_value(); }
    // The gaze while following the pointer; none otherwise.
    [[nodiscard]] std::optional<Look> look() const { return m_look; }
    [[nodiscard]] double tilt() const { return m_look ? m_look->tilt : 0; }
    // Seconds on the mood's clock, none while holding still or before the clock first ran. The
    // clock runs only while the canvas runs: a canvas that comes back shows on from where it stopped.
    [[nodiscard]] std::optional<double> elapsed() const;

    // Paints a still bird without a bubble ahead, as a canvas of `side` points shown at `ratio`
    // device pixels a point paints it, so that the canvas copies it when it first shows. Kept for
    // the process; GUI thread or any other.
    static void paintStillAhead(NobiMood mood, const NobiPalette &palette, double side, bool tight, qreal ratio);
    // How many still frames were painted afresh, in the process.
    [[nodiscard]] static int stillFramesPainted();

    // The clock the animations run on, in seconds; a steady clock unless a test hands in its own.
    void setTimeSource(std::function<double()> now);

    // Seconds without input in the window (or a new mood) after which a running canvas rests;
    // the scan, which shows work under way, never does.
    static constexpr double restAfterSeconds = 30;

Q_SIGNALS:
    void moodChanged();
    void appearanceChanged();
    void animatingChanged();
    void lookChanged();
    void marginChanged();
    void runningChanged();
    // After each frame the canvas painted; frames are only painted when something changed or moves.
    void painted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changeAnimating(const std::function<void()> &change);
    [[nodiscard]] bool seen() const;
    void watchWindow();
    void updateRunning();
    void restartClock();
    void followTracker();
    void updateLook();
    void tick();
    void noteInput();
    // Where the bird's square lies in the canvas.
    [[nodiscard]] QRectF square() const;

    NobiMood m_mood = NobiMood::idle;
    NobiPalette m_palette = NobiPalette::standard();
    std::optional<QString> m_bubble;
    bool m_tight = false;
    double m_side = 0;
    bool m_tracksPointer = false;
    bool m_still = false;
    MotionLevel m_motion = MotionLevel::full;

    std::function<double()> m_now;
    double m_clock = 0;               // seconds the mood's clock ran before the current run
    std::optional<double> m_runStart; // when the current run began; none while not running
    bool m_clockRan = false;          // the clock ran since the mood was set
    std::optional<Look> m_look;
    QPointer<QQuickItem> m_around; // the TrackPointer around; kept as an item, it may be half torn down
    QPointer<PointerTracker> m_tracker;
    QMetaObject::Connection m_aroundConnection;
    QMetaObject::Connection m_trackerConnection;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    double m_lastInput = 0; // on the clock of m_now
    bool m_resting = false;
    std::unique_ptr<QAbstractAnimation> m_frames; // ticks once per display frame while running
    // Ticks closer than this to the last frame drawn draw none.
    static constexpr qint64 minFrameMs = 30;
    QElapsedTimer m_sinceFrame;
};
