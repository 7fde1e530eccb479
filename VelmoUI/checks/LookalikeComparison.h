#pragma once

#include "LookalikeEngine.h"
#include "market/LookalikeCheck.h"

class QNetworkAccessManager;

// The market model's look-alike check, run by the engine: subjects handed through, the engine's
// items reduced to what the report carries.
class LookalikeComparison : public LookalikeCheck
{
public:
    explicit LookalikeComparison(QNetworkAccessManager *session);

    [[nodiscard]] QCoro::Task<LookalikeReport> run(Subject app, QList<Subject> others) override;

    [[nodiscard]] static LookalikeEngine::Subject subject(const Subject &from);
    [[nodiscard]] static LookalikeReport report(const LookalikeEngine::Report &from);

private:
    LookalikeEngine m_engine;
};
