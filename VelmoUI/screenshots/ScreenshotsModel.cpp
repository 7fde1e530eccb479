#include "screenshots/ScreenshotsModel.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "shell/AfterFrame.h"

#include "Devices.h"
#include "DisplayType.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "StoredAuditValues.h"
#include "VersionLocks.h"
#include "app/LocaleNames.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr double tileBoxWidth = 260;
constexpr double tileMaxHeight = 190;
constexpr double previewBoxWidth = 340;
constexpr double previewMaxHeight = 460;

QString sizeWords(const ScreenshotRecord &shot)
{
    return QString::number(shot.width()) + QChar(0x00D7) + QString::number(shot.height());
}

} // namespace

ScreenshotsModel::ScreenshotsModel(QObject *parent) : QObject(parent)
{
    connect(&m_assistant, &AssistantModel::fullAuditRunningChanged, this, &ScreenshotsModel::changed);
}

void ScreenshotsModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        disconnect(m_app, nullptr, this, nullptr);
        if (m_app->store())
            disconnect(m_app->store(), nullptr, this, nullptr);
    }
    m_app = app;
    m_assistant.setApp(app);
    if (m_app) {
        connect(m_app, &AppModel::projectChanged, this, &ScreenshotsModel::stripChanged);
        connect(m_app, &AppModel::projectDataChanged, this, &ScreenshotsModel::stripChanged);
        connect(m_app, &AppModel::listingLocaleChanged, this, &ScreenshotsModel::stripChanged);
        connect(m_app, &AppModel::projectChanged, this, [this] { download(); });
        if (ProjectStore *store = m_app->store())
            connect(store, &ProjectStore::revisionChanged, this, &ScreenshotsModel::stripChanged);
        // Opening the vault reads its key from the secure store: the page's first frame draws no
        // thumbnail it has not decoded yet, so unless another screen opened them, that waits.
        m_thumbnailsDue = m_app->openedThumbnails() != nullptr;
        if (m_thumbnailsDue)
            (void)watchThumbnails();
        else
            runAfterNextFrame(this, [this] { openThumbnails(); });
        download();
    }
    m_stripIDs.clear();
    for (const ScreenshotRecord *shot : currentSet())
        m_stripIDs.append(shot->id());
    Q_EMIT appChanged();
    Q_EMIT changed();
}

ThumbnailCache *ScreenshotsModel::thumbnails() const
{
    if (!m_app)
        return nullptr;
    return m_thumbnailsDue ? m_app->thumbnails() : m_app->openedThumbnails();
}

ThumbnailCache *ScreenshotsModel::watchThumbnails()
{
    ThumbnailCache *cache = m_app->thumbnails();
    if (cache)
        connect(cache, &ThumbnailCache::loaded, this, &ScreenshotsModel::changed, Qt::UniqueConnection);
    return cache;
}

void ScreenshotsModel::openThumbnails()
{
    if (!m_app || m_thumbnailsDue)
        return;
    m_thumbnailsDue = true;
    ThumbnailCache *cache = watchThumbnails();
    if (!cache) {
        // Without the media key yet: the pictures are asked for once it is in.
        m_thumbnailsDue = false;
        connect(m_app, &AppModel::vaultReady, this, &ScreenshotsModel::openThumbnails, Qt::UniqueConnection);
        return;
    }
    // What the strip and the inspector show asks for its picture now; each one decoded redraws, and
    // one decoded already (another screen opened them meanwhile) is drawn at once.
    bool decoded = false;
    for (const ScreenshotRecord *shot : currentSet())
        decoded = !cache->image(ScreenshotThumbnails::thumbnailKey(*shot)).isNull() || decoded;
    if (decoded)
        Q_EMIT changed();
}

// --- what is shown ---------------------------------------------------------------------------------

ProjectRecord *ScreenshotsModel::project() const
{
    return m_app && m_app->store() ? m_app->project() : nullptr;
}

bool ScreenshotsModel::hasProject() const
{
    return project() != nullptr;
}

bool ScreenshotsModel::locked() const
{
    ProjectRecord *open = project();
    return open && VersionLocks::isLockedUntilNextVersion(*open);
}

QString ScreenshotsModel::locale() const
{
    const QString code = m_app && m_app->project() ? m_app->listingLocale() : QString();
    return code.isEmpty() ? QStringLiteral("en-US") : code;
}

