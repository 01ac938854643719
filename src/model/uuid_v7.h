#pragma once

#include <QUuid>

// A new time-ordered (version 7) UUID: identities created later sort after
// earlier ones, also within one millisecond.
QUuid createUuidV7();
