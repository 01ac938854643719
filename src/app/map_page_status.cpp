/*
 * Creates the status label in a map host's stack and brings it to the front with new text.
 */
#include "app/map_page_status.h"

#include <QLabel>
#include <QStackedLayout>

QLabel* addMapStatusLabel(QWidget* host, QStackedLayout* stack)
{
    auto* label = new QLabel(host);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks and drags reach the map beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(label);
    return label;
}

void showMapStatus(QLabel* label, QStackedLayout* stack, const QString& text)
{
    label->setText(text);
    label->show();
    stack->setCurrentWidget(label);
    // Needed when the label is already current, as setCurrentWidget() then changes nothing.
    label->raise();
}
