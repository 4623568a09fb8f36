#pragma once

#include "platform/io/RavloError.h"

// A failure reported by the database engine. The text is the server's message
// unchanged; the code is the engine's primary error code (0 when not known).
class DbError : public RavloError {
public:
    DbError(const QString& message, long code = 0, int sqlCode = 0)
        : RavloError(message), m_code(code), m_sqlCode(sqlCode) {}
    long code() const noexcept { return m_code; }
    int sqlCode() const noexcept { return m_sqlCode; }

    // Another transaction holds the row (an update conflict, a deadlock, a
    // lock met without waiting).
    bool isLockConflict() const noexcept;
    // The attachment is gone: the server stopped or cannot be reached, the
    // attachment was shut down.
    bool isConnectionLost() const noexcept;
    // A primary or unique key already holds the value.
    bool isDuplicateKey() const noexcept;
    // The server refused the user name or the password of an attach.
    bool isLoginRefused() const noexcept;
    // The work of the transaction could not be undone as far as asked (a
    // savepoint the engine could not back out, typically on a full disk):
    // the transaction is good for nothing but its rollback, and a statement
    // prepared in it may never come back.
    bool invalidatesTransaction() const noexcept { return m_invalidates; }
    void setInvalidatesTransaction() noexcept { m_invalidates = true; }

private:
    long m_code;
    int m_sqlCode;
    bool m_invalidates = false;
};
