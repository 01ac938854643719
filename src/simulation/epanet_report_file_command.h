#pragma once

#include <QString>

// Whether the engine would read this [REPORT] line as a FILE directive, which
// names a file the engine opens for writing. Such lines are kept as text and
// never handed to the engine as commands. Uses the engine's own tokenizer, so
// quoting cannot hide the keyword.
bool isEpanetReportFileCommand(const QString& line);
