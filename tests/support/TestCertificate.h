#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A certificate authority made for one test run and a server certificate it signed for 127.0.0.1.
// Clients trust `authority` through an injected CA list; nothing touches the system's trust store.
struct TestCertificate {
    QSslCertificate authority;
    QSslCertificate certificate;
    QSslKey privateKey;

    [[nodiscard]] static TestCertificate makeForLoopback();
    // The same for a host name that leads to 127.0.0.1 (the address stays in the certificate too).
    [[nodiscard]] static TestCertificate makeForHost(const QString &hostName);
};
