#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The display units that follow from an imported project's units: the unit
// system's selections (quantity key to unit code) and the built-in profile,
// if any, that shows exactly those.
namespace EpanetJsUnitProfile {

// Only unit codes the unit system allows for their quantity are selected;
// tokens that fit none of their quantities are listed as "key = token".
QJsonObject selections(const QJsonObject& units, QStringList* unavailable);
// The unit code a project token stands for; otherwise the trimmed token.
// Spaces and letter case matter, unlike in the import's unit conversions.
QString normalizeUnit(const QString& token);
void assignSelection(const QJsonObject& units, QJsonObject& selections, QStringList* unavailable,
    const QString& key, const QStringList& quantities);
// Id of the flow-template profile showing the selections; empty if none does.
QString matchingBuiltinId(const QJsonObject& selections);

} // namespace EpanetJsUnitProfile
