#pragma once

#include "autopilot/AutopilotSettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ListingModel;
Q_MOC_INCLUDE("app/AppModel.h")

// The banner that starts, resumes or reviews the guided launch of the open project. It shows for
// a listing less than half ready, or for a launch that has begun; never once the launch was pushed.
class LaunchWithNobiCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)

public:
    explicit LaunchWithNobiCardModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    // The launch stored in the open listing's project; none when nothing is open, nothing is
    // stored, or what is stored cannot be read.
    [[nodiscard]] std::optional<AutopilotSettings> stored() const;
    // The open listing's readiness as a whole percentage, halves away from zero.
    [[nodiscard]] std::optional<int> readiness() const;

    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] static QString detail();
    [[nodiscard]] QString buttonTitle() const;

    // Every title of the button does the same: it opens the guided-launch sheet.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    void followListing();

    QPointer<AppModel> m_app;
    QPointer<ListingModel> m_listing;
};
