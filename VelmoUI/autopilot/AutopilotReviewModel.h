#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppModel;
class AutopilotModel;
class ProjectRecord;
class ScreenshotRecord;

// One field row of the review's listing card: the field's label and its current text.
struct AutopilotFieldRow {
    Q_GADGET
    QML_VALUE_TYPE(autopilotFieldRow)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    QString label;
    QString value;
    bool operator==(const AutopilotFieldRow &) const = default;
};

// One new screenshot of the review: its thumbnail, or a plain fill while there is none.
struct AutopilotShot {
    Q_GADGET
    QML_VALUE_TYPE(autopilotShot)
    Q_PROPERTY(QImage image MEMBER image CONSTANT)
    Q_PROPERTY(bool hasImage READ hasImage CONSTANT)
    Q_PROPERTY(qreal aspect MEMBER aspect CONSTANT)

public:
    QImage image;
    qreal aspect = 0.46; // width over height, for the placeholder's width
    [[nodiscard]] bool hasImage() const { return !image.isNull(); }
    bool operator==(const AutopilotShot &other) const { return image == other.image && aspect == other.aspect; }
};

// The review stage of a guided launch: everything the build drafted on this computer on one page (the
// primary locale's listing text, the new screenshots, the product plan, the App Store settings)
// and the score, with the ways forward. It changes no project data.
class AutopilotReviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QObject *pilot READ pilot WRITE setPilot NOTIFY changed)
    Q_PROPERTY(bool hasProject READ hasProject NOTIFY changed)
    Q_PROPERTY(QString scoreLine READ scoreLine NOTIFY changed)
    Q_PROPERTY(QString listingTitle READ listingTitle NOTIFY changed)
    Q_PROPERTY(QList<AutopilotFieldRow> fieldRows READ fieldRows NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString screenshotsTitle READ screenshotsTitle NOTIFY changed)
    Q_PROPERTY(QList<AutopilotShot> shots READ shots NOTIFY changed)
    Q_PROPERTY(bool showsProducts READ showsProducts NOTIFY changed)
    Q_PROPERTY(QString productsSummary READ productsSummary NOTIFY changed)
    Q_PROPERTY(QStringList newProductLines READ newProductLines NOTIFY changed)
    Q_PROPERTY(QStringList keptProductLines READ keptProductLines NOTIFY changed)
    Q_PROPERTY(QStringList settingsLines READ settingsLines NOTIFY changed)
    Q_PROPERTY(bool canPush READ canPush NOTIFY changed)
    Q_PROPERTY(bool inAppStoreConnect READ inAppStoreConnect NOTIFY changed)

public:
    explicit AutopilotReviewModel(QObject *parent = nullptr);

    // At most this many new screenshots are shown.
    static constexpr int shownShots = 5;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QObject *pilot() const;
    void setPilot(QObject *pilot);

    [[nodiscard]] bool hasProject() const { return project() != nullptr; }
    // "Score 82 · 1 blocking"
    [[nodiscard]] QString scoreLine() const;
    [[nodiscard]] QString listingTitle() const;
    [[nodiscard]] QList<AutopilotFieldRow> fieldRows() const;
    [[nodiscard]] QString description() const;
    [[nodiscard]] QString screenshotsTitle() const;
    // The project's screenshots not yet in App Store Connect, of the primary locale, in order.
    [[nodiscard]] QList<ScreenshotRecord *> newScreenshots() const;
    [[nodiscard]] QList<AutopilotShot> shots() const;
    [[nodiscard]] bool showsProducts() const;
    [[nodiscard]] QString productsSummary() const;
    [[nodiscard]] QStringList newProductLines() const;
    [[nodiscard]] QStringList keptProductLines() const;
    [[nodiscard]] QStringList settingsLines() const;
    // A connected App Store Connect key and an app there to push into.
    [[nodiscard]] bool canPush() const;
    [[nodiscard]] bool inAppStoreConnect() const;

    // Show a screen of the main window: "listing", "screenshots" or "inAppPurchases".
    Q_INVOKABLE void show(const QString &screen);
    // After a short pause (the sheet closing first), raises the new-app setup. The pause and the
    // raise belong to the application model, so they outlive this view.
    Q_INVOKABLE void startAppStoreSetup();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] ProjectRecord *project() const;

    QPointer<AppModel> m_app;
    QPointer<AutopilotModel> m_pilot;
};
