#include "audit/FoodCalSample.h"

namespace {

Finding sample(const QString &id, FindingType type, ScoreCategory category, const QString &area, int points,
               Confidence confidence, const EditTarget &target, const QString &title, const QString &detail,
               const QStringList &evidence, const QString &why, const std::optional<QString> &fixLabel,
               const std::optional<QString> &fixReason, const std::optional<QString> &hold,
               const std::optional<Concession> &concession)
{
    return Finding{.id = id,
                   .type = type,
                   .category = category,
                   .area = area,
                   .title = title,
                   .points = points,
                   .confidence = confidence,
                   .detail = detail,
                   .evidence = evidence,
                   .why = why,
                   .fixLabel = fixLabel,
                   .fixReason = fixReason,
                   .hold = hold,
                   .concession = concession,
                   .target = target};
}

QList<Finding> buildFindings()
{
    const auto none = std::nullopt;
    return {
        sample(QStringLiteral("B1"), FindingType::blocking, ScoreCategory::readiness, QStringLiteral("Screenshots"), 4,
               Confidence::high, EditTarget::screenshots(),
               QStringLiteral("Screenshots are the wrong size for 6.9\u2033 iPhone"),
               QStringLiteral("All 10 are 1242\u00D72208 (5.5\u2033). App Store Connect needs a 6.9\u2033 set "
                              "(1320\u00D72868) before you can submit."),
               {QStringLiteral("Apple screenshot spec \u00B7 checked 26 Sep 2026"),
                QStringLiteral("10 of 10 files measured on this Mac")},
               QStringLiteral("This one's objective. App Store Connect rejects the upload, so great copy doesn't matter "
                              "until it's fixed. I measured every file locally."),
               QStringLiteral("Export 1320\u00D72868 set"),
               QStringLiteral("Exported at 1320\u00D72868, same order. Submission unblocked."),
               QStringLiteral("Can't bend on this one. It's Apple's rule, not my taste. If you uploaded a 6.9\u2033 set "
                              "elsewhere, re-sync and I'll re-check."),
               none),
        sample(QStringLiteral("B2"), FindingType::blocking, ScoreCategory::readiness, QStringLiteral("URLs"), 2,
               Confidence::high, EditTarget::field(ListingFieldKey::privacyPolicyURL),
               QStringLiteral("Privacy policy URL returns 404"),
               QStringLiteral("https://foodcal.app/privacy responded 404 at 14:01. Every app needs a working privacy "
                              "policy URL."),
               {QStringLiteral("HTTP 404 \u00B7 212 ms \u00B7 26 Sep 14:01"), QStringLiteral("Required for all apps")},
               QStringLiteral("I literally visited it. 404. App Review will do the same, and that's a rejection."),
               QStringLiteral("I fixed it, recheck"), QStringLiteral("Privacy URL now returns 200 over HTTPS."),
               QStringLiteral("I'd love to be wrong, but the server said 404. Fix the page, hit recheck, and I'll eat "
                              "my words."),
               none),
        sample(QStringLiteral("O1"), FindingType::opportunity, ScoreCategory::discoverability, QStringLiteral("Name"), 3,
               Confidence::medium, EditTarget::field(ListingFieldKey::name),
               QStringLiteral("Name is generic and hard to own"),
               QStringLiteral("\u201CCalorie Tracker\u201D exactly matches 2 of the top 10 results for your main keyword. "
                              "Nobody can search for you by name."),
               {QStringLiteral("2 of top 10 US results use the same name"),
                QStringLiteral("Brand term \u201Cfoodcal\u201D appears in no field")},
               QStringLiteral("Your name is the most valuable search real estate you have, and right now it says what "
                              "40 other apps say. Brand plus one high-intent phrase is findable and memorable."),
               none, none, none,
               Concession{QStringLiteral("I get it, \u201CCalorie Tracker\u201D is literally what it does."),
                          QStringLiteral("proof the exact phrase converts for you, like Apple Ads data."), 1,
                          QStringLiteral("Okay, fair. If you already pay for that exact phrase, keeping it has real "
                                         "value. Not letting it off completely: it's still unownable."),
                          QStringLiteral("Paid traffic on the exact phrase gives the name partial value.")}),
        sample(QStringLiteral("O2"), FindingType::opportunity, ScoreCategory::discoverability, QStringLiteral("Subtitle"),
               3, Confidence::medium, EditTarget::field(ListingFieldKey::subtitle),
               QStringLiteral("Subtitle doesn\u2019t say how it works"),
               QStringLiteral("\u201CTrack food fast\u201D fits every tracker in the category. It misses your "
                              "differentiator (photo) and leaves 15 characters unused."),
               {QStringLiteral("15 / 30 characters used"), QStringLiteral("0 of your top 5 opportunity terms present")},
               QStringLiteral("The subtitle is the second-most-read line on the search card. Yours could describe any "
                              "app in the category, so it gives no reason to pick you."),
               none, none, none,
               Concession{QStringLiteral("\u201CFast\u201D is a real benefit, I just can't see it in search."),
                          QStringLiteral("research or a test showing speed is why people choose you."), 1,
                          QStringLiteral("That's good data. If speed is the #1 reason people choose you, the promise "
                                         "has conversion value. Easing off, but I still want \u201Cphoto\u201D in there."),
                          QStringLiteral("Research says speed is the top reason people pick FoodCal.")}),
        sample(QStringLiteral("O3"), FindingType::opportunity, ScoreCategory::discoverability,
               QStringLiteral("Keyword field"), 2, Confidence::high, EditTarget::field(ListingFieldKey::keywords),
               QStringLiteral("Keyword field wastes 46 bytes"),
               QStringLiteral("\u201Ccalorie\u201D and \u201Ctracker\u201D repeat the name, \u201Capp\u201D, "
                              "\u201Cbest\u201D and \u201Cfree\u201D add nothing, and \u201Ccalorie counter\u201D "
                              "duplicates a word again."),
               {QStringLiteral("83 / 100 bytes used \u00B7 46 wasted"), QStringLiteral("Name words are already indexed")},
               QStringLiteral("Apple already indexes words in your name, so repeating them here is waste. "
                              "\u201CApp\u201D, \u201Cbest\u201D and \u201Cfree\u201D are ignored or invite a claims "
                              "problem."),
               none, none, none,
               Concession{QStringLiteral("Some people keep duplicates, but it doesn't help ranking."),
                          QStringLiteral("a specific plan for the exact phrase, like a Custom Product Page."), 1,
                          QStringLiteral("A Custom Product Page on that exact phrase is a legit reason. I'll tolerate "
                                         "one duplicate. One."),
                          QStringLiteral("Planned Custom Product Page targets \u201Ccalorie counter\u201D.")}),
        sample(QStringLiteral("O4"), FindingType::opportunity, ScoreCategory::conversion, QStringLiteral("Claims"), 1,
               Confidence::high, EditTarget::screenshots(),
               QStringLiteral("Screenshot 2 says \u201CFree\u201D, the app is a 7-day trial"),
               QStringLiteral("Your subscription starts after 7 days, but screenshot 2 says \u201C100% Free\u201D. "
                              "Reviewers flag this, and people leave 1-star reviews about it."),
               {QStringLiteral("OCR: \u201C100% Free\u201D on screenshot 2"),
                QStringLiteral("Subscription: 7-day trial, then $6.99/mo"),
                QStringLiteral("3 recent reviews mention being charged")},
               QStringLiteral("Not taste, a contradiction. Your pricing says trial, your screenshot says free. Three "
                              "reviewers already noticed."),
               QStringLiteral("Use \u201CFree for 7 days\u201D"),
               QStringLiteral("Caption now matches pricing: \u201CFree for 7 days\u201D."),
               QStringLiteral("Your own pricing and your own reviews disagree with the screenshot. The trial would have "
                              "to disappear before I drop this."),
               none),
        sample(QStringLiteral("O5"), FindingType::opportunity, ScoreCategory::localization, QStringLiteral("de-DE"), 1,
               Confidence::medium, EditTarget::locale(QStringLiteral("de-DE")),
               QStringLiteral("German subtitle is missing"),
               QStringLiteral("de-DE falls back to the English subtitle, so German search sees \u201CTrack food "
                              "fast\u201D."),
               {QStringLiteral("de-DE subtitle: empty"), QStringLiteral("Fallback: en-US")},
               QStringLiteral("German users searching in German get an English line that doesn't match their words. A "
                              "native subtitle is cheap and helps search and trust."),
               QStringLiteral("Accept de-DE draft"),
               QStringLiteral("Native German subtitle drafted: \u201CKalorien per Foto z\u00E4hlen\u201D."), none,
               Concession{QStringLiteral("Could be low-value if Germany is tiny for you."),
                          QStringLiteral("data showing German users mostly search in English."), 0,
                          QStringLiteral("If most German installs come from English terms, this barely matters. "
                                         "Dropping it."),
                          QStringLiteral("Most German installs come from English-language searches.")}),
        sample(QStringLiteral("E1"), FindingType::experiment, ScoreCategory::conversion, QStringLiteral("Screenshot 1"), 0,
               Confidence::low, EditTarget::screenshots(), QStringLiteral("First frame shows settings, not the snap"),
               QStringLiteral("Your first screenshot is goal setting. The camera moment is your hook, and 4 of 5 "
                              "similar apps open on it. Worth testing, not a rule."),
               {QStringLiteral("4 of 5 pinned competitors open on the camera"),
                QStringLiteral("The photo feature first appears in screenshot 3")},
               QStringLiteral("Low confidence on purpose: creative calls need testing. Most people only see the first "
                              "three frames, and yours hide the photo trick until the last one."),
               QStringLiteral("Add to test plan"), QStringLiteral("Added to the Product Page Optimization plan."), none,
               Concession{QStringLiteral("You might be right, it's an experiment for a reason."),
                          QStringLiteral("anything really. It's a pattern, not a rule."), 0,
                          QStringLiteral("Your creative call. Removed from the plan. No score change, experiments were "
                                         "never scored."),
                          QStringLiteral("Removed from the test plan.")}),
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
