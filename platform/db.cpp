/*
 * Runs SQL on SQLite or PostgreSQL through Qt and makes both engines behave alike to callers.
 * Statements from exec and query pass through run, which checks the text and converts the bound
 * values; query then normalises each row into a Recordset held in memory. Failed statements go
 * through failQuery and fail, which mark an open transaction as broken before throwing DbError.
 * That mark makes commit refuse until a rollback, or a Savepoint rolled back to a point before the
 * failure, clears it. Transaction and Savepoint undo their work in the destructor unless they were
 * finished first.
 */
#include "db.h"

#include <QSqlDatabase>

#include "sqlitesum.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <atomic>
#include <sqlite3.h>

namespace salon {

QString engineName(Engine e)
{
    return e == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

ConnectionInfo ConnectionInfo::sqlite(const QString& file, bool createIfMissing)
{
    ConnectionInfo i;
    i.engine = Engine::SQLite;
    i.file = file;
    i.createIfMissing = createIfMissing;
    return i;
}

ConnectionInfo ConnectionInfo::postgres(const QString& hostPort, const QString& user, const QString& database,
                                        const QString& passwordFile)
{
    ConnectionInfo i;
    i.engine = Engine::PostgreSQL;
    const QString hp = hostPort.trimmed();
    // "db1:5433" gives host db1 and port 5433. When no number follows the last colon, the whole
    // text is the host and the port keeps its initial value.
    const int colon = hp.lastIndexOf(u':');
    bool ok = false;
    const int port = colon > 0 ? hp.mid(colon + 1).toInt(&ok) : 0;
    if (colon > 0 && ok) {
        i.host = hp.left(colon);
        i.port = port;
    } else {
        i.host = hp;
    }
    i.user = user.trimmed();
    i.database = database.trimmed();
    i.passwordFile = passwordFile;
    return i;
}

QString ConnectionInfo::describe() const
{
    if (engine == Engine::SQLite) return file;
    return host + u':' + QString::number(port) + u'/' + database;
}

ConnectionInfo ConnectionInfo::maintenance() const
{
    // Host, port, user and password file are kept; only the database changes, to the one a
    // PostgreSQL server normally has from its setup.
    ConnectionInfo m = *this;
    m.database = QStringLiteral("postgres");
    return m;
}

DbError::DbError(const QString& description, const QString& nativeCode, bool uniqueViolation)
    : std::runtime_error(description.toStdString()), description_(description), nativeCode_(nativeCode),
      unique_(uniqueViolation)
{
}

// 517 is an extended code, 5 + 2 * 256. The plain SQLITE_BUSY, 5, is not counted as retryable.
bool DbError::isRetryable() const
{
    // PostgreSQL's deadlock_detected and serialization_failure; SQLite's SQLITE_BUSY_SNAPSHOT.
    return nativeCode_ == QLatin1String("40P01") || nativeCode_ == QLatin1String("40001")
        || nativeCode_ == QLatin1String("517");
}

QString TextRefusal(const QString& text, int maxChars)
{
    // Returns the reason for refusing the text, or empty text when it can be stored. PostgreSQL
    // text cannot hold a NUL, and half a surrogate pair has no valid UTF-8 form.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isNull()) return QStringLiteral("文本中含有空字符（NUL），不能保存。");
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate()) return QStringLiteral("文本中含有无效的字符（不成对的代理项），不能保存。");
    }
    if (maxChars > 0) {
        // Counts code points, not QChars: a character stored as a surrogate pair is two QChars but
        // one character here, as in a PostgreSQL VARCHAR(n). A limit of 0 or less means no limit.
        const qsizetype chars = text.toUcs4().size();
        if (chars > maxChars)
            return QStringLiteral("文本长度不能超过%1个字符（现有%2个）。").arg(maxChars).arg(chars);
    }
    return {};
}