QList<ScreenshotRecord *> ScreenshotsModel::localeShots() const
{
    QList<ScreenshotRecord *> shots;
    ProjectRecord *open = project();
    if (!open)
        return shots;
    const QString code = locale();
    for (ScreenshotRecord *shot : open->screenshots()) {
        if (shot->localeCode() == code)
            shots.append(shot);
    }
    return shots;
}

std::optional<QString> ScreenshotsModel::currentType() const
{
    ProjectRecord *open = project();
    if (!open)
        return std::nullopt;
    const QList<ScreenshotRecord *> shots = localeShots();
    const QStringList types = ScreenshotSets::displayTypes(shots, projectDevices(*open).families);
    return ScreenshotSets::currentType(types, m_device, shots);
}

QList<ScreenshotRecord *> ScreenshotsModel::currentSet() const
{
    const std::optional<QString> type = currentType();
    return type ? ScreenshotSets::set(localeShots(), *type) : QList<ScreenshotRecord *>();
}

QString ScreenshotsModel::eyebrow() const
{
    const std::optional<QString> type = currentType();
    return QStringLiteral("Screenshot review · ") + (type ? DisplayType::title(*type) : QStringLiteral("no set yet"))
        + QStringLiteral(" · ") + locale();
}

std::optional<Finding> ScreenshotsModel::blocker() const
{
    ProjectRecord *open = project();
    if (!open)
        return std::nullopt;
    for (const Finding &finding : m_app->scorecard(open).blockers()) {
        if (finding.target && finding.target->kind() == EditTarget::Kind::screenshots)
            return finding;
    }
    return std::nullopt;
}

QString ScreenshotsModel::blockerTitle() const
{
    const std::optional<Finding> finding = blocker();
    return finding ? finding->title : QString();
}

QString ScreenshotsModel::blockerDetail() const
{
    const std::optional<Finding> finding = blocker();
    return finding ? finding->detail : QString();
}

bool ScreenshotsModel::blockerDesigns() const
{
    const std::optional<Finding> finding = blocker();
    return finding && finding->fixLabel == QStringLiteral("Design with Nobi");
}

QString ScreenshotsModel::localeNote() const
{
    ProjectRecord *open = project();
    if (!open || locale() == open->primaryLocale() || !localeShots().isEmpty())
        return {};
    return QStringLiteral("Not required. ") + locale() + QStringLiteral(" uses the ") + open->primaryLocale()
        + QStringLiteral(" screenshots (Apple's default). Add localized ones to raise conversion.");
}

QList<ScreenshotSetTab> ScreenshotsModel::sets() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    const QList<ScreenshotRecord *> shots = localeShots();
    QList<ScreenshotSetTab> tabs;
    for (const QString &type : ScreenshotSets::displayTypes(shots, projectDevices(*open).families)) {
        const auto count = std::count_if(shots.cbegin(), shots.cend(),
                                         [&](const ScreenshotRecord *shot) { return shot->displayType() == type; });
        tabs.append({type, DisplayType::title(type) + QStringLiteral(" · ") + QString::number(count)});
    }
    return tabs;
}

QList<ScreenshotTile> ScreenshotsModel::tiles() const
{
    const QList<ScreenshotRecord *> shots = currentSet();
    const bool menuOpen = !locked();
    ThumbnailCache *thumbnails = this->thumbnails();
    const ScreenshotRecord *shown = inspected();
    QList<ScreenshotTile> tiles;
    for (int i = 0; i < shots.size(); ++i) {
        const ScreenshotRecord &shot = *shots.at(i);
        const QSize box = ScreenshotThumbnails::thumbnailSize(shot, tileBoxWidth, tileMaxHeight);
        QString menu;
        if (menuOpen) {
            if (shot.isLocalOnly())
                menu = QStringLiteral("Remove screenshot ") + QString::number(i + 1);
            else if (shot.removeOnApply())
                menu = QStringLiteral("Keep screenshot ") + QString::number(i + 1);
            else
                menu = QStringLiteral("Remove from App Store (on apply)");
        }
        tiles.append({
            .index = i,
            .image = thumbnails ? thumbnails->image(ScreenshotThumbnails::thumbnailKey(shot)) : QImage(),
            .width = box.width(),
            .height = box.height(),
            .radius = ScreenshotSets::hasSquareCorners(shot.displayType()) ? 8 : 14,
            .placeholder = shot.fileName().value_or(QStringLiteral("#") + QString::number(i + 1)),
            .number = QString::number(i + 1),
            .size = sizeWords(shot),
            .valid = ScreenshotSets::isValid(shot),
            .firstThree = i < 3,
            .selected = &shot == shown,
            .removed = shot.removeOnApply(),
            .picked = m_selection.picked.contains(shot.id()),
            .menuTitle = menu,
        });
    }
    return tiles;
}

