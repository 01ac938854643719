#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QString>
#include <QWidget>

#include <algorithm>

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

// How many file dialogs are open.
inline qsizetype openFileDialogs()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::count_if(windows.begin(), windows.end(),
                         [](QWidget* window) { return qobject_cast<QFileDialog*>(window) && window->isVisible(); });
}

// Picks the file in the open file dialog and clicks its Open button, as a
// user would; the dialog then answers through its own callback. False when
// no file dialog is open, or its button cannot be clicked yet.
inline bool pickInFileDialog(const QString& path)
{
    QFileDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<QFileDialog*>(widget); candidate && candidate->isVisible())
            dialog = candidate;
    if (!dialog)
        return false;
    dialog->selectFile(path);
    // selectFile leaves the name field alone while it has the focus, which
    // the dialog gives it once active: type the name there as a user does.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(path).fileName());
    // On a desktop the window manager makes the dialog the active window.
    QApplication::setActiveWindow(dialog);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // A loaded machine may not yet have enabled it: the caller tries again.
        if (button->isDefault() && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}
