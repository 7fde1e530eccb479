#pragma once

#include "app/FollowWhileShown.h"
#include "app/Screen.h"

#include "ListingSnapshot.h"
#include "listing/ListingFieldKey.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ChangeRecord;
class HistoryChangeList;
class ListingModel;
class ProjectRecord;
class ProjectStore;
class SnapshotRecord;

// One card of the snapshot list.
struct HistorySnapshot {
    Q_GADGET
    QML_VALUE_TYPE(historySnapshot)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)
    // The theme role of the mark's circle: "success", "body" or "warning".
    Q_PROPERTY(QString markColor MEMBER markColor CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // The kind capitalized, " · " and the date.
    Q_PROPERTY(QString meta MEMBER meta CONSTANT)
    // Empty when the snapshot has no score.
    Q_PROPERTY(QString score MEMBER score CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString id;
    QString mark;
    QString markColor;
    QString label;
    QString meta;
    QString score;
    bool selected = false;
    friend bool operator==(const HistorySnapshot &, const HistorySnapshot &) = default;
};

// One field that differs between the shown snapshot and the draft.
struct HistoryDifference {
    Q_GADGET
    QML_VALUE_TYPE(historyDifference)
    // The field key's raw value.
    Q_PROPERTY(QString field MEMBER field CONSTANT)
    // The locale the difference is in; empty for the category and the copyright.
    Q_PROPERTY(QString localeCode MEMBER localeCode CONSTANT)
    // Set when the difference is in another locale than the one shown.
    Q_PROPERTY(bool otherLocale MEMBER otherLocale CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // The texts as shown: "(empty)" for an empty text, the draft's after "now: ".
    Q_PROPERTY(QString snapshotLine MEMBER snapshotLine CONSTANT)
    Q_PROPERTY(QString draftLine MEMBER draftLine CONSTANT)

public:
    QString field;
    QString localeCode;
    bool otherLocale = false;
    QString label;
    QString snapshotText;
    QString draftText;
    QString snapshotLine;
    QString draftLine;
    friend bool operator==(const HistoryDifference &, const HistoryDifference &) = default;
};

// One card of a field's timeline.
struct HistoryChange {
    Q_GADGET
    QML_VALUE_TYPE(historyChange)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)
    // Actor, date and note, joined by " · ".
    Q_PROPERTY(QString meta MEMBER meta CONSTANT)
    Q_PROPERTY(QString before MEMBER before CONSTANT)
    Q_PROPERTY(QString after MEMBER after CONSTANT)

public:
    QString id;
    QString mark;
    QString meta;
    QString before;
    QString after;
    friend bool operator==(const HistoryChange &, const HistoryChange &) = default;
};

// What a timeline card shows, read from its change record; the card's texts are formatted only
// when a view asks for them.
struct HistoryChangeRow {
    QUuid id;
    QString actor;
    QDateTime date;
    std::optional<QString> note;
    QString before;
    QString after;
    friend bool operator==(const HistoryChangeRow &, const HistoryChangeRow &) = default;
};

// The history screen: the open project's snapshots compared with the draft of the locale being
// edited, the change timeline of one field, and taking a field, a past value or a whole snapshot
// back as a local draft. Reads the store afresh, except for the snapshot list and the timeline,
// built once per change (the timeline only while "By field" shows it).
class HistoryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // False while the page is hidden: changes to the project are then taken in once it is shown
    // again, not on every save.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // 0 "By update", 1 "By field".
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY viewChanged)
    Q_PROPERTY(QString selectedSnapshot READ selectedSnapshot WRITE setSelectedSnapshot NOTIFY viewChanged)
    // The raw key of the field whose timeline "By field" shows.
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY viewChanged)
    Q_PROPERTY(int fieldIndex READ fieldIndex WRITE setFieldIndex NOTIFY viewChanged)
    Q_PROPERTY(QStringList fieldLabels READ fieldLabels CONSTANT)
    Q_PROPERTY(QString checkpointName READ checkpointName WRITE setCheckpointName NOTIFY viewChanged)

    Q_PROPERTY(bool available READ isAvailable NOTIFY contentChanged)
    Q_PROPERTY(QString localeCode READ localeCode NOTIFY contentChanged)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY contentChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY contentChanged)
    Q_PROPERTY(QString draftTitle READ draftTitle NOTIFY contentChanged)
    Q_PROPERTY(QString draftStatus READ draftStatus NOTIFY contentChanged)
    Q_PROPERTY(int currentScore READ currentScore NOTIFY contentChanged)
    Q_PROPERTY(QList<HistorySnapshot> snapshots READ snapshots NOTIFY contentChanged)

    Q_PROPERTY(bool comparisonShown READ comparisonShown NOTIFY contentChanged)
    Q_PROPERTY(QString comparisonTitle READ comparisonTitle NOTIFY contentChanged)
    // False for a snapshot whose payload does not decode: it is shown as unreadable, with no restore.
    Q_PROPERTY(bool comparisonReadable READ comparisonReadable NOTIFY contentChanged)
    Q_PROPERTY(QList<HistoryDifference> differences READ differences NOTIFY contentChanged)
    Q_PROPERTY(bool canRestoreAll READ canRestoreAll NOTIFY contentChanged)
    // Locales the snapshot holds that were removed since: a restore leaves them out. Empty when none.
    Q_PROPERTY(QString removedLocalesNote READ removedLocalesNote NOTIFY contentChanged)
    // The project's locales the snapshot does not hold: a restore keeps their texts. Empty when none.
    Q_PROPERTY(QString addedLocalesNote READ addedLocalesNote NOTIFY contentChanged)

    // The timeline's rows for a view that creates only those it shows.
    Q_PROPERTY(HistoryChangeList *timelineRows READ timelineRows CONSTANT)
    Q_PROPERTY(QString timelineEmptyText READ timelineEmptyText NOTIFY contentChanged)

