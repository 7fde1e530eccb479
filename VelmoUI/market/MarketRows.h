#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One researched term on the keywords screen.
struct KeywordRow {
    Q_GADGET
    QML_VALUE_TYPE(keywordRow)
    Q_PROPERTY(QString term MEMBER term CONSTANT)
    // "Top: " and at most two app names.
    Q_PROPERTY(QString topLine MEMBER topLine CONSTANT)
    Q_PROPERTY(bool hasDemand MEMBER hasDemand CONSTANT)
    Q_PROPERTY(int demand MEMBER demand CONSTANT)
    Q_PROPERTY(int competition MEMBER competition CONSTANT)
    // "#14" or "not in top 200".
    Q_PROPERTY(QString rankText MEMBER rankText CONSTANT)
    // The storefront and when the term was observed.
    Q_PROPERTY(QString observedLine MEMBER observedLine CONSTANT)

public:
    QString term;
    QString topLine;
    bool hasDemand = false;
    int demand = 0;
    int competition = 0;
    QString rankText;
    QString observedLine;
};

// One word the rivals use and the listing lacks.
struct GapRow {
    Q_GADGET
    QML_VALUE_TYPE(gapRow)
    Q_PROPERTY(QString term MEMBER term CONSTANT)
    Q_PROPERTY(QString usage MEMBER usage CONSTANT)

public:
    QString term;
    QString usage;
};

// One app card of the similar apps screen.
struct SimilarCard {
    Q_GADGET
    QML_VALUE_TYPE(similarCard)
    Q_PROPERTY(qint64 appID MEMBER appID CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    // Seller, rating, ratings and price.
    Q_PROPERTY(QString figures MEMBER figures CONSTANT)
    // Empty without an icon address.
    Q_PROPERTY(QString iconURL MEMBER iconURL CONSTANT)
    // Empty on a card without similar-app details.
    Q_PROPERTY(QString evidence MEMBER evidence CONSTANT)
    // "direct", "adjacent", another kind, or empty without a verdict.
    Q_PROPERTY(QString verdictKind MEMBER verdictKind CONSTANT)
    Q_PROPERTY(QString verdictTitle MEMBER verdictTitle CONSTANT)
    // "Nobi: " and the reason; empty without a verdict.
    Q_PROPERTY(QString why MEMBER why CONSTANT)
    // The label capitalised, or "Label".
    Q_PROPERTY(QString labelTitle MEMBER labelTitle CONSTANT)
    Q_PROPERTY(bool pinned MEMBER pinned CONSTANT)
    Q_PROPERTY(bool excluded MEMBER excluded CONSTANT)
    Q_PROPERTY(bool notCompetitor MEMBER notCompetitor CONSTANT)
    Q_PROPERTY(double opacity MEMBER opacity CONSTANT)

public:
    qint64 appID = 0;
    QString name;
    QString figures;
    QString iconURL;
    QString evidence;
    QString verdictKind;
    QString verdictTitle;
    QString why;
    QString labelTitle;
    bool pinned = false;
    bool excluded = false;
    bool notCompetitor = false;
    double opacity = 1;
};

// One group of similar apps: direct competitors, rising apps or category leaders.
struct SimilarSection {
    Q_GADGET
    QML_VALUE_TYPE(similarSection)
    Q_PROPERTY(QString group MEMBER group CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString explanation MEMBER explanation CONSTANT)
    Q_PROPERTY(QList<SimilarCard> cards MEMBER cards CONSTANT)

public:
    QString group;
    QString title;
    QString explanation;
    QList<SimilarCard> cards;
};
