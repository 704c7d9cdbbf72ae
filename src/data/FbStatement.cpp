/*
 * Runs prepared Firebird statements and turns values between QVariant and the byte messages of the
 * object API. A run goes through ensurePrepared(), then bind(), which packs the parameters, then
 * openCursor() for a SELECT or executeOnce() for the rest; decodeRow() unpacks what comes back by
 * the layout prepareHandle() stored. discard() drops the server handle, after a failed fetch for
 * one, but keeps the text, so the next run prepares again. Prepare, execute, fetch, blob, close
 * and free calls go through FbConnection::serverCall(), which bounds their wait. A cursor refers
 * to its statement and must not outlive it.
 */
#include "data/FbStatement.h"

#include "data/Codepage.h"
#include "data/FbApi.h"
#include "data/FbConnection.h"
#include "data/Log.h"
#include "data/SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// Ids as getCharSet() gives them. Octets marks raw bytes, which become a QByteArray; an id without
// a case in decodeText() is read as windows-1254.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetIso8859_1 = 21;
constexpr unsigned kCharsetWin1252 = 53;

// One column of the row message, with offsets in bytes from its start. A scale of -2 means that
// the stored integer counts hundredths; nullOffset leads to a two-byte flag that is not zero for
// NULL.
struct ColumnInfo {
    unsigned type;
    int subType;
    unsigned length;
    int scale;
    unsigned charset;
    unsigned offset;
    unsigned nullOffset;
};

// The lowest bit of a type only says that the column may be NULL. It is cleared so that
// decodeRow() can switch on the plain constants: a nullable SQL_LONG arrives as 497 and becomes
// 496.
std::vector<ColumnInfo> describe(FbApi::Status& st, IMessageMetadata* meta)
{
    std::vector<ColumnInfo> cols;
    const unsigned n = meta->getCount(&st);
    cols.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        cols.push_back({ meta->getType(&st, i) & ~1u, meta->getSubType(&st, i), meta->getLength(&st, i),
            meta->getScale(&st, i), meta->getCharSet(&st, i), meta->getOffset(&st, i),
            meta->getNullOffset(&st, i) });
    return cols;
}

template <typename T> T read(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void write(unsigned char* p, T v) { std::memcpy(p, &v, sizeof v); }

// A connection opened without a character set (the PDV's) gets each column's text in the
// column's own character set, untouched by the server.
QString decodeText(const char* data, int size, unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return QString::fromUtf8(data, size);
    case kCharsetIso8859_1:
        return QString::fromLatin1(data, size);
    case kCharsetWin1252:
        return Codepage::fromWin1252(QByteArray(data, size));
    default:
        return Codepage::fromWin1254(data, size);
    }
}

// Divides by ten once for each decimal place: 3690 at scale -2 gives 369, then 36.9. A scale of
// zero or more changes nothing; beyond 2^53 a double no longer holds every integer exactly.
double scaled(qint64 v, int scale)
{
    double d = double(v);
    for (int i = 0; i < -scale; ++i)
        d /= 10.0;
    return d;
}

// A FLOAT column carries seven significant digits: its value is taken at that precision,
// so a 36,90 price is 36.9 for every sum and every grid, not 36.900001525878906.
double fromFloatColumn(float f)
{
    if (!std::isfinite(f))
        return double(f);
    // The float nearest 36.9 is written as "36.9" and read back as the double nearest 36.9.
    // Neither function looks at the locale, so the decimal sign is a point both ways.
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    double d = double(f);
    std::from_chars(buf, written.ptr, d);
    return d;
}

