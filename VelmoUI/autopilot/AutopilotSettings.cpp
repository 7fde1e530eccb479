/*
 * Turns the settings of a launch into JSON and back, and drafts the products a monetization choice
 * starts with. Writing builds one object key by key; reading passes each key through a
 * LenientReader that gathers failures in one flag, checked once at the end. Products go through
 * their own pair of functions, which are stricter: a missing key that the settings would tolerate
 * makes a product unreadable. The key names and raw kind strings must stay equal on both sides, or
 * saved launches stop loading or lose values.
 */
#include "autopilot/AutopilotSettings.h"

#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QUuid>

namespace {

// The keys fromJson() insists on, the same eight that toJson() writes for a product. A key added
// here makes every product saved without it unreadable, and with it the settings that hold it.
const QStringList productKeys{QStringLiteral("id"),    QStringLiteral("kind"),  QStringLiteral("period"),
                              QStringLiteral("name"),  QStringLiteral("price"), QStringLiteral("trial"),
                              QStringLiteral("quantity"), QStringLiteral("unit")};

// Reads one key leniently: missing or null keeps the default, the right type replaces it, any
// other type fails the read.
class LenientReader {
public:
    // Keeps its own QJsonObject, so the reader does not depend on the lifetime of the argument.
    explicit LenientReader(const QJsonObject &object) : m_object(object) {}

    // Stays false after the first failure, whatever is read later, so one check after the last key
    // covers them all.
    [[nodiscard]] bool ok() const { return m_ok; }

    void text(const QString &key, QString &into)
    {
        if (const QJsonValue value = present(key); !value.isUndefined())
            take(StoredJSON::toText(value), into);
    }
    // Reads into a plain string first, so the optional gets a value only on success. A missing key
    // leaves it as it was, which for a fresh settings object means no value.
    void optionalText(const QString &key, std::optional<QString> &into)
    {
        if (const QJsonValue value = present(key); !value.isUndefined()) {
            QString read;
            if (take(StoredJSON::toText(value), read))
                into = read;
        }
    }
    void flag(const QString &key, bool &into)
    {
        if (const QJsonValue value = present(key); !value.isUndefined())
            take(StoredJSON::toBoolean(value), into);
    }
    void textList(const QString &key, QStringList &into)
    {
        if (const QJsonValue value = present(key); !value.isUndefined())
            take(StoredJSON::toTextList(value), into);
    }
    // Collects into a separate map and assigns it only when every element was readable, so a
    // failure halfway leaves the target as it was. A successful read replaces the whole map
    // instead of merging into it: an empty object gives an empty map. Only the outer key gets the
    // lenient treatment of null; each element goes straight to the given read function.
    template<typename T, typename Read>
    void map(const QString &key, QMap<QString, T> &into, Read read)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return;
        if (!value.isObject()) {
            m_ok = false;
            return;
        }
        QMap<QString, T> result;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::optional<T> element = read(it.value());
            if (!element) {
                m_ok = false;
                return;
            }
            result.insert(it.key(), *element);
        }
        into = result;
    }
    // Works like map(): the list is replaced as a whole, in stored order, and one unreadable
    // product discards the entire list and fails the read.
    void products(const QString &key, QList<PlannedProduct> &into)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return;
        if (!value.isArray()) {
            m_ok = false;
            return;
        }
        QList<PlannedProduct> result;
        for (const QJsonValue &element : value.toArray()) {
            const std::optional<PlannedProduct> product = AutopilotProducts::fromJson(element);
            if (!product) {
                m_ok = false;
                return;
            }
            result.append(*product);
        }
        into = result;
    }

private:
    // The key's value, or undefined when it is missing or null.
    [[nodiscard]] QJsonValue present(const QString &key) const
    {
        // QJsonObject::value() already gives undefined for a missing key, so turning null into
        // undefined lets the callers test for one case only.
        const QJsonValue value = m_object.value(key);
        return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    }
    // The one place where a converted value is accepted or refused. On refusal the target keeps
    // its earlier value, and the result tells optionalText() whether it may assign.
    template<typename T>
    bool take(const std::optional<T> &read, T &into)
    {
        if (!read) {
            m_ok = false;
            return false;
        }
        into = *read;
        return true;
    }

    QJsonObject m_object;
    bool m_ok = true;
};