// --- selection -------------------------------------------------------------------------------------

QString ScreenshotsModel::pickedText() const
{
    return QString::number(m_selection.picked.size()) + QStringLiteral(" selected");
}

QString ScreenshotsModel::selectAllTitle() const
{
    return m_selection.picked.size() == ScreenshotSets::removable(currentSet()).size() ? QStringLiteral("Select none")
                                                                                       : QStringLiteral("Select all");
}

QString ScreenshotsModel::removePickedTitle() const
{
    return QStringLiteral("Remove ") + QString::number(m_selection.picked.size());
}

bool ScreenshotsModel::showsSelect() const
{
    return !locked() && !ScreenshotSets::removable(currentSet()).isEmpty();
}

void ScreenshotsModel::tap(int index, bool command, bool shift)
{
    ScreenshotSets::tap(m_selection, currentSet(), index, command, shift, locked());
    Q_EMIT changed();
}

void ScreenshotsModel::startSelecting()
{
    m_selection.selecting = true;
    m_selection.picked.clear();
    Q_EMIT changed();
}

void ScreenshotsModel::toggleAll()
{
    const QList<ScreenshotRecord *> removable = ScreenshotSets::removable(currentSet());
    if (m_selection.picked.size() == removable.size()) {
        m_selection.picked.clear();
    } else {
        m_selection.picked.clear();
        for (const ScreenshotRecord *shot : removable)
            m_selection.picked.insert(shot->id());
    }
    Q_EMIT changed();
}

void ScreenshotsModel::removePicked()
{
    QList<ScreenshotRecord *> shots;
    for (ScreenshotRecord *shot : currentSet()) {
        if (m_selection.picked.contains(shot->id()))
            shots.append(shot);
    }
    askRemoval(shots, false);
}

void ScreenshotsModel::removeAll()
{
    askRemoval(ScreenshotSets::removable(currentSet()), false);
}

void ScreenshotsModel::doneSelecting()
{
    m_selection.selecting = false;
    m_selection.picked.clear();
    Q_EMIT changed();
}

void ScreenshotsModel::stripChanged()
{
    QList<QUuid> ids;
    const QList<ScreenshotRecord *> shots = currentSet();
    for (const ScreenshotRecord *shot : shots)
        ids.append(shot->id());
    if (ids != m_stripIDs) {
        m_stripIDs = ids;
        ScreenshotSets::keepPicks(m_selection, shots);
    }
    Q_EMIT changed();
}

void ScreenshotsModel::chooseSet(const QString &type)
{
    m_device = type;
    stripChanged();
}

// --- removal ---------------------------------------------------------------------------------------

void ScreenshotsModel::askRemoval(const QList<ScreenshotRecord *> &shots, bool named)
{
    if (shots.isEmpty())
        return;
    m_confirmRemove.clear();
    for (ScreenshotRecord *shot : shots)
        m_confirmRemove.append(shot);
    m_confirmName.reset();
    if (named && shots.size() == 1)
        m_confirmName = ScreenshotSets::shotName(*shots.first(), int(currentSet().indexOf(shots.first())));
    Q_EMIT changed();
}

Confirmation ScreenshotsModel::confirmation() const
{
    QList<ScreenshotRecord *> shots;
    for (const QPointer<ScreenshotRecord> &shot : m_confirmRemove) {
        if (shot)
            shots.append(shot);
    }
    const ScreenshotSets::Question question = ScreenshotSets::removalQuestion(shots, m_confirmName);
    return {.title = question.title, .message = question.message, .confirmTitle = QStringLiteral("Remove"),
            .destructive = true};
}

void ScreenshotsModel::remove(ScreenshotRecord *shot)
{
    ProjectRecord *open = project();
    if (!open || !shot)
        return;
    ProjectStore &store = *m_app->store();
    if (!shot->isLocalOnly()) {
        store.setRemoveOnApply(shot, true, open);
        return;
    }
    // The files exist only here: the record goes first, so that a failure in between leaves an
    // unused file rather than a record without its picture.
    QStringList files;
    for (const std::optional<QString> &path : {shot->originalPath(), shot->thumbnailPath()}) {
        if (path && !path->isEmpty())
            files.append(*path);
    }
    store.deleteLocalScreenshot(shot, open);
    const MediaVault *vault = m_app->vault();
    ThumbnailCache *thumbnails = m_app->thumbnails();
    for (const QString &file : files) {
        if (vault)
            (void)vault->remove(file);
        if (thumbnails)
            thumbnails->forget(file);
    }
}

