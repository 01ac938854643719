#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Offers, after an epanet-js import, the built-in unit system that shows the
// project's units, or a new named one made from them. Opened window-modal
// without blocking; the imported network never depends on the answer.
// Returns the dialog, which deletes itself once closed.
QDialog* openEpanetJsUnitSystemDialog(QWidget* parent, const QJsonObject& selections,
                                      const QStringList& unavailable, const QString& networkName);