QDate toDate(IUtil* util, ISC_DATE d)
{
    unsigned y, m, day;
    util->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

// Firebird counts the fraction in ten-thousandths of a second, QTime in milliseconds: 1234 becomes
// 123 and the last digit is lost. bind() multiplies by ten on the way back.
QTime toTime(IUtil* util, ISC_TIME t)
{
    unsigned h, m, s, frac;
    util->decodeTime(t, &h, &m, &s, &frac);
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

// The kind of value a parameter binds as; every integer type counts as one.
int bindKind(const QVariant& v)
{
    // Tested before the type, so a typed null also binds as NULL.
    if (v.isNull() || v.typeId() == QMetaType::Nullptr)
        return QMetaType::UnknownType;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return QMetaType::LongLong;
    case QMetaType::Float:
        return QMetaType::Double;
    default:
        return v.typeId();
    }
}

// The server type and size a parameter of each fixed-size kind is sent as (nullable, scale 0).
struct FixedType {
    int kind;
    unsigned sqlType;
    unsigned length;
};

// A kind listed here also needs its own case in the second pass of bind(); without one it would
// fall to the default branch, which writes a length prefix and text.
constexpr FixedType kFixedTypes[] = {
    { QMetaType::Bool, SQL_BOOLEAN, 1 },
    { QMetaType::LongLong, SQL_INT64, 8 },
    { QMetaType::Double, SQL_DOUBLE, 8 },
    { QMetaType::QDate, SQL_TYPE_DATE, 4 },
    { QMetaType::QTime, SQL_TYPE_TIME, 4 },
    { QMetaType::QDateTime, SQL_TIMESTAMP, 8 },
};

const FixedType* fixedType(int kind)
{
    for (const FixedType& t : kFixedTypes) {
        if (t.kind == kind)
            return &t;
    }
    return nullptr;
}

}

// The parameter message of one run; meta says where each value lies in buffer. Without parameters
// both stay empty, and the server is given null for each.
struct FbStatement::Input {
    FbRef<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
    unsigned char* data() { return buffer.empty() ? nullptr : buffer.data(); }
};

// Column facts taken once per prepare, so decodeRow() need not ask the metadata interface for
// every row.
struct FbStatement::Layout {
    std::vector<ColumnInfo> cols;
};

FbStatement::FbStatement(FbConnection& connection, const QString& sql)
    : m_connection(connection)
    , m_text(sql)
{
    // A connection whose client library never loaded has nothing to prepare with.
    if (!connection.isOpen() || !connection.client())
        throw DatabaseError(FbConnection::notOpenText(m_connection.databaseLabel()));
    // paramIndex has one entry per placeholder, holding an index into the caller's SqlParams.
    // bind() therefore walks placeholders, not values, and two entries with the same index send
    // one value twice.
    const SqlText parsed = SqlText::parse(sql);
    m_paramIndex = parsed.paramIndex;
    m_serverText = Codepage::toWin1254(parsed.sql);
    prepareHandle();
}