bool HoldsOneStatement(const QString& sql, Engine engine)
{
    // Steps over comments, quoted texts and quoted names as units, so a semicolon inside them does
    // not count. "SELECT 1; -- done" passes, "SELECT 1; SELECT 2" does not, and empty text passes.
    const bool pg = engine == Engine::PostgreSQL;
    const qsizetype n = sql.size();
    // The range check lets callers ask about the positions before the start of the text, i - 1 and
    // i - 2.
    const auto wordChar = [&](qsizetype i) { return i >= 0 && i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || (pg && sql[i] == u'$')); };
    bool ended = false;  // a ";" has closed the first statement
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        // Blanks and comments are tested before the ended flag, so they may follow the closing
        // semicolon. Anything else there, even a second semicolon, is refused.
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && next == u'*') {
            // PostgreSQL nests block comments, SQLite does not.
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else if (pg && sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else if (ended) {
            return false;  // something after the first statement
        } else if (c == u';') {
            ended = true;
            ++i;
        } else if (c == u'\'' || c == u'"' || (!pg && c == u'`')) {
            // A backslash escapes the next character in an E'...' text of PostgreSQL.
            const bool escapes = c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') && !wordChar(i - 2);
            ++i;
            while (i < n) {
                // In E'a\';b' the backslash and the quote are skipped together, so the text does
                // not end there and the semicolon stays inside it.
                if (escapes && sql[i] == u'\\') {
                    i += 2;
                } else if (sql[i] == c) {
                    // A doubled quote, as in 'it''s', belongs to the text and does not end it.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
        } else if (!pg && c == u'[') {
            while (i < n && sql[i] != u']') ++i;
            ++i;
        } else if (pg && c == u'$' && !wordChar(i - 1) && !next.isDigit()) {
            // $tag$ ... $tag$
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
            // A second dollar sign is needed to make a tag. The test above has already left out
            // $1, a parameter, and a dollar sign within a name.
            if (j < n && sql[j] == u'$') {
                // The tag holds both dollar signs and is just "$$" when unnamed. If it does not
                // occur again, the rest of the text counts as quoted.
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                i = close < 0 ? n : close + tag.size();
            } else {
                i = j;
            }
        } else {
            ++i;
        }
    }
    return true;
}

// ---- value conversions ----

QString variantText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    // Gives "True" and "False" with a capital, where QVariant's own text would be lower case.
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

qint64 variantInteger(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().truncated();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        // A whole number is read as such (also beyond the range of Decimal), a decimal one cut.
        bool ok = false;
        // "12" is read directly; "12.7" fails toLongLong and goes through Decimal, which may throw
        // DecimalRangeError. The Recordset readers turn that into a DbError.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : Decimal::fromVariant(v).truncated();
    }
    default: return v.toLongLong();
    }
}

bool variantBoolean(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return false;
    if (v.metaType().id() == QMetaType::QString) {
        // Only these five texts are true, so the text "2" is false while the number 2 is true.
        const QString s = v.toString().trimmed().toLower();
        return s == u"true" || s == u"t" || s == u"1" || s == u"-1" || s == u"yes";
    }
    if (v.metaType() == QMetaType::fromType<Decimal>()) return !v.value<Decimal>().isZero();
    return v.toLongLong() != 0 || (v.metaType().id() == QMetaType::Bool && v.toBool());
}

QString FoldIdentifier(const QString& name)
{
    QString s = name;
    // Only ASCII letters are folded, since toLower on the whole name would also change other
    // letters and the result could differ from the name in PostgreSQL's catalogue.
    for (QChar& c : s)
        if (c.unicode() < 128) c = c.toLower();
    return s;
}

// ---- Recordset ----

