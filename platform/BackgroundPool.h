#pragma once

class QThreadPool;

namespace Background {

// The threads for the application's own work off the event loop: decoding, parsing, files.
// Qt's raster painter hands the pieces of a large fill or copy to QThreadPool::globalInstance()
// and waits for them, so a job left running there holds up any frame drawn meanwhile. The global
// pool is left to painting.
QThreadPool &pool();

} // namespace Background
