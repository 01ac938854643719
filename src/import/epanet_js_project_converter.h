#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

// Turns a read epanet-js project into one network with its diagnostics.
namespace EpanetJsProjectConverter {

// Every step runs whatever the earlier ones reported; the result is a success
// exactly when no diagnostic is an error.
EpanetJsProjectConversionResult convert(const EpanetJsProjectSnapshot& snapshot);

} // namespace EpanetJsProjectConverter