// Builds a draft with a new random id, so two calls with equal arguments still give different
// products. Period and unit are filled in for every kind, including those that do not repeat or
// count anything, and a caller wanting another period sets it afterwards.
PlannedProduct starter(PlannedProduct::Kind kind, const QString &name, const QString &price,
                       const QString &trial = QStringLiteral("none"), const QString &quantity = {})
{
    PlannedProduct product;
    product.id = QUuid::createUuid();
    product.kind = kind;
    product.period = QStringLiteral("ONE_MONTH");
    product.name = name;
    product.price = price;
    product.trial = trial;
    product.quantity = quantity;
    product.unit = QStringLiteral("credits");
    return product;
}

} // namespace

// Also the default initializer of sessionKey, so each default-constructed settings object has its
// own key and two of them do not compare equal. Reading stored settings replaces it with the saved
// key; without a saved one, every read ends up with a new key.
QString AutopilotSettings::freshSessionKey()
{
    return QStringLiteral("pilot-") + StoredJSON::uuidText(QUuid::createUuid()).left(12);
}

std::optional<QByteArray> AutopilotSettings::toJson() const
{
    QJsonObject object;
    // An absent session is written as a missing key, which fromJson() reads back as no value.
    if (sessionID)
        object.insert(QStringLiteral("sessionID"), *sessionID);
    object.insert(QStringLiteral("sessionKey"), sessionKey);
    object.insert(QStringLiteral("monetization"), monetization);
    object.insert(QStringLiteral("price"), price);
    object.insert(QStringLiteral("trial"), trial);
    // The array keeps the order of the products, which matters because planAnswers() numbers them
    // by position.
    QJsonArray productArray;
    for (const PlannedProduct &product : products)
        productArray.append(AutopilotProducts::toJson(product));
    object.insert(QStringLiteral("products"), productArray);
    object.insert(QStringLiteral("paidFeatures"), paidFeatures);
    object.insert(QStringLiteral("freeFeatures"), freeFeatures);
    QJsonObject levels;
    for (auto it = ageLevels.begin(); it != ageLevels.end(); ++it)
        levels.insert(it.key(), it.value());
    object.insert(QStringLiteral("ageLevels"), levels);
    QJsonObject flags;
    for (auto it = ageFlags.begin(); it != ageFlags.end(); ++it)
        flags.insert(it.key(), it.value());
    object.insert(QStringLiteral("ageFlags"), flags);
    object.insert(QStringLiteral("thirdPartyContent"), thirdPartyContent);
    object.insert(QStringLiteral("allCountries"), allCountries);
    object.insert(QStringLiteral("releaseType"), releaseType);
    object.insert(QStringLiteral("built"), built);
    object.insert(QStringLiteral("pushed"), pushed);
    object.insert(QStringLiteral("skipProducts"), skipProducts);
    object.insert(QStringLiteral("skipScreenshots"), skipScreenshots);
    object.insert(QStringLiteral("doneSteps"), QJsonArray::fromStringList(doneSteps));
    return StoredJSON::encode(object);
}

std::optional<AutopilotSettings> AutopilotSettings::fromJson(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return std::nullopt;
    // Starts from the defaults, so a key that is missing from an older or shorter record simply
    // keeps the value set here.
    AutopilotSettings settings;
    LenientReader read(*object);
    read.optionalText(QStringLiteral("sessionID"), settings.sessionID);
    read.text(QStringLiteral("sessionKey"), settings.sessionKey);
    read.text(QStringLiteral("monetization"), settings.monetization);
    read.text(QStringLiteral("price"), settings.price);
    read.text(QStringLiteral("trial"), settings.trial);
    read.products(QStringLiteral("products"), settings.products);
    read.text(QStringLiteral("paidFeatures"), settings.paidFeatures);
    read.text(QStringLiteral("freeFeatures"), settings.freeFeatures);
    // The same template serves both maps: the target fixes the element type, and the function
    // passed in decides which JSON values are acceptable.
    read.map(QStringLiteral("ageLevels"), settings.ageLevels, StoredJSON::toText);
    read.map(QStringLiteral("ageFlags"), settings.ageFlags, StoredJSON::toBoolean);
    read.flag(QStringLiteral("thirdPartyContent"), settings.thirdPartyContent);
    read.flag(QStringLiteral("allCountries"), settings.allCountries);
    read.text(QStringLiteral("releaseType"), settings.releaseType);
    read.flag(QStringLiteral("built"), settings.built);
    read.flag(QStringLiteral("pushed"), settings.pushed);
    read.flag(QStringLiteral("skipProducts"), settings.skipProducts);
    read.flag(QStringLiteral("skipScreenshots"), settings.skipScreenshots);
    read.textList(QStringLiteral("doneSteps"), settings.doneSteps);
    // The reads above continue past a failure, so the settings may be partly filled at this point.
    // They are dropped instead of returned, and the caller gets all or nothing.
    if (!read.ok())
        return std::nullopt;
    return settings;
}

