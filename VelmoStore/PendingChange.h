#pragma once

#include "listing/ListingFieldKey.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

// Something done on this computer that App Store Connect does not have yet.
struct PendingChange
{
    // What is changed. Two kinds are equal when they are the same case with equal payloads.
    class Kind
    {
    public:
        enum class Case { field, newLocale, uploadScreenshot, reorderScreenshots, deleteScreenshot, staged };

        [[nodiscard]] static Kind field(ListingFieldKey key);
        [[nodiscard]] static Kind newLocale();
        [[nodiscard]] static Kind uploadScreenshot(const QUuid &screenshotID);
        [[nodiscard]] static Kind reorderScreenshots(const QString &setID);
        [[nodiscard]] static Kind deleteScreenshot(const QUuid &screenshotID);
        [[nodiscard]] static Kind staged(const QString &stagedWriteID);

        [[nodiscard]] Case kindCase() const { return m_case; }
        // Payloads; each is meaningful only for its own case.
        [[nodiscard]] ListingFieldKey fieldKey() const { return m_field; }
        [[nodiscard]] QUuid screenshotID() const { return m_screenshotID; }
        [[nodiscard]] QString setID() const { return m_text; }
        [[nodiscard]] QString stagedWriteID() const { return m_text; }

        friend bool operator==(const Kind &a, const Kind &b);

    private:
        [[nodiscard]] static Kind withScreenshot(Case kindCase, const QUuid &screenshotID);
        [[nodiscard]] static Kind withText(Case kindCase, const QString &text);

        Case m_case = Case::newLocale;
        ListingFieldKey m_field = ListingFieldKey::name;
        QUuid m_screenshotID;
        QString m_text;
    };

    QString id;
    Kind kind;
    std::optional<QString> locale;
    QString label;
    QString before;
    QString after;
    std::optional<QString> lockedReason;
    QString destination;

    bool operator==(const PendingChange &) const = default;
};

[[nodiscard]] size_t qHash(const PendingChange::Kind &kind, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PendingChange &change, size_t seed = 0) noexcept;
