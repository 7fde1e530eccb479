#include "BackgroundPool.h"

#include <QThreadPool>

namespace Background {

QThreadPool &pool()
{
    // Never destroyed: a job may still be finishing while the process exits.
    static QThreadPool *const threads = new QThreadPool;
    return *threads;
}

} // namespace Background
