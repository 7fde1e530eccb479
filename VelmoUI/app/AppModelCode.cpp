// The code folder of the open project: link, scan, import, fastlane screenshots and StoreKit products.
#include "app/AppModel.h"

#include "app/ConnectionLink.h"

#include "ASCClient.h"
#include "AppPaths.h"
#include "LocalScreenshots.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SecureStore.h"
#include "VersionLocks.h"
#include "Writer.h"

#include <QPointer>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

void AppModel::setCodeBusy(bool busy)
{
    assign(m_codeBusy, busy, &AppModel::codeBusyChanged);
}

void AppModel::setCodeError(const std::optional<QString> &error)
{
    assign(m_codeError, error, &AppModel::codeErrorChanged);
}

// Gives no folder when the services have no chooser.
std::optional<QUrl> AppModel::askForCodeFolder()
{
    if (!m_services.chooseCodeFolder)
        return std::nullopt;
    return m_services.chooseCodeFolder();
}

// Runs one folder operation between setting and clearing the busy flag, and turns a failure into
// the code error. The operation is taken by value: a coroutine lambda reads its captures from the
// lambda object, so this copy in the frame must outlive the wait.
QCoro::Task<> AppModel::scanCodeFolder(std::function<QCoro::Task<Expected<CodeScan, CodeFolderError>>()> operation)
{
    const QPointer<AppModel> self(this);
    setCodeBusy(true);
    // Clears the error of the previous attempt, so a successful run ends with none.
    setCodeError(std::nullopt);
    QCoro::Task<Expected<CodeScan, CodeFolderError>> running = operation();
    const Expected<CodeScan, CodeFolderError> scanned = co_await running;
    if (!self)
        co_return;
    if (!scanned)
        setCodeError(QStringLiteral("Couldn't read the folder: ") + scanned.error().message()
                     + QStringLiteral(" Link it again to restore access."));
    setCodeBusy(false);
}

