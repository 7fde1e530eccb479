/*
 * Lists, uploads and deletes the review attachments of the version being edited, in coroutines
 * that reach App Store Connect through a Writer. load() keeps the review detail id and the files;
 * upload() reuses that id, sends the files one after another and then reloads; a confirmed removal
 * runs remove() for a single file. The model may be destroyed while a request is pending, so a
 * QPointer to it is tested after each co_await before any member is touched. Views learn of
 * changes through the one signal, stateChanged.
 */
#include "listing/ReviewAttachmentsModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"

#include "ASCError.h"
#include "AssetFile.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

QString quoted(const QString &name)
{
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

} // namespace

// A client of the connection and a writer over it, made afresh for each operation.
struct ReviewAttachmentsModel::Call {
    // Each coroutine keeps the Call in its own frame for as long as the writer made from it is in
    // use. The sleeper is borrowed and may be null.
    std::unique_ptr<ASCClient> client;
    Sleeper *sleeper = nullptr;
};

ReviewAttachmentsModel::ReviewAttachmentsModel(QObject *parent)
    : QObject(parent)
{
}

void ReviewAttachmentsModel::setListing(ListingModel *listing)
{
    if (m_listing == listing)
        return;
    // The former store must be let go first, or its revisions would still reach followVersion().
    // On the first call the handle is empty and disconnect does nothing.
    disconnect(m_storeConnection);
    m_listing = listing;
    if (m_listing)
        m_storeConnection = connect(&m_listing->store(), &ProjectStore::revisionChanged, this, &ReviewAttachmentsModel::followVersion);
    Q_EMIT stateChanged();
}

// A new version id loads that version's attachments; a load for the old one is dropped.
void ReviewAttachmentsModel::followVersion()
{
    Q_EMIT stateChanged();
    // m_loadedVersion stays empty until a load has had both a version and a client, so a revision
    // before that only refreshes the properties. A revision that keeps the version id makes no
    // request.
    if (m_loadedVersion && versionID() != m_loadedVersion)
        load();
}

std::optional<QString> ReviewAttachmentsModel::versionID() const
{
    return m_listing && m_listing->project() ? m_listing->project()->ascVersionID() : std::nullopt;
}

std::optional<ReviewAttachmentsModel::Call> ReviewAttachmentsModel::call() const
{
    // Without a listing or a client the result is empty, and load(), upload() and remove() then
    // return without a note.
    if (!m_listing)
        return std::nullopt;
    std::unique_ptr<ASCClient> client = m_listing->writerClient();
    if (!client)
        return std::nullopt;
    AppModel *app = m_listing->appModel();
    return Call{.client = std::move(client), .sleeper = app ? app->services().sleeper : nullptr};
}

QList<ReviewAttachmentRow> ReviewAttachmentsModel::rows() const
{
    QList<ReviewAttachmentRow> rows;
    for (const ReviewAttachment &file : m_files) {
        rows.append(ReviewAttachmentRow{.id = file.id,
                                        .title = QStringLiteral("📎 ") + file.fileName,
                                        .sizeText = sizeText(file.fileSize),
                                        .failed = file.state == QLatin1String("FAILED")});
    }
    return rows;
}

bool ReviewAttachmentsModel::canAdd() const
{
    if (m_busy || !m_listing || !m_listing->project() || !m_listing->project()->ascVersionID()
        || !m_listing->project()->ascVersionEditable())
        return false;
    // The client is asked for only to learn whether there is one, and is dropped at once; upload()
    // gets its own.
    return m_listing->writerClient() != nullptr;
}

QString ReviewAttachmentsModel::addTitle() const
{
    return m_busy ? QStringLiteral("Uploading…") : QStringLiteral("Add file…");
}

QStringList ReviewAttachmentsModel::nameFilters()
{
    return {QStringLiteral("Movies (*.mov *.mp4 *.m4v)"), QStringLiteral("PDF documents (*.pdf)"),
            QStringLiteral("PNG images (*.png)"), QStringLiteral("JPEG images (*.jpg *.jpeg)"),
            QStringLiteral("Plain text (*.txt)")};
}

