#pragma once

// A callable wrapper that owns a move-only callable (a lambda holding a unique_ptr,
// a Resolver, ...). The standard one is missing from some standard libraries that
// the core is built with, so the core uses this one everywhere.
//
// Like the standard wrapper: default-constructed, built from nullptr or from a null
// function pointer, and moved-from, it is empty (false); calling an empty one is a
// programming error.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace pelmora {

template<typename Signature> class MoveOnlyFunction;

template<typename R, typename... Args> class MoveOnlyFunction<R(Args...)> {
public:
    MoveOnlyFunction() noexcept = default;
    MoveOnlyFunction(std::nullptr_t) noexcept { }

    template<typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>,
                 MoveOnlyFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        MoveOnlyFunction(F&& callable)
    {
        using Stored = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored>) {
            if (callable == nullptr)
                return;
        }
        held_ = std::make_unique<Holder<Stored>>(std::forward<F>(callable));
    }

    MoveOnlyFunction(MoveOnlyFunction&& other) noexcept = default;
    MoveOnlyFunction& operator=(MoveOnlyFunction&& other) noexcept = default;
    MoveOnlyFunction(const MoveOnlyFunction&) = delete;
    MoveOnlyFunction& operator=(const MoveOnlyFunction&) = delete;

    MoveOnlyFunction& operator=(std::nullptr_t) noexcept
    {
        held_.reset();
        return *this;
    }

    explicit operator bool() const noexcept { return held_ != nullptr; }

    R operator()(Args... args) { return held_->call(std::forward<Args>(args)...); }

private:
    struct Callable {
        virtual ~Callable() = default;
        virtual R call(Args&&... args) = 0;
    };

    template<typename F> struct Holder final : Callable {
        template<typename G>
        explicit Holder(G&& callable)
            : stored(std::forward<G>(callable))
        {
        }
        R call(Args&&... args) override
        {
            if constexpr (std::is_void_v<R>)
                std::invoke(stored, std::forward<Args>(args)...);
            else
                return std::invoke(stored, std::forward<Args>(args)...);
        }
        F stored;
    };

    std::unique_ptr<Callable> held_;
};

} // namespace pelmora
