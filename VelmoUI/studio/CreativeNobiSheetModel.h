#pragma once

#include "components/Confirmation.h"

#include "CreativeAsset.h"
#include "CreativeDirection.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;
class ProjectRecord;
struct RenderedPNG;

// One card of the current round of looks.
struct CreativeLookCard {
    Q_GADGET
    QML_VALUE_TYPE(creativeLookCard)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(bool recommended MEMBER recommended CONSTANT)

public:
    int index = 0;
    QString name;
    QString summary;
    bool recommended = false;

    friend bool operator==(const CreativeLookCard &, const CreativeLookCard &) = default;
};

// One of the screens the looks are drawn over, as the sheet shows it.
struct CreativeScreen {
    Q_GADGET
    QML_VALUE_TYPE(creativeScreen)
    Q_PROPERTY(QImage image MEMBER image CONSTANT)

public:
    QImage image;

    friend bool operator==(const CreativeScreen &, const CreativeScreen &) = default;
};

// Nobi's designer of the product-page header and search-results creatives of one locale: the
// screens the looks are drawn over, the rounds of looks, the chosen one, and its export and
// upload. Nothing here changes the local project; an upload goes to App Store Connect at once and
// replaces the creative of that placement.
class CreativeNobiSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QStringList guardrails READ guardrails CONSTANT)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString mood READ mood NOTIFY changed)

    // --- screens ---
    // The screens as pictures for the view, in order.
    Q_PROPERTY(QList<CreativeScreen> screenImages READ screenImages NOTIFY screensChanged)
    Q_PROPERTY(bool designed READ designed WRITE setDesigned NOTIFY screensChanged)
    Q_PROPERTY(bool canAddScreens READ canAddScreens NOTIFY screensChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY screensChanged)

    // --- request ---
    Q_PROPERTY(QString feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool canDesign READ canDesign NOTIFY changed)
    Q_PROPERTY(QString designTitle READ designTitle NOTIFY changed)
    Q_PROPERTY(QString newLooksTitle READ newLooksTitle NOTIFY changed)

    // --- looks ---
    Q_PROPERTY(bool hasRounds READ hasRounds NOTIFY changed)
    Q_PROPERTY(QList<CreativeLookCard> looks READ looks NOTIFY changed)
    Q_PROPERTY(int chosen READ chosen WRITE choose NOTIFY changed)
    Q_PROPERTY(bool hasChosenLook READ hasChosenLook NOTIFY changed)
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed)

    // --- export and upload ---
    Q_PROPERTY(QString headerUploadTitle READ headerUploadTitle NOTIFY changed)
    Q_PROPERTY(QString searchUploadTitle READ searchUploadTitle NOTIFY changed)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY changed)
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY changed)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(QString completionText READ completionText NOTIFY changed)