Confirmation ReviewAttachmentsModel::removalConfirmation() const
{
    if (!m_removing)
        return {};
    return Confirmation{.title = QStringLiteral("Remove ") + quoted(m_removing->fileName) + QStringLiteral("?"),
                        .message = QStringLiteral("It is deleted from App Store Connect now, and App Review won't see it with this version."),
                        .confirmTitle = QStringLiteral("Remove"),
                        .destructive = true};
}

QString ReviewAttachmentsModel::sizeText(qint64 bytes)
{
    // The byte count picks the unit: 1 gives "1 byte", 1500 gives "2 KB", 1234567 gives "1.2 MB"
    // and 2500000000 gives "2.50 GB".
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    // The largest qint64 prints as "9223372036.85 GB", 16 characters, so the buffer holds every
    // result with its terminator.
    char text[32];
    if (bytes < 1000 * 1000)
        std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1e3);
    else if (bytes < qint64(1000) * 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f GB", double(bytes) / 1e9);
    return QString::fromLatin1(text);
}

// Emits nothing itself: callers follow it with stateChanged, so that the note and the other fields
// they set show together.
void ReviewAttachmentsModel::setNote(const QString &note, bool failed)
{
    m_note = note;
    m_noteFailed = failed;
}

QCoro::Task<> ReviewAttachmentsModel::load()
{
    const std::optional<QString> version = versionID();
    if (!version)
        co_return;
    std::optional<Call> call = this->call();
    if (!call)
        co_return;
    // Set before the first request, so that a revision arriving while it runs, with the same
    // version id, does not start a second load.
    m_loadedVersion = version;
    // If load 1 is waiting when load 2 starts, the counter goes to 2; the answer to load 1 then
    // finds 2 instead of its own 1 and is dropped. This also holds for two loads of the same
    // version.
    const quint64 generation = ++m_loadGeneration;
    const QPointer<ReviewAttachmentsModel> self(this);
    Writer writer(*call->client, call->sleeper);
    const ASCResult<QString> detail = co_await writer.ensureReviewDetail(*version);
    if (!self || generation != m_loadGeneration)
        co_return;
    // No detail: the rows shown so far stay, silently.
    if (!detail)
        co_return;
    // Kept even if the list below cannot be read, so upload() can still use it.
    m_detailID = *detail;
    Q_EMIT stateChanged();
    const ASCResult<QList<ReviewAttachment>> files = co_await writer.reviewAttachments(*detail);
    if (!self || generation != m_loadGeneration)
        co_return;
    if (files) {
        m_files = *files;
    } else {
        // An empty list here would invite the same files again: keep the rows and say why.
        setNote(files.error().errorDescription(), true);
    }
    Q_EMIT stateChanged();
}

