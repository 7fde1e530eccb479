#include "home/XcodeImportModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/ImportMappings.h"
#include "code/CodeModel.h"
#include "OwnThread.h"

#include "CodeScanner.h"
#include "NobiClient.h"
#include "ProjectBrief.h"
#include "ProjectFolder.h"
#include "listing/AppStoreCategory.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QThread>

#include <memory>

namespace {

// What the reader may take: documents, characters per document and in all, folder entries.
constexpr int maxDocs = 12;
constexpr int maxDocChars = 6000;
constexpr int maxTotalChars = 30000;
constexpr int maxEntries = 25000;
constexpr qsizetype storyFromDescription = 2000;

const QStringList &languageCodes()
{
    static const QStringList codes{"en-US", "en-GB", "de-DE", "fr-FR", "es-ES", "es-MX",
                                   "ja",    "pt-BR", "it",    "ko",    "zh-Hans"};
    return codes;
}

QString joined(const QStringList &list)
{
    return list.join(QStringLiteral(", "));
}

} // namespace

XcodeImportModel::XcodeImportModel(QObject *parent)
    : QObject(parent)
{
}

void XcodeImportModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    disconnect(m_pendingWatch);
    m_app = app;
    if (m_app) {
        m_pendingWatch = connect(m_app, &AppModel::codeImportChanged, this, &XcodeImportModel::pendingChanged);
        if (m_folder.isEmpty() && m_app->codeImport())
            setFolder(m_app->codeImport()->folder);
    }
    Q_EMIT appChanged();
    Q_EMIT pendingChanged();
}

bool XcodeImportModel::pending() const
{
    return m_app && m_app->codeImport().has_value();
}

void XcodeImportModel::close()
{
    if (m_app)
        m_app->setCodeImport(std::nullopt);
}

void XcodeImportModel::setFolder(const QUrl &folder)
{
    if (m_folder == folder)
        return;
    m_folder = folder;
    Q_EMIT folderChanged();
}

QString XcodeImportModel::headerLabel() const
{
    return QStringLiteral("Xcode project \u00B7 ") + QFileInfo(m_folder.toLocalFile()).fileName();
}

QString XcodeImportModel::title() const
{
    return m_scan ? QStringLiteral("Here's what we found.") : QStringLiteral("Reading your project…");
}

void XcodeImportModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    const QPointer<XcodeImportModel> self = this;
    Q_EMIT nameChanged();
    if (!self)
        return;
    Q_EMIT canCreateChanged();
}

void XcodeImportModel::setPlatform(const QString &platform)
{
    if (m_platform == platform)
        return;
    m_platform = platform;
    Q_EMIT platformChanged();
}

void XcodeImportModel::setCategory(const QString &category)
{
    if (m_category == category)
        return;
    m_category = category;
    Q_EMIT categoryChanged();
}

void XcodeImportModel::setLocale(const QString &locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
}

void XcodeImportModel::setStory(const QString &story)
{
    if (m_story == story)
        return;
    m_story = story;
    const QPointer<XcodeImportModel> self = this;
    Q_EMIT storyChanged();
    if (!self)
        return;
    Q_EMIT draftChanged(); // the button's title follows the story
}

QStringList XcodeImportModel::platformChoices()
{
    return {QStringLiteral("iOS"), QStringLiteral("macOS"), QStringLiteral("visionOS"), QStringLiteral("tvOS")};
}

QStringList XcodeImportModel::categoryChoices()
{
    return AppStoreCategory::all();
}

QStringList XcodeImportModel::languageChoices() const
{
    QStringList choices = languageCodes();
    if (!choices.contains(m_locale))
        choices.append(m_locale);
    std::sort(choices.begin(), choices.end());
    return choices;
}

std::optional<QString> XcodeImportModel::localeFromRegion(const std::optional<QString> &region)
{
    if (!region || region->isEmpty())
        return std::nullopt;
    if (*region == u"en")
        return QStringLiteral("en-US");
    for (const QChar c : *region) {
        const bool asciiLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!asciiLetter && !(c >= u'0' && c <= u'9') && c != u'-')
            return std::nullopt;
    }
    return region;
}

QList<ImportSummaryRow> XcodeImportModel::appRows() const
{
    QList<ImportSummaryRow> rows;
    if (!m_scan)
        return rows;
    const CodeScan &scan = *m_scan;
    if (scan.bundleID && !scan.bundleID->isEmpty())
        rows.append({QStringLiteral("Bundle ID"), *scan.bundleID});
    if (scan.marketingVersion)
        rows.append({QStringLiteral("Version"),
                     *scan.marketingVersion
                         + (scan.buildNumber ? QStringLiteral(" (") + *scan.buildNumber + u')' : QString())});
    if (!scan.deviceFamilies.isEmpty())
        rows.append({QStringLiteral("Runs on"), joined(scan.deviceFamilies)});
    if (!scan.languages.isEmpty())
        rows.append({QStringLiteral("Languages in the app"), joined(scan.languages)});
    return rows;
}

