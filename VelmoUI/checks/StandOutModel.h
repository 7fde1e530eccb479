#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppModel;
class MarketModel;

// One app of the look-alike report that looks too much alike.
struct StandOutRow {
    Q_GADGET
    QML_VALUE_TYPE(standOutRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString reasons MEMBER reasons CONSTANT)
    Q_PROPERTY(QString advice MEMBER advice CONSTANT)
    // "Screenshots", "Description" or empty for none.
    Q_PROPERTY(QString button MEMBER button CONSTANT)
    // The own app's icon as a data URL, else the store's address; empty for the placeholder.
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)

public:
    QString title;
    QString reasons;
    QString advice;
    QString button;
    QString icon;

    friend bool operator==(const StandOutRow &, const StandOutRow &) = default;
};

// One area of the assistant's checklist.
struct StandOutCheck {
    Q_GADGET
    QML_VALUE_TYPE(standOutCheck)
    Q_PROPERTY(QString line MEMBER line CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    // "distinct", "similar" or "other": the dot's colour.
    Q_PROPERTY(QString status MEMBER status CONSTANT)

public:
    QString line;
    QString note;
    QString status;

    friend bool operator==(const StandOutCheck &, const StandOutCheck &) = default;
};

// One suggestion of the assistant.
struct StandOutFlag {
    Q_GADGET
    QML_VALUE_TYPE(standOutFlag)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString similar MEMBER similar CONSTANT)
    // Empty when there is nothing to say.
    Q_PROPERTY(QString both MEMBER both CONSTANT)
    Q_PROPERTY(QString only MEMBER only CONSTANT)
    Q_PROPERTY(QString change MEMBER change CONSTANT)
    // "screenshots", "field" (the two fix buttons) or empty.
    Q_PROPERTY(QString fix MEMBER fix CONSTANT)

public:
    QString title;
    QString similar;
    QString both;
    QString only;
    QString change;
    QString fix;

    friend bool operator==(const StandOutFlag &, const StandOutFlag &) = default;
};

// The standing-out card of the rejection-risk screen: the look-alike report of the market model
// and the assistant's review against App Review's near-duplicate guideline. The card creates it,
// so its two view flags start false on every visit.
class StandOutModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool showAbout READ showAbout NOTIFY viewChanged)
    Q_PROPERTY(QString aboutTitle READ aboutTitle NOTIFY viewChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY viewChanged)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY viewChanged)
    // The look-alike section: "empty" (nothing to compare with), "comparing" or "report".
    Q_PROPERTY(QString section READ section NOTIFY changed)
    // The summary over the rows; empty when nothing looks alike.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The all-clear line; empty when something looks alike.
    Q_PROPERTY(QString allClear READ allClear NOTIFY changed)
    Q_PROPERTY(QString notCompared READ notCompared NOTIFY changed)
    Q_PROPERTY(QList<StandOutRow> rows READ rows NOTIFY changed)
    // The assistant section.
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QString compareTitle READ compareTitle NOTIFY changed)
    Q_PROPERTY(bool canCompare READ canCompare NOTIFY changed)
    Q_PROPERTY(QString reviewDate READ reviewDate NOTIFY changed)
    Q_PROPERTY(QString appSummary READ appSummary NOTIFY changed)
    Q_PROPERTY(QString features READ features NOTIFY changed)
    Q_PROPERTY(QList<StandOutCheck> checks READ checks NOTIFY changed)
    Q_PROPERTY(QString leftOut READ leftOut NOTIFY changed)
    // Shown only without suggestions.
    Q_PROPERTY(QString reviewClean READ reviewClean NOTIFY changed)
    Q_PROPERTY(QList<StandOutFlag> flags READ flags NOTIFY changed)
    Q_PROPERTY(QString reviewNote READ reviewNote NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit StandOutModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool showAbout() const { return m_showAbout; }
    [[nodiscard]] QString aboutTitle() const;
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] QString copyTitle() const;
    [[nodiscard]] QString section() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString allClear() const;
    [[nodiscard]] QString notCompared() const;
    [[nodiscard]] QList<StandOutRow> rows() const;
    [[nodiscard]] bool hasResult() const;
    [[nodiscard]] QString compareTitle() const;
    [[nodiscard]] bool canCompare() const;
    [[nodiscard]] QString reviewDate() const;
    [[nodiscard]] QString appSummary() const;
    [[nodiscard]] QString features() const;
    [[nodiscard]] QList<StandOutCheck> checks() const;
    [[nodiscard]] QString leftOut() const;
    [[nodiscard]] QString reviewClean() const;
    [[nodiscard]] QList<StandOutFlag> flags() const;
    [[nodiscard]] QString reviewNote() const;
    [[nodiscard]] QString error() const;

    // The card came on screen: research that is due starts, and the look-alike check catches up.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void toggleAbout();
    Q_INVOKABLE void openSimilar();
    // The row's button: the screenshots, or the listing on its description.
    Q_INVOKABLE void openRow(int index);
    Q_INVOKABLE void compare();
    // The suggestion's button: the screenshots, or its listing field with or without the assistant.
    Q_INVOKABLE void openFlag(int index, bool withNobi);
    Q_INVOKABLE void copyNote();

Q_SIGNALS:
    void appChanged();
    void changed();
    void viewChanged();

private:
    [[nodiscard]] MarketModel *market() const;
    // Nothing to compare with: no visible competitor and at most one project.
    [[nodiscard]] bool nothingToCompare() const;
    void checkLookalikes();

    QPointer<AppModel> m_app;
    QList<QMetaObject::Connection> m_connections;
    bool m_showAbout = false;
    bool m_copied = false;
};
