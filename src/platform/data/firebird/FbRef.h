#pragma once

#include <utility>

// Owns one reference to a Firebird interface and releases it when it goes. The calls that
// end an object (commit, rollback, detach, close, free) release the interface themselves
// when they succeed: call Forget() after them. When such a call fails, or was never made,
// the reference is released here.
template <class T>
class FbRef {
public:
    FbRef() = default;
    explicit FbRef(T* p) : p_(p) {}
    ~FbRef() { Reset(); }
    FbRef(const FbRef&) = delete;
    FbRef& operator=(const FbRef&) = delete;
    FbRef(FbRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    FbRef& operator=(FbRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the reference held, if any, and takes p.
    void Reset(T* p = nullptr)
    {
        if (p_)
            p_->release();
        p_ = p;
    }
    // Drops the pointer without releasing it (the object was ended and released already).
    void Forget() { p_ = nullptr; }

private:
    T* p_ = nullptr;
};

// Deleter for the Firebird objects that are disposed rather than released (builders):
// std::unique_ptr<Firebird::IXpbBuilder, FbDisposer>.
struct FbDisposer {
    template <class T>
    void operator()(T* p) const
    {
        if (p)
            p->dispose();
    }
};
