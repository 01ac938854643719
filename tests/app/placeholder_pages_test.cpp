/*
 * Runs one templated check over four page widgets, proving that each is a bare child of its
 * parent, without children or layout, and paints plain background.
 */
#include "app/tab_alarms_widget.h"
#include "app/tab_customers_widget.h"
#include "app/tab_energy_widget.h"
#include "app/tab_logs_widget.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

template <typename Page>
void expectEmptyPage(const char* className)
{
    QWidget parent;
    auto* page = new Page(&parent);
    EXPECT_EQ(page->parentWidget(), &parent);
    EXPECT_STREQ(page->metaObject()->className(), className);
    EXPECT_EQ(page->windowType(), Qt::Widget);
    EXPECT_TRUE(page->children().isEmpty());
    EXPECT_EQ(page->layout(), nullptr);
    parent.resize(120, 80);
    page->resize(120, 80);
    parent.show();
    QImage image(page->size(), QImage::Format_RGB32);
    // Magenta marks unpainted pixels: a page that drew nothing would leave it in the corners
    // compared below, (0, 0) and (119, 79) of 120 by 80.
    image.fill(Qt::magenta);
    page->render(&image);
    const QColor background = page->palette().color(QPalette::Window);
    EXPECT_EQ(image.pixelColor(0, 0), background);
    EXPECT_EQ(image.pixelColor(119, 79), background);
    // Deleting the child first detaches it from the stack-owned parent, which therefore won't
    // delete it again.
    delete page;
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(PlaceholderPages, AreEmptyChildPagesThatPaintOnlyTheBackground)
{
    expectEmptyPage<EnergyWidget>("EnergyWidget");
    expectEmptyPage<CustomersWidget>("CustomersWidget");
    expectEmptyPage<AlarmsWidget>("AlarmsWidget");
    expectEmptyPage<LogsWidget>("LogsWidget");
}

} // namespace
