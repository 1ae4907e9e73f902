#include "harness/TestSupport.h"
#include "ui/NavigationController.h"

#include <gtest/gtest.h>

TEST(Navigation, Placeholder)
{
    NavigationController nav(new ViewController);
    EXPECT_EQ(nav.viewControllers().size(), 1);
}
