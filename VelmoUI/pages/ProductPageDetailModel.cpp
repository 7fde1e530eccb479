/*
 * Backs the detail sheet with a local copy of one product page and sends its text, keywords and
 * screenshots out through a Writer. Each saving coroutine checks its guard, gets a client, calls
 * begin to set the m_busy tag, awaits the Writer, then fills m_message or m_error and clears
 * m_busy. The tag both blocks a second write and selects the button title that shows progress. The
 * model can be destroyed while a coroutine is suspended, so each one tests a QPointer to itself
 * before it touches members again. Keywords can be saved only after load has read them.
 */
#include "pages/ProductPageDetailModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "components/ScreenshotFit.h"

#include "ASCClient.h"
#include "DisplayType.h"
#include "ProjectRecord.h"
#include "text/Text.h"
#include "Writer.h"
#include "text/Phrase.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// The order a file manager shows names in: runs of digits compare as numbers, the text between
// them through the locale's collation (which the C locale gives no numeric mode for).
int naturalCompare(const QString &a, const QString &b)
{
    // Built once, on the first call, because a sort compares many pairs.
    static const QCollator collator;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a.at(i).isDigit();
        const bool digitB = b.at(j).isDigit();
        qsizetype endA = i;
        qsizetype endB = j;
        // The kind of the run is fixed by its first character, so a run holds at least one
        // character and the outer loop moves forward on each pass.
        while (endA < a.size() && a.at(endA).isDigit() == digitA)
            ++endA;
        while (endB < b.size() && b.at(endB).isDigit() == digitB)
            ++endB;
        const QStringView runA = QStringView(a).mid(i, endA - i);
        const QStringView runB = QStringView(b).mid(j, endB - j);
        int order = 0;
        if (digitA && digitB) {
            QStringView numberA = runA;
            QStringView numberB = runB;
            // Leading zeros go but one digit stays: "007" becomes "7" and "000" becomes "0", so
            // names that differ only in zero padding compare as equal.
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.mid(1);
            // Without leading zeros the longer number is the larger, and equal lengths can be
            // compared character by character. No conversion to an integer takes place, so long
            // digit runs cannot overflow. For "shot2" and "shot10" the runs "2" and "10" have
            // sizes 1 and 2, which gives -1.
            order = numberA.size() != numberB.size() ? (numberA.size() < numberB.size() ? -1 : 1)
                                                     : numberA.compare(numberB);
        } else {
            order = collator.compare(runA, runB);
        }
        if (order != 0)
            return order;
        i = endA;
        j = endB;
    }
    // At least one name is used up here. The difference is 1 when only a has text left, -1 when
    // only b has, and 0 when both end together, so "shot" sorts before "shot2".
    return (i < a.size()) - (j < b.size());
}

} // namespace

