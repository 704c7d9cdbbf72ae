#pragma once

#include <QSqlDatabase>

// A full disk under the station's work file: while it is full, every write to any of the
// file's tables fails with SQLite's own text ("database or disk is full"), through triggers
// of the connection only (nothing of them is stored in the file, so a station started
// again finds the disk free). Reads go on working.
namespace WorkFileFault {

void fillDisk(QSqlDatabase db);
void freeDisk(QSqlDatabase db);
bool diskFull(QSqlDatabase db);

}
