#include "listing/ListingRows.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "distribution/DistributionModel.h"

#include "ImportedSubmission.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StagedWrite.h"
#include "StateWording.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingRules.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QHash>

#include <algorithm>

QString ListingRow::Kind::name() const
{
    switch (m_case) {
    case Case::text: return QStringLiteral("text");
    case Case::url: return QStringLiteral("url");
    case Case::pending: return QStringLiteral("pending");
    case Case::category: return QStringLiteral("category");
    }
    return {};
}

bool operator==(const ListingRow::Kind &a, const ListingRow::Kind &b)
{
    if (a.m_case != b.m_case)
        return false;
    switch (a.m_case) {
    case ListingRow::Kind::Case::text:
    case ListingRow::Kind::Case::url: return a.m_field == b.m_field;
    case ListingRow::Kind::Case::pending: return a.m_item == b.m_item;
    case ListingRow::Kind::Case::category: return true;
    }
    return false;
}

QList<ListingNote> ListingRow::notes() const
{
    QList<ListingNote> out;
    if (check) {
        for (const FieldNote &note : check->notes)
            out.append(ListingNote{.status = note.status, .text = note.text});
    }
    return out;
}

namespace ListingRows {

namespace {

struct PendingItem {
    QString label;
    QString hint;
    QString explanation; // while the project holds no submission facts
};

struct Card {
    QString title;
    QList<ListingRow::Kind> rows;
};

using K = ListingFieldKey;
using Kind = ListingRow::Kind;

const QList<Card> &cards()
{
    static const QList<Card> table = {
        {QStringLiteral("Search & discovery"), {Kind::text(K::name), Kind::text(K::subtitle), Kind::text(K::keywords), Kind::category()}},
        {QStringLiteral("Product page"), {Kind::text(K::promotionalText), Kind::text(K::description), Kind::text(K::whatsNew)}},
        {QStringLiteral("Links \u00B7 checked over HTTP"),
         {Kind::url(K::supportURL), Kind::url(K::privacyPolicyURL), Kind::url(K::marketingURL)}},
        {QStringLiteral("Pricing & availability"), {Kind::pending(QStringLiteral("price"))}},
        {QStringLiteral("Ratings, privacy & App Review"),
         {Kind::pending(QStringLiteral("age")), Kind::pending(QStringLiteral("appPrivacy")),
          Kind::pending(QStringLiteral("review")), Kind::text(K::copyright)}},
        {QStringLiteral("Build & compliance"),
         {Kind::pending(QStringLiteral("build")), Kind::pending(QStringLiteral("exportCompliance")),
          Kind::pending(QStringLiteral("contentRights"))}},
    };
    return table;
}

const QHash<QString, PendingItem> &pendingItems()
{
    static const QHash<QString, PendingItem> table = {
        {QStringLiteral("price"),
         {QStringLiteral("Price & availability"), QStringLiteral("Unset blocks submission"),
          QStringLiteral("Set after you connect App Store Connect. An unset price blocks submission.")}},
        {QStringLiteral("age"),
         {QStringLiteral("Age rating"), QStringLiteral("Questionnaire \u00B7 via API"),
          QStringLiteral("The age-rating questionnaire arrives with the App Store Connect connection.")}},
        {QStringLiteral("appPrivacy"),
         {QStringLiteral("App Privacy label"), QStringLiteral("Nutrition label \u00B7 guided"),
          QStringLiteral("Velmo will read PrivacyInfo.xcprivacy and draft answers for you to confirm in App Store "
                         "Connect.")}},
        {QStringLiteral("review"),
         {QStringLiteral("App Review info"), QStringLiteral("Demo account + notes"),
          QStringLiteral("Contact, demo account and notes for App Review. The demo password will live in the keychain "
                         "only.")}},
        {QStringLiteral("build"),
         {QStringLiteral("Build"), QStringLiteral("Required to submit"),
          QStringLiteral("Attach a processed build once App Store Connect is connected.")}},
        {QStringLiteral("exportCompliance"),
         {QStringLiteral("Export compliance"), QStringLiteral("Encryption \u00B7 via API"),
          QStringLiteral("Encryption declaration, answered once per build.")}},
        {QStringLiteral("contentRights"),
         {QStringLiteral("Content rights"), QStringLiteral("Third-party content"),
          QStringLiteral("Declare whether the app shows third-party content.")}},
    };
    return table;
}

// The questionnaire's labels, as the availability screen asks them.
const QHash<QString, QString> &ageQuestions()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> labels;
        for (const auto *questions : {&DistributionModel::levelQuestions(), &DistributionModel::yesNoQuestions()}) {
            for (const DistributionModel::Question &question : *questions)
                labels.insert(question.key, question.label);
        }
        return labels;
    }();
    return table;
}

