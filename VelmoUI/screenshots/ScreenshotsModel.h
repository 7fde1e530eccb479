#pragma once

#include "components/Confirmation.h"
#include "drawer/AssistantModel.h"
#include "screenshots/ScreenshotSets.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ProjectRecord;
class ScreenshotRecord;
class ThumbnailCache;

// One segment of the device-set picker.
struct ScreenshotSetTab {
    Q_GADGET
    QML_VALUE_TYPE(screenshotSetTab)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString type;
    QString label;

    friend bool operator==(const ScreenshotSetTab &, const ScreenshotSetTab &) = default;
};

// One tile of the strip, as the page draws it.
struct ScreenshotTile {
    Q_GADGET
    QML_VALUE_TYPE(screenshotTile)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QImage image MEMBER image CONSTANT)
    Q_PROPERTY(bool hasImage READ hasImage CONSTANT)
    Q_PROPERTY(int width MEMBER width CONSTANT)
    Q_PROPERTY(int height MEMBER height CONSTANT)
    Q_PROPERTY(int radius MEMBER radius CONSTANT)
    // Shown in the box while there is no picture: the file name, or "#n".
    Q_PROPERTY(QString placeholder MEMBER placeholder CONSTANT)
    Q_PROPERTY(QString number MEMBER number CONSTANT)
    Q_PROPERTY(QString size MEMBER size CONSTANT)
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(bool firstThree MEMBER firstThree CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool removed MEMBER removed CONSTANT)
    Q_PROPERTY(bool picked MEMBER picked CONSTANT)
    // The context menu's one item; empty while locked, when `menuNote` shows instead.
    Q_PROPERTY(QString menuTitle MEMBER menuTitle CONSTANT)

public:
    int index = 0;
    QImage image;
    int width = 0;
    int height = 0;
    int radius = 14;
    QString placeholder;
    QString number;
    QString size;
    bool valid = true;
    bool firstThree = false;
    bool selected = false;
    bool removed = false;
    bool picked = false;
    QString menuTitle;

    [[nodiscard]] bool hasImage() const { return !image.isNull(); }

    friend bool operator==(const ScreenshotTile &, const ScreenshotTile &) = default;
};

struct ScreenshotCheck {
    Q_GADGET
    QML_VALUE_TYPE(screenshotCheck)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool passed MEMBER passed CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)

public:
    QString title;
    bool passed = false;
    QString detail;

    friend bool operator==(const ScreenshotCheck &, const ScreenshotCheck &) = default;
};

