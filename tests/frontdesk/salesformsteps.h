#pragma once
// Steps a cashier takes on the sales bill form, shared by the tests that drive it.
#include "frmsales.h"
#include "reportwindow.h"

#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace salon::test {

// The form's 引入单据: the report window answers the counter sale `sold` of period 202612.
inline void ImportSale(FrmSales& form, const QString& sold)
{
    SetReportWindowOpener([&](ReportArgs& a, QWidget*) {
        a.Caption = QString::fromUtf8("FPeriod=202612\r\nFGroup=外卖\r\nFNum=") + sold;
    });
    form.command(QString::fromUtf8("引入单据"));
    SetReportWindowOpener({});
}

// Takes the first line of goods `code` off the bill: Delete on its row of the grid.
inline void TakeOffLine(FrmSales& form, const QString& code)
{
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    for (int r = 0; r < form.draft().calc.lines.size(); ++r)
        if (grid->item(r, 1) && grid->item(r, 1)->text() == code) {
            grid->setFocus();
            grid->setCurrentCell(r, 1);
            QTest::keyClick(grid, Qt::Key_Delete);
            return;
        }
    ADD_FAILURE() << "no line " << code.toStdString() << " to take off";
}

} // namespace salon::test
