#pragma once

#include "components/Confirmation.h"
#include "products/IntroOffersEditorModel.h"
#include "products/ProductCountriesModel.h"
#include "products/ProductPricingModel.h"
#include "products/SubscriptionOffersEditorModel.h"

#include "CommerceDetail.h"
#include "ImportedListing.h"
#include "Writer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// One localization of a product as the panel lists it.
struct ProductLocalizationRow {
    Q_GADGET
    QML_VALUE_TYPE(productLocalizationRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    // "en-US · Pro Monthly"
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)

public:
    QString id;
    QString title;
    QString description;

    friend bool operator==(const ProductLocalizationRow &, const ProductLocalizationRow &) = default;
};

// The product detail panel: one in-app purchase or subscription as App Store Connect holds it,
// its sections' texts and rules, and the five actions that change it there after a confirmation.
// Each action calls App Store Connect at once, then reads the product again and re-imports the
// app; the project itself changes only through that re-import. A read that ends after another
// product was chosen is dropped, so nothing of one product is ever shown or acted on for another.
class CommerceDetailPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The product panel belongs to the products screen.")

    // Header.
    Q_PROPERTY(QString name READ name NOTIFY itemChanged)
    Q_PROPERTY(QString stateTitle READ stateTitle NOTIFY itemChanged)
    Q_PROPERTY(QString idLine READ idLine NOTIFY itemChanged)
    // Loading and the detail.
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY stateChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY stateChanged)
    Q_PROPERTY(bool working READ working NOTIFY stateChanged)
    // Status card: "missing", "ready" or "status".
    Q_PROPERTY(QString cardKind READ cardKind NOTIFY stateChanged)
    Q_PROPERTY(QStringList missing READ missing NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(QString submitNote READ submitNote NOTIFY stateChanged)
    // Empty: no notice.
    Q_PROPERTY(QString trialNotice READ trialNotice NOTIFY stateChanged)
    Q_PROPERTY(ProductPricingModel *pricing READ pricing CONSTANT)
    Q_PROPERTY(ProductCountriesModel *countries READ countries CONSTANT)
    // A subscription's introductory offers, shown once its detail was read.
    Q_PROPERTY(IntroOffersEditorModel *introOffers READ introOffers CONSTANT)
    Q_PROPERTY(bool showsIntroOffers READ showsIntroOffers NOTIFY stateChanged)
    // Display names and descriptions.
    Q_PROPERTY(QList<ProductLocalizationRow> localizations READ localizations NOTIFY stateChanged)
    Q_PROPERTY(bool showsEdit READ showsEdit NOTIFY stateChanged)
    Q_PROPERTY(bool editorShown READ editorShown NOTIFY stateChanged)
    Q_PROPERTY(bool editingLocalization READ editingLocalization NOTIFY stateChanged)
    Q_PROPERTY(QString locName READ locName WRITE setLocName NOTIFY stateChanged)
    Q_PROPERTY(QString locDescription READ locDescription WRITE setLocDescription NOTIFY stateChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY stateChanged)
    Q_PROPERTY(bool counterOver READ counterOver NOTIFY stateChanged)
    Q_PROPERTY(QString localizationButtonTitle READ localizationButtonTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canSendLocalization READ canSendLocalization NOTIFY stateChanged)
    // Review screenshot.
    Q_PROPERTY(bool hasShot READ hasShot NOTIFY stateChanged)
    Q_PROPERTY(QUrl shotURL READ shotURL NOTIFY stateChanged)
    Q_PROPERTY(QString shotPlaceholder READ shotPlaceholder NOTIFY stateChanged)
    // Empty: no badge.
    Q_PROPERTY(QString sizeBadge READ sizeBadge NOTIFY stateChanged)
    Q_PROPERTY(QString shotNote READ shotNote NOTIFY stateChanged)
    Q_PROPERTY(QString uploadTitle READ uploadTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY stateChanged)
    Q_PROPERTY(QString shotHint READ shotHint NOTIFY itemChanged)
    Q_PROPERTY(QString platform READ platform NOTIFY itemChanged)
    Q_PROPERTY(bool choosingShot READ choosingShot WRITE setChoosingShot NOTIFY stateChanged)
    Q_PROPERTY(bool fittingShown READ fittingShown NOTIFY stateChanged)
    Q_PROPERTY(QByteArray fitting READ fittingOrEmpty NOTIFY stateChanged)
    // Reference name, review notes and the footer.
    Q_PROPERTY(QString editName READ editName WRITE setEditName NOTIFY stateChanged)
    Q_PROPERTY(QString editNote READ editNote WRITE setEditNote NOTIFY stateChanged)
    Q_PROPERTY(QString notePlaceholder READ notePlaceholder NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveReference READ canSaveReference NOTIFY stateChanged)
    Q_PROPERTY(bool showsDelete READ showsDelete NOTIFY itemChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY stateChanged)
    // The last success and failure sentences; empty when none.
    Q_PROPERTY(QString message READ messageOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorOrEmpty NOTIFY stateChanged)
    // The confirmation of the raised action.
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)
    // Subscription offers: an auto-renewable subscription's offer codes and win-back offers, once
    // its detail is read.
    Q_PROPERTY(bool showsOffers READ showsOffers NOTIFY stateChanged)
    Q_PROPERTY(SubscriptionOffersEditorModel *offers READ offers CONSTANT)

