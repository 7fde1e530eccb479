#pragma once

#include <type_traits>
#include <utility>
#include <variant>

// A value or the error that stands in its place. Small stand-in until std::expected is available.
template<typename T, typename E>
class Expected
{
public:
    // Default-constructible so coroutine helpers (QCoro::waitFor) can hold one before it is assigned.
    Expected()
        requires std::is_default_constructible_v<T>
        : m_value(std::in_place_index<0>)
    {
    }
    Expected(T value) : m_value(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : m_value(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool hasValue() const { return m_value.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    [[nodiscard]] const T &value() const & { return std::get<0>(m_value); }
    [[nodiscard]] T &value() & { return std::get<0>(m_value); }
    [[nodiscard]] T &&value() && { return std::get<0>(std::move(m_value)); }
    [[nodiscard]] const E &error() const { return std::get<1>(m_value); }

    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }
    const T &operator*() const { return value(); }

private:
    std::variant<T, E> m_value;
};

// Success with nothing to hand back, or the error.
template<typename E>
class Expected<void, E>
{
public:
    Expected() = default;
    Expected(E error) : m_error(std::move(error)), m_failed(true) {}

    [[nodiscard]] bool hasValue() const { return !m_failed; }
    explicit operator bool() const { return hasValue(); }
    [[nodiscard]] const E &error() const { return m_error; }

private:
    E m_error{};
    bool m_failed = false;
};
