#include "Connection.h"

#include <QCoreApplication>

#include "KitText.h"
#include "SqlText.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

namespace DataKit {

namespace {

QAtomicInt g_connectionSerial;

QString engineText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

// SQLite primary result codes (the low byte of an extended code).
enum : int {
    sqliteError = 1,
    sqliteBusy = 5,
    sqliteLocked = 6,
    sqliteCorrupt = 11,
    sqliteCantOpen = 14,
    sqliteNotADatabase = 26,
};

} // namespace

int TableInfo::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Error mapError(const QSqlError &error, bool postgres, Activity activity)
{
    const QString code = error.nativeErrorCode();
    const QString text = engineText(error);
    long number = errGeneral;
    if (postgres) {
        if (code == QLatin1String("23505"))
            number = errDuplicate;
        else if (code == QLatin1String("22001"))
            number = errFieldTooLong;
        else if (code == QLatin1String("23503"))
            number = errInUseByOtherTables;
        else if (code == QLatin1String("23514"))
            number = errValidationRule;
        else if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
            number = activity == Activity::Writing ? errLockedByOther : errHeldExclusively;
        else if (code.startsWith(QLatin1String("42")))
            number = errSyntax;
        else if (code.startsWith(QLatin1String("08")))
            number = errCannotOpen;
    } else {
        bool ok = false;
        const int extended = code.toInt(&ok);
        if (ok) {
            const int primary = extended & 0xff;
            if (extended == 1555 || extended == 2067)
                number = errDuplicate;
            else if (extended == 787)
                number = errInUseByOtherTables;
            else if (extended == 275)
                number = errValidationRule;
            else if (primary == sqliteBusy || primary == sqliteLocked)
                number = activity == Activity::Writing ? errLockedByOther : errHeldExclusively;
            else if (primary == sqliteError)
                number = errSyntax;
            else if (primary == sqliteCorrupt || primary == sqliteNotADatabase ||
                     primary == sqliteCantOpen)
                number = errCannotOpen;
        }
    }
    return Error(number, kitDescription(number, text));
}

Connection::Connection(QString name, bool postgres)
    : m_name(std::move(name))
    , m_postgres(postgres)
{
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::close()
{
    // A database still referenced when the process ends is released after Qt SQL's own registry
    // is gone; the process closes the connection then anyway.
    if (!QCoreApplication::instance())
        return;
    if (m_open) {
        rollback();
        QSqlDatabase db = database();
        db.close();
        m_open = false;
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_tables.clear();
}

std::unique_ptr<Connection> Connection::open(const QString &target, bool createIfMissing)
{
    if (target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return openPostgres(target);
    return openSqlite(target, createIfMissing);
}

std::unique_ptr<Connection> Connection::openSqlite(const QString &path, bool createIfMissing)
{
    if (path.isEmpty())
        throw Error(errCannotOpen,
                    kitDescription(errCannotOpen, QStringLiteral("没有给出数据库文件名。")));
    const QFileInfo file(path);
    if (!file.exists() && !createIfMissing)
        throw Error(
            errCannotOpen,
            kitDescription(errCannotOpen, QStringLiteral("找不到数据库文件“%1”。").arg(path)));
    if (file.exists() && !file.isFile())
        throw Error(errCannotOpen,
                    kitDescription(errCannotOpen, QStringLiteral("“%1”不是文件。").arg(path)));

    const QString name =
        QStringLiteral("kvdatakit-%1").arg(g_connectionSerial.fetchAndAddRelaxed(1) + 1);
    std::unique_ptr<Connection> conn(new Connection(name, false));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Qt's default busy wait is 5 s per statement: a frozen window. A short wait, then
        // 3260/3261.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
        if (!db.open()) {
            const QString why = engineText(db.lastError());
            throw Error(errCannotOpen,
                        kitDescription(errCannotOpen, QStringLiteral("“%1”：%2").arg(path, why)));
        }
    }
    conn->m_open = true;

    QSqlQuery q(conn->database());
    // Without it, deleting a summary that voucher lines use would silently succeed.
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        conn->raise(q.lastError(), Activity::Reading);
    // Reading the schema proves the file is an SQLite database. When another user holds it
    // exclusively right now the check cannot be made; the first recordset then reports 3261.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError e = q.lastError();
        const int primary = e.nativeErrorCode().toInt() & 0xff;
        if (primary != sqliteBusy && primary != sqliteLocked) {
            throw Error(
                errCannotOpen,
                kitDescription(
                    errCannotOpen,
                    QStringLiteral("“%1”不是数据库文件或已经损坏：%2").arg(path, engineText(e))));
        }
    }
    q.finish();
    return conn;
}

std::unique_ptr<Connection> Connection::openPostgres(const QString &target)
{
    const QUrl url(target);
    if (!url.isValid() || url.path().size() <= 1)
        throw Error(errCannotOpen,
                    kitDescription(errCannotOpen,
                                   QStringLiteral("数据库地址“%1”无效（应为 "
                                                  "postgresql://user[:pass]@host[:port]/dbname）。")
                                       .arg(url.toDisplayString(QUrl::RemovePassword))));
    const QString name =
        QStringLiteral("kvdatakit-%1").arg(g_connectionSerial.fetchAndAddRelaxed(1) + 1);
    std::unique_ptr<Connection> conn(new Connection(name, true));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host().isEmpty() ? QStringLiteral("localhost") : url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName(QUrl::FullyDecoded));
        db.setPassword(url.password(QUrl::FullyDecoded));
        db.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
        QStringList options{QStringLiteral("connect_timeout=5")};
        for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            options.append(item.first + QLatin1Char('=') + item.second);
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open()) {
            const QString why = engineText(db.lastError());
            throw Error(errCannotOpen,
                        kitDescription(errCannotOpen,
                                       QStringLiteral("“%1”：%2")
                                           .arg(url.toDisplayString(QUrl::RemovePassword), why)));
        }
    }
    conn->m_open = true;
    // A table another session holds in ACCESS EXCLUSIVE mode makes a read wait this long, then
    // fail with 55P03 (3261); a locked row makes a write fail the same way (3260).
    QSqlQuery q(conn->database());
    if (!q.exec(QStringLiteral("SET lock_timeout = '1500ms'")))
        conn->raise(q.lastError(), Activity::Reading);
    // The server's notices (a DROP ... CASCADE) are not the users' business.
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    return conn;
}

