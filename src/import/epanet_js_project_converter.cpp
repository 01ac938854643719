#include "import/epanet_js_conversion_result.h"

#include <QStringList>

#include <algorithm>

bool EpanetJsProjectConversionResult::hasErrors() const
{
    return std::any_of(diagnostics.cbegin(), diagnostics.cend(),
        [](const EpanetJsConversionDiagnostic& diagnostic) {
            return diagnostic.severity == EpanetJsConversionDiagnosticSeverity::Error;
        });
}

QString EpanetJsProjectConversionResult::errorSummary() const
{
    QStringList messages;
    for (const EpanetJsConversionDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == EpanetJsConversionDiagnosticSeverity::Error)
            messages.append(diagnostic.message);
    }
    return messages.join(QLatin1Char('\n'));
}
