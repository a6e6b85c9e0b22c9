// The status line under the grid: what it says after loading, and how it follows the window's own
// saves and deletions and every refill, with a second connection adding summaries meanwhile.
#include "BrowserHarness.h"
#include "Database.h"
#include "DatabaseLabel.h"
#include "GridControl.h"
#include "ModalDriver.h"
#include "Snapshot.h"
#include "TestDatabase.h"
#include "frmDigBrowse.h"

#include <QLabel>
#include <QTest>

using kvtest::BrowserHarness;

namespace {

QString statusLine(const BrowserHarness &h)
{
    return h.window().findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
}

QString counts(const BrowserHarness &h)
{
    return statusLine(h).section(QStringLiteral("    "), 0, 0);
}

} // namespace

class tst_StatusLine : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void namesTheDatabaseWithoutItsPassword_data();
    void namesTheDatabaseWithoutItsPassword();
    void saysWhatIsLoaded_data();
    void saysWhatIsLoaded();
    void followsSavesDeletionsAndRefills();
};

void tst_StatusLine::cleanup()
{
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void tst_StatusLine::namesTheDatabaseWithoutItsPassword_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("label");
    QTest::newRow("SQLite file") << "/home/kj/账套/ledger.db"
                                 << "ledger.db";
    QTest::newRow("user and password") << "postgresql://kv:s3cret@db.example.com:5433/ledger"
                                       << "ledger（服务器 db.example.com:5433）";
    QTest::newRow("encoded password, options")
        << "postgres://kv:p%40ss%3Aw@10.0.0.5/%E8%B4%A6%E5%A5%97?sslmode=disable&password=x"
        << "账套（服务器 10.0.0.5）";
    QTest::newRow("local socket") << "postgresql:///ledger"
                                  << "ledger";
}

void tst_StatusLine::namesTheDatabaseWithoutItsPassword()
{
    QFETCH(QString, target);
    QFETCH(QString, label);
    QCOMPARE(DatabaseLabel(target), label);
}

void tst_StatusLine::saysWhatIsLoaded_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("line");
    QTest::newRow("demo ledger") << true << false << "32 条 / 共 32 条    数据库：%1";
    QTest::newRow("empty, read-only") << false << true << "0 条 / 共 0 条    数据库：%1    只读";
}

void tst_StatusLine::saysWhatIsLoaded()
{
    QFETCH(bool, demo);
    QFETCH(bool, readOnly);
    QFETCH(QString, line);
    BrowserHarness h(kvtest::hostDatabase(demo), readOnly);
    h.open();
    QCOMPARE(statusLine(h), line.arg(DatabaseLabel(kvtest::currentTarget())));
    kvtest::snapshot(h.window(), QStringLiteral("status-") + QTest::currentDataTag());
}

// The stored count is read at each refill and kept by the window's own saves and deletions; what
// other users do shows at the next refill.
void tst_StatusLine::followsSavesDeletionsAndRefills()
{
    const auto db = kvtest::hostDatabase();
    BrowserHarness h(db);
    h.open();
    kvtest::ModalDriver modal;
    GridControl &grid = h.grid();
    const auto typeRow = [&](const QString &code, const QString &text) {
        h.type(code);
        h.press(Qt::Key_Tab);
        h.type(text);
        h.press(Qt::Key_Tab);
    };

    typeRow(QStringLiteral("77"), QStringLiteral("新的摘要"));
    h.click(QStringLiteral("TlbAdd"));
    h.settle();
    QCOMPARE(counts(h), QStringLiteral("33 条 / 共 33 条"));

    // Refused: the code exists. Nothing is counted.
    typeRow(QStringLiteral("01"), QStringLiteral("重复"));
    modal.expectMessage(QStringLiteral("该摘要已经存在，不能增加或修改！"), QMessageBox::Critical);
    h.click(QStringLiteral("TlbAdd"));
    h.settle();
    h.click(QStringLiteral("TlbCancel"));
    QCOMPARE(counts(h), QStringLiteral("33 条 / 共 33 条"));

    kvtest::insertSummaries(*kvtest::anotherConnection(),
                            {{"88", "别人的摘要", "BRDZY", ""}, {"89", "又一条", "YYT", ""}});
    QCOMPARE(counts(h), QStringLiteral("33 条 / 共 33 条"));
    h.click(QStringLiteral("TlbRefresh"));
    h.settle();
    QCOMPARE(counts(h), QStringLiteral("35 条 / 共 35 条"));

    grid.setCurrentRow(4);
    h.settle();
    modal.expectMessage(QStringLiteral("确实要删除常用摘要---现金存入银行  吗?"),
                        QMessageBox::Question, QMessageBox::Yes);
    h.press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(counts(h), QStringLiteral("34 条 / 共 34 条"));

    // A group of two: summaries 06 and 07.
    grid.setCurrentRow(5);
    h.settle();
    h.press(Qt::Key_Down, Qt::ShiftModifier);
    modal.expectMessage(QStringLiteral("确实要删除选中的一组记录吗?"), QMessageBox::Question,
                        QMessageBox::Yes);
    h.click(QStringLiteral("TlbDel"));
    h.settle();
    QCOMPARE(counts(h), QStringLiteral("32 条 / 共 32 条"));
    QCOMPARE(kvtest::storedCount(*db), 32L);
    KV_VERIFY_MODALS(modal);
}

KV_TEST_MAIN(tst_StatusLine)
#include "tst_statusline.moc"
