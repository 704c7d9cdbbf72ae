#pragma once

#include "data/FbRef.h"
#include "data/FbResult.h"
#include "data/SqlParams.h"

#include <QString>
#include <memory>
#include <vector>

class FbConnection;
namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
}

class FbCursor;

// A statement prepared once and executed as often as needed, in the connection's
// current transaction (its explicit one when open, else one that commits by itself).
class FbStatement {
public:
    FbStatement(FbConnection& connection, const QString& sql);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    const QString& text() const { return m_text; }
    bool returnsRows() const { return m_isSelect; }
    const QStringList& columns() const { return m_columns; }

    FbResult query(const SqlParams& params);
    // Rows affected (asking the server costs a round trip of its own).
    int execute(const SqlParams& params);
    // Runs it without asking how many rows it changed.
    void run(const SqlParams& params);
    // The row of INSERT ... RETURNING (empty when nothing was returned).
    QVariantList executeReturning(const SqlParams& params);
    // Fetches rows a few at a time, for long results.
    std::unique_ptr<FbCursor> openCursor(const SqlParams& params);

    // Frees the statement on the server; its next run prepares it again. For a statement
    // whose cursor failed or was cancelled, which the server may still hold open.
    void discard();

    // Internal, for FbCursor.
    QVariantList decodeRow(const unsigned char* buffer);
    FbConnection& connection() { return m_connection; }
    Firebird::IMessageMetadata* outputMetadata() const { return m_outMeta.get(); }
    unsigned outputLength() const { return m_outLength; }

private:
    struct Input;
    struct Layout;
    Input bind(const SqlParams& params);
    void prepareHandle();
    void ensurePrepared();
    // Runs a statement that returns no cursor once: the output row's bytes (empty without
    // output columns) and, when asked, the number of rows it changed.
    std::vector<unsigned char> executeOnce(const SqlParams& params, int* affected);

    FbConnection& m_connection;
    QString m_text;
    QByteArray m_serverText;
    std::vector<int> m_paramIndex;
    FbRef<Firebird::IStatement> m_statement;
    FbRef<Firebird::IMessageMetadata> m_outMeta;
    unsigned m_outLength = 0;
    QStringList m_columns;
    bool m_isSelect = false;
    bool m_hasOutput = false;
    std::unique_ptr<Layout> m_layout;
};

class FbCursor {
public:
    FbCursor(FbStatement& statement, FbRef<Firebird::IResultSet> resultSet);
    ~FbCursor();
    // Appends up to `max` rows to `rows`; false once the result is exhausted.
    bool fetch(std::vector<QVariantList>& rows, int max);
    const QStringList& columns() const { return m_statement.columns(); }
    void close();

private:
    FbStatement& m_statement;
    FbRef<Firebird::IResultSet> m_resultSet;
    std::vector<unsigned char> m_buffer;
    bool m_done = false;
};
