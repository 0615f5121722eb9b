#include "clippedtext.h"
#include "aisconnection.h"
#include "boardcommands.h"
#include "boardfixture.h"
#include "cipher.h"
#include "installation.h"
#include "deskfixture.h"
#include "deskhold.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "frmpos.h"
#include "frontdeskcommands.h"
#include "objectscripts.h"
#include "passwords.h"
#include "profile.h"
#include "startup.h"
#include "formutilities.h"
#include "entryfields.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace salon;
using namespace salon::test;

class Board : public BoardFixture {
protected:
    QString text(FrmPos& board, const QString& name) { return board.findChild<QLabel*>(name)->text(); }
    void seedBoard()
    {
        c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅'), (2, '包间')"));
        insertItem(c(), QStringLiteral("S001"), QStringLiteral("洗发"), QStringLiteral("次"));
        DeskRow member{QStringLiteral("M001"), QStringLiteral("男"), QStringLiteral("包间"), QStringLiteral("G1"), kDeskLockWord,
                       QStringLiteral("会员")};
        member.name = QStringLiteral("王先生");
        insertDesk(c(), member);
        insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")});
        insertDesk(c(), {QStringLiteral("#002"), QString(), QStringLiteral("大厅")});
        insertLine(c(), {QStringLiteral("g1"), QStringLiteral("M001")});
        LineRow second{QStringLiteral("g2"), QStringLiteral("M001")};
        second.amount = QStringLiteral("45.5");
        insertLine(c(), second);
    }
};

