#pragma once

#include <QList>
#include <QString>

#include <optional>

// One custom product page of an app as App Store Connect holds it, with its current version's state,
// deep link and localizations.
struct CustomProductPage {
    struct ScreenshotSet {
        QString id;
        QString displayType; // empty when App Store Connect gives none
        int count = 0;       // the set's screenshots present in the answer
        bool operator==(const ScreenshotSet &) const = default;
    };

    struct Localization {
        QString id;
        QString locale;
        QString promotionalText;
        QList<ScreenshotSet> screenshotSets;
        // Sets compare by id and order only: their type and count do not tell localizations apart.
        [[nodiscard]] bool operator==(const Localization &other) const;
    };

    QString id;
    QString name = QStringLiteral("Untitled");
    std::optional<QString> url{};
    bool visible = false;
    std::optional<QString> versionID{};
    std::optional<QString> state{}; // App Store Connect's constant, such as "PREPARE_FOR_SUBMISSION"
    std::optional<QString> deepLink{};
    QList<Localization> localizations{};

    bool operator==(const CustomProductPage &) const = default;

    [[nodiscard]] QString stateLabel() const;
    // Whether the page can still be submitted and its texts, keywords and screenshots changed.
    [[nodiscard]] bool isEditable() const;
};
