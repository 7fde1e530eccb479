#pragma once

#include "audit/FindingsListModel.h"

#include "StoredAuditValues.h"
#include "audit/Scorecard.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class AssistantModel;

// One category's row of "Where the points are".
struct CategoryBarRow {
    Q_GADGET
    QML_VALUE_TYPE(categoryBarRow)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // Earned points over the cap, 0 to 1.
    Q_PROPERTY(double fraction MEMBER fraction CONSTANT)
    Q_PROPERTY(QString points MEMBER points CONSTANT)

public:
    QString category;
    QString label;
    double fraction = 0;
    QString points;

    friend bool operator==(const CategoryBarRow &, const CategoryBarRow &) = default;
};

// A finding that blocks submission, with its fix button.
struct BlockingRow {
    Q_GADGET
    QML_VALUE_TYPE(blockingRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString fixTitle MEMBER fixTitle CONSTANT)

public:
    QString id;
    QString title;
    QString fixTitle;

    friend bool operator==(const BlockingRow &, const BlockingRow &) = default;
};

// One change of score: "+3", then the title and the reason in one run of text.
struct ScoreLogRow {
    Q_GADGET
    QML_VALUE_TYPE(scoreLogRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString delta MEMBER delta CONSTANT)
    // The entry's title followed by ". ".
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString reason MEMBER reason CONSTANT)

public:
    QString id;
    QString delta;
    QString title;
    QString reason;

    friend bool operator==(const ScoreLogRow &, const ScoreLogRow &) = default;
};

// The category check: the category used now beside the recommended one.
struct CategoryCheckValue {
    Q_GADGET
    QML_VALUE_TYPE(categoryCheckValue)
    Q_PROPERTY(QString current MEMBER current CONSTANT)
    Q_PROPERTY(QString currentNote MEMBER currentNote CONSTANT)
    Q_PROPERTY(QString recommended MEMBER recommended CONSTANT)
    Q_PROPERTY(QString recommendedNote MEMBER recommendedNote CONSTANT)
    // "●●○ Medium · one check per app"
    Q_PROPERTY(QString confidence MEMBER confidence CONSTANT)
    Q_PROPERTY(QString why MEMBER why CONSTANT)
    Q_PROPERTY(QString useTitle MEMBER useTitle CONSTANT)
    // A listing is open and its primary category is not the recommended one yet.
    Q_PROPERTY(bool canUse MEMBER canUse CONSTANT)

public:
    QString current;
    QString currentNote;
    QString recommended;
    QString recommendedNote;
    QString confidence;
    QString why;
    QString useTitle;
    bool canUse = false;

    friend bool operator==(const CategoryCheckValue &, const CategoryCheckValue &) = default;
};

// The fixed texts of the audit screen.
struct AuditTexts {
    Q_GADGET
    QML_VALUE_TYPE(auditTexts)
    Q_PROPERTY(QString runTooltip MEMBER runTooltip CONSTANT)
    Q_PROPERTY(QString preview MEMBER preview CONSTANT)
    Q_PROPERTY(QString readTitle MEMBER readTitle CONSTANT)
    Q_PROPERTY(QString ringUnit MEMBER ringUnit CONSTANT)
    Q_PROPERTY(QString ringCaption MEMBER ringCaption CONSTANT)
    Q_PROPERTY(QString barsTitle MEMBER barsTitle CONSTANT)
    Q_PROPERTY(QString askWhy MEMBER askWhy CONSTANT)
    Q_PROPERTY(QString clearTitle MEMBER clearTitle CONSTANT)
    Q_PROPERTY(QString clearNote MEMBER clearNote CONSTANT)
    Q_PROPERTY(QString blockingTitle MEMBER blockingTitle CONSTANT)
    Q_PROPERTY(QString logTitle MEMBER logTitle CONSTANT)
    Q_PROPERTY(QString logHint MEMBER logHint CONSTANT)
    Q_PROPERTY(QString checkTitle MEMBER checkTitle CONSTANT)
    Q_PROPERTY(QString nowLabel MEMBER nowLabel CONSTANT)
    Q_PROPERTY(QString recommendedLabel MEMBER recommendedLabel CONSTANT)
    Q_PROPERTY(QString why MEMBER why CONSTANT)
    Q_PROPERTY(QString findingsTitle MEMBER findingsTitle CONSTANT)
    Q_PROPERTY(QString fixWithNobi MEMBER fixWithNobi CONSTANT)
    Q_PROPERTY(QString askNobiWhy MEMBER askNobiWhy CONSTANT)
    Q_PROPERTY(QString disagree MEMBER disagree CONSTANT)
    Q_PROPERTY(QString skip MEMBER skip CONSTANT)
    Q_PROPERTY(QString restore MEMBER restore CONSTANT)
    Q_PROPERTY(QString nobiBadge MEMBER nobiBadge CONSTANT)

public:
    QString runTooltip;
    QString preview;
    QString readTitle;
    QString ringUnit;
    QString ringCaption;
    QString barsTitle;
    QString askWhy;
    QString clearTitle;
    QString clearNote;
    QString blockingTitle;
    QString logTitle;
    QString logHint;
    QString checkTitle;
    QString nowLabel;
    QString recommendedLabel;
    QString why;
    QString findingsTitle;
    QString fixWithNobi;
    QString askNobiWhy;
    QString disagree;
    QString skip;
    QString restore;
    QString nobiBadge;

