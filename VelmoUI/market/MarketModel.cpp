#include "market/MarketModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "OwnThread.h"
#include "screenshots/ScreenshotThumbnails.h"
#include "shell/AfterFrame.h"

#include "AuditInputs.h"
#include "Clock.h"
#include "Crypto.h"
#include "Market.h"
#include "MediaVault.h"
#include "MeaningModel.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SimilarFinder.h"
#include "TextOverlap.h"
#include "json/StoredJSON.h"
#include "text/Text.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcMarket, "velmo.market")

namespace {

const QString keywordsRun = QStringLiteral("keywords");
const QString similarRun = QStringLiteral("similar");
const QString unreachableSentence = QStringLiteral("Couldn't reach the App Store. Check your connection and try again.");

// Resumes the run once the window has shown its next frame (on the next event without a shown
// window), and resumes it also when the model has gone meanwhile, which the run checks.
struct NextFrame {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> run) const
    {
        runAfterNextFrame(QCoreApplication::instance(), [run] { run.resume(); });
    }
    void await_resume() const noexcept {}
};

// Words of more than two characters that are neither stop words nor numbers, plural-folded.
TextOverlap::WordSet bagWords(QStringView text)
{
    TextOverlap::WordSet words;
    for (const auto &[word, weight] : TextOverlap::terms(text))
        words.insert(word);
    return words;
}

// A term the listing's own words cover: it has words, and all of them occur in the listing.
bool coveredBy(const QString &term, const TextOverlap::WordSet &listingWords)
{
    const TextOverlap::WordSet words = bagWords(term);
    if (words.empty())
        return false;
    return std::all_of(words.begin(), words.end(), [&](const QString &word) { return listingWords.contains(word); });
}

bool containsIgnoringCase(const QStringList &list, const QString &text)
{
    const QString lower = text.toLower();
    return std::any_of(list.begin(), list.end(), [&](const QString &item) { return item.toLower() == lower; });
}

// The first written form of each term, empty ones dropped.
QStringList distinctTerms(const QStringList &terms)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &term : terms) {
        if (term.isEmpty() || seen.contains(term.toLower()))
            continue;
        seen.insert(term.toLower());
        kept.append(term);
    }
    return kept;
}

} // namespace

ProjectRecord *MarketModel::Target::project(ProjectStore *store) const
{
    if (!store || id.isNull())
        return nullptr;
    ProjectRecord *found = store->project(id);
    return found && !found->isDeleted() ? found : nullptr;
}

