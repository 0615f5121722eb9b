#pragma once
// The data layer: one Connection per open database, on SQLite or PostgreSQL through QtSql.
// Statements take bound values only; failures throw DbError.
#include "decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace salon {

enum class Engine { SQLite, PostgreSQL };
QString engineName(Engine e);

struct ConnectionInfo {
    Engine engine = Engine::SQLite;
    QString file;          // SQLite: full path of the database file
    bool createIfMissing = false;
    QString host;          // PostgreSQL server
    int port = 5432;
    QString user;
    QString database;
    QString passwordFile;  // libpq password file; empty: libpq's own default

    static ConnectionInfo sqlite(const QString& file, bool createIfMissing = false);
    // hostPort is "host" or "host:port".
    static ConnectionInfo postgres(const QString& hostPort, const QString& user, const QString& database,
                                   const QString& passwordFile = {});
    // Where the database lies, for messages ("/path/file.db" or "server:port/database").
    QString describe() const;
    // The same PostgreSQL server and login on its maintenance database ("postgres"), where
    // databases are created, dropped and listed.
    ConnectionInfo maintenance() const;
};

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, const QString& nativeCode = {}, bool uniqueViolation = false);
    const QString& description() const { return description_; }
    const QString& nativeCode() const { return nativeCode_; }
    // True only for a real unique or primary-key violation, never for another failure.
    bool isUniqueViolation() const { return unique_; }
    // True for a refusal that a second run of the whole transaction may pass: a deadlock or a
    // serialisation failure (PostgreSQL 40P01 and 40001, SQLite's busy snapshot).
    bool isRetryable() const;

private:
    QString description_;
    QString nativeCode_;
    bool unique_;
};

// All rows of a query, read at once. Columns are found by name without regard to letter case.
class Recordset {
public:
    Recordset() = default;

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(names_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    QString columnName(int column) const { return names_.value(column); }
    const QStringList& columnNames() const { return names_; }
    int columnIndex(const QString& name) const;  // -1 when absent
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }

    // Cursor over the rows, as the forms walk them.
    bool eof() const { return pos_ >= rows_.size(); }
    void moveFirst() { pos_ = 0; }
    void moveNext() { ++pos_; }
    int position() const { return pos_; }
    void setPosition(int row) { pos_ = row; }

    // Values of the current row. A missing column throws DbError.
    QVariant value(const QString& column) const { return at(pos_, column); }
    QVariant value(int column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const;     // Null reads as ""
    qint64 integer(const QString& column) const;   // Null reads as 0
    Decimal decimal(const QString& column) const;  // Null reads as 0
    bool boolean(const QString& column) const;     // Null reads as false

    QVariant at(int row, const QString& column) const;
    QVariant at(int row, int column) const;
    const QVariantList& row(int r) const { return rows_.at(r); }

private:
    friend class Connection;
    QStringList names_;
    QVector<QVariantList> rows_;
    int pos_ = 0;
};

// Why a text cannot be stored alike on both engines: "" when it can; else the reason for the user
// (a NUL character, which one engine keeps and the other refuses; a lone UTF-16 surrogate, which
// neither can store as it is; with maxChars > 0, more characters than the column takes).
QString TextRefusal(const QString& text, int maxChars = 0);

// Whether a statement text holds one statement: nothing but blanks and comments after its first ";"
// outside quoted texts, quoted names and comments (and dollar-quoted texts on PostgreSQL). A text
// that is cut off inside a quote counts as one: the engine refuses it itself.
bool HoldsOneStatement(const QString& sql, Engine engine);

// A name as PostgreSQL keeps an unquoted identifier: ASCII letters in lower case, others as typed.
QString FoldIdentifier(const QString& name);

// Conversions shared by the recordset and the settings cache.
QString variantText(const QVariant& v);
qint64 variantInteger(const QVariant& v);
bool variantBoolean(const QVariant& v);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens on the database of info; returns "" or the engine's error description.
    QString open(const ConnectionInfo& info);
    void close();
    bool isOpen() const;
    Engine engine() const { return info_.engine; }
    const ConnectionInfo& info() const { return info_; }

    // Runs one statement; returns the rows it affected (INSERT, UPDATE, DELETE). A text holding a
    // second statement is refused before it reaches the engine (DbError), on both engines alike.
    int exec(const QString& sql, const QVariantList& binds = {});
    Recordset query(const QString& sql, const QVariantList& binds = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Runs a script of statements, each ending with ";" at the end of a line: the one way to run
    // several statements (the schema's objects, the installer's scripts), each on its own.
    void execScript(const QString& script);
    static QStringList splitStatements(const QString& script);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // Whether a statement since the last begin() was refused by a deadlock or a serialisation
    // failure, even when the caller turned that error into a message: the whole transaction may be
    // run once more.
    bool refusedForRetry() const { return refusedForRetry_; }

    // Catalogue questions, answered by each engine's own catalogue.
    bool tableExists(const QString& name);
    bool viewExists(const QString& name);

    // How many times this object has physically opened and closed a database (tests read it).
    int physicalOpens() const { return opens_; }
    int physicalCloses() const { return closes_; }

private:
    friend class Savepoint;
    [[noreturn]] void fail(const QSqlError& error);
    [[noreturn]] void failQuery(QSqlQuery& q);
    // One statement run: refused on a closed connection or with more than one statement, its
    // values bound, a failure thrown; the query is left on its result, its numbers read in high
    // precision when asked.
    QSqlQuery run(const QString& sql, const QVariantList& binds, bool highPrecision);
    void freeFailedQueries();
    QSqlDatabase db() const;

    QString name_;
    ConnectionInfo info_;
    bool inTransaction_ = false;
    bool errorInTransaction_ = false;
    bool refusedForRetry_ = false;
    int opens_ = 0;
    int closes_ = 0;
    // Statements that failed inside a PostgreSQL transaction, freed after its rollback.
    std::vector<std::unique_ptr<QSqlQuery>> failedQueries_;
};

// The columns of one row to insert, each with its value, in the order they are written.
using RowColumns = QList<std::pair<QString, QVariant>>;

// Inserts one row into `table` with every value bound. A statement that writes no row throws
// DbError with `notWritten` ("没有写入［table］。" when none is given).
void InsertRow(Connection& c, const QString& table, const RowColumns& columns, const QString& notWritten = {});

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();

private:
    Connection& c_;
    bool done_ = false;
};

// A savepoint inside an open transaction: rolled back to unless released. After a failure
// inside it, rolling back makes the transaction usable again on both engines.
class Savepoint {
public:
    explicit Savepoint(Connection& c);
    ~Savepoint();
    void release();
    void rollback();

private:
    Connection& c_;
    QString name_;
    bool errorBefore_;
    bool done_ = false;
};

} // namespace salon