TEST_P(Board, ShowsTheDesksOfATabAndTheSelectedTagsPanelsAndLines)
{
    seedBoard();
    c().exec(QStringLiteral("INSERT INTO IC人数 (班次ID, 操作, 人数) VALUES ('S1', '来客', 1), ('S1', '来客', 1)"));
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->windowTitle(), QStringLiteral("前台营业"));
    auto* tabs = board->findChild<QTabBar*>(QStringLiteral("tbsOptions"));
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(3), QStringLiteral(" 大厅 "));

    ASSERT_EQ(board->deskCount(), 3);
    EXPECT_EQ(board->deskTagAt(1), QStringLiteral("#001"));
    EXPECT_EQ(board->iconMark(1), QStringLiteral("A"));
    EXPECT_EQ(board->iconMark(2), QString());  // no sex: no picture
    EXPECT_EQ(board->iconMark(3), QStringLiteral("B"));
    EXPECT_EQ(text(*board, QStringLiteral("LabZSts_0")), QStringLiteral("3"));
    EXPECT_EQ(text(*board, QStringLiteral("LabZSts_1")), QStringLiteral("2"));
    EXPECT_EQ(text(*board, QStringLiteral("LabZSts_2")), QStringLiteral("0"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_0")), QStringLiteral("当前手牌状态"));

    // Choosing the member's icon fills the panels from its row and its lines.
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_3")), Qt::LeftButton);
    EXPECT_EQ(board->selectedIcon(), 3);
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_0")), QStringLiteral("(会员)M001"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_1")), QStringLiteral("王先生"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_2")), QStringLiteral("占用＋锁定"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_5")), QStringLiteral("￥75.50"));
    EXPECT_EQ(board->selectedTag(), QStringLiteral("M001"));
    EXPECT_EQ(board->selectedGroup(), QStringLiteral("G1"));
    EXPECT_EQ(board->teamTags(), (QStringList{QStringLiteral("#001"), QStringLiteral("M001")}));  // 大厅 before 包间
    QTableWidget* grid = board->detailGrid();
    EXPECT_EQ(board->detailLineCount(), 2);
    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("手牌号"));
    EXPECT_TRUE(grid->isColumnHidden(ColGuid));

    // The line buttons follow the current row: a line enables them, an empty row does not.
    auto* gift = board->findChild<QPushButton*>(QStringLiteral("CmdMX_2"));
    grid->setCurrentCell(1, ColName);
    EXPECT_TRUE(gift->isEnabled());
    grid->setCurrentCell(4, ColName);
    EXPECT_FALSE(gift->isEnabled());

    // A group label answers a press by its state: an occupied tag's is highlighted and framed, and
    // takes its colour again when released; a right click shows nothing.
    auto* first = board->findChild<QLabel*>(QStringLiteral("LabTD_1"));
    const int chosen = board->selectedIcon();
    QTest::mousePress(first, Qt::RightButton);
    EXPECT_EQ(first->frameShape(), QFrame::Box);
    EXPECT_EQ(first->palette().color(QPalette::Window), board->palette().color(QPalette::Highlight));
    QTest::mouseRelease(first, Qt::RightButton);
    EXPECT_EQ(first->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(first->palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
    EXPECT_EQ(board->selectedIcon(), chosen);
    // A new label of a tag of another state has no mark: a press only whitens it.
    insertDesk(c(), {QStringLiteral("Z01"), QStringLiteral("女"), QStringLiteral("包间"), QStringLiteral("G1")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '维修' WHERE 台号 = 'Z01'"));
    board->LoadTeamPanel(QStringLiteral("G1"));
    auto* third = board->findChild<QLabel*>(QStringLiteral("LabTD_3"));
    ASSERT_NE(third, nullptr);
    QTest::mousePress(third, Qt::LeftButton);
    EXPECT_EQ(third->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(third->palette().color(QPalette::Window), QColor(Qt::white));
    QTest::mouseRelease(third, Qt::LeftButton);
    c().exec(QStringLiteral("DELETE FROM MMDesk WHERE 台号 = 'Z01'"));
    board->LoadTeamPanel(QStringLiteral("G1"));
    // A left click on a group label shows its tag even when no icon is chosen.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(board->selectedIcon(), 0);
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_0")), QStringLiteral("(散客)#001"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_5")), QStringLiteral("￥0.00"));
    EXPECT_FALSE(board->findChild<QPushButton*>(QStringLiteral("CmdMX_1"))->isEnabled());

    // A tab of one property; another workstation's new desk shows at the next refresh.
    tabs->setCurrentIndex(3);
    EXPECT_EQ(board->deskCount(), 2);
    insertDesk(c(), {QStringLiteral("#000"), QStringLiteral("男"), QStringLiteral("大厅")});
    board->refreshBoard();
    EXPECT_EQ(board->deskCount(), 3);
    EXPECT_EQ(board->deskTagAt(1), QStringLiteral("#000"));
    EXPECT_TRUE(s.shownMessages.isEmpty());
    board->close();
}

// Without a desk word the first column's heading is "号" alone; it and the operator's column still
// show their cells whole.
TEST_P(Board, TheLinesColumnsHoldTheirCellsWhole)
{
    seedBoard();
    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET 操作员 = '收银台值班经理'"));
    G().DeskWord.clear();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_3")), Qt::LeftButton);
    QTableWidget* grid = board->detailGrid();
    ASSERT_EQ(board->detailLineCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("号"));
    EXPECT_EQ(test::ClippedTexts(*board->findChild<QWidget*>(QStringLiteral("PicState"))), QStringList());  // the opening time too
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int col = 0; col < grid->columnCount(); ++col) {
        if (grid->isColumnHidden(col)) continue;
        for (int r = 0; r < board->detailLineCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, col)) {
                EXPECT_LE(fm.horizontalAdvance(item->text()) + 6, grid->columnWidth(col)) << item->text().toStdString();
            }
    }
    board->close();
}

TEST_P(Board, ATagSettledElsewhereEmptiesThePanelsWhenChosen)
{
    seedBoard();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    c().exec(QStringLiteral("DELETE FROM MMDesk WHERE 台号 = 'M001'"));
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Lab_3")), Qt::LeftButton);
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_0")), QStringLiteral("当前手牌状态"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_1")), QString());
    EXPECT_EQ(board->detailLineCount(), 0);
    EXPECT_TRUE(board->teamTags().isEmpty());
    EXPECT_EQ(board->iconMark(3), QString());
    board->close();
}