// The screenshots screen: the open project's sets of one locale, the current set's strip with its
// selection and removal, the inspector of one screenshot with its checks and moves, the full
// audit's verdict on the first three, and adding files. Edits are local until Preview & apply.
class ScreenshotsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool hasProject READ hasProject NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString addTitle READ addTitle CONSTANT)
    Q_PROPERTY(QString designTitle READ designTitle CONSTANT)
    Q_PROPERTY(QString designTip READ designTip CONSTANT)
    // The blocking finding about screenshots: its title ("" for none), detail, and whether its fix
    // is the studio.
    Q_PROPERTY(QString blockerTitle READ blockerTitle NOTIFY changed)
    Q_PROPERTY(QString blockerDetail READ blockerDetail NOTIFY changed)
    Q_PROPERTY(bool blockerDesigns READ blockerDesigns NOTIFY changed)
    Q_PROPERTY(QString localeNote READ localeNote NOTIFY changed)
    Q_PROPERTY(QList<ScreenshotSetTab> sets READ sets NOTIFY changed)
    Q_PROPERTY(QString currentType READ currentTypeText NOTIFY changed)
    Q_PROPERTY(QList<ScreenshotTile> tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString menuNote READ menuNote CONSTANT)
    Q_PROPERTY(QString removedBadge READ removedBadge CONSTANT)
    // The selection bar.
    Q_PROPERTY(bool selecting READ selecting NOTIFY changed)
    Q_PROPERTY(QString pickedText READ pickedText NOTIFY changed)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY changed)
    Q_PROPERTY(QString removePickedTitle READ removePickedTitle NOTIFY changed)
    Q_PROPERTY(bool canRemovePicked READ canRemovePicked NOTIFY changed)
    Q_PROPERTY(QString stripHint READ stripHint CONSTANT)
    Q_PROPERTY(bool showsSelect READ showsSelect NOTIFY changed)
    // The empty set.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString acceptsText READ acceptsText NOTIFY changed)
    Q_PROPERTY(QString dropText READ dropText CONSTANT)
    Q_PROPERTY(QString chooseTitle READ chooseTitle CONSTANT)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(QStringList addErrors READ addErrors NOTIFY changed)
    // The inspector.
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY changed)
    Q_PROPERTY(bool hasPreviewImage READ hasPreviewImage NOTIFY changed)
    Q_PROPERTY(int previewWidth READ previewWidth NOTIFY changed)
    Q_PROPERTY(int previewHeight READ previewHeight NOTIFY changed)
    Q_PROPERTY(int previewRadius READ previewRadius NOTIFY changed)
    Q_PROPERTY(QString checksTitle READ checksTitle NOTIFY changed)
    Q_PROPERTY(QList<ScreenshotCheck> checks READ checks NOTIFY changed)
    Q_PROPERTY(bool canMoveEarlier READ canMoveEarlier NOTIFY changed)
    Q_PROPERTY(bool canMoveLater READ canMoveLater NOTIFY changed)
    // "Remove", "Remove on apply" or "Keep it", with its style and help.
    Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY changed)
    Q_PROPERTY(QString removeStyle READ removeStyle NOTIFY changed)
    Q_PROPERTY(QString removeTip READ removeTip NOTIFY changed)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    // The full audit's verdict on the first three.
    Q_PROPERTY(QString reviewTitle READ reviewTitle CONSTANT)
    Q_PROPERTY(QStringList reviewNotes READ reviewNotes NOTIFY changed)
    Q_PROPERTY(bool firstThreeClear READ firstThreeClear NOTIFY changed)
    Q_PROPERTY(QString reviewFooter READ reviewFooter NOTIFY changed)
    Q_PROPERTY(QString reviewExplainer READ reviewExplainer CONSTANT)
    Q_PROPERTY(QString auditTitle READ auditTitle NOTIFY changed)
    Q_PROPERTY(bool auditRunning READ auditRunning NOTIFY changed)
    // The removal question.
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY changed)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY changed)
    // The sections beside the set.
    Q_PROPERTY(bool showsPreviews READ showsPreviews NOTIFY changed)
    Q_PROPERTY(bool showsCreatives READ showsCreatives NOTIFY changed)

