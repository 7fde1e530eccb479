#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AppModel;
class ConnectionModel;

// One of the four step chips over the connect panel.
struct ConnectStepChip {
    Q_GADGET
    QML_VALUE_TYPE(connectStepChip)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // "✓" once done, else the step's number.
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)
    Q_PROPERTY(bool reached MEMBER reached CONSTANT)
    Q_PROPERTY(bool done MEMBER done CONSTANT)

public:
    QString title;
    QString mark;
    bool reached = false;
    bool done = false;

    friend bool operator==(const ConnectStepChip &, const ConnectStepChip &) = default;
};

// An app the key can see, as its row in the panel shows it.
struct ConnectAppItem {
    Q_GADGET
    QML_VALUE_TYPE(connectAppItem)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    // The name's first character; empty for an empty name.
    Q_PROPERTY(QString initial MEMBER initial CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // "importing", "imported" or "import".
    Q_PROPERTY(QString trailing MEMBER trailing CONSTANT)
    // "✓ Imported " and when, for an imported app.
    Q_PROPERTY(QString importedLine MEMBER importedLine CONSTANT)

public:
    QString id;
    QString name;
    QString initial;
    QString detail;
    QString trailing;
    QString importedLine;

    friend bool operator==(const ConnectAppItem &, const ConnectAppItem &) = default;
};

// What the import status under the app list says.
struct ConnectImportStatus {
    Q_GADGET
    QML_VALUE_TYPE(connectImportStatus)
    // The import state's kind: "idle", "running", "downloading", "finished" or "failed".
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // The progress bar while downloading: done out of the larger of the total and 1.
    Q_PROPERTY(double fraction MEMBER fraction CONSTANT)

public:
    QString kind;
    QString title;
    QString detail;
    double fraction = 0;

    friend bool operator==(const ConnectImportStatus &, const ConnectImportStatus &) = default;
};

// The connect panel: a Team API key entered in four steps (create, copy the IDs, select the .p8,
// test access), then the key's apps and a read-only import of one. It holds nothing of the
// connection itself: every value comes from the application's connection model, and every
// action goes to it. The key text never reaches the panel; only whether one is loaded.
class QTimer;

class ConnectPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    // None while the application has no App Store Connect connection (no store).
    Q_PROPERTY(ConnectionModel *connection READ connection NOTIFY appChanged)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QList<ConnectStepChip> chips READ chips NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    // Empty when the step has no forward button.
    Q_PROPERTY(QString forwardTitle READ forwardTitle NOTIFY changed)
    Q_PROPERTY(bool forwardEnabled READ forwardEnabled NOTIFY changed)
    // Why the forward button is off; empty while it is on (or while the checks run, which show).
    Q_PROPERTY(QString forwardReason READ forwardReason NOTIFY changed)
    // Where the key file chooser opens: the download folder, where a new key lands.
    Q_PROPERTY(QUrl chooserFolder READ chooserFolder NOTIFY appChanged)
    Q_PROPERTY(QString keyNoticeLine READ keyNoticeLine NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasKeyText READ hasKeyText NOTIFY changed)
    Q_PROPERTY(QString keyFileLine READ keyFileLine NOTIFY changed)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY changed)
    Q_PROPERTY(bool checksShown READ checksShown NOTIFY changed)
    Q_PROPERTY(QString appsCountLine READ appsCountLine NOTIFY changed)
    Q_PROPERTY(QList<ConnectAppItem> apps READ apps NOTIFY changed)
    // "Import" and "Refresh" wait while an import reads or downloads its screenshots.
    Q_PROPERTY(bool importEnabled READ importEnabled NOTIFY changed)
    Q_PROPERTY(ConnectImportStatus importStatus READ importStatus NOTIFY changed)

public:
    explicit ConnectPanelModel(QObject *parent = nullptr);
    explicit ConnectPanelModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] ConnectionModel *connection() const { return m_connection; }

    [[nodiscard]] static const QStringList &stepTitles();

    [[nodiscard]] int step() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QList<ConnectStepChip> chips() const;
    [[nodiscard]] bool backShown() const;
    [[nodiscard]] QString forwardTitle() const;
    [[nodiscard]] bool forwardEnabled() const;
    [[nodiscard]] QString forwardReason() const;
    [[nodiscard]] QUrl chooserFolder() const;
    [[nodiscard]] QString keyNoticeLine() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool hasKeyText() const;
    [[nodiscard]] QString keyFileLine() const;
    [[nodiscard]] QString chooseTitle() const;
    [[nodiscard]] bool checksShown() const;
    [[nodiscard]] QString appsCountLine() const;
    [[nodiscard]] QList<ConnectAppItem> apps() const;
    [[nodiscard]] bool importEnabled() const;
    [[nodiscard]] ConnectImportStatus importStatus() const;

    // A chip: the test step only with a key text or a connection; the others always.
    Q_INVOKABLE void chooseStep(int index);
    Q_INVOKABLE void back();
    // The step's forward button; "Test access →" and "Try again" start the checks.
    Q_INVOKABLE void forward();
    // The panel comes on screen and leaves it: the Downloads watch.
    Q_INVOKABLE void panelShown();
    Q_INVOKABLE void panelHidden();
    // The test step's content comes on screen: lists the saved key's apps again, or runs checks
    // that have not run yet.
    Q_INVOKABLE void testStepShown();
    // A file dropped on the drop zone (the first, whatever it is), or anywhere else (the first .p8,
    // else the first file). False when nothing was dropped.
    Q_INVOKABLE bool dropOnZone(const QList<QUrl> &urls);
    Q_INVOKABLE bool dropOnPanel(const QList<QUrl> &urls);
    // The file chooser's choice; an empty one is a cancel.
    Q_INVOKABLE void chooseFile(const QUrl &url);
    Q_INVOKABLE void importApp(const QString &appID);
    Q_INVOKABLE void openApp(const QString &appID);
    Q_INVOKABLE void openAppStoreConnect();

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    // Says again when an app row's relative import time reads differently.
    void tick();

    QPointer<AppModel> m_app;
    QPointer<ConnectionModel> m_connection;
    // An import that had finished before this panel came is not this panel's news.
    bool m_earlierFinish = false;
    QTimer *m_tick = nullptr;
    QStringList m_importedLines;
};