// A board that cannot be read is told, and the window unloads: shown, it closes (at the front desk
// that ends the program); still loading, its result reads "ERROR".
TEST_P(Board, ABoardThatCannotBeReadUnloadsTheWindow)
{
    seedBoard();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_3")), Qt::LeftButton);
    c().exec(engine() == Engine::PostgreSQL ? QStringLiteral("DROP VIEW Desk CASCADE") : QStringLiteral("DROP VIEW Desk"));
    s.message(QStringLiteral("打开手牌表失败！\r\n"));
    board->refreshBoard();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.value(0).icon, ui::Icon::Critical);
    EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("前台营业"));
    EXPECT_FALSE(board->isVisible());

    DeskBoardArgs().Result.clear();
    FrmPos unshown;
    DeskBoardArgs().ProgramMode = kFrontMode;
    unshown.load();
    s.message(QStringLiteral("打开手牌表失败！\r\n"));
    EXPECT_FALSE(unshown.LoadDeskBoard(kTabAll, QStringLiteral("Load")));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(DeskBoardArgs().Result, QStringLiteral("ERROR"));
}

// The lines' amounts take the account set's places (up to four); a failure names its step: the
// lines not read ("打开…"), or a running service that cannot be timed ("读取…").
TEST_P(Board, TheLinesShowTheSetPlacesAndTheirFailuresNameTheStep)
{
    seedBoard();
    c().exec(QStringLiteral("UPDATE MMAisSet SET FDecimalJE = 4"));
    LoadAisSettings();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    board->ShowDeskInfo(QStringLiteral("M001"));
    EXPECT_EQ(text(*board, QStringLiteral("LabDSts_5")), QStringLiteral("￥75.5000"));
    EXPECT_EQ(board->detailGrid()->item(0, ColAmount)->text(), QStringLiteral("30.0000"));

    insertItem(c(), QStringLiteral("T001"), QStringLiteral("桑拿"), QStringLiteral("小时"), true);
    LineRow broken{QStringLiteral("g3"), QStringLiteral("#001")};
    broken.incode = QStringLiteral("T001");
    broken.start = QStringLiteral("昨天");
    insertLine(c(), broken);
    s.message(QStringLiteral("读取消费明细表失败！\r\n"));
    board->ShowDeskInfo(QStringLiteral("#001"));
    EXPECT_TRUE(s.finished());
    // The grid keeps what it reached: the new tag's lines, never the previous tag's under its name.
    EXPECT_EQ(board->detailLineCount(), 1);
    EXPECT_EQ(board->detailGrid()->item(0, ColTag)->text(), QStringLiteral("#001"));
    EXPECT_EQ(board->detailGrid()->item(0, ColIncode)->text(), QStringLiteral("T001"));
    const QTableWidgetItem* second = board->detailGrid()->item(1, ColIncode);
    EXPECT_TRUE(!second || second->text().isEmpty());

    c().exec(engine() == Engine::PostgreSQL ? QStringLiteral("DROP VIEW SalesingDetail CASCADE") : QStringLiteral("DROP VIEW SalesingDetail"));
    s.message(QStringLiteral("打开消费明细表失败！\r\n"));
    board->ShowDeskInfo(QStringLiteral("M001"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("前台营业"));
    board->close();
}

// A click on the line list's titles leaves every line, as a click on an empty row does: the line
// buttons go off, and a click on a line turns them on again.
TEST_P(Board, ClickingTheLineTitlesTurnsTheLineButtonsOff)
{
    seedBoard();
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    board->ShowDeskInfo(QStringLiteral("M001"));
    QTableWidget* grid = board->detailGrid();
    auto* returnButton = board->findChild<QPushButton*>(QStringLiteral("CmdMX_1"));
    ASSERT_TRUE(returnButton->isEnabled());
    QHeaderView* titles = grid->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(ColName) + 5, titles->height() / 2));
    for (int i : {1, 2, 3, 5})
        EXPECT_FALSE(board->findChild<QPushButton*>(QStringLiteral("CmdMX_%1").arg(i))->isEnabled()) << i;
    const QRect second = grid->visualItemRect(grid->item(1, ColName));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(returnButton->isEnabled());
    // A refresh keeps the line clicked: the line commands act on it, not on the first.
    board->ShowDeskInfo(QStringLiteral("M001"));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(ColGuid));
    board->close();
}