public:
    explicit ScreenshotsModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] bool hasProject() const;
    [[nodiscard]] bool locked() const;
    [[nodiscard]] QString locale() const;
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] static QString headline() { return QStringLiteral("Most people see three. Make them count."); }
    [[nodiscard]] static QString addTitle() { return QStringLiteral("⇪ Add screenshots"); }
    [[nodiscard]] static QString designTitle() { return QStringLiteral("✦ Design with Nobi"); }
    [[nodiscard]] static QString designTip()
    {
        return QStringLiteral("Upload simulator shots, pick a style, get a finished set.");
    }
    [[nodiscard]] QString blockerTitle() const;
    [[nodiscard]] QString blockerDetail() const;
    [[nodiscard]] bool blockerDesigns() const;
    [[nodiscard]] QString localeNote() const;
    [[nodiscard]] QList<ScreenshotSetTab> sets() const;
    [[nodiscard]] std::optional<QString> currentType() const;
    [[nodiscard]] QString currentTypeText() const { return currentType().value_or(QString()); }
    [[nodiscard]] QList<ScreenshotRecord *> currentSet() const;
    [[nodiscard]] QList<ScreenshotTile> tiles() const;
    [[nodiscard]] static QString menuNote() { return QStringLiteral("Locked while the version is in review"); }
    [[nodiscard]] static QString removedBadge() { return QStringLiteral("Removed on apply"); }

    [[nodiscard]] bool selecting() const { return m_selection.selecting; }
    [[nodiscard]] const ScreenshotSets::Selection &selection() const { return m_selection; }
    [[nodiscard]] QString pickedText() const;
    [[nodiscard]] QString selectAllTitle() const;
    [[nodiscard]] QString removePickedTitle() const;
    [[nodiscard]] bool canRemovePicked() const { return !m_selection.picked.isEmpty(); }
    [[nodiscard]] static QString stripHint()
    {
        return QStringLiteral("The first three (outlined) show in search results. Most people decide there. Select "
                              "shots (or Ctrl-click) to remove several; right-click one for more.");
    }
    [[nodiscard]] bool showsSelect() const;

    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString acceptsText() const;
    [[nodiscard]] static QString dropText()
    {
        return QStringLiteral("Drop PNG or JPEG files here (up to 10 per device). Velmo checks sizes and transparency "
                              "on this computer.");
    }
    [[nodiscard]] static QString chooseTitle() { return QStringLiteral("Choose files…"); }
    [[nodiscard]] static QStringList nameFilters()
    {
        return {QStringLiteral("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)")};
    }
    [[nodiscard]] bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    [[nodiscard]] QStringList addErrors() const { return m_addErrors; }

    [[nodiscard]] QImage previewImage() const;
    [[nodiscard]] bool hasPreviewImage() const { return !previewImage().isNull(); }
    [[nodiscard]] int previewWidth() const;
    [[nodiscard]] int previewHeight() const;
    [[nodiscard]] int previewRadius() const;
    [[nodiscard]] QString checksTitle() const;
    [[nodiscard]] QList<ScreenshotCheck> checks() const;
    [[nodiscard]] bool canMoveEarlier() const;
    [[nodiscard]] bool canMoveLater() const;
    [[nodiscard]] QString removeTitle() const;
    [[nodiscard]] QString removeStyle() const;
    [[nodiscard]] QString removeTip() const;
    [[nodiscard]] bool canRemove() const;

    [[nodiscard]] static QString reviewTitle() { return QStringLiteral("First three: does a stranger get it?"); }
    [[nodiscard]] QStringList reviewNotes() const;
    [[nodiscard]] bool firstThreeClear() const;
    [[nodiscard]] QString reviewFooter() const;
    [[nodiscard]] static QString reviewExplainer()
    {
        return QStringLiteral("Nobi's full audit reads your screenshots in order and says whether the first three "
                              "explain who it's for, what you get and why you.");
    }
    [[nodiscard]] QString auditTitle() const { return m_assistant.fullAuditTitle(); }
    [[nodiscard]] bool auditRunning() const { return m_assistant.fullAuditRunning(); }

    [[nodiscard]] bool confirmShown() const { return !m_confirmRemove.isEmpty(); }
    [[nodiscard]] Confirmation confirmation() const;
    [[nodiscard]] bool showsPreviews() const;
    [[nodiscard]] bool showsCreatives() const;

    // The inspected screenshot: the selected one while it is in the set, else the first.
    [[nodiscard]] ScreenshotRecord *inspected() const;
    [[nodiscard]] int inspectedIndex() const;

    Q_INVOKABLE void chooseSet(const QString &type);
    // Adds image files (paths or file URLs) to the current set, or to the set their size belongs to.
    Q_INVOKABLE void addFiles(const QList<QUrl> &files);
    Q_INVOKABLE void tap(int index, bool command, bool shift);
    // The tile's context-menu item: a local screenshot is asked about first, an App Store
    // Connect one is marked or kept.
    Q_INVOKABLE void menuAction(int index);
    Q_INVOKABLE void startSelecting();
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void removePicked();
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void doneSelecting();
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void cancelRemoval();
    Q_INVOKABLE void moveEarlier() { move(-1); }
    Q_INVOKABLE void moveLater() { move(+1); }
    // Removes the screenshot the detail panel shows: asks before deleting a local one, marks or keeps
    // an uploaded one.
    Q_INVOKABLE void removeShown();
    Q_INVOKABLE void why();
    Q_INVOKABLE void design();
    Q_INVOKABLE void runAudit();

Q_SIGNALS:
    void appChanged();
    void changed();
    void dropTargetedChanged();

private:
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] QList<ScreenshotRecord *> localeShots() const;
    [[nodiscard]] std::optional<Finding> blocker() const;
    void move(int offset);
    void askRemoval(const QList<ScreenshotRecord *> &shots, bool named);
    // Deletes a local screenshot with its vault files, or marks an uploaded one for removal.
    void remove(ScreenshotRecord *shot);
    void stripChanged();
    QCoro::Task<> download();
    // The thumbnails the page draws: until its first frame is out only those open already.
    [[nodiscard]] ThumbnailCache *thumbnails() const;
    // The thumbnails, opened if need be, each decoded one redrawing the page.
    ThumbnailCache *watchThumbnails();
    void openThumbnails();

    QPointer<AppModel> m_app;
    AssistantModel m_assistant;
    std::optional<QString> m_device;
    ScreenshotSets::Selection m_selection;
    QList<QUuid> m_stripIDs;
    QStringList m_addErrors;
    QList<QPointer<ScreenshotRecord>> m_confirmRemove;
    std::optional<QString> m_confirmName;
    bool m_dropTargeted = false;
    bool m_thumbnailsDue = false;
};
