#include "WalCheckpointer.h"

#include <QLoggingCategory>
#include <QThread>

#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcCheckpoint, "velmo.store.checkpoint")

namespace {

// A passive checkpoint: it copies what no reader still needs and never blocks the saving connection.
void checkpoint(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        // A new connection learns that the file keeps a log only on its first read.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
            qCWarning(lcCheckpoint) << "[Store] Checkpoint failed:" << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
}

} // namespace

WalCheckpointer::WalCheckpointer(const QString &path, QObject *parent)
    : QObject(parent), m_path(path.toUtf8())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &WalCheckpointer::start);
}

WalCheckpointer::~WalCheckpointer()
{
    m_timer.stop();
    if (m_thread)
        m_thread->wait();
}

void WalCheckpointer::committed()
{
    // Saves in a row do not push the copy back: a long burst is copied once a delay.
    if (m_thread && m_thread->isRunning()) {
        m_again = true;
        return;
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void WalCheckpointer::start()
{
    if (m_thread && m_thread->isRunning()) {
        m_again = true;
        return;
    }
    m_thread.reset(QThread::create(checkpoint, m_path));
    connect(m_thread.get(), &QThread::finished, this, [this] {
        ++m_completed;
        Q_EMIT checkpointed();
        if (m_again) {
            m_again = false;
            m_timer.start();
        }
    });
    m_thread->start(QThread::LowPriority);
}