// The locate box takes a changed text when it is left, as on Enter, and is empty once left; it is
// highlighted while it has the focus.
TEST_P(Board, TheLocateBoxTakesATypedTagWhenLeftAndEmptiesItself)
{
    seedBoard();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    board->activateWindow();
    auto* locate = board->findChild<QLineEdit*>(QStringLiteral("TxtF1"));
    QTest::keyClick(board.get(), Qt::Key_F1);
    ASSERT_TRUE(locate->hasFocus());
    EXPECT_EQ(locate->palette().color(QPalette::Base), FocusBackColor());
    QTest::keyClicks(locate, QStringLiteral("#001"));
    board->detailGrid()->setFocus();  // left without Enter
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#001"));
    EXPECT_EQ(locate->text(), QString());
    EXPECT_NE(locate->palette().color(QPalette::Base), FocusBackColor());

    locate->setFocus();
    QTest::keyClicks(locate, QStringLiteral("#404"));
    s.message(QStringLiteral("指定手牌号码不存在！"));
    board->detailGrid()->setFocus();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("提示"));

    // Enter on a tag that is not there: the number stays in the box while the message shows.
    struct BoxWatch : DialogScript {
        using DialogScript::message;
        ui::Answer message(const ui::MessageRequest& request) override
        {
            seen << box->text();
            return DialogScript::message(request);
        }
        QLineEdit* box = nullptr;
        QStringList seen;
    } watch;
    watch.box = locate;
    locate->setFocus();
    QTest::keyClicks(locate, QStringLiteral("#405"));
    watch.message(QStringLiteral("指定手牌号码不存在！"));
    QTest::keyClick(locate, Qt::Key_Return);
    EXPECT_TRUE(watch.finished());
    EXPECT_EQ(watch.seen, QStringList{QStringLiteral("#405")});
    EXPECT_EQ(locate->text(), QString());

    // Blanks: Enter does nothing and keeps them; leaving empties the box without a word.
    locate->setFocus();
    QTest::keyClicks(locate, QStringLiteral("  "));
    QTest::keyClick(locate, Qt::Key_Return);
    EXPECT_EQ(locate->text(), QStringLiteral("  "));
    board->detailGrid()->setFocus();
    EXPECT_EQ(locate->text(), QString());
    EXPECT_EQ(s.shownMessages.size(), 1);
    board->close();
}

// A pressed icon sinks a little and comes back when released.
TEST_P(Board, APressedIconSinksUntilReleased)
{
    seedBoard();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    auto* icon = board->findChild<QLabel*>(QStringLiteral("Img_1"));
    const QRect normal = icon->geometry();
    QTest::mousePress(icon, Qt::LeftButton);
    EXPECT_EQ(icon->geometry(), QRect(normal.topLeft() + QPoint(1, 1), normal.size() - QSize(1, 1)));
    EXPECT_EQ(board->selectedIcon(), 1);
    QTest::mouseRelease(icon, Qt::LeftButton);
    EXPECT_EQ(icon->geometry(), normal);
    board->close();
}

// Resizing lays the regions out but leaves the icons where the last load put them.
TEST_P(Board, ResizingLeavesTheIconsInTheirPlaces)
{
    seedBoard();
    for (int i = 1; i <= 12; ++i) insertDesk(c(), {QStringLiteral("#1%1").arg(i, 2, 10, QChar(u'0'))});
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    const int columns = board->boardColumns();
    ASSERT_GE(columns, 6);
    const QString lastOfRow = QStringLiteral("Img_%1").arg(columns);
    const QPoint last = board->findChild<QLabel*>(lastOfRow)->pos();
    board->resize(1900, 1000);  // room for more columns
    QTest::qWait(20);
    EXPECT_EQ(board->boardColumns(), columns);
    EXPECT_EQ(board->findChild<QLabel*>(lastOfRow)->pos(), last);
    board->close();
}

