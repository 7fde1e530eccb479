#include "SDKCatalog.h"

#include "text/Text.h"

#include <unicode/uchar.h>

namespace SDKCatalog {

namespace {

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

const QList<Entry> &entries()
{
    static const QList<Entry> table = [] {
        const QStringList analytics = {s(u"Analytics")};
        const QStringList appFunctionality = {s(u"App Functionality")};
        const QStringList advertising = {s(u"Third-Party Advertising")};
        const QStringList advertisingAndAnalytics = {s(u"Third-Party Advertising"), s(u"Analytics")};
        return QList<Entry>{
            {.name = s(u"Firebase Analytics"),
             .match = {s(u"firebaseanalytics"), s(u"firebase_analytics"), s(u"firebase/analytics"),
                       s(u"@react-native-firebase/analytics")},
             .tracking = false,
             .data = {{s(u"Product Interaction"), analytics}, {s(u"Device ID"), analytics},
                      {s(u"Other Diagnostic Data"), analytics}},
             .linked = false},
            {.name = s(u"Firebase Crashlytics"), .match = {s(u"crashlytics")}, .tracking = false,
             .data = {{s(u"Crash Data"), appFunctionality}, {s(u"Device ID"), appFunctionality}}, .linked = false},
            {.name = s(u"Firebase Auth"),
             .match = {s(u"firebaseauth"), s(u"firebase_auth"), s(u"@react-native-firebase/auth")}, .tracking = false,
             .data = {{s(u"Email Address"), appFunctionality}, {s(u"User ID"), appFunctionality}}, .linked = true},
            {.name = s(u"Google Mobile Ads"),
             .match = {s(u"google-mobile-ads"), s(u"googlemobileads"), s(u"google_mobile_ads"),
                       s(u"swift-package-manager-google-mobile-ads")},
             .tracking = true,
             .data = {{s(u"Device ID"), advertising}, {s(u"Advertising Data"), advertising},
                      {s(u"Product Interaction"), advertising}, {s(u"Coarse Location"), advertising},
                      {s(u"Crash Data"), analytics}},
             .linked = false},
            {.name = s(u"Meta (Facebook) SDK"),
             .match = {s(u"facebook-ios-sdk"), s(u"fbsdkcorekit"), s(u"facebookcore"), s(u"react-native-fbsdk")},
             .tracking = true,
             .data = {{s(u"Device ID"), advertisingAndAnalytics}, {s(u"Advertising Data"), advertising},
                      {s(u"Product Interaction"), analytics}},
             .linked = false},
            {.name = s(u"AppsFlyer"), .match = {s(u"appsflyer")}, .tracking = true,
             .data = {{s(u"Device ID"), advertisingAndAnalytics}, {s(u"Advertising Data"), advertising}}, .linked = false},
            {.name = s(u"Adjust"), .match = {s(u"adjust-sdk"), s(u"adjustsdk"), s(u"ios_sdk")}, .tracking = true,
             .data = {{s(u"Device ID"), advertisingAndAnalytics}, {s(u"Advertising Data"), advertising}}, .linked = false},
            {.name = s(u"Branch"), .match = {s(u"branch-sdk"), s(u"ios-branch"), s(u"branch_sdk")}, .tracking = true,
             .data = {{s(u"Device ID"), analytics}, {s(u"Product Interaction"), analytics}}, .linked = false},
            {.name = s(u"AppLovin"), .match = {s(u"applovin")}, .tracking = true,
             .data = {{s(u"Device ID"), advertising}, {s(u"Advertising Data"), advertising}}, .linked = false},
            {.name = s(u"Unity Ads"), .match = {s(u"unityads")}, .tracking = true,
             .data = {{s(u"Device ID"), advertising}, {s(u"Advertising Data"), advertising}}, .linked = false},
            {.name = s(u"Amplitude"), .match = {s(u"amplitude")}, .tracking = false,
             .data = {{s(u"Product Interaction"), analytics}, {s(u"Device ID"), analytics}, {s(u"User ID"), analytics}},
             .linked = true},
            {.name = s(u"Mixpanel"), .match = {s(u"mixpanel")}, .tracking = false,
             .data = {{s(u"Product Interaction"), analytics}, {s(u"Device ID"), analytics}, {s(u"User ID"), analytics}},
             .linked = true},
            {.name = s(u"Segment"), .match = {s(u"analytics-swift"), s(u"analytics-ios"), s(u"segment")}, .tracking = false,
             .data = {{s(u"Product Interaction"), analytics}, {s(u"Device ID"), analytics}}, .linked = true},
            {.name = s(u"PostHog"), .match = {s(u"posthog")}, .tracking = false,
             .data = {{s(u"Product Interaction"), analytics}, {s(u"Device ID"), analytics}}, .linked = false},
            {.name = s(u"TelemetryDeck"), .match = {s(u"telemetrydeck"), s(u"swiftclient")}, .tracking = false,
             .data = {{s(u"Product Interaction"), analytics}}, .linked = false},
            {.name = s(u"Sentry"), .match = {s(u"sentry")}, .tracking = false,
             .data = {{s(u"Crash Data"), appFunctionality}, {s(u"Performance Data"), appFunctionality},
                      {s(u"Other Diagnostic Data"), appFunctionality}},
             .linked = false},
            {.name = s(u"Bugsnag"), .match = {s(u"bugsnag")}, .tracking = false,
             .data = {{s(u"Crash Data"), appFunctionality}}, .linked = false},
            {.name = s(u"RevenueCat"),
             .match = {s(u"purchases-ios"), s(u"revenuecat"), s(u"purchases_flutter"), s(u"react-native-purchases")},
             .tracking = false,
             .data = {{s(u"Purchase History"), {s(u"App Functionality"), s(u"Analytics")}},
                      {s(u"User ID"), appFunctionality}},
             .linked = true},
            {.name = s(u"Superwall"), .match = {s(u"superwall")}, .tracking = false,
             .data = {{s(u"Purchase History"), analytics}, {s(u"Product Interaction"), analytics}}, .linked = false},
            {.name = s(u"OneSignal"), .match = {s(u"onesignal")}, .tracking = false,
             .data = {{s(u"Device ID"), appFunctionality}, {s(u"Product Interaction"), analytics}}, .linked = false},
            {.name = s(u"Supabase"), .match = {s(u"supabase-swift"), s(u"supabase_flutter"), s(u"@supabase/supabase-js")},
             .tracking = false,
             .data = {{s(u"Email Address"), appFunctionality}, {s(u"User ID"), appFunctionality}}, .linked = true},
            {.name = s(u"Auth0"), .match = {s(u"auth0")}, .tracking = false,
             .data = {{s(u"Email Address"), appFunctionality}, {s(u"User ID"), appFunctionality}}, .linked = true},
            {.name = s(u"Google Sign-In"), .match = {s(u"googlesignin"), s(u"google_sign_in")}, .tracking = false,
             .data = {{s(u"Email Address"), appFunctionality}, {s(u"Name"), appFunctionality},
                      {s(u"User ID"), appFunctionality}},
             .linked = true},
            {.name = s(u"Stripe"), .match = {s(u"stripe-ios"), s(u"stripe")}, .tracking = false,
             .data = {{s(u"Payment Info"), appFunctionality}, {s(u"Purchase History"), appFunctionality}},
             .linked = true},
        };
    }();
    return table;
}

std::optional<Entry> entry(QStringView dependencyName)
{
    if (dependencyName.isEmpty())
        return std::nullopt;
    const QString lowered = Text::lowered(dependencyName);
    for (const Entry &candidate : entries()) {
        for (const QString &fragment : candidate.match) {
            if (lowered.contains(fragment))
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace SDKCatalog

QString collectedDataTypeTitle(QStringView key)
{
    static const QMap<QString, QString> titles = {
        {QStringLiteral("NSPrivacyCollectedDataTypeDeviceID"), QStringLiteral("Device ID")},
        {QStringLiteral("NSPrivacyCollectedDataTypeUserID"), QStringLiteral("User ID")},
        {QStringLiteral("NSPrivacyCollectedDataTypeOtherUserContactInfo"), QStringLiteral("Other User Contact Info")},
        {QStringLiteral("NSPrivacyCollectedDataTypeEmailsOrTextMessages"), QStringLiteral("Emails or Text Messages")},
        {QStringLiteral("NSPrivacyCollectedDataTypePhotosorVideos"), QStringLiteral("Photos or Videos")},
    };
    if (const auto it = titles.constFind(key.toString()); it != titles.constEnd())
        return *it;

    QString rest = key.toString();
    rest.remove(QStringLiteral("NSPrivacyCollectedDataType"));
    // A character's case is its first code point's; marks ride on their base.
    QString out;
    const QList<qsizetype> bounds = Text::characterBoundaries(rest);
    bool lastLower = false;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(rest).mid(bounds[i], bounds[i + 1] - bounds[i]);
        const UChar32 first = UChar32(character.toUcs4().constFirst());
        if (i > 0 && lastLower && u_isUUppercase(first))
            out += QLatin1Char(' ');
        out += character;
        lastLower = u_isULowercase(first);
    }
    return out;
}
