#pragma once

#include "listing/ListingRow.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppModel;
class ListingModel;

// The listing screen of the open project and locale: the readiness figures, the cards, the one
// open row, the assistant button, the notice of links this locale lacks, and what the screen
// does when it appears (the window's undo stack handed to the store, the links checked one after
// another). Everything is read afresh from the listing model; only the open row is kept.
class ListingScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/AppModel.h")
    Q_MOC_INCLUDE("listing/ListingModel.h")

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY stateChanged)
    Q_PROPERTY(ListingModel *listing READ listing NOTIFY stateChanged)
    Q_PROPERTY(QList<ListingGroup> groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY stateChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(int percent READ percent NOTIFY stateChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY stateChanged)
    // The four count chips: ready, need work, missing, blocking, always all four.
    Q_PROPERTY(QStringList countChips READ countChips NOTIFY stateChanged)
    Q_PROPERTY(bool showsAssistant READ showsAssistant NOTIFY stateChanged)
    Q_PROPERTY(QString assistantTitle READ assistantTitle NOTIFY stateChanged)
    Q_PROPERTY(QString assistantTip READ assistantTip NOTIFY stateChanged)
    // Empty while the locale lacks no link or the project is locked.
    Q_PROPERTY(QString linksNotice READ linksNotice NOTIFY stateChanged)
    Q_PROPERTY(QString linksTitle READ linksTitle NOTIFY stateChanged)
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY stateChanged)
    // The id of the open row; empty while every row is closed.
    Q_PROPERTY(QString open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QString fixingRow READ fixingRow NOTIFY stateChanged)
    // The version gate stands above the listing while the live version locks it.
    Q_PROPERTY(bool gateShown READ isLocked NOTIFY stateChanged)
    // The row to bring into view when the cards appear: the fixing row, else the open one.
    Q_PROPERTY(QString scrollTarget READ scrollTarget NOTIFY stateChanged)

public:
    explicit ListingScreenModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    // Takes the listing of the open project and, as the open row, the application's listing focus.
    void setApp(AppModel *app);
    [[nodiscard]] ListingModel *listing() const;

    [[nodiscard]] QList<ListingGroup> groups() const;
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] int percent() const;
    [[nodiscard]] double fraction() const;
    [[nodiscard]] QStringList countChips() const;
    [[nodiscard]] bool isPrimary() const;
    [[nodiscard]] bool isLocked() const;
    [[nodiscard]] bool showsAssistant() const { return listing() && !isLocked(); }
    [[nodiscard]] QString assistantTitle() const;
    [[nodiscard]] QString assistantTip() const;
    [[nodiscard]] QString linksNotice() const;
    [[nodiscard]] QString linksTitle() const;
    [[nodiscard]] bool showsFooter() const;
    [[nodiscard]] QString open() const { return m_open; }
    void setOpen(const QString &rowID);
    [[nodiscard]] QString fixingRow() const;
    [[nodiscard]] QString scrollTarget() const;

    // A card's header count ("2 of 3 ready").
    Q_INVOKABLE [[nodiscard]] static QString readyText(const ListingGroup &group);
    // A row's status as a glyph and a word.
    Q_INVOKABLE [[nodiscard]] static QString statusGlyph(const QString &status);
    Q_INVOKABLE [[nodiscard]] static QString statusWord(const QString &status);
    // A row's value on one line, and whether it reads as no value ("Empty", "Not set"). A long value
    // is cut where it is already well past `width` in `font` (so the view still elides it), and at
    // `previewLength` characters whatever the width.
    Q_INVOKABLE [[nodiscard]] static QString preview(const ListingRow &row, double width, const QFont &font);
    Q_INVOKABLE [[nodiscard]] static bool previewMuted(const ListingRow &row);
    static constexpr qsizetype previewLength = 600;

    // Opens the row, or closes it when it is the open one; one row is open on the whole screen.
    Q_INVOKABLE void toggle(const QString &rowID);
    Q_INVOKABLE void runAssistant();
    Q_INVOKABLE void useLinks();
    Q_INVOKABLE void signIn();
    // The screen came into view: the window's undo stack goes to the store and the links are
    // checked.
    Q_INVOKABLE void appeared();
    // The locale's links, one at a time: support, privacy policy, marketing; empty ones skipped.
    QCoro::Task<> checkLinks();

Q_SIGNALS:
    void stateChanged();
    // Apart from the rest: a keystroke's save changes a row and, most often, nothing else.
    void groupsChanged();
    void openChanged();

private:
    // Every value `stateChanged` stands for, as last announced.
    struct State {
        ListingModel *listing = nullptr;
        QString eyebrow;
        QString summary;
        int percent = 0;
        double fraction = 0;
        QStringList countChips;
        bool showsAssistant = false;
        QString assistantTitle;
        QString assistantTip;
        QString linksNotice;
        QString linksTitle;
        bool showsFooter = false;
        QString fixingRow;
        bool gateShown = false;
        QString scrollTarget;
        friend bool operator==(const State &, const State &) = default;
    };
    [[nodiscard]] State state() const;
    // Sends `groupsChanged` and `stateChanged` for what differs from what was last announced.
    void announce();

    QPointer<AppModel> m_app;
    QString m_open;
    State m_state;
    QList<ListingGroup> m_groups;
};