QSqlQuery Connection::execute(const QString &sql, const QVariantList &binds, Activity activity,
                              bool savepoint)
{
    if (!m_open)
        throw Error(errNoDatabase, kitDescription(errNoDatabase));
    QSqlDatabase db = database();
    const bool guard = savepoint && m_postgres && m_inTransaction;
    if (guard) {
        QSqlQuery sp(db);
        if (!sp.exec(QStringLiteral("SAVEPOINT kv_statement")))
            raise(sp.lastError(), activity);
    }
    QSqlQuery q(db);
    // Under a savepoint the whole result is fetched at once: PostgreSQL's driver streams a
    // forward-only result, and releasing the savepoint would discard the rows not yet read.
    q.setForwardOnly(!guard);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : binds)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        if (guard) {
            QSqlQuery sp(db);
            if (sp.exec(QStringLiteral("ROLLBACK TO SAVEPOINT kv_statement")))
                sp.exec(QStringLiteral("RELEASE SAVEPOINT kv_statement"));
            else
                rollback();
        } else if (m_inTransaction && (m_postgres || !savepoint)) {
            // PostgreSQL: the failure aborted the transaction (55P03 included). The kit's own
            // statements of an Edit: their failure ends the Edit's transaction on both engines.
            rollback();
        }
        throw mapError(error, m_postgres, activity);
    }
    if (guard) {
        QSqlQuery sp(db);
        sp.exec(QStringLiteral("RELEASE SAVEPOINT kv_statement"));
    }
    return q;
}

