#pragma once

#include "preview/ApplyRun.h"

#include "PendingChange.h"
#include "audit/Scorecard.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The preview & apply screen: sends the open project's pending changes to App Store Connect and
// shows the run's progress. The run itself outlives the page: it is the application model's
// `ApplyRun`, which this model reads and drives.
class PreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool applying READ isApplying NOTIFY applyStateChanged)

public:
    explicit PreviewModel(QObject *parent = nullptr);
    explicit PreviewModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] const ApplyState &applyState() const;
    [[nodiscard]] bool isApplying() const;
    // The apply sheet closes.
    Q_INVOKABLE void clearApplyState();
    // Sends the open project's pending changes with these ids, in the pending list's order. A call
    // while a run is under way is refused. The run goes on when the page is left.
    QCoro::Task<> apply(QSet<QString> changeIDs);
    Q_INVOKABLE void startApply(const QStringList &changeIDs);
    // The message of the change's last failed step in the open project.
    [[nodiscard]] std::optional<QString> applyFailure(const PendingChange &change) const;
    // The listing as App Store Connect holds it, scored; none without such a snapshot.
    [[nodiscard]] std::optional<Scorecard> baselineScorecard() const;

Q_SIGNALS:
    void appChanged();
    void applyStateChanged();
    void applyFailuresChanged();

private:
    QPointer<AppModel> m_app;
};
