// Status and Result: how failures travel between modules (never as exceptions).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tek {

// A failure category plus a readable message. Ok carries no message.
class [[nodiscard]] Status {
public:
    enum class Code { Ok, NotFound, Invalid, Corrupt, Io, Locked, Cancelled };

    Status() = default;
    static Status ok() { return {}; }
    static Status error(Code code, std::string message) { return Status(code, std::move(message)); }

    bool isOk() const { return m_code == Code::Ok; }
    explicit operator bool() const { return isOk(); }
    Code code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    Status(Code code, std::string message) : m_code(code), m_message(std::move(message)) {}
    Code m_code = Code::Ok;
    std::string m_message;
};

// Either a value or a failed Status.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Status status) : m_data(std::move(status)) {}

    bool isOk() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return isOk(); }
    T& value() { return std::get<T>(m_data); }
    const T& value() const { return std::get<T>(m_data); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    Status status() const { return isOk() ? Status::ok() : std::get<Status>(m_data); }

private:
    std::variant<T, Status> m_data;
};

} // namespace tek
