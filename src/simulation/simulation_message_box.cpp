/*
 * Opens message boxes without blocking the caller; the short form passes empty details to the
 * detailed one, so both follow the same path.
 */
#include "simulation/simulation_message_box.h"

void showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text)
{
    showDetailedMessageBox(parent, icon, title, text, QString());
}

void showDetailedMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                            const QString& text, const QString& details)
{
    // On the heap, because open() returns at once and the box must outlive this call.
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!details.isEmpty())
        box->setDetailedText(details);
    box->open();
    box->raise();
    box->activateWindow();
}