QSqlQuery Connection::run(const QString &sql, const QVariantList &binds, Activity activity)
{
    return execute(sql, binds, activity, true);
}

QSqlQuery Connection::runInTransaction(const QString &sql, const QVariantList &binds,
                                       Activity activity)
{
    return execute(sql, binds, activity, false);
}

void Connection::raise(const QSqlError &error, Activity activity)
{
    // On PostgreSQL any failure inside a transaction aborts it: roll it back so the connection is
    // usable again.
    if (m_inTransaction && m_postgres)
        rollback();
    throw mapError(error, m_postgres, activity);
}

void Connection::begin()
{
    if (!m_open)
        throw Error(errNoDatabase, kitDescription(errNoDatabase));
    if (m_inTransaction)
        return;
    QSqlQuery q(database());
    // BEGIN IMMEDIATE takes SQLite's write lock now: another writer's hold shows up here as busy.
    if (!q.exec(m_postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        throw mapError(q.lastError(), m_postgres, Activity::Writing);
    m_inTransaction = true;
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        rollback();
        throw mapError(error, m_postgres, Activity::Writing);
    }
    m_inTransaction = false;
}

void Connection::rollback() noexcept
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (!m_open)
        return;
    QSqlQuery q(database());
    q.exec(QStringLiteral("ROLLBACK"));
}

QString Connection::literal(const QVariant &value) const
{
    if (value.isNull())
        return QStringLiteral("NULL");
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return database().driver()->formatValue(field);
}

std::shared_ptr<const TableInfo> Connection::tableInfo(const QString &table, bool quoted)
{
    // PostgreSQL folds unquoted names to lower case and its catalogue wants them that way.
    const QString lookup = (m_postgres && !quoted) ? table.toLower() : table;
    const QString cacheKey = (quoted ? QStringLiteral("q:") : QStringLiteral("u:")) +
                             (m_postgres ? lookup : lookup.toLower());
    if (auto found = m_tables.value(cacheKey))
        return found;

    auto info = std::make_shared<TableInfo>();
    QSqlDatabase db = database();
    if (m_postgres) {
        const QSqlRecord record = db.record(lookup);
        for (int i = 0; i < record.count(); ++i)
            info->columns.append(record.fieldName(i));
        const QSqlIndex key = db.primaryIndex(lookup);
        for (int i = 0; i < key.count(); ++i)
            info->keyColumns.append(key.fieldName(i));
        // The server checks sizes itself (22001); the kit's own check uses the same numbers.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT column_name, character_maximum_length FROM "
                                 "information_schema.columns WHERE table_name = ? AND "
                                 "table_schema = ANY (current_schemas(false))"));
        q.addBindValue(lookup);
        if (q.exec()) {
            while (q.next()) {
                if (!q.isNull(1))
                    info->maxChars.insert(q.value(0).toString().toLower(), q.value(1).toInt());
            }
        }
    } else {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)")
                       .arg(detail::quoteIdentifier(lookup, false)))) {
            static const QRegularExpression sized(QStringLiteral("CHAR[A-Z ]*\\(\\s*(\\d+)\\s*\\)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            QList<QPair<int, QString>> key;
            while (q.next()) {
                const QString column = q.value(1).toString();
                info->columns.append(column);
                const auto m = sized.match(q.value(2).toString());
                if (m.hasMatch())
                    info->maxChars.insert(column.toLower(), m.captured(1).toInt());
                const int keyPosition = q.value(5).toInt();
                if (keyPosition > 0)
                    key.append({keyPosition, column});
            }
            std::sort(key.begin(), key.end());
            for (const auto &k : key)
                info->keyColumns.append(k.second);
        }
    }
    info->exists = !info->columns.isEmpty();
    m_tables.insert(cacheKey, info);
    return info;
}

} // namespace DataKit
