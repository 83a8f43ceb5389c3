#include <gtest/gtest.h>

#include <string>

#include "app/resets.h"
#include "game/game.h"

namespace zv {
namespace {

std::string order;
void resetA() {
    order += "a";
}
void resetB() {
    order += "b";
}

// Registered the way a service does it: once, from a static initialiser.
const bool registeredA = Resets::add(&resetA);

TEST(Resets, ShutdownRunsEachRegisteredResetOnceNewestFirstAndKeepsThem) {
    ASSERT_TRUE(registeredA);
    Resets::add(&resetB);
    Resets::add(&resetA);  // a second registration is ignored
    order.clear();
    Game::shutdown();
    // Other services may register too; only the relative order of ours matters here.
    auto b = order.find('b'), a = order.find('a');
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(b, a);
    EXPECT_EQ(order.find('a', a + 1), std::string::npos);
    order.clear();
    Game::shutdown();  // registrations outlive a shutdown
    EXPECT_EQ(order, "ba");
}

}  // namespace
}  // namespace zv
