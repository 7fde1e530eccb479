#include "AppStoreVersionState.h"

namespace {

struct Row {
    AppStoreVersionState state;
    const char16_t *constant;
};

const Row rows[] = {
    {AppStoreVersionState::accepted, u"ACCEPTED"},
    {AppStoreVersionState::developerRejected, u"DEVELOPER_REJECTED"},
    {AppStoreVersionState::developerRemovedFromSale, u"DEVELOPER_REMOVED_FROM_SALE"},
    {AppStoreVersionState::inReview, u"IN_REVIEW"},
    {AppStoreVersionState::invalidBinary, u"INVALID_BINARY"},
    {AppStoreVersionState::metadataRejected, u"METADATA_REJECTED"},
    {AppStoreVersionState::notApplicable, u"NOT_APPLICABLE"},
    {AppStoreVersionState::pendingAppleRelease, u"PENDING_APPLE_RELEASE"},
    {AppStoreVersionState::pendingContract, u"PENDING_CONTRACT"},
    {AppStoreVersionState::pendingDeveloperRelease, u"PENDING_DEVELOPER_RELEASE"},
    {AppStoreVersionState::prepareForSubmission, u"PREPARE_FOR_SUBMISSION"},
    {AppStoreVersionState::preorderReadyForSale, u"PREORDER_READY_FOR_SALE"},
    {AppStoreVersionState::processingForAppStore, u"PROCESSING_FOR_APP_STORE"},
    {AppStoreVersionState::readyForReview, u"READY_FOR_REVIEW"},
    {AppStoreVersionState::readyForSale, u"READY_FOR_SALE"},
    {AppStoreVersionState::rejected, u"REJECTED"},
    {AppStoreVersionState::removedFromSale, u"REMOVED_FROM_SALE"},
    {AppStoreVersionState::replacedWithNewVersion, u"REPLACED_WITH_NEW_VERSION"},
    {AppStoreVersionState::waitingForExportCompliance, u"WAITING_FOR_EXPORT_COMPLIANCE"},
    {AppStoreVersionState::waitingForReview, u"WAITING_FOR_REVIEW"},
};

} // namespace

namespace AppStoreVersionStates {

std::optional<AppStoreVersionState> fromConstant(QStringView constant)
{
    for (const Row &row : rows) {
        if (constant == QStringView(row.constant))
            return row.state;
    }
    return std::nullopt;
}

QString constant(AppStoreVersionState state)
{
    for (const Row &row : rows) {
        if (row.state == state)
            return QString::fromUtf16(row.constant);
    }
    return QString();
}

bool isInReview(AppStoreVersionState state)
{
    return state == AppStoreVersionState::waitingForReview || state == AppStoreVersionState::inReview;
}

bool isRejected(AppStoreVersionState state)
{
    return state == AppStoreVersionState::rejected || state == AppStoreVersionState::metadataRejected
        || state == AppStoreVersionState::invalidBinary;
}

} // namespace AppStoreVersionStates
