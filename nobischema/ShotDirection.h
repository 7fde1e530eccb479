#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One screenshot's own overrides of its direction's style; an absent field leaves the
// direction's value in force. The empty style writes as {}.
struct ShotStyle {
    std::optional<QString> layout;
    std::optional<QString> backgroundStyle;
    std::optional<QString> background;
    std::optional<QString> background2;
    std::optional<QString> accent;
    std::optional<QString> textColor;
    std::optional<QString> font;
    std::optional<QString> decor;
    std::optional<QString> frameColor;
    std::optional<bool> deviceFrame;
    std::optional<bool> uppercase;

    [[nodiscard]] static NobiJSON::Decoded<ShotStyle> fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ShotStyle &) const = default;
};

// An assistant-designed screenshot direction: a whole visual style with one caption per screenshot.
struct ShotDirection {
    struct Caption {
        QString headline;
        QString subline;
        QString highlight;
        QString badge;
        QString mascot; // where the mascot stands; empty for none
        ShotStyle style;

        // The reply may also name "layout" and "background" beside the style; non-empty ones win.
        [[nodiscard]] static NobiJSON::Decoded<Caption> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Caption &) const = default;
    };

    QString name;
    QString summary;
    QString background;
    QString accent;
    QString textColor;
    QString captionPosition = QStringLiteral("top");
    QString headlineWeight = QStringLiteral("heavy");
    bool deviceFrame = true;
    bool recommended = false;
    QList<Caption> captions;
    QString layout = QStringLiteral("classic");
    QString backgroundStyle = QStringLiteral("solid");
    QString background2;
    QString font = QStringLiteral("display");
    bool uppercase = false;
    QString highlightStyle = QStringLiteral("color");
    QString frameColor = QStringLiteral("black");
    QString decor = QStringLiteral("none");
    // Seed of the renderer's decor; never on the wire, drawn afresh by every decoding.
    quint64 decorSeed = 1;

    // Every decoding draws a new `decorSeed`.
    [[nodiscard]] static NobiJSON::Decoded<ShotDirection> fromJson(const QJsonValue &value);
    // All eighteen keys, never the seed.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ShotDirection &) const = default;

    // The direction as screenshot `index` draws it: its caption's style over the direction's.
    [[nodiscard]] ShotDirection resolved(qsizetype index) const;
    // Whether screenshot `index` of `count` belongs to a "span" or "spread" pair, and whether it
    // is the first half. Pairs form greedily from the left.
    [[nodiscard]] std::optional<std::pair<QString, bool>> spanLayout(qsizetype index, qsizetype count) const;

    // A value from 1 to 2^64 − 1 from the system's random source.
    [[nodiscard]] static quint64 newDecorSeed();
};

// Input of "screenshot_previews"; "mascot" is left out when there is none.
struct ShotPreviewsInput {
    NobiAppContext context;
    QStringList captures;
    QMap<QString, QString> preferences;
    QString feedback;
    QStringList previous;
    std::optional<QString> mascot; // PNG data URL
    QStringList references;

    [[nodiscard]] QJsonObject toJson() const;
};

struct ShotPreviewsResult {
    QList<ShotDirection> directions;

    [[nodiscard]] static NobiJSON::Decoded<ShotPreviewsResult> fromJson(const QJsonValue &value);
    bool operator==(const ShotPreviewsResult &) const = default;
};

// Input of "screenshot_final"; the pricing lines are cut to 20 of 200 characters.
struct ShotFinalInput {
    ShotFinalInput(NobiAppContext context, QStringList rendered, const QStringList &pricing);

    NobiAppContext context;
    QStringList rendered;
    QStringList pricing;

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "screenshot_final"; read strictly.
struct ShotFinalResult {
    struct Check {
        qint64 index = 0; // 1-based position in the set
        bool realUIVisible = false;
        bool claimsSupported = false;
        bool matchesPricing = false;
        bool readable = false;
        bool platformCorrect = false;
        QStringList issues;

        [[nodiscard]] bool passed() const;
        [[nodiscard]] static NobiJSON::Decoded<Check> fromJson(const QJsonValue &value);
        bool operator==(const Check &) const = default;
    };

    QString summary;
    QList<Check> checks;

    [[nodiscard]] static NobiJSON::Decoded<ShotFinalResult> fromJson(const QJsonValue &value);
    bool operator==(const ShotFinalResult &) const = default;
};
