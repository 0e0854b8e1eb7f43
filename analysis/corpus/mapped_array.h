// A growing array of plain values in memory mapped for it alone. It grows
// by remapping, which moves no bytes and never holds the old block and the
// new at once: the corpus's largest arrays grow to tens of megabytes while
// the analyzer runs, and a copying vector would hold twice that at each
// step. Pages past the size are reserved, not used.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace qelvon {

template <class T> class MappedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    MappedArray() = default;
    MappedArray(const MappedArray& other) { *this = other; }
    MappedArray(MappedArray&& other) noexcept { swap(other); }
    MappedArray& operator=(const MappedArray& other) {
        if (this != &other) {
            MappedArray copy;
            copy.reserve(other.size_);
            if (other.size_ > 0) {
                std::memcpy(copy.data_, other.data_, other.size_ * sizeof(T));
            }
            copy.size_ = other.size_;
            swap(copy);
        }
        return *this;
    }
    MappedArray& operator=(MappedArray&& other) noexcept {
        MappedArray gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~MappedArray() {
        if (data_ != nullptr) {
            munmap(data_, capacity_ * sizeof(T));
        }
    }

    void push_back(const T& value) {
        if (size_ == capacity_) {
            reserve(capacity_ == 0 ? kFirstBytes / sizeof(T) : capacity_ * 2);
        }
        data_[size_++] = value;
    }
    void append(const T* values, std::size_t count) {
        if (count > capacity_ - size_) {
            std::size_t capacity = capacity_ == 0 ? kFirstBytes / sizeof(T) : capacity_;
            while (capacity - size_ < count) {
                capacity *= 2;
            }
            reserve(capacity);
        }
        if (count > 0) {
            std::memcpy(data_ + size_, values, count * sizeof(T));
        }
        size_ += count;
    }

    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    static constexpr std::size_t kFirstBytes = 4096;

    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) {
            return;
        }
        if (capacity > static_cast<std::size_t>(-1) / 2 / sizeof(T)) {
            throw std::bad_alloc();
        }
        void* block = data_ == nullptr ? mmap(nullptr, capacity * sizeof(T), PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                       : mremap(data_, capacity_ * sizeof(T), capacity * sizeof(T),
                                                MREMAP_MAYMOVE);
        if (block == MAP_FAILED) {
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(block);
        capacity_ = capacity;
    }

    void swap(MappedArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace qelvon
