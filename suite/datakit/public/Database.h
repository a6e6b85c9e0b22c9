#pragma once

#include "DataKitError.h"
#include "Recordset.h"
#include "datakit_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace DataKit {

class Connection;
namespace detail {
struct DatabaseAccess;
}

enum RecordsetType : int {
    dbOpenDynaset = 2,  // updatable, sees other users' changes on Requery
    dbOpenSnapshot = 4, // read-only copy
};

// One connection to a database: an SQLite file path, or a postgresql://user:pass@host:port/db URL.
// Shared by every recordset opened from it; the host owns it.
class DATAKIT_EXPORT Database : public std::enable_shared_from_this<Database>
{
public:
    // Opens (or, for SQLite, creates when createIfMissing) the database; throws Error.
    static std::shared_ptr<Database> open(const QString &target, bool createIfMissing = false);
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    std::shared_ptr<Recordset> OpenRecordset(const QString &sql, int type = dbOpenDynaset);
    // Runs a statement; answers the number of rows it inserted, changed or deleted (0 for others).
    long Execute(const QString &sql);
    void Close();

    // One transaction around many writes: AddNew, Edit and Update of any recordset of this
    // database join it rather than commit on their own, so Rollback undoes them all. SQLite takes
    // its write lock at BeginTrans (another writer: 3260). Prefer the Transaction guard below.
    //
    // The rule: BeginTrans inside a transaction, and CommitTrans or Rollback without one, throw
    // errNoTransaction. A PostgreSQL statement refused inside the transaction (a row locked by
    // another user), or a lost connection, ends it: everything since BeginTrans is rolled back
    // and the refusal is thrown. The transaction is then over but still the caller's to close:
    // Rollback is allowed and does nothing, CommitTrans throws errNoTransaction (nothing was
    // committed).
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Many rows of one table at once, for lists too long to write row by row: each call is a few
    // exchanges with the database whatever the number of rows (on PostgreSQL the rows travel by
    // COPY). columns[0] is the table's one-column primary key; names as in any statement, in any
    // case. Inside a transaction only (errNoTransaction): a refusal ends it, everything since
    // BeginTrans rolled back, as a refused Edit's does. A value longer than its column is refused
    // first (3163), before anything is sent.
    //
    // The stored rows with these keys, locked as Edit locks a record (another user's lock refuses
    // at once: 3260) until the transaction ends, each handed to row (values in the order of
    // columns), in no particular order; a key not stored is left out.
    void LockRows(const QString &table, const QStringList &columns, const QVariantList &keys,
                  const std::function<void(const QVariantList &values)> &row);
    // Gives the stored row with each row's key the row's other values; answers the rows changed.
    long UpdateRows(const QString &table, const QStringList &columns,
                    const QList<QVariantList> &rows);
    // Adds the rows (3022 when a key is stored already, and none is added); answers how many.
    long InsertRows(const QString &table, const QStringList &columns,
                    const QList<QVariantList> &rows);

    // A number that moves whenever another connection changes table's rows (on SQLite, any
    // table of the file), cheap to ask every few seconds: what a reader of a long list polls to
    // know that it must read the list again.
    qint64 ChangeCount(const QString &table);

    bool isOpen() const;
    // For a host's own SQL texts, which differ between the engines.
    bool isPostgres() const;
    // A table's or column's name as the engine wants it in a statement.
    QString quoteIdentifier(const QString &name) const;
    const QString &target() const;

private:
    friend struct detail::DatabaseAccess;
    Database(std::unique_ptr<Connection> connection, QString target);

    std::unique_ptr<Connection> m_connection;
    QString m_target;
};

// A transaction held by a scope: begun when made, rolled back when it ends uncommitted (an
// exception, an early return). commit() once; a second commit throws errNoTransaction.
class DATAKIT_EXPORT Transaction
{
public:
    explicit Transaction(Database &database);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_database;
    bool m_open = true;
};

} // namespace DataKit
