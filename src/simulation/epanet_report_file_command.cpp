/*
 * Runs one report line through the engine's tokenizer and tests whether its first token matches
 * the FILE keyword.
 */
#include "simulation/epanet_report_file_command.h"

#include "engine/tokens.h"

#include <QByteArray>

#include <array>
#include <vector>

bool isEpanetReportFileCommand(const QString& line)
{
    using namespace zarvo::engine;
    const QByteArray utf8 = line.toUtf8();
    std::vector<char> text(utf8.cbegin(), utf8.cend());
    // The tokenizer works on a mutable C string, so the copy needs its own terminator.
    text.push_back('\0');
    std::array<char*, maxTokens> tokens{};
    std::array<char, maxMessageLength + 1> comment{};
    const int count = gettokens(text.data(), tokens.data(), maxTokens, comment.data());
    return count > 0 && match(tokens[0], "FILE") != 0;
}
