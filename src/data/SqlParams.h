#pragma once

#include <QVariantList>

// Values for :Par0, :Par1, ... by position. A QString binds as a string, int or
// qlonglong as an integer, double as a double, QDate as a date, QTime as a time,
// QDateTime as a timestamp, bool as a boolean, a null QVariant as NULL.
using SqlParams = QVariantList;
