#pragma once

#include <cassert>
#include <optional>
#include <utility>

namespace platform {

// What a system call gives back: a value, or the errno that stopped it. The errno is taken at
// the call itself, so nothing that runs later can change what the caller reads.
template <class T>
class SysResult {
public:
    SysResult(T value) : value_(std::move(value)) {}
    static SysResult failure(int error)
    {
        assert(error != 0);
        SysResult result;
        result.error_ = error;
        return result;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    int error() const { return error_; }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    SysResult() = default;
    std::optional<T> value_;
    int error_ = 0;
};

// A call that gives back nothing but whether it worked.
template <>
class SysResult<void> {
public:
    SysResult() = default;
    static SysResult failure(int error)
    {
        assert(error != 0);
        SysResult result;
        result.error_ = error;
        return result;
    }

    bool ok() const { return error_ == 0; }
    explicit operator bool() const { return ok(); }
    int error() const { return error_; }

private:
    int error_ = 0;
};

} // namespace platform