QList<ImportSummaryRow> XcodeImportModel::foundRows() const
{
    QList<ImportSummaryRow> rows;
    if (!m_scan || !m_read)
        return rows;
    const CodeScan &scan = *m_scan;

    QStringList labels;
    for (const CodeScan::Permission &permission : scan.permissions)
        labels.append(permission.label);
    QString permissions = labels.isEmpty() ? QStringLiteral("none") : joined(labels);
    if (const qsizetype missing = scan.permissionsMissingText().size(); !labels.isEmpty() && missing > 0)
        permissions += QStringLiteral(" \u00B7 ") + QString::number(missing) + QStringLiteral(" missing a purpose string");
    rows.append({QStringLiteral("Permissions"), permissions});

    QStringList products;
    for (const CodeScan::StoreKitProduct &product : scan.storeKit)
        products.append(product.displayName.isEmpty() ? product.id : product.displayName);
    rows.append({QStringLiteral("In-app purchases"),
                 products.isEmpty() ? QStringLiteral("none in a StoreKit file") : joined(products)});

    if (!scan.signInHints.isEmpty())
        rows.append({QStringLiteral("Sign-in"), joined(scan.signInHints)});
    if (!scan.extensions.isEmpty())
        rows.append({QStringLiteral("Extensions"), joined(scan.extensions)});
    if (scan.fastlane) {
        const qsizetype n = scan.fastlane->locales.size();
        rows.append({QStringLiteral("Existing store text"),
                     QStringLiteral("fastlane: ") + Phrase::counted(n, u"language")
                         + (scan.fastlane->screenshots.isEmpty() ? QString() : QStringLiteral(", screenshots"))});
    }

    QStringList paths;
    for (qsizetype i = 0; i < m_read->docs.size() && i < 5; ++i)
        paths.append(m_read->docs[i].path);
    QString docs = paths.isEmpty() ? QStringLiteral("no README or .md files") : joined(paths);
    if (m_read->docs.size() > 5)
        docs += QStringLiteral(" +") + QString::number(m_read->docs.size() - 5);
    rows.append({QStringLiteral("Docs"), docs});
    return rows;
}

QUrl XcodeImportModel::iconSource() const
{
    if (!m_scan || !m_scan->iconPath || !m_folder.isLocalFile())
        return {};
    // Only a file inside the folder is shown.
    const std::optional<QString> path = ProjectFolder(m_folder.toLocalFile()).resolve(*m_scan->iconPath);
    return path && QFileInfo(*path).isFile() ? QUrl::fromLocalFile(*path) : QUrl();
}

QString XcodeImportModel::draftTitle() const
{
    if (m_drafting)
        return QStringLiteral("Reading…");
    return m_story.isEmpty() ? QStringLiteral("✦ Draft it with Nobi") : QStringLiteral("✦ Redraft with Nobi");
}

QString XcodeImportModel::privacyLine() const
{
    return QStringLiteral("Sends the facts above, your README and .md files (")
        + QString::number(m_read ? m_read->docs.size() : 0)
        + QStringLiteral(") and the folder outline. Never your code.");
}

QString XcodeImportModel::createTitle() const
{
    return m_creating ? QStringLiteral("Creating…") : QStringLiteral("Create project");
}

bool XcodeImportModel::canCreate() const
{
    // Line breaks count as blank too: a name of only line breaks would make a project with no name.
    return m_scan.has_value() && !Text::trimmed(m_name).isEmpty() && !m_creating && !m_created;
}

void XcodeImportModel::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void XcodeImportModel::setCreating(bool creating)
{
    if (m_creating == creating)
        return;
    m_creating = creating;
    const QPointer<XcodeImportModel> self = this;
    Q_EMIT creatingChanged();
    if (!self)
        return;
    Q_EMIT canCreateChanged();
}

// --- reading ---------------------------------------------------------------------------------------

void XcodeImportModel::start()
{
    readFolder();
}

QCoro::Task<> XcodeImportModel::readFolder()
{
    if (m_started || m_scan)
        co_return;
    m_started = true;
    const QPointer<XcodeImportModel> self = this;
    const QString root = m_folder.toLocalFile();
    std::unique_ptr<QThread> scanning;
    std::unique_ptr<QThread> reading;
    QFuture<CodeScan> scanned = onThreadOfItsOwn([root] { return CodeScanner::scan(root); }, scanning);
    QFuture<ProjectReader::Result> read = onThreadOfItsOwn(
        [root] { return ProjectReader::read(root, maxDocs, maxDocChars, maxTotalChars, maxEntries); }, reading);
    CodeScan scan = co_await scanned;
    ProjectReader::Result result = co_await read;
    scanning->wait();
    reading->wait();
    if (self)
        apply(std::move(scan), std::move(result));
}

void XcodeImportModel::preload(CodeScan scan, ProjectReader::Result read)
{
    m_started = true;
    apply(std::move(scan), std::move(read));
}

