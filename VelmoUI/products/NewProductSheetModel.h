#pragma once

#include "products/NewProductText.h"

#include "ProductPlan.h"
#include "Territory.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppModel;
class ProjectRecord;

// The new-product sheet's state and rules, without its view and without the creation run: the
// prefill from a draft, the catalogue and tier loads (the tiers shown are always those of the
// group chosen last), the derived reference name and product ID, the checks behind "Save as
// draft" and "Create in App Store Connect", the screenshot intake, and the draft it saves.
class NewProductSheetModel : public QObject
{
    Q_OBJECT

public:
    using Kind = NewProductText::Kind;
    struct Option {
        QString code;
        QString label;
        QString word; // periods only: "monthly"
    };
    struct Tier {
        qint64 level = 1;
        QString label;
        bool operator==(const Tier &) const = default;
    };
    struct Group {
        QString id;
        QString name;
        bool operator==(const Group &) const = default;
    };
    struct Screenshot {
        QByteArray data;
        QString name;
    };

    [[nodiscard]] static const QList<Option> &periodOptions();
    [[nodiscard]] static const QList<Option> &trialOptions();
    [[nodiscard]] static QList<Tier> startingTiers();
    // The App Store Connect type of an in-app purchase kind; empty for a subscription.
    [[nodiscard]] static QString inAppPurchaseType(Kind kind);

    NewProductSheetModel(AppModel *app, Kind startAs, std::optional<PlanResult::Product> draft,
                         QStringList excludedAtStart, QObject *parent = nullptr);

    // --- fields ---------------------------------------------------------------------------------
    Kind kind = Kind::subscription;
    QString desc;
    QString price;
    QString trial = QStringLiteral("none");
    QString countryMode = QStringLiteral("all");
    QList<Territory> allTerritories;
    QSet<QString> included;
    bool newTerritoriesFlag = true;
    QString reviewNote;
    std::optional<Screenshot> screenshot;
    std::optional<QByteArray> fitting;
    QList<Group> groups;
    QString groupName;
    QString groupDisplay;
    QList<Tier> tiers = startingTiers();
    qint64 level = 1;

    [[nodiscard]] const QString &displayName() const { return m_displayName; }
    [[nodiscard]] const QString &reference() const { return m_reference; }
    [[nodiscard]] const QString &productID() const { return m_productID; }
    [[nodiscard]] const QString &period() const { return m_period; }
    [[nodiscard]] const QString &groupID() const { return m_groupID; }
    [[nodiscard]] bool referenceEdited() const { return m_referenceEdited; }
    [[nodiscard]] bool productIDEdited() const { return m_productIDEdited; }

    // The display name and the period derive the reference name and product ID until those are
    // edited by hand.
    void setDisplayName(const QString &text);
    void setPeriod(const QString &code);
    void setReference(const QString &text);
    void setProductID(const QString &text);
    // Another group loads its tiers.
    void setGroupID(const QString &id);

    // --- checks ---------------------------------------------------------------------------------
    [[nodiscard]] std::optional<QString> productIDProblem() const;
    // The typed price as the run would send it; none while it is not a valid price.
    [[nodiscard]] std::optional<double> typedPrice() const { return NewProductText::typedPrice(price, kind); }
    [[nodiscard]] bool canSaveDraft() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] bool isLinkedAndConnected() const;
    // Only while the mode is "except".
    [[nodiscard]] QString exclusionLine() const;
    // The territories the product is kept out of; none means sold everywhere.
    [[nodiscard]] std::optional<QStringList> excludedTerritories() const;

    // --- loads and actions ----------------------------------------------------------------------
    QCoro::Task<> loadCatalog();
    QCoro::Task<> loadTiers();
    // An image of an exact screenshot size is taken as it is; any other goes to the fit sheet.
    void takeScreenshot(const QByteArray &bytes, const QString &fileName);
    void fitDone(const QByteArray &png);
    void fitCancelled() { fitting.reset(); Q_EMIT changed(); }
    // Stores the product in the project's plan, replacing the draft it was opened on and any
    // product of the same ID; false without an open project or a store.
    bool saveDraft();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void prefill(const PlanResult::Product &draft, const QStringList &excludedAtStart);
    void deriveIDs();
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QString platform() const;

    QPointer<AppModel> m_app;
    std::optional<PlanResult::Product> m_draft;
    QStringList m_excludedAtStart;
    QString m_displayName;
    QString m_reference;
    bool m_referenceEdited = false;
    QString m_productID;
    bool m_productIDEdited = false;
    QString m_period = QStringLiteral("ONE_MONTH");
    QString m_groupID = QStringLiteral("new");
    quint64 m_tierGeneration = 0;
};
