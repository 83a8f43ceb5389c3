/*
 * Dispatches events on small trees and checks which listeners run, in what order and in which
 * phase. Most tests send "poke" to the leaf of a three-level tree, so it is captured from the root
 * downwards and may bubble back up, while listeners append to a list that is then compared with
 * the expected one. Dispatch runs the listeners before it returns, so results are read straight
 * after the call. Listeners hold references to the tree and to locals of the test, which must
 * therefore outlive each dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace zr {
namespace {

// A chain root > mid > leaf with a shared trace. The listeners made by record() keep a pointer to
// this Tree, so it must stay where it is once record() was called: a copy's listeners would still
// write to the first one's trace.
struct Tree {
    std::shared_ptr<Container> root = Container::create();
    std::shared_ptr<Container> mid = Container::create();
    std::shared_ptr<Container> leaf = Container::create();
    std::vector<std::string> trace;
    Tree() {
        root->setName("root");
        mid->setName("mid");
        leaf->setName("leaf");
        root->addChild(mid);
        mid->addChild(leaf);
    }
    // Adds a listener for the capture phase, or else for target and bubble. Each call appends
    // name, phase and tag, such as "mid:bubble#2"; the phase is read from the event when the
    // listener runs.
    void record(const std::shared_ptr<Container>& shared, bool capture,
                const std::string& tag = "") {
        Container* node = shared.get();  // a listener must not own its object
        node->addEventListener(
            "poke",
            [this, node, tag](Event& e) {
                const char* phase = e.phase() == EventPhase::Capturing  ? "capture"
                                    : e.phase() == EventPhase::AtTarget ? "target"
                                                                        : "bubble";
                trace.push_back(node->name() + ":" + phase + tag);
            },
            capture);
    }
};

TEST(Events, TravelCaptureTargetBubble) {
    Tree t;
    // Every node gets both kinds of listener, yet the leaf appears once in the expected trace: at
    // the target only the non-capture listener runs.
    for (auto* n : {&t.root, &t.mid, &t.leaf}) {
        t.record(*n, true);
        t.record(*n, false);
    }
    Event e("poke", true);
    t.leaf->dispatchEvent(e);
    const std::vector<std::string> want = {"root:capture", "mid:capture", "leaf:target",
                                           "mid:bubble", "root:bubble"};
    EXPECT_EQ(t.trace, want);
    EXPECT_EQ(e.phase(), EventPhase::None);
}

TEST(Events, NonBubblingEventsStopAtTheTarget) {
    Tree t;
    // An event that does not bubble still passes down through the ancestors, so root's capture
    // listener runs and its other one does not.
    t.record(t.root, true);
    t.record(t.root, false);
    t.record(t.leaf, false);
    Event e("poke", false);
    t.leaf->dispatchEvent(e);
    EXPECT_EQ(t.trace, (std::vector<std::string>{"root:capture", "leaf:target"}));
}

TEST(Events, StoppingEndsTheJourney) {
    struct Case {
        bool immediate;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // stopPropagation lets the other listeners of the same object run.
        {false, {"mid:bubble#1", "mid:bubble#2"}},
        {true, {"mid:bubble#1"}},
    };
    for (const auto& c : cases) {
        Tree t;
        // Added before the "#2" listener of equal priority, so it runs first and can decide
        // whether that one is still called. Root's listener must stay silent in both cases.
        t.mid->addEventListener("poke", [&](Event& e) {
            t.trace.push_back("mid:bubble#1");
            if (c.immediate)
                e.stopImmediatePropagation();
            else
                e.stopPropagation();
        });
        t.record(t.mid, false, "#2");
        t.record(t.root, false);
        Event e("poke", true);
        t.leaf->dispatchEvent(e);
        EXPECT_EQ(t.trace, c.want) << "immediate " << c.immediate;
    }
}

// Higher priority runs first and equal priorities keep the order they were added in: 2 and 4 at
// priority 5, then 1 and 3 at 0.
TEST(Events, PriorityOrdersListenersThenInsertionOrder) {
    Tree t;
    std::vector<int> order;
    t.leaf->addEventListener(
        "poke", [&](Event&) { order.push_back(1); }, false, 0);
    t.leaf->addEventListener(
        "poke", [&](Event&) { order.push_back(2); }, false, 5);
    t.leaf->addEventListener(
        "poke", [&](Event&) { order.push_back(3); }, false, 0);
    t.leaf->addEventListener(
        "poke", [&](Event&) { order.push_back(4); }, false, 5);
    Event e("poke");
    t.leaf->dispatchEvent(e);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

TEST(Events, ListenersChangedDuringDispatchTakeEffectSafely) {
    Tree t;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference, and filled in once the
    // second is added.
    ListenerId second = 0;
    t.leaf->addEventListener("poke", [&](Event&) {
        calls.push_back("first");
        t.leaf->removeEventListener(second);  // not called any more in this dispatch
        t.leaf->addEventListener("poke", [&](Event&) { calls.push_back("late"); });
    });
    second = t.leaf->addEventListener("poke", [&](Event&) { calls.push_back("second"); });
    Event e("poke");
    t.leaf->dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    Event again("poke");
    t.leaf->dispatchEvent(again);
    // The late listener now runs; the first one adds another late one each time.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(Events, AListenerMayRemoveItselfAndItsObject) {
    Tree t;
    int calls = 0;
    ListenerId self = 0;
    // A plain pointer for the listener to use, because t.leaf is already reset when it runs.
    Container* leaf = t.leaf.get();
    self = t.leaf->addEventListener("poke", [&, leaf](Event&) {
        ++calls;
        leaf->removeEventListener(self);
        t.mid->removeChild(leaf);
    });
    t.record(t.root, false);
    std::weak_ptr<Container> weakLeaf = t.leaf;
    // Holds the leaf through the dispatch and the checks after it, when neither the tree nor mid
    // owns it any longer.
    auto target = t.leaf;
    t.leaf.reset();
    Event e("poke", true);
    target->dispatchEvent(e);
    EXPECT_EQ(calls, 1);
    // The journey was fixed before the listener ran: the old ancestors still see the bubble.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"root:bubble"}));
    EXPECT_EQ(target->parent(), nullptr);
    EXPECT_FALSE(target->hasListener(self));
}

// The third argument of Event makes it cancelable. dispatchEvent() returns false once the default
// is prevented; on the plain event preventDefault() has no effect and the result stays true.
TEST(Events, OnlyCancelableEventsCanBePrevented) {
    auto o = Container::create();
    o->addEventListener("poke", [](Event& e) { e.preventDefault(); });
    Event plain("poke", false, false);
    EXPECT_TRUE(o->dispatchEvent(plain));
    Event cancelable("poke", false, true);
    EXPECT_FALSE(o->dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
}

TEST(Events, BackKeyReachesStageListenersAndCanBeSuppressed) {
    testing::StageFixture f;
    int seen = 0;
    f.stage->addEventListener(ev::kKeyDown, [&](Event& e) {
        auto& k = static_cast<KeyEvent&>(e);
        if (k.keyCode == key::kBack) {
            ++seen;
            k.preventDefault();
        }
    });
    // keyDown() answers the other way round from dispatchEvent(): true means a listener prevented
    // the default. The 'a' key reaches the same listener, which leaves it alone, so the result is
    // false.
    EXPECT_TRUE(f.stage->keyDown(key::kBack));
    EXPECT_FALSE(f.stage->keyDown('a'));
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace zr
