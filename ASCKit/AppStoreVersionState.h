#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The state of an App Store version as App Store Connect names it ("IN_REVIEW"), typed.
enum class AppStoreVersionState {
    accepted,
    developerRejected,
    developerRemovedFromSale,
    inReview,
    invalidBinary,
    metadataRejected,
    notApplicable,
    pendingAppleRelease,
    pendingContract,
    pendingDeveloperRelease,
    prepareForSubmission,
    preorderReadyForSale,
    processingForAppStore,
    readyForReview,
    readyForSale,
    rejected,
    removedFromSale,
    replacedWithNewVersion,
    waitingForExportCompliance,
    waitingForReview,
};

namespace AppStoreVersionStates {

// None for a constant App Store Connect has not (yet) been seen to send.
[[nodiscard]] std::optional<AppStoreVersionState> fromConstant(QStringView constant);
[[nodiscard]] QString constant(AppStoreVersionState state);
// Submitted and not decided yet: waiting for review or in it.
[[nodiscard]] bool isInReview(AppStoreVersionState state);
// Refused by App Review or by the binary check.
[[nodiscard]] bool isRejected(AppStoreVersionState state);

} // namespace AppStoreVersionStates
