/*
 * Exercises the object that holds the current units and specific gravity, and the view helper that
 * refreshes a widget from it. A change made through setUnits or setSpecificGravity raises a
 * revision number, which is then handed to the subscribed callbacks. The tests read the outcome
 * back through unit, revision and listeners, and through counters that the callbacks update. For
 * views, whether the widget is visible decides if a change refreshes now or at the next show.
 */
#include "config/unit_aware_view.h"
#include "config/unit_presentation_context.h"

#include "qstring_printer.h"

#include <QJsonObject>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zarvo::units;

TEST(UnitPresentationContext, StartsWithTheDefaultPolicyAndRevisionOne)
{
    const UnitPresentationContext context;
    EXPECT_EQ(context.revision(), 1u);
    EXPECT_EQ(context.specificGravity(), 1.0);
    EXPECT_EQ(context.defaultPolicy().notation, 1);
    EXPECT_EQ(context.defaultPolicy().precision, 6);
    EXPECT_FALSE(context.defaultPolicy().groupSeparators);
    EXPECT_TRUE(context.defaultPolicy().suppressNegativeZero);
    EXPECT_EQ(context.policy("length").precision, 6);
    EXPECT_TRUE(context.units().isEmpty());
}

TEST(UnitPresentationContext, DerivedQuantitiesFollowTheirParent)
{
    UnitPresentationContext context;
    // tank_minimum_volume asks for ft3 but reports L, because it takes the unit of volume even
    // when it has an entry. The level quantities differ: tank_initial_level keeps its own m, while
    // tank_maximum_level has no entry and falls back to ft from water_level.
    context.setUnits(QJsonObject{{"volume", "L"}, {"tank_minimum_volume", "ft3"},
        {"volumetric_flow_rate", "L/s"}, {"water_level", "ft"}, {"tank_initial_level", "m"}});
    EXPECT_EQ(context.unit("tank_minimum_volume"), "L");
    EXPECT_EQ(context.unit("base_demand_flow_rate"), "L/s");
    EXPECT_EQ(context.unit("tank_initial_level"), "m");
    EXPECT_EQ(context.unit("tank_maximum_level"), "ft");
    // The context does not fill in canonical units: a quantity without an entry gives empty text,
    // just as an unknown name does.
    EXPECT_EQ(context.unit("length"), "");
    EXPECT_EQ(context.unit("no_such_quantity"), "");
}

TEST(UnitPresentationContext, PublishesOnlyChangesToLiveListenersInTokenOrder)
{
    UnitPresentationContext context;
    std::vector<std::pair<int, unsigned long long>> calls;
    QObject first, third;
    auto second = std::make_unique<QObject>();
    context.subscribe(&first, [&](unsigned long long revision) { calls.push_back({1, revision}); });
    context.subscribe(second.get(), [&](unsigned long long revision) { calls.push_back({2, revision}); });
    context.subscribe(&third, [&](unsigned long long revision) { calls.push_back({3, revision}); });
    // The context is refused as its own receiver, so the count stays at three and the pair {0, 0}
    // must not turn up in calls.
    context.subscribe(&context, [&](unsigned long long) { calls.push_back({0, 0}); });
    EXPECT_EQ(context.listeners().size(), 3);

    // Both calls set what the context already holds, so the revision stays at 1 and nobody is
    // called.
    context.setSpecificGravity(1.0);
    context.setUnits(QJsonObject{});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(context.revision(), 1u);

    context.setUnits(QJsonObject{{"length", "ft"}});
    const std::vector<std::pair<int, unsigned long long>> expected{{1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(calls, expected);

    // Destroying a receiver is enough to end its subscription. The next change is revision 3 and
    // reaches the first and third receivers, still in order.
    second.reset();
    EXPECT_EQ(context.listeners().size(), 2);
    calls.clear();
    context.setSpecificGravity(1.02);
    EXPECT_EQ(context.revision(), 3u);
    const std::vector<std::pair<int, unsigned long long>> afterDestroy{{1, 3}, {3, 3}};
    EXPECT_EQ(calls, afterDestroy);
}

TEST(UnitPresentationContext, ACallbackMayDestroyALaterListener)
{
    UnitPresentationContext context;
    auto victim = std::make_unique<QObject>();
    QObject killer;
    int victimCalls = 0;
    // The killer subscribes first, so its callback runs before the victim's turn. Publishing
    // therefore has to check that a receiver is still alive just before calling it.
    context.subscribe(&killer, [&](unsigned long long) { victim.reset(); });
    context.subscribe(victim.get(), [&](unsigned long long) { ++victimCalls; });
    context.setSpecificGravity(2.0);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(context.listeners().size(), 1);
}

TEST(UnitAwareView, RefreshesVisibleViewsAtOnceAndHiddenOnesAtTheirNextShow)
{
    UnitPresentationContext context;
    QWidget widget;
    int refreshes = 0;
    // No pointer is kept, since the view is destroyed together with its widget.
    new UnitAwareView(&widget, context, [&] { ++refreshes; });
    EXPECT_EQ(refreshes, 0) << "hidden at creation";

    widget.show();
    EXPECT_EQ(refreshes, 1);
    context.setSpecificGravity(2.0);
    EXPECT_EQ(refreshes, 2);

    // Two changes while hidden lead to a single refresh at the next show, so the count goes from 2
    // to 3.
    widget.hide();
    context.setSpecificGravity(3.0);
    context.setUnits(QJsonObject{{"length", "ft"}});
    EXPECT_EQ(refreshes, 2);
    widget.show();
    EXPECT_EQ(refreshes, 3);
    widget.hide();
    widget.show();
    EXPECT_EQ(refreshes, 3) << "no change, no refresh";
}

TEST(UnitAwareView, AVisibleViewIsRefreshedWhenCreatedAndDiesWithItsWidget)
{
    UnitPresentationContext context;
    int refreshes = 0;
    {
        QWidget widget;
        widget.show();
        new UnitAwareView(&widget, context, [&] { ++refreshes; });
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(context.listeners().size(), 1);
    }
    EXPECT_EQ(context.listeners().size(), 0);
    context.setSpecificGravity(2.0);
    EXPECT_EQ(refreshes, 1);
}

TEST(UnitAwareView, ARefreshThatPublishesAChangeDoesNotRunItselfAgain)
{
    UnitPresentationContext context;
    QWidget widget;
    widget.show();
    int refreshes = 0;
    double gravity = 1.0;
    // The refresh made at creation moves gravity from 1.0 to 2.0 and so publishes revision 2. If
    // the view answered its own change, each refresh would raise gravity again without end.
    new UnitAwareView(&widget, context, [&] {
        ++refreshes;
        context.setSpecificGravity(gravity += 1.0);
    });
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(context.revision(), 2u);
}
