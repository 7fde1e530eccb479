#pragma once

#include "components/Confirmation.h"

#include "CreativeAsset.h"

#include <QCoroTask>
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

// One placement card of the section: what App Store Connect holds there and what it takes.
struct CreativeCard {
    Q_GADGET
    QML_VALUE_TYPE(creativeCard)
    Q_PROPERTY(int placement MEMBER placement CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(double aspect MEMBER aspect CONSTANT)
    Q_PROPERTY(bool hasAsset MEMBER hasAsset CONSTANT)
    Q_PROPERTY(bool video MEMBER video CONSTANT)
    Q_PROPERTY(QUrl thumbnail MEMBER thumbnail CONSTANT)
    Q_PROPERTY(QString placeholder MEMBER placeholder CONSTANT)
    Q_PROPERTY(QString fileLine MEMBER fileLine CONSTANT)
    Q_PROPERTY(QString requirement MEMBER requirement CONSTANT)
    Q_PROPERTY(QString uploadTitle MEMBER uploadTitle CONSTANT)

public:
    int placement = 0; // index into CreativePlacements::allCases()
    QString title{};
    double aspect = 1; // width / height of the preview
    bool hasAsset = false;
    bool video = false;
    QUrl thumbnail{};
    QString placeholder{}; // shown when there is no thumbnail
    QString fileLine{};
    QString requirement{};
    QString uploadTitle{};

    friend bool operator==(const CreativeCard &, const CreativeCard &) = default;
};

// The product-page header and search-results creatives of one locale's version localization:
// what App Store Connect holds, the checks of a picked file, and its upload, replacement or
// removal, which go to App Store Connect at once after a confirmation.
class CreativeAssetsSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY keyChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QList<CreativeCard> cards READ cards NOTIFY changed)
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool uploadShown READ uploadShown NOTIFY changed)
    Q_PROPERTY(Confirmation uploadConfirmation READ uploadConfirmation NOTIFY changed)
    Q_PROPERTY(bool removeShown READ removeShown NOTIFY changed)
    Q_PROPERTY(Confirmation removeConfirmation READ removeConfirmation NOTIFY changed)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    struct Pending {
        QUrl file{};
        CreativePlacement placement = CreativePlacement::header;
        CreativeMedia media = CreativeMedia::image;
        QString label{};
    };

    explicit CreativeAssetsSectionModel(QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] QString locale() const { return m_locale; }
    void setLocale(const QString &locale);

    // The words of a placement's state; anything not known exactly, an empty text too, is ready.
    [[nodiscard]] static QString stateText(const QString &state);
    // The one shared name filter: PNG, JPEG and the movie types, either case.
    [[nodiscard]] static QStringList nameFilters();

    [[nodiscard]] std::optional<QString> localizationID() const;
    [[nodiscard]] bool editable() const;
    [[nodiscard]] bool canAct() const { return editable() && !m_working; }
    [[nodiscard]] QString note() const;
    [[nodiscard]] const QList<CreativeAsset> &existing() const { return m_existing; }
    // What the cards show, as read for the localization `localizationID` (for pictures and tests).
    void setExisting(const QList<CreativeAsset> &existing, const std::optional<QString> &localizationID);
    [[nodiscard]] QList<CreativeCard> cards() const;
    [[nodiscard]] QStringList problems() const { return m_problems; }
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<Pending> &pending() const { return m_pending; }
    [[nodiscard]] bool uploadShown() const { return m_pending.has_value(); }
    [[nodiscard]] Confirmation uploadConfirmation() const;
    [[nodiscard]] bool removeShown() const { return m_confirmRemove.has_value(); }
    [[nodiscard]] Confirmation removeConfirmation() const;

    // Both placements as App Store Connect holds them; an empty list when they can't be read.
    QCoro::Task<> load();
    // The check of a file picked for a placement (off the main thread): problems, or the upload
    // confirmation.
    Q_INVOKABLE void choose(int placement, const QUrl &file);
    QCoro::Task<> inspect(QUrl file, CreativePlacement placement);
    Q_INVOKABLE void confirmUpload();
    Q_INVOKABLE void cancelUpload();
    // Places the file, retiring what held the placement before; reads the list again on success.
    QCoro::Task<> upload(QUrl file, CreativePlacement placement, CreativeMedia media);
    Q_INVOKABLE void askRemove(int placement);
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void cancelRemoval();
    // Deletes the placement only; its image or video stays in the asset library.
    QCoro::Task<> remove(CreativeAsset asset);

    // The designer starts from the creatives placed now, so that its uploads replace them.
    // `sheet` is the designer's CreativeNobiSheetModel.
    Q_INVOKABLE void handOver(QObject *sheet) const;
    // The designer was closed through its own close: it may have placed creatives.
    Q_INVOKABLE void designerClosed() { load(); }

Q_SIGNALS:
    void appChanged();
    void keyChanged();
    void changed();
    // A load, check, upload or removal ended.
    void settled();

private:
    [[nodiscard]] ProjectRecord *project() const;
    [[nodiscard]] std::optional<CreativeAsset> assetAt(CreativePlacement placement) const;
    [[nodiscard]] QString loadKey() const;
    void reload();

    QPointer<AppModel> m_app;
    QString m_locale;
    QString m_loadedKey;
    QList<CreativeAsset> m_existing;
    // The localization `m_existing` was read for: an upload retires only placements of its own.
    std::optional<QString> m_existingFor;
    std::optional<Pending> m_pending;
    std::optional<CreativeAsset> m_confirmRemove;
    QStringList m_problems;
    bool m_working = false;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
};
