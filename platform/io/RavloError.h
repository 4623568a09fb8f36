#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the program. Its text is what the user reads, so it
// carries no file or line decoration.
class RavloError : public std::runtime_error {
public:
    explicit RavloError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};
