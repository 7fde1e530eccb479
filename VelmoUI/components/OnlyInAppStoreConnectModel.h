#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One task that only the App Store Connect website can do, and the page where it is done.
struct WebsiteTask {
    Q_GADGET
    QML_VALUE_TYPE(websiteTask)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // Empty when no address could be made; the row then shows no link.
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)

public:
    QString title;
    QString detail;
    QUrl url;

    friend bool operator==(const WebsiteTask &, const WebsiteTask &) = default;
};

// The card "Only in App Store Connect": the three things the API cannot do (App Privacy, the
// agreements with tax and banking, creating an app), each with its page on the website. With the
// project's app id the App Privacy link opens that app's page.
class OnlyInAppStoreConnectModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Empty when the project is not linked or none is open.
    Q_PROPERTY(QString appID READ appID WRITE setAppID NOTIFY appIDChanged)
    Q_PROPERTY(QList<WebsiteTask> rows READ rows NOTIFY appIDChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString linkTitle READ linkTitle CONSTANT)

public:
    explicit OnlyInAppStoreConnectModel(QObject *parent = nullptr);

    [[nodiscard]] QString appID() const { return m_appID; }
    void setAppID(const QString &appID);

    [[nodiscard]] static QList<WebsiteTask> rows(const std::optional<QString> &appID);
    [[nodiscard]] QList<WebsiteTask> rows() const;
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString intro();
    [[nodiscard]] static QString linkTitle();

Q_SIGNALS:
    void appIDChanged();

private:
    QString m_appID;
};
