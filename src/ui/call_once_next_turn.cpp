/*
 * Gates a zero-delay timer with the caller's flag.
 */
#include "ui/call_once_next_turn.h"

#include <QTimer>

void callOnceNextTurn(QObject* context, bool* pending, std::function<void()> call)
{
    if (*pending)
        return;
    *pending = true;
    // The flag falls before call runs, so call itself can queue another turn.
    QTimer::singleShot(0, context, [pending, call = std::move(call)] {
        *pending = false;
        call();
    });
}