void XcodeImportModel::apply(CodeScan scan, ProjectReader::Result read)
{
    // Each prefilled value is announced as it is set; the sheet may close on any of them.
    const QPointer<XcodeImportModel> self = this;
    m_read = std::move(read);
    if (scan.displayName)
        setName(*scan.displayName);
    else if (scan.productName)
        setName(*scan.productName);
    else
        setName(QFileInfo(m_folder.toLocalFile()).fileName());
    if (!self)
        return;
    setPlatform(scan.platforms.isEmpty() ? QStringLiteral("iOS") : scan.platforms.first());
    if (!self)
        return;
    setCategory(appStoreCategory(scan.categoryType).value_or(QStringLiteral("Productivity")));
    if (!self)
        return;
    setLocale(localeFromRegion(scan.developmentRegion).value_or(QStringLiteral("en-US")));
    if (!self)
        return;
    if (scan.fastlane && !scan.fastlane->locales.isEmpty()) {
        const auto &locales = scan.fastlane->locales;
        const QMap<QString, QString> metadata =
            locales.contains(m_locale) ? locales.value(m_locale) : locales.first();
        const QString description = metadata.value(QStringLiteral("description"));
        if (!description.isEmpty() && m_story.isEmpty())
            setStory(description.left(storyFromDescription));
        if (!self)
            return;
    }
    // Last, so that the summary shows with every prefilled value in place.
    m_scan = std::move(scan);
    Q_EMIT readChanged();
    if (!self)
        return;
    Q_EMIT canCreateChanged();
}

// --- the brief -------------------------------------------------------------------------------------

void XcodeImportModel::startDraft()
{
    draft();
}

QCoro::Task<> XcodeImportModel::draft()
{
    const QPointer<AppModel> app = m_app;
    if (!app)
        co_return;
    AssistantLink *assistant = app->services().assistant;
    if (!assistant || !assistant->hasSession()) {
        app->setShowSignIn(true);
        co_return;
    }
    if (!m_scan)
        co_return;
    const QPointer<XcodeImportModel> self = this;
    m_drafting = true;
    Q_EMIT draftChanged();
    if (!self)
        co_return;
    setError(std::nullopt);
    if (!self)
        co_return;

    BriefInput input;
    input.name = m_name;
    input.facts = ProjectReader::summary(*m_scan);
    if (m_read) {
        for (const ProjectReader::Doc &doc : m_read->docs)
            input.docs.append({doc.path, doc.text});
        input.outline = m_read->outline;
    }
    // A draft may only replace the text it was asked about.
    const QString storyAsked = m_story;
    QString task = QStringLiteral("project_brief");
    QString idempotencyKey = NobiClient::newIdempotencyKey();
    const Expected<NobiResponse<BriefResult>, NobiError> reply = co_await assistant->nobi().run<BriefResult>(
        std::move(task), std::move(input), std::move(idempotencyKey));
    if (!self)
        co_return;
    if (reply) {
        const BriefResult &result = reply->result;
        if (m_story == storyAsked) {
            m_offeredDraft.clear();
            setStory(result.story);
        } else {
            m_offeredDraft = result.story;
        }
        if (!self)
            co_return;
        m_openQuestions = result.openQuestions;
        for (const QString &name : AppStoreCategory::all()) {
            if (name.compare(result.categoryGuess, Qt::CaseInsensitive) == 0) {
                setCategory(name);
                break;
            }
        }
    } else {
        if (app)
            app->handleNobiError(reply.error());
        setError(reply.error().sentence());
    }
    if (!self)
        co_return;
    m_drafting = false;
    Q_EMIT draftChanged();
}

void XcodeImportModel::useOfferedDraft()
{
    if (m_offeredDraft.isEmpty())
        return;
    const QString draft = m_offeredDraft;
    m_offeredDraft.clear();
    setStory(draft);
    Q_EMIT draftChanged();
}

void XcodeImportModel::dismissOfferedDraft()
{
    if (m_offeredDraft.isEmpty())
        return;
    m_offeredDraft.clear();
    Q_EMIT draftChanged();
}

// --- creating --------------------------------------------------------------------------------------

void XcodeImportModel::startCreate()
{
    create();
}

QCoro::Task<bool> XcodeImportModel::create()
{
    const QPointer<AppModel> app = m_app;
    if (!app || !canCreate())
        co_return false;
    const QPointer<XcodeImportModel> self = this;
    setCreating(true);
    if (!self)
        co_return false;
    if (!app->store()) {
        // Closing here would look like success; the sheet stays with its values.
        setError(QStringLiteral("Velmo couldn't open its project store, so the project can't be created."));
        if (!self)
            co_return false;
        setCreating(false);
        co_return false;
    }
    CodeModel code(app);
    const QString name = Text::trimmed(m_name);
    const QString story = Text::trimmed(m_story);
    auto creating = code.createProjectFromCode(m_folder, name, m_platform, m_category, m_locale, story);
    co_await creating;
    if (!self)
        co_return true;
    if (code.error()) {
        // The project stands; the sheet stays to say the folder is not linked, and cannot
        // create a second one.
        m_created = true;
        setError(code.error());
        if (!self)
            co_return true;
        setCreating(false);
        if (!self)
            co_return true;
        Q_EMIT createdChanged();
        co_return true;
    }
    Q_EMIT closeRequested();
    // The sheet may have gone with its model as it closed.
    if (!self)
        co_return true;
    close();
    if (!self)
        co_return true;
    setCreating(false);
    co_return true;
}