// Binds an operation to the project that is open now. Store and project are captured here, so
// opening another project during the scan does not redirect the result; `closed` is the error
// reported if the project no longer exists.
QCoro::Task<> AppModel::scanOpenProject(CodeFolderError closed, CodeProjectOperation operation)
{
    ProjectStore *store = m_store;
    const QPointer<ProjectRecord> project = m_project;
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

QCoro::Task<> AppModel::linkCodeFolder(QUrl folder)
{
    if (!m_store || !m_project)
        co_return;
    // The path is captured by value below, since the operation needs it independently of the URL.
    // It also goes into the error for a deleted project.
    const QString path = folder.toLocalFile();
    QCoro::Task<> linking = scanOpenProject(
        CodeFolderError{.code = CodeFolderError::Code::notLinked, .path = path},
        [path](ProjectRecord *project, ProjectStore &store) { return CodeFolder::link(path, project, store); });
    co_await linking;
}

QCoro::Task<> AppModel::rescanCode()
{
    // Only a project that already has a code bookmark can be scanned again.
    if (!m_store || !m_project || !m_project->codeBookmark())
        co_return;
    QCoro::Task<> scanning = scanOpenProject(CodeFolderError{}, [](ProjectRecord *project, ProjectStore &store) {
        return CodeFolder::rescan(project, store);
    });
    co_await scanning;
}

void AppModel::unlinkCodeFolder()
{
    if (!m_store || !m_project)
        return;
    ::unlinkCodeFolder(m_project, *m_store);
}

void AppModel::startCodeImport()
{
    // No folder chosen means no import request.
    if (const std::optional<QUrl> folder = askForCodeFolder())
        requestCodeImport(*folder);
}

QCoro::Task<> AppModel::createProjectFromCode(QUrl folder, QString name, QString platform, QString category,
                                              QString locale, QString story)
{
    if (!m_store)
        co_return;
    createProject(name, platform, category, locale);
    if (!m_project)
        co_return;
    const QPointer<AppModel> self(this);
    if (!story.isEmpty()) {
        // The story is saved before linking starts, so it is kept even if the folder cannot be
        // read.
        m_project->setAppStory(story);
        m_store->save();
    }
    QCoro::Task<> linking = linkCodeFolder(folder);
    co_await linking;
    // The listing opens whether or not linking succeeded; a failed link shows up through the code
    // error.
    if (self)
        self->setScreen(Screen::listing);
}

// Returns messages for the user. An empty list means either that all sets were added without
// errors or that there was nothing to work with: no project, no scan with fastlane data, or no
// vault that opens.
QCoro::Task<QStringList> AppModel::importFastlaneScreenshots()
{
    if (!m_store || !m_project)
        co_return QStringList();
    const std::optional<CodeScan> scan = codeScan(*m_project);
    if (!scan || !scan->fastlane)
        co_return QStringList();
    if (!m_services.paths)
        co_return QStringList();
    const Expected<MediaVault, VaultError> vault = MediaVault::open(m_services.paths->root(), *m_services.secrets);
    if (!vault)
        co_return QStringList();
    if (VersionLocks::isLockedUntilNextVersion(*m_project))
        co_return QStringList{m_project->version()
                              + QStringLiteral(" is live. Create the next version before changing screenshots.")};
    // The earlier scan holds only paths; the folder itself must still resolve before its files are
    // read.
    if (!CodeFolder::resolve(*m_project))
        co_return QStringList{QStringLiteral("Link the folder again to restore access.")};

    QStringList messages;
    LocalScreenshots shots(*m_store);
    const QMap<QString, QStringList> &sets = scan->fastlane->screenshots;
    for (auto set = sets.cbegin(); set != sets.cend(); ++set) {
        // The "default" set goes to the primary locale: with "de-DE" as primary, its shots are
        // added under "de-DE". Other keys are used as locale codes unchanged.
        const QString locale = set.key() == QLatin1String("default") ? m_project->primaryLocale() : set.key();
        // A shot that fails adds its message and the loop goes on with the remaining sets.
        for (const LocalShotError &error : shots.add(set.value(), m_project, locale, std::nullopt, *vault))
            messages.append(error.message);
    }
    co_return messages;
}

// Creates the products one after another. No value means success; otherwise the text says why it
// stopped.
QCoro::Task<std::optional<QString>> AppModel::createStoreKitProducts(QList<CodeScan::StoreKitProduct> products)
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return connectFirstSentence;

    const QPointer<AppModel> self(this);
    const QPointer<ProjectRecord> project = call->project;
    // Copied before the first wait, because the project may be deleted while requests are running.
    const QString appID = *project->ascAppID();
    Writer writer(*call->client, m_services.sleeper);
    int created = 0;
    for (const CodeScan::StoreKitProduct &product : std::as_const(products)) {
        // Subscriptions need a group and prices; they are made on the subscriptions screen.
        if (product.type == QLatin1String("AutoRenewable"))
            continue;
        // A product without a display name is created under its id.
        const QString name = product.displayName.isEmpty() ? product.id : product.displayName;
        const QString productID = product.id;
        const QString type = product.ascType();
        QCoro::Task<ASCResult<std::optional<QString>>> creating =
            writer.createInAppPurchase(appID, name, productID, type, std::nullopt);
        const ASCResult<std::optional<QString>> result = co_await creating;
        // The first failure ends the run. If the second of three products fails, the text starts
        // with "Created 1." and names the second; the third is never sent.
        if (!result)
            co_return QStringLiteral("Created ") + QString::number(created) + QStringLiteral(". ") + product.id
                + QStringLiteral(": ") + failureSentence(result.error(), QStringLiteral("failed"));
        ++created;
    }
    // Both the model and the project may have gone during the waits, so each is checked before
    // importing again.
    if (self && project && self->m_connection)
        self->m_connection->reimport(project);
    co_return std::nullopt;
}
