#include "engine/core/Action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ww {
namespace {

struct Listener {
    std::vector<std::string>* out;
    std::string name;
    // Needed only by the handlers that edit the list; a listener that just hears can leave both
    // pointers null.
    Action<int>* bus = nullptr;
    Listener* other = nullptr;
    void Hear(int v) { out->push_back(name + std::to_string(v)); }
    void RemoveOther(int v) {
        Hear(v);
        bus->Remove(other, &Listener::Hear);
    }
    void AddOther(int v) {
        Hear(v);
        bus->Add(other, &Listener::Hear);
    }
    void RemoveSelf(int v) {
        Hear(v);
        // The method is part of the identity, so the handler has to name itself here; naming Hear
        // would match nothing.
        bus->Remove(this, &Listener::RemoveSelf);
    }
};

TEST(Action, CallsHandlersInOrderAndRemovesByIdentity) {
    std::vector<std::string> out;
    Action<int> bus;
    Listener a{&out, "a"}, b{&out, "b"};
    bus.Add(&a, &Listener::Hear);
    bus.Add(&b, &Listener::Hear);
    bus.Invoke(1);
    bus.Remove(&a, &Listener::Hear);
    bus.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "b2"}));
    bus.Remove(&a, &Listener::Hear);  // absent: ignored
    EXPECT_EQ(bus.Count(), 1u);
}

TEST(Action, EditsDuringInvokeNeitherCrashNorSkip) {
    std::vector<std::string> out;
    Action<int> bus;
    Listener late{&out, "late"};
    Listener victim{&out, "victim"};
    Listener remover{&out, "remover", &bus, &victim};
    Listener adder{&out, "adder", &bus, &late};
    Listener self{&out, "self", &bus};
    // The victim follows the remover directly, and self is followed by the adder, so a list that
    // closed its gaps during the walk would skip a neighbour.
    bus.Add(&remover, &Listener::RemoveOther);
    bus.Add(&victim, &Listener::Hear);
    bus.Add(&self, &Listener::RemoveSelf);
    bus.Add(&adder, &Listener::AddOther);
    bus.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"remover1", "self1", "adder1"}))
        << "a handler removed mid-invoke is not called; one added is first called next time";
    out.clear();
    // The remover now targets a handler that is already gone, and the adder adds late a second
    // time. That copy waits for the next call, so late2 appears once.
    bus.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"remover2", "adder2", "late2"}));
}

TEST(Action, ResubscribingLeavesOneCopy) {
    std::vector<std::string> out;
    Action<int> bus;
    Listener a{&out, "a"};
    for (int i = 0; i < 3; ++i) {
        bus.Add(&a, &Listener::Hear);
        bus.Remove(&a, &Listener::Hear);
    }
    bus.Add(&a, &Listener::Hear);
    EXPECT_EQ(bus.CountOf(&a, &Listener::Hear), 1);
    bus.Invoke(7);
    EXPECT_EQ(out, (std::vector<std::string>{"a7"}));
}

TEST(Action, FunctionHandlersRemoveByToken) {
    Action<> bus;
    int calls = 0;
    // A lambda has no object and method to be found by, so its token is kept for the removal.
    const auto t = bus.Add([&] { ++calls; });
    bus.Invoke();
    bus.Remove(t);
    bus.Invoke();
    EXPECT_EQ(calls, 1);
}

// Token 0 is "never added" (a subscriber that stores its token and removes it unconditionally);
// removing it used to drop the first member handler instead.
TEST(Action, RemovingTheNullTokenLeavesEveryHandler) {
    std::vector<std::string> out;
    Action<int> bus;
    Listener a{&out, "a"};
    bus.Add(&a, &Listener::Hear);
    const auto token = bus.Add([&](int v) { out.push_back("f" + std::to_string(v)); });
    Action<int>::Token never = 0;
    bus.Remove(never);
    bus.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "f1"}));
    // A real token still takes out its own function handler and leaves the member handler in
    // place.
    bus.Remove(token);
    EXPECT_EQ(bus.Count(), 1u);
}

// Edits inside nested invokes of the same Action: the inner invoke sees what the outer one's
// handlers added before it, a removal in either holds for both, and the counts leave out what
// was removed while the list waits to be compacted.
TEST(Action, NestedInvokesShareRemovalsAndCountOnlyLiveHandlers) {
    std::vector<std::string> out;
    Action<int> bus;
    Listener late{&out, "late"};
    Listener victim{&out, "victim"};
    std::size_t countInside = 0;
    bus.Add([&](int v) {
        out.push_back("outer" + std::to_string(v));
        if (v != 1) return;
        bus.Add(&late, &Listener::Hear);
        bus.Invoke(2);
    });
    bus.Add([&](int v) {
        if (v != 2) return;
        bus.Remove(&victim, &Listener::Hear);
        countInside = bus.Count();
    });
    bus.Add(&victim, &Listener::Hear);
    bus.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"outer1", "outer2", "late2"}));
    EXPECT_EQ(countInside, 3u) << "two lambdas and the late listener";
    EXPECT_EQ(bus.CountOf(&victim, &Listener::Hear), 0);
    EXPECT_EQ(bus.Count(), 3u);
}

// A handler may let go of the Action it is called from (a map entry erased, an owner torn down):
// the handler finishes with its own state intact and the handlers after it are not called.
TEST(Action, AHandlerMayDestroyItsOwnAction) {
    std::vector<std::string> out;
    auto bus = std::make_unique<Action<int>>();
    Listener after{&out, "after"};
    bus->Add([&, name = std::string("destroyer")](int v) {
        bus.reset();
        out.push_back(name + std::to_string(v));  // its captures still live
    });
    bus->Add(&after, &Listener::Hear);
    bus->Invoke(1);
    EXPECT_EQ(bus, nullptr);
    EXPECT_EQ(out, (std::vector<std::string>{"destroyer1"}));

    Action<int> replaced;
    replaced.Add([&](int) { replaced = Action<int>{}; });
    replaced.Add(&after, &Listener::Hear);
    replaced.Invoke(2);
    EXPECT_EQ(replaced.Count(), 0u);
    EXPECT_EQ(out.size(), 1u) << "assigned over mid-invoke: the old handlers stop";
}

// Copies share their handlers: one removed through the original is not called by a copy.
TEST(Action, CopiesShareHandlers) {
    std::vector<std::string> out;
    Action<int> bus;
    Listener a{&out, "a"}, b{&out, "b"};
    bus.Add(&a, &Listener::Hear);
    bus.Add(&b, &Listener::Hear);
    const Action<int> copy = bus;
    bus.Remove(&a, &Listener::Hear);
    copy.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"b1"}));
}

}  // namespace
}  // namespace ww
