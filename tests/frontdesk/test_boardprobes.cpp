// Probes of the board, its lock and the shift handover (read against the build; kept where they catch a fault).
#include "aisconnection.h"
#include "boardfixture.h"
#include "deskdialog.h"
#include "deskhold.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgposset.h"
#include "frmjb.h"
#include "frontdeskcommands.h"
#include "handoversheet.h"
#include "printer.h"
#include "shiftfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iostream>

using namespace salon;
using namespace salon::test;

class BoardProbe : public CommandFixture {};

TEST_P(BoardProbe, GroupLabels)
{
    insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")});
    insertDesk(c(), {QStringLiteral("#002"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '维修' WHERE 台号 = '#002'"));
    auto board = openBoard();
    board->SelectDeskIcon(1);
    auto* second = board->findChild<QLabel*>(QStringLiteral("LabTD_2"));
    ASSERT_NE(second, nullptr);
    // No mark: a press gives a white background only.
    QTest::mousePress(second, Qt::LeftButton);
    EXPECT_EQ(second->frameShape(), QFrame::NoFrame) << "press of an unmarked group label draws a border";
    QTest::mouseRelease(second, Qt::LeftButton);
    // A right click is no Click.
    board->SelectDeskIcon(1);
    auto* first = board->findChild<QLabel*>(QStringLiteral("LabTD_1"));
    QTest::mouseClick(first, Qt::RightButton);
    EXPECT_EQ(board->selectedIcon(), 1) << "a right click on a group label chose its tag";
    board->close();
}

TEST_P(BoardProbe, BackOfficeViewAndLoadingSize)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    RegisterFrontDeskCommands();
    DialogScript s;
    s.form([](QDialog& d) {
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized) << "the view is not maximised";
        std::cerr << "min " << d.minimumWidth() << "x" << d.minimumHeight() << " size " << d.width() << "x" << d.height()
                  << " tip " << d.findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->toolTip().toStdString() << "\n";
        return 0;
    });
    DispatchCommand(QStringLiteral("前台查看"));
    EXPECT_TRUE(s.finished());
}

SALON_ENGINE_TESTS(BoardProbe);

class HandoverProbe : public ShiftFixture {};

TEST_P(HandoverProbe, LoadFailureTextsEndWithTheirLineBreak)
{
    G().PosNo = QStringLiteral("NOPE");
    DialogScript s;
    s.message(QStringLiteral("本机的POS设置不正确"));
    EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("开单"), {}), QStringLiteral("ERROR"));
    ASSERT_EQ(s.shownMessages.size(), 1);
    EXPECT_EQ(s.shownMessages[0].text, QStringLiteral("本机的POS设置不正确，请重新设定！\r\n"));
    DialogScript v;
    v.message(QStringLiteral("班次标识不能为空"));
    EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("浏览"), {}), QStringLiteral("ERROR"));
    ASSERT_EQ(v.shownMessages.size(), 1);
    EXPECT_EQ(v.shownMessages[0].text, QStringLiteral("班次标识不能为空！\r\n"));
}

TEST_P(HandoverProbe, TheViewPrintsTheStoredRow)
{
    c().exec(QStringLiteral("UPDATE IC班次 SET FEndDate = '2026-12-17 18:00', 未结帐金额 = 12 WHERE 班次ID = 'S1'"));
    print::PrintCapture capture;
    DialogScript s;
    s.form([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtField_18"))->setText(QStringLiteral("999"));
        d.findChild<QLineEdit*>(QStringLiteral("txtField_2"))->setText(QStringLiteral("2030-01-01 00:00"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_2"))->click();
        return 0;
    });
    OpenShiftHandoverForm(QStringLiteral("浏览"), QStringLiteral("S1"));
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QString text = capture.pageJobs[0].text();
    EXPECT_FALSE(text.contains(QStringLiteral("999"))) << "typed 未结帐金额 printed";
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-17 18:00"))) << text.toStdString();
}

SALON_ENGINE_TESTS(HandoverProbe);
