#pragma once

#include "components/Confirmation.h"
#include "settings/ListingExport.h"

#include "NobiPalette.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AccountModel;
class AppModel;
class ConnectionModel;

// One choice of a segmented picker: what it shows and the raw value it stands for.
struct SettingsChoice {
    Q_GADGET
    QML_VALUE_TYPE(settingsChoice)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    QString title;
    QString value;

    friend bool operator==(const SettingsChoice &, const SettingsChoice &) = default;
};

// One mascot palette swatch.
struct PaletteSwatch {
    Q_GADGET
    QML_VALUE_TYPE(paletteSwatch)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(NobiPalette palette MEMBER palette CONSTANT)

public:
    QString name;
    bool selected = false;
    NobiPalette palette;

    friend bool operator==(const PaletteSwatch &, const PaletteSwatch &) = default;
};

// One export button: its title and the name the save dialog proposes.
struct ExportChoice {
    Q_GADGET
    QML_VALUE_TYPE(exportChoice)
    Q_PROPERTY(int format MEMBER format CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString proposedName MEMBER proposedName CONSTANT)
    // The folder the save dialog starts in: the user's documents folder when it exists, else home.
    Q_PROPERTY(QUrl proposedFolder MEMBER proposedFolder CONSTANT)
    // The proposed name in that folder.
    Q_PROPERTY(QUrl proposedLocation MEMBER proposedLocation CONSTANT)
    // The destination is a folder to create rather than a file.
    Q_PROPERTY(bool folder MEMBER folder CONSTANT)

public:
    int format = 0;
    QString title;
    QString proposedName;
    QUrl proposedFolder;
    QUrl proposedLocation;
    bool folder = false;

    friend bool operator==(const ExportChoice &, const ExportChoice &) = default;
};

// The fixed texts of the settings screen.
struct SettingsTexts {
    Q_GADGET
    QML_VALUE_TYPE(settingsTexts)
    Q_PROPERTY(QString eyebrow MEMBER eyebrow CONSTANT)
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
    Q_PROPERTY(QString themeLabel MEMBER themeLabel CONSTANT)
    Q_PROPERTY(QString paletteLabel MEMBER paletteLabel CONSTANT)
    Q_PROPERTY(QString motionLabel MEMBER motionLabel CONSTANT)
    Q_PROPERTY(QString motionCaption MEMBER motionCaption CONSTANT)
    Q_PROPERTY(QString accountTitle MEMBER accountTitle CONSTANT)
    Q_PROPERTY(QString signIn MEMBER signIn CONSTANT)
    Q_PROPERTY(QString signOut MEMBER signOut CONSTANT)
    Q_PROPERTY(QString keyTitle MEMBER keyTitle CONSTANT)
    Q_PROPERTY(QString useDifferentKey MEMBER useDifferentKey CONSTANT)
    Q_PROPERTY(QString disconnect MEMBER disconnect CONSTANT)
    Q_PROPERTY(QString revokeHint MEMBER revokeHint CONSTANT)
    Q_PROPERTY(QString connect MEMBER connect CONSTANT)
    Q_PROPERTY(QString alwaysAsk MEMBER alwaysAsk CONSTANT)
    Q_PROPERTY(QString alwaysAskCaption MEMBER alwaysAskCaption CONSTANT)
    Q_PROPERTY(QString privacyHeading MEMBER privacyHeading CONSTANT)
    Q_PROPERTY(QString dataNote MEMBER dataNote CONSTANT)
    Q_PROPERTY(QString showFolder MEMBER showFolder CONSTANT)
    Q_PROPERTY(QString reportBug MEMBER reportBug CONSTANT)
    Q_PROPERTY(QString requestFeature MEMBER requestFeature CONSTANT)

public:
    QString eyebrow;
    QString heading;
    QString themeLabel;
    QString paletteLabel;
    QString motionLabel;
    QString motionCaption;
    QString accountTitle;
    QString signIn;
    QString signOut;
    QString keyTitle;
    QString useDifferentKey;
    QString disconnect;
    QString revokeHint;
    QString connect;
    QString alwaysAsk;
    QString alwaysAskCaption;
    QString privacyHeading;
    QString dataNote;
    QString showFolder;
    QString reportBug;
    QString requestFeature;

    friend bool operator==(const SettingsTexts &, const SettingsTexts &) = default;
};

