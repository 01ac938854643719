/*
 * Shows the question without waiting; the answer arrives later through the box's finished signal.
 */
#include "map/canvas/map_canvas_confirmation.h"

#include <QMessageBox>

namespace MapCanvasConfirmation {

void ask(QWidget* parent, const QString& title, const QString& text, const QObject* context,
         std::function<void()> onYes)
{
    auto* box = new QMessageBox(QMessageBox::Question, title, text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With context as the receiver, Qt drops the connection when context is destroyed, even if the
    // box is still open.
    QObject::connect(box, &QMessageBox::finished, context, [onYes = std::move(onYes)](int result) {
        if (result == QMessageBox::Yes)
            onYes();
    });
    box->open();
}

} // namespace MapCanvasConfirmation
