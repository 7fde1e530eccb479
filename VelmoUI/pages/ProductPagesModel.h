#pragma once

#include "components/Confirmation.h"
#include "pages/ProductPageDetailModel.h"
#include "pages/ProductPageDraftSheetModel.h"
#include "pages/ProductPageDrafts.h"

#include "CustomProductPage.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;
class ASCClient;
class ProjectRecord;

// One draft card.
struct PageDraftRow {
    Q_GADGET
    QML_VALUE_TYPE(pageDraftRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString createTitle MEMBER createTitle CONSTANT)
    Q_PROPERTY(bool canCreate MEMBER canCreate CONSTANT)

public:
    QString id;
    QString title;
    QString subtitle;
    QString createTitle;
    bool canCreate = false;
    friend bool operator==(const PageDraftRow &, const PageDraftRow &) = default;
};

// One page card.
struct PageRow {
    Q_GADGET
    QML_VALUE_TYPE(pageRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString stateLabel MEMBER stateLabel CONSTANT)
    Q_PROPERTY(QString promo MEMBER promo CONSTANT)
    Q_PROPERTY(bool hasLink MEMBER hasLink CONSTANT)
    Q_PROPERTY(bool shown MEMBER shown CONSTANT)
    Q_PROPERTY(bool canToggle MEMBER canToggle CONSTANT)
    Q_PROPERTY(bool submittable MEMBER submittable CONSTANT)
    Q_PROPERTY(bool canSubmit MEMBER canSubmit CONSTANT)

public:
    QString id;
    QString name;
    QString stateLabel;
    QString promo;
    bool hasLink = false;
    bool shown = false;
    bool canToggle = false;
    bool submittable = false; // the submit button shows
    bool canSubmit = false;   // and is enabled
    friend bool operator==(const PageRow &, const PageRow &) = default;
};

// The product pages screen of the open project: the pages planned on this computer (drafts kept in
// the project) and the custom product pages App Store Connect holds, with every action on them.
// Page actions go to App Store Connect at once; a draft goes only when a page is created from it.
// The screen reads App Store Connect when shown and whenever another project opens; a late answer
// for an earlier project is dropped.
class ProductPagesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY stateChanged)
    Q_PROPERTY(QList<PageDraftRow> draftRows READ draftRows NOTIFY stateChanged)
    Q_PROPERTY(QList<PageRow> pageRows READ pageRows NOTIFY stateChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY stateChanged)
    // Why the stored drafts show none and take no new one; empty while they read.
    Q_PROPERTY(QString unreadableNote READ unreadableNote NOTIFY stateChanged)
    Q_PROPERTY(bool canAddPage READ canAddPage NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(ProductPageDraftSheetModel *draftSheet READ draftSheet NOTIFY sheetsChanged)
    Q_PROPERTY(ProductPageDetailModel *detail READ detail NOTIFY sheetsChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY stateChanged)

public:
    explicit ProductPagesModel(QObject *parent = nullptr);
    ~ProductPagesModel() override;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool shown() const { return project() != nullptr; }
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString notice() const;
    [[nodiscard]] QList<PageDraftRow> draftRows() const;
    [[nodiscard]] QList<PageRow> pageRows() const;
    [[nodiscard]] bool showEmpty() const;
    static inline const QString unreadableSentence = QStringLiteral(
        "The page drafts saved for this app can't be read, so they are kept as they are. Start over to plan new pages.");
    [[nodiscard]] bool draftsUnreadable() const;
    [[nodiscard]] QString unreadableNote() const { return draftsUnreadable() ? unreadableSentence : QString(); }
    [[nodiscard]] bool canAddPage() const { return !draftsUnreadable(); }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool canCreatePage() const;
    [[nodiscard]] std::optional<QString> busy() const { return m_busy; }
    [[nodiscard]] const QList<CustomProductPage> &pages() const { return m_pages; }
    [[nodiscard]] QStringList keywords() const { return m_keywords; }
    [[nodiscard]] std::optional<QString> liveVersionID() const { return m_liveVersionID; }
    [[nodiscard]] ProductPageDraftSheetModel *draftSheet() const { return m_draftSheet; }
    [[nodiscard]] ProductPageDetailModel *detail() const { return m_detail; }
    [[nodiscard]] bool confirming() const { return m_pending.has_value(); }
    [[nodiscard]] Confirmation confirmation() const;

    // The drafts stored in the project; unreadable elements are left out (and kept as stored).
    // Nothing is stored while the stored bytes cannot be read at all.
    [[nodiscard]] static QList<CustomProductPageDraft> drafts(const ProjectRecord *project);
    void saveDraft(const CustomProductPageDraft &draft);
    void removeDraft(const QUuid &id);
    // The new-page sheet's result: closes it, keeps the draft and, when asked, creates the page.
    void finishDraft(const CustomProductPageDraft &draft, bool create);

    QCoro::Task<> load();
    QCoro::Task<> createPage(CustomProductPageDraft draft);
    QCoro::Task<> setShown(QString pageID, bool shown);
    QCoro::Task<> submit(QString pageID);
    QCoro::Task<> deletePage(QString pageID);

    Q_INVOKABLE void newPage();
    // Drops stored drafts that cannot be read, so that new ones can be kept.
    Q_INVOKABLE void startOver();
    Q_INVOKABLE void editDraft(const QString &id);
    Q_INVOKABLE void createDraft(const QString &id);
    Q_INVOKABLE void askDeleteDraft(const QString &id);
    Q_INVOKABLE void copyLink(const QString &pageID);
    Q_INVOKABLE void startSetShown(const QString &pageID, bool shown) { setShown(pageID, shown); }
    Q_INVOKABLE void askSubmit(const QString &pageID);
    Q_INVOKABLE void askDeletePage(const QString &pageID);
    Q_INVOKABLE void openPage(const QString &pageID);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();

Q_SIGNALS:
    void appChanged();
    void stateChanged();
    void sheetsChanged();

private:
    enum class Ask { deleteDraft, submitPage, deletePage };
    struct Pending {
        Ask ask;
        QString id;
        QString name;
    };

    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] std::unique_ptr<ASCClient> client() const;
    [[nodiscard]] std::optional<CustomProductPage> page(const QString &id) const;
    void followProject();
    void openDraftSheet(const CustomProductPageDraft &draft);
    void closeSheets();
    void closeDraftSheet();
    void closeDetail();
    void storeDrafts(ProjectRecord *project, const std::function<void(ProductPageDrafts &)> &change);

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_project;
    QList<CustomProductPage> m_pages;
    QStringList m_keywords;
    std::optional<QString> m_liveVersionID;
    bool m_loaded = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_busy;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    std::optional<Pending> m_pending;
    QPointer<ProductPageDraftSheetModel> m_draftSheet;
    QPointer<ProductPageDetailModel> m_detail;
};
