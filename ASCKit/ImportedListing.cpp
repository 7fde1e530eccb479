#include "ImportedListing.h"

#include "json/StoredJSON.h"

#include <QJsonValue>

#include <cmath>


std::optional<QUrl> ImportedListing::Screenshot::imageURL(std::optional<qint64> askedWidth, const QString &format) const
{
    if (!templateURL)
        return std::nullopt;
    qint64 usedWidth = width;
    qint64 usedHeight = height;
    if (askedWidth) {
        usedWidth = *askedWidth;
        const double scaled = std::round(double(height) * double(*askedWidth) / double(std::max<qint64>(width, 1)));
        // 2^63 itself does not fit.
        if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
            return std::nullopt;
        usedHeight = qint64(scaled);
    }
    QString text = *templateURL;
    text.replace(QStringLiteral("{w}"), QString::number(usedWidth));
    text.replace(QStringLiteral("{h}"), QString::number(usedHeight));
    text.replace(QStringLiteral("{f}"), format);
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QJsonObject ImportedListing::CommerceItem::toJson() const
{
    StoredJSON::Writer w;
    w.text(QStringLiteral("id"), id)
        .text(QStringLiteral("name"), name)
        .text(QStringLiteral("productID"), productID)
        .text(QStringLiteral("kind"), kind)
        .text(QStringLiteral("state"), state)
        .optionalText(QStringLiteral("period"), period);
    return w.object();
}

StoredJSON::Decoded<ImportedListing::CommerceItem> ImportedListing::CommerceItem::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("commerce"));
    CommerceItem item;
    item.id = r.text(QStringLiteral("id"));
    item.name = r.text(QStringLiteral("name"));
    item.productID = r.text(QStringLiteral("productID"));
    item.kind = r.text(QStringLiteral("kind"));
    item.state = r.text(QStringLiteral("state"));
    item.period = r.optionalText(QStringLiteral("period"));
    return r.finish(std::move(item));
}

QJsonArray ImportedListing::CommerceItem::toJson(const QList<CommerceItem> &items)
{
    QJsonArray array;
    for (const CommerceItem &item : items)
        array.append(item.toJson());
    return array;
}

StoredJSON::Decoded<QList<ImportedListing::CommerceItem>> ImportedListing::CommerceItem::listFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return StoredJSON::DecodingError{StoredJSON::DecodingError::Kind::typeMismatch, {},
                                         QStringLiteral("Expected to decode an array.")};
    QList<CommerceItem> items;
    for (const QJsonValue &element : value.toArray()) {
        auto item = fromJson(element);
        if (!item)
            return item.error();
        items.append(std::move(item).value());
    }
    return items;
}

QJsonObject ImportedListing::Submission::toJson() const
{
    StoredJSON::Writer w;
    w.optionalText(QStringLiteral("buildVersion"), buildVersion)
        .optionalText(QStringLiteral("buildNumber"), buildNumber)
        .optionalText(QStringLiteral("buildState"), buildState)
        .optionalBoolean(QStringLiteral("usesNonExemptEncryption"), usesNonExemptEncryption)
        .optionalText(QStringLiteral("reviewContactName"), reviewContactName)
        .optionalText(QStringLiteral("reviewContactEmail"), reviewContactEmail)
        .optionalText(QStringLiteral("reviewContactPhone"), reviewContactPhone)
        .optionalBoolean(QStringLiteral("demoAccountRequired"), demoAccountRequired)
        .optionalText(QStringLiteral("demoAccountName"), demoAccountName)
        .optionalText(QStringLiteral("reviewNotes"), reviewNotes)
        .optionalText(QStringLiteral("reviewDetailID"), reviewDetailID)
        .optionalInteger(QStringLiteral("ageRatingAnswered"), ageRatingAnswered)
        .optionalInteger(QStringLiteral("ageRatingQuestions"), ageRatingQuestions)
        .optionalTextList(QStringLiteral("ageRatingUnanswered"), ageRatingUnanswered)
        .optionalText(QStringLiteral("contentRights"), contentRights)
        .optionalText(QStringLiteral("basePrice"), basePrice)
        .optionalText(QStringLiteral("baseCurrency"), baseCurrency)
        .optionalInteger(QStringLiteral("availableTerritories"), availableTerritories)
        .boolean(QStringLiteral("everReleased"), everReleased)
        .boolean(QStringLiteral("isUpdate"), isUpdate);
    return w.object();
}

StoredJSON::Decoded<ImportedListing::Submission> ImportedListing::Submission::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("submission"));
    Submission submission;
    submission.buildVersion = r.optionalText(QStringLiteral("buildVersion"));
    submission.buildNumber = r.optionalText(QStringLiteral("buildNumber"));
    submission.buildState = r.optionalText(QStringLiteral("buildState"));
    submission.usesNonExemptEncryption = r.optionalBoolean(QStringLiteral("usesNonExemptEncryption"));
    submission.reviewContactName = r.optionalText(QStringLiteral("reviewContactName"));
    submission.reviewContactEmail = r.optionalText(QStringLiteral("reviewContactEmail"));
    submission.reviewContactPhone = r.optionalText(QStringLiteral("reviewContactPhone"));
    submission.demoAccountRequired = r.optionalBoolean(QStringLiteral("demoAccountRequired"));
    submission.demoAccountName = r.optionalText(QStringLiteral("demoAccountName"));
    submission.reviewNotes = r.optionalText(QStringLiteral("reviewNotes"));
    submission.reviewDetailID = r.optionalText(QStringLiteral("reviewDetailID"));
    submission.ageRatingAnswered = r.optionalInteger(QStringLiteral("ageRatingAnswered"));
    submission.ageRatingQuestions = r.optionalInteger(QStringLiteral("ageRatingQuestions"));
    submission.ageRatingUnanswered = r.optionalTextList(QStringLiteral("ageRatingUnanswered"));
    submission.contentRights = r.optionalText(QStringLiteral("contentRights"));
    submission.basePrice = r.optionalText(QStringLiteral("basePrice"));
    submission.baseCurrency = r.optionalText(QStringLiteral("baseCurrency"));
    submission.availableTerritories = r.optionalInteger(QStringLiteral("availableTerritories"));
    submission.everReleased = r.boolean(QStringLiteral("everReleased"));
    submission.isUpdate = r.boolean(QStringLiteral("isUpdate"));
    return r.finish(std::move(submission));
}
