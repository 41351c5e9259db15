#pragma once

// Owning reference to a GObject: one g_object_unref per reference taken. The
// backend holds every toolkit object it keeps through one of these.

#include <glib-object.h>

#include <utility>

namespace pelmora::platform::gtk {

template<typename T> class GObjectRef {
public:
    GObjectRef() = default;

    // Takes over a reference the caller already owns.
    static GObjectRef adopt(T* object)
    {
        GObjectRef ref;
        ref.object_ = object;
        return ref;
    }

    // Takes a new reference (sinking a floating one).
    static GObjectRef retain(T* object)
    {
        GObjectRef ref;
        ref.object_ = object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr;
        return ref;
    }

    GObjectRef(GObjectRef&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    GObjectRef& operator=(GObjectRef&& other) noexcept
    {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef() { reset(); }

    void reset()
    {
        if (object_)
            g_object_unref(std::exchange(object_, nullptr));
    }

    // Hands the reference to a new owner (a toolkit structure that releases
    // it, or the process itself); this one no longer holds it.
    [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ { nullptr };
};

} // namespace pelmora::platform::gtk