const QString dot = QStringLiteral(" \u00B7 ");

FieldStatus greater(FieldStatus a, FieldStatus b)
{
    return rank(a) >= rank(b) ? a : b;
}

// A contact text that is only blanks gives App Review nothing to reach.
bool isGiven(const std::optional<QString> &text)
{
    return text && !Text::trimmed(*text).isEmpty();
}

ListingRow fieldRow(ListingFieldKey key, const Kind &kind, const ListingContext &context, bool primary,
                    const QMap<QString, URLHealth> &health, const QList<Finding> &findings)
{
    const FieldSpec &spec = FieldCatalog::spec(key);
    FieldCheck check = ListingRules::check(key, context);
    const QString text = context.value(key);

    if (spec.isURL && !text.isEmpty()) {
        const auto found = health.constFind(text);
        if (found != health.constEnd() && found->isUnchecked()) {
            check.notes.append({FieldStatus::ok, found->summary() + QStringLiteral(".")});
        } else if (found != health.constEnd() && !found->isHealthy()) {
            // As in the audit: a failing link blocks only a field the listing needs.
            const FieldStatus status = spec.required ? FieldStatus::blocking : FieldStatus::needsWork;
            check.notes.append({status, found->summary() + QStringLiteral(". App Review will open this link.")});
            check.status = greater(check.status, status);
        }
    }
    if (primary) {
        const EditTarget target = EditTarget::field(key);
        for (const Finding &finding : findings) {
            if (!finding.target || !(*finding.target == target) || finding.type == FindingType::experiment
                || finding.points <= 0)
                continue;
            const FieldStatus status = finding.type == FindingType::blocking ? FieldStatus::blocking : FieldStatus::needsWork;
            check.notes.append({status, QStringLiteral("Audit: ") + finding.title + QStringLiteral(". ") + finding.detail});
            check.status = greater(check.status, status);
        }
    }
    std::optional<QString> countLabel;
    if (spec.limit && key != ListingFieldKey::copyright && !spec.isURL)
        countLabel = QString::number(spec.length(text)) + QLatin1Char('/') + QString::number(*spec.limit);

    return ListingRow{
        .id = rawValue(key),
        .label = spec.label,
        .hint = spec.hint,
        .kind = kind,
        .value = text.isEmpty() ? QStringLiteral("Empty") : text,
        .check = check,
        .status = check.status,
        .countLabel = countLabel,
    };
}

ListingRow singleNoteRow(const QString &id, const QString &label, const QString &hint, const Kind &kind,
                         const QString &value, FieldStatus status, const QString &note)
{
    return ListingRow{
        .id = id,
        .label = label,
        .hint = hint,
        .kind = kind,
        .value = value,
        .check = FieldCheck{.key = ListingFieldKey::category, .status = status, .notes = {{status, note}}, .length = 0,
                            .limit = std::nullopt},
        .status = status,
        .countLabel = std::nullopt,
    };
}

