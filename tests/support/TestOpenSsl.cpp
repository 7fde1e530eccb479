// Starts OpenSSL as the application does, without its exit handler, before anything in a test starts
// it through Qt: a test's own network managers and loopback servers are Qt's, and a test process
// exits right after its last manager's network thread ends.
#include "Crypto.h"

namespace {

const bool started = Crypto::start();

} // namespace