MarketModel::MarketModel(AppModel &app, const Market &market, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_market(market)
{
    connect(&m_app, &AppModel::listingChanged, this, &MarketModel::stateChanged);
    connect(this, &MarketModel::stateChanged, this, &MarketModel::canSortChanged);
    connect(this, &MarketModel::runningChanged, this, &MarketModel::canSortChanged);
    if (ProjectStore *projects = store())
        connect(projects, &ProjectStore::revisionChanged, this, &MarketModel::stateChanged);
}

// --- state -----------------------------------------------------------------------------------

ProjectStore *MarketModel::store() const
{
    return m_app.store();
}

ProjectRecord *MarketModel::openProject() const
{
    ListingModel *listing = m_app.listing();
    return listing && store() ? listing->project() : nullptr;
}

QString MarketModel::field(ProjectRecord *project, ListingFieldKey key) const
{
    return store()->value(project, key, project->primaryLocale());
}

MarketState MarketModel::state() const
{
    ProjectRecord *project = m_app.listing() ? m_app.listing()->project() : nullptr;
    return project ? project->market() : MarketState();
}

std::optional<SimilarityResult> MarketModel::similarity() const
{
    return state().similarity();
}

bool MarketModel::isBusy() const
{
    return m_running.contains(keywordsRun) || m_running.contains(similarRun);
}

void MarketModel::setKeywordsTab(int tab)
{
    if (m_keywordsTab == tab)
        return;
    m_keywordsTab = tab;
    Q_EMIT keywordsTabChanged();
}

QStringList MarketModel::runningList() const
{
    QStringList keys(m_running.begin(), m_running.end());
    keys.sort();
    return keys;
}

void MarketModel::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

bool MarketModel::begin(const QString &key)
{
    if (m_running.contains(key))
        return false;
    m_running.insert(key);
    Q_EMIT runningChanged();
    return true;
}

void MarketModel::end(const QString &key)
{
    if (m_running.remove(key))
        Q_EMIT runningChanged();
}

bool MarketModel::stateReadable(const ProjectRecord &project)
{
    const std::optional<QByteArray> data = project.marketData();
    if (!data)
        return true;
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(*data);
    return object && MarketState::fromJson(*object);
}

void MarketModel::write(ProjectRecord *project, const std::function<void(MarketState &)> &change)
{
    if (!project)
        return;
    // An unreadable state reads as empty; writing that back would erase what is stored.
    if (!stateReadable(*project)) {
        qCWarning(lcMarket) << "[Market] the stored market research does not read; not replacing it";
        return;
    }
    MarketState state = project->market();
    change(state);
    project->setMarket(state);
    if (ProjectStore *projects = store())
        projects->save();
}

void MarketModel::updateState(const std::function<void(MarketState &)> &change)
{
    write(openProject(), change);
}

// --- keyword research ------------------------------------------------------------------------

QStringList MarketModel::seedTerms() const
{
    ProjectRecord *project = openProject();
    return project ? seedTerms(project) : QStringList();
}

QStringList MarketModel::seedTerms(ProjectRecord *project) const
{
    static const QStringList separators{QStringLiteral(":"), QStringLiteral(" - "), QStringLiteral(" \u2013 "),
                                        QStringLiteral(" \u2014 "), QStringLiteral(" | ")};
    QString name = field(project, ListingFieldKey::name);
    if (name.isEmpty())
        name = project->name();
    QStringList terms;
    for (const QString &separator : separators) {
        const qsizetype at = name.indexOf(separator);
        if (at < 0)
            continue;
        const QString tail = Text::trimmedWhitespace(QStringView(name).mid(at + separator.size()));
        const qsizetype words = tail.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        if (Text::characterCount(tail) >= 4 && words < 6) {
            terms.append(tail.toLower());
            break;
        }
    }
    for (const QString &piece : field(project, ListingFieldKey::keywords).split(QLatin1Char(','), Qt::SkipEmptyParts))
        terms.append(Text::trimmedWhitespace(piece));
    terms.append(Text::trimmedWhitespace(field(project, ListingFieldKey::subtitle)));
    return distinctTerms(terms).mid(0, seedLimit);
}

QCoro::Task<> MarketModel::researchKeywords(QStringList terms)
{
    ProjectRecord *project = openProject();
    const QPointer<MarketModel> self(this);
    if (!project || !begin(keywordsRun) || !self)
        co_return;
    const Target target{project->id()};
    setError(std::nullopt);
    if (!self)
        co_return;
    // The run shows at once, but its requests wait for the window's next frame: the page that
    // starts it is drawn first (the first secure request loads the TLS backend).
    NextFrame frame;
    co_await frame;
    if (!self)
        co_return;

    QList<KeywordSignal> researched;
    for (const QString &term : terms.mid(0, researchLimit)) {
        if (Text::trimmedWhitespace(term).isEmpty())
            continue;
        // Read again per term: the storefront or bundle id may change while a term waits.
        ProjectRecord *current = target.project(store());
        if (!current)
            break;
        const QString storefront = current->market().storefront;
        const std::optional<QString> bundleID = current->bundleID();
        Expected<KeywordSignal, MarketError> signal = co_await m_market.signal(term, bundleID, storefront);
        if (!self)
            co_return;
        if (signal) {
            researched.append(*signal);
        } else if (signal.error() == MarketError::offline) {
            // Nothing answered at all: every term after it would wait out the same timeouts.
            setError(unreachableSentence);
            if (!self)
                co_return;
            break;
        } else {
            setError(QStringLiteral("Couldn't reach the App Store for \u201C") + term + QStringLiteral("\u201D."));
            if (!self)
                co_return;
        }
    }

    // A stored signal gives way only to a new one of its term: failed and unattempted terms keep
    // what was learned before.
    write(target.project(store()), [&researched](MarketState &state) {
        QList<KeywordSignal> merged = mergedSignals(state.keywordSignals, researched);
        std::stable_sort(merged.begin(), merged.end(), [](const KeywordSignal &a, const KeywordSignal &b) {
            return a.demand.value_or(-1) > b.demand.value_or(-1);
        });
        state.keywordSignals = merged;
    });
    end(keywordsRun);
}

void MarketModel::removeSignal(const QString &term)
{
    updateState([&term](MarketState &state) {
        state.keywordSignals.removeIf([&term](const KeywordSignal &signal) { return signal.term == term; });
    });
}

std::optional<QString> MarketModel::addToKeywordField(const QString &term)
{
    ProjectRecord *project = openProject();
    if (!project)
        return std::nullopt;
    QStringList pieces;
    for (const QString &piece : field(project, ListingFieldKey::keywords).split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces.append(Text::trimmedWhitespace(piece));
    if (containsIgnoringCase(pieces, term))
        return QStringLiteral("Already in your keyword field.");
    pieces.append(term);
    pieces.removeAll(QString());
    const QString joined = pieces.join(QLatin1Char(','));
    const qsizetype bytes = Text::utf8Length(joined);
    if (bytes > keywordFieldBytes)
        return QStringLiteral("Doesn't fit: ") + QString::number(bytes) + QStringLiteral("/100 bytes. Remove a weaker term first.");
    store()->edit(joined, ListingFieldKey::keywords, project, project->primaryLocale(), QStringLiteral("user"),
                  QStringLiteral("Added from keyword research"));
    return std::nullopt;
}

// --- similar apps ----------------------------------------------------------------------------

QString MarketModel::ownListingText() const
{
    ProjectRecord *project = openProject();
    return project ? ownListingText(project) : QString();
}

QString MarketModel::ownListingText(ProjectRecord *project) const
{
    const QString text = QStringList{field(project, ListingFieldKey::name), field(project, ListingFieldKey::subtitle),
                                     field(project, ListingFieldKey::keywords),
                                     field(project, ListingFieldKey::description)}
                             .join(QStringLiteral(". "));
    if (Text::characterCount(text) > 39)
        return text;
    return text + QStringLiteral(". ") + project->appStory().value_or(QString());
}

QCoro::Task<> MarketModel::findSimilar()
{
    ProjectRecord *project = openProject();
    const QPointer<MarketModel> self(this);
    if (!project || !begin(similarRun) || !self)
        co_return;
    const Target target{project->id()};
    setError(std::nullopt);
    if (!self)
        co_return;

    const MarketState started = project->market();
    const QString storefront = started.storefront;
    const bool mac = project->platform() == QStringLiteral("macOS");
    const QString fingerprint = similarityKey(project);
    const QStringList seeds = seedTerms(project);
    const QString listingText = ownListingText(project);
    const std::optional<QString> category = project->primaryCategory();
    const std::optional<QString> bundleID = project->bundleID();

    // Researched terms the listing covers, best own rank first.
    QList<KeywordSignal> ranked = started.keywordSignals;
    std::stable_sort(ranked.begin(), ranked.end(), [](const KeywordSignal &a, const KeywordSignal &b) {
        return a.yourRank.value_or(999) < b.yourRank.value_or(999);
    });
    const TextOverlap::WordSet listingWords = bagWords(listingText);
    QStringList terms = seeds;
    for (const KeywordSignal &signal : ranked) {
        if (containsIgnoringCase(seeds, signal.term) || coveredBy(signal.term, listingWords))
            terms.append(signal.term);
    }
    terms = distinctTerms(terms);
    if (terms.isEmpty()) {
        setError(QStringLiteral("Add keywords first (or a subtitle): similar apps come from what people search."));
        if (!self)
            co_return;
        end(similarRun);
        co_return;
    }

    // As with the keyword research, the requests wait for the window's next frame.
    NextFrame frame;
    co_await frame;
    if (!self)
        co_return;
    // One search alone first: a store that does not answer at all ends the run here with its
    // sentence, instead of every hint and search waiting out its own timeout.
    Expected<QList<StoreApp>, MarketError> first = co_await m_market.search(terms.first(), storefront, 50, mac);
    if (!self)
        co_return;
    if (!first && first.error() == MarketError::offline) {
        setError(unreachableSentence);
        if (!self)
            co_return;
        end(similarRun);
        co_return;
    }

    // Every hint request and then every search go out at once.
    std::vector<std::pair<QString, QCoro::Task<QStringList>>> hintRequests;
    for (const QString &term : terms.mid(0, 4))
        hintRequests.emplace_back(term, m_market.searchHints(term, storefront));
    QHash<QString, QStringList> hints;
    for (auto &[term, request] : hintRequests)
        hints.insert(term, co_await std::move(request));
    if (!self)
        co_return;
    const QStringList queries = SimilarFinder::pickTerms(terms, hints, 12);

    // The first search is not sent again.
    std::vector<std::pair<QString, std::optional<QCoro::Task<Expected<QList<StoreApp>, MarketError>>>>> searches;
    for (const QString &query : queries) {
        if (query == terms.first())
            searches.emplace_back(query, std::nullopt);
        else
            searches.emplace_back(query, m_market.search(query, storefront, 50, mac));
    }
    QList<SimilarFinder::TermResults> results;
    for (auto &[query, request] : searches) {
        if (!request) {
            if (first)
                results.append({.term = query, .apps = *first});
            continue;
        }
        // Awaited in a statement of its own: GCC 12 mishandles an await inside a conditional.
        Expected<QList<StoreApp>, MarketError> found = co_await std::move(*request);
        if (found)
            results.append({.term = query, .apps = *found});
    }
    if (!self)
        co_return;
    if (results.isEmpty()) {
        setError(unreachableSentence);
        if (!self)
            co_return;
        end(similarRun);
        co_return;
    }

    // The chart and the own record are asked for together; either may come back empty.
    std::optional<QCoro::Task<QList<StoreApp>>> chartRequest;
    if (category) {
        for (const SimilarFinder::TermResults &result : std::as_const(results)) {
            const auto app = std::find_if(result.apps.begin(), result.apps.end(), [&](const StoreApp &candidate) {
                return candidate.genre.toLower() == category->toLower();
            });
            if (app == result.apps.end())
                continue;
            if (app->genreID)
                chartRequest = m_market.topFree(*app->genreID, storefront, 50, mac);
            break;
        }
    }
    std::optional<QCoro::Task<Expected<std::optional<StoreApp>, MarketError>>> ownRequest;
    if (bundleID)
        ownRequest = m_market.lookupBundleID(*bundleID, storefront);
    QList<StoreApp> chart;
    if (chartRequest)
        chart = co_await std::move(*chartRequest);
    std::optional<QString> seller;
    if (ownRequest) {
        const Expected<std::optional<StoreApp>, MarketError> own = co_await std::move(*ownRequest);
        if (own && *own)
            seller = (*own)->seller;
    }
    if (!self)
        co_return;

    // The project may have been closed or deleted meanwhile; its texts were read at the start
    // where they matter, and the rest is read from the project when it is still there.
    ProjectRecord *current = target.project(store());
    if (!current) {
        end(similarRun);
        co_return;
    }
    QStringList describing;
    for (const QString &text : {field(current, ListingFieldKey::subtitle), field(current, ListingFieldKey::description)}) {
        if (!text.isEmpty())
            describing.append(text);
    }
    QString description = describing.join(QStringLiteral(". "));
    if (Text::characterCount(description) <= 39 && current->appStory())
        description = *current->appStory();
    const SimilarFinder::Own own{.name = field(current, ListingFieldKey::name),
                                 .text = current->name() + QStringLiteral(". ") + description,
                                 .bundleID = bundleID,
                                 .seller = seller,
                                 .category = category};
    const QDateTime now = m_app.clock()->now();

    std::unique_ptr<QThread> scoring;
    QFuture<QList<SimilarApp>> scored = onThreadOfItsOwn(
        [own, results, chart, now] {
            QList<std::pair<qint64, QString>> documents;
            QSet<qint64> seen;
            auto add = [&](const StoreApp &app) {
                if (!seen.contains(app.id)) {
                    seen.insert(app.id);
                    documents.append({app.id, app.name + QStringLiteral(". ") + app.description});
                }
            };
            for (const SimilarFinder::TermResults &result : results)
                std::for_each(result.apps.begin(), result.apps.end(), add);
            std::for_each(chart.begin(), chart.end(), add);
            const MeaningModel meaning(own.text, documents);
            return SimilarFinder::find(own, results, chart, now, [&meaning](const StoreApp &app) {
                return meaning.meaning(app.name + QStringLiteral(". ") + app.description);
            });
        },
        scoring);
    QList<SimilarApp> similar = co_await scored;
    scoring->wait();
    if (!self)
        co_return;

    write(target.project(store()), [&](MarketState &state) {
        // The assistant's verdicts stay with the apps found again.
        if (state.similar) {
            for (SimilarApp &app : similar) {
                const auto before = std::find_if(state.similar->begin(), state.similar->end(),
                                                 [&](const SimilarApp &old) { return old.app.id == app.app.id; });
                if (before != state.similar->end() && before->nobi)
                    app.nobi = before->nobi;
            }
        }
        QList<StoreApp> competitors;
        for (const auto &[group, limit] : {std::pair{SimilarApp::Group::direct, 20}, std::pair{SimilarApp::Group::rising, 20},
                                           std::pair{SimilarApp::Group::leader, 10}}) {
            qsizetype taken = 0;
            for (const SimilarApp &app : std::as_const(similar)) {
                if (app.group == group && taken < limit) {
                    competitors.append(app.app);
                    ++taken;
                }
            }
        }
        for (const StoreApp &app : std::as_const(state.competitors)) {
            const bool listed = std::any_of(competitors.begin(), competitors.end(),
                                            [&](const StoreApp &other) { return other.id == app.id; });
            if (state.pinned.contains(app.id) && !listed)
                competitors.append(app);
        }
        state.similar = similar;
        state.similarTerms = queries;
        state.similarAt = now;
        state.similarVersion = MarketState::currentSimilarVersion;
        state.similarKey = fingerprint;
        state.competitors = competitors;
    });
    end(similarRun);
}

QList<KeywordGaps::Gap> MarketModel::gaps() const
{
    ProjectRecord *project = openProject();
    if (!project)
        return {};
    const MarketState current = project->market();
    const QString key = QStringList{StoredJSON::uuidText(project->id()), QString::number(store()->revision()),
                                    QString::number(current.competitors.size()), QString::number(current.excluded.size()),
                                    QString::number(current.similarAt ? current.similarAt->toMSecsSinceEpoch() / 1000.0 : 0.0,
                                                    'f', 3)}
                            .join(QLatin1Char('-'));
    if (m_gapCache && m_gapCache->first == key)
        return m_gapCache->second;
    const QString ownWords = QStringList{field(project, ListingFieldKey::name), field(project, ListingFieldKey::subtitle),
                                         field(project, ListingFieldKey::keywords)}
                                 .join(QLatin1Char(' '));
    QList<KeywordGaps::Gap> found =
        KeywordGaps::find(current.visibleCompetitors(), ownWords, appDescriptionText(*store(), project), 25);
    m_gapCache = std::pair{key, found};
    return found;
}

qsizetype MarketModel::keywordGapCount() const
{
    return gaps().size();
}

std::optional<CategoryCheck::Recommendation> MarketModel::categoryCheck() const
{
    ProjectRecord *project = openProject();
    const std::optional<QString> category = project ? project->primaryCategory() : std::nullopt;
    return CategoryCheck::recommend(category, state().visibleCompetitors().mid(0, 20));
}

void MarketModel::togglePin(qint64 appID)
{
    updateState([appID](MarketState &state) {
        if (state.pinned.contains(appID)) {
            state.pinned.removeAll(appID);
        } else {
            state.pinned.append(appID);
            state.excluded.removeAll(appID);
        }
    });
}

void MarketModel::toggleExcluded(qint64 appID)
{
    updateState([appID](MarketState &state) {
        if (state.excluded.contains(appID)) {
            state.excluded.removeAll(appID);
        } else {
            state.excluded.append(appID);
            state.pinned.removeAll(appID);
        }
    });
}

void MarketModel::setLabel(qint64 appID, const std::optional<QString> &label)
{
    updateState([&](MarketState &state) {
        if (label)
            state.labels.insert(appID, *label);
        else
            state.labels.remove(appID);
    });
}

// --- fingerprint -----------------------------------------------------------------------------

QString MarketModel::similarityKey() const
{
    ProjectRecord *project = openProject();
    return project ? similarityKey(project) : QString();
}

QString MarketModel::similarityKey(ProjectRecord *project) const
{
    const QString joined = QStringList{field(project, ListingFieldKey::name), field(project, ListingFieldKey::subtitle),
                                       field(project, ListingFieldKey::keywords),
                                       field(project, ListingFieldKey::description),
                                       project->primaryCategory().value_or(QString()), project->platform(),
                                       project->market().storefront}
                               .join(QChar(0x1F));
    return Crypto::sha256Hex(joined.toUtf8()).left(24);
}

// --- look-alike scan ------------------------------------------------------------------------

QString MarketModel::lookalikeText(ProjectRecord *project) const
{
    return field(project, ListingFieldKey::subtitle) + QStringLiteral(". ") + field(project, ListingFieldKey::description);
}

QList<QByteArray> MarketModel::lookalikeScreenshots(ProjectRecord *project, const MediaVault *vault)
{
    QHash<QString, QList<ScreenshotRecord *>> groups;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (shot->localeCode() == project->primaryLocale() && !shot->removeOnApply())
            groups[shot->displayType()].append(shot);
    }
    // Of equally large groups, the first in the display-type order.
    QString chosen;
    const QStringList types = ScreenshotThumbnails::sortedDisplayTypes(QSet<QString>(groups.keyBegin(), groups.keyEnd()));
    for (const QString &type : types) {
        if (chosen.isEmpty() || groups.value(type).size() > groups.value(chosen).size())
            chosen = type;
    }
    QList<ScreenshotRecord *> group = groups.value(chosen);
    std::stable_sort(group.begin(), group.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    QList<QByteArray> images;
    for (const ScreenshotRecord *shot : group.mid(0, 3)) {
        const std::optional<QString> path = shot->thumbnailPath() ? shot->thumbnailPath() : shot->originalPath();
        if (!path || !vault)
            continue;
        if (Expected<QByteArray, VaultError> bytes = vault->read(*path))
            images.append(*bytes);
    }
    return images;
}

QCoro::Task<> MarketModel::runLookalikeCheck()
{
    static const QString lookalikeRun = QStringLiteral("lookalike");
    const QPointer<MarketModel> self(this);
    for (;;) {
        ProjectRecord *project = openProject();
        if (!project || !m_lookalikeCheck)
            co_return;
        const QList<StoreApp> compared = project->market().orderedCompetitors().mid(0, 8);
        QList<ProjectRecord *> others;
        for (ProjectRecord *other : store()->projects()) {
            if (other->id() != project->id())
                others.append(other);
        }
        QStringList ids;
        for (const StoreApp &app : compared)
            ids.append(QString::number(app.id));
        const QString key = StoredJSON::uuidText(project->id()) + QLatin1Char('|') + QString::number(store()->revision())
                            + QStringLiteral("|[") + ids.join(QStringLiteral(", ")) + QStringLiteral("]|")
                            + QString::number(others.size());
        if (m_lookalikeKey == key)
            co_return;
        // Asked for while one runs: that run scans again when it ends, so the report is never
        // left behind the inputs.
        if (!begin(lookalikeRun)) {
            m_lookalikeAgain = true;
            co_return;
        }
        if (!self)
            co_return;
        m_lookalikeAgain = false;

        const std::optional<MediaVault> vault = openVault ? openVault() : std::nullopt;
        const MediaVault *reader = vault ? &*vault : nullptr;
        const auto iconOf = [](ProjectRecord *of) { return of->storeIconData() ? of->storeIconData() : of->codeIconData(); };
        LookalikeCheck::Subject app{.id = QStringLiteral("me"),
                                    .name = field(project, ListingFieldKey::name),
                                    .seller = QString(),
                                    .own = true,
                                    .text = lookalikeText(project),
                                    .iconURL = std::nullopt,
                                    .icon = iconOf(project),
                                    .screenshots = lookalikeScreenshots(project, reader),
                                    .screenshotURLs = {}};
        QList<LookalikeCheck::Subject> subjects;
        for (const StoreApp &store : compared)
            subjects.append({.id = QStringLiteral("store-") + QString::number(store.id),
                             .name = store.name,
                             .seller = store.seller,
                             .own = false,
                             .text = store.description,
                             .iconURL = store.iconURL,
                             .icon = std::nullopt,
                             .screenshots = {},
                             .screenshotURLs = store.screenshotURLs});
        for (ProjectRecord *other : std::as_const(others))
            subjects.append({.id = QStringLiteral("own-") + StoredJSON::uuidText(other->id()),
                             .name = other->name(),
                             .seller = QStringLiteral("Your app"),
                             .own = true,
                             .text = lookalikeText(other),
                             .iconURL = std::nullopt,
                             .icon = iconOf(other),
                             .screenshots = lookalikeScreenshots(other, reader),
                             .screenshotURLs = {}});
        LookalikeReport report = co_await m_lookalikeCheck->run(std::move(app), std::move(subjects));
        if (!self)
            co_return;
        if (m_lookalikes != report) {
            m_lookalikes = std::move(report);
            Q_EMIT lookalikesChanged();
            if (!self)
                co_return;
        }
        if (m_lookalikeKey != key) {
            m_lookalikeKey = key;
            Q_EMIT lookalikesChanged();
            if (!self)
                co_return;
        }
        end(lookalikeRun);
        if (!self || !m_lookalikeAgain)
            co_return;
    }
}

// --- automatic research ----------------------------------------------------------------------

void MarketModel::autoLoad()
{
    ProjectRecord *project = openProject();
    if (!project || isBusy() || seedTerms(project).isEmpty())
        return;
    const MarketState current = project->market();
    const bool loaded = m_autoLoaded.contains(project->id());
    const bool keyChanged = !current.similarKey || *current.similarKey != similarityKey(project);
    const bool versionStale = current.similarVersion != MarketState::currentSimilarVersion;
    if (!versionStale && !keyChanged && loaded)
        return;
    m_autoLoaded.insert(project->id());
    m_autoTask = automaticResearch(Target{project->id()}, versionStale, keyChanged);
}

std::optional<QCoro::Task<>> MarketModel::takeAutoLoadTask()
{
    return std::exchange(m_autoTask, std::nullopt);
}

QCoro::Task<> MarketModel::automaticResearch(Target target, bool versionStale, bool keyChanged)
{
    const QPointer<MarketModel> self(this);
    // Every step works on the open project; a step stops when another one has been opened.
    const auto stillOpen = [self, target] {
        return self && self->openProject() && self->openProject()->id() == target.id;
    };
    if (!stillOpen())
        co_return;
    ProjectRecord *project = openProject();
    QStringList researched;
    for (const KeywordSignal &signal : project->market().keywordSignals)
        researched.append(signal.term.toLower());
    QStringList missing;
    for (const QString &seed : seedTerms(project)) {
        if (!researched.contains(seed.toLower()))
            missing.append(seed);
    }
    if (!missing.isEmpty())
        co_await researchKeywords(missing);
    // A store that answered nothing has nothing more to say to the searches below.
    if (!stillOpen() || (!missing.isEmpty() && error() == unreachableSentence))
        co_return;

    const MarketState before = openProject()->market();
    if (before.competitors.isEmpty() || keyChanged || versionStale) {
        co_await findSimilar();
        if (!stillOpen())
            co_return;
        // Researched terms are cleaned only once a search has succeeded for this listing, so
        // that visits while offline keep them; and only once per change of the listing.
        const MarketState after = openProject()->market();
        const bool searched = after.similarAt && after.similarAt != before.similarAt;
        if (searched && (versionStale || keyChanged))
            cleanSignals(openProject());
    }
    co_await researchGaps(6);
}

void MarketModel::cleanSignals(ProjectRecord *project)
{
    const QStringList seeds = seedTerms(project);
    const TextOverlap::WordSet listingWords = bagWords(ownListingText(project));
    write(project, [&](MarketState &state) {
        state.keywordSignals.removeIf([&](const KeywordSignal &signal) {
            return !containsIgnoringCase(seeds, signal.term) && !coveredBy(signal.term, listingWords)
                && !signal.yourRank;
        });
    });
}

QCoro::Task<> MarketModel::researchGaps(qsizetype maximum)
{
    QStringList researched;
    for (const KeywordSignal &signal : state().keywordSignals)
        researched.append(signal.term.toLower());
    QStringList terms;
    for (const KeywordGaps::Gap &gap : gaps()) {
        if (terms.size() < maximum && !researched.contains(gap.term))
            terms.append(gap.term);
    }
    if (terms.isEmpty())
        co_return;
    co_await researchKeywords(terms);
}