    [[nodiscard]] static AuditTexts make();
    friend bool operator==(const AuditTexts &, const AuditTexts &) = default;
};

// The audit screen: the open listing's ASO score and everything that explains it, or the sample
// app's audit while no listing is open. Its asks open the assistant's conversation, its fixes go
// where the finding is fixed, and its run starts the assistant's full audit, which outlives the page.
class AuditModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(AuditTexts texts READ texts CONSTANT)
    Q_PROPERTY(FindingsListModel *findings READ findingsList CONSTANT)

    // --- header ---
    Q_PROPERTY(QString auditLabel READ auditLabel NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    // Empty means none.
    Q_PROPERTY(QString searchNote READ searchNote NOTIFY changed)
    Q_PROPERTY(bool runShown READ runShown NOTIFY changed)
    Q_PROPERTY(QString runTitle READ runTitle NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)

    // --- the assistant's read ---
    Q_PROPERTY(bool readShown READ readShown NOTIFY changed)
    // "Advisory · 6 findings · yesterday"; empty without a stored audit.
    Q_PROPERTY(QString readAdvisory READ readAdvisory NOTIFY changed)
    Q_PROPERTY(QString readingText READ readingText NOTIFY changed)
    Q_PROPERTY(QString readSummary READ readSummary NOTIFY changed)
    // Empty: no screenshot block.
    Q_PROPERTY(QString screenshotLine READ screenshotLine NOTIFY changed)
    Q_PROPERTY(QStringList screenshotNotes READ screenshotNotes NOTIFY changed)
    Q_PROPERTY(QString runError READ runError NOTIFY changed)

    // --- score ---
    Q_PROPERTY(int score READ score NOTIFY changed)
    Q_PROPERTY(QString potential READ potential NOTIFY changed)
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY changed)
    Q_PROPERTY(QList<CategoryBarRow> categories READ categories NOTIFY changed)
    Q_PROPERTY(QList<BlockingRow> blockers READ blockers NOTIFY changed)
    Q_PROPERTY(QList<ScoreLogRow> logRows READ logRows NOTIFY changed)

    // --- category check ---
    Q_PROPERTY(bool categoryCheckShown READ categoryCheckShown NOTIFY changed)
    Q_PROPERTY(CategoryCheckValue categoryCheck READ categoryCheck NOTIFY changed)

public:
    explicit AuditModel(QObject *parent = nullptr);
    explicit AuditModel(AppModel *app, QObject *parent = nullptr);
    ~AuditModel() override;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] AuditTexts texts() const { return AuditTexts::make(); }
    [[nodiscard]] FindingsListModel *findingsList() const { return m_findings; }
    [[nodiscard]] const Scorecard &card() const { return m_card; }

    [[nodiscard]] QString auditLabel() const;
    [[nodiscard]] QString headline() const { return m_card.headline(); }
    [[nodiscard]] QString searchNote() const;
    [[nodiscard]] bool runShown() const;
    [[nodiscard]] QString runTitle() const;
    [[nodiscard]] bool running() const;

    [[nodiscard]] bool readShown() const;
    [[nodiscard]] QString readAdvisory() const;
    [[nodiscard]] QString readingText() const;
    [[nodiscard]] QString readSummary() const;
    [[nodiscard]] QString screenshotLine() const;
    [[nodiscard]] QStringList screenshotNotes() const;
    [[nodiscard]] QString runError() const;

    [[nodiscard]] int score() const { return m_card.score(); }
    [[nodiscard]] QString potential() const;
    [[nodiscard]] QString countsLine() const { return m_card.countsLine(); }
    [[nodiscard]] QList<CategoryBarRow> categories() const;
    [[nodiscard]] QList<BlockingRow> blockers() const;
    [[nodiscard]] QList<ScoreLogRow> logRows() const;

    [[nodiscard]] bool categoryCheckShown() const { return m_card.categoryRecommendation.has_value(); }
    [[nodiscard]] CategoryCheckValue categoryCheck() const;

    // The header's time: day, short month and 24-hour time in the en_GB form ("3 Mar, 14:05").
    [[nodiscard]] static QString auditTime(const QDateTime &date);

    // --- intents ---
    // The page came on screen: the market research starts when it is due.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void run();
    Q_INVOKABLE void preview();
    Q_INVOKABLE void askFinding(const QString &id);
    // The category's raw value.
    Q_INVOKABLE void askCategory(const QString &category);
    Q_INVOKABLE void askCategoryCheck();
    // Sets the listing's primary category to the recommended one, as one edit of the user.
    Q_INVOKABLE void useRecommendedCategory();
    // The open listing's primary category becomes `category`; a secondary of the same name goes.
    void useCategory(const QString &category);
    Q_INVOKABLE void fix(const QString &id);
    Q_INVOKABLE void fixWithNobi(const QString &id);
    Q_INVOKABLE void skip(const QString &id);
    Q_INVOKABLE void restore(const QString &id);

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    void refresh();
    [[nodiscard]] bool listingOpen() const;

    QPointer<AppModel> m_app;
    AssistantModel *m_assistant;
    FindingsListModel *m_findings;
    Scorecard m_card;
    std::optional<StoredAIAudit> m_audit;
};
