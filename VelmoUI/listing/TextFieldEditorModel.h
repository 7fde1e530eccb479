#pragma once

#include "FieldScoring.h"
#include "NobiError.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingFieldKey.h"

#include <QCoroTask>
#include <QObject>
#include <QList>
#include <QStringList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ListingModel;
struct Finding;

// One of the assistant's takes as its card shows it.
struct TakeCard {
    Q_GADGET
    QML_VALUE_TYPE(takeCard)
    Q_PROPERTY(QString style MEMBER style CONSTANT)
    Q_PROPERTY(QString styleTitle MEMBER styleTitle CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(qint64 points MEMBER points CONSTANT)
    // "31 / 30": the length against the limit.
    Q_PROPERTY(QString counter MEMBER counter CONSTANT)
    // The keywords added ("+word"), then the removed ones ("−word").
    Q_PROPERTY(QStringList chips MEMBER chips CONSTANT)
    Q_PROPERTY(int addedCount MEMBER addedCount CONSTANT)
    // The first three reasons.
    Q_PROPERTY(QStringList reasons MEMBER reasons CONSTANT)
    // Empty when there is nothing to confirm, or no locked word is dropped.
    Q_PROPERTY(QString claimsLine MEMBER claimsLine CONSTANT)
    Q_PROPERTY(QString lockedLine MEMBER lockedLine CONSTANT)
    Q_PROPERTY(bool overLimit MEMBER overLimit CONSTANT)
    // The take is the saved text.
    Q_PROPERTY(bool isCurrent MEMBER isCurrent CONSTANT)
    Q_PROPERTY(bool canAccept MEMBER canAccept CONSTANT)

public:
    QString style;
    QString styleTitle;
    QString text;
    qint64 points = 0;
    QString counter;
    QStringList chips;
    int addedCount = 0;
    QStringList reasons;
    QString claimsLine;
    QString lockedLine;
    bool overLimit = false;
    bool isCurrent = false;
    bool canAccept = false;

    friend bool operator==(const TakeCard &, const TakeCard &) = default;
};

// The editor of one listing text or link field in the listing's current locale. It keeps the
// unsaved draft, counts it in the field's unit, saves it through the store as the user's edit and
// follows the saved text while it is shown. The texts the view shows are ready-made here.
class TextFieldEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingModel *listing READ listing WRITE setListing NOTIFY stateChanged)
    // The field key's raw value ("description").
    Q_PROPERTY(QString fieldKey READ fieldKeyName WRITE setFieldKeyName NOTIFY stateChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftTextChanged)
    Q_PROPERTY(QString stored READ stored NOTIFY stateChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY stateChanged)
    Q_PROPERTY(bool multiline READ multiline NOTIFY stateChanged)
    Q_PROPERTY(bool monospaced READ monospaced NOTIFY stateChanged)
    Q_PROPERTY(bool isURL READ isURL NOTIFY stateChanged)
    Q_PROPERTY(bool takesField READ takesField NOTIFY stateChanged)
    // Empty when the field has no limit.
    Q_PROPERTY(QString counterText READ counterText NOTIFY draftChanged)
    Q_PROPERTY(bool over READ over NOTIFY draftChanged)
    Q_PROPERTY(QString overLine READ overLine NOTIFY draftChanged)
    Q_PROPERTY(QString sharedNote READ sharedNote NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftChanged)
    Q_PROPERTY(bool canDiscard READ canDiscard NOTIFY draftChanged)
    // Empty unless a saved change of this field waits while the draft equals the saved text.
    Q_PROPERTY(QString waitingNote READ waitingNote NOTIFY draftChanged)
    Q_PROPERTY(bool waitingLinksToPreview READ waitingLinksToPreview NOTIFY draftChanged)
    // Set while unsaved typing was kept over a saved text that changed under it.
    Q_PROPERTY(QString storedChangedNote READ storedChangedNote NOTIFY draftChanged)
    // Link row: "checking", "good", "bad", "empty" or "" (a saved link never checked).
    Q_PROPERTY(QString linkState READ linkState NOTIFY stateChanged)
    Q_PROPERTY(QString linkSummary READ linkSummary NOTIFY stateChanged)
    Q_PROPERTY(QString linkTime READ linkTime NOTIFY stateChanged)
    Q_PROPERTY(bool canRecheck READ canRecheck NOTIFY stateChanged)
    // The assistant: lock words, takes, score, the running request and its failure sentence.
    Q_PROPERTY(QString locked MEMBER m_locked NOTIFY stateChanged)
    Q_PROPERTY(QString loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString suggestTitle READ suggestTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canSuggest READ canSuggest NOTIFY stateChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged)
    Q_PROPERTY(QString scoreTitle READ scoreTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canScore READ canScore NOTIFY draftChanged)
    Q_PROPERTY(QList<TakeCard> takes READ takes NOTIFY stateChanged)
    Q_PROPERTY(bool hasScore READ hasScore NOTIFY stateChanged)
    Q_PROPERTY(int scoreValue READ scoreValue NOTIFY stateChanged)
    Q_PROPERTY(QString scoreVerdict READ scoreVerdict NOTIFY stateChanged)
    Q_PROPERTY(QStringList scoreReasons READ scoreReasons NOTIFY stateChanged)
    // Empty when the score names no missing keyword.
    Q_PROPERTY(QString scoreMissesLine READ scoreMissesLine NOTIFY stateChanged)
    Q_PROPERTY(QString scoreConfidenceLine READ scoreConfidenceLine NOTIFY stateChanged)
    // What's New: the release kind ("fixes", "features", "none" or empty) and the app's own words.
    Q_PROPERTY(QString releaseKind READ releaseKind WRITE setReleaseKind NOTIFY stateChanged)
    Q_PROPERTY(QString releaseFeatures MEMBER m_releaseFeatures NOTIFY stateChanged)
    Q_PROPERTY(QString whatsNewTitle READ whatsNewTitle NOTIFY stateChanged)
    Q_PROPERTY(QStringList storeChangeLines READ storeChangeLines NOTIFY stateChanged)

