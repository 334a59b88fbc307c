#pragma once
// A multicast event: handlers are called in the order they were added. Member handlers are
// identified by (object, method) so that the same pair can be removed again, as subscribers do
// when they are disabled.
//
// Invoking works on a snapshot: a handler added during an invoke is first called by the next
// invoke; a handler removed during an invoke is not called any more, even later in that invoke
// (its object may be on its way out). No handler is skipped or called twice because of edits.
//
// The snapshot costs nothing: an invoke walks the handlers present when it began, a removal
// during an invoke only marks its handler (the list is compacted when the outermost invoke
// returns), and an Action destroyed or assigned over by one of its own handlers hands its
// handlers to the running invoke, which stops there. Copies share their handlers.

#include <array>
#include <cstdint>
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
            if (!(*it)->removed && (*it)->target == target && (*it)->token == 0 && (*it)->method == packed) {
                MarkRemoved(std::next(it).base());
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
            if (!(*it)->removed && (*it)->token == token) {
                MarkRemoved(it);
                return;
            }
        }
    }

    void Invoke(Args... args) const {
        const std::size_t count = entries_.size();
        if (count == 0) return;
        InvokeScope scope(*this);
        for (std::size_t i = 0; i < count && !scope.ownerGone; ++i) {
            Entry* entry = entries_[i].get();
            if (!entry->removed) entry->fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    [[nodiscard]] std::size_t Count() const { return entries_.size() - pendingRemovals_; }
    template <class T>
    [[nodiscard]] int CountOf(T* target, void (T::*method)(Args...)) const {
        const auto packed = PackMethod(method);
        int n = 0;
        for (const auto& e : entries_)
            n += (!e->removed && e->target == target && e->token == 0 && e->method == packed);
        return n;
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        if (invokeDepth_ == 0) {
            entries_.clear();
            pendingRemovals_ = 0;
        } else {
            pendingRemovals_ = entries_.size();
        }
    }

    Action() = default;
    Action(const Action& other) : lastToken_(other.lastToken_) { other.CopyLiveTo(entries_); }
    Action& operator=(const Action& other) {
        if (this == &other) return *this;
        std::vector<std::shared_ptr<Entry>> live;
        other.CopyLiveTo(live);
        HandOverToInvokes();
        entries_ = std::move(live);
        lastToken_ = other.lastToken_;
        return *this;
    }
    ~Action() { HandOverToInvokes(); }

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

    // One running Invoke. Scopes of nested invokes form a chain, innermost first.
    struct InvokeScope {
        explicit InvokeScope(const Action& a) : owner(&a), outer(a.innermost_) {
            ++a.invokeDepth_;
            a.innermost_ = this;
        }
        ~InvokeScope() {
            if (ownerGone) return;
            owner->innermost_ = outer;
            if (--owner->invokeDepth_ == 0 && owner->pendingRemovals_ != 0) owner->Compact();
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;
        const Action* owner;
        InvokeScope* outer;
        bool ownerGone = false;
        std::vector<std::shared_ptr<Entry>> keptAlive;  // the handlers of an owner that went away
    };

    void MarkRemoved(typename std::vector<std::shared_ptr<Entry>>::iterator it) {
        (*it)->removed = true;
        if (invokeDepth_ == 0) {
            entries_.erase(it);
        } else {
            ++pendingRemovals_;
        }
    }
    void Compact() const {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
        pendingRemovals_ = 0;
    }
    void CopyLiveTo(std::vector<std::shared_ptr<Entry>>& out) const {
        out.reserve(entries_.size() - pendingRemovals_);
        for (const auto& e : entries_) {
            if (!e->removed) out.push_back(e);
        }
    }
    // The running invokes stop after their current handler, whose entry (and the function it
    // runs) lives on in the outermost scope until that invoke returns.
    void HandOverToInvokes() {
        if (!innermost_) return;
        InvokeScope* outermost = innermost_;
        for (InvokeScope* s = innermost_; s; s = s->outer) {
            s->ownerGone = true;
            outermost = s;
        }
        outermost->keptAlive = std::move(entries_);
        entries_.clear();
        innermost_ = nullptr;
        invokeDepth_ = 0;
        pendingRemovals_ = 0;
    }

    mutable std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
    mutable int invokeDepth_ = 0;
    mutable std::size_t pendingRemovals_ = 0;
    mutable InvokeScope* innermost_ = nullptr;
};

}  // namespace ww
