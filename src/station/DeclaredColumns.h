#pragma once

#include <QString>
#include <QStringList>

// The columns a back-office dataset declares (empty for datasets without columns of their own).
QStringList declaredColumns(const QString& dataset);
