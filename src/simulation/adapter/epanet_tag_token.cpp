#include "simulation/adapter/epanet_tag_token.h"

#include "simulation/adapter/epanet_single_line_text.h"

std::optional<EpanetTagToken> epanetTagToken(const QStringList& tags)
{
    const std::optional<QString> tag = epanetWrittenTag(tags);
    if (!tag)
        return std::nullopt;
    EpanetTagToken token;
    const qsizetype semicolon = tag->indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        token.changes.append(QStringLiteral("a ';' starts a comment in an EPANET INP file, so it ends before its "
                                            "first ';'"));
    token.text = epanetTrimmedLineTextWithin(tag->left(semicolon), epanetCommentBytes);
    const bool quoted = token.text.contains(QLatin1Char(' ')) || token.text.contains(QLatin1Char('\t'));
    if ((quoted && token.text.contains(QLatin1Char('"'))) || token.text.startsWith(QLatin1Char('"'))) {
        token.text.replace(QLatin1Char('"'), QLatin1Char('\''));
        token.changes.append(QStringLiteral("an EPANET INP file reads a '\"' at the start of a word, or inside one "
                                            "between double quotes, as a quote, so each became an apostrophe"));
    }
    return token;
}
