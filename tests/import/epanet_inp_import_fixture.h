/*
 * Turns short INP texts into import results and gives tests the means to look inside them. A text
 * such as smallNetwork's goes through importInpText to the importer; ASSERT_IMPORTED then guards
 * the result before byId, messagesOf and importDiagnostics read from it.
 */
#pragma once

#include "import/epanet_inp_importer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <string>

namespace zarvo::test {

// Writes an input file into a private directory and imports it.
inline EpanetResultImport importInpText(const std::string& text,
                                        const std::string& fileName = "network.inp")
{
    // Must outlive the import call: it is destroyed only after the return value has been made.
    const TemporaryDirectory directory;
    const std::filesystem::path path = directory.file(fileName);
    writeTextFile(path, text);
    return importEpanetInp(QString::fromStdString(path.string()));
}

// A reservoir feeding two junctions; sections are appended by the tests.
inline std::string smallNetwork(const std::string& units, const std::string& extra = std::string())
{
    // extra lands after the unit line, so it has to open a section of its own; a second [PIPES]
    // there adds to the first.
    return "[TITLE]\nSmall network\n\n"
           "[JUNCTIONS]\n J1 10 5\n J2 5 3\n\n"
           "[RESERVOIRS]\n R1 50\n\n"
           "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 J2 1000 200 100\n\n"
           "[OPTIONS]\n UNITS "
           + units + "\n\n" + extra + "\n[END]\n";
}

inline std::string messagesOf(const EpanetResultImport& result)
{
    std::string text;
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics)
        text += diagnostic.message.toStdString() + "\n";
    return text;
}

// Everything but the map notes, which every file without map units raises.
inline QList<HydraulicSimulationDiagnostic> importDiagnostics(const EpanetResultImport& result)
{
    QList<HydraulicSimulationDiagnostic> diagnostics;
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.backendFunction != QLatin1String("INP geometry import"))
            diagnostics.append(diagnostic);
    }
    return diagnostics;
}

// Returns a reference into the list passed in, so that list must outlive it. An unknown id throws
// with the id named.
template <typename List>
const typename List::value_type& byId(const List& entities, const char* id)
{
    const auto found = std::find_if(entities.cbegin(), entities.cend(),
                                    [&](const auto& e) { return e.id == QLatin1String(id); });
    if (found == entities.cend())
        throw std::runtime_error(std::string("no entity ") + id);
    return *found;
}

} // namespace zarvo::test

// ASSERT_TRUE returns from the calling function, so this fits only functions returning void;
// result is expanded several times, so pass a variable.
#define ASSERT_IMPORTED(result)                                                                    \
    ASSERT_TRUE((result).status.ok) << (result).status.message.toStdString() << " | "              \
                                    << (result).status.backendMessage.toStdString() << "\n"        \
                                    << zarvo::test::messagesOf(result)
