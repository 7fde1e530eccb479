#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"
#include "text/Phrase.h"

#include <algorithm>

namespace {

const QString kSeeDetails = QStringLiteral("See details");

constexpr RuleFinding codeBlocker{FindingType::blocking, ScoreCategory::readiness};
constexpr RuleFinding codeOpportunity{FindingType::opportunity, ScoreCategory::readiness};
constexpr RuleFinding localeOpportunity{FindingType::opportunity, ScoreCategory::localization};


template<typename Pair>
QStringList labelledEvidence(const QList<Pair> &entries)
{
    QStringList lines;
    for (const Pair &e : entries)
        lines << e.label + QStringLiteral(": ") + e.evidence;
    return lines;
}

} // namespace

QList<Finding> AuditEngine::codeFindings(const ListingContext &primary, const AuditInput &input,
                                         const AuditInput::Code &code)
{
    Q_UNUSED(input);
    QList<Finding> out;

    if (!code.missingPurpose.isEmpty()) {
        QStringList labels;
        for (const auto &e : code.missingPurpose)
            labels << e.label;
        out << codeBlocker({.id = QStringLiteral("R-code-purpose"),
                        .area = QStringLiteral("Permissions"),
                        .title = labels.join(QStringLiteral(", "))
                                 + (labels.size() == 1 ? QStringLiteral(" has") : QStringLiteral(" have"))
                                 + QStringLiteral(" no purpose string"),
                        .points = 3,
                        .detail = QStringLiteral("The code asks for this access but Info.plist doesn't say why. iOS "
                                                 "terminates the app on first use and App Review rejects it "
                                                 "(Guideline 5.1.1)."),
                        .evidence = labelledEvidence(code.missingPurpose),
                        .why = QStringLiteral("Every protected API needs a matching Info.plist purpose string."),
                        .fixLabel = kSeeDetails,
                        .target = EditTarget::code()});
    }

    if (!code.undeclaredReasonAPIs.isEmpty()) {
        const qsizetype n = code.undeclaredReasonAPIs.size();
        out << codeBlocker({.id = QStringLiteral("R-code-reason"),
                        .area = QStringLiteral("Privacy manifest"),
                        .title = code.hasPrivacyManifest
                            ? QStringLiteral("Privacy manifest is missing ") + Phrase::counted(n, QStringLiteral("required-reason API"))
                            : QStringLiteral("No privacy manifest, but the code uses required-reason APIs"),
                        .points = 3,
                        .detail = QStringLiteral("App Store Connect rejects uploads whose PrivacyInfo.xcprivacy "
                                                 "doesn't declare why the app uses these APIs (ITMS-91053)."),
                        .evidence = labelledEvidence(code.undeclaredReasonAPIs),
                        .why = QStringLiteral("Declare each category with an approved reason code."),
                        .fixLabel = kSeeDetails,
                        .target = EditTarget::code()});
    }

    if (code.iconHasAlpha) {
        out << codeBlocker({.id = QStringLiteral("R-code-icon"),
                        .area = QStringLiteral("App icon"),
                        .title = QStringLiteral("The App Store icon has transparency"),
                        .points = 3,
                        .detail = QStringLiteral("The 1024px icon in your asset catalog has an alpha channel. App "
                                                 "Store Connect rejects the build."),
                        .evidence = {QStringLiteral("AppIcon 1024px: has alpha")},
                        .why = QStringLiteral("Export the icon without transparency."),
                        .fixLabel = kSeeDetails,
                        .target = EditTarget::code()});
    }

    if (!code.vaguePurpose.isEmpty()) {
        QStringList evidence;
        for (const auto &e : code.vaguePurpose)
            evidence << e.label + QStringLiteral(": \u201C") + e.text + QStringLiteral("\u201D");
        out << codeOpportunity({.id = QStringLiteral("R-code-vague"),
                            .area = QStringLiteral("Permissions"),
                            .title = QStringLiteral("Vague permission text"),
                            .points = 2,
                            .detail = QStringLiteral("Purpose strings must say what the access is for, with an "
                                                     "example. \u201CThis app needs access\u201D is a common 5.1.1 "
                                                     "rejection."),
                            .evidence = evidence,
                            .why = QStringLiteral("Reviewers read these prompts."),
                            .fixLabel = kSeeDetails,
                            .target = EditTarget::code()});
    }

    if (!code.trackingSDKsWithoutATT.isEmpty()) {
        QStringList evidence;
        for (const QString &sdk : code.trackingSDKsWithoutATT)
            evidence << QStringLiteral("SDK: ") + sdk;
        out << codeOpportunity({.id = QStringLiteral("R-code-att"),
                            .area = QStringLiteral("Tracking"),
                            .title = QStringLiteral("Ad or attribution SDKs without a tracking prompt"),
                            .points = 2,
                            .detail = code.trackingSDKsWithoutATT.join(QStringLiteral(", "))
                                      + QStringLiteral(" usually track across apps. That needs App Tracking "
                                                       "Transparency and an NSUserTrackingUsageDescription, or the "
                                                       "SDK configured not to track."),
                            .evidence = evidence,
                            .why = QStringLiteral("Guideline 5.1.2 requires permission before tracking."),
                            .fixLabel = kSeeDetails,
                            .target = EditTarget::code()});
    }

    const QString storeName = primary.value(ListingFieldKey::name);
    if (code.displayName && !storeName.isEmpty()) {
        const QStringList storeWords = indexWords(storeName);
        const QStringList displayWords = indexWords(*code.displayName);
        const bool shared = std::any_of(storeWords.cbegin(), storeWords.cend(),
                                        [&](const QString &w) { return displayWords.contains(w); });
        if (!shared) {
            out << codeOpportunity({.id = QStringLiteral("R-code-name"),
                                .area = QStringLiteral("Name"),
                                .title = QStringLiteral("Home Screen name doesn't match the store name"),
                                .points = 1,
                                .detail = QStringLiteral("The app is called \u201C") + *code.displayName
                                          + QStringLiteral("\u201D on the Home Screen but \u201C") + storeName
                                          + QStringLiteral("\u201D on the App Store. App Review expects them to be "
                                                           "similar (Guideline 2.3.8)."),
                                .evidence = {QStringLiteral("CFBundleDisplayName: ") + *code.displayName,
                                             QStringLiteral("App Store name: ") + storeName},
                                .why = QStringLiteral("People should recognise what they installed."),
                                .target = EditTarget::field(ListingFieldKey::name)});
        }
    }

    if (code.versionMismatch) {
        const auto &v = *code.versionMismatch;
        out << codeOpportunity({.id = QStringLiteral("R-code-version"),
                            .area = QStringLiteral("Build"),
                            .title = QStringLiteral("Project version ") + v.code
                                     + QStringLiteral(" \u2260 App Store version ") + v.store,
                            .points = 2,
                            .detail = QStringLiteral("A build can only be attached to the App Store version with "
                                                     "the same number. Bump MARKETING_VERSION before archiving."),
                            .evidence = {QStringLiteral("MARKETING_VERSION: ") + v.code,
                                         QStringLiteral("App Store Connect: ") + v.store},
                            .why = QStringLiteral("Mismatched builds can't be selected."),
                            .fixLabel = kSeeDetails,
                            .target = EditTarget::code()});
    }

    if (!code.storeKitMissingInASC.isEmpty()) {
        QStringList evidence;
        for (const QString &product : code.storeKitMissingInASC)
            evidence << QStringLiteral("Missing: ") + product;
        out << codeOpportunity({.id = QStringLiteral("R-code-iap"),
                            .area = QStringLiteral("In-app purchases"),
                            .title = Phrase::counted(code.storeKitMissingInASC.size(), QStringLiteral("product"))
                                     + QStringLiteral(" in your code aren't in App Store Connect"),
                            .points = 2,
                            .detail = QStringLiteral("Your StoreKit configuration sells products App Store Connect "
                                                     "doesn't have, so the paywall will be empty for reviewers and "
                                                     "customers."),
                            .evidence = evidence,
                            .why = QStringLiteral("Purchases the reviewer can't make are a Guideline 2.1 rejection."),
                            .fixLabel = kSeeDetails,
                            .target = EditTarget::code()});
    }

    if (!code.signInWithoutDemo.isEmpty()) {
        out << codeOpportunity({.id = QStringLiteral("R-code-demo"),
                            .area = QStringLiteral("App Review"),
                            .title = QStringLiteral("Sign-in found, but no demo account for review"),
                            .points = 2,
                            .detail = QStringLiteral("The code has a sign-in flow. Give App Review a demo account "
                                                     "(or explain in the notes how to use the app without one)."),
                            .evidence = code.signInWithoutDemo,
                            .why = QStringLiteral("Reviewers who can't log in reject with Guideline 2.1."),
                            .fixLabel = kSeeDetails,
                            .target = EditTarget::code()});
    }

    if (code.encryptionUndeclared) {
        out << codeOpportunity({.id = QStringLiteral("R-code-encryption"),
                            .area = QStringLiteral("Export compliance"),
                            .title = QStringLiteral("Export compliance isn't declared in Info.plist"),
                            .points = 1,
                            .detail = QStringLiteral("Add ITSAppUsesNonExemptEncryption (usually NO) so every "
                                                     "upload doesn't stop for the encryption question."),
                            .evidence = {QStringLiteral("Info.plist: no ITSAppUsesNonExemptEncryption")},
                            .why = QStringLiteral("Saves a manual step on each build."),
                            .target = EditTarget::code()});
    }

    if (!code.languagesMissingFromStore.isEmpty()) {
        QStringList evidence;
        for (const QString &language : code.languagesMissingFromStore)
            evidence << QStringLiteral("App language without a listing: ") + language;
        out << localeOpportunity({.id = QStringLiteral("L-code-langs"),
                                  .area = QStringLiteral("Locales"),
                                  .title = QStringLiteral("Your app speaks ")
                                           + Phrase::counted(code.languagesMissingFromStore.size(), QStringLiteral("language"))
                                           + QStringLiteral(" your listing doesn't"),
                                  .points = 3,
                                  .detail = QStringLiteral("The app is translated into ")
                                            + code.languagesMissingFromStore.join(QStringLiteral(", "))
                                            + QStringLiteral(", but the App Store page isn't. Those customers see a "
                                                             "listing in another language."),
                                  .evidence = evidence,
                                  .why = QStringLiteral("A translated app with an untranslated listing wastes the "
                                                        "work."),
                                  .fixLabel = QStringLiteral("Add locales"),
                                  .target = EditTarget::code()});
    }
    return out;
}
