#pragma once

#include <QIcon>
#include <QString>

// The icon of a resource image, decoded once per process: inspectors are
// rebuilt on every selection and their images are large.
QIcon resourceIcon(const QString& path);