void ScreenshotsModel::confirmRemoval()
{
    QList<ScreenshotRecord *> shots;
    for (const QPointer<ScreenshotRecord> &shot : std::as_const(m_confirmRemove)) {
        if (shot)
            shots.append(shot);
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() > b->order(); });
    if (project() && !locked()) {
        m_app->store()->asOneSave([&] {
            for (ScreenshotRecord *shot : shots)
                remove(shot);
        });
    }
    m_selection.selected.reset();
    m_selection.selecting = false;
    m_selection.picked.clear();
    m_confirmRemove.clear();
    m_confirmName.reset();
    stripChanged();
}

void ScreenshotsModel::cancelRemoval()
{
    m_confirmRemove.clear();
    m_confirmName.reset();
    Q_EMIT changed();
}

void ScreenshotsModel::menuAction(int index)
{
    const QList<ScreenshotRecord *> shots = currentSet();
    ProjectRecord *open = project();
    if (!open || locked() || index < 0 || index >= shots.size())
        return;
    ScreenshotRecord *shot = shots.at(index);
    if (shot->isLocalOnly())
        askRemoval({shot}, true);
    else
        m_app->store()->setRemoveOnApply(shot, !shot->removeOnApply(), open);
}

// --- inspector -------------------------------------------------------------------------------------

ScreenshotRecord *ScreenshotsModel::inspected() const
{
    const QList<ScreenshotRecord *> shots = currentSet();
    if (shots.isEmpty())
        return nullptr;
    if (m_selection.selected) {
        for (ScreenshotRecord *shot : shots) {
            if (shot->id() == *m_selection.selected)
                return shot;
        }
    }
    return shots.first();
}

int ScreenshotsModel::inspectedIndex() const
{
    return std::max(0, int(currentSet().indexOf(inspected())));
}

QImage ScreenshotsModel::previewImage() const
{
    const ScreenshotRecord *shot = inspected();
    ThumbnailCache *thumbnails = this->thumbnails();
    return shot && thumbnails ? thumbnails->image(ScreenshotThumbnails::thumbnailKey(*shot)) : QImage();
}

int ScreenshotsModel::previewWidth() const
{
    const ScreenshotRecord *shot = inspected();
    return shot ? ScreenshotThumbnails::thumbnailSize(*shot, previewBoxWidth, previewMaxHeight).width() : 0;
}

int ScreenshotsModel::previewHeight() const
{
    const ScreenshotRecord *shot = inspected();
    return shot ? ScreenshotThumbnails::thumbnailSize(*shot, previewBoxWidth, previewMaxHeight).height() : 0;
}

int ScreenshotsModel::previewRadius() const
{
    const ScreenshotRecord *shot = inspected();
    return shot && ScreenshotSets::hasSquareCorners(shot->displayType()) ? 12 : 22;
}

QString ScreenshotsModel::checksTitle() const
{
    return QStringLiteral("Screenshot ") + QString::number(inspectedIndex() + 1) + QStringLiteral(" checks");
}

QList<ScreenshotCheck> ScreenshotsModel::checks() const
{
    const ScreenshotRecord *shot = inspected();
    if (!shot)
        return {};
    QList<ScreenshotCheck> rows;
    for (const ScreenshotSets::Check &check : ScreenshotSets::checks(*shot, inspectedIndex(), int(currentSet().size())))
        rows.append({check.title, check.passed, check.detail});
    return rows;
}

bool ScreenshotsModel::canMoveEarlier() const
{
    return inspected() && inspectedIndex() > 0 && !locked();
}

bool ScreenshotsModel::canMoveLater() const
{
    return inspected() && inspectedIndex() < currentSet().size() - 1 && !locked();
}

void ScreenshotsModel::move(int offset)
{
    ScreenshotRecord *shot = inspected();
    ProjectRecord *open = project();
    if (!shot || !open || locked())
        return;
    m_app->store()->reorderScreenshots(shot, offset, open);
}

QString ScreenshotsModel::removeTitle() const
{
    const ScreenshotRecord *shot = inspected();
    if (!shot || shot->isLocalOnly())
        return QStringLiteral("Remove");
    return shot->removeOnApply() ? QStringLiteral("Keep it") : QStringLiteral("Remove on apply");
}

QString ScreenshotsModel::removeStyle() const
{
    const ScreenshotRecord *shot = inspected();
    return shot && !shot->isLocalOnly() && shot->removeOnApply() ? QStringLiteral("line") : QStringLiteral("quiet");
}