ListingRow categoryRow(const ListingContext &context, const ProjectRecord &project)
{
    const QString text = context.value(ListingFieldKey::category);
    const bool secondary = project.secondaryCategory().has_value();
    FieldStatus status = FieldStatus::ok;
    QString note = QStringLiteral("Primary and secondary set.");
    if (!project.primaryCategory()) {
        status = FieldStatus::missing;
        note = QStringLiteral("Pick a primary category.");
    } else if (!secondary) {
        status = FieldStatus::needsWork;
        note = QStringLiteral("No secondary category. A second one is free extra browse placement.");
    }
    QString value = QStringLiteral("Not set");
    if (!text.isEmpty())
        value = secondary ? text : text + QStringLiteral(" \u00B7 2nd: none");
    return singleNoteRow(QStringLiteral("category"), QStringLiteral("Category"), QStringLiteral("Primary + secondary"),
                         Kind::category(), value, status, note);
}

// The facts and staged writes the pending rows read, each read once per build.
struct SubmissionFacts {
    std::optional<ImportedListing::Submission> submission;
    std::optional<StagedWrite> reviewInfo;
    std::optional<StagedWrite> ageRating;
};

ListingRow pendingRow(const QString &item, ProjectRecord &project, const SubmissionFacts &facts)
{
    const PendingItem &entry = pendingItems()[item];
    const Kind kind = Kind::pending(item);
    const auto row = [&](const QString &value, FieldStatus status, const QString &note) {
        return singleNoteRow(item, entry.label, entry.hint, kind, value, status, note);
    };
    if (!facts.submission)
        return row(QStringLiteral("Not set yet"), FieldStatus::missing, entry.explanation);

    std::optional<StagedWrite> staged;
    if (item == QLatin1String("review"))
        staged = facts.reviewInfo;
    else if (item == QLatin1String("age"))
        staged = facts.ageRating;

    if (item == QLatin1String("appPrivacy") && project.privacyLabelConfirmedAt()) {
        return row(QStringLiteral("Published \u00B7 marked ") + LocaleNames::mediumDate(*project.privacyLabelConfirmedAt()),
                   FieldStatus::ok,
                   QStringLiteral("You marked the App Privacy label as published. Update it in App Store Connect if the "
                                  "data your app collects changes."));
    }
    if (staged) {
        return row(staged->after, FieldStatus::ok,
                   QStringLiteral("Saved on this computer. Sent to App Store Connect with your other changes from "
                                  "Preview & apply."));
    }
    const ComplianceRow state = complianceRows(item, *facts.submission);
    return row(state.value, state.status, state.note);
}

ComplianceRow priceRow(const ImportedListing::Submission &s)
{
    if (!s.basePrice)
        return {QStringLiteral("Not set"), FieldStatus::missing,
                QStringLiteral("No price schedule in App Store Connect. An unset price blocks submission.")};
    const std::optional<double> amount = Text::parseDouble(*s.basePrice);
    const QString price = amount && *amount != 0.0
                            ? Text::trimmed(s.baseCurrency.value_or(QString()) + QLatin1Char(' ') + *s.basePrice)
                            : QStringLiteral("Free");
    if (!s.availableTerritories)
        return {price, FieldStatus::ok, QStringLiteral("Set in App Store Connect.")};
    if (*s.availableTerritories == 0)
        return {price + QStringLiteral(" \u00B7 not available anywhere"), FieldStatus::blocking,
                QStringLiteral("Priced, but not available in any territory.")};
    const QString count = QString::number(*s.availableTerritories);
    return {price + dot + count + QStringLiteral(" territories"), FieldStatus::ok,
            QStringLiteral("Set in App Store Connect, available in ") + count + QStringLiteral(" territories.")};
}