void FbStatement::prepareHandle()
{
    FbClient& client = *m_connection.client();
    FbApi::Status st(client);
    try {
        // Prefetching asks for the statement's type and columns along with the prepare, to spare
        // the reads below their own round trips. The 0 means text up to its terminating zero; 3 is
        // the SQL dialect.
        m_connection.serverCall([&] {
            ITransaction* tra = m_connection.currentTransaction();
            m_statement.reset(m_connection.attachment()->prepare(
                &st, tra, 0, m_serverText.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        });
        const unsigned type = m_statement->getType(&st);
        m_isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_outMeta.reset(m_statement->getOutputMetadata(&st));
        const unsigned n = m_outMeta->getCount(&st);
        m_hasOutput = n > 0;
        m_outLength = m_outMeta->getMessageLength(&st);
        m_columns.clear();
        for (unsigned i = 0; i < n; ++i) {
            const char* alias = m_outMeta->getAlias(&st, i);
            if (!alias || !*alias)
                alias = m_outMeta->getField(&st, i);
            m_columns << Codepage::fromWin1254(QByteArray(alias));
        }
        m_layout = std::make_unique<Layout>(Layout { describe(st, m_outMeta.get()) });
    } catch (const FbException& e) {
        // failure() comes before discard(), which may call the server again to free the handle.
        // Discarding leaves m_statement null, so no half-described statement is kept and the next
        // run starts over.
        DatabaseError err = m_connection.failure(FbApi::toError(client, e));
        discard();
        throw err;
    }
}

// bind() and the execute calls use m_statement unchecked, so this must run before them. The handle
// is null after discard(), and the same text is then prepared again.
void FbStatement::ensurePrepared()
{
    if (m_statement)
        return;
    if (!m_connection.isOpen())
        throw DatabaseError(FbConnection::notOpenText(m_connection.databaseLabel()));
    ++m_connection.counters().prepares;
    prepareHandle();
}

FbStatement::~FbStatement() { discard(); }

// Frees the handle on the server while the connection is open, otherwise only drops the local
// reference. Errors are logged and not thrown, because this runs in the destructor and while
// another error is being handled.
void FbStatement::discard()
{
    m_outMeta.reset();
    if (!m_statement)
        return;
    if (m_connection.isOpen()) {
        FbApi::Status st(*m_connection.client());
        try {
            m_connection.serverCall([&] { m_statement->free(&st); });
            // A successful free has already released the object; without this the reset below
            // would release it a second time.
            ended(m_statement);
        } catch (const FbException& e) {
            qCWarning(lcDb) << "freeing a statement failed:"
                            << FbApi::toError(*m_connection.client(), e).message();
        } catch (const DatabaseError& e) {
            qCWarning(lcDb) << "freeing a statement failed:" << e.message();
        }
    }
    m_statement.reset();
}

// Works in two passes, since offsets are known only once every type and length is set: the first
// describes the parameters, the second writes the values where getMetadata() placed them. texts
// keeps the encoded bytes in between, so the declared length matches what is copied. Types follow
// the values, and the server converts them to its own.
FbStatement::Input FbStatement::bind(const SqlParams& params)
{
    Input in;
    const unsigned n = unsigned(m_paramIndex.size());
    if (n == 0)
        return in;
    FbClient& client = *m_connection.client();
    FbApi::Status st(client);
    try {
        FbRef<IMessageMetadata> serverMeta(m_statement->getInputMetadata(&st));
        FbRef<IMetadataBuilder> builder(client.master()->getMetadataBuilder(&st, n));
        std::vector<QByteArray> texts(n);
        for (unsigned i = 0; i < n; ++i) {
            const int index = m_paramIndex[i];
            // A list that is too short is refused: index 2 with two values throws. Surplus values
            // are ignored.
            if (index < 0 || index >= params.size())
                throw DatabaseError(QStringLiteral("O parâmetro Par%1 não recebeu valor.").arg(index));
            const QVariant& v = params[index];
            const int kind = bindKind(v);
            if (kind == QMetaType::UnknownType) {
                // NULL: described as the server expects it, only the null flag counts.
                builder->setType(&st, i, serverMeta->getType(&st, i) | 1u);
                builder->setSubType(&st, i, serverMeta->getSubType(&st, i));
                builder->setLength(&st, i, serverMeta->getLength(&st, i));
                builder->setScale(&st, i, serverMeta->getScale(&st, i));
                builder->setCharSet(&st, i, serverMeta->getCharSet(&st, i));
            } else if (const FixedType* fixed = fixedType(kind)) {
                // Adding one marks the type as nullable. Scale 0 sends a number as it stands: an
                // integer 5 for a NUMERIC(9,2) parameter becomes 5.00, where the server's own
                // scale of -2 would make it 0.05.
                builder->setType(&st, i, fixed->sqlType + 1);
                builder->setLength(&st, i, fixed->length);
                builder->setScale(&st, i, 0);
            } else {
                // Bytes go as they are; every other value as text in the connection's charset.
                const bool octets = kind == QMetaType::QByteArray;
                texts[i] = octets                              ? v.toByteArray()
                    : m_connection.charsetId() == kCharsetUtf8 ? v.toString().toUtf8()
                                                               : Codepage::toWin1254(v.toString());
                builder->setType(&st, i, SQL_VARYING + 1);
                // Lengths count encoded bytes, not characters: "ÇA" takes two in windows-1254 and
                // three in UTF-8. An empty text is described with one byte, but its prefix is
                // still 0, so it arrives as an empty string, not as NULL.
                builder->setLength(&st, i, unsigned(std::max<qsizetype>(1, texts[i].size())));
                builder->setCharSet(&st, i, octets ? kCharsetOctets : m_connection.charsetId());
            }
        }
        in.meta.reset(builder->getMetadata(&st));
        builder.reset();
        serverMeta.reset();
        in.buffer.assign(in.meta->getMessageLength(&st), 0);
        IUtil* util = client.util();
        for (unsigned i = 0; i < n; ++i) {
            const QVariant& v = params[m_paramIndex[i]];
            unsigned char* p = in.buffer.data() + in.meta->getOffset(&st, i);
            unsigned char* nullFlag = in.buffer.data() + in.meta->getNullOffset(&st, i);
            const int kind = bindKind(v);
            if (kind == QMetaType::UnknownType) {
                // The flag is -1 for NULL and 0 for a value; the place of the value itself stays
                // zero-filled.
                write<short>(nullFlag, -1);
                continue;
            }
            write<short>(nullFlag, 0);
            switch (kind) {
            case QMetaType::Bool:
                *p = v.toBool() ? 1 : 0;
                break;
            case QMetaType::LongLong:
                write<qint64>(p, v.toLongLong());
                break;
            case QMetaType::Double:
                write<double>(p, v.toDouble());
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                write<ISC_DATE>(
                    p, util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day())));
                break;
            }
            case QMetaType::QTime: {
                const QTime t = v.toTime();
                write<ISC_TIME>(p,
                    util->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                        unsigned(t.msec() * 10)));
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                const QDate d = dt.date();
                const QTime t = dt.time();
                ISC_TIMESTAMP ts;
                ts.timestamp_date
                    = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                ts.timestamp_time = util->encodeTime(
                    unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec() * 10));
                write<ISC_TIMESTAMP>(p, ts);
                break;
            }
            default: {
                const QByteArray& bytes = texts[i];
                // A VARCHAR is a two-byte length and then the bytes, with no terminating zero:
                // "ABC" fills five bytes from p.
                write<unsigned short>(p, static_cast<unsigned short>(bytes.size()));
                std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
                break;
            }
            }
        }
        return in;
    } catch (const FbException& e) {
        throw FbApi::toError(client, e);
    }
}