public:
    explicit TextFieldEditorModel(QObject *parent = nullptr);
    TextFieldEditorModel(ListingModel *listing, ListingFieldKey key, QObject *parent = nullptr);

    [[nodiscard]] ListingModel *listing() const { return m_listing; }
    void setListing(ListingModel *listing);
    [[nodiscard]] ListingFieldKey key() const { return m_key; }
    [[nodiscard]] QString fieldKeyName() const { return rawValue(m_key); }
    void setFieldKeyName(const QString &name);
    [[nodiscard]] const FieldSpec &spec() const { return FieldCatalog::spec(m_key); }

    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] QString stored() const;
    [[nodiscard]] qint64 count() const;
    [[nodiscard]] bool over() const;
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] QString overLine() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] bool multiline() const;
    [[nodiscard]] bool monospaced() const;
    [[nodiscard]] bool isURL() const { return spec().isURL; }
    [[nodiscard]] bool takesField() const;
    [[nodiscard]] QString sharedNote() const;
    [[nodiscard]] bool canSave() const { return m_draft != stored(); }
    [[nodiscard]] bool canDiscard() const { return canSave(); }
    [[nodiscard]] QString waitingNote() const;
    [[nodiscard]] bool waitingLinksToPreview() const;
    [[nodiscard]] QString storedChangedNote() const;
    [[nodiscard]] QString linkState() const;
    [[nodiscard]] QString linkSummary() const;
    [[nodiscard]] QString linkTime() const;
    [[nodiscard]] bool canRecheck() const { return !stored().isEmpty(); }

    // The editor came on screen: the draft takes the saved text.
    Q_INVOKABLE void open();
    Q_INVOKABLE void save();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void recheck();
    // Return in the text field: saves a one-line field, does nothing in a multi-line one.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void sendFromPreview();

    // --- the assistant ---------------------------------------------------------------------------
    [[nodiscard]] QStringList lockedWords() const;
    [[nodiscard]] QString loading() const { return m_loading; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString suggestTitle() const;
    [[nodiscard]] bool canSuggest() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString scoreTitle() const;
    [[nodiscard]] bool canScore() const;
    [[nodiscard]] const std::optional<FieldSuggestions> &suggestions() const { return m_suggestions; }
    [[nodiscard]] QList<TakeCard> takes() const;
    [[nodiscard]] const std::optional<FieldScore> &score() const { return m_score; }
    [[nodiscard]] bool hasScore() const { return m_score.has_value(); }
    [[nodiscard]] int scoreValue() const { return m_score ? int(m_score->score) : 0; }
    [[nodiscard]] QString scoreVerdict() const { return m_score ? m_score->verdict : QString(); }
    [[nodiscard]] QStringList scoreReasons() const { return m_score ? m_score->reasons : QStringList(); }
    [[nodiscard]] QString scoreMissesLine() const
    {
        return m_score && !m_score->keywordsMissing.isEmpty()
            ? QStringLiteral("Misses: ") + m_score->keywordsMissing.join(QStringLiteral(", ")) : QString();
    }
    [[nodiscard]] QString scoreConfidenceLine() const { return m_score ? confidenceLine(m_score->confidence) : QString(); }
    [[nodiscard]] static QString issueText(const Finding &finding);
    // A take's style with each word capitalised ("balanced" → "Balanced").
    [[nodiscard]] static QString styleTitle(const QString &style);
    // The three-dot gauge and the confidence word as the assistant sent it.
    [[nodiscard]] static QString confidenceLine(const QString &confidence);

    QCoro::Task<> suggest();
    QCoro::Task<> rescore();
    Q_INVOKABLE void startSuggest() { suggest(); }
    Q_INVOKABLE void startScore() { rescore(); }
    Q_INVOKABLE void accept(int take);
    void showError(const NobiError &error);
    // Opens the sign-in sheet after a request that needs a signed-in account.
    std::function<void()> onSignIn = [] {};

    // --- What's New ---------------------------------------------------------------------------
    [[nodiscard]] QString releaseKind() const { return m_releaseKind; }
    void setReleaseKind(const QString &kind);
    void setReleaseFeatures(const QString &words) { m_releaseFeatures = words; Q_EMIT stateChanged(); }
    [[nodiscard]] bool whatsNewReady() const;
    [[nodiscard]] QString whatsNewTitle() const;
    // Only What's New shows them: empty in every other field's editor.
    [[nodiscard]] QStringList storeChangeLines() const;
    [[nodiscard]] QString whatsNewBrief() const;
    void setLocked(const QString &locked) { m_locked = locked; Q_EMIT stateChanged(); }

    // The finding being fixed when the listing's fixing marker names this field.
    [[nodiscard]] std::optional<Finding> fixingFinding() const;
    // The finding on this field worth the most points, in the primary locale only.
    [[nodiscard]] std::optional<Finding> topFinding() const;

Q_SIGNALS:
    // Everything the view shows; it brings `draftChanged` with it.
    void stateChanged();
    // What follows the draft alone: a keystroke changes only these.
    void draftChanged();
    // The draft's text, when it is another than last announced; draftChanged follows.
    void draftTextChanged();
    // The text field takes keyboard focus.
    void focusRequested();
    // A request needs a signed-in account: the view opens the sign-in sheet.
    void signInRequested();

private:
    void followStored();
    void startAfresh();
    void announceDraft();

    QPointer<ListingModel> m_listing;
    ListingFieldKey m_key = ListingFieldKey::name;
    QString m_draft;
    QString m_announcedDraft; // the draft the text property last announced
    // The draft's length in the field's unit, counted once per draft: the counter, the limit line
    // and the field's border all ask for it after every keystroke.
    struct Counted {
        QString draft;
        ListingFieldKey key = ListingFieldKey::name;
        qint64 count = -1;
    };
    mutable Counted m_counted;
    // The saved text the draft was last taken from or compared with.
    QString m_lastStored;
    bool m_storedChangedUnderTyping = false;
    QString m_locked;
    std::optional<FieldSuggestions> m_suggestions;
    std::optional<FieldScore> m_score;
    QString m_loading;
    QString m_error;
    // Moves on whenever the editor starts afresh; a request that began in an earlier round is dropped.
    int m_requestRound = 0;
    QString m_releaseKind;
    QString m_releaseFeatures;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_localeConnection;
};