int Recordset::columnIndex(const QString& name) const
{
    // Case is ignored because PostgreSQL reports unquoted names in lower case while callers may
    // write them otherwise. If two columns share a name, the first is found.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Recordset::value(int column) const { return at(pos_, column); }

QVariant Recordset::at(int row, int column) const
{
    // The row is checked first, so reading from an empty set reports the missing record even when
    // the column number is wrong as well. Neither case yields a Null.
    if (row < 0 || row >= rows_.size()) throw DbError(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。"));
    if (column < 0 || column >= names_.size()) throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    return rows_[row][column];
}

QVariant Recordset::at(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0) throw DbError(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。") + u' ' + column);
    return at(row, c);
}

QString Recordset::text(const QString& column) const { return variantText(value(column)); }
namespace {

// A text read as a number beyond the range of Decimal is an error of the read, like a NUMERIC one.
DbError rangeError(const QString& column, const QVariant& v)
{
    return DbError(QStringLiteral("读取字段“%1”的值“%2”失败：").arg(column, v.toString()) + DecimalRangeError::message());
}

template <typename Read>
auto readNumber(const QString& column, const QVariant& v, Read read)
{
    // normaliseRow leaves text columns as text, so a number too large in one of them shows up only
    // when it is read as a number. The error then names the column.
    try {
        return read(v);
    } catch (const DecimalRangeError&) {
        throw rangeError(column, v);
    }
}

} // namespace

qint64 Recordset::integer(const QString& column) const { return readNumber(column, value(column), variantInteger); }
Decimal Recordset::decimal(const QString& column) const { return readNumber(column, value(column), Decimal::fromVariant); }
bool Recordset::boolean(const QString& column) const { return variantBoolean(value(column)); }

// ---- Connection ----

namespace {

// Qt keeps connections in one registry by name, so each object needs a name of its own. The
// counter is atomic so that objects created in different threads do not share one.
std::atomic<int> connectionCounter{0};

QVariant bindable(const QVariant& v)
{
    if (!v.isValid()) return QVariant();
    if (v.metaType().id() == QMetaType::QString) {
        // Refused alike on both engines, before the statement runs: the transaction stays usable.
        const QString why = TextRefusal(v.toString());
        if (!why.isEmpty()) throw DbError(why);
    }
    // Passed as text so that no digits are lost through a double.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toSqlText();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    // Fractions of a second are not written.
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return v;
    }
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    // The driver wraps its handle in a QVariant; the type name is checked before the cast, and any
    // other driver gives nullptr.
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

QString quoteConnValue(const QString& s)
{
    QString q = s;
    // Backslashes are doubled first. In the other order the backslash added before a quote would
    // be doubled too, and the quote would end the value.
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + q + u'\'';
}

} // namespace

Connection::Connection() : name_(QStringLiteral("salon-conn-%1").arg(++connectionCounter)) {}

Connection::~Connection()
{
    // close() rolls back an open transaction, and its local QSqlDatabase is gone when it returns.
    // Qt expects no handle to be in use when a connection is removed.
    close();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

// The false stops Qt from opening the connection by itself; otherwise asking isOpen() could reopen
// a closed one.
QSqlDatabase Connection::db() const { return QSqlDatabase::database(name_, false); }

bool Connection::isOpen() const { return QSqlDatabase::contains(name_) && db().isOpen(); }

QString Connection::open(const ConnectionInfo& info)
{
    // The object can be opened again: the earlier session is ended and its name freed before
    // addDatabase registers the name anew. Failures to open come back as text, and empty text
    // means success.
    close();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
    info_ = info;
    inTransaction_ = false;
    errorInTransaction_ = false;
    if (info.engine == Engine::SQLite) {
        if (info.file.isEmpty()) return QStringLiteral("没有指定数据库文件。");
        // SQLite would create a missing file on opening, so a mistyped path would give an empty
        // database instead of this message.
        if (!info.createIfMissing && !QFileInfo::exists(info.file))
            return QStringLiteral("找不到数据库文件“%1”。").arg(info.file);
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        d.setDatabaseName(info.file);
        // A statement waits up to 15000 ms for another connection's lock before it fails as busy.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!d.open()) {
            const QString e = d.lastError().text();
            return e.isEmpty() ? QStringLiteral("无法打开数据库文件“%1”。").arg(info.file) : e;
        }
        ++opens_;
        if (sqlite3* h = sqliteHandle(d)) {
            // The plain constraint code is the same for every kind of constraint. fail() needs the
            // extended one to tell a duplicate key from, say, a NOT NULL violation.
            sqlite3_extended_result_codes(h, 1);
            // SQLite keeps added functions per connection, so this is repeated at every opening,
            // and a connection without it is not kept.
            if (!InstallExactSum(h)) {
                close();
                return QStringLiteral("无法在数据库连接上设置求和函数。");
            }
        }
        try {
            // A file that is no database fails here rather than at the first form.
            query(QStringLiteral("PRAGMA journal_mode=WAL"));
            // In WAL mode FULL syncs the log at each commit, so a committed transaction survives a
            // power failure.
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
        } catch (const DbError& e) {
            close();
            return e.description();
        }
        return {};
    }
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    d.setHostName(info.host);
    d.setPort(info.port);
    d.setUserName(info.user);
    d.setDatabaseName(info.database);
    // A backslash is a character like any other in a '' text on every connection, whatever the
    // server's or the database's default: HoldsOneStatement reads texts that way.
    QString options = QStringLiteral("connect_timeout=10;application_name=salon;options=") +
                      quoteConnValue(QStringLiteral("-c standard_conforming_strings=on"));
    // Only the path is passed on; the PostgreSQL client library reads the password from that file
    // itself.
    if (!info.passwordFile.isEmpty()) options += QStringLiteral(";passfile=") + quoteConnValue(info.passwordFile);
    d.setConnectOptions(options);
    if (!d.open()) {
        QString e = d.lastError().databaseText().trimmed();
        if (e.isEmpty()) e = d.lastError().text();
        return e;
    }
    ++opens_;
    return {};
}

void Connection::close()
{
    if (!QSqlDatabase::contains(name_)) return;
    QSqlDatabase d = db();
    if (d.isOpen()) {
        if (inTransaction_) {
            // Sent straight to the driver with its result ignored, so closing does not throw. It
            // comes before the failed queries are freed, because their statements cannot be
            // released inside an aborted transaction.
            QSqlQuery q(d);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        freeFailedQueries();
        d.close();
        ++closes_;
    }
    inTransaction_ = false;
    errorInTransaction_ = false;
}

void Connection::fail(const QSqlError& error)
{
    // From here commit() refuses, even if the caller catches the exception and carries on.
    if (inTransaction_) errorInTransaction_ = true;
    QString text = error.databaseText().trimmed();
    if (text.startsWith(QStringLiteral("ERROR:"))) text = text.mid(6).trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    const QString code = error.nativeErrorCode();
    bool unique = false;
    if (info_.engine == Engine::SQLite) {
        // Extended result codes: SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE.
        unique = code == QString::number(SQLITE_CONSTRAINT_PRIMARYKEY) || code == QString::number(SQLITE_CONSTRAINT_UNIQUE);
    } else {
        // 23505 is PostgreSQL's unique_violation, which covers primary keys and unique indexes
        // alike.
        unique = code == QStringLiteral("23505");
    }
    DbError e(text, code, unique);
    // rollback() leaves this flag set; the next begin() clears it.
    if (e.isRetryable()) refusedForRetry_ = true;
    throw e;
}

void Connection::failQuery(QSqlQuery& q)
{
    // The error is copied first, because the query may be moved away below and would no longer
    // hold it.
    const QSqlError error = q.lastError();
    if (info_.engine == Engine::PostgreSQL && inTransaction_) {
        // The failure aborted the transaction, so the DEALLOCATE of the statement would fail now
        // and leave it prepared on the server for the rest of the session. It is freed once a
        // rollback has made the transaction usable again.
        failedQueries_.push_back(std::make_unique<QSqlQuery>(std::move(q)));
    }
    fail(error);
}

void Connection::freeFailedQueries() { failedQueries_.clear(); }

namespace {

// A value beyond the range of Decimal is an error of the read, never a 0 or a wrapped number.
void normaliseRow(QVariantList& values, const QSqlRecord& rec)
{
    for (int i = 0; i < values.size(); ++i) {
        QVariant& v = values[i];
        // A typed Null becomes an invalid QVariant, so a Null looks the same whatever the column
        // type or engine.
        if (v.isNull()) { v = QVariant(); continue; }
        int type = rec.field(i).metaType().id();
        // SQLite types a computed column (a SUM, a CASE) by its first row's value, so a whole first
        // row makes the column "integer" while later rows hold fractions: a fraction is read as
        // an amount whatever the column's type, never rounded to a whole number.
        if (v.metaType().id() == QMetaType::Double) type = QMetaType::Double;
        try {
            switch (type) {
            case QMetaType::Bool:
                v = variantBoolean(v);
                break;
            case QMetaType::Double:
                // NUMERIC columns (read as text in high precision) become Decimal on both engines.
                v = QVariant::fromValue(Decimal::fromVariant(v));
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                // Integers of every width leave here as qint64.
                v = variantInteger(v);
                break;
            default:
                break;
            }
        } catch (const DecimalRangeError&) {
            // v still holds the raw value, since the failed conversion assigned nothing, so the
            // message can show it.
            throw rangeError(rec.fieldName(i), v);
        }
    }
}

} // namespace

QSqlQuery Connection::run(const QString& sql, const QVariantList& binds, bool highPrecision)
{
    if (!isOpen()) throw DbError(QStringLiteral("连接已关闭，不能执行操作。"));
    // Without binds the text goes to the driver unprepared, and PostgreSQL would then run several
    // statements sent as one string.
    if (!HoldsOneStatement(sql, info_.engine)) throw DbError(QStringLiteral("一次只能执行一条语句。"));
    QSqlQuery q(db());
    // Rows are read once, in order, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    // Asks the driver for numbers as text, so that Decimal gets the digits as stored rather than a
    // rounded double.
    if (highPrecision) q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : binds) q.addBindValue(bindable(v));
            ok = q.exec();
        }
    }
    if (!ok) failQuery(q);
    return q;
}

