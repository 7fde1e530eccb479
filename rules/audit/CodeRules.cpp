#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"

#include <algorithm>

namespace {

const QString kSeeDetails = QStringLiteral("See details");

constexpr RuleFinding blocker{FindingType::blocking, ScoreCategory::readiness};
constexpr RuleFinding opportunity{FindingType::opportunity, ScoreCategory::readiness};
constexpr RuleFinding localeOpportunity{FindingType::opportunity, ScoreCategory::localization};

QString plural(qsizetype n, const QString &word)
{
    return QString::number(n) + QStringLiteral(" ") + word + (n == 1 ? QString() : QStringLiteral("s"));
}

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
        out << blocker(QStringLiteral("R-code-purpose"), QStringLiteral("Permissions"),
                       labels.join(QStringLiteral(", "))
                           + (labels.size() == 1 ? QStringLiteral(" has") : QStringLiteral(" have"))
                           + QStringLiteral(" no purpose string"),
                       3,
                       QStringLiteral("The code asks for this access but Info.plist doesn't say why. iOS terminates "
                                      "the app on first use and App Review rejects it (Guideline 5.1.1)."),
                       labelledEvidence(code.missingPurpose),
                       QStringLiteral("Every protected API needs a matching Info.plist purpose string."),
                       kSeeDetails, EditTarget::code());
    }

    if (!code.undeclaredReasonAPIs.isEmpty()) {
        const qsizetype n = code.undeclaredReasonAPIs.size();
        out << blocker(QStringLiteral("R-code-reason"), QStringLiteral("Privacy manifest"),
                       code.hasPrivacyManifest
                           ? QStringLiteral("Privacy manifest is missing ") + plural(n, QStringLiteral("required-reason API"))
                           : QStringLiteral("No privacy manifest, but the code uses required-reason APIs"),
                       3,
                       QStringLiteral("App Store Connect rejects uploads whose PrivacyInfo.xcprivacy doesn't declare "
                                      "why the app uses these APIs (ITMS-91053)."),
                       labelledEvidence(code.undeclaredReasonAPIs),
                       QStringLiteral("Declare each category with an approved reason code."),
                       kSeeDetails, EditTarget::code());
    }

    if (code.iconHasAlpha) {
        out << blocker(QStringLiteral("R-code-icon"), QStringLiteral("App icon"),
                       QStringLiteral("The App Store icon has transparency"), 3,
                       QStringLiteral("The 1024px icon in your asset catalog has an alpha channel. App Store Connect "
                                      "rejects the build."),
                       {QStringLiteral("AppIcon 1024px: has alpha")},
                       QStringLiteral("Export the icon without transparency."), kSeeDetails, EditTarget::code());
    }

    if (!code.vaguePurpose.isEmpty()) {
        QStringList evidence;
        for (const auto &e : code.vaguePurpose)
            evidence << e.label + QStringLiteral(": \u201C") + e.text + QStringLiteral("\u201D");
        out << opportunity(QStringLiteral("R-code-vague"), QStringLiteral("Permissions"),
                           QStringLiteral("Vague permission text"), 2,
                           QStringLiteral("Purpose strings must say what the access is for, with an example. \u201CThis "
                                          "app needs access\u201D is a common 5.1.1 rejection."),
                           evidence, QStringLiteral("Reviewers read these prompts."),
                           kSeeDetails, EditTarget::code());
    }

    if (!code.trackingSDKsWithoutATT.isEmpty()) {
        QStringList evidence;
        for (const QString &sdk : code.trackingSDKsWithoutATT)
            evidence << QStringLiteral("SDK: ") + sdk;
        out << opportunity(QStringLiteral("R-code-att"), QStringLiteral("Tracking"),
                           QStringLiteral("Ad or attribution SDKs without a tracking prompt"), 2,
                           code.trackingSDKsWithoutATT.join(QStringLiteral(", "))
                               + QStringLiteral(" usually track across apps. That needs App Tracking Transparency and "
                                                "an NSUserTrackingUsageDescription, or the SDK configured not to track."),
                           evidence, QStringLiteral("Guideline 5.1.2 requires permission before tracking."),
                           kSeeDetails, EditTarget::code());
    }

    const QString storeName = primary.value(ListingFieldKey::name);
    if (code.displayName && !storeName.isEmpty()) {
        const QStringList storeWords = indexWords(storeName);
        const QStringList displayWords = indexWords(*code.displayName);
        const bool shared = std::any_of(storeWords.cbegin(), storeWords.cend(),
                                        [&](const QString &w) { return displayWords.contains(w); });
        if (!shared) {
            out << opportunity(QStringLiteral("R-code-name"), QStringLiteral("Name"),
                               QStringLiteral("Home Screen name doesn't match the store name"), 1,
                               QStringLiteral("The app is called \u201C") + *code.displayName
                                   + QStringLiteral("\u201D on the Home Screen but \u201C") + storeName
                                   + QStringLiteral("\u201D on the App Store. App Review expects them to be similar "
                                                    "(Guideline 2.3.8)."),
                               {QStringLiteral("CFBundleDisplayName: ") + *code.displayName,
                                QStringLiteral("App Store name: ") + storeName},
                               QStringLiteral("People should recognise what they installed."), std::nullopt,
                               EditTarget::field(ListingFieldKey::name));
        }
    }

    if (code.versionMismatch) {
        const auto &v = *code.versionMismatch;
        out << opportunity(QStringLiteral("R-code-version"), QStringLiteral("Build"),
                           QStringLiteral("Project version ") + v.code + QStringLiteral(" \u2260 App Store version ") + v.store,
                           2,
                           QStringLiteral("A build can only be attached to the App Store version with the same number. "
                                          "Bump MARKETING_VERSION before archiving."),
                           {QStringLiteral("MARKETING_VERSION: ") + v.code, QStringLiteral("App Store Connect: ") + v.store},
                           QStringLiteral("Mismatched builds can't be selected."),
                           kSeeDetails, EditTarget::code());
    }

    if (!code.storeKitMissingInASC.isEmpty()) {
        QStringList evidence;
        for (const QString &product : code.storeKitMissingInASC)
            evidence << QStringLiteral("Missing: ") + product;
        out << opportunity(QStringLiteral("R-code-iap"), QStringLiteral("In-app purchases"),
                           plural(code.storeKitMissingInASC.size(), QStringLiteral("product"))
                               + QStringLiteral(" in your code aren't in App Store Connect"),
                           2,
                           QStringLiteral("Your StoreKit configuration sells products App Store Connect doesn't have, so "
                                          "the paywall will be empty for reviewers and customers."),
                           evidence, QStringLiteral("Purchases the reviewer can't make are a Guideline 2.1 rejection."),
                           kSeeDetails, EditTarget::code());
    }

    if (!code.signInWithoutDemo.isEmpty()) {
        out << opportunity(QStringLiteral("R-code-demo"), QStringLiteral("App Review"),
                           QStringLiteral("Sign-in found, but no demo account for review"), 2,
                           QStringLiteral("The code has a sign-in flow. Give App Review a demo account (or explain in the "
                                          "notes how to use the app without one)."),
                           code.signInWithoutDemo, QStringLiteral("Reviewers who can't log in reject with Guideline 2.1."),
                           kSeeDetails, EditTarget::code());
    }

    if (code.encryptionUndeclared) {
        out << opportunity(QStringLiteral("R-code-encryption"), QStringLiteral("Export compliance"),
                           QStringLiteral("Export compliance isn't declared in Info.plist"), 1,
                           QStringLiteral("Add ITSAppUsesNonExemptEncryption (usually NO) so every upload doesn't stop "
                                          "for the encryption question."),
                           {QStringLiteral("Info.plist: no ITSAppUsesNonExemptEncryption")},
                           QStringLiteral("Saves a manual step on each build."), std::nullopt, EditTarget::code());
    }

    if (!code.languagesMissingFromStore.isEmpty()) {
        QStringList evidence;
        for (const QString &language : code.languagesMissingFromStore)
            evidence << QStringLiteral("App language without a listing: ") + language;
        out << localeOpportunity(QStringLiteral("L-code-langs"), QStringLiteral("Locales"),
                                 QStringLiteral("Your app speaks ") + plural(code.languagesMissingFromStore.size(),
                                                                            QStringLiteral("language"))
                                     + QStringLiteral(" your listing doesn't"),
                                 3,
                                 QStringLiteral("The app is translated into ")
                                     + code.languagesMissingFromStore.join(QStringLiteral(", "))
                                     + QStringLiteral(", but the App Store page isn't. Those customers see a listing in another "
                                                      "language."),
                                 evidence, QStringLiteral("A translated app with an untranslated listing wastes the work."),
                                 QStringLiteral("Add locales"), EditTarget::code());
    }
    return out;
}
