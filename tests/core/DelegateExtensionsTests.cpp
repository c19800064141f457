/*
 * Checks when a stored callback counts as null and whether invoking it still reaches its function.
 * Callbacks are bound to engine components, to a plain variable or to nothing, and some owners are
 * destroyed before the call.
 */
#include <gtest/gtest.h>

#include "core/DelegateExtensions.h"
#include "tests/core/CoreTestSupport.h"

using namespace platform;

namespace {

class Popup : public Component {};

class CoreDelegateExtensions : public core_test::CoreTest {};

TEST_F(CoreDelegateExtensions, IsNullByTarget) {
    int calls = 0;
    auto count = [&](int n) { calls += n; };
    int plainTarget = 0;
    auto* live = GameObject::Create("Live")->AddComponent<Popup>();
    auto* gone = GameObject::Create("Gone")->AddComponent<Popup>();
    Callback<int> boundToGone(gone, count);
    // Bound while the component was alive; the destruction takes effect once a frame has run, so
    // the table below sees a dead target.
    Object::Destroy(gone->gameObject());
    Frames(1);

    struct Case {
        const char* name;
        Callback<int> callback;
        bool isNull;
    };
    // The second row does hold a function, yet counts as null because the target decides, not the
    // function.
    const Case cases[] = {
        {"absent", Callback<int>(), true},
        {"no target", Callback<int>(count), true},
        {"plain target", Callback<int>::WithTarget(&plainTarget, count), false},
        {"live engine object", Callback<int>(live, count), false},
        {"destroyed engine object", boundToGone, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DelegateExtensions::IsNull(c.callback), c.isNull) << c.name;
        // The cases share one counter, so it restarts before the call that is measured.
        calls = 0;
        DelegateExtensions::IsNotNull(c.callback).Invoke(1);
        EXPECT_EQ(calls, c.isNull ? 0 : 1) << c.name;
    }
}

TEST_F(CoreDelegateExtensions, AStoredCallbackIsDroppedOnceItsOwnerIsGone) {
    int calls = 0;
    auto* owner = GameObject::Create("Popup")->AddComponent<Popup>();
    Callback<> onClose(owner, [&] { ++calls; });
    EXPECT_TRUE(onClose.Invoke());
    Object::Destroy(owner->gameObject());
    Frames(1);
    EXPECT_TRUE(static_cast<bool>(onClose)) << "the function is still held";
    EXPECT_FALSE(onClose.Invoke());
    EXPECT_EQ(calls, 1);
}

}  // namespace