ComplianceRow ageRow(const ImportedListing::Submission &s)
{
    if (!s.ageRatingQuestions || !s.ageRatingAnswered)
        return {QStringLiteral("Not answered"), FieldStatus::missing, QStringLiteral("No age-rating declaration yet.")};
    const qint64 questions = *s.ageRatingQuestions;
    const qint64 answered = *s.ageRatingAnswered;
    if (answered >= questions)
        return {QStringLiteral("Questionnaire complete"), FieldStatus::ok,
                QStringLiteral("All ") + QString::number(questions) + QStringLiteral(" age-rating questions answered.")};
    const qint64 open = questions - answered;
    QStringList entries;
    for (const QString &code : s.ageRatingUnanswered.value_or(QStringList()))
        entries.append(QStringLiteral("\u201C") + ageQuestionPhrase(code) + QStringLiteral("\u201D"));
    const QString list = entries.isEmpty()
                           ? Phrase::counted(open, u"question")
                           : entries.join(QStringLiteral(", "));
    return {QString::number(answered) + QStringLiteral(" of ") + QString::number(questions) + QStringLiteral(" answered"),
            FieldStatus::missing,
            QStringLiteral("Not answered yet: ") + list
                + QStringLiteral(". Apple added questions to the age rating in 2025; your live version is fine, but your "
                                 "next update can't be submitted until ")
                + (open == 1 ? QStringLiteral("it's") : QStringLiteral("they're")) + QStringLiteral(" answered.")};
}

ComplianceRow reviewRow(const ImportedListing::Submission &s)
{
    const bool hasName = isGiven(s.reviewContactName);
    const bool hasEmail = isGiven(s.reviewContactEmail);
    if (!hasName && !hasEmail)
        return {QStringLiteral("Not set"), FieldStatus::missing,
                QStringLiteral("App Review needs a contact name, email and phone.")};
    if (s.demoAccountRequired.value_or(false) && !isGiven(s.demoAccountName))
        return {hasName ? *s.reviewContactName : QStringLiteral("Contact set"), FieldStatus::needsWork,
                QStringLiteral("Demo account marked required, but no demo username is set.")};
    QStringList shown;
    if (hasName)
        shown.append(*s.reviewContactName);
    if (hasEmail)
        shown.append(*s.reviewContactEmail);
    QStringList missing;
    if (!hasName)
        missing.append(QStringLiteral("name"));
    if (!hasEmail)
        missing.append(QStringLiteral("email"));
    if (!isGiven(s.reviewContactPhone))
        missing.append(QStringLiteral("phone"));
    if (!missing.isEmpty())
        return {shown.join(dot), FieldStatus::needsWork,
                QStringLiteral("Review contact is missing: ") + missing.join(QStringLiteral(", ")) + QLatin1Char('.')};
    QString note = QStringLiteral("Contact set");
    if (isGiven(s.demoAccountName))
        note += QStringLiteral(", demo account ") + *s.demoAccountName;
    return {shown.join(dot), FieldStatus::ok, note + QLatin1Char('.')};
}

ComplianceRow buildRow(const ImportedListing::Submission &s)
{
    if (!s.buildNumber)
        return {QStringLiteral("No build attached"), FieldStatus::missing,
                QStringLiteral("Attach a processed build to this version before submitting.")};
    const QString words = s.buildState ? StateWording::stateTitle(*s.buildState) : QString();
    const bool valid = !s.buildState || *s.buildState == QLatin1String("VALID");
    QString value = s.buildVersion.value_or(QString()) + QStringLiteral(" (") + *s.buildNumber + QLatin1Char(')');
    if (!words.isEmpty())
        value += dot + words;
    if (valid)
        return {value, FieldStatus::ok, QStringLiteral("Build ") + *s.buildNumber + QStringLiteral(" is attached.")};
    return {value, FieldStatus::needsWork,
            QStringLiteral("Build ") + *s.buildNumber + QStringLiteral(" is ") + Text::lowered(words) + QLatin1Char('.')};
}

ComplianceRow exportRow(const ImportedListing::Submission &s)
{
    if (!s.buildNumber)
        return {QStringLiteral("Needs a build"), FieldStatus::missing, QStringLiteral("Answered per build. Attach a build first.")};
    if (!s.usesNonExemptEncryption)
        return {QStringLiteral("Not answered"), FieldStatus::missing,
                QStringLiteral("Export compliance isn't answered for this build. Set ITSAppUsesNonExemptEncryption in "
                               "Info.plist to skip the question.")};
    return {*s.usesNonExemptEncryption ? QStringLiteral("Uses non-exempt encryption")
                                       : QStringLiteral("No non-exempt encryption"),
            FieldStatus::ok, QStringLiteral("Answered for this build.")};
}

