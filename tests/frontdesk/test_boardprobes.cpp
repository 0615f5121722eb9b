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

// Adds nothing to CommandFixture; the separate name gives these probes a parameterised suite of
// their own.
class BoardProbe : public CommandFixture {};

TEST_P(BoardProbe, GroupLabels)
{
    // Both desks carry the same G1, and the second's state is changed before the board opens, so
    // the board is built from the finished rows.
    insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")});
    insertDesk(c(), {QStringLiteral("#002"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '维修' WHERE 台号 = '#002'"));
    auto board = openBoard();
    board->SelectDeskIcon(1);
    auto* second = board->findChild<QLabel*>(QStringLiteral("LabTD_2"));
    // Stops the test here if the label is missing, since the mouse events below need a real
    // widget.
    ASSERT_NE(second, nullptr);
    // No mark: a press gives a white background only.
    QTest::mousePress(second, Qt::LeftButton);
    // Read between press and release, because a border drawn only while the button is down would
    // be gone after a full click.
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
    // Queued before the dispatch: the handler works the window while it is open, and its return
    // value becomes the dialog's result, 0 being QDialog::Rejected.
    s.form([](QDialog& d) {
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized) << "the view is not maximised";
        // Printed for reading only; no size or tip is checked.
        std::cerr << "min " << d.minimumWidth() << "x" << d.minimumHeight() << " size " << d.width() << "x" << d.height()
                  << " tip " << d.findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->toolTip().toStdString() << "\n";
        return 0;
    });
    DispatchCommand(QStringLiteral("前台查看"));
    // Without this, a command that opened no window would pass, as the check inside the handler
    // would never run.
    EXPECT_TRUE(s.finished());
}

SALON_ENGINE_TESTS(BoardProbe);

