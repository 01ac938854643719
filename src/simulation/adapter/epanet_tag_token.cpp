/*
 * Works out which tag text an INP file can hold for a node or link and notes why it differs from
 * the model's. The order of the steps matters: the first tag that is not blank is picked, trimmed,
 * ended at its first ';' and cut to length, and only then searched for quotes, so that a quote
 * already cut away causes no change.
 */
#include "simulation/adapter/epanet_tag_token.h"

#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_text_encoding.h"

namespace {

// The model's tags besides the one written, which the file has no room for.
void tellTagsLeftOut(const QStringList& tags, qsizetype written, EpanetTagToken& token)
{
    QStringList others;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (i != written)
            others.append(QStringLiteral("\"%1\"").arg(visibleEpanetText(tags.at(i))));
    }
    // Both strings go in with one arg call, so a "%2" inside a tag is not taken for a place to
    // fill.
    if (!others.isEmpty())
        token.changes.append(QStringLiteral("an EPANET INP file holds one tag per node or link, so %1 %2 left out")
                                 .arg(others.join(QStringLiteral(", ")),
                                      others.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")));
}

} // namespace

std::optional<EpanetTagToken> epanetTagToken(const QStringList& tags)
{
    if (tags.isEmpty())
        return std::nullopt;
    EpanetTagToken token;
    const qsizetype written = epanetWrittenTagIndex(tags);
    if (written < 0) {
        token.changes.append(QStringLiteral("an EPANET INP file holds no tag that is empty or only white space"));
        return token;
    }
    const QString tag = tags.at(written).trimmed();
    if (tag.size() != tags.at(written).size())
        token.changes.append(QStringLiteral("white space at its ends does not come back from an EPANET INP file, "
                                            "so it was trimmed"));
    if (const QString lineBreaks = epanetLineBreakChange(tag, QStringLiteral("tag")); !lineBreaks.isEmpty())
        token.changes.append(lineBreaks);
    const qsizetype semicolon = tag.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        token.changes.append(QStringLiteral("a ';' starts a comment in an EPANET INP file, so it ends before its "
                                            "first ';'"));
    // Without a ';' left(-1) gives the whole tag; with one at the very start left(0) gives nothing
    // and the text ends up empty.
    token.text = epanetTrimmedLineTextWithin(tag.left(semicolon), epanetCommentBytes);
    const bool quoted = token.text.contains(QLatin1Char(' ')) || token.text.contains(QLatin1Char('\t'));
    // A quote inside a tag without blanks or tabs stays, as in a"b, while a "b becomes a 'b. The
    // apostrophe is one byte as well, so the length limit still holds.
    if ((quoted && token.text.contains(QLatin1Char('"'))) || token.text.startsWith(QLatin1Char('"'))) {
        token.text.replace(QLatin1Char('"'), QLatin1Char('\''));
        token.changes.append(QStringLiteral("an EPANET INP file reads a '\"' at the start of a word, or inside one "
                                            "between double quotes, as a quote, so each became an apostrophe"));
    }
    tellTagsLeftOut(tags, written, token);
    return token;
}