ProductPageDetailModel::ProductPageDetailModel(AppModel *app, CustomProductPage page, QStringList availableKeywords,
                                               std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_page(std::move(page))
    , m_available(std::move(availableKeywords))
    , m_close(std::move(close))
{
    // localization() reads m_app and m_page, so this has to run after both are initialized. With
    // no localization the text stays empty and no set is known.
    if (const std::optional<CustomProductPage::Localization> edited = localization()) {
        m_text = edited->promotionalText;
        // Two sets of one display type: new images go into the first listed.
        for (const CustomProductPage::ScreenshotSet &set : edited->screenshotSets) {
            if (!set.displayType.isEmpty() && !m_setIDs.contains(set.displayType))
                m_setIDs.insert(set.displayType, set.id);
        }
    }
}

// Returns a copy, so a coroutine can hold it across a co_await even if the model goes away. The
// primary locale is looked up anew on each call; without a project, or when no localization
// matches it, the first one is used. Only a page without localizations gives nullopt.
std::optional<CustomProductPage::Localization> ProductPageDetailModel::localization() const
{
    if (m_page.localizations.isEmpty())
        return std::nullopt;
    ProjectRecord *project = m_app && m_app->listing() ? m_app->project() : nullptr;
    if (project) {
        for (const CustomProductPage::Localization &localization : m_page.localizations) {
            if (localization.locale == project->primaryLocale())
                return localization;
        }
    }
    return m_page.localizations.first();
}

QString ProductPageDetailModel::platform() const
{
    // The listing is tested before the project is asked for; with no app, listing or project the
    // platform falls back to iOS.
    ProjectRecord *project = m_app && m_app->listing() ? m_app->project() : nullptr;
    return project ? project->platform() : QStringLiteral("iOS");
}

// Gives null without an app or a connection, and callers then stop without an error message. The
// caller owns the client and has to keep it alive as long as the Writer built on it.
std::unique_ptr<ASCClient> ProductPageDetailModel::client() const
{
    return m_app && m_app->connection() ? m_app->connection()->client() : nullptr;
}

QString ProductPageDetailModel::subtitle() const
{
    QString line = m_page.stateLabel();
    if (m_page.url)
        line += QStringLiteral(" · ") + *m_page.url;
    return line;
}

void ProductPageDetailModel::setText(const QString &text)
{
    // An unchanged value sends no signal, which keeps a two-way binding in QML from echoing back
    // and forth.
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT stateChanged();
}

QString ProductPageDetailModel::counterText() const
{
    // The 170 in the text is written out separately from the limit constant, so the two have to
    // change together.
    return QString::number(Text::characterCount(m_text)) + QStringLiteral("/170");
}

bool ProductPageDetailModel::overLimit() const
{
    // Exactly 170 characters still pass; 171 are over.
    return Text::characterCount(m_text) > limit;
}

bool ProductPageDetailModel::canSaveText() const
{
    const std::optional<CustomProductPage::Localization> edited = localization();
    // Text equal to the stored promotional text has nothing to save. With no localization that
    // comparison is skipped, and saveText itself stops the save.
    return editable() && !m_busy && !(edited && m_text == edited->promotionalText) && !overLimit();
}

QString ProductPageDetailModel::saveTextTitle() const
{
    return m_busy == QLatin1String("text") ? QStringLiteral("Saving…") : QStringLiteral("Save text");
}

QString ProductPageDetailModel::keywordHint() const
{
    return m_available.isEmpty()
               ? QStringLiteral("Keywords come from your app's approved keyword field; none are available yet.")
               : QStringLiteral("Searches for these words can show this page instead of your main one. Pick different "
                                "words for each page.");
}

// Chips follow the order of m_available. A chosen keyword that is not in that list gets no chip,
// yet it still counts in the save title and is sent with a save.
QList<PageKeywordChip> ProductPageDetailModel::chips() const
{
    QList<PageKeywordChip> chips;
    for (const QString &keyword : m_available)
        chips.append({keyword, m_chosen.contains(keyword)});
    return chips;
}

bool ProductPageDetailModel::canSaveKeywords() const
{
    // Unlike the text and the screenshots, the keywords do not depend on editable().
    return !m_busy && m_keywordsRead;
}

QString ProductPageDetailModel::saveKeywordsTitle() const
{
    if (m_busy == QLatin1String("kw"))
        return QStringLiteral("Saving…");
    return QStringLiteral("Save keywords (") + QString::number(m_chosen.size()) + QLatin1Char(')');
}

QString ProductPageDetailModel::shotsSummary() const
{
    const std::optional<CustomProductPage::Localization> edited = localization();
    if (!edited || edited->screenshotSets.isEmpty())
        return QStringLiteral("No screenshots on this page yet.");
    // Joins one entry per set, in the form "title: count". The counts come from the local page
    // copy, which countUploaded keeps up to date.
    QStringList entries;
    for (const CustomProductPage::ScreenshotSet &set : edited->screenshotSets)
        entries.append(DisplayType::title(set.displayType) + QStringLiteral(": ") + QString::number(set.count));
    return entries.join(QStringLiteral(" · "));
}

bool ProductPageDetailModel::canAddShots() const
{
    return editable() && !m_busy;
}

QString ProductPageDetailModel::addShotsTitle() const
{
    return m_busy == QLatin1String("shots") ? QStringLiteral("Uploading…") : QStringLiteral("Add screenshots…");
}

QString ProductPageDetailModel::shotsHint() const
{
    return QStringLiteral("Exact App Store sizes, in order: ") + ScreenshotFit::fitTargetExamples(platform())
           + QLatin1Char('.');
}

void ProductPageDetailModel::setPicking(bool picking)
{
    if (m_picking == picking)
        return;
    m_picking = picking;
    Q_EMIT stateChanged();
}

void ProductPageDetailModel::toggleKeyword(const QString &keyword)
{
    // remove returns false when the keyword was not in the set, and only then is it inserted, so
    // one call flips the choice either way.
    if (!m_chosen.remove(keyword))
        m_chosen.insert(keyword);
    Q_EMIT stateChanged();
}

void ProductPageDetailModel::close()
{
    if (m_close)
        m_close();
}

// Marks a write as running and drops the result of the previous one, so afterwards at most one of
// m_message and m_error is set. The signal runs handlers at once, and these may delete the model,
// which is why callers test their QPointer right after this call.
void ProductPageDetailModel::begin(const QString &tag)
{
    m_busy = tag;
    m_message.reset();
    m_error.reset();
    Q_EMIT stateChanged();
}

void ProductPageDetailModel::countUploaded(const QString &localizationID, const QString &setID,
                                           const QString &displayType)
{
    // Changes m_page itself, because localization() hands out copies. No signal is sent from here;
    // the new count shows with the next stateChanged.
    for (CustomProductPage::Localization &localization : m_page.localizations) {
        if (localization.id != localizationID)
            continue;
        for (CustomProductPage::ScreenshotSet &set : localization.screenshotSets) {
            if (set.id == setID) {
                ++set.count;
                return;
            }
        }
        // The set is not in the copy yet, so this image is its first. Two uploads into a new set
        // append it with count 1 and then raise it to 2.
        localization.screenshotSets.append({.id = setID, .displayType = displayType, .count = 1});
        return;
    }
}

// Reads the keywords the page has now into m_chosen. It does not set m_busy, so text and
// screenshots can be saved meanwhile.
QCoro::Task<> ProductPageDetailModel::load()
{
    const std::optional<CustomProductPage::Localization> edited = localization();
    std::unique_ptr<ASCClient> ascClient = client();
    if (!edited || !ascClient)
        co_return;
    const QPointer<ProductPageDetailModel> self(this);
    // The Writer works on a client owned by this coroutine's frame, so the client outlives the
    // wait even if the model does not.
    Writer writer(*ascClient, m_app->services().sleeper);
    const ASCResult<QStringList> keywords = co_await writer.pageSearchKeywords(edited->id);
    if (!self)
        co_return;
    if (keywords) {
        m_chosen = QSet<QString>(keywords->cbegin(), keywords->cend());
        m_keywordsRead = true;
    } else {
        m_chosen.clear();
    }
    Q_EMIT stateChanged();
}

QCoro::Task<> ProductPageDetailModel::saveText()
{
    const std::optional<CustomProductPage::Localization> edited = localization();
    // The guard is tested here as well as in the QML binding, since the method can be called
    // directly.
    if (!canSaveText() || !edited)
        co_return;
    std::unique_ptr<ASCClient> ascClient = client();
    if (!ascClient)
        co_return;
    const QPointer<ProductPageDetailModel> self(this);
    begin(QStringLiteral("text"));
    if (!self)
        co_return;
    Writer writer(*ascClient, m_app->services().sleeper);
    const ASCResult<void> saved = co_await writer.setPromotionalText(edited->id, m_text);
    if (!self)
        co_return;
    if (saved)
        m_message = QStringLiteral("Promotional text saved.");
    else
        m_error = saved.error().errorDescription();
    m_busy.reset();
    Q_EMIT stateChanged();
}

QCoro::Task<> ProductPageDetailModel::saveKeywords()
{
    const std::optional<CustomProductPage::Localization> edited = localization();
    if (!canSaveKeywords() || !edited)
        co_return;
    std::unique_ptr<ASCClient> ascClient = client();
    if (!ascClient)
        co_return;
    const QPointer<ProductPageDetailModel> self(this);
    begin(QStringLiteral("kw"));
    if (!self)
        co_return;
    Writer writer(*ascClient, m_app->services().sleeper);
    QStringList wanted = m_chosen.values();
    const ASCResult<void> saved = co_await writer.setPageSearchKeywords(edited->id, std::move(wanted));
    if (!self)
        co_return;
    if (saved)
        m_message = QStringLiteral("Keywords saved.");
    else
        m_error = saved.error().errorDescription();
    m_busy.reset();
    Q_EMIT stateChanged();
}

void ProductPageDetailModel::startAddScreenshots(const QList<QUrl> &files)
{
    QStringList paths;
    // A URL that is not a local file is passed on as text, so vet judges it as a path instead of
    // it vanishing unreported.
    for (const QUrl &url : files)
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    // The returned task is dropped, but a QCoro task runs on without its owner. The coroutine
    // takes the paths by value, so it does not depend on this local list.
    addScreenshots(paths);
}

ProductPageDetailModel::Vetted ProductPageDetailModel::vet(QStringList paths, const QString &platform)
{
    // Only file names are compared, not folders. The sort is stable, so files with equal names
    // keep the order they were picked in.
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return naturalCompare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    Vetted vetted;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ++vetted.skipped;
            continue;
        }
        const QByteArray bytes = file.readAll();
        // The target is found from the image bytes, not from the file name, and its type becomes
        // the display type that later selects the screenshot set.
        const std::optional<ScreenshotFit::Target> target = ScreenshotFit::exactScreenshotTarget(bytes, platform);
        if (!target) {
            ++vetted.skipped;
            continue;
        }
        vetted.shots.append({bytes, QFileInfo(path).fileName(), target->type});
    }
    const qsizetype added = vetted.shots.size();
    // The report is worded before any upload and counts accepted files, so addScreenshots shows it
    // only when no upload failed.
    vetted.report = QStringLiteral("Added ") + Phrase::counted(added, u"screenshot");
    if (vetted.skipped > 0)
        vetted.report += QStringLiteral(". Skipped ") + QString::number(vetted.skipped)
                         + QStringLiteral(" not at an exact App Store size (fit them in Screenshots first)");
    vetted.report += QLatin1Char('.');
    return vetted;
}

