#pragma once

// TRY(expression): the value of a std::expected, or a return of its error from
// the enclosing function (which returns a std::expected of the same error type):
//
//     auto entry = TRY(entry_arg(call, holders));
//
// A statement expression, which GCC and Clang both accept.

#include <expected>
#include <utility>

namespace pelmora::detail {

template<typename T, typename E> T take_value(std::expected<T, E>&& result)
{
    return std::move(*result);
}

template<typename E> void take_value(std::expected<void, E>&&) { }

} // namespace pelmora::detail

#define TRY(...)                                                                                             \
    ({                                                                                                       \
        auto _try_result = (__VA_ARGS__);                                                                    \
        if (!_try_result)                                                                                    \
            return std::unexpected(std::move(_try_result.error()));                                          \
        ::pelmora::detail::take_value(std::move(_try_result));                                               \
    })