int Connection::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = run(sql, binds, false);
    // The driver gives -1 when it knows no count; callers then get 0.
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

Recordset Connection::query(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = run(sql, binds, true);
    Recordset rs;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) rs.names_ << rec.fieldName(i);
    while (q.next()) {
        QVariantList values;
        values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) values << q.value(i);
        normaliseRow(values, q.record());
        rs.rows_.push_back(std::move(values));
    }
    // next() also returns false when fetching breaks off, so the end of the loop does not prove
    // that all rows came. Without this test a cut-off result would pass as complete.
    if (q.lastError().isValid()) failQuery(q);
    q.finish();
    return rs;
}

void InsertRow(Connection& c, const QString& table, const RowColumns& columns, const QString& notWritten)
{
    QStringList names, marks;
    QVariantList binds;
    // Columns named Code and Name give "(Code, Name) VALUES (?, ?)". Names cannot be bound and go
    // into the text as they are; the values are bound in the same order.
    for (const auto& [name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        binds << value;
    }
    // A statement that runs but writes no row, or more than one, is an error too, with the
    // caller's own message if one was given.
    if (c.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
               binds)
        != 1)
        throw DbError(notWritten.isEmpty() ? QStringLiteral("没有写入［") + table + QStringLiteral("］。") : notWritten);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds)
{
    Recordset rs = query(sql, binds);
    // No row and a Null in the first row both give an invalid value. tableExists and viewExists
    // select the constant 1, so for them valid means found.
    if (rs.isEmpty() || rs.columnCount() == 0) return QVariant();
    return rs.at(0, 0);
}

