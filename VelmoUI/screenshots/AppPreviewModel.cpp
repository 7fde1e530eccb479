/*
 * Keeps the list of app previews for one locale, display type and version in step with App Store
 * Connect, and takes a chosen video through checks, a confirmation and an upload. Changes of app,
 * project, locale or display type end in reload(), which starts a read when the key built from
 * them differs from the last one read. A chosen file goes through inspect(), waits in m_pending
 * for the user's answer, and is then sent by upload(), which reads the list again. The coroutines
 * hold a QPointer to the model and test it after each suspension, since the model may be destroyed
 * meanwhile.
 */
#include "screenshots/AppPreviewModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "screenshots/PreviewChecks.h"

#include "AssetFile.h"
#include "DisplayType.h"
#include "LocaleRecord.h"
#include "OwnThread.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "VideoFacts.h"
#include "Writer.h"

#include <QCoroFuture>
#include <QFileInfo>

AppPreviewModel::AppPreviewModel(QObject *parent) : QObject(parent) {}

void AppPreviewModel::setApp(AppModel *app)
{
    // Without this test, setting the same app again would connect its signals a second time, as
    // the connections below are not made unique.
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // Both signals lead to reload(), which is cheap to call often: it reads from the network when
    // the key has changed.
    if (m_app) {
        connect(m_app, &AppModel::projectDataChanged, this, &AppPreviewModel::reload);
        connect(m_app, &AppModel::projectChanged, this, &AppPreviewModel::reload);
    }
    Q_EMIT appChanged();
    reload();
}

void AppPreviewModel::setLocale(const QString &locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT keyChanged();
    reload();
}

void AppPreviewModel::setDisplayType(const QString &displayType)
{
    if (m_displayType == displayType)
        return;
    m_displayType = displayType;
    Q_EMIT keyChanged();
    reload();
}

ProjectRecord *AppPreviewModel::project() const
{
    return m_app ? m_app->project() : nullptr;
}

// Gives nullopt in three cases: no open project, no record for the locale, or a record without an
// id from App Store Connect. load() and upload() stop on it.
std::optional<QString> AppPreviewModel::localizationID() const
{
    ProjectRecord *open = project();
    const LocaleRecord *record = open ? m_app->store()->locale(open, m_locale) : nullptr;
    return record ? record->versionLocalizationID() : std::nullopt;
}

QString AppPreviewModel::previewType() const
{
    return PreviewChecks::previewType(m_displayType);
}

QString AppPreviewModel::title() const
{
    return QStringLiteral("App previews · ") + DisplayType::title(m_displayType);
}

QString AppPreviewModel::hint() const
{
    return PreviewChecks::hint(previewType());
}

bool AppPreviewModel::editable() const
{
    ProjectRecord *open = project();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    return open && open->ascVersionEditable() && localizationID() && connection && connection->isConnected();
}

// The order of the tests picks the most basic obstacle first: no linked app, then a version not
// yet pushed, then one that is no longer editable. With working version "2.1" the second case
// reads "Push 2.1 first; …". Empty when editing is possible or no project is open.
QString AppPreviewModel::notice() const
{
    ProjectRecord *open = project();
    if (!open || editable())
        return {};
    if (!open->ascAppID())
        return QStringLiteral("Connect App Store Connect to upload previews.");
    if (VersionLocks::hasUnpushedVersion(*open))
        return QStringLiteral("Push ") + VersionLocks::workingVersion(*open)
            + QStringLiteral(" first; previews belong to a version in App Store Connect.");
    return QStringLiteral("Previews can only change on a version that's being prepared.");
}

QString AppPreviewModel::emptyNote() const
{
    return m_existing.isEmpty() && editable() ? QStringLiteral("No previews for this set yet.") : QString();
}

Confirmation AppPreviewModel::confirmation() const
{
    ProjectRecord *open = project();
    // The binding may be read with nothing pending, for instance after cancelUpload() has emitted
    // changed(), so the summary falls back to an empty text.
    const QString summary = m_pending ? m_pending->summary : QString();
    return {.title = QStringLiteral("Upload this app preview to App Store Connect?"),
            .message = summary + QStringLiteral(" → ") + DisplayType::title(m_displayType) + QStringLiteral(" · ")
                + m_locale + QStringLiteral(", version ") + (open ? open->version() : QString())
                + QStringLiteral(". Apple processes it before it appears."),
            .confirmTitle = QStringLiteral("Upload")};
}

// Names what a list was read for. Locale "en-US", display type "PHONE" and version id "42" give
// "en-US/PHONE/42"; without a version id the last part is empty.
QString AppPreviewModel::loadKey() const
{
    ProjectRecord *open = project();
    return m_locale + QLatin1Char('/') + m_displayType + QLatin1Char('/')
        + (open ? open->ascVersionID().value_or(QString()) : QString());
}

void AppPreviewModel::reload()
{
    // Emitted even when no read follows, because editable, notice and the confirmation text depend
    // on the project, which may have changed under the same key.
    Q_EMIT changed();
    if (m_locale.isEmpty() || m_displayType.isEmpty() || loadKey() == m_loadedKey)
        return;
    load();
}

