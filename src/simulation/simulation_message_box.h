#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A window-modal box with the single button Ok that nobody waits for; it
// deletes itself when closed. Texts are shown as plain text, since they
// may carry names and messages taken from a project file.
void showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text);
// As above, with the details as the box's detailed text when not empty.
void showDetailedMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                            const QString& text, const QString& details);