// The columns are the inner width less the vertical bar's, shown or not; a step of either bar is
// half a cell; the board scrolls no further than its last row; the tags are in 宋体 9.75.
TEST_P(Board, TheColumnsLeaveTheBarsRoomAndTheBarsStepHalfACell)
{
    const auto desks = [&](int from, int to) {
        for (int i = from; i <= to; ++i) insertDesk(c(), {QStringLiteral("#%1").arg(i, 3, 10, QChar(u'0'))});
    };
    desks(1, 3);  // no vertical bar shown
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    auto* area = board->findChild<QScrollArea*>(QStringLiteral("PicCnr"));
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area->verticalScrollBar());
    const int cell = 55 + 27;
    bool tried = false;
    for (int width = 900; width < 1500 && !tried; ++width) {
        board->resize(width, 800);
        board->layout()->activate();
        const int inner = area->width() - 2 * area->frameWidth();
        const double without = std::nearbyint(double(inner - bar) / cell);
        if (without == std::nearbyint(double(inner) / cell)) continue;
        tried = true;
        board->findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(1);
        board->findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(0);  // loaded again at this width
        EXPECT_EQ(board->boardColumns(), int(without)) << width;
    }
    ASSERT_TRUE(tried);

    desks(4, 60);
    board->findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(1);
    board->findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(0);
    auto* first = board->findChild<QLabel*>(QStringLiteral("Img_1"));
    auto* tag = board->findChild<QLabel*>(QStringLiteral("Lab_1"));
    EXPECT_EQ(tag->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(tag->font().pointSizeF(), 9.75);
    const int iconCell = tag->geometry().bottom() + 1 - first->y();
    EXPECT_EQ(area->verticalScrollBar()->singleStep(), int(std::nearbyint(iconCell / 2.0)));
    EXPECT_EQ(area->verticalScrollBar()->pageStep(), int(std::nearbyint(iconCell / 2.0)));
    EXPECT_EQ(area->horizontalScrollBar()->pageStep(), 28);
    const int columns = board->boardColumns();
    const int pitch = board->findChild<QLabel*>(QStringLiteral("Img_%1").arg(columns + 1))->y() - first->y();
    // The tag is as large as its text, under the icon with the label gap; a row is the icon, the
    // gap, the tag and the row gap.
    EXPECT_EQ(tag->size(), tag->sizeHint());
    EXPECT_EQ(tag->y(), first->y() + 55 + 5);
    EXPECT_EQ(tag->x() + tag->width() / 2, first->x() + 55 / 2);
    EXPECT_EQ(pitch, 55 + 5 + tag->height() + 20);
    const int rows = (60 + columns - 1) / columns;
    EXPECT_EQ(area->widget()->height(), first->y() + rows * pitch);
    // Columns that fit the visible width leave the horizontal bar without range, the margin
    // before the first column included; a board one column wider scrolls margin and overflow.
    for (int width = 900; width < 1400; width += 7) {
        board->resize(width, 800);
        QCoreApplication::processEvents();
        const int overflow = board->boardColumns() * cell - (area->width() - 2 * area->frameWidth() - bar);
        if (overflow < 0) EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << width;
        else EXPECT_EQ(area->horizontalScrollBar()->maximum(), first->x() + overflow) << width;
    }
    board->close();
}

