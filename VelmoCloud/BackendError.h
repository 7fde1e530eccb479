#pragma once

#include <QByteArray>
#include <QString>

// A failed call to the backend. `code` is the authentication service's error code ("email_exists");
// `message` its own words, or ours for failures found on this side. Neither ever holds a token.
struct BackendError {
    enum class Kind {
        network,  // no answer: offline, refused, timed out, TLS refused
        auth,     // the authentication service refused, or a callback this client won't use
        http,     // a procedure, function or table answered with a non-success status
        decoding, // an answer that is not what the contract promises
        keychain, // the session could not be kept in the secret service
    };

    Kind kind = Kind::network;
    int status = 0;
    QString code;
    QString message;
    QByteArray body;

    [[nodiscard]] static BackendError network(QString detail = {});
    [[nodiscard]] static BackendError auth(int status, QString code, QString message);
    [[nodiscard]] static BackendError http(int status, QByteArray body);
    [[nodiscard]] static BackendError decoding(QString detail);
    [[nodiscard]] static BackendError keychain(QString detail);

    bool operator==(const BackendError &) const = default;
};
