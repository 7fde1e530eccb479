#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// One step of the key walkthrough: its caption (rich text, bold where the step marks it) and the
// address the fake browser shows.
struct WalkthroughStep {
    Q_GADGET
    QML_VALUE_TYPE(walkthroughStep)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)

public:
    QString text;
    QString url;

    friend bool operator==(const WalkthroughStep &, const WalkthroughStep &) = default;
};

// The key walkthrough's slide show: five mock pages of the App Store Connect website that move on
// by themselves every 4.5 seconds while the motion level allows it, the pointer is off the browser
// window and the user has not paused. Every change of step, and every change of whether it runs,
// starts the full wait again.
class KeyWalkthroughModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    // The motion level is `reduced`: a manual slide show.
    Q_PROPERTY(bool reduced READ reduced WRITE setReduced NOTIFY reducedChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QList<WalkthroughStep> steps READ steps CONSTANT)
    Q_PROPERTY(WalkthroughStep step READ step NOTIFY indexChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY indexChanged)
    Q_PROPERTY(QString pauseTitle READ pauseTitle NOTIFY pausedChanged)
    // Decoration drawn on the mock pages; never the user's own values.
    Q_PROPERTY(QString sampleKeyID READ sampleKeyID CONSTANT)
    Q_PROPERTY(QString sampleIssuerID READ sampleIssuerID CONSTANT)
    Q_PROPERTY(QString sampleFileName READ sampleFileName CONSTANT)
    // How long a step stays; tests shorten it.
    Q_PROPERTY(int stepMilliseconds READ stepMilliseconds WRITE setStepMilliseconds NOTIFY stepMillisecondsChanged)

public:
    explicit KeyWalkthroughModel(QObject *parent = nullptr);

    static constexpr int stepCount = 5;
    static constexpr int defaultStepMilliseconds = 4500;

    [[nodiscard]] static const QList<WalkthroughStep> &steps();
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] WalkthroughStep step() const { return steps().at(m_index); }
    [[nodiscard]] QString badge() const { return QString::number(m_index + 1); }
    [[nodiscard]] bool paused() const { return m_paused; }
    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    [[nodiscard]] bool reduced() const { return m_reduced; }
    void setReduced(bool reduced);
    [[nodiscard]] bool running() const { return !m_reduced && !m_paused && !m_hovering; }
    [[nodiscard]] QString pauseTitle() const;
    [[nodiscard]] bool counting() const { return m_countdown.isActive(); }
    [[nodiscard]] int stepMilliseconds() const { return m_countdown.interval(); }
    void setStepMilliseconds(int milliseconds);

    [[nodiscard]] static QString sampleKeyID();
    [[nodiscard]] static QString sampleIssuerID();
    [[nodiscard]] static QString sampleFileName();

    // Any integer, wrapped into the five steps.
    Q_INVOKABLE void go(int index);
    Q_INVOKABLE void previous() { go(m_index - 1); }
    Q_INVOKABLE void next() { go(m_index + 1); }
    Q_INVOKABLE void togglePause();

Q_SIGNALS:
    void indexChanged();
    void pausedChanged();
    void hoveringChanged();
    void reducedChanged();
    void runningChanged();
    void stepMillisecondsChanged();

private:
    void changeRunning(bool wasRunning);
    void restartCountdown();

    int m_index = 0;
    bool m_paused = false;
    bool m_hovering = false;
    bool m_reduced = false;
    QTimer m_countdown;
};
