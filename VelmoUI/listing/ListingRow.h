#pragma once

#include "listing/FieldCheck.h"
#include "listing/ListingFieldKey.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One note of a row as QML reads it.
struct ListingNote {
    Q_GADGET
    QML_VALUE_TYPE(listingNote)
    // "ok", "needsWork", "missing" or "blocking".
    Q_PROPERTY(QString status READ statusName CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    FieldStatus status = FieldStatus::ok;
    QString text;

    [[nodiscard]] QString statusName() const { return rawValue(status); }
    friend bool operator==(const ListingNote &, const ListingNote &) = default;
};

// One row of a listing card: a listing field, the category, or a submission item.
struct ListingRow {
    Q_GADGET
    QML_VALUE_TYPE(listingRow)
    // A field key's raw value, "category", or a submission item's key; rows are opened by it.
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString hint MEMBER hint CONSTANT)
    // "text", "url", "pending" or "category".
    Q_PROPERTY(QString kind READ kindName CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString status READ statusName CONSTANT)
    Q_PROPERTY(QList<ListingNote> notes READ notes CONSTANT)
    // Empty when the row has no counter.
    Q_PROPERTY(QString countLabel READ countLabelOrNone CONSTANT)

public:
    // What the row edits: a text or link field, a submission item (by key), or the categories.
    class Kind
    {
    public:
        enum class Case { text, url, pending, category };

        [[nodiscard]] static Kind text(ListingFieldKey key) { return Kind(Case::text, key, {}); }
        [[nodiscard]] static Kind url(ListingFieldKey key) { return Kind(Case::url, key, {}); }
        [[nodiscard]] static Kind pending(const QString &item) { return Kind(Case::pending, {}, item); }
        [[nodiscard]] static Kind category() { return Kind(Case::category, {}, {}); }

        [[nodiscard]] Case kindCase() const { return m_case; }
        // Meaningful only for `text` and `url`.
        [[nodiscard]] ListingFieldKey fieldKey() const { return m_field; }
        // Meaningful only for `pending`.
        [[nodiscard]] const QString &item() const { return m_item; }
        [[nodiscard]] QString name() const;

        friend bool operator==(const Kind &a, const Kind &b);

    private:
        Kind(Case kindCase, ListingFieldKey field, QString item)
            : m_case(kindCase), m_field(field), m_item(std::move(item))
        {
        }

        Case m_case = Case::category;
        ListingFieldKey m_field = ListingFieldKey::name;
        QString m_item;
    };

    QString id;
    QString label;
    QString hint;
    Kind kind = Kind::category();
    QString value;
    std::optional<FieldCheck> check;
    FieldStatus status = FieldStatus::ok; // always the check's status
    std::optional<QString> countLabel;

    friend bool operator==(const ListingRow &, const ListingRow &) = default;

    [[nodiscard]] QString kindName() const { return kind.name(); }
    [[nodiscard]] QString statusName() const { return rawValue(status); }
    [[nodiscard]] QList<ListingNote> notes() const;
    [[nodiscard]] QString countLabelOrNone() const { return countLabel.value_or(QString()); }
};

// One card of the listing screen; its id is its title.
struct ListingGroup {
    Q_GADGET
    QML_VALUE_TYPE(listingGroup)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QList<ListingRow> rows MEMBER rows CONSTANT)

public:
    QString id;
    QString title;
    QList<ListingRow> rows;

    friend bool operator==(const ListingGroup &, const ListingGroup &) = default;
};
