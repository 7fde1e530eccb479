#pragma once

#include "Writer.h"
#include "components/Confirmation.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;

// The rows of the customer-reviews card: the first ten reviews, each with its reply editor. A
// row's editor, draft, running post and last failure stay with its review id across reloads.
// Posting replaces the review's public reply in one request; deleting a reply asks first.
class ReviewList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the updates screen")

    Q_PROPERTY(bool deleting READ isDeleting NOTIFY deletingChanged)
    Q_PROPERTY(Confirmation deleteConfirmation READ deleteConfirmation NOTIFY deletingChanged)

public:
    enum Role {
        ReviewIDRole = Qt::UserRole + 1,
        StarsRole,
        BodyRole,
        MetaRole,
        ResponseShownRole,
        ResponseLabelRole,
        ResponseTextRole,
        ActionsShownRole,
        ReplyTitleRole,
        CanDeleteRole,
        ReplyingRole,
        DraftRole,
        CounterRole,
        CounterOverRole,
        CanPostRole,
        PostTitleRole,
        ErrorRole,
    };

    static constexpr int shownLimit = 10;
    static constexpr qsizetype replyLimit = 5970;

    // `reload` loads the screen's reviews again and ends when that load does.
    ReviewList(AppModel *app, std::function<QCoro::Task<>()> reload, QObject *parent = nullptr);

    void setApp(AppModel *app) { m_app = app; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setReviews(const QList<CustomerReview> &reviews);
    [[nodiscard]] const QList<CustomerReview> &shown() const { return m_reviews; }

    Q_INVOKABLE void startReply(int row);
    Q_INVOKABLE void cancelReply(int row);
    Q_INVOKABLE void setDraft(int row, const QString &text);
    Q_INVOKABLE void startPost(int row) { post(row); }
    QCoro::Task<> post(int row);
    Q_INVOKABLE void askDelete(int row);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void startDelete() { confirmDelete(); }
    QCoro::Task<> confirmDelete();

    [[nodiscard]] bool isDeleting() const { return m_deletingID.has_value(); }
    [[nodiscard]] Confirmation deleteConfirmation() const;

    struct RowState {
        bool replying = false;
        QString draft;
        bool working = false;
        std::optional<QString> error;
    };
    [[nodiscard]] RowState state(const QString &reviewID) const { return m_states.value(reviewID); }

Q_SIGNALS:
    void deletingChanged();

private:
    [[nodiscard]] bool connected() const;
    [[nodiscard]] bool canPost(const RowState &state) const;
    void changeRow(const QString &reviewID);
    [[nodiscard]] std::optional<CustomerReview> review(int row) const;

    QPointer<AppModel> m_app;
    std::function<QCoro::Task<>()> m_reload;
    QList<CustomerReview> m_reviews;
    QHash<QString, RowState> m_states;
    std::optional<QString> m_deletingID;
};