// The settings screen: appearance, the cloud account, the App Store Connect team key, the listing
// export with what leaves the computer, and the about row. It keeps the selected tab, the last
// export's sentence and the disconnect question; everything else lives in the app model and its
// services and changes there.
class SettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(SettingsTexts texts READ texts CONSTANT)
    Q_PROPERTY(AccountModel *account READ account CONSTANT)

    Q_PROPERTY(QList<SettingsChoice> tabs READ tabs CONSTANT)
    // The selected tab's label; any label but the first three shows the about tab.
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    // "appearance", "accounts", "data" or "about".
    Q_PROPERTY(QString section READ section NOTIFY tabChanged)

    Q_PROPERTY(QList<SettingsChoice> themeChoices READ themeChoices CONSTANT)
    Q_PROPERTY(QList<SettingsChoice> motionChoices READ motionChoices CONSTANT)
    Q_PROPERTY(QString theme READ theme NOTIFY appearanceChanged)
    Q_PROPERTY(QString motion READ motion NOTIFY appearanceChanged)
    Q_PROPERTY(QList<PaletteSwatch> palettes READ palettes NOTIFY appearanceChanged)

    // The signed-in account's address, or "Signed in" without one; empty unless signed in.
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY accountChanged)
    Q_PROPERTY(bool keyConnected READ keyConnected NOTIFY keyChanged)
    Q_PROPERTY(QString keyLine READ keyLine NOTIFY keyChanged)
    // Why the last disconnect did not happen; empty when it did or none was tried.
    Q_PROPERTY(QString keyError READ keyError NOTIFY keyChanged)
    Q_PROPERTY(bool disconnectShown READ disconnectShown NOTIFY disconnectShownChanged)
    Q_PROPERTY(Confirmation disconnectConfirmation READ disconnectConfirmation CONSTANT)

    // The open project's App Store Connect app id; empty when none is open or it is not linked.
    Q_PROPERTY(QString ascAppID READ ascAppID NOTIFY projectChanged)
    Q_PROPERTY(QString exportHeading READ exportHeading NOTIFY projectChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY projectChanged)
    Q_PROPERTY(QList<ExportChoice> exportChoices READ exportChoices NOTIFY projectChanged)
    // The sentence about the last export; empty before any.
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY exportMessageChanged)

    Q_PROPERTY(QString aboutText READ aboutText CONSTANT)
    Q_PROPERTY(QUrl bugURL READ bugURL CONSTANT)
    Q_PROPERTY(QUrl featureURL READ featureURL CONSTANT)

public:
    explicit SettingsModel(QObject *parent = nullptr);
    ~SettingsModel() override;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] static SettingsTexts texts();
    [[nodiscard]] AccountModel *account() const { return m_account; }

    [[nodiscard]] static QList<SettingsChoice> tabs();
    [[nodiscard]] QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    [[nodiscard]] QString section() const;

    // --- appearance -----------------------------------------------------------------------------
    [[nodiscard]] static QList<SettingsChoice> themeChoices();
    [[nodiscard]] static QList<SettingsChoice> motionChoices();
    [[nodiscard]] QString theme() const;
    [[nodiscard]] QString motion() const;
    [[nodiscard]] QList<PaletteSwatch> palettes() const;
    Q_INVOKABLE void chooseTheme(const QString &raw);
    Q_INVOKABLE void chooseMotion(const QString &raw);
    Q_INVOKABLE void choosePalette(const QString &name);

    // --- accounts -------------------------------------------------------------------------------
    Q_INVOKABLE void signIn();
    [[nodiscard]] QString accountLine() const;
    [[nodiscard]] bool keyConnected() const;
    [[nodiscard]] QString keyLine() const;
    [[nodiscard]] QString keyError() const;
    // Opens the connection sheet at its current step.
    Q_INVOKABLE void connectKey();
    // Opens the connection sheet at its first step.
    Q_INVOKABLE void useDifferentKey();
    Q_INVOKABLE void askDisconnect();
    [[nodiscard]] bool disconnectShown() const { return m_disconnectShown; }
    [[nodiscard]] static Confirmation disconnectConfirmation();
    // Removes the key from the keychain; projects stay.
    Q_INVOKABLE void confirmDisconnect();
    Q_INVOKABLE void cancelDisconnect();

    // --- data and privacy -----------------------------------------------------------------------
    [[nodiscard]] QString ascAppID() const;
    [[nodiscard]] QString exportHeading() const;
    [[nodiscard]] bool canExport() const;
    [[nodiscard]] QList<ExportChoice> exportChoices() const;
    [[nodiscard]] QString exportMessage() const { return m_exportMessage; }
    // Writes the open project's listing in the format (an `ExportFormat` as a number) to the chosen
    // file or folder and says how it went; nothing happens without a store or an open project.
    Q_INVOKABLE void exportTo(int format, const QUrl &destination);
    // Shows the folder that holds the application's data in the file manager, when it exists.
    Q_INVOKABLE void showDataFolder();
    // Hands a folder to the desktop's file manager; tests record it.
    void setFolderOpener(std::function<void(const QString &)> opener) { m_openFolder = std::move(opener); }

    // --- about ----------------------------------------------------------------------------------
    [[nodiscard]] static QString aboutText();
    [[nodiscard]] static QUrl bugURL();
    [[nodiscard]] static QUrl featureURL();
    Q_INVOKABLE void openLink(const QUrl &url);

Q_SIGNALS:
    void appChanged();
    void tabChanged();
    void appearanceChanged();
    void keyChanged();
    void accountChanged();
    void disconnectShownChanged();
    void projectChanged();
    void exportMessageChanged();

private:
    [[nodiscard]] ConnectionModel *connection() const;
    void setExportMessage(const QString &message);

    QPointer<AppModel> m_app;
    AccountModel *m_account;
    QString m_tab;
    QString m_exportMessage;
    bool m_disconnectShown = false;
    std::function<void(const QString &)> m_openFolder;
};