QCoro::Task<> AppPreviewModel::load()
{
    const QPointer<AppPreviewModel> self(this);
    const QString key = loadKey();
    // Noted before the first suspension, so that a reload() arriving while the read runs finds its
    // key already taken and does not start a second one.
    m_loadedKey = key;
    const std::optional<QString> localization = localizationID();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    // This copy of the shared pointer lives in the coroutine's frame and keeps the client alive
    // for the writer, even if the connection lets go of it during the read.
    const std::shared_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    if (!localization || !client) {
        m_existing.clear();
        Q_EMIT changed();
        // A slot connected to changed() may have destroyed the model, so it is tested again before
        // the next signal.
        if (self)
            Q_EMIT settled();
        co_return;
    }
    Writer writer(*client, m_app->services().sleeper);
    // Each task is made in a statement of its own: GCC 12 destroys temporaries of a co_await
    // expression twice.
    auto reading = writer.previewSets(*localization);
    const auto sets = co_await reading;
    // Another locale, set or version was asked for meanwhile: its own load fills the list.
    if (!self || self->loadKey() != key)
        co_return;
    // A failed read and a type for which no set came back both give an empty list.
    self->m_existing = sets ? sets->value(self->previewType()) : QStringList();
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

// The URL is taken by value because the coroutine goes on after choose() has returned, when a
// reference could point to a destroyed object.
QCoro::Task<> AppPreviewModel::inspect(QUrl file)
{
    const QPointer<AppPreviewModel> self(this);
    m_problems.clear();
    Q_EMIT changed();
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    std::unique_ptr<QThread> worker;
    QFuture<VideoFacts> measuring = onThreadOfItsOwn([path] { return VideoFacts::read(path); }, worker);
    const VideoFacts facts = co_await measuring;
    // The result can arrive before the thread itself has finished, and destroying a running
    // QThread aborts the program. The wait comes before the test of self, so it also takes place
    // when the model is gone.
    worker->wait();
    if (!self)
        co_return;
    const QFileInfo info(path);
    // Takes the size of the list as it stands after the measuring, so a read that ended meanwhile
    // counts. A file that doesn't exist is passed on with size 0.
    const QStringList problems =
        PreviewChecks::problems(facts, info.exists() ? info.size() : 0, self->m_existing.size(), self->previewType());
    // Setting m_pending is what makes confirmShown() true; a video with problems lists them and
    // doesn't become pending.
    if (problems.isEmpty())
        self->m_pending = Pending{file, PreviewChecks::summary(info.fileName(), facts)};
    self->m_problems = problems;
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}

void AppPreviewModel::confirmUpload()
{
    if (!m_pending)
        return;
    const QUrl file = m_pending->file;
    // Cleared before the upload starts: the dialog closes at once, and a second confirmation finds
    // nothing to send.
    m_pending.reset();
    Q_EMIT changed();
    upload(file);
}

void AppPreviewModel::cancelUpload()
{
    m_pending.reset();
    Q_EMIT changed();
}

QCoro::Task<> AppPreviewModel::upload(QUrl file)
{
    const QPointer<AppPreviewModel> self(this);
    const std::optional<QString> localization = localizationID();
    ConnectionLink *connection = m_app ? m_app->connection() : nullptr;
    const std::shared_ptr<ASCClient> client = connection ? connection->client() : nullptr;
    // A start refused here leaves the state untouched and emits no signal, settled() included.
    if (!localization || !client || m_working)
        co_return;
    m_working = true;
    m_error.reset();
    Q_EMIT changed();
    if (!self)
        co_return;

    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const QString fileName = QFileInfo(path).fileName();
    // Copied before the first suspension, so choosing another display type during the upload does
    // not change where this video goes.
    const QString type = previewType();
    std::optional<QString> failure;
    // Read a range at a time as it is sent, so that a 500 MB video never sits in memory whole.
    Expected<AssetFile, QString> opened = AssetFile::open(path);
    if (!opened) {
        failure = opened.error();
    } else {
        Writer writer(*client, m_app->services().sleeper);
        auto making = writer.ensurePreviewSet(*localization, type);
        const auto set = co_await making;
        if (!set) {
            failure = failureSentence(set.error(), QStringLiteral("The preview set could not be made."));
        } else {
            auto sending = writer.uploadPreview(opened.value(), fileName, PreviewChecks::mediaType(fileName), *set);
            const auto sent = co_await sending;
            if (!sent)
                failure = failureSentence(sent.error(), QStringLiteral("The preview could not be uploaded."));
        }
    }
    if (!self)
        co_return;
    if (failure) {
        self->m_error = failure;
    } else {
        self->m_message = QStringLiteral("Uploaded. Apple processes previews in a few minutes; it shows here once done.");
        // Calls load() directly because the key is unchanged and reload() would skip the read.
        // load() may emit settled() itself while m_working is still true, so listeners can hear
        // the signal twice for one upload.
        auto reloading = self->load();
        co_await reloading;
        if (!self)
            co_return;
    }
    self->m_working = false;
    self->m_pending.reset();
    Q_EMIT self->changed();
    if (self)
        Q_EMIT self->settled();
}