// The list is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle at the first co_await.
QCoro::Task<> ReviewAttachmentsModel::upload(QList<QUrl> files)
{
    std::optional<Call> call = this->call();
    if (!call)
        co_return;
    const QPointer<ReviewAttachmentsModel> self(this);
    // Stays set until the closing reload is done, so each early return below has to clear it while
    // the model is alive.
    m_busy = true;
    setNote({}, false);
    Q_EMIT stateChanged();
    // A slot run by the signal may have deleted the model, even before anything was awaited.
    if (!self)
        co_return;
    Writer writer(*call->client, call->sleeper);

    // The id from load() spares a request. One obtained here stays local; the reload at the end
    // fills m_detailID.
    std::optional<QString> detail = m_detailID;
    if (!detail) {
        const std::optional<QString> version = versionID();
        if (!version) {
            m_busy = false;
            Q_EMIT stateChanged();
            co_return;
        }
        const ASCResult<QString> ensured = co_await writer.ensureReviewDetail(*version);
        if (!self)
            co_return;
        if (!ensured) {
            setNote(ensured.error().errorDescription(), true);
            m_busy = false;
            Q_EMIT stateChanged();
            co_return;
        }
        detail = *ensured;
    }

    int uploaded = 0;
    QStringList skipped;
    for (const QUrl &url : std::as_const(files)) {
        const QString path = url.toLocalFile();
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            skipped.append(quoted(name));
            continue;
        }
        // Read whole, one file at a time.
        QByteArray bytes = file.readAll();
        // readAll() returns whatever it got, even after an error, so without this test a cut-off
        // file would be sent as if whole.
        if (file.error() != QFileDevice::NoError) {
            skipped.append(quoted(name));
            continue;
        }
        file.close();
        AssetFile attachment(std::move(bytes));
        const ASCResult<QString> sent = co_await writer.uploadReviewAttachment(*detail, name, std::move(attachment));
        if (!self)
            co_return;
        // A refused upload ends the batch, whereas an unreadable file is only skipped.
        if (!sent) {
            setNote(sent.error().errorDescription(), true);
            m_busy = false;
            Q_EMIT stateChanged();
            co_return;
        }
        ++uploaded;
    }

    // Only files that were sent count; an unreadable one is named, and none sent is a failure.
    const QString unread = skipped.isEmpty() ? QString()
        : QStringLiteral("Couldn't read ") + skipped.join(QStringLiteral(", "))
            + (skipped.size() == 1 ? QStringLiteral(", so it wasn't uploaded.") : QStringLiteral(", so they weren't uploaded."));
    if (uploaded == 0) {
        setNote(QStringLiteral("Nothing was uploaded. ") + unread, true);
        m_busy = false;
        Q_EMIT stateChanged();
        co_return;
    }
    // Two files sent and b.pdf unreadable gives "Uploaded. App Review will see them with this
    // version. Couldn't read “b.pdf”, so it wasn't uploaded."
    QString note = QStringLiteral("Uploaded. App Review will see ") + (uploaded == 1 ? QStringLiteral("it") : QStringLiteral("them"))
        + QStringLiteral(" with this version.");
    if (!unread.isEmpty())
        note += QLatin1Char(' ') + unread;
    setNote(note, false);
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    co_await load();
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT stateChanged();
}

void ReviewAttachmentsModel::askRemove(const QString &attachmentID)
{
    if (m_busy)
        return;
    // The whole record is copied, so the question keeps its file name even if a reload replaces
    // m_files. An id that is not in the list asks nothing.
    for (const ReviewAttachment &file : std::as_const(m_files)) {
        if (file.id == attachmentID) {
            m_removing = file;
            Q_EMIT stateChanged();
            return;
        }
    }
}

void ReviewAttachmentsModel::cancelRemove()
{
    m_removing.reset();
    Q_EMIT stateChanged();
}

void ReviewAttachmentsModel::confirmRemove()
{
    if (!m_removing)
        return;
    // Copied first, because reset() destroys the record holding it. Clearing the question before
    // the request closes it at once and makes a second confirmation do nothing.
    const QString id = m_removing->id;
    m_removing.reset();
    Q_EMIT stateChanged();
    remove(id);
}

QCoro::Task<> ReviewAttachmentsModel::remove(QString attachmentID)
{
    std::optional<Call> call = this->call();
    if (!call)
        co_return;
    const QPointer<ReviewAttachmentsModel> self(this);
    m_busy = true;
    Q_EMIT stateChanged();
    Writer writer(*call->client, call->sleeper);
    const ASCResult<void> removed = co_await writer.deleteReviewAttachment(attachmentID);
    if (!self)
        co_return;
    // The row is taken out here without a reload; after a failure it stays and the note gives the
    // reason.
    if (removed)
        m_files.removeIf([&](const ReviewAttachment &file) { return file.id == attachmentID; });
    else
        setNote(removed.error().errorDescription(), true);
    m_busy = false;
    Q_EMIT stateChanged();
}
