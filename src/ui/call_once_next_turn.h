#pragma once

#include <functional>

class QObject;

// Runs call once in the event loop's next turn however often it is asked for
// before then, as long as context lives: a burst of changes costs one
// refresh. *pending belongs to the context and is true while a run is due.
void callOnceNextTurn(QObject* context, bool* pending, std::function<void()> call);