TEST_P(Board, TheRefreshFollowsItsIntervalAndWaitsForABusyLineCommand)
{
    seedBoard();
    DialogScript s;
    const struct {
        int interval;
        const char* tooltip;
        bool running;
    } cases[] = {{0, "刷新间隔(0秒)", false},
                 {2500, "刷新间隔(2.5秒)", true},
                 {30000, "刷新间隔(30秒)", true},
                 {1234567, "刷新间隔(1234.567秒)", true}};
    for (const auto& k : cases) {
        c().exec(QStringLiteral("UPDATE MMAisSet SET FRefreshInterval = ?"), {k.interval});
        LoadAisSettings();
        auto board = openBoard(kFrontMode);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->toolTip(), QString::fromUtf8(k.tooltip));
        EXPECT_EQ(board->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive(), k.running) << k.interval;
        board->close();
    }

    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    insertDesk(c(), {QStringLiteral("#009")});
    board->setBoardBusy(true);  // a line command's dialog is open
    board->refreshBoard();
    EXPECT_EQ(board->deskCount(), 3);
    board->setBoardBusy(false);
    board->findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->click();
    EXPECT_EQ(board->deskCount(), 4);
    EXPECT_TRUE(s.shownMessages.isEmpty());
    board->close();
}

TEST_P(Board, HotKeysAndCommandsOfTheFrontDesk)
{
    seedBoard();
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    board->activateWindow();

    // A command that is not built yet answers as the dispatcher does.
    s.message(NotProvidedText(QStringLiteral("结帐")));
    QTest::keyClick(board->detailGrid(), Qt::Key_F5);
    EXPECT_TRUE(s.finished());

    // A connected command runs from its key, its menu item and its hot key alike.
    QStringList ran;
    RegisterBoardCommand(MenuCommandKey(QStringLiteral("其它操作"), QStringLiteral("合组")),
                         [&](FrmPos& b) { ran << QStringLiteral("合组:") + b.selectedTag(); });
    RegisterBoardCommand(LineButtonKey(0), [&](FrmPos&) { ran << QStringLiteral("加单"); });
    RegisterBoardCommand(LineButtonKey(2), [&](FrmPos&) { ran << QStringLiteral("赠单"); });
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_3")), Qt::LeftButton);
    QTest::keyClick(board.get(), Qt::Key_F2);
    QTest::keyClick(board.get(), Qt::Key_Plus, Qt::KeypadModifier);
    board->detailGrid()->setCurrentCell(5, ColName);
    QTest::keyClick(board.get(), Qt::Key_F8);  // an empty row: the gift button is disabled
    board->detailGrid()->setCurrentCell(0, ColName);
    QTest::keyClick(board.get(), Qt::Key_F8);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("合组:M001"), QStringLiteral("加单"), QStringLiteral("赠单")}));

    // The grid hands PageDown to the window (the lock) and does not move; Home keeps its grid meaning.
    RegisterBoardCommand(MenuCommandKey(QStringLiteral("其它操作"), QStringLiteral("加锁解锁")), [&](FrmPos&) { ran << QStringLiteral("锁"); });
    board->detailGrid()->setFocus();
    QTest::keyClick(board->detailGrid(), Qt::Key_PageDown);
    EXPECT_EQ(ran.last(), QStringLiteral("锁"));
    EXPECT_EQ(board->detailGrid()->currentRow(), 0);

    // F1 goes to the locate box, which shows the tag typed; Esc does nothing at the front desk.
    QTest::keyClick(board.get(), Qt::Key_F1);
    auto* locate = board->findChild<QLineEdit*>(QStringLiteral("TxtF1"));
    EXPECT_TRUE(locate->hasFocus());
    QTest::keyClicks(locate, QStringLiteral("#001"));
    QTest::keyClick(locate, Qt::Key_Return);
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#001"));
    QTest::keyClick(board.get(), Qt::Key_Escape);
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(s.finished());
    board->close();
}

