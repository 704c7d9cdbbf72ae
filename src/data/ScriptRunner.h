#pragma once

#include <QString>
#include <QStringList>

class FbConnection;

// Runs an SQL script in the form isql takes: statements end with the terminator
// (";" unless changed with SET TERM), whole-line "--" comments. Each statement
// commits by itself. Used to lay out the stand-in back office and its demo data.
namespace ScriptRunner {

QStringList split(const QString& script);
void run(FbConnection& connection, const QString& script);
void runFile(FbConnection& connection, const QString& path);

}
