#pragma once

#include "app/MarketLink.h"
#include "market/LookalikeCheck.h"
#include "market/MarketRows.h"

#include "KeywordGaps.h"
#include "CategoryCheck.h"
#include "MarketState.h"
#include "listing/ListingFieldKey.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;
class Market;
class MediaVault;
class ProjectRecord;
class ProjectStore;

// The market research of the open project: keyword research, similar apps, keyword gaps and the
// category check, pins, exclusions and labels, and the automatic research a research screen
// starts when shown. The research lives in the project's stored market state; this model keeps
// only which runs are going, the last failure sentence, the keywords tab and two memos.
//
// One per application model, not bound to a project: each operation works on the project open
// when it starts, and a run stores its results into that project even when another one has been
// opened meanwhile. Main thread only; scoring runs on a thread of its own.
class MarketModel : public QObject, public MarketLink
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application model creates the market model.")

    Q_PROPERTY(QStringList running READ runningList NOTIFY runningChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY runningChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(int keywordsTab READ keywordsTab WRITE setKeywordsTab NOTIFY keywordsTabChanged)
    // What the keywords screen shows.
    Q_PROPERTY(QString storefrontCaps READ storefrontCaps NOTIFY stateChanged)
    Q_PROPERTY(bool researching READ researching NOTIFY runningChanged)
    Q_PROPERTY(QList<KeywordRow> keywordRows READ keywordRows NOTIFY stateChanged)
    // UTF-8 bytes of the keyword field of the open listing's primary locale.
    Q_PROPERTY(int fieldBytes READ fieldBytes NOTIFY stateChanged)
    Q_PROPERTY(QList<GapRow> gapRows READ gapRows NOTIFY stateChanged)
    Q_PROPERTY(bool hasVisibleCompetitors READ hasVisibleCompetitors NOTIFY stateChanged)
    // The gaps tab's heading: the number of gaps, or, before any rival is known, that there is none.
    Q_PROPERTY(QString gapsHeading READ gapsHeading NOTIFY stateChanged)
    // What the similar apps screen shows.
    Q_PROPERTY(bool searching READ searching NOTIFY runningChanged)
    Q_PROPERTY(bool hasSimilar READ hasSimilar NOTIFY stateChanged)
    // "From N searches: …"; empty without search terms.
    Q_PROPERTY(QString searchLine READ searchLine NOTIFY stateChanged)
    Q_PROPERTY(QList<SimilarSection> sections READ sections NOTIFY stateChanged)
    // One card per stored competitor, for the screen before the apps are grouped.
    Q_PROPERTY(QList<SimilarCard> competitorCards READ competitorCards NOTIFY stateChanged)
    Q_PROPERTY(bool categoryShown READ categoryShown NOTIFY stateChanged)
    Q_PROPERTY(QString categoryEvidence READ categoryEvidence NOTIFY stateChanged)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY stateChanged)
    Q_PROPERTY(bool sorting READ sorting NOTIFY runningChanged)
    // Not while a research or a sorting runs, nor without similar apps that are not excluded.
    Q_PROPERTY(bool canSort READ canSort NOTIFY canSortChanged)
    Q_PROPERTY(bool comparing READ comparing NOTIFY runningChanged)

