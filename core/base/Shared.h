#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace hushtally {

// An optional immutable value shared between copies: copying a record copies a pointer, not the
// texts and headphone descriptions that repeat across a history of a million records. One pointer
// wide (absent is the null pointer), so a record stays small. Behaves as a value: equality compares
// the held values, and a holder that wants another value assigns a new one.
template <class T>
class Shared {
public:
    Shared() noexcept = default;
    Shared(std::nullopt_t) noexcept {}
    Shared(const T& value) : block_(makeBlock(value)) {}
    Shared(T&& value) : block_(makeBlock(std::move(value))) {}
    template <class U>
        requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Shared> &&
                 !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>)
    Shared(U&& value) : block_(makeBlock(T(std::forward<U>(value)))) {}
    Shared(const std::optional<T>& value) : block_(value ? makeBlock(*value) : nullptr) {}

    Shared(const Shared& other) noexcept : block_(other.block_) { retain(); }
    Shared(Shared&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Shared& operator=(const Shared& other) noexcept {
        Shared copy(other);
        swap(copy);
        return *this;
    }
    Shared& operator=(Shared&& other) noexcept {
        Shared moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Shared() { release(); }

    bool has_value() const noexcept { return block_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    const T& operator*() const noexcept { return block_->value; }
    const T* operator->() const noexcept { return &block_->value; }
    const T& value() const {
        if (!block_) {
            throw std::bad_optional_access();
        }
        return block_->value;
    }
    template <class U>
    T value_or(U&& fallback) const {
        return block_ ? block_->value : static_cast<T>(std::forward<U>(fallback));
    }
    std::optional<T> optional() const { return block_ ? std::optional<T>(block_->value) : std::nullopt; }
    void reset() noexcept { Shared().swap(*this); }
    void swap(Shared& other) noexcept { std::swap(block_, other.block_); }
    // Whether both hold the very same stored value (cheap identity test before a value compare).
    bool sharesStorageWith(const Shared& other) const noexcept { return block_ == other.block_; }

    friend bool operator==(const Shared& a, const Shared& b) {
        if (a.block_ == b.block_) {
            return true;
        }
        return a.block_ && b.block_ && a.block_->value == b.block_->value;
    }
    friend bool operator==(const Shared& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const Shared& a, const T& b) { return a.has_value() && *a == b; }
    friend bool operator==(const Shared& a, std::string_view b)
        requires std::is_same_v<T, std::string>
    {
        return a.has_value() && *a == b;
    }

private:
    struct Block {
        std::atomic<std::uint32_t> references;
        T value;
    };

    template <class V>
    static Block* makeBlock(V&& value) {
        return std::make_unique<Block>(1u, std::forward<V>(value)).release();
    }
    void retain() const noexcept {
        if (block_) {
            block_->references.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void release() noexcept {
        if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::unique_ptr<Block> owned(block_);
        }
        block_ = nullptr;
    }

    Block* block_ = nullptr;
};

using SharedText = Shared<std::string>;

}  // namespace hushtally