ComplianceRow contentRightsRow(const ImportedListing::Submission &s)
{
    if (!s.contentRights)
        return {QStringLiteral("Not answered"), FieldStatus::missing,
                QStringLiteral("Declare whether the app shows third-party content.")};
    return {*s.contentRights == QLatin1String("USES_THIRD_PARTY_CONTENT") ? QStringLiteral("Uses third-party content")
                                                                          : QStringLiteral("No third-party content"),
            FieldStatus::ok, QStringLiteral("Declared.")};
}

} // namespace

QString ageQuestionPhrase(const QString &code)
{
    return ageQuestions().value(code, code);
}

ComplianceRow complianceRows(const QString &item, const ImportedListing::Submission &submission)
{
    if (item == QLatin1String("price"))
        return priceRow(submission);
    if (item == QLatin1String("age"))
        return ageRow(submission);
    if (item == QLatin1String("appPrivacy")) {
        if (submission.everReleased)
            return {QStringLiteral("Published"), FieldStatus::ok,
                    QStringLiteral("Apple's API can't read App Privacy labels. This app has been released, so they were "
                                   "published; review them in App Store Connect.")};
        return {QStringLiteral("Check in App Store Connect"), FieldStatus::needsWork,
                QStringLiteral("Apple's API can't read or write App Privacy labels. Confirm they're published in App "
                               "Store Connect before submitting.")};
    }
    if (item == QLatin1String("review"))
        return reviewRow(submission);
    if (item == QLatin1String("build"))
        return buildRow(submission);
    if (item == QLatin1String("exportCompliance"))
        return exportRow(submission);
    if (item == QLatin1String("contentRights"))
        return contentRightsRow(submission);
    return {QStringLiteral("\u2014"), FieldStatus::missing, QString()};
}

QList<ListingGroup> build(ProjectStore &store, ProjectRecord *project, const QString &localeCode,
                          const QMap<QString, URLHealth> &health, const QList<Finding> &findings)
{
    if (!project)
        return {};
    const ListingContext context = store.listingContext(project, localeCode);
    const bool primary = localeCode == project->primaryLocale();
    SubmissionFacts facts{.submission = importedSubmission(*project), .reviewInfo = {}, .ageRating = {}};
    if (facts.submission) {
        const StagedWriteList staged = StagedWriteList::decode(project->stagedData());
        facts.reviewInfo = staged.find(QStringLiteral("review-info"));
        facts.ageRating = staged.find(QStringLiteral("age-rating"));
    }

    QList<ListingGroup> groups;
    groups.reserve(cards().size());
    for (const Card &card : cards()) {
        ListingGroup group{.id = card.title, .title = card.title, .rows = {}};
        group.rows.reserve(card.rows.size());
        for (const Kind &kind : card.rows) {
            switch (kind.kindCase()) {
            case Kind::Case::text:
            case Kind::Case::url:
                group.rows.append(fieldRow(kind.fieldKey(), kind, context, primary, health, findings));
                break;
            case Kind::Case::category:
                group.rows.append(categoryRow(context, *project));
                break;
            case Kind::Case::pending:
                group.rows.append(pendingRow(kind.item(), *project, facts));
                break;
            }
        }
        groups.append(std::move(group));
    }
    return groups;
}

QList<FieldStatus> statuses(const QList<ListingGroup> &groups)
{
    QList<FieldStatus> out;
    for (const ListingGroup &group : groups) {
        for (const ListingRow &row : group.rows)
            out.append(row.status);
    }
    return out;
}

QStringList localeCodes(ProjectRecord &project)
{
    const QString primary = project.primaryLocale();
    QStringList others;
    bool hasPrimary = false;
    for (LocaleRecord *locale : project.locales()) {
        if (locale->code() == primary)
            hasPrimary = true;
        else
            others.append(locale->code());
    }
    std::sort(others.begin(), others.end(), [](const QString &a, const QString &b) { return Text::compareCodePoints(a, b) < 0; });
    if (hasPrimary)
        others.prepend(primary);
    return others;
}

} // namespace ListingRows