TEST_P(Board, TheBackOfficeViewIsReadOnlyAndNeedsItsRight)
{
    seedBoard();
    DialogScript s;
    G().OperatorRights = QStringLiteral("QTYY=T");
    s.message(QStringLiteral("您无“即时前台营业查看”权限！"));
    EXPECT_FALSE(openBoard(kBackMode));
    EXPECT_EQ(DeskBoardArgs().Result, QStringLiteral("ERROR"));

    // The next opening starts from an empty result.
    G().OperatorRights = QStringLiteral("QTCK=T");
    auto view = openBoard(kBackMode);
    ASSERT_TRUE(view);
    EXPECT_EQ(DeskBoardArgs().Result, QString());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("前台营业查看"));
    EXPECT_EQ(view->deskCount(), 3);
    QTest::mouseClick(view->findChild<QLabel*>(QStringLiteral("Img_3")), Qt::LeftButton);
    view->detailGrid()->setCurrentCell(0, ColName);
    // The line rule enables the line's buttons as anywhere; in the view they act on nothing.
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("CmdMX_0"))->isEnabled());
    for (int i : {1, 2, 3, 5}) {
        auto* b = view->findChild<QPushButton*>(QStringLiteral("CmdMX_%1").arg(i));
        EXPECT_TRUE(b->isEnabled());
        b->click();
    }
    // Only closing acts: no command, no "not built" box.
    view->buttonClick(QStringLiteral("结帐"));
    view->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("合组"));
    EXPECT_FALSE(view->handleKey(Qt::Key_F2, Qt::NoModifier));
    EXPECT_FALSE(view->handleKey(Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_TRUE(view->handleKey(Qt::Key_F1, Qt::NoModifier));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(s.finished());
    EXPECT_GT(AisConnectionUses(), 0);  // the back office keeps its own use of the account set
}

TEST_P(Board, DessalysMainWindowAndMerolinsLiveView)
{
    DialogScript s;
    // An account set that has not been started: no board, and Dessaly ends.
    c().exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = FALSE"));
    LoadAisSettings();
    s.message(QStringLiteral("帐套数据库没有初始化！"));
    EXPECT_EQ(CreateFrontDeskMainForm(), nullptr);
    EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("前台管理"));

    prepareFrontDesk(c());
    QWidget* main = CreateFrontDeskMainForm();
    ASSERT_NE(main, nullptr);
    auto* board = qobject_cast<FrmPos*>(main);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->backOffice());
    EXPECT_FALSE(board->isVisible());
    delete main;

    RegisterFrontDeskCommands();
    s.form([](QDialog& d) {
        auto& view = test::as<FrmPos>(d);
        EXPECT_TRUE(view.backOffice());
        // Opened maximised; never smaller than its loading size, 11760 x 8145 twips.
        EXPECT_TRUE(view.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(view.minimumSize(), QSize(784, 543));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(DispatchCommand(QStringLiteral("前台查看")), DispatchOutcome::Done);
    EXPECT_TRUE(s.finished());
}

TEST_P(Board, DessalyStartsIntoTheBoardAfterTheFrontDeskLogin)
{
    seedBoard();
    c().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES ('0101', '小周', '系统操作员', ?, 'POS=T')"),
             {HashPassword(QStringLiteral("pw"))});
    const QString cwd = QDir::currentPath();
    ProgramProfile& p = Profile();
    p.role = kFrontMode;
    p.title = QStringLiteral("Lumadesk");
    p.createMainForm = [] { return CreateFrontDeskMainForm(); };
    DialogScript s;
    s.form([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtField_0"))->setText(QStringLiteral("0101"));
        d.findChild<QLineEdit*>(QStringLiteral("txtField_1"))->setText(QStringLiteral("pw"));
        d.findChild<QLineEdit*>(QStringLiteral("txtField_2"))->setText(QStringLiteral("100"));
        d.findChild<QPushButton*>(QStringLiteral("cmd_0"))->click();
        return d.result();
    });
    ASSERT_TRUE(RunStartup());
    auto* board = qobject_cast<FrmPos*>(StartupMainWindow());
    ASSERT_NE(board, nullptr);
    QTest::qWait(20);
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(board->backOffice());
    EXPECT_EQ(board->deskCount(), 3);
    EXPECT_TRUE(board->findChild<QLabel*>(QStringLiteral("sb_用户名"))->text().endsWith(QStringLiteral("小周")));
    SetStatusText(QStringLiteral("正在读卡…"));  // a card window's status text goes to the board
    EXPECT_EQ(board->findChild<QLabel*>(QStringLiteral("sb_general"))->text(), QStringLiteral("正在读卡…"));
    EXPECT_TRUE(s.finished());
    board->close();  // the front desk ends with its board; the board goes with it
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReleaseInstanceLock();
    Profile() = ProgramProfile();
    QDir::setCurrent(cwd);
}

TEST_P(Board, TheLogoIsTheWorkstationsOwnPictureOnlyWhenChosen)
{
    QByteArray png;
    {
        QPixmap picture(40, 20);
        picture.fill(Qt::darkMagenta);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const struct {
        const char* set;
        QByteArray bytes;
        bool shown;
    } cases[] = {
        {"方式=自定义图片", png, true}, {"方式=默认", png, false}, {"方式=自定义图片", QByteArray("12345678"), false}, {"", png, false}};
    for (const auto& k : cases) {
        {
            Connection pos;
            ASSERT_EQ(pos.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
            pos.exec(QStringLiteral("UPDATE MMOemSet SET FLogoPicSet = ?, FLogoPic = ?"), {Encipher(QString::fromUtf8(k.set)), k.bytes});
        }
        DialogScript s;
        auto board = openBoard(kFrontMode);
        ASSERT_TRUE(board);
        const QPixmap logo = board->findChild<QLabel*>(QStringLiteral("ImgBT"))->pixmap();
        EXPECT_EQ(!logo.isNull(), k.shown) << k.set << " " << k.bytes.size();
        board->close();
    }
}

TEST_P(Board, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅'), (2, '包间'), (3, '房间')"));
    insertItem(c(), QStringLiteral("S001"), QStringLiteral("精致洗发"), QStringLiteral("次"));
    insertItem(c(), QStringLiteral("S002"), QStringLiteral("头部按摩"), QStringLiteral("次"));
    insertItem(c(), QStringLiteral("T001"), QStringLiteral("足浴"), QStringLiteral("小时"), true);
    for (int i = 1; i <= 23; ++i) {
        DeskRow d{QStringLiteral("#%1").arg(i, 3, 10, QLatin1Char('0')), i % 3 ? QStringLiteral("女") : QStringLiteral("男"),
                  i % 4 ? QStringLiteral("大厅") : QStringLiteral("包间"), i >= 5 && i <= 7 ? QStringLiteral("G5") : QString()};
        insertDesk(c(), d);
    }
    DeskRow member{QStringLiteral("8800123"), QStringLiteral("女"), QStringLiteral("包间"), QStringLiteral("G5"), {}, QStringLiteral("会员")};
    member.name = QStringLiteral("林小姐");
    member.note = QStringLiteral("常客");
    insertDesk(c(), member);
    const QString now = QDateTime::currentDateTime().addSecs(-75 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    LineRow a{QStringLiteral("s1"), QStringLiteral("8800123")};
    a.start = now;
    a.price = a.amount = QStringLiteral("38");
    insertLine(c(), a);
    LineRow b{QStringLiteral("s2"), QStringLiteral("8800123"), {}, QStringLiteral("S002")};
    b.start = now;
    b.price = QStringLiteral("60");
    b.amount = QStringLiteral("51");
    b.rebate = QStringLiteral("85");
    insertLine(c(), b);
    LineRow t{QStringLiteral("s3"), QStringLiteral("8800123"), {}, QStringLiteral("T001")};
    t.start = now;
    t.price = QStringLiteral("48");
    t.qty = t.amount = QStringLiteral("0");
    insertLine(c(), t);
    c().exec(QStringLiteral("INSERT INTO IC人数 (班次ID, 操作, 人数) VALUES ('S1', '来客', 27), ('S1', '结帐', 3)"));
    G().PosNo = QStringLiteral("01");
    DialogScript s;
    auto board = openBoard(kFrontMode);
    ASSERT_TRUE(board);
    board->findChild<QTabBar*>()->setCurrentIndex(0);
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_24")), Qt::LeftButton);
    board->detailGrid()->setCurrentCell(1, ColName);
    QTest::qWait(50);
    QDir().mkpath(folder);
    EXPECT_TRUE(board->grab().save(folder + QStringLiteral("/dessaly-board.png")));
    board->close();
}

SALON_ENGINE_TESTS(Board);
