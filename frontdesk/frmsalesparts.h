#pragma once
// What the sales form's files share: payment-way boxes, grid columns, bill kinds, setting and box readers.
#include "salescalc.h"
#include "settings.h"
#include "decimal.h"

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace salon::salesform {
inline const char* const WayBoxes[PayWayCount] = {"储值卡", "现金", "记帐", "免单", "现金券", "信用卡"};
// The focus code of each way's amount box.
inline const int WayCodes[PayWayCount] = {16, 7, 22, 23, 27, 29};
// The grid's columns: 0 to 7 shown, then the line's hidden values, of which only the rate shows.
enum Col {
    CDesk, CCode, CName, CUnit, CPrice, CQty, CAmount, CNote, CGoodsMark, CCost, COriginal, CMemberPrice, CLowest,
    CStockFlag, CRate, CDiscPrice, CPointsExp, CPoints, CRateExp, CBounds, CPos, CStorage, COperator, CStart, CEnd,
    CTechnician, CTechnicianMoney, CPackage, CMovedTo, CWaiter, CWaiterMoney, CConsumeRate, CRateFlag,
    CTechnicianRule, CWaiterRule, CType, CTechnicianNo, CWaiterNo, CCount
};
// The grid rows' own height in pixels: the least a row is given when the grid shares out its height.
inline constexpr int GridRowHeight = 22;
// A count-card line's tint.
inline const QColor CountLineColour(0xFF, 0xFF, 0xC0);
inline const QColor StoredCountLineColour(0xFD, 0xFF, 0xEE);

inline QString setting(const char* name) { return GetAisSetting(QString::fromUtf8(name)).toString().trimmed(); }
inline int settingInt(const char* name) { return GetAisSetting(QString::fromUtf8(name)).toInt(); }
inline Decimal boxNumber(const QLineEdit* e) { return Decimal::leadingNumber(e->text().trimmed()); }
inline const QString Tip = QStringLiteral("提示");

// A box the form writes for the cashier counts as changed where the writing changes its text, as
// typing marks it; a mark it had stays until the next check clears every mark.
class ChangeMark {
public:
    explicit ChangeMark(QLineEdit* box) : box_(box), text_(box->text()), modified_(box->isModified()) {}
    ~ChangeMark() { box_->setModified(modified_ || box_->text() != text_); }
    ChangeMark(const ChangeMark&) = delete;
    ChangeMark& operator=(const ChangeMark&) = delete;

private:
    QLineEdit* box_;
    QString text_;
    bool modified_;
};

// The five kinds of the sales bill, by their bill name.
struct KindRow {
    const char* name;
    const char* word;
    const char* right;
    const char* refusedRight;  // the right's name in the refusal ("" = the bill name)
    int sign;
    bool desk;
};
inline const KindRow Kinds[] = {
    {"顾客结帐单", "消费", "JZ", "\x01结帐", 1, true},
    {"顾客消费退单", "退消", "FJZ", "", -1, true},
    {"顾客取消单", "退客", "JZ", "\x01结帐", 1, true},
    {"销售单", "外卖", "WM", "商品外卖", 1, false},
    {"销售退货单", "退卖", "WMTM", "商品外卖退单", -1, false},
};

inline bool isReturnWord(const QString& word) { return word == QStringLiteral("退消") || word == QStringLiteral("退卖"); }

} // namespace salon::salesform
