#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace MapCanvasConfirmation {

// A window-modal Yes/No question with No as the default that runs onYes only
// when the answer is Yes, and only while context lives. Does not block; the
// box deletes itself when closed.
void ask(QWidget* parent, const QString& title, const QString& text, const QObject* context,
         std::function<void()> onYes);

} // namespace MapCanvasConfirmation
