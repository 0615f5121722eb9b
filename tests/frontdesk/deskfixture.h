#pragma once
// Desks and open lines for the front-desk tests.
#include "db.h"
#include "globals.h"
#include "settings.h"

#include <QString>

namespace salon::test {

// A text bound as itself: an empty text is written as '' and not as Null.
inline QString nn(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

struct DeskRow {
    QString tag;
    QString sex = QStringLiteral("女");
    QString property;
    QString group;
    QString lock;
    QString kind = QStringLiteral("散客");
    QString name;
    QString note;
};

inline void insertDesk(Connection& c, const DeskRow& d)
{
    c.exec(QStringLiteral("INSERT INTO MMDesk (台号, 名称, 性别, 属性, 备注, 状态, 开台时间, 结束时间, 并单标识, 开台计时, 押金, 锁定, "
                          "FPosNo, 操作员, 班次ID, 提前退牌ID, 属性2) "
                          "VALUES (?, ?, ?, ?, ?, '占用', '2026-12-16 10:00', '', ?, 0, 0, ?, '01', 'Ann', 'S1', 0, ?)"),
           {d.tag, d.name.isEmpty() ? QStringLiteral("顾客") + d.tag : d.name, nn(d.sex), nn(d.property), nn(d.note), nn(d.group),
            nn(d.lock), nn(d.kind)});
}

struct LineRow {
    QString guid;
    QString tag;
    QString movedTo;
    QString incode = QStringLiteral("S001");
    QString price = QStringLiteral("30");
    QString qty = QStringLiteral("1");
    QString amount = QStringLiteral("30");
    QString kind = QStringLiteral("加单");
    QString state;
    QString start = QStringLiteral("2026-12-16 10:05:00");
    QString end;
    QString rebate = QStringLiteral("-1");
};

inline void insertLine(Connection& c, const LineRow& l)
{
    c.exec(QStringLiteral("INSERT INTO ICSalesingDetail (台号, FIncode, FSnprcOriginal, FSnprc, FQty, FIamt, FRebateRate, 开始时间, "
                          "结束时间, 操作员, FPosNo, FStorageNo, 状态, FNote, 类型, FGUID, FBJ, 转单) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Ann', '01', '', ?, '', ?, ?, '', ?)"),
           {l.tag, l.incode, l.price, l.price, l.qty, l.amount, l.rebate, l.start, nn(l.end), nn(l.state), l.kind, l.guid,
            nn(l.movedTo)});
}

// A goods or service item; timed items carry the goods property 3.
inline void insertItem(Connection& c, const QString& code, const QString& name, const QString& unit, bool timed = false,
                       int clockMinutes = 0)
{
    c.exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FBellMinutes) VALUES (?, ?, ?, ?, ?)"),
           {code, name, unit, timed ? 3 : 2, clockMinutes});
}

// The settings a front desk works with: an account set in use, a shift and a desk word.
inline void prepareFrontDesk(Connection& c)
{
    c.exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = TRUE, FDecimalSnprc = 2, FDecimalQty = 2, FDecimalJE = 2, FCardLen = 10"));
    LoadAisSettings();
    G().DeskWord = QStringLiteral("手牌");
    G().ShiftInfo.ShiftId = QStringLiteral("S1");
    G().OperatorRights = QStringLiteral("ALL=T");
    G().OperatorName = QStringLiteral("Ann");
}

} // namespace salon::test