// Reads a message laid out as the last prepare described it. Each column adds exactly one value,
// NULL included, so positions match the column names.
QVariantList FbStatement::decodeRow(const unsigned char* buffer)
{
    const std::vector<ColumnInfo>& cols = m_layout->cols;
    QVariantList row;
    row.reserve(qsizetype(cols.size()));
    FbClient& client = *m_connection.client();
    IUtil* util = client.util();
    for (const ColumnInfo& c : cols) {
        if (read<short>(buffer + c.nullOffset) != 0) {
            row << QVariant();
            continue;
        }
        const unsigned char* p = buffer + c.offset;
        switch (c.type) {
        // CHAR has no length prefix, so all c.length bytes are taken; VARCHAR carries its real
        // length in front.
        case SQL_TEXT:
            if (c.charset == kCharsetOctets)
                row << QByteArray(reinterpret_cast<const char*>(p), int(c.length));
            else
                row << decodeText(reinterpret_cast<const char*>(p), int(c.length), c.charset);
            break;
        case SQL_VARYING: {
            const unsigned short len = read<unsigned short>(p);
            if (c.charset == kCharsetOctets)
                row << QByteArray(reinterpret_cast<const char*>(p + 2), len);
            else
                row << decodeText(reinterpret_cast<const char*>(p + 2), len, c.charset);
            break;
        }
        case SQL_SHORT:
            row << (c.scale ? QVariant(scaled(read<short>(p), c.scale)) : QVariant(int(read<short>(p))));
            break;
        case SQL_LONG:
            row << (c.scale ? QVariant(scaled(read<ISC_LONG>(p), c.scale))
                            : QVariant(int(read<ISC_LONG>(p))));
            break;
        case SQL_INT64:
            row << (c.scale ? QVariant(scaled(read<ISC_INT64>(p), c.scale))
                            : QVariant(qlonglong(read<ISC_INT64>(p))));
            break;
        case SQL_FLOAT:
            row << fromFloatColumn(read<float>(p));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            row << read<double>(p);
            break;
        case SQL_BOOLEAN:
            row << (*p != 0);
            break;
        case SQL_TYPE_DATE:
            row << toDate(util, read<ISC_DATE>(p));
            break;
        case SQL_TYPE_TIME:
            row << toTime(util, read<ISC_TIME>(p));
            break;
        case SQL_TIMESTAMP: {
            const auto ts = read<ISC_TIMESTAMP>(p);
            row << QDateTime(toDate(util, ts.timestamp_date), toTime(util, ts.timestamp_time));
            break;
        }
        case SQL_BLOB: {
            // The row holds only the blob's id; the content is read here under the current
            // transaction. When fetch() decodes a row, this serverCall() is nested inside the one
            // of the batch.
            ISC_QUAD id = read<ISC_QUAD>(p);
            FbApi::Status st(client);
            QByteArray bytes;
            try {
                m_connection.serverCall([&] {
                    IBlob* blob = m_connection.attachment()->openBlob(
                        &st, m_connection.currentTransaction(), &id, 0, nullptr);
                    char segment[16384];
                    for (;;) {
                        unsigned got = 0;
                        // A segment longer than the buffer comes in pieces: 40000 bytes take calls
                        // of 16384, 16384 and 7232. A partial piece has its own result code, so
                        // only "no data" ends the loop.
                        const int rc = blob->getSegment(&st, sizeof segment, segment, &got);
                        if (rc == IStatus::RESULT_NO_DATA)
                            break;
                        bytes.append(segment, int(got));
                    }
                    blob->close(&st);
                });
            } catch (const FbException& e) {
                throw m_connection.failure(FbApi::toError(client, e));
            }
            // Subtype 1 is text. It is decoded once the blob is complete, so a UTF-8 character
            // split between two pieces stays whole.
            if (c.subType == 1 && c.charset != kCharsetOctets)
                row << decodeText(bytes.constData(), int(bytes.size()), c.charset);
            else
                row << bytes;
            break;
        }
        default:
            throw DatabaseError(
                QStringLiteral("Tipo de coluna não suportado (%1) em \"%2\".").arg(c.type).arg(m_text));
        }
    }
    return row;
}