public:
    static constexpr int maxScreens = 6;

    struct InitialScreens {
        QList<QImage> screens;
        bool designed = false;
    };

    explicit CreativeNobiSheetModel(QObject *parent = nullptr);

    // The open project's raw app screens, else its finished screenshots of the primary locale
    // (the largest display-type group, by order); at most six.
    [[nodiscard]] static InitialScreens initialScreens(AppModel *app);
    // "nobi-header-en-US.png", "nobi-search-en-US.png"
    [[nodiscard]] static QString uploadFileName(CreativePlacement placement, const QString &locale);
    // "FoodCal-Header-de-DE.png"; a "/" in the project's name becomes "-".
    [[nodiscard]] static QString exportFileName(const QString &projectName, CreativePlacement placement,
                                                const QString &locale);

    [[nodiscard]] AppModel *app() const;
    // Also takes the open project's screens as the sheet's first ones.
    void setApp(AppModel *app);
    [[nodiscard]] QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    // The creatives the opener listed for the locale; an upload replaces those of its placement.
    void setExisting(const QList<CreativeAsset> &existing) { m_existing = existing; }
    [[nodiscard]] const QList<CreativeAsset> &existing() const { return m_existing; }
    // Where an export shows its folder; the desktop's file manager unless replaced.
    void setFolderRevealer(std::function<void(const QString &)> revealer) { m_reveal = std::move(revealer); }

    [[nodiscard]] static QString title() { return QStringLiteral("Header & search with Nobi"); }
    [[nodiscard]] static QStringList steps();
    [[nodiscard]] static QStringList guardrails();
    [[nodiscard]] int step() const;
    [[nodiscard]] QString mood() const;

    [[nodiscard]] const QList<QImage> &screens() const { return m_screens; }
    [[nodiscard]] QList<CreativeScreen> screenImages() const;
    void setScreens(const QList<QImage> &screens);
    [[nodiscard]] bool designed() const { return m_designed; }
    void setDesigned(bool designed);
    [[nodiscard]] bool canAddScreens() const { return m_screens.size() < maxScreens; }
    [[nodiscard]] bool adding() const { return m_adding; }
    [[nodiscard]] QString emptyNote() const;
    Q_INVOKABLE void removeScreen(int index);
    Q_INVOKABLE void startAdding();
    // The importer's files in its order: only as many as there is room for are read; files that
    // are not images are skipped.
    Q_INVOKABLE void addFiles(const QList<QUrl> &files);
    Q_INVOKABLE void addingClosed();

    [[nodiscard]] const QString &feedback() const { return m_feedback; }
    void setFeedback(const QString &feedback);
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool canDesign() const { return !m_screens.isEmpty() && !m_running; }
    [[nodiscard]] QString designTitle() const;
    [[nodiscard]] QString newLooksTitle() const;
    // Asks Nobi for three looks; only the sign-in sheet opens without a signed-in account.
    Q_INVOKABLE void requestLooks();
    [[nodiscard]] CreativeDirectionsInput directionsInput() const;
    [[nodiscard]] QStringList previousNames() const;

    [[nodiscard]] bool hasRounds() const { return !m_rounds.isEmpty(); }
    [[nodiscard]] const QList<QList<CreativeDirection>> &rounds() const { return m_rounds; }
    [[nodiscard]] QList<CreativeLookCard> looks() const;
    [[nodiscard]] int chosen() const { return m_chosen; }
    void choose(int index);
    [[nodiscard]] std::optional<CreativeDirection> chosenLook() const;
    [[nodiscard]] bool hasChosenLook() const { return chosenLook().has_value(); }
    [[nodiscard]] QStringList problems() const;

    [[nodiscard]] std::optional<QString> localizationID() const;
    [[nodiscard]] QString uploadTitle(CreativePlacement placement) const;
    [[nodiscard]] QString headerUploadTitle() const { return uploadTitle(CreativePlacement::header); }
    [[nodiscard]] QString searchUploadTitle() const { return uploadTitle(CreativePlacement::searchResults); }
    [[nodiscard]] bool canUpload() const { return !m_uploading && localizationID().has_value(); }
    [[nodiscard]] std::optional<CreativePlacement> uploading() const { return m_uploading; }
    [[nodiscard]] const QList<CreativePlacement> &confirming() const { return m_confirm; }
    [[nodiscard]] const QList<CreativePlacement> &done() const { return m_done; }
    [[nodiscard]] bool confirmShown() const { return !m_confirm.isEmpty(); }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] bool finished() const;
    [[nodiscard]] QString completionText() const;
    Q_INVOKABLE void askUploadHeader() { askUpload({CreativePlacement::header}); }
    Q_INVOKABLE void askUploadSearch() { askUpload({CreativePlacement::searchResults}); }
    Q_INVOKABLE void askUploadBoth() { askUpload({CreativePlacement::header, CreativePlacement::searchResults}); }
    Q_INVOKABLE void cancelConfirm();
    // Starts the upload of the placements waiting for the confirmation and closes it.
    Q_INVOKABLE void confirmUpload();
    // Draws and uploads the chosen look to each placement in turn; the first failure ends the run.
    QCoro::Task<> upload(QList<CreativePlacement> placements);

    // Writes both creatives of the chosen look into the folder and shows it; says nothing.
    Q_INVOKABLE void exportTo(const QUrl &folder);
    Q_INVOKABLE void close() { Q_EMIT closeRequested(); }

Q_SIGNALS:
    void appChanged();
    void localeChanged();
    void changed();
    void screensChanged();
    void feedbackChanged();
    void closeRequested();
    // A design request or an upload run ended.
    void settled();

private:
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QList<CreativeDirection> currentRound() const;
    void askUpload(QList<CreativePlacement> placements);
    QCoro::Task<> runLooks();
    [[nodiscard]] std::optional<RenderedPNG> render(const CreativeDirection &look, CreativePlacement placement) const;

    QPointer<AppModel> m_app;
    QString m_locale;
    QList<CreativeAsset> m_existing;
    QList<QImage> m_screens;
    bool m_designed = false;
    QString m_feedback;
    QList<QList<CreativeDirection>> m_rounds;
    int m_chosen = 0;
    bool m_running = false;
    std::optional<QString> m_error;
    bool m_adding = false;
    QList<CreativePlacement> m_confirm;
    std::optional<CreativePlacement> m_uploading;
    QList<CreativePlacement> m_done;
    std::function<void(const QString &)> m_reveal;
};
