/*
 * Puts a lookalike engine behind the caller's own types: run converts the subjects, awaits the
 * engine, then converts its findings back into a LookalikeReport.
 */
#include "checks/LookalikeComparison.h"

LookalikeComparison::LookalikeComparison(QNetworkAccessManager *session)
    : m_engine(session)
{
}

// Copies field by field, so a field added to both types stays at its default in the engine until
// it is listed here too.
LookalikeEngine::Subject LookalikeComparison::subject(const Subject &from)
{
    return LookalikeEngine::Subject{.id = from.id,
                                    .name = from.name,
                                    .seller = from.seller,
                                    .own = from.own,
                                    .text = from.text,
                                    .iconURL = from.iconURL,
                                    .icon = from.icon,
                                    .screenshots = from.screenshots,
                                    .screenshotURLs = from.screenshotURLs};
}

LookalikeReport LookalikeComparison::report(const LookalikeEngine::Report &from)
{
    LookalikeReport out;
    out.notComparable = from.notComparable;
    // The level crosses over by its numeric value, so both enums must keep the same numbering;
    // reordering one would silently change the reported level. Items keep the engine's order.
    for (const LookalikeEngine::Item &item : from.items)
        out.items.append(Lookalike{.id = item.id,
                                   .name = item.name,
                                   .seller = item.seller,
                                   .own = item.own,
                                   .iconURL = item.iconURL,
                                   .iconData = item.iconData,
                                   .level = Lookalike::Level(int(item.level)),
                                   .matches = item.matches,
                                   .topic = item.topic,
                                   .measured = item.measured});
    return out;
}

// Both arguments are taken by value, so they belong to the coroutine and stay valid while the
// engine runs.
QCoro::Task<LookalikeReport> LookalikeComparison::run(Subject app, QList<Subject> others)
{
    QList<LookalikeEngine::Subject> subjects;
    subjects.reserve(others.size());
    for (const Subject &other : std::as_const(others))
        subjects.append(subject(other));
    LookalikeEngine::Subject own = subject(app);
    const LookalikeEngine::Report found = co_await m_engine.run(std::move(own), std::move(subjects));
    co_return report(found);
}