FbResult FbStatement::query(const SqlParams& params)
{
    FbResult result;
    result.columns = m_columns;
    if (!m_isSelect) {
        // The output of such a statement is a single message, so there is one row at most, and
        // none without output columns.
        QVariantList row = executeReturning(params);
        if (!row.isEmpty())
            result.rows.push_back(std::move(row));
        return result;
    }
    // A SELECT ... WITH LOCK waits for a held row while its rows are fetched.
    const qint64 started = FbConnection::steadyMs();
    try {
        auto cursor = openCursor(params);
        // fetch() appends, and the last batch comes together with false: 600 rows arrive as 256,
        // 256 and 88, which is why the loop needs no body.
        while (cursor->fetch(result.rows, 256)) { }
    } catch (const DatabaseError& e) {
        throw m_connection.statementError(e, started);
    }
    return result;
}

// The server writes rows in the layout of m_outMeta, the one decodeRow() reads by. A failed open
// drops the handle, so the next run prepares again; executeOnce() keeps its handle after an error.
std::unique_ptr<FbCursor> FbStatement::openCursor(const SqlParams& params)
{
    ensurePrepared();
    Input in = bind(params);
    FbClient& client = *m_connection.client();
    FbApi::Status st(client);
    try {
        ++m_connection.counters().executions;
        FbRef<IResultSet> rs;
        m_connection.serverCall([&] {
            rs.reset(m_statement->openCursor(
                &st, m_connection.currentTransaction(), in.meta.get(), in.data(), m_outMeta.get(), 0));
        });
        return std::make_unique<FbCursor>(*this, std::move(rs));
    } catch (const FbException& e) {
        DatabaseError err = m_connection.failure(FbApi::toError(client, e));
        discard();
        throw err;
    }
}

// For a SELECT this counts the rows read. Each full batch is counted and cleared, so at most 256
// are held; the last partial one is still in rows when the loop ends: 256 + 256 + 88 = 600.
int FbStatement::execute(const SqlParams& params)
{
    if (m_isSelect) {
        auto cursor = openCursor(params);
        std::vector<QVariantList> rows;
        int count = 0;
        while (cursor->fetch(rows, 256)) {
            count += int(rows.size());
            rows.clear();
        }
        return count + int(rows.size());
    }
    int affected = 0;
    executeOnce(params, &affected);
    return affected;
}

// A null pointer skips the question for the row count. A SELECT is still read to its end.
void FbStatement::run(const SqlParams& params)
{
    if (m_isSelect)
        execute(params);
    else
        executeOnce(params, nullptr);
}

