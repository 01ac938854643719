/*
 * Rebuilds the bar's style option from its public getters and asks its style for the label
 * rectangle.
 */
#pragma once

#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

// The space the progress bar's style gives its text, in the bar.
inline QRect progressTextRect(const QProgressBar& progress)
{
    QStyleOptionProgressBar option;
    option.initFrom(&progress);
    // initFrom copies only general widget state, so orientation and the progress values are set by
    // hand.
    option.state |= QStyle::State_Horizontal;
    option.minimum = progress.minimum();
    option.maximum = progress.maximum();
    option.progress = progress.value();
    option.text = progress.text();
    option.textAlignment = progress.alignment();
    option.textVisible = progress.isTextVisible();
    return progress.style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, &progress);
}