public:
    static constexpr qsizetype researchLimit = 20;
    static constexpr qsizetype seedLimit = 12;
    static constexpr qsizetype keywordFieldBytes = 100;
    static constexpr qsizetype sortLimit = 25;

    // `market` outlives the model.
    MarketModel(AppModel &app, const Market &market, QObject *parent = nullptr);

    // --- state ---
    // The open project's market state; the empty state without one.
    [[nodiscard]] MarketState state() const;
    [[nodiscard]] std::optional<SimilarityResult> similarity() const;
    [[nodiscard]] bool isBusy() const override;
    [[nodiscard]] const QSet<QString> &running() const { return m_running; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] int keywordsTab() const override { return m_keywordsTab; }
    void setKeywordsTab(int tab) override;
    // Applies the change to the open project's state, writes it back and saves.
    void updateState(const std::function<void(MarketState &)> &change);

    // --- keyword research ---
    [[nodiscard]] QStringList seedTerms() const;
    QCoro::Task<> researchKeywords(QStringList terms);
    Q_INVOKABLE void removeSignal(const QString &term);
    // None when added (or nothing to do), else why not.
    [[nodiscard]] std::optional<QString> addToKeywordField(const QString &term);

    // --- similar apps, gaps, category ---
    QCoro::Task<> findSimilar();
    [[nodiscard]] QString ownListingText() const;
    // Memoised per project, store revision, competitor and exclusion counts and search time.
    [[nodiscard]] QList<KeywordGaps::Gap> gaps() const;
    [[nodiscard]] std::optional<CategoryCheck::Recommendation> categoryCheck() const;
    Q_INVOKABLE void togglePin(qint64 appID);
    Q_INVOKABLE void toggleExcluded(qint64 appID);
    void setLabel(qint64 appID, const std::optional<QString> &label);

    // --- fingerprint ---
    // 24 hex digits over the texts and settings similar apps are searched from; empty without an
    // open listing.
    [[nodiscard]] QString similarityKey() const;

    // --- look-alike scan ---
    // The engine behind `runLookalikeCheck`; without one the scan does nothing. Outlives the model.
    void setLookalikeCheck(LookalikeCheck *check) { m_lookalikeCheck = check; }
    // Where own projects' screenshots are read from; none: they go without screenshots.
    std::function<std::optional<MediaVault>()> openVault{};
    QCoro::Task<> runLookalikeCheck();
    [[nodiscard]] const std::optional<LookalikeReport> &lookalikes() const { return m_lookalikes; }
    [[nodiscard]] const std::optional<QString> &lookalikeKey() const { return m_lookalikeKey; }
    [[nodiscard]] QString lookalikeText(ProjectRecord *project) const;
    [[nodiscard]] static QList<QByteArray> lookalikeScreenshots(ProjectRecord *project, const MediaVault *vault);

    // --- the assistant ---
    // Asks the assistant which of the first 25 similar apps not excluded are real competitors and
    // stores its verdicts on them. Without a session the sign-in sheet opens instead.
    QCoro::Task<> sortWithNobi();
    // Asks the assistant how much the app looks like its closest similar apps and the other own
    // apps (running the look-alike scan first when none is held) and stores its verdict.
    QCoro::Task<> compareWithNobi();
    Q_INVOKABLE void askNobiToSort();
    Q_INVOKABLE void askNobiToCompare();
    [[nodiscard]] bool sorting() const { return m_running.contains(QStringLiteral("sort")); }
    [[nodiscard]] bool canSort() const;
    [[nodiscard]] bool comparing() const { return m_running.contains(QStringLiteral("scan")); }
    [[nodiscard]] static QList<SimilarApp> sortCandidates(const MarketState &state);
    // The project's App Store icon, else the one found in its code, as a JPEG data URL no larger
    // than `maxSide`; empty without one or when it is no picture.
    [[nodiscard]] static QString iconDataURL(const ProjectRecord &project, double maxSide);

    // --- automatic research ---
    Q_INVOKABLE void autoLoad();
    QCoro::Task<> researchGaps(qsizetype maximum);
    // The task the last `autoLoad` started, for a caller that waits for it; none when it started none.
    [[nodiscard]] std::optional<QCoro::Task<>> takeAutoLoadTask();

    // --- the keywords screen ---
    // Researches the comma-separated terms, or the seed terms when they give none; then
    // `researchEnded` hands the text back.
    Q_INVOKABLE void research(const QString &text);
    Q_INVOKABLE void researchSeedTerms();
    Q_INVOKABLE void researchTerm(const QString &term);
    // Empty when added, else why not.
    Q_INVOKABLE QString addTerm(const QString &term);
    Q_INVOKABLE void findSimilarApps();
    [[nodiscard]] static QStringList splitTerms(const QString &text);
    [[nodiscard]] static QString usageText(const KeywordGaps::Gap &gap);
    [[nodiscard]] QString storefrontCaps() const;
    [[nodiscard]] bool researching() const { return m_running.contains(QStringLiteral("keywords")); }
    [[nodiscard]] QList<KeywordRow> keywordRows() const;
    [[nodiscard]] int fieldBytes() const;
    [[nodiscard]] QList<GapRow> gapRows() const;
    [[nodiscard]] bool hasVisibleCompetitors() const;
    [[nodiscard]] QString gapsHeading() const;

    // --- the similar apps screen ---
    [[nodiscard]] bool searching() const { return m_running.contains(QStringLiteral("similar")); }
    [[nodiscard]] bool hasSimilar() const;
    [[nodiscard]] QString searchLine() const;
    [[nodiscard]] QList<SimilarSection> sections() const;
    [[nodiscard]] QList<SimilarCard> competitorCards() const;
    [[nodiscard]] bool categoryShown() const;
    [[nodiscard]] QString categoryEvidence() const;
    [[nodiscard]] QString categoryTitle() const;
    // Writes the recommended category as the primary one, the former primary as the secondary.
    Q_INVOKABLE void applyCategory();
    // An empty label removes it.
    Q_INVOKABLE void chooseLabel(qint64 appID, const QString &label);
    Q_INVOKABLE void openRiskChecks();

    // MarketLink
    [[nodiscard]] qsizetype keywordGapCount() const override;