QString ScreenshotsModel::removeTip() const
{
    const ScreenshotRecord *shot = inspected();
    if (shot && !shot->isLocalOnly() && !shot->removeOnApply())
        return QStringLiteral("Removed from App Store Connect when you apply, after any new screenshots upload.");
    return {};
}

bool ScreenshotsModel::canRemove() const
{
    const ScreenshotRecord *shot = inspected();
    if (!shot)
        return false;
    // Only the mark waits for the version; keeping and deleting a local screenshot stay open.
    return shot->isLocalOnly() || shot->removeOnApply() || !locked();
}

void ScreenshotsModel::removeShown()
{
    ScreenshotRecord *shot = inspected();
    ProjectRecord *open = project();
    if (!shot || !open || !canRemove())
        return;
    if (shot->isLocalOnly())
        askRemoval({shot}, true);
    else
        m_app->store()->setRemoveOnApply(shot, !shot->removeOnApply(), open);
}

// --- the full audit's verdict ------------------------------------------------------------------------

QStringList ScreenshotsModel::reviewNotes() const
{
    ProjectRecord *open = project();
    const std::optional<StoredAIAudit> audit = open ? open->aiAudit() : std::nullopt;
    return audit ? audit->screenshotNotes : QStringList();
}

bool ScreenshotsModel::firstThreeClear() const
{
    ProjectRecord *open = project();
    const std::optional<StoredAIAudit> audit = open ? open->aiAudit() : std::nullopt;
    return audit && audit->firstThreeClear;
}

QString ScreenshotsModel::reviewFooter() const
{
    ProjectRecord *open = project();
    const std::optional<StoredAIAudit> audit = open ? open->aiAudit() : std::nullopt;
    if (!audit || audit->screenshotNotes.isEmpty() || !m_app->clock())
        return {};
    return QStringLiteral("From Nobi's full audit · ") + LocaleNames::relativeDate(audit->date, m_app->clock()->now());
}

void ScreenshotsModel::runAudit()
{
    m_assistant.runFullAudit(std::nullopt, true);
}

void ScreenshotsModel::why()
{
    if (const std::optional<Finding> finding = blocker())
        m_assistant.openFindingThread(*finding);
}

void ScreenshotsModel::design()
{
    if (m_app && project() && !locked())
        m_app->setFlow(AssistantFlow::create);
}

bool ScreenshotsModel::showsPreviews() const
{
    ProjectRecord *open = project();
    return open && currentType() && open->ascAppID();
}

bool ScreenshotsModel::showsCreatives() const
{
    // Header and search-results creatives exist for iPhone and iPad apps only.
    ProjectRecord *open = project();
    return open && open->ascAppID() && open->platform() == QLatin1String("iOS");
}

// --- adding ------------------------------------------------------------------------------------------

QString ScreenshotsModel::emptyTitle() const
{
    const std::optional<QString> type = currentType();
    return type ? QStringLiteral("No ") + DisplayType::title(*type) + QStringLiteral(" screenshots yet")
                : QStringLiteral("No screenshots in this locale yet");
}

QString ScreenshotsModel::acceptsText() const
{
    const std::optional<QString> sizes = ScreenshotSets::acceptedSizes(currentType());
    return sizes ? QStringLiteral("Apple accepts ") + *sizes + QStringLiteral(" for this set.") : QString();
}

void ScreenshotsModel::setDropTargeted(bool targeted)
{
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    Q_EMIT dropTargetedChanged();
}

void ScreenshotsModel::addFiles(const QList<QUrl> &files)
{
    ProjectRecord *open = project();
    if (!open || locked())
        return;
    const MediaVault *vault = m_app->vault();
    if (!vault)
        return;
    QStringList paths;
    for (const QUrl &file : files)
        paths.append(file.isLocalFile() ? file.toLocalFile() : file.toString());
    const QList<LocalShotError> errors =
        m_app->store()->addLocalScreenshots(paths, open, locale(), currentType(), *vault);
    m_addErrors.clear();
    for (const LocalShotError &error : errors)
        m_addErrors.append(error.message);
    stripChanged();
}

QCoro::Task<> ScreenshotsModel::download()
{
    auto *connection = m_app ? dynamic_cast<ConnectionModel *>(m_app->connection()) : nullptr;
    ProjectRecord *open = project();
    if (!connection || !open)
        co_return;
    auto downloading = connection->downloadScreenshots(open);
    co_await downloading;
}
