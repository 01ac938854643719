#pragma once

#include <QString>

// Why a model text cannot stand where the engine or its input file needs
// it, as a clause such as "it contains a blank"; empty when it can.

// The ID of a node, link, pattern, curve or rule. The engine refuses blanks,
// ';', a leading '"' and more than 31 bytes; control characters would split
// the ID's line in an input file or in rule text. An empty ID is left to the
// caller.
QString epanetIdDefect(const QString& id);

// A chemical name read back from the QUALITY option of an input file: the
// reader takes a leading NONE, CHEM, AGE or TRACE as the analysis type, a ';'
// as a comment and a '"' as a quote, and keeps 31 bytes. Line breaks, which
// become blanks on their way to the engine, are not counted.
QString epanetChemicalNameDefect(const QString& name);

// A title line read back from an input file: one starting with '[' is a
// section header, one starting with ';' a comment. A longer line than the
// file holds is cut, not refused.
QString epanetTitleLineDefect(const QString& line);