public:
    enum class Action { save, localization, screenshot, submit, deleteProduct };

    explicit CommerceDetailPanelModel(QObject *parent = nullptr);
    ~CommerceDetailPanelModel() override;

    void setApp(AppModel *app);
    // The product to show, in the project. Another product resets the edits and reads it; the
    // same product (after a re-import) only takes its new name and state.
    void setItem(const ImportedListing::CommerceItem &item, ProjectRecord *project);
    [[nodiscard]] const ImportedListing::CommerceItem &item() const { return m_item; }
    [[nodiscard]] Writer::CommerceKind kind() const;

    [[nodiscard]] QString name() const { return m_item.name; }
    [[nodiscard]] QString stateTitle() const;
    [[nodiscard]] QString idLine() const;
    [[nodiscard]] const std::optional<CommerceDetail> &detail() const { return m_detail; }
    [[nodiscard]] bool hasDetail() const { return m_detail.has_value(); }
    [[nodiscard]] bool loading() const { return m_readsRunning > 0; }
    [[nodiscard]] bool showsProgress() const { return loading() && !m_detail; }
    [[nodiscard]] bool working() const { return m_working > 0; }
    [[nodiscard]] QString cardKind() const;
    [[nodiscard]] QStringList missing() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString submitTitle() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] QString submitNote() const;
    [[nodiscard]] QString trialNotice() const;
    [[nodiscard]] ProductPricingModel *pricing() const { return m_pricing; }
    [[nodiscard]] ProductCountriesModel *countries() const { return m_countries; }
    [[nodiscard]] IntroOffersEditorModel *introOffers() const { return m_introOffers; }
    [[nodiscard]] bool showsIntroOffers() const { return m_detail && kind() == Writer::CommerceKind::subscription; }
    [[nodiscard]] bool showsOffers() const { return m_detail && m_item.kind == QLatin1String("AUTO_RENEWABLE"); }
    [[nodiscard]] SubscriptionOffersEditorModel *offers() const { return m_offers; }

    [[nodiscard]] QList<ProductLocalizationRow> localizations() const;
    [[nodiscard]] bool showsEdit() const;
    [[nodiscard]] bool editorShown() const;
    [[nodiscard]] bool editingLocalization() const { return m_editingLocID.has_value(); }
    [[nodiscard]] QString locName() const { return m_locName; }
    void setLocName(const QString &text);
    [[nodiscard]] QString locDescription() const { return m_locDescription; }
    void setLocDescription(const QString &text);
    [[nodiscard]] QString counter() const;
    [[nodiscard]] bool counterOver() const;
    [[nodiscard]] QString localizationButtonTitle() const;
    [[nodiscard]] bool canSendLocalization() const;

    [[nodiscard]] bool hasShot() const { return m_detail && m_detail->reviewScreenshot; }
    [[nodiscard]] QUrl shotURL() const;
    [[nodiscard]] QString shotPlaceholder() const;
    [[nodiscard]] QString sizeBadge() const;
    [[nodiscard]] QString shotNote() const;
    [[nodiscard]] QString uploadTitle() const;
    [[nodiscard]] bool canUpload() const;
    [[nodiscard]] QString shotHint() const;
    [[nodiscard]] QString platform() const;
    [[nodiscard]] bool choosingShot() const { return m_choosingShot; }
    void setChoosingShot(bool choosing);
    [[nodiscard]] bool fittingShown() const { return m_fitting.has_value(); }
    [[nodiscard]] QByteArray fittingOrEmpty() const { return m_fitting.value_or(QByteArray()); }
    [[nodiscard]] const std::optional<QByteArray> &pendingShot() const { return m_pendingShot; }

    [[nodiscard]] QString editName() const { return m_editName; }
    void setEditName(const QString &text);
    [[nodiscard]] QString editNote() const { return m_editNote; }
    void setEditNote(const QString &text);
    [[nodiscard]] QString notePlaceholder() const;
    [[nodiscard]] bool canSaveReference() const;
    [[nodiscard]] bool showsDelete() const;
    [[nodiscard]] bool canDelete() const;
    [[nodiscard]] QUrl websiteURL() const;

    [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
    [[nodiscard]] QString messageOrEmpty() const { return m_message.value_or(QString()); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorOrEmpty() const { return m_error.value_or(QString()); }
    [[nodiscard]] std::optional<Action> pendingAction() const { return m_confirm; }
    [[nodiscard]] bool confirming() const { return m_confirm.has_value(); }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] QString confirmTitle(Action action) const;
    [[nodiscard]] QString actionTitle(Action action) const;
    [[nodiscard]] static QString actionNote(Action action);

    // Reads the product into the panel; nothing without a client.
    QCoro::Task<> load();
    // The action against App Store Connect, then the read and the re-import after a success.
    QCoro::Task<> perform(Action action);

    // The sections' intents: each raises an action for confirmation or edits the panel's fields.
    void raise(Action action);
    Q_INVOKABLE void raiseSave() { raise(Action::save); }
    Q_INVOKABLE void raiseLocalization() { raise(Action::localization); }
    Q_INVOKABLE void raiseSubmit() { raise(Action::submit); }
    Q_INVOKABLE void raiseDelete() { raise(Action::deleteProduct); }
    Q_INVOKABLE void confirmAction();
    Q_INVOKABLE void cancelConfirmation();
    Q_INVOKABLE void editLocalization(const QString &localizationID);
    Q_INVOKABLE void cancelLocalizationEdit();
    // The file the picker chose: read, then either raised for upload or handed to the fit sheet.
    Q_INVOKABLE void shotChosen(const QUrl &file);
    void takeShot(const QByteArray &bytes);
    Q_INVOKABLE void fitDone(const QByteArray &png);
    Q_INVOKABLE void fitCancelled();
    Q_INVOKABLE void openWebsite();

    // States in which the submission is offered, and in which the product can be deleted.
    [[nodiscard]] static const QStringList &submittableStates();
    [[nodiscard]] static const QStringList &deletableStates();
    static constexpr int nameLimit = 30;
    static constexpr int descriptionLimit = 45;

Q_SIGNALS:
    void itemChanged();
    void stateChanged();

private:
    [[nodiscard]] bool connected() const;
    void setWorking(bool on);

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_project;
    ImportedListing::CommerceItem m_item;
    bool m_hasItem = false;
    // Counts product changes; a read of an earlier product is dropped.
    quint64 m_productGeneration = 0;
    int m_readsRunning = 0;
    int m_working = 0;
    std::optional<CommerceDetail> m_detail;
    std::optional<QString> m_error;
    std::optional<QString> m_message;
    QString m_editName;
    QString m_editNote;
    QString m_locName;
    QString m_locDescription;
    std::optional<QString> m_editingLocID;
    bool m_choosingShot = false;
    std::optional<QByteArray> m_pendingShot;
    std::optional<QByteArray> m_fitting;
    std::optional<Action> m_confirm;
    ProductPricingModel *m_pricing = nullptr;
    ProductCountriesModel *m_countries = nullptr;
    IntroOffersEditorModel *m_introOffers = nullptr;
    SubscriptionOffersEditorModel *m_offers = nullptr;
    QMetaObject::Connection m_connectionWatch;
};
