// The code folder of the open project: link, scan, import, fastlane screenshots and StoreKit products.
#include "code/CodeModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include "ASCClient.h"
#include "AppPaths.h"
#include "ImportMapping.h"
#include "LocalScreenshots.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SecureStore.h"
#include "VersionLocks.h"
#include "Writer.h"
#include "text/Phrase.h"

#include <QSet>

#include <algorithm>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

CodeModel::CodeModel(QObject *parent) : QObject(parent) {}

CodeModel::CodeModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void CodeModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
}

void CodeModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void CodeModel::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

std::optional<QUrl> CodeModel::askForCodeFolder() const
{
    if (!m_app || !m_app->services().chooseCodeFolder)
        return std::nullopt;
    return m_app->services().chooseCodeFolder();
}

QCoro::Task<> CodeModel::scanCodeFolder(std::function<QCoro::Task<Expected<CodeScan, CodeFolderError>>()> operation)
{
    const QPointer<CodeModel> self(this);
    setBusy(true);
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;
    QCoro::Task<Expected<CodeScan, CodeFolderError>> running = operation();
    const Expected<CodeScan, CodeFolderError> scanned = co_await running;
    if (!self)
        co_return;
    if (!scanned)
        setError(QStringLiteral("Couldn't read the folder: ") + scanned.error().message()
                 + QStringLiteral(" Link it again to restore access."));
    if (!self)
        co_return;
    setBusy(false);
}

QCoro::Task<> CodeModel::scanOpenProject(CodeFolderError closed, ProjectOperation operation)
{
    ProjectStore *store = m_app->store();
    const QPointer<ProjectRecord> project = m_app->project();
    // The project may be deleted before the operation starts; then it fails with `closed`.
    auto onOpenProject = [store, project, closed, operation]() -> QCoro::Task<Expected<CodeScan, CodeFolderError>> {
        ProjectRecord *target = project;
        if (!target)
            co_return closed;
        QCoro::Task<Expected<CodeScan, CodeFolderError>> running = operation(target, *store);
        Expected<CodeScan, CodeFolderError> result = co_await running;
        co_return result;
    };
    QCoro::Task<> scanning = scanCodeFolder(onOpenProject);
    co_await scanning;
}

QCoro::Task<> CodeModel::linkCodeFolder(QUrl folder)
{
    if (!m_app || !m_app->store() || !m_app->project())
        co_return;
    const QString path = folder.toLocalFile();
    QCoro::Task<> linking = scanOpenProject(
        CodeFolderError{.code = CodeFolderError::Code::notLinked, .path = path},
        [path](ProjectRecord *project, ProjectStore &store) { return CodeFolder::link(path, project, store); });
    co_await linking;
}

QCoro::Task<> CodeModel::rescanCode()
{
    if (!m_app || !m_app->store() || !m_app->project() || !m_app->project()->codeBookmark())
        co_return;
    QCoro::Task<> scanning = scanOpenProject(CodeFolderError{}, [](ProjectRecord *project, ProjectStore &store) {
        return CodeFolder::rescan(project, store);
    });
    co_await scanning;
}

void CodeModel::unlinkCodeFolder()
{
    if (!m_app || !m_app->store() || !m_app->project())
        return;
    ::unlinkCodeFolder(m_app->project(), *m_app->store());
}

void CodeModel::startCodeImport()
{
    if (!m_app)
        return;
    if (const std::optional<QUrl> folder = askForCodeFolder())
        m_app->requestCodeImport(*folder);
}

QCoro::Task<> CodeModel::createProjectFromCode(QUrl folder, QString name, QString platform, QString category,
                                               QString locale, QString story)
{
    const QPointer<AppModel> app = m_app;
    if (!app || !app->store())
        co_return;
    app->createProject(name, platform, category, locale);
    ProjectRecord *project = app->project();
    if (!project)
        co_return;
    if (!story.isEmpty()) {
        project->setAppStory(story);
        app->store()->save();
    }
    QCoro::Task<> linking = linkCodeFolder(folder);
    co_await linking;
    if (app)
        app->setScreen(Screen::listing);
}

