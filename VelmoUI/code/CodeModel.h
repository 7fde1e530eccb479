#pragma once

#include "CodeLink.h"
#include "CodeScan.h"
#include "Expected.h"

#include <QCoroTask>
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
class ProjectStore;

// What an import of the fastlane screenshots did: the files added and the problems of the others.
struct ScreenshotImport {
    int added = 0;
    QStringList problems;

    // The result line: the number really added, then the first three problems.
    [[nodiscard]] QString message() const;

    friend bool operator==(const ScreenshotImport &, const ScreenshotImport &) = default;
};

// The Xcode project screen: the open project's code folder, linked, scanned and unlinked, the
// import of a new project from a folder, fastlane screenshots and StoreKit products.
class CodeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Empty means none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    explicit CodeModel(QObject *parent = nullptr);
    explicit CodeModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    [[nodiscard]] std::optional<QUrl> askForCodeFolder() const;
    // Links the folder to the open project and scans it.
    QCoro::Task<> linkCodeFolder(QUrl folder);
    // Runs one folder operation under `busy`; its failure becomes `error`.
    QCoro::Task<> scanCodeFolder(std::function<QCoro::Task<Expected<CodeScan, CodeFolderError>>()> operation);
    QCoro::Task<> rescanCode();
    Q_INVOKABLE void unlinkCodeFolder();
    // Asks for a folder and opens the import sheet for it.
    Q_INVOKABLE void startCodeImport();
    QCoro::Task<> createProjectFromCode(QUrl folder, QString name, QString platform, QString category, QString locale,
                                        QString story);
    QCoro::Task<ScreenshotImport> importFastlaneScreenshots();
    // None when every product was created. Products App Store Connect already has are skipped, and
    // a run that stops part-way reads the app again, so that the next one goes on from there.
    QCoro::Task<std::optional<QString>> createStoreKitProducts(QList<CodeScan::StoreKitProduct> products);
    // Keeps the chosen app target with the project and scans the folder again for it.
    QCoro::Task<> chooseTarget(QString target);

Q_SIGNALS:
    void appChanged();
    void busyChanged();
    void errorChanged();

private:
    void setBusy(bool busy);
    void setError(const std::optional<QString> &error);
    using ProjectOperation =
        std::function<QCoro::Task<Expected<CodeScan, CodeFolderError>>(ProjectRecord *, ProjectStore &)>;
    // Runs the operation on the open project under `busy`, as `scanCodeFolder` does.
    QCoro::Task<> scanOpenProject(CodeFolderError closed, ProjectOperation operation);

    QPointer<AppModel> m_app;
    bool m_busy = false;
    std::optional<QString> m_error;
};