QCoro::Task<> ProductPageDetailModel::addScreenshots(QStringList paths)
{
    const std::optional<CustomProductPage::Localization> edited = localization();
    if (!edited || !canAddShots())
        co_return;
    // Vetting reads each file whole and runs before begin, so the busy title appears only after
    // it. If no file is accepted, the loop below does nothing and the report still tells how many
    // were skipped.
    const Vetted vetted = vet(paths, platform());
    std::unique_ptr<ASCClient> ascClient = client();
    if (!ascClient)
        co_return;
    const QPointer<ProductPageDetailModel> self(this);
    begin(QStringLiteral("shots"));
    if (!self)
        co_return;
    Writer writer(*ascClient, m_app->services().sleeper);
    // Closing the sheet does not stop a run: it goes on with its own copy of the set map.
    QHash<QString, QString> setIDs = m_setIDs;
    std::optional<ASCError> failure;
    for (const PageShot &shot : vetted.shots) {
        const auto known = setIDs.constFind(shot.displayType);
        // Copied out of the hash as a value, because the insert below can invalidate the iterator.
        const std::optional<QString> setID = known == setIDs.cend() ? std::nullopt : std::optional<QString>(*known);
        QString relationship = QStringLiteral("appCustomProductPageLocalization");
        QString parentType = QStringLiteral("appCustomProductPageLocalizations");
        // An already known set id is passed along. The id that comes back is remembered in the
        // local map, so with three images of one display type the second and third pass on the id
        // obtained for the first.
        const ASCResult<QString> set = co_await writer.ensureScreenshotSet(edited->id, shot.displayType, setID,
                                                                           std::move(relationship), std::move(parentType));
        if (!set) {
            // The first failure ends the run. Images uploaded before it stay counted and are not
            // taken back.
            failure = set.error();
            break;
        }
        setIDs.insert(shot.displayType, *set);
        AssetFile file(shot.data);
        Writer::StageReport report;
        const ASCResult<QString> uploaded = co_await writer.uploadScreenshot(std::move(file), shot.fileName, *set,
                                                                             std::move(report));
        if (!uploaded) {
            failure = uploaded.error();
            break;
        }
        // A missing model only skips the count; the remaining images are still uploaded.
        if (self)
            self->countUploaded(edited->id, *set, shot.displayType);
    }
    if (!self)
        co_return;
    // Written back after a failure too, so a retry reuses the sets obtained so far. No other run
    // can have changed m_setIDs meanwhile, because m_busy keeps canAddShots false.
    m_setIDs = setIDs;
    if (failure)
        m_error = failure->errorDescription();
    else
        m_message = vetted.report;
    m_busy.reset();
    Q_EMIT stateChanged();
}
