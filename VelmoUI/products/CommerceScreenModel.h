#pragma once

#include "products/CommerceDetailPanelModel.h"
#include "products/NewProductSheetModel.h"
#include "products/PlanFlowModel.h"

#include "ImportedListing.h"
#include "ProductPlan.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// One product of the list.
struct ProductRow {
    Q_GADGET
    QML_VALUE_TYPE(productRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    // The product ID, and its period when it has one.
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString chip MEMBER chip CONSTANT)
    // "success", "accent", "warning", "danger" or "mute".
    Q_PROPERTY(QString chipTone MEMBER chipTone CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString id;
    QString name;
    QString detail;
    QString icon;
    QString chip;
    QString chipTone;
    bool selected = false;

    friend bool operator==(const ProductRow &, const ProductRow &) = default;
};

// One product of the stored plan.
struct DraftRow {
    Q_GADGET
    QML_VALUE_TYPE(draftRow)
    Q_PROPERTY(QString productID MEMBER productID CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString priceLine MEMBER priceLine CONSTANT)
    Q_PROPERTY(QStringList problems MEMBER problems CONSTANT)
    // "none" (kept as it is) or "open" with the set-up button and the deletion.
    Q_PROPERTY(QString trailing MEMBER trailing CONSTANT)
    Q_PROPERTY(QString setUpTitle MEMBER setUpTitle CONSTANT)

public:
    QString productID;
    QString title;
    QString description;
    QString priceLine;
    QStringList problems;
    QString trailing;
    QString setUpTitle;

    friend bool operator==(const DraftRow &, const DraftRow &) = default;
};

// The products screen: the open project's in-app purchases and subscriptions as the last import
// stored them, the detail panel of the picked one, and the stored plan's drafts. It reads local
// data only; what the panel and the sheets change comes back through the store.
class CommerceScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString planButtonTitle READ planButtonTitle NOTIFY changed)
    Q_PROPERTY(QString planTooltip READ planTooltip CONSTANT)
    // Empty: no line.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)
    Q_PROPERTY(QList<ProductRow> subscriptions READ subscriptionRows NOTIFY changed)
    Q_PROPERTY(QList<ProductRow> oneTime READ oneTimeRows NOTIFY changed)
    Q_PROPERTY(bool showsDrafts READ showsDrafts NOTIFY changed)
    Q_PROPERTY(QString draftsTitle READ draftsTitle NOTIFY changed)
    Q_PROPERTY(QStringList rationale READ rationale NOTIFY changed)
    Q_PROPERTY(QList<DraftRow> drafts READ drafts NOTIFY changed)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(CommerceDetailPanelModel *panel READ panel CONSTANT)
    // The sheets the page hosts: the plan flow, a new product of a kind, a draft's set-up.
    Q_PROPERTY(bool planning READ planning NOTIFY sheetsChanged)
    Q_PROPERTY(QString newProduct READ newProduct NOTIFY sheetsChanged)
    Q_PROPERTY(QString settingUp READ settingUp NOTIFY sheetsChanged)
    // The open new-product sheet, for a kind or on a draft; none while neither is chosen.
    Q_PROPERTY(NewProductSheetModel *productSheet READ productSheet NOTIFY sheetsChanged)
    // The open plan flow; none while planning is off.
    Q_PROPERTY(PlanFlowModel *planFlow READ planFlow NOTIFY sheetsChanged)

public:
    explicit CommerceScreenModel(QObject *parent = nullptr);
    ~CommerceScreenModel() override;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool available() const;
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QList<ImportedListing::CommerceItem> items() const;
    [[nodiscard]] std::optional<PlanResult> plan() const;
    // The product the panel shows: the picked one, else the first stored.
    [[nodiscard]] std::optional<ImportedListing::CommerceItem> shownItem() const;

    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString planButtonTitle() const;
    [[nodiscard]] static QString planTooltip();
    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool hasItems() const { return !items().isEmpty(); }
    [[nodiscard]] QString emptyNote() const;
    [[nodiscard]] QList<ProductRow> subscriptionRows() const;
    [[nodiscard]] QList<ProductRow> oneTimeRows() const;
    [[nodiscard]] bool showsDrafts() const;
    [[nodiscard]] QString draftsTitle() const;
    [[nodiscard]] QStringList rationale() const;
    [[nodiscard]] QList<DraftRow> drafts() const;
    [[nodiscard]] static QString note();
    [[nodiscard]] CommerceDetailPanelModel *panel() const { return m_panel; }
    [[nodiscard]] bool planning() const { return m_planning; }
    [[nodiscard]] QString newProduct() const { return m_newProduct; }
    [[nodiscard]] QString settingUp() const { return m_settingUp; }
    [[nodiscard]] NewProductSheetModel *productSheet() const { return m_productSheet; }
    [[nodiscard]] PlanFlowModel *planFlow() const { return m_planFlow; }
    [[nodiscard]] QString selected() const { return m_selected; }

    Q_INVOKABLE void select(const QString &itemID);
    Q_INVOKABLE void startPlanning();
    Q_INVOKABLE void startNewSubscription();
    Q_INVOKABLE void startNewInAppPurchase();
    Q_INVOKABLE void setUpDraft(const QString &productID);
    Q_INVOKABLE void closeSheets();
    // Removes every draft of that product ID from the stored plan, at once.
    Q_INVOKABLE void deleteDraft(const QString &productID);

    // The chip of a state: its words and tone.
    [[nodiscard]] static std::pair<QString, QString> statusChip(const QString &state);

Q_SIGNALS:
    void appChanged();
    void changed();
    void sheetsChanged();

private:
    void refresh();
    [[nodiscard]] ProductRow row(const ImportedListing::CommerceItem &item) const;
    [[nodiscard]] bool canSetUpInAppStoreConnect() const;
    void openProductSheet(NewProductText::Kind kind, std::optional<PlanResult::Product> draft, QStringList excluded);

    QPointer<AppModel> m_app;
    QString m_selected;
    bool m_planning = false;
    QString m_newProduct;
    QString m_settingUp;
    CommerceDetailPanelModel *m_panel = nullptr;
    QPointer<NewProductSheetModel> m_productSheet;
    QPointer<PlanFlowModel> m_planFlow;
    QList<QMetaObject::Connection> m_watches;
};
