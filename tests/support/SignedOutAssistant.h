#pragma once

#include "app/AssistantLink.h"

// A signed-in assistant with its session gone: every request needs a sign-in again.
class SignedOutAssistant final : public AssistantLink
{
public:
    explicit SignedOutAssistant(AssistantLink &inner) : m_inner(inner) {}
    [[nodiscard]] bool hasSession() const override { return false; }
    [[nodiscard]] bool isGuest() const override { return false; }
    void track(const QString &, const QMap<QString, QString> &) override {}
    [[nodiscard]] NobiClient &nobi() override { return m_inner.nobi(); }

private:
    AssistantLink &m_inner;
};