public:
    explicit HistoryModel(QObject *parent = nullptr);
    explicit HistoryModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);

    [[nodiscard]] int tab() const { return m_tab; }
    void setTab(int tab);
    [[nodiscard]] QString selectedSnapshot() const { return m_selectedSnapshot; }
    void setSelectedSnapshot(const QString &id);
    [[nodiscard]] QString field() const;
    void setField(const QString &raw);
    [[nodiscard]] int fieldIndex() const;
    void setFieldIndex(int index);
    [[nodiscard]] static QStringList fieldLabels();
    [[nodiscard]] QString checkpointName() const { return m_checkpointName; }
    void setCheckpointName(const QString &name);

    [[nodiscard]] bool isAvailable() const;
    [[nodiscard]] QString localeCode() const;
    [[nodiscard]] bool bannerShown() const;
    [[nodiscard]] QString bannerTitle() const;
    [[nodiscard]] QString draftTitle() const;
    [[nodiscard]] QString draftStatus() const;
    [[nodiscard]] int currentScore() const;
    [[nodiscard]] QList<HistorySnapshot> snapshots() const;

    [[nodiscard]] bool comparisonShown() const { return shownSnapshot() != nullptr; }
    [[nodiscard]] QString comparisonTitle() const;
    [[nodiscard]] bool comparisonReadable() const;
    [[nodiscard]] QList<HistoryDifference> differences() const;
    [[nodiscard]] bool canRestoreAll() const;
    [[nodiscard]] QString removedLocalesNote() const { return localesNote(false); }
    [[nodiscard]] QString addedLocalesNote() const { return localesNote(true); }

    [[nodiscard]] QList<HistoryChange> timeline() const;
    [[nodiscard]] HistoryChangeList *timelineRows() const;
    [[nodiscard]] static HistoryChange card(const HistoryChangeRow &row);
    [[nodiscard]] QString timelineEmptyText() const;

    // The snapshot the comparison card shows: the clicked one, else the newest "live" one while a
    // version is being prepared, else the newest.
    [[nodiscard]] SnapshotRecord *shownSnapshot() const;

    // The current draft as a checkpoint with the current score; the name field empties.
    Q_INVOKABLE void saveCheckpoint();
    // One field back to the shown snapshot's text, in the given locale.
    Q_INVOKABLE void revertField(const QString &field, const QString &localeCode);
    // Every difference the comparison lists, back to the shown snapshot's text: one save, one undo step.
    Q_INVOKABLE void restoreAll();
    // The text that change wrote, taken again in the shown locale.
    Q_INVOKABLE void useValue(const QString &changeID);
    Q_INVOKABLE void seeWhatsGoingOut();

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    void viewChanged();
    void contentChanged();

private:
    // The project's locales the shown snapshot lacks (added) or its locales the project lacks.
    [[nodiscard]] QString localesNote(bool added) const;
    [[nodiscard]] ProjectStore *store() const;
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QList<SnapshotRecord *> sortedSnapshots() const;
    [[nodiscard]] bool preparingVersion() const;
    [[nodiscard]] QList<HistoryDifference> differencesOf(SnapshotRecord *snapshot,
                                                         const std::optional<ListingSnapshot> &listing) const;
    void followListing();
    // Marks the cached lists stale and builds the timeline again while it is shown.
    void invalidate();
    void refreshTimeline() const;
    [[nodiscard]] QList<HistoryChangeRow> timelineRowsNow() const;

    QPointer<AppModel> m_app;
    QPointer<ListingModel> m_listing;
    QMetaObject::Connection m_storeLink;
    FollowWhileShown m_shown;
    QMetaObject::Connection m_localeLink;
    int m_tab = 0;
    QString m_selectedSnapshot;
    ListingFieldKey m_field = ListingFieldKey::subtitle;
    QString m_checkpointName;
    HistoryChangeList *m_timelineRows = nullptr;
    mutable bool m_timelineStale = true;
    // The project's snapshot list as last read and its order by date.
    mutable QList<SnapshotRecord *> m_snapshotsRead;
    mutable QList<SnapshotRecord *> m_snapshotsSorted;
};
