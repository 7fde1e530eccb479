#pragma once

#include "components/Confirmation.h"

#include "Writer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ListingModel;

// One attachment row as QML reads it.
struct ReviewAttachmentRow {
    Q_GADGET
    QML_VALUE_TYPE(reviewAttachmentRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString sizeText MEMBER sizeText CONSTANT)
    Q_PROPERTY(bool failed MEMBER failed CONSTANT)

public:
    QString id;
    // "📎 " and the file name.
    QString title;
    QString sizeText;
    // App Store Connect could not process the file.
    bool failed = false;

    friend bool operator==(const ReviewAttachmentRow &, const ReviewAttachmentRow &) = default;
};

// The files App Review sees with the version the project edits: listed from App Store Connect,
// uploaded and removed there at once (nothing is staged on this computer). A removal is asked
// first; a list that cannot be read keeps the rows shown before and says why.
class ReviewAttachmentsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ListingModel *listing READ listing WRITE setListing NOTIFY stateChanged)
    Q_PROPERTY(QList<ReviewAttachmentRow> rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY stateChanged)
    Q_PROPERTY(QString addTitle READ addTitle NOTIFY stateChanged)
    // The last result; `noteFailed` when it reports a failure.
    Q_PROPERTY(QString note READ note NOTIFY stateChanged)
    Q_PROPERTY(bool noteFailed READ noteFailed NOTIFY stateChanged)
    Q_PROPERTY(bool picking MEMBER m_picking NOTIFY stateChanged)
    // The file kinds the picker offers.
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(bool confirmingRemoval READ confirmingRemoval NOTIFY stateChanged)
    Q_PROPERTY(Confirmation removalConfirmation READ removalConfirmation NOTIFY stateChanged)

public:
    explicit ReviewAttachmentsModel(QObject *parent = nullptr);

    [[nodiscard]] ListingModel *listing() const { return m_listing; }
    void setListing(ListingModel *listing);

    [[nodiscard]] const QList<ReviewAttachment> &files() const { return m_files; }
    [[nodiscard]] std::optional<QString> detailID() const { return m_detailID; }
    [[nodiscard]] QList<ReviewAttachmentRow> rows() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] QString addTitle() const;
    [[nodiscard]] QString note() const { return m_note; }
    [[nodiscard]] bool noteFailed() const { return m_noteFailed; }
    [[nodiscard]] static QStringList nameFilters();
    [[nodiscard]] bool confirmingRemoval() const { return m_removing.has_value(); }
    [[nodiscard]] Confirmation removalConfirmation() const;

    // A file size in the decimal units a file manager shows ("2 KB", "1.2 MB").
    [[nodiscard]] static QString sizeText(qint64 bytes);

    QCoro::Task<> load();
    QCoro::Task<> upload(QList<QUrl> files);
    QCoro::Task<> remove(QString attachmentID);

    Q_INVOKABLE void startLoad() { load(); }
    Q_INVOKABLE void startUpload(const QList<QUrl> &files) { upload(files); }
    // Asks before removing: the attachment leaves App Store Connect at once.
    Q_INVOKABLE void askRemove(const QString &attachmentID);
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();

Q_SIGNALS:
    void stateChanged();

private:
    struct Call;
    [[nodiscard]] std::optional<Call> call() const;
    [[nodiscard]] std::optional<QString> versionID() const;
    void setNote(const QString &note, bool failed);
    void followVersion();

    QPointer<ListingModel> m_listing;
    QList<ReviewAttachment> m_files;
    std::optional<QString> m_detailID;
    bool m_picking = false;
    bool m_busy = false;
    QString m_note;
    bool m_noteFailed = false;
    std::optional<ReviewAttachment> m_removing;
    // The version the rows belong to; a load for an older one drops its answer.
    std::optional<QString> m_loadedVersion;
    quint64 m_loadGeneration = 0;
    QMetaObject::Connection m_storeConnection;
};
