#include "BrowserHarness.h"
#include "Database.h"
#include "DatabaseLabel.h"
#include "GridControl.h"
#include "GridKeys.h"
#include "ModalDriver.h"
#include "NothingLeft.h"
#include "Recordset.h"
#include "Snapshot.h"
#include "TestDatabase.h"
#include "frmDigBrowse.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolTip>

using kvtest::BrowserHarness;
using kvtest::snapshot;

class tst_Browser : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void loadsAnEmptyListing();
    void loadsTheDemoLedger();
    void showsNullsAndUnknownAccountsAsEmptyCells();
    void buildsTheToolbar();
    void navigatesTheListing();
    void navigationFindsRowsAgainAfterOtherUsersChanges();
    void navigationOnAnEmptyListing();
    void keysGoToTheEndsOfTheListing();
    void messageBoxShowsItsWholeCaption();
    void helpPageReadsCleanly();
    void statusLineFollowsRefillsSavesAndDeletions();
    void layoutFollowsTheWindow();
    void closingWithARefusedRowStaysOpen();
    void databaseGoneWhileOpen();
    void longTextsEndInAnEllipsis_data();
    void longTextsEndInAnEllipsis();
};

void tst_Browser::cleanup()
{
    KV_VERIFY_NOTHING_LEFT();
}

void tst_Browser::loadsAnEmptyListing()
{
    kvtest::OpenBrowser h(kvtest::hostDatabase(false));
    QCOMPARE(h.grid().rowCount(), 2L);
    QCOMPARE(h.grid().currentRow(), 1L);
    QVERIFY(h.window().mblnAddMark);
    QVERIFY(!h.window().editing());
    QCOMPARE(h.buttons(), QStringLiteral("---++"));
    QCOMPARE(h.row(1), QStringList({"", "", "", ""}));
}

void tst_Browser::loadsTheDemoLedger()
{
    kvtest::OpenBrowser h;
    GridControl &grid = h.grid();
    QCOMPARE(grid.rowCount(), 34L);
    QCOMPARE(h.row(0), QStringList({"常用摘要编码", "常用摘要正文", "常用摘要助记码", "相关科目"}));
    QCOMPARE(h.row(1), QStringList({"01", "收到货款", "SDHK", "应收账款"}));
    QCOMPARE(h.row(32), QStringList({"32", "摘要备注", "ZYBZ", ""}));
    QCOMPARE(h.row(33), QStringList({"", "", "", ""}));
    // The queued Ctrl+PgDn of the load leaves the cursor on the blank entry row.
    QCOMPARE(grid.currentRow(), 33L);
    QCOMPARE(grid.currentColumn(), 0L);
    QVERIFY(h.window().mblnAddMark);
    QVERIFY(h.window().keyPreview());
    QCOMPARE(h.window().currentRowMark(), 33L);
    QCOMPARE(h.buttons(), QStringLiteral("---++"));
    QCOMPARE(h.window().windowTitle(), QStringLiteral("常用摘要"));
    QVERIFY(h.window().windowState() & Qt::WindowMaximized);
    QCOMPARE(h.window().helpTopic(), 31100024);
    QVERIFY(h.window().helpFile().endsWith(QStringLiteral("/rodezova/Base.hlp")));

    // Column widths come from twips; the account column offers the reference button.
    const int dpi = grid.logicalDpiX();
    QVERIFY(qAbs(grid.view()->horizontalHeader()->sectionSize(1) - 5500 * dpi / 1440) <= 1);
    QCOMPARE(grid.columnFlag(1), 0);
    QCOMPARE(grid.columnFlag(3), 1);

    QTest::keyClick(grid.view(), Qt::Key_PageUp, Qt::ControlModifier);
    h.settle();
    QCOMPARE(grid.currentRow(), 1L);
    QVERIFY(!h.window().mblnAddMark);
    QCOMPARE(h.window().rowSnapshot()[1], QStringLiteral("收到货款"));
    QCOMPARE(h.buttons(), QStringLiteral("-+-++"));
    snapshot(h.window(), QStringLiteral("browser-demo"));
}

