#pragma once
// A multicast event: handlers are called in the order they were added. Member handlers are
// identified by (object, method) so that the same pair can be removed again, as subscribers do
// when they are disabled.
//
// Invoking works on a snapshot: a handler added during an invoke is first called by the next
// invoke; a handler removed during an invoke is not called any more, even later in that invoke
// (its object may be on its way out). No handler is skipped or called twice because of edits.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ww {

template <class... Args>
class Action {
public:
    using Function = std::function<void(Args...)>;
    // Identifies a handler added as a plain function; 0 is none.
    using Token = std::uint64_t;

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        auto entry = std::make_shared<Entry>();
        entry->target = target;
        entry->method = PackMethod(method);
        entry->fn = [target, method](Args... args) { (target->*method)(args...); };
        entries_.push_back(std::move(entry));
    }

    // Removes the most recently added copy of this (object, method) pair; absent pairs are ignored.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        const auto packed = PackMethod(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->target == target && (*it)->token == 0 && (*it)->method == packed) {
                (*it)->removed = true;
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    Token Add(Function fn) {
        auto entry = std::make_shared<Entry>();
        entry->token = ++lastToken_;
        entry->fn = std::move(fn);
        entries_.push_back(entry);
        return entry->token;
    }

    // Token 0 is never handed out: it stands for "not added" and removes nothing.
    void Remove(Token token) {
        if (token == 0) return;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
        }
    }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (!entry->removed) entry->fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    [[nodiscard]] std::size_t Count() const { return entries_.size(); }
    template <class T>
    [[nodiscard]] int CountOf(T* target, void (T::*method)(Args...)) const {
        const auto packed = PackMethod(method);
        int n = 0;
        for (const auto& e : entries_) n += (e->target == target && e->token == 0 && e->method == packed);
        return n;
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        const void* target = nullptr;
        MethodBytes method{};
        Token token = 0;
        Function fn;
        bool removed = false;
    };

    template <class M>
    static MethodBytes PackMethod(M method) {
        static_assert(sizeof(M) <= sizeof(MethodBytes), "member pointer larger than expected");
        MethodBytes bytes{};
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace ww