Q_SIGNALS:
    void runningChanged();
    void errorChanged();
    void keywordsTabChanged();
    // The open project's market state or the open project changed.
    void stateChanged();
    void lookalikesChanged();
    // With every change of the runs or of the state.
    void canSortChanged();
    // A research started by `research` ended; `text` is what it was started with.
    void researchEnded(const QString &text);

private:
    // The project a run works for, found again by id when it ends.
    struct Target {
        QUuid id;
        [[nodiscard]] ProjectRecord *project(ProjectStore *store) const;
    };

    [[nodiscard]] ProjectRecord *openProject() const;
    [[nodiscard]] ProjectStore *store() const;
    [[nodiscard]] QString field(ProjectRecord *project, ListingFieldKey key) const;
    [[nodiscard]] QStringList seedTerms(ProjectRecord *project) const;
    [[nodiscard]] QString ownListingText(ProjectRecord *project) const;
    [[nodiscard]] QString similarityKey(ProjectRecord *project) const;
    // Reads the project's state, applies the change, writes it back and saves; nothing when its
    // stored state is unreadable.
    void write(ProjectRecord *project, const std::function<void(MarketState &)> &change);
    [[nodiscard]] static bool stateReadable(const ProjectRecord &project);
    bool begin(const QString &key);
    void end(const QString &key);
    void setError(const std::optional<QString> &error);
    [[nodiscard]] QStringList runningList() const;
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    QCoro::Task<> automaticResearch(Target target, bool versionStale, bool keyChanged);
    void cleanSignals(ProjectRecord *project);
    QCoro::Task<> researchThenHandBack(QStringList terms, QString text);
    // True with a session; without one it opens the sign-in sheet.
    bool assistantReady();
    [[nodiscard]] SortCompetitorsInput sortInput(ProjectRecord *project, const QList<SimilarApp> &candidates) const;
    [[nodiscard]] SimilarityInput similarityInput(ProjectRecord *project, const std::optional<LookalikeReport> &report,
                                                  const MediaVault *vault) const;

    AppModel &m_app;
    const Market &m_market;
    QSet<QString> m_running;
    int m_keywordsTab = 0;
    std::optional<QString> m_error;
    QSet<QUuid> m_autoLoaded;
    // Written while views render; not observed.
    mutable std::optional<std::pair<QString, QList<KeywordGaps::Gap>>> m_gapCache;
    std::optional<QCoro::Task<>> m_autoTask;
    LookalikeCheck *m_lookalikeCheck = nullptr;
    std::optional<LookalikeReport> m_lookalikes;
    std::optional<QString> m_lookalikeKey;
    // A scan was asked for while one ran: the running one goes round again when it ends.
    bool m_lookalikeAgain = false;
};
