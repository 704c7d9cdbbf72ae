#pragma once

// What store IT needs after the fact, written through Qt's logging to a rotating file in
// the install folder (Logs/orvalinte.log): start-up steps, connection failures with the
// database's own text, each conclusion, print results, updater results, client registrations
// and the client search's and postal-code lookup's failures. Never a password;
// a client's document number only masked (maskDocument).

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcStartup) // orvalinte.startup
Q_DECLARE_LOGGING_CATEGORY(lcDb) // orvalinte.db
Q_DECLARE_LOGGING_CATEGORY(lcConclusion) // orvalinte.conclusion
Q_DECLARE_LOGGING_CATEGORY(lcPrint) // orvalinte.print
Q_DECLARE_LOGGING_CATEGORY(lcUpdater) // orvalinte.updater
Q_DECLARE_LOGGING_CATEGORY(lcClients) // orvalinte.clients

namespace Log {

// Every digit but the last two becomes '*', punctuation stays: "123.456.789-09" gives
// "***.***.***-09". Enough for staff to tell two clients apart, not to reuse the number.
QString maskDocument(const QString& number);

// Sends the station's own messages (the categories above) to `file` as well as to the previous
// handler; what Qt and other libraries say in their own categories (a platform plugin's
// warnings under Wine, say) reaches the previous handler only, unless it is fatal. The file
// is renamed to file.1 (file.1 to file.2 ...) once it passes maxBytes; `keep` old files stay.
// The file's own folder (Logs/) is made if missing, never the folders above it: while the
// install folder does not exist the messages reach the previous handler only, and a later
// call (once the folder is laid out) starts the file there. Call early in main;
// uninstall() restores the previous handler (tests).
void install(const QString& file, qint64 maxBytes = qint64(1024) * 1024, int keep = 3);
void uninstall();

// Logs/orvalinte.log under the install folder.
QString defaultFile(const QString& installRoot);

}
