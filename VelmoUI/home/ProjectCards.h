#pragma once

#include "audit/Scorecard.h"
#include "audit/URLHealth.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ProjectRecord;
class ProjectStore;

// The label and tone of a card's state pill; the tone is "ok", "review", "bad" or "draft".
struct StatePill {
    QString label;
    QString tone;

    friend bool operator==(const StatePill &, const StatePill &) = default;
};

// One project as its home card shows it. Built afresh at every drawing from the project, its
// scorecard and the connection; the card keeps nothing of its own but the hover.
struct ProjectCardValue {
    Q_GADGET
    QML_VALUE_TYPE(projectCardValue)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString initial MEMBER initial CONSTANT)
    Q_PROPERTY(QString colorHex MEMBER colorHex CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    // A data URL of icon bytes that decode; empty otherwise.
    Q_PROPERTY(QString iconSource MEMBER iconSource CONSTANT)
    Q_PROPERTY(bool hasIconData MEMBER hasIconData CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString stateLabel READ stateLabel CONSTANT)
    Q_PROPERTY(QString stateTone READ stateTone CONSTANT)
    Q_PROPERTY(int score MEMBER score CONSTANT)
    Q_PROPERTY(int readiness MEMBER readiness CONSTANT)
    Q_PROPERTY(bool hasSearchData MEMBER hasSearchData CONSTANT)
    Q_PROPERTY(int blocking MEMBER blocking CONSTANT)
    Q_PROPERTY(QString metaLine MEMBER metaLine CONSTANT)
    // Why the linked code folder cannot be used now; empty when it can or none is linked.
    Q_PROPERTY(QString folderNote MEMBER folderNote CONSTANT)
    // Why the last refresh from App Store Connect failed; empty when it did not.
    Q_PROPERTY(QString refreshNote MEMBER refreshNote CONSTANT)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT)
    Q_PROPERTY(bool importing MEMBER importing CONSTANT)
    Q_PROPERTY(bool showsRefresh MEMBER showsRefresh CONSTANT)
    Q_PROPERTY(bool canRefresh MEMBER canRefresh CONSTANT)

public:
    QUuid id;
    QString name;
    QString initial;
    QString colorHex;
    QColor color;
    QString iconSource;
    bool hasIconData = false;
    QString subtitle;
    StatePill pill;
    int score = 0;
    int readiness = 0;
    bool hasSearchData = false;
    int blocking = 0;
    QString metaLine;
    QString folderNote;
    QString refreshNote;
    QString accessibleName;
    bool importing = false;
    bool showsRefresh = false;
    bool canRefresh = false;

    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] QString stateLabel() const { return pill.label; }
    [[nodiscard]] QString stateTone() const { return pill.tone; }

    friend bool operator==(const ProjectCardValue &, const ProjectCardValue &) = default;
};

namespace ProjectCards {

// The first matching row decides: the sample, no version state, then the state's group.
[[nodiscard]] StatePill statePill(const ProjectRecord &project);
// "2 blocking · imported 3 days ago", "nothing blocking · local project"; after a failed
// refresh "nothing blocking · refresh failed, last imported 3 days ago".
[[nodiscard]] QString metaLine(qsizetype blocking, const std::optional<QDateTime> &lastImportedAt,
                               const QDateTime &now, bool refreshFailed = false);
// The listing's readiness in percent over every row of the primary locale, from the same link checks
// and findings the listing page shows, so both give one figure; halves round away from zero.
[[nodiscard]] int readiness(ProjectStore &store, ProjectRecord *project, const QMap<QString, URLHealth> &health,
                            const QList<Finding> &findings);
// The project's research holds a competitor or a keyword signal.
[[nodiscard]] bool hasSearchData(ProjectStore &store, ProjectRecord *project);
// The sentence of a linked code folder that is gone or cannot be read; none when it can be used
// or no folder is linked.
[[nodiscard]] std::optional<QString> folderNote(const ProjectRecord &project);
// "In review" on the home header: waiting for review or in review, exactly.
[[nodiscard]] bool isInReview(const ProjectRecord &project);

} // namespace ProjectCards
