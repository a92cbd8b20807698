#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace telvanta {

// What kind of failure an error is, so that a window or the command line can say what to do.
enum class ErrorKind {
    Storage,   // a project file, the settings or another data file could not be read or written
    Library,   // the library database (quotas, materials, fee rates) could not be read
    Input,     // what the person or an outside file gave cannot be used
    Cancelled, // the person stopped it or said No; nothing was changed
};

// An error as the engine reports it at its boundaries: a text for the person (and the log) and
// its kind.
struct Error
{
    QString message;
    ErrorKind kind = ErrorKind::Storage;
};

// Result<T>: either a value or an Error (a small stand-in for std::expected). Every engine
// operation that can fail returns one; the window or the command line turns the error into a
// message.
template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_data(std::move(value))
    {
    }
    Result(Error error)
        : m_data(std::move(error))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<T>(m_data); }
    T &value() { return std::get<T>(m_data); }
    const T &operator*() const { return value(); }
    const T *operator->() const { return &value(); }
    // The error's text ("" when it succeeded).
    QString error() const { return ok() ? QString() : std::get<Error>(m_data).message; }
    ErrorKind errorKind() const { return ok() ? ErrorKind::Storage : std::get<Error>(m_data).kind; }
    // The error itself, to hand on to the caller's caller.
    Error failure() const { return ok() ? Error{} : std::get<Error>(m_data); }
    bool cancelled() const { return !ok() && errorKind() == ErrorKind::Cancelled; }

private:
    std::variant<T, Error> m_data;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
    {
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_error ? m_error->message : QString(); }
    ErrorKind errorKind() const { return m_error ? m_error->kind : ErrorKind::Storage; }
    Error failure() const { return m_error.value_or(Error{}); }
    bool cancelled() const { return !ok() && errorKind() == ErrorKind::Cancelled; }

private:
    std::optional<Error> m_error;
};

// The result of an operation the person stopped or declined.
inline Error cancelled(const QString &message = QString())
{
    return Error{message, ErrorKind::Cancelled};
}

} // namespace telvanta

// Ends the enclosing function, which returns a Result, with the error of a step that failed:
//     TELVANTA_TRY(jsb2(doc));
#define TELVANTA_TRY(step) \
    do { \
        if (auto telvantaStep = (step); !telvantaStep) \
            return telvantaStep.failure(); \
    } while (false)
