#pragma once
// The rights catalogue: every right code the rights editor shows and writes, the box that stands for
// it, the page that box is on, and the code's place in a saved rights string; and the writing of an
// operator's rights string.
#include "db.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace salon {

// The codes in catalogue order (positions 0 to 157).
const QStringList& RightCodes();
int RightCodePosition(const QString& code);  // -1 when the code is not in the catalogue

// Page indexes of the editor (the pages in design order) and the two frames besides them.
namespace RightsPage {
constexpr int Basic = 0, FrontDesk = 1, Members = 2, Buying = 3, Stock = 4, Finance = 5, Cash = 6, Reports = 7,
              System = 8, Business = 9;
constexpr int Hidden = 10;    // the frame "隐藏", never shown
constexpr int Operator = 11;  // the frame "操作员信息"
constexpr int Count = 10;     // pages 0..9
} // namespace RightsPage

struct RightsTab {
    QString caption;
    int page = 0;
};
// The nine tabs in order; the page "现金管理" has none.
const QVector<RightsTab>& RightsTabs();
// "基础资料>>" and the like; "现金管理" for the page without a tab.
QString RightsPageTitle(int page);

struct RightBox {
    QString caption;  // for a report box the placeholder of the design; the report's title replaces it
    QString code;
    int page = 0;
    int column = 0;       // 0, 1, 2 left to right
    bool hidden = false;  // never visible; still carried through every save
    bool red = false;
};
// Every check box in display order, page by page (160 boxes; four hidden ones repeat a code).
const QVector<RightBox>& RightBoxes();

// Codes the system tests that have no box: an operator holds them through "ALL=T" or a string
// written elsewhere.
const QStringList& CodesWithoutBox();

// The report id of a code "RP" + digits; -1 for any other code.
int ReportIdOfCode(const QString& code);

// The rights string to store: every catalogue code whose value is exactly "T", in catalogue order.
// A code of the stored string that has no box is not kept: such rights are held through ALL=T.
QString BuildRightsString(const QMap<QString, QString>& values);

// Writes an operator's rights string (column 权限 of MMEmployee, the operator row of that code).
// Returns "" or the failure's description.
QString SaveOperatorRights(Connection& c, const QString& operatorNo, const QString& rights);

} // namespace salon
