#include "audit/FoodCalSample.h"

namespace {

QList<Finding> buildFindings()
{
    return {
        Finding{.id = QStringLiteral("B1"),
                .type = FindingType::blocking,
                .category = ScoreCategory::readiness,
                .area = QStringLiteral("Screenshots"),
                .title = QStringLiteral("Screenshots are the wrong size for 6.9\u2033 iPhone"),
                .points = 4,
                .confidence = Confidence::high,
                .detail = QStringLiteral("All 10 are 1242\u00D72208 (5.5\u2033). App Store Connect needs a "
                                         "6.9\u2033 set (1320\u00D72868) before you can submit."),
                .evidence = {QStringLiteral("Apple screenshot spec \u00B7 checked 26 Sep 2026"),
                             QStringLiteral("10 of 10 files measured on this computer")},
                .why = QStringLiteral("This one's objective. App Store Connect rejects the upload, so great copy "
                                      "doesn't matter until it's fixed. I measured every file locally."),
                .fixLabel = QStringLiteral("Export 1320\u00D72868 set"),
                .fixReason = QStringLiteral("Exported at 1320\u00D72868, same order. Submission unblocked."),
                .hold = QStringLiteral("Can't bend on this one. It's Apple's rule, not my taste. If you uploaded a "
                                       "6.9\u2033 set elsewhere, re-sync and I'll re-check."),
                .target = EditTarget::screenshots()},
        Finding{.id = QStringLiteral("B2"),
                .type = FindingType::blocking,
                .category = ScoreCategory::readiness,
                .area = QStringLiteral("URLs"),
                .title = QStringLiteral("Privacy policy URL returns 404"),
                .points = 2,
                .confidence = Confidence::high,
                .detail = QStringLiteral("https://foodcal.app/privacy responded 404 at 14:01. Every app needs a "
                                         "working privacy policy URL."),
                .evidence = {QStringLiteral("HTTP 404 \u00B7 212 ms \u00B7 26 Sep 14:01"),
                             QStringLiteral("Required for all apps")},
                .why = QStringLiteral("I literally visited it. 404. App Review will do the same, and that's a "
                                      "rejection."),
                .fixLabel = QStringLiteral("I fixed it, recheck"),
                .fixReason = QStringLiteral("Privacy URL now returns 200 over HTTPS."),
                .hold = QStringLiteral("I'd love to be wrong, but the server said 404. Fix the page, hit recheck, "
                                       "and I'll eat my words."),
                .target = EditTarget::field(ListingFieldKey::privacyPolicyURL)},
        Finding{.id = QStringLiteral("O1"),
                .type = FindingType::opportunity,
                .category = ScoreCategory::discoverability,
                .area = QStringLiteral("Name"),
                .title = QStringLiteral("Name is generic and hard to own"),
                .points = 3,
                .confidence = Confidence::medium,
                .detail = QStringLiteral("\u201CCalorie Tracker\u201D exactly matches 2 of the top 10 results for "
                                         "your main keyword. Nobody can search for you by name."),
                .evidence = {QStringLiteral("2 of top 10 US results use the same name"),
                             QStringLiteral("Brand term \u201Cfoodcal\u201D appears in no field")},
                .why = QStringLiteral("Your name is the most valuable search real estate you have, and right now it "
                                      "says what 40 other apps say. Brand plus one high-intent phrase is findable "
                                      "and memorable."),
                .concession = Concession{.acknowledgement = QStringLiteral("I get it, \u201CCalorie Tracker\u201D "
                                                                           "is literally what it does."),
                                         .wouldAccept = QStringLiteral("proof the exact phrase converts for you, "
                                                                       "like Apple Ads data."),
                                         .remainingPoints = 1,
                                         .reply = QStringLiteral("Okay, fair. If you already pay for that exact "
                                                                 "phrase, keeping it has real value. Not letting it "
                                                                 "off completely: it's still unownable."),
                                         .reason = QStringLiteral("Paid traffic on the exact phrase gives the name "
                                                                  "partial value.")},
                .target = EditTarget::field(ListingFieldKey::name)},
        Finding{.id = QStringLiteral("O2"),
                .type = FindingType::opportunity,
                .category = ScoreCategory::discoverability,
                .area = QStringLiteral("Subtitle"),
                .title = QStringLiteral("Subtitle doesn\u2019t say how it works"),
                .points = 3,
                .confidence = Confidence::medium,
                .detail = QStringLiteral("\u201CTrack food fast\u201D fits every tracker in the category. It misses "
                                         "your differentiator (photo) and leaves 15 characters unused."),
                .evidence = {QStringLiteral("15 / 30 characters used"),
                             QStringLiteral("0 of your top 5 opportunity terms present")},
                .why = QStringLiteral("The subtitle is the second-most-read line on the search card. Yours could "
                                      "describe any app in the category, so it gives no reason to pick you."),
                .concession = Concession{.acknowledgement = QStringLiteral("\u201CFast\u201D is a real benefit, I "
                                                                           "just can't see it in search."),
                                         .wouldAccept = QStringLiteral("research or a test showing speed is why "
                                                                       "people choose you."),
                                         .remainingPoints = 1,
                                         .reply = QStringLiteral("That's good data. If speed is the #1 reason "
                                                                 "people choose you, the promise has conversion "
                                                                 "value. Easing off, but I still want "
                                                                 "\u201Cphoto\u201D in there."),
                                         .reason = QStringLiteral("Research says speed is the top reason people "
                                                                  "pick FoodCal.")},
                .target = EditTarget::field(ListingFieldKey::subtitle)},
        Finding{.id = QStringLiteral("O3"),
                .type = FindingType::opportunity,
                .category = ScoreCategory::discoverability,
                .area = QStringLiteral("Keyword field"),
                .title = QStringLiteral("Keyword field wastes 46 bytes"),
                .points = 2,
                .confidence = Confidence::high,
                .detail = QStringLiteral("\u201Ccalorie\u201D and \u201Ctracker\u201D repeat the name, "
                                         "\u201Capp\u201D, \u201Cbest\u201D and \u201Cfree\u201D add nothing, and "
                                         "\u201Ccalorie counter\u201D duplicates a word again."),
                .evidence = {QStringLiteral("83 / 100 bytes used \u00B7 46 wasted"),
                             QStringLiteral("Name words are already indexed")},
                .why = QStringLiteral("Apple already indexes words in your name, so repeating them here is waste. "
                                      "\u201CApp\u201D, \u201Cbest\u201D and \u201Cfree\u201D are ignored or invite "
                                      "a claims problem."),
                .concession = Concession{.acknowledgement = QStringLiteral("Some people keep duplicates, but it "
                                                                           "doesn't help ranking."),
                                         .wouldAccept = QStringLiteral("a specific plan for the exact phrase, like "
                                                                       "a Custom Product Page."),
                                         .remainingPoints = 1,
                                         .reply = QStringLiteral("A Custom Product Page on that exact phrase is a "
                                                                 "legit reason. I'll tolerate one duplicate. One."),
                                         .reason = QStringLiteral("Planned Custom Product Page targets "
                                                                  "\u201Ccalorie counter\u201D.")},
                .target = EditTarget::field(ListingFieldKey::keywords)},
        Finding{.id = QStringLiteral("O4"),
                .type = FindingType::opportunity,
                .category = ScoreCategory::conversion,
                .area = QStringLiteral("Claims"),
                .title = QStringLiteral("Screenshot 2 says \u201CFree\u201D, the app is a 7-day trial"),
                .points = 1,
                .confidence = Confidence::high,
                .detail = QStringLiteral("Your subscription starts after 7 days, but screenshot 2 says \u201C100% "
                                         "Free\u201D. Reviewers flag this, and people leave 1-star reviews about it."),
                .evidence = {QStringLiteral("OCR: \u201C100% Free\u201D on screenshot 2"),
                             QStringLiteral("Subscription: 7-day trial, then $6.99/mo"),
                             QStringLiteral("3 recent reviews mention being charged")},
                .why = QStringLiteral("Not taste, a contradiction. Your pricing says trial, your screenshot says "
                                      "free. Three reviewers already noticed."),
                .fixLabel = QStringLiteral("Use \u201CFree for 7 days\u201D"),
                .fixReason = QStringLiteral("Caption now matches pricing: \u201CFree for 7 days\u201D."),
                .hold = QStringLiteral("Your own pricing and your own reviews disagree with the screenshot. The "
                                       "trial would have to disappear before I drop this."),
                .target = EditTarget::screenshots()},
        Finding{.id = QStringLiteral("O5"),
                .type = FindingType::opportunity,
                .category = ScoreCategory::localization,
                .area = QStringLiteral("de-DE"),
                .title = QStringLiteral("German subtitle is missing"),
                .points = 1,
                .confidence = Confidence::medium,
                .detail = QStringLiteral("de-DE falls back to the English subtitle, so German search sees "
                                         "\u201CTrack food fast\u201D."),
                .evidence = {QStringLiteral("de-DE subtitle: empty"), QStringLiteral("Fallback: en-US")},
                .why = QStringLiteral("German users searching in German get an English line that doesn't match "
                                      "their words. A native subtitle is cheap and helps search and trust."),
                .fixLabel = QStringLiteral("Accept de-DE draft"),
                .fixReason = QStringLiteral("Native German subtitle drafted: \u201CKalorien per Foto "
                                            "z\u00E4hlen\u201D."),
                .concession = Concession{.acknowledgement = QStringLiteral("Could be low-value if Germany is tiny "
                                                                           "for you."),
                                         .wouldAccept = QStringLiteral("data showing German users mostly search in "
                                                                       "English."),
                                         .remainingPoints = 0,
                                         .reply = QStringLiteral("If most German installs come from English terms, "
                                                                 "this barely matters. Dropping it."),
                                         .reason = QStringLiteral("Most German installs come from English-language "
                                                                  "searches.")},
                .target = EditTarget::locale(QStringLiteral("de-DE"))},
        Finding{.id = QStringLiteral("E1"),
                .type = FindingType::experiment,
                .category = ScoreCategory::conversion,
                .area = QStringLiteral("Screenshot 1"),
                .title = QStringLiteral("First frame shows settings, not the snap"),
                .points = 0,
                .confidence = Confidence::low,
                .detail = QStringLiteral("Your first screenshot is goal setting. The camera moment is your hook, "
                                         "and 4 of 5 similar apps open on it. Worth testing, not a rule."),
                .evidence = {QStringLiteral("4 of 5 pinned competitors open on the camera"),
                             QStringLiteral("The photo feature first appears in screenshot 3")},
                .why = QStringLiteral("Low confidence on purpose: creative calls need testing. Most people only see "
                                      "the first three frames, and yours hide the photo trick until the last one."),
                .fixLabel = QStringLiteral("Add to test plan"),
                .fixReason = QStringLiteral("Added to the Product Page Optimization plan."),
                .concession = Concession{.acknowledgement = QStringLiteral("You might be right, it's an experiment "
                                                                           "for a reason."),
                                         .wouldAccept = QStringLiteral("anything really. It's a pattern, not a rule."),
                                         .remainingPoints = 0,
                                         .reply = QStringLiteral("Your creative call. Removed from the plan. No "
                                                                 "score change, experiments were never scored."),
                                         .reason = QStringLiteral("Removed from the test plan.")},
                .target = EditTarget::screenshots()},
    };
}

} // namespace

