#pragma once

#include "Expected.h"

#include <QString>

// The one error of the App Store Connect client. Variable detail travels beside the code.
class ASCError
{
public:
    enum class Code {
        forbidden,
        notFound,
        server,
        decoding,
        conflict,
        unauthorized,
        rateLimited,
        offline,
    };

    ASCError() = default;

    [[nodiscard]] static ASCError forbidden(const QString &detail) { return {Code::forbidden, 0, detail}; }
    [[nodiscard]] static ASCError notFound(const QString &detail) { return {Code::notFound, 0, detail}; }
    [[nodiscard]] static ASCError server(int status, const QString &detail) { return {Code::server, status, detail}; }
    [[nodiscard]] static ASCError decoding(const QString &detail) { return {Code::decoding, 0, detail}; }
    [[nodiscard]] static ASCError conflict(const QString &detail) { return {Code::conflict, 0, detail}; }
    [[nodiscard]] static ASCError unauthorized() { return {Code::unauthorized, 0, {}}; }
    [[nodiscard]] static ASCError rateLimited() { return {Code::rateLimited, 0, {}}; }
    [[nodiscard]] static ASCError offline() { return {Code::offline, 0, {}}; }

    [[nodiscard]] Code code() const { return m_code; }
    // The HTTP status of `server` (0 when the answer was not HTTP); 0 for every other case.
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QString &detail() const { return m_detail; }

    // The fixed sentence shown to the user.
    [[nodiscard]] QString errorDescription() const;

    bool operator==(const ASCError &) const = default;

private:
    ASCError(Code code, int status, QString detail) : m_code(code), m_status(status), m_detail(std::move(detail)) {}

    Code m_code = Code::offline;
    int m_status = 0;
    QString m_detail;
};

template<typename T>
using ASCResult = Expected<T, ASCError>;
