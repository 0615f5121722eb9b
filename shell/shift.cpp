/*
 * Makes shift ids and opens shifts. The caller passes the id into OpenShift(), which writes it to
 * both the workstation's row and the new shift row, linking the two.
 */
#include "shift.h"

#include <QRandomGenerator>

namespace salon {

QString NewShiftId()
{
    auto* random = QRandomGenerator::global();
    const auto part = [random](int width) {
        return QString::number(qint64(random->bounded(2139796560)) + 7654321).rightJustified(width, u'0');
    };
    // The second number has at least 7 digits, so its padding to 5 does nothing and left(15) cuts
    // it: 7654321 and 123456789 give 000765432112345.
    return (part(10) + part(5)).left(15);
}

QString OpenShift(Connection& c, const QString& shiftId, const QString& posNo, const QString& operatorNo,
                  const QString& operatorName, Decimal floatCash, const QString& beginTime)
{
    // Declared outside the try and moved on before each stage, so the handler can name the one
    // that failed.
    QString step = QStringLiteral("更新POS表设定班次失败！");
    try {
        Transaction tx(c);
        // COALESCE lets a NULL shift count as none, like an empty one. Test and claim are one
        // statement, so two callers can't both get the workstation.
        const int claimed = c.exec(
            QStringLiteral("UPDATE MMPos SET 班次ID = ? WHERE FPosNo = ? AND COALESCE(班次ID, '') = ''"), {shiftId, posNo});
        if (claimed != 1) throw DbError(QStringLiteral("本机已经有未交班的班次。"));  // rolled back by tx
        step = QStringLiteral("新建班次记录失败！");
        c.exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpNo, FEmpName, FPosNo, FBeginDate, FEndDate, 备用金) "
                              "VALUES (?, ?, ?, ?, ?, '', ?)"),
               {shiftId, operatorNo, operatorName, posNo, beginTime, floatCash.toVariant()});
        step = QStringLiteral("更新事务失败！");
        tx.commit();
    } catch (const DbError& e) {
        return step + QStringLiteral("\r\n") + e.description();
    }
    return {};
}

} // namespace salon
