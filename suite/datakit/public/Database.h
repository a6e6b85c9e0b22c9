#pragma once

#include "DataKitError.h"
#include "datakit_export.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace DataKit {

class Recordset;
class Connection;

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
    // its write lock at BeginTrans (another writer: 3260); a PostgreSQL write refused inside it
    // (a row locked by another user) ends it, and Rollback then has nothing left to do.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    bool isOpen() const;
    bool isPostgres() const;
    const QString &target() const;
    Connection &connection();

private:
    struct Token
    {
    };

public:
    Database(Token, std::unique_ptr<Connection> connection, QString target);

private:
    std::unique_ptr<Connection> m_connection;
    QString m_target;
};

} // namespace DataKit