QVariantList FbStatement::executeReturning(const SqlParams& params)
{
    const std::vector<unsigned char> out = executeOnce(params, nullptr);
    return m_hasOutput ? decodeRow(out.data()) : QVariantList();
}

// Returns the raw output message, empty without output columns. The clock starts after preparing
// and binding, so statementError() sets only the execution time against the lock time-out.
std::vector<unsigned char> FbStatement::executeOnce(const SqlParams& params, int* affected)
{
    ensurePrepared();
    Input in = bind(params);
    FbClient& client = *m_connection.client();
    FbApi::Status st(client);
    const qint64 started = FbConnection::steadyMs();
    try {
        ++m_connection.counters().executions;
        std::vector<unsigned char> out(m_hasOutput ? m_outLength : 0);
        m_connection.serverCall([&] {
            m_statement->execute(&st, m_connection.currentTransaction(), in.meta.get(), in.data(),
                m_hasOutput ? m_outMeta.get() : nullptr, m_hasOutput ? out.data() : nullptr);
            if (affected)
                *affected = int(m_statement->getAffectedRecords(&st));
        });
        return out;
    } catch (const FbException& e) {
        throw m_connection.statementError(m_connection.failure(FbApi::toError(client, e)), started);
    }
}

// The buffer holds one row and each fetchNext() overwrites it, so a row must be decoded before the
// next is asked for.
FbCursor::FbCursor(FbStatement& statement, FbRef<IResultSet> resultSet)
    : m_statement(statement)
    , m_resultSet(std::move(resultSet))
    , m_buffer(statement.outputLength())
{
}

FbCursor::~FbCursor() { close(); }

// Runs from the destructor and from fetch(), so database errors are logged and not passed on.
// After a failed close the server may still count the cursor as open; discarding the statement
// makes its next run prepare a new one. Once closed, further calls return at once.
void FbCursor::close()
{
    if (!m_resultSet)
        return;
    FbApi::Status st(*m_statement.connection().client());
    try {
        m_statement.connection().serverCall([&] { m_resultSet->close(&st); });
        ended(m_resultSet);
    } catch (const FbException& e) {
        qCWarning(lcDb) << "closing a cursor failed:"
                        << FbApi::toError(*m_statement.connection().client(), e).message();
        m_resultSet.reset();
        m_statement.discard();
    } catch (const DatabaseError& e) {
        qCWarning(lcDb) << "closing a cursor failed:" << e.message();
        m_resultSet.reset();
        m_statement.discard();
    }
}

// True means that max rows were added and more may follow. False means the end, yet that same call
// may have added rows, so callers must look at them either way; exactly 256 rows take a second
// call to find the end. The batch is one serverCall(), so the statement time-out covers all its
// rows, blobs included.
bool FbCursor::fetch(std::vector<QVariantList>& rows, int max)
{
    if (m_done || !m_resultSet)
        return false;
    FbClient& client = *m_statement.connection().client();
    FbApi::Status st(client);
    try {
        bool exhausted = false;
        m_statement.connection().serverCall([&] {
            for (int i = 0; i < max; ++i) {
                ++m_statement.connection().counters().fetches;
                if (m_resultSet->fetchNext(&st, m_buffer.data()) != IStatus::RESULT_OK) {
                    exhausted = true;
                    // Leaves only the lambda; the cursor is closed after this server call has
                    // ended, in one of its own.
                    return;
                }
                rows.push_back(m_statement.decodeRow(m_buffer.data()));
            }
        });
        // Closing at the last row lets the statement run again while this FbCursor object still
        // exists.
        if (exhausted) {
            m_done = true;
            close();
            return false;
        }
        return true;
    } catch (const FbException& e) {
        // Taken before close() and discard(), which call the server themselves, so the caller gets
        // the error that broke the fetch. With m_done set, a later fetch() returns false.
        DatabaseError err = m_statement.connection().failure(FbApi::toError(client, e));
        m_done = true;
        close();
        // A fetch cancelled on the server leaves the engine's cursor open while the client
        // counts it closed: the statement would answer every later open with "Attempt to
        // reopen an open cursor". Freeing it drops the cursor; the next run prepares it again.
        m_statement.discard();
        throw err;
    }
}
