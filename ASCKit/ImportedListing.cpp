#include "ImportedListing.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// Strict readers of one member: nullopt in the outer optional means "wrong type" (the
// whole value fails); an inner nullopt means missing or null.
template<typename T>
using Member = std::optional<std::optional<T>>;

// A missing or null member reads as absent; otherwise `convert` gives the value, or nothing
// when the member has the wrong type.
template<typename T, typename Convert>
Member<T> readMember(const QJsonObject &object, const QString &key, Convert convert)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<T>();
    std::optional<T> converted = convert(value);
    if (!converted)
        return std::nullopt;
    return converted;
}

Member<QString> readText(const QJsonObject &object, const QString &key)
{
    return readMember<QString>(object, key, [](const QJsonValue &value) -> std::optional<QString> {
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    });
}

Member<bool> readBool(const QJsonObject &object, const QString &key)
{
    return readMember<bool>(object, key, [](const QJsonValue &value) -> std::optional<bool> {
        if (!value.isBool())
            return std::nullopt;
        return value.toBool();
    });
}

Member<qint64> readInteger(const QJsonObject &object, const QString &key)
{
    return readMember<qint64>(object, key, [](const QJsonValue &value) -> std::optional<qint64> {
        if (!value.isDouble())
            return std::nullopt;
        // A fraction or a number outside 64 bits is not an integer.
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number)
            return std::nullopt;
        constexpr qint64 noValue = std::numeric_limits<qint64>::min();
        const qint64 integer = value.toInteger(noValue);
        if (integer == noValue && number != -9223372036854775808.0)
            return std::nullopt;
        return integer;
    });
}

Member<QStringList> readTexts(const QJsonObject &object, const QString &key)
{
    return readMember<QStringList>(object, key, [](const QJsonValue &value) -> std::optional<QStringList> {
        if (!value.isArray())
            return std::nullopt;
        QStringList texts;
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isString())
                return std::nullopt;
            texts.append(element.toString());
        }
        return texts;
    });
}

template<typename T>
void write(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (!value)
        return;
    if constexpr (std::is_same_v<T, QStringList>)
        object.insert(key, QJsonArray::fromStringList(*value));
    else
        object.insert(key, *value);
}

} // namespace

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
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("productID"), productID);
    object.insert(QStringLiteral("kind"), kind);
    object.insert(QStringLiteral("state"), state);
    write(object, QStringLiteral("period"), period);
    return object;
}

std::optional<ImportedListing::CommerceItem> ImportedListing::CommerceItem::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    CommerceItem item;
    const std::pair<const char *, QString *> required[] = {
        {"id", &item.id}, {"name", &item.name}, {"productID", &item.productID},
        {"kind", &item.kind}, {"state", &item.state},
    };
    for (const auto &[key, field] : required) {
        const auto text = readText(object, QLatin1String(key));
        if (!text || !*text)
            return std::nullopt;
        *field = **text;
    }
    const auto period = readText(object, QStringLiteral("period"));
    if (!period)
        return std::nullopt;
    item.period = *period;
    return item;
}

QJsonArray ImportedListing::CommerceItem::toJson(const QList<CommerceItem> &items)
{
    QJsonArray array;
    for (const CommerceItem &item : items)
        array.append(item.toJson());
    return array;
}

std::optional<QList<ImportedListing::CommerceItem>> ImportedListing::CommerceItem::listFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<CommerceItem> items;
    for (const QJsonValue &element : value.toArray()) {
        auto item = fromJson(element);
        if (!item)
            return std::nullopt;
        items.append(*item);
    }
    return items;
}

QJsonObject ImportedListing::Submission::toJson() const
{
    QJsonObject object;
    write(object, QStringLiteral("buildVersion"), buildVersion);
    write(object, QStringLiteral("buildNumber"), buildNumber);
    write(object, QStringLiteral("buildState"), buildState);
    write(object, QStringLiteral("usesNonExemptEncryption"), usesNonExemptEncryption);
    write(object, QStringLiteral("reviewContactName"), reviewContactName);
    write(object, QStringLiteral("reviewContactEmail"), reviewContactEmail);
    write(object, QStringLiteral("reviewContactPhone"), reviewContactPhone);
    write(object, QStringLiteral("demoAccountRequired"), demoAccountRequired);
    write(object, QStringLiteral("demoAccountName"), demoAccountName);
    write(object, QStringLiteral("reviewNotes"), reviewNotes);
    write(object, QStringLiteral("reviewDetailID"), reviewDetailID);
    write(object, QStringLiteral("ageRatingAnswered"), ageRatingAnswered);
    write(object, QStringLiteral("ageRatingQuestions"), ageRatingQuestions);
    write(object, QStringLiteral("ageRatingUnanswered"), ageRatingUnanswered);
    write(object, QStringLiteral("contentRights"), contentRights);
    write(object, QStringLiteral("basePrice"), basePrice);
    write(object, QStringLiteral("baseCurrency"), baseCurrency);
    write(object, QStringLiteral("availableTerritories"), availableTerritories);
    object.insert(QStringLiteral("everReleased"), everReleased);
    object.insert(QStringLiteral("isUpdate"), isUpdate);
    return object;
}

std::optional<ImportedListing::Submission> ImportedListing::Submission::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Submission submission;
    bool ok = true;
    const auto take = [&ok](auto member, auto &field) {
        if (!member)
            ok = false;
        else
            field = *member;
    };
    take(readText(object, QStringLiteral("buildVersion")), submission.buildVersion);
    take(readText(object, QStringLiteral("buildNumber")), submission.buildNumber);
    take(readText(object, QStringLiteral("buildState")), submission.buildState);
    take(readBool(object, QStringLiteral("usesNonExemptEncryption")), submission.usesNonExemptEncryption);
    take(readText(object, QStringLiteral("reviewContactName")), submission.reviewContactName);
    take(readText(object, QStringLiteral("reviewContactEmail")), submission.reviewContactEmail);
    take(readText(object, QStringLiteral("reviewContactPhone")), submission.reviewContactPhone);
    take(readBool(object, QStringLiteral("demoAccountRequired")), submission.demoAccountRequired);
    take(readText(object, QStringLiteral("demoAccountName")), submission.demoAccountName);
    take(readText(object, QStringLiteral("reviewNotes")), submission.reviewNotes);
    take(readText(object, QStringLiteral("reviewDetailID")), submission.reviewDetailID);
    take(readInteger(object, QStringLiteral("ageRatingAnswered")), submission.ageRatingAnswered);
    take(readInteger(object, QStringLiteral("ageRatingQuestions")), submission.ageRatingQuestions);
    take(readTexts(object, QStringLiteral("ageRatingUnanswered")), submission.ageRatingUnanswered);
    take(readText(object, QStringLiteral("contentRights")), submission.contentRights);
    take(readText(object, QStringLiteral("basePrice")), submission.basePrice);
    take(readText(object, QStringLiteral("baseCurrency")), submission.baseCurrency);
    take(readInteger(object, QStringLiteral("availableTerritories")), submission.availableTerritories);
    std::optional<bool> everReleased;
    std::optional<bool> isUpdate;
    take(readBool(object, QStringLiteral("everReleased")), everReleased);
    take(readBool(object, QStringLiteral("isUpdate")), isUpdate);
    if (!ok || !everReleased || !isUpdate)
        return std::nullopt;
    submission.everReleased = *everReleased;
    submission.isUpdate = *isUpdate;
    return submission;
}
