#pragma once

#include <QStringList>
#include <QTextStream>

// orvalinte-admin check: opens the back-office, PDV and local connections of the
// install folder and says, per connection, "OK" or the database's error text.
int adminCheck(const QStringList& args, QTextStream& out, QTextStream& err);
// orvalinte-admin init-demo DIR: a demo install folder with embedded databases.
int adminInitDemo(const QStringList& args, QTextStream& out, QTextStream& err);

// The stand-in back office and PDV scripts built into the program.
QString demoScript(const QString& name);
