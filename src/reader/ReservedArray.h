#pragma once
// A growable array of trivially copyable records whose address space is
// reserved up front. The reader knows an upper bound for every array from the
// file size, so it reserves that much and touches only what it fills: the
// pages never used cost no memory, and no reallocation copies hundreds of
// megabytes in the middle of a read.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace vantorel::detail {

// Raw reservation: lazily committed memory, released with ReleaseBytes.
// Throws std::bad_alloc when the address space cannot be had.
void* ReserveBytes(std::size_t bytes);
void ReleaseBytes(void* memory, std::size_t bytes) noexcept;

template <class T>
class ReservedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ReservedArray() = default;
    ReservedArray(const ReservedArray&) = delete;
    ReservedArray& operator=(const ReservedArray&) = delete;
    ~ReservedArray() { Release(); }

    // Drops the contents and makes room for at least `count` elements.
    void Reserve(std::size_t count) {
        Release();
        if (count == 0) count = 1;
        bytes_ = count * sizeof(T);
        data_ = static_cast<T*>(ReserveBytes(bytes_));
        capacity_ = count;
    }

    void Release() noexcept {
        if (data_) ReleaseBytes(data_, bytes_);
        data_ = nullptr;
        size_ = capacity_ = bytes_ = 0;
    }

    void PushBack(const T& value) {
        if (size_ == capacity_) Grow();
        data_[size_++] = value;
    }
    // For a caller that has checked Capacity() itself.
    void PushBackWithinCapacity(const T& value) noexcept { data_[size_++] = value; }

    // Room for `count` more elements at the end, to be filled by the caller.
    T* Append(std::size_t count) {
        while (capacity_ - size_ < count) Grow();
        T* at = data_ + size_;
        size_ += count;
        return at;
    }

    void Truncate(std::size_t count) noexcept {
        if (count < size_) size_ = count;
    }

    T* Data() noexcept { return data_; }
    const T* Data() const noexcept { return data_; }
    std::size_t Size() const noexcept { return size_; }
    std::size_t Capacity() const noexcept { return capacity_; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }
    T& Back() noexcept { return data_[size_ - 1]; }

private:
    // Only reached when an estimate was too small; doubles the reservation.
    void Grow() {
        std::size_t count = capacity_ ? capacity_ * 2 : 64;
        std::size_t bytes = count * sizeof(T);
        T* grown = static_cast<T*>(ReserveBytes(bytes));
        if (size_) std::memcpy(grown, data_, size_ * sizeof(T));
        std::size_t size = size_;
        Release();
        data_ = grown;
        size_ = size;
        capacity_ = count;
        bytes_ = bytes;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace vantorel::detail