QStringList Connection::splitStatements(const QString& script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Comment lines are dropped only between statements; one inside a statement stays part of
        // it.
        if (trimmed.startsWith(QStringLiteral("--")) && current.trimmed().isEmpty()) continue;
        current += line + u'\n';
        // A statement ends only where a line ends with a semicolon. Two statements on one line
        // stay one piece, which run() then refuses, so scripts must put each on its own line and
        // end no other line with a semicolon.
        if (trimmed.endsWith(u';')) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty()) out << stmt.trimmed();
            current.clear();
        }
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

void Connection::execScript(const QString& script)
{
    // The first failure throws and stops the script. No transaction is started here, so what ran
    // before stays unless the caller has one open.
    for (const QString& stmt : splitStatements(script)) exec(stmt);
}

void Connection::begin()
{
    // Transactions do not nest; a Savepoint is the way to undo part of one.
    if (inTransaction_) throw DbError(QStringLiteral("已经有一个事务在进行。"));
    refusedForRetry_ = false;
    // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would take it at the first write,
    // where a transaction that has already read can be refused because another has written
    // meanwhile.
    exec(info_.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    // Set only after BEGIN has succeeded, so a failed start leaves nothing to roll back.
    inTransaction_ = true;
    errorInTransaction_ = false;
}

void Connection::commit()
{
    if (!inTransaction_) throw DbError(QStringLiteral("没有进行中的事务。"));
    if (errorInTransaction_) {
        // PostgreSQL would turn this COMMIT into a silent rollback: report it as the failure it is.
        rollback();
        throw DbError(QStringLiteral("事务中有语句失败，事务已回滚。"));
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A refused COMMIT can leave the transaction open, as SQLite does when busy. It is ended
        // here, and the caller gets the original error.
        rollback();
        throw;
    }
    inTransaction_ = false;
}

void Connection::rollback()
{
    if (!inTransaction_) return;
    // The flags are cleared before the connection is looked at, so the object is out of the
    // transaction even when the link is lost.
    inTransaction_ = false;
    errorInTransaction_ = false;
    if (!isOpen()) {
        freeFailedQueries();
        return;
    }
    QSqlQuery q(db());
    // Bypasses run(), so a failing ROLLBACK does not throw; destructors depend on that. The failed
    // queries are freed after it, when the server accepts their release again.
    q.exec(QStringLiteral("ROLLBACK"));
    freeFailedQueries();
}

bool Connection::tableExists(const QString& name)
{
    // SQLite compares the name without regard to ASCII case; for PostgreSQL it is folded instead
    // and looked up in the current schema only. A view does not count as a table here.
    if (info_.engine == Engine::SQLite)
        return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                      {name}).isValid();
    return scalar(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND table_type = 'BASE TABLE' AND table_name = ?"),
                  {FoldIdentifier(name)}).isValid();
}

