#pragma once

#include "checks/RiskScreen.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppModel;

// One check of the rejection-risk list as the page draws it.
struct RiskRowValue {
    Q_GADGET
    QML_VALUE_TYPE(riskRowValue)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // 3 High … 0 Pass, and its word.
    Q_PROPERTY(int level MEMBER level CONSTANT)
    Q_PROPERTY(QString levelWord MEMBER levelWord CONSTANT)
    // A failing row whose finding has a place to fix it.
    Q_PROPERTY(bool fixShown MEMBER fixShown CONSTANT)
    // …and that place is a text field the assistant can write.
    Q_PROPERTY(bool nobiShown MEMBER nobiShown CONSTANT)

public:
    QString id;
    QString title;
    QString detail;
    int level = 0;
    QString levelWord;
    bool fixShown = false;
    bool nobiShown = false;

    friend bool operator==(const RiskRowValue &, const RiskRowValue &) = default;
};

// The rejection-risk screen: the checklist of the open listing (or of the sample app) with its
// gauge, fixes that go where each finding is fixed, and a re-check of the listing's links.
class RiskModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString rescanTitle READ rescanTitle CONSTANT)
    Q_PROPERTY(double estimate READ estimate NOTIFY changed)
    Q_PROPERTY(QString band READ band NOTIFY changed)
    Q_PROPERTY(QList<RiskRowValue> rows READ rows NOTIFY changed)
    Q_PROPERTY(QString fixWithNobi READ fixWithNobi CONSTANT)
    Q_PROPERTY(QString fixWithNobiTip READ fixWithNobiTip CONSTANT)
    Q_PROPERTY(QString fix READ fix CONSTANT)
    Q_PROPERTY(QString fixTip READ fixTip CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)

public:
    explicit RiskModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] static QString label() { return QStringLiteral("Rejection risk"); }
    [[nodiscard]] QString headline() const { return RiskScreen::headline(m_summary.toFix()); }
    [[nodiscard]] static QString rescanTitle() { return QStringLiteral("↻ Re-scan"); }
    [[nodiscard]] double estimate() const { return m_summary.estimate; }
    [[nodiscard]] QString band() const { return m_summary.band; }
    [[nodiscard]] QList<RiskRowValue> rows() const;
    [[nodiscard]] static QString fixWithNobi() { return QStringLiteral("✦ Fix with Nobi"); }
    [[nodiscard]] static QString fixWithNobiTip()
    {
        return QStringLiteral("Opens the field and has Nobi write three fixes for this issue. You pick one.");
    }
    [[nodiscard]] static QString fix() { return QStringLiteral("Fix"); }
    [[nodiscard]] static QString fixTip()
    {
        return QStringLiteral("Opens the field, highlighted, so you can fix it yourself.");
    }
    [[nodiscard]] static QString note()
    {
        return QStringLiteral("A risk estimate from objective rules and Nobi's findings. It can't promise approval "
                              "and has no insight into Apple's private review systems.");
    }

    // Leaves for the place where the row's finding is fixed.
    Q_INVOKABLE void openFix(const QString &rowID, bool withNobi);
    // Checks the open listing's support, privacy-policy and marketing links again, one after another.
    Q_INVOKABLE void rescan() { rescanLinks(); }
    QCoro::Task<> rescanLinks();

Q_SIGNALS:
    void appChanged();
    void changed();

private:
    void refresh();

    QPointer<AppModel> m_app;
    QList<RiskScreen::Row> m_rows;
    RiskScreen::Summary m_summary;
};
