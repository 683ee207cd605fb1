// One owner of a system handle: the release function runs once, when the owner goes or is
// reset. Converts to the handle, so that it can be passed where the handle is asked for.
#pragma once
#include <type_traits>
#include <utility>

namespace rt {

template <class H, auto Free> class Owned {
public:
    Owned() = default;
    explicit Owned(H h) : h_(h) {}
    ~Owned() { reset(); }
    Owned(Owned &&o) noexcept : h_(std::exchange(o.h_, H{})) {}
    Owned &operator=(Owned &&o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, H{});
        }
        return *this;
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    H get() const { return h_; }
    operator H() const { return h_; }
    // Releases the handle held, if any, and takes h.
    void reset(H h = H{}) {
        if (h_)
            Free(h_);
        h_ = h;
    }
    // Releases the handle now, with the release function's word: false when the release failed
    // (holding nothing is no failure).
    bool close() {
        H h = std::exchange(h_, H{});
        if (!h)
            return true;
        if constexpr (std::is_void_v<decltype(Free(h))>) {
            Free(h);
            return true;
        } else {
            return bool(Free(h));
        }
    }
    // Where a function writes a new handle; the one held is released first.
    H *out() {
        reset();
        return &h_;
    }

private:
    H h_{};
};

namespace detail {
bool close_handle(void *h);
}
// A kernel object's handle: a file, a process, a thread.
using Handle = Owned<void *, &detail::close_handle>;
// What CreateFile gave, held; its failure value holds nothing.
Handle file_handle(void *h);

} // namespace rt