namespace FoodCalSample {

const QDateTime &auditedAt()
{
    static const QDateTime date = [] {
        const QDateTime formed(QDate(2026, 9, 26), QTime(14, 2), Qt::LocalTime);
        return formed.isValid() ? formed : QDateTime::currentDateTime();
    }();
    return date;
}

const QList<Finding> &findings()
{
    static const QList<Finding> all = buildFindings();
    return all;
}

const Scorecard &scorecard()
{
    static const Scorecard card(
        {{ScoreCategory::discoverability, 18},
         {ScoreCategory::conversion, 25},
         {ScoreCategory::readiness, 13},
         {ScoreCategory::localization, 7},
         {ScoreCategory::measurement, 5}},
        findings(), auditedAt(),
        CategoryRecommendation{QStringLiteral("Health & Fitness"), QStringLiteral("#212 in category \u00B7 crowded"),
                               QStringLiteral("Food & Drink"), QStringLiteral("est. top 60 \u00B7 3\u00D7 less crowded"),
                               Confidence::medium,
                               QStringLiteral("Your top keywords and closest rivals lean toward food logging, and Food & "
                                              "Drink has about a third of the competition. Keep Health & Fitness as "
                                              "your secondary so you don't lose it."),
                               2},
        {});
    return card;
}

} // namespace FoodCalSample
