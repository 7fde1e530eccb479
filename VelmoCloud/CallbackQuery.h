#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The query of a callback address as the authentication service writes it: a form, where "+" is a
// space and every other byte may be percent-encoded.
class CallbackQuery
{
public:
    explicit CallbackQuery(const QUrl &url);

    [[nodiscard]] bool has(const QString &name) const;
    // The first item of that name, decoded; empty when there is none.
    [[nodiscard]] QString value(const QString &name) const;

private:
    QList<QPair<QString, QString>> m_items;
};
