#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

// Windows the code under test opened without waiting for them.
template <typename Window>
Window* openWindow(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && window->isVisible() && window->windowTitle() == title)
            return window;
    }
    return nullptr;
}

struct MessageBoxText {
    QString title;
    QString text;
    QString details;
    Qt::TextFormat format = Qt::AutoText;
};

// The visible message boxes, oldest first; they are closed (and so deleted).
inline QList<MessageBoxText> takeMessageBoxes()
{
    QList<MessageBoxText> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        boxes.append({box->windowTitle(), box->text(), box->detailedText(), box->textFormat()});
        box->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return boxes;
}