void tst_Browser::showsNullsAndUnknownAccountsAsEmptyCells()
{
    BrowserHarness h(kvtest::hostDatabase(false));
    kvtest::insertSummaries(
        h.db(),
        {{"A1", "", "", ""}, {"A2", "有科目", "YKM", "1001"}, {"A3", "科目已删", "KMYS", "9999"}});
    h.db().Execute(
        QStringLiteral("INSERT INTO Code (cCode, cCode_Name) VALUES ('1001', '库存现金')"));
    h.open();
    QCOMPARE(h.grid().rowCount(), 5L);
    QCOMPARE(h.row(1), QStringList({"A1", "", "", ""}));
    QCOMPARE(h.row(2), QStringList({"A2", "有科目", "YKM", "库存现金"}));
    QCOMPARE(h.row(3), QStringList({"A3", "科目已删", "KMYS", ""}));

    // A summary stored without a text by another program does not trap the cursor.
    kvtest::ModalDriver modal;
    h.grid().setCurrentRow(1);
    h.settle();
    h.press(Qt::Key_Down);
    QCOMPARE(h.grid().currentRow(), 2L);
    KV_VERIFY_MODALS(modal);
}

void tst_Browser::buildsTheToolbar()
{
    kvtest::OpenBrowser h(kvtest::hostDatabase(false));
    const QList<QAction *> actions = h.window().toolbar().actions();
    QStringList layout;
    for (QAction *action : actions)
        layout << (action->isSeparator()
                       ? QStringLiteral("|")
                       : action->objectName() + QLatin1Char(':') + action->text() +
                             QLatin1Char(':') + action->toolTip());
    QCOMPARE(layout,
             QStringList({"TlbPSetup:设置:打印设置", "TlbPrint:打印:打印", "TlbPreview:预览:预览",
                          "TlbOutput:输出:输出", "|", "TlbAdd:增加:增加", "TlbDel:删除:删除",
                          "TlbCancel:放弃:放弃", "|", "TlbFind:查询:查询", "TlbFilter:过滤:过滤",
                          "TlbRefresh:刷新:刷新", "|", "TlbHelp:帮助:帮助", "TlbExit:退出:退出"}));
    for (QAction *action : actions) {
        if (!action->isSeparator())
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
    }
    QCOMPARE(h.window().toolbar().toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

void tst_Browser::navigatesTheListing()
{
    kvtest::OpenBrowser h;
    frmDigBrowse &w = h.window();
    // Filling the grid (Refresh) leaves the listing past its end; the blank row's empty code finds
    // nothing.
    h.click(QStringLiteral("TlbRefresh"));
    h.settle();
    h.grid().setCurrentRow(h.grid().rowCount() - 1);
    h.settle();
    QVERIFY(!w.FFirst());
    // Without a current record a move finds the row's summary again instead of moving.
    h.grid().setCurrentRow(3);
    h.settle();
    QVERIFY(w.FLast());
    QCOMPARE(h.currentCode(), QStringLiteral("03"));
    QVERIFY(w.FFirst());
    QCOMPARE(h.currentCode(), QStringLiteral("01"));
    QVERIFY(!w.FPrevious());
    QCOMPARE(h.currentCode(), QStringLiteral("01"));
    QVERIFY(w.FNext());
    QCOMPARE(h.currentCode(), QStringLiteral("02"));
    QVERIFY(w.FLast());
    QCOMPARE(h.currentCode(), QStringLiteral("32"));
    QVERIFY(!w.FNext());
    QCOMPARE(h.currentCode(), QStringLiteral("32"));
    for (int direction : {4, 0, 1, 8, -1}) {
        QVERIFY(w.FMove(direction));
        QCOMPARE(h.currentCode(), QStringLiteral("32"));
    }
    // The hostless methods change nothing.
    w.Fsort();
    w.Ffilter();
    w.SelectFields();
    w.FRefresh();
    w.Ffind();
    QCOMPARE(h.grid().rowCount(), 34L);
}

void tst_Browser::navigationFindsRowsAgainAfterOtherUsersChanges()
{
    kvtest::OpenBrowser h;
    frmDigBrowse &w = h.window();
    h.grid().setCurrentRow(5);
    h.settle();
    QCOMPARE(w.rowSnapshot()[0], QStringLiteral("05"));

    kvtest::OtherUser other;
    other->Execute(QStringLiteral("INSERT INTO GL_bDigest (cId, cText) VALUES ('000', '新摘要')"));
    other->Execute(QStringLiteral("DELETE FROM GL_bDigest WHERE cId = '04'"));
    QVERIFY(w.FCur());
    QCOMPARE(h.currentCode(), QStringLiteral("05"));

    // A new code typed into the row does not lose the record: it is found by the snapshot.
    h.grid().setText(5, 0, QStringLiteral("99"));
    QVERIFY(w.FCur());
    QCOMPARE(h.currentCode(), QStringLiteral("05"));

    other->Execute(QStringLiteral("DELETE FROM GL_bDigest WHERE cId = '06'"));
    h.grid().setCurrentRow(6);
    h.settle();
    QVERIFY(!w.FCur());
}

void tst_Browser::navigationOnAnEmptyListing()
{
    kvtest::OpenBrowser h;
    kvtest::OtherUser other;
    other->Execute(QStringLiteral("DELETE FROM GL_VoucherLine"));
    other->Execute(QStringLiteral("DELETE FROM GL_bDigest"));
    frmDigBrowse &w = h.window();
    QVERIFY(!w.FFirst());
    QVERIFY(!w.FLast());
    QVERIFY(!w.FNext());
    QVERIFY(!w.FPrevious());
    QVERIFY(!w.FCur());
    QVERIFY(!w.FMove(4));
    // Refreshing shows the emptied listing.
    h.click(QStringLiteral("TlbRefresh"));
    QCOMPARE(h.grid().rowCount(), 2L);
    QVERIFY(w.mblnAddMark);
}

// Ctrl+Home and Ctrl+End go to the first and the last summary (never the blank entry row), saving
// the row left and entering the new one like any move; Home and End go to the first and last
// column.
void tst_Browser::keysGoToTheEndsOfTheListing()
{
    kvtest::OpenBrowser h;
    kvtest::ModalDriver modal;
    GridControl &grid = h.grid();
    kvtest::clickCell(grid, 4, 1);
    kvtest::typeInto(grid, QStringLiteral("改过的摘要"));
    kvtest::pressKey(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(kvtest::storedSummary(h.db(), QStringLiteral("04")).at(1),
             QStringLiteral("改过的摘要"));
    QCOMPARE(h.window().rowSnapshot()[1], QStringLiteral("收到货款"));
    kvtest::pressKey(grid, Qt::Key_End);
    kvtest::pressKey(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(h.window().currentRowMark(), 32L);
    QCOMPARE(grid.currentColumn(), 3L);
    kvtest::pressKey(grid, Qt::Key_Home);
    QCOMPARE(grid.currentColumn(), 0L);
    QCOMPARE(h.buttons(), QStringLiteral("-+-++"));
    KV_VERIFY_MODALS(modal);
}

// A refusal as short as 非法科目！ shows its caption whole: the box leaves room for the caption in
// a bold title font beside the window icon and three title bar buttons.
void tst_Browser::messageBoxShowsItsWholeCaption()
{
    kvtest::OpenBrowser h;
    kvtest::ModalDriver modal;
    int width = 0;
    modal.expectDialog([&](QWidget *box) {
        width = box->width();
        snapshot(*box, QStringLiteral("message"));
        box->close();
    });
    kvtest::clickCell(h.grid(), 1, 3);
    kvtest::typeInto(h.grid(), QStringLiteral("无此科目"));
    kvtest::pressKey(h.grid(), Qt::Key_Return);
    KV_VERIFY_MODALS(modal);
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    const int buttons = 4 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY(width >= QFontMetrics(title).horizontalAdvance(QStringLiteral("提示信息")) + buttons);
}

// F1 opens the help page; no space shows between Chinese characters where its source breaks a line.
void tst_Browser::helpPageReadsCleanly()
{
    kvtest::OpenBrowser h(kvtest::hostDatabase(false));
    kvtest::pressKey(h.grid(), Qt::Key_F1);
    auto *viewer = h.window().findChild<QDialog *>(QStringLiteral("helpViewer"));
    QVERIFY(viewer);
    snapshot(*viewer, QStringLiteral("help"));
    const QString text = viewer->findChild<QTextBrowser *>()->toPlainText();
    viewer->close();
    QVERIFY(text.contains(QStringLiteral("只需按编码或助记码选取，不必每次重新输入。")));
    const QString cjk = QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}“”]");
    const QRegularExpressionMatch gap = QRegularExpression(cjk + " +" + cjk).match(text);
    QVERIFY2(!gap.hasMatch(), qPrintable(gap.captured()));
}

// Shown and stored counts, the database by name (never its password) and 只读. The window's own
// saves and deletions count at once; other users' changes at the next refill.
void tst_Browser::statusLineFollowsRefillsSavesAndDeletions()
{
    QCOMPARE(DatabaseLabel(QStringLiteral("postgresql://kv:s3cret@db.example.com:5433/ledger?x=1")),
             QStringLiteral("ledger（服务器 db.example.com:5433）"));
    const auto db = kvtest::hostDatabase();
    const auto line = [] {
        return frmDigBrowse::instance().findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
    };
    {
        kvtest::OpenBrowser h(db);
        kvtest::ModalDriver modal;
        QCOMPARE(line(), "32 条 / 共 32 条    数据库：" + DatabaseLabel(kvtest::currentTarget()));
        snapshot(h.window(), QStringLiteral("status"));
        kvtest::typeInto(h.grid(), QStringLiteral("77"));
        kvtest::pressKey(h.grid(), Qt::Key_Tab);
        kvtest::typeInto(h.grid(), QStringLiteral("新的摘要"));
        kvtest::pressKey(h.grid(), Qt::Key_Tab);
        h.click(QStringLiteral("TlbAdd"));
        QVERIFY(line().startsWith(QStringLiteral("33 条 / 共 33 条    ")));
        kvtest::insertSummaries(*kvtest::OtherUser(), {{"88", "别人的摘要", "BRDZY", ""}});
        QVERIFY(line().startsWith(QStringLiteral("33 条 / 共 33 条    ")));
        h.click(QStringLiteral("TlbRefresh"));
        QVERIFY(line().startsWith(QStringLiteral("34 条 / 共 34 条    ")));
        h.grid().setCurrentRow(4);
        modal.expectMessage(QStringLiteral("确实要删除常用摘要---现金存入银行  吗?"),
                            QMessageBox::Question, QMessageBox::Yes);
        h.click(QStringLiteral("TlbDel"));
        QVERIFY(line().startsWith(QStringLiteral("33 条 / 共 33 条    ")));
        KV_VERIFY_MODALS(modal);
    }
    kvtest::OpenBrowser readOnly(db, true);
    QVERIFY(line().endsWith(QStringLiteral("    只读")));
}

void tst_Browser::layoutFollowsTheWindow()
{
    kvtest::OpenBrowser h;
    frmDigBrowse &w = h.window();
    w.setWindowState(Qt::WindowNoState);
    w.resize(900, 600);
    h.settle();
    const int dpi = w.logicalDpiX();
    const QRect grid = h.grid().geometry();
    const QRect status = w.findChild<QLabel *>(QStringLiteral("lblStatus"))->geometry();
    QCOMPARE(grid.top(), w.barHeight() + 200 * dpi / 1440);
    QCOMPARE(grid.height(), 600 - w.barHeight() - 300 * dpi / 1440 - status.height());
    QCOMPARE(grid.width(), 900 - 100 * dpi / 1440);
    QCOMPARE(grid.left(), 90 * dpi / 1440);
    // The status line right under the grid, as wide.
    QCOMPARE(status, QRect(grid.left(), grid.bottom() + 1, grid.width(), status.height()));

    // Too low to hold the grid: the grid keeps its last place.
    w.resize(900, w.barHeight() + 10);
    h.settle();
    QCOMPARE(h.grid().geometry(), grid);
}

void tst_Browser::closingWithARefusedRowStaysOpen()
{
    kvtest::OpenBrowser h;
    kvtest::ModalDriver modal;
    h.type(QStringLiteral("77"));
    QVERIFY(h.window().editing());
    // Closing leaves the row, which lacks its text: refused, and nothing typed is lost.
    modal.expectMessage(QStringLiteral("常用摘要正文不能为空，请输入！"), QMessageBox::Critical);
    h.click(QStringLiteral("TlbExit"));
    KV_VERIFY_MODALS(modal);
    QVERIFY(h.window().isVisible());
    QCOMPARE(h.row(33), QStringList({"77", "", "", ""}));
    // Given up with Cancel, the row no longer holds the window.
    h.click(QStringLiteral("TlbCancel"));
    h.click(QStringLiteral("TlbExit"));
    QVERIFY(!h.window().isVisible());
    KV_VERIFY_MODALS(modal);
    QCOMPARE(kvtest::storedCount(h.db()), 32L);
}

void tst_Browser::databaseGoneWhileOpen()
{
    kvtest::OpenBrowser h;
    h.grid().setCurrentRow(3);
    h.settle();
    h.db().Close();
    // Moving on re-reads the listing, which now fails: the user is told, nothing crashes.
    kvtest::ModalDriver modal;
    modal.expectDialog([](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QVERIFY(!box->text().isEmpty());
        box->button(QMessageBox::Ok)->click();
    });
    h.press(Qt::Key_Down);
    KV_VERIFY_MODALS(modal);
    QCOMPARE(h.grid().currentRow(), 4L);
}

void tst_Browser::longTextsEndInAnEllipsis_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << 1 << QString(60, QChar(u'长'));
    QTest::newRow("mnemonic") << 2 << QString(60, QLatin1Char('W'));
    QTest::newRow("account name") << 3 << QStringLiteral("应交税费——应交增值税（进项税额转出）");
}

// A text wider than its column ends in "…" and shows whole as the cell's tooltip; the columns keep
// their widths and a text that fits shows whole.
void tst_Browser::longTextsEndInAnEllipsis()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    BrowserHarness h;
    h.db().Execute(QStringLiteral("INSERT INTO Code (cCode, cCode_Name) VALUES ('22210106', '") +
                   text + QStringLiteral("')"));
    kvtest::insertSummaries(h.db(), {{"90", col == 1 ? text : "短", col == 2 ? text : "D",
                                      col == 3 ? "22210106" : ""}});
    h.open();
    GridControl &grid = h.grid();
    const long row = grid.rowCount() - 2;
    QCOMPARE(h.row(row).value(col), text);
    const int width = grid.view()->columnWidth(col);
    grid.view()->scrollTo(grid.view()->model()->index(row - 1, col));
    snapshot(h.window(), QStringLiteral("long-text-%1").arg(col));
    const QString shown = grid.shownText(row, col);
    QVERIFY2(shown.endsWith(QChar(u'…')) && shown.size() < text.size(), qPrintable(shown));
    QCOMPARE(grid.view()->columnWidth(col), width);

    QWidget *viewport = grid.view()->viewport();
    const auto tooltipAt = [&](long col) {
        const QPoint at =
            grid.view()->visualRect(grid.view()->model()->index(row - 1, col)).center();
        QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QVERIFY(tooltipAt(col).contains(text));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(grid.shownText(row, 0), QStringLiteral("90"));
    QCOMPARE(tooltipAt(0), QString());
}

KV_TEST_MAIN(tst_Browser)
#include "tst_browser.moc"