namespace AutopilotProducts {

// These strings are the stored form of a kind. Changing one makes products saved with the old
// string unreadable, because kindFromRaw() compares against them.
QString rawValue(PlannedProduct::Kind kind)
{
    switch (kind) {
    case PlannedProduct::Kind::subscription:
        return QStringLiteral("subscription");
    case PlannedProduct::Kind::unlock:
        return QStringLiteral("unlock");
    case PlannedProduct::Kind::consumable:
        return QStringLiteral("consumable");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can point out a kind without a case.
    return {};
}

// Searches by calling rawValue(), so the spellings live in one place. A new kind must still be
// added to this list, or it could be written but not read. The match is exact: "Subscription" with
// a capital gives nothing.
std::optional<PlannedProduct::Kind> kindFromRaw(const QString &raw)
{
    for (const PlannedProduct::Kind kind :
         {PlannedProduct::Kind::subscription, PlannedProduct::Kind::unlock, PlannedProduct::Kind::consumable}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QJsonObject toJson(const PlannedProduct &product)
{
    return QJsonObject{{QStringLiteral("id"), StoredJSON::uuidText(product.id)},
                       {QStringLiteral("kind"), rawValue(product.kind)},
                       {QStringLiteral("period"), product.period},
                       {QStringLiteral("name"), product.name},
                       {QStringLiteral("price"), product.price},
                       {QStringLiteral("trial"), product.trial},
                       {QStringLiteral("quantity"), product.quantity},
                       {QStringLiteral("unit"), product.unit}};
}

std::optional<PlannedProduct> fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    QMap<QString, QString> texts;
    // All eight values are first read as text, price and quantity included, so the assignments
    // further down cannot meet a missing entry.
    for (const QString &key : productKeys) {
        const std::optional<QString> text = StoredJSON::toText(object.value(key));
        if (!text)
            return std::nullopt;
        texts.insert(key, *text);
    }
    const std::optional<QUuid> id = StoredJSON::uuidFromText(texts.value(QStringLiteral("id")));
    const std::optional<PlannedProduct::Kind> kind = kindFromRaw(texts.value(QStringLiteral("kind")));
    // Id and kind must be more than text: a product with an unknown kind is refused here, not
    // given a default one.
    if (!id || !kind)
        return std::nullopt;
    PlannedProduct product;
    product.id = *id;
    product.kind = *kind;
    product.period = texts.value(QStringLiteral("period"));
    product.name = texts.value(QStringLiteral("name"));
    product.price = texts.value(QStringLiteral("price"));
    product.trial = texts.value(QStringLiteral("trial"));
    product.quantity = texts.value(QStringLiteral("quantity"));
    product.unit = texts.value(QStringLiteral("unit"));
    return product;
}

QList<PlannedProduct> starterProducts(const QString &monetization)
{
    using Kind = PlannedProduct::Kind;
    if (monetization == QLatin1String("subscription")) {
        // The yearly draft needs its own variable because starter() sets ONE_MONTH. It is built
        // first but listed second, so the result is Monthly at 4.99, then Yearly at 29.99, both
        // with a one-week trial.
        PlannedProduct yearly = starter(Kind::subscription, QStringLiteral("Yearly"), QStringLiteral("29.99"),
                                        QStringLiteral("ONE_WEEK"));
        yearly.period = QStringLiteral("ONE_YEAR");
        return {starter(Kind::subscription, QStringLiteral("Monthly"), QStringLiteral("4.99"), QStringLiteral("ONE_WEEK")),
                yearly};
    }
    if (monetization == QLatin1String("unlock"))
        return {starter(Kind::unlock, QStringLiteral("Lifetime unlock"), QStringLiteral("9.99"))};
    // The choice is spelled "consumables" while the kind's raw value is "consumable". The two
    // drafts have no name and differ in price and quantity: 100 credits at 0.99 and 500 credits at
    // 3.99.
    if (monetization == QLatin1String("consumables"))
        return {starter(Kind::consumable, {}, QStringLiteral("0.99"), QStringLiteral("none"), QStringLiteral("100")),
                starter(Kind::consumable, {}, QStringLiteral("3.99"), QStringLiteral("none"), QStringLiteral("500"))};
    return {};
}

} // namespace AutopilotProducts