bool Connection::viewExists(const QString& name)
{
    if (info_.engine == Engine::SQLite)
        return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"),
                      {name}).isValid();
    return scalar(QStringLiteral("SELECT 1 FROM information_schema.views WHERE table_schema = current_schema() "
                                 "AND table_name = ?"),
                  {FoldIdentifier(name)}).isValid();
}

// ---- Transaction and Savepoint ----

Transaction::Transaction(Connection& c) : c_(c) { c_.begin(); }

Transaction::~Transaction()
{
    // Covers both an early return and an exception: whatever was not committed is undone.
    if (!done_) c_.rollback();
}

void Transaction::commit()
{
    // Set before the call because Connection::commit() rolls back by itself when it fails, which
    // leaves nothing for the destructor to do.
    done_ = true;
    c_.commit();
}

// Remembers whether the transaction was already broken, so that rollback() does not clear a
// failure older than this savepoint.
Savepoint::Savepoint(Connection& c) : c_(c), errorBefore_(c.errorInTransaction_)
{
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("sp_%1").arg(++counter);
    c_.exec(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    if (done_) return;
    // The destructor may run while another exception is under way, and one escaping from here
    // would end the program.
    try {
        rollback();
    } catch (...) {
    }
}

void Savepoint::release()
{
    // Releasing keeps the work as part of the outer transaction, which can still undo it.
    done_ = true;
    c_.exec(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::rollback()
{
    done_ = true;
    // The end of the outer transaction takes its savepoints with it, so the statements below would
    // fail.
    if (!c_.inTransaction() || !c_.isOpen()) return;
    // ROLLBACK TO undoes the work but leaves the savepoint in place; the RELEASE after it removes
    // it.
    c_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    c_.exec(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    // A failure since the savepoint is now undone, so the outer transaction may commit again. With
    // an older failure the mark stays, and the failed queries wait for the full rollback.
    c_.errorInTransaction_ = errorBefore_;
    if (!errorBefore_) c_.freeFailedQueries();
}

} // namespace salon
