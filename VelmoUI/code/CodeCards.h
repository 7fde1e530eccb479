#pragma once

#include "CodeScan.h"
#include "ImportedListing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts and rules of the code screen's cards, from the stored scan and the project's values:
// the app-target card and the cards that carry what the code knows into the listing and into App
// Store Connect. Pure functions; the screen's model calls them on every drawing.
namespace CodeCards {

// --- the app-target card ---

// One line of the card; `note` is empty when the code and App Store Connect agree.
struct TargetRow {
    QString label;
    QString value;
    QString note;

    friend bool operator==(const TargetRow &, const TargetRow &) = default;
};

// What App Store Connect holds for the project.
struct ProjectSide {
    std::optional<QString> bundleID;
    QString version;
    bool versionEditable = false;
};

// The display name, else the product name, else "Unnamed app".
[[nodiscard]] QString appName(const CodeScan &scan);
// Bundle ID, Version, Runs on, Minimum, Icon, Also ships; texts compared as they are.
[[nodiscard]] QList<TargetRow> targetRows(const CodeScan &scan, const ProjectSide &project);
// The picker shows for two or more app targets.
[[nodiscard]] bool showsTargetPicker(const CodeScan &scan);
// The chosen target, else the scan's own, else empty.
[[nodiscard]] QString pickedTarget(const CodeScan &scan, const std::optional<QString> &chosen);

// --- the purchases card ---

// The scan's products App Store Connect does not have, in scan order; ids match exactly.
[[nodiscard]] QList<CodeScan::StoreKitProduct> missingProducts(const QList<CodeScan::StoreKitProduct> &products,
                                                               const QList<ImportedListing::CommerceItem> &items);
// Those of them that can be created here: not auto-renewable subscriptions, which need a group.
[[nodiscard]] QList<CodeScan::StoreKitProduct> creatableProducts(const QList<CodeScan::StoreKitProduct> &missing);
// "$price · period words · intro offer", the present ones only.
[[nodiscard]] QString productTerms(const CodeScan::StoreKitProduct &product);

struct ProductStatus {
    QString text;
    bool present = false; // App Store Connect has it: success colour, else danger

    friend bool operator==(const ProductStatus &, const ProductStatus &) = default;
};
// The first imported item with the id gives its state.
[[nodiscard]] ProductStatus productStatus(const CodeScan::StoreKitProduct &product,
                                          const QList<ImportedListing::CommerceItem> &items, bool hasAppID);
[[nodiscard]] QString createTitle(qsizetype creatable);
[[nodiscard]] QString createQuestion(qsizetype creatable);
[[nodiscard]] QString createAction(const QList<CodeScan::StoreKitProduct> &creatable);
// The line after a creation: the failure, or what is left to do.
[[nodiscard]] QString createdMessage(const std::optional<QString> &failure);
// Shown when a missing product is an auto-renewable subscription; empty otherwise.
[[nodiscard]] QString subscriptionNote(const QList<CodeScan::StoreKitProduct> &missing);

// --- the languages card ---

// The language of a locale or language code: its first piece before "-", lower-cased.
[[nodiscard]] QString languageKey(const QString &code);
// The listing has a locale of the scanned language.
[[nodiscard]] bool languageListed(const QString &scanned, const QStringList &localeCodes);

// --- the fastlane card ---

[[nodiscard]] qsizetype screenshotCount(const CodeScan::Fastlane &fastlane);
[[nodiscard]] QString fastlaneSummary(const CodeScan::Fastlane &fastlane);
[[nodiscard]] QString fastlaneQuestionMessage(bool locked, const QString &version);
[[nodiscard]] QString fastlaneImportedMessage(qint64 fields);

} // namespace CodeCards