QString ScreenshotImport::message() const
{
    const QString imported = QStringLiteral("Imported ") + Phrase::counted(added, u"screenshot") + u'.';
    if (problems.isEmpty())
        return imported + Phrase::byCount(added, u" Check it in Screenshots.", u" Check them in Screenshots.");
    const QString shown = problems.mid(0, 3).join(QStringLiteral(" · "));
    return added > 0 ? imported + QLatin1Char(' ') + shown : shown;
}

QCoro::Task<ScreenshotImport> CodeModel::importFastlaneScreenshots()
{
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    ProjectRecord *project = m_app ? m_app->project() : nullptr;
    if (!store || !project)
        co_return ScreenshotImport{};
    const std::optional<CodeScan> scan = codeScan(*project);
    if (!scan || !scan->fastlane)
        co_return ScreenshotImport{};
    const AppModel::Services &services = m_app->services();
    if (!services.paths)
        co_return ScreenshotImport{};
    const Expected<MediaVault, VaultError> vault = MediaVault::open(services.paths->root(), *services.secrets);
    if (!vault)
        co_return ScreenshotImport{.added = 0, .problems = {vault.error().message()}};
    if (VersionLocks::isLockedUntilNextVersion(*project))
        co_return ScreenshotImport{
            .added = 0,
            .problems = {project->version()
                         + QStringLiteral(" is live. Create the next version before changing screenshots.")}};
    if (!CodeFolder::resolve(*project))
        co_return ScreenshotImport{.added = 0, .problems = {QStringLiteral("Link the folder again to restore access.")}};

    // Counted from the project, not from the files listed: a rejected file adds nothing.
    const qsizetype before = project->screenshots().size();
    ScreenshotImport result;
    LocalScreenshots shots(*store);
    const QMap<QString, QStringList> &sets = scan->fastlane->screenshots;
    for (auto set = sets.cbegin(); set != sets.cend(); ++set) {
        const QString locale = set.key() == QLatin1String("default") ? project->primaryLocale() : set.key();
        for (const LocalShotError &error : shots.add(set.value(), project, locale, std::nullopt, *vault))
            result.problems.append(error.message);
    }
    result.added = int(std::max<qsizetype>(0, project->screenshots().size() - before));
    co_return result;
}

QCoro::Task<std::optional<QString>> CodeModel::createStoreKitProducts(QList<CodeScan::StoreKitProduct> products)
{
    const QPointer<AppModel> app = m_app;
    const QPointer<ProjectRecord> project = app ? app->project() : nullptr;
    ConnectionLink *connection = app ? app->connection() : nullptr;
    std::unique_ptr<ASCClient> client = project && project->ascAppID() && connection ? connection->client() : nullptr;
    if (!client)
        co_return AppModel::connectFirstSentence;

    const QString appID = *project->ascAppID();
    QSet<QString> existing;
    for (const ImportedListing::CommerceItem &item : importedCommerceItems(*project))
        existing.insert(item.productID);
    Writer writer(*client, app->services().sleeper);
    int created = 0;
    for (const CodeScan::StoreKitProduct &product : std::as_const(products)) {
        // Subscriptions need a group and prices; they are made on the subscriptions screen.
        if (product.type == QLatin1String("AutoRenewable") || existing.contains(product.id))
            continue;
        const QString name = product.displayName.isEmpty() ? product.id : product.displayName;
        const QString productID = product.id;
        const QString type = product.ascType();
        QCoro::Task<ASCResult<std::optional<QString>>> creating =
            writer.createInAppPurchase(appID, name, productID, type, std::nullopt);
        const ASCResult<std::optional<QString>> result = co_await creating;
        if (!result) {
            // What was created stays; reading the app again takes it off the missing list.
            if (created > 0 && app && project && app->connection())
                app->connection()->reimport(project);
            co_return QStringLiteral("Created ") + QString::number(created) + QStringLiteral(". ") + product.id
                + QStringLiteral(": ") + failureSentence(result.error(), QStringLiteral("failed"));
        }
        ++created;
    }
    if (app && project && app->connection())
        app->connection()->reimport(project);
    co_return std::nullopt;
}

QCoro::Task<> CodeModel::chooseTarget(QString target)
{
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    ProjectRecord *project = m_app ? m_app->project() : nullptr;
    if (!store || !project || project->codeTarget() == target)
        co_return;
    project->setCodeTarget(target);
    store->save();
    QCoro::Task<> scanning = rescanCode();
    co_await scanning;
}
