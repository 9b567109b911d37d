#pragma once

#include <expected>
#include <utility>

// TAV_TRY(expr): evaluates `expr`, an std::expected, once. On failure the calling function returns
// its error at once (moved, as std::unexpected); otherwise the whole expression gives the value,
// moved out, or nothing for std::expected<void, E>:
//
//     auto start = TAV_TRY(in.value_start());
//     TAV_TRY(in.colon());
//
// A statement expression (GCC and Clang), so that the value can be taken in one step.
#define TAV_TRY(...)                                                                          \
    ({                                                                                        \
        auto&& tav_try_result_ = (__VA_ARGS__);                                               \
        if (!tav_try_result_) return ::std::unexpected(::std::move(tav_try_result_.error())); \
        ::tav::detail::take_value(::std::move(tav_try_result_));                              \
    })

namespace tav::detail {

template <class T, class E>
T take_value(std::expected<T, E>&& result) {
    return std::move(*result);
}

template <class E>
void take_value(std::expected<void, E>&&) {}

}  // namespace tav::detail
