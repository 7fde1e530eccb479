#pragma once

#include "components/Confirmation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;

// The app previews of one preview set (a locale and display type): what App Store Connect holds,
// the checks of a chosen video and its upload, which goes to App Store Connect at once.
class AppPreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY keyChanged)
    Q_PROPERTY(QString displayType READ displayType WRITE setDisplayType NOTIFY keyChanged)
    Q_PROPERTY(QString title READ title NOTIFY keyChanged)
    Q_PROPERTY(QString uploadTitle READ uploadTitle CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY keyChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QStringList existing READ existing NOTIFY changed)
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY changed)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY changed)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    explicit AppPreviewModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    [[nodiscard]] QString displayType() const { return m_displayType; }
    void setDisplayType(const QString &displayType);

    [[nodiscard]] QString title() const;
    [[nodiscard]] static QString uploadTitle() { return QStringLiteral("Upload preview…"); }
    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool editable() const;
    [[nodiscard]] bool canUpload() const { return editable() && !m_working; }
    [[nodiscard]] QString notice() const;
    [[nodiscard]] QStringList existing() const { return m_existing; }
    [[nodiscard]] QString emptyNote() const;
    [[nodiscard]] QStringList problems() const { return m_problems; }
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] bool confirmShown() const { return m_pending.has_value(); }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] static QStringList nameFilters()
    {
        return {QStringLiteral("Movies (*.mov *.mp4 *.MOV *.MP4)")};
    }

    // The set's previews in App Store Connect; resolves once they are read.
    QCoro::Task<> load();
    // Measures the chosen video off the main thread, then lists its problems or asks to upload it.
    Q_INVOKABLE void choose(const QUrl &file) { inspect(file); }
    QCoro::Task<> inspect(QUrl file);
    Q_INVOKABLE void confirmUpload();
    Q_INVOKABLE void cancelUpload();
    // Uploads the video into the set (made when App Store Connect has none) and reads the set again.
    QCoro::Task<> upload(QUrl file);

Q_SIGNALS:
    void appChanged();
    void keyChanged();
    void changed();
    // A load, check or upload ended.
    void settled();

private:
    struct Pending {
        QUrl file;
        QString summary;
    };

    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] std::optional<QString> localizationID() const;
    [[nodiscard]] QString previewType() const;
    [[nodiscard]] QString loadKey() const;
    void reload();

    QPointer<AppModel> m_app;
    QString m_locale;
    QString m_displayType;
    QString m_loadedKey;
    QStringList m_existing;
    std::optional<Pending> m_pending;
    QStringList m_problems;
    bool m_working = false;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
};
