#include "WalCheckpointer.h"

#include <QLoggingCategory>
#include <QThread>

#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcCheckpoint, "velmo.store.checkpoint")

namespace {

// Once the whole log is in the file, the next commit starts the log afresh, and SQLite syncs the
// new log's header to disk before that commit's pages: a disk sync inside the save. A write here,
// of the value the file holds already, starts the log on this thread so the saves that follow
// only append.
void restartLog(sqlite3 *db)
{
    int version = -1;
    sqlite3_stmt *read = nullptr;
    // Never waits for a save: one under way starts the log itself.
    sqlite3_busy_timeout(db, 0);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const QByteArray write = "PRAGMA user_version = " + QByteArray::number(version);
    if (version < 0 || sqlite3_exec(db, write.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// A passive checkpoint: it copies what no reader still needs and never blocks the saving connection.
void checkpoint(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        int logFrames = 0;
        int copiedFrames = 0;
        // A new connection learns that the file keeps a log only on its first read.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK)
            qCWarning(lcCheckpoint) << "[Store] Checkpoint failed:" << sqlite3_errmsg(db);
        else if (logFrames > 0 && copiedFrames == logFrames)
            restartLog(db);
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
