#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

class QThread;

// Copies a store file's write-ahead log back into the file on a connection and a thread of its
// own, shortly after the saves asked for it, so that a save never waits for the copy and its
// disk syncs. The saving connection leaves the log alone (its automatic checkpoint is off).
class WalCheckpointer : public QObject
{
    Q_OBJECT

public:
    // After the first save of a burst, this long before the copy starts.
    static constexpr int delayMs = 1000;

    explicit WalCheckpointer(const QString &path, QObject *parent = nullptr);
    // Waits for a copy under way.
    ~WalCheckpointer() override;

    // A save committed to the log: a copy follows within the delay.
    void committed();
    // Checkpoints done since the store opened.
    [[nodiscard]] int completed() const { return m_completed; }

Q_SIGNALS:
    void checkpointed();

private:
    void start();

    QByteArray m_path;
    QTimer m_timer;
    std::unique_ptr<QThread> m_thread;
    bool m_again = false;
    int m_completed = 0;
};
