#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"
#include "ShotDirection.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Input of "creative_directions": the description cut to 4000 characters, at most 6 screens.
struct CreativeDirectionsInput {
    CreativeDirectionsInput(NobiAppContext context, const QString &description, const QStringList &screens,
                            QString screensKind, QString feedback, QStringList previous);

    NobiAppContext context;
    QString description;
    QStringList screens;  // image data URLs
    QString screensKind;  // "designed" or "ui"
    QString feedback;
    QStringList previous;

    [[nodiscard]] QJsonObject toJson() const;
};

// One look for the creative assets. The same reply object is read twice: for the look's own keys
// and, whole, as a screenshot direction that gives its visual style.
struct CreativeDirection {
    QString name;
    QString summary;
    QString headline;
    QString subline;
    QString highlight;
    QString layout = QStringLiteral("split");
    QString side = QStringLiteral("right");
    QList<qint64> shots{1};
    bool recommended = false;
    QStringList problems;
    ShotDirection look;

    // Zero-based indices of the screens to draw out of `screenCount` sent: the numbers of `shots`
    // that name a screen, repeats kept; the first screen alone when none does.
    [[nodiscard]] QList<qsizetype> chosenScreens(qsizetype screenCount) const;

    [[nodiscard]] static NobiJSON::Decoded<CreativeDirection> fromJson(const QJsonValue &value);
    bool operator==(const CreativeDirection &) const = default;
};

struct CreativeDirectionsResult {
    QList<CreativeDirection> directions;

    [[nodiscard]] static NobiJSON::Decoded<CreativeDirectionsResult> fromJson(const QJsonValue &value);
    bool operator==(const CreativeDirectionsResult &) const = default;
};
