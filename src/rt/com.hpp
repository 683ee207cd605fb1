// One owner of a COM interface reference.
#pragma once
#include <unknwn.h>

#include <utility>

namespace rt {

template <class I> class ComPtr {
public:
    ComPtr() = default;
    // Takes over the reference.
    explicit ComPtr(I *p) : p_(p) {}
    ComPtr(const ComPtr &o) : p_(o.p_) {
        if (p_)
            p_->AddRef();
    }
    ComPtr(ComPtr &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr &operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    I *get() const { return p_; }
    I *operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }
    // Where a function writes a new reference; the one held is released first.
    I **out() {
        reset();
        return &p_;
    }
    void **out_void() { return reinterpret_cast<void **>(out()); }

private:
    I *p_ = nullptr;
};

} // namespace rt
