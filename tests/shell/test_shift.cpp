/*
 * Opens shifts against a test account set and checks that the claim in MMPos and the row in IC班次
 * are written together or not at all. OpenShift answers with a text: empty for success, otherwise
 * one that begins with the step that failed. The first case takes a success, a lost claim and a
 * failed insert in turn on one connection, so each step builds on the rows left before it. The
 * second makes the same call from several workers, and the last samples generated ids without a
 * database.
 */
#include "aisconnection.h"
#include "enginetest.h"
#include "globals.h"
#include "shift.h"

#include <QRegularExpression>
#include <algorithm>

using namespace salon;

class Shift : public test::EngineTest {};

TEST_P(Shift, OpensOnlyOnAWorkstationWithoutAnOpenShift)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& c = use.connection();
    auto shiftRows = [&] { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM IC班次")).toInt(); };
    const QString pos = G().PosNo;
    // The fraction matters: the comparison with 备用金 below would notice cash cut to whole units.
    const Decimal cash = *Decimal::parse(QStringLiteral("100.5"));

    ASSERT_EQ(OpenShift(c, QStringLiteral("100000000000001"), pos, QStringLiteral("0002"), QStringLiteral("Ann"), cash,
                        QStringLiteral("2026-12-16 09:00")),
              QString());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = ?"), {pos}).toString(), QStringLiteral("100000000000001"));
    EXPECT_EQ(c.query(QStringLiteral("SELECT 备用金 FROM IC班次")).decimal(QStringLiteral("备用金")), cash);

    // A second opening loses the claim and writes nothing.
    const QString lost = OpenShift(c, QStringLiteral("100000000000002"), pos, QStringLiteral("0003"), QStringLiteral("Bo"), cash,
                                   QStringLiteral("2026-12-16 09:01"));
    EXPECT_TRUE(lost.startsWith(QStringLiteral("更新POS表设定班次失败！\r\n"))) << lost.toStdString();
    EXPECT_EQ(shiftRows(), 1);

    // A failed shift row undoes the claim.
    c.exec(QStringLiteral("UPDATE MMPos SET 班次ID = ''"));
    // The claim was blanked just above, so it can succeed again; the planted row already has the
    // id of the next call, which makes the insert the step that fails.
    c.exec(QStringLiteral("INSERT INTO IC班次 (班次ID) VALUES ('100000000000003')"));
    const QString failed = OpenShift(c, QStringLiteral("100000000000003"), pos, QStringLiteral("0003"), QStringLiteral("Bo"),
                                     cash, QStringLiteral("2026-12-16 09:02"));
    EXPECT_TRUE(failed.startsWith(QStringLiteral("新建班次记录失败！\r\n"))) << failed.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = ?"), {pos}).toString(), QString());
    // The undo must also end the transaction, or later statements on this connection would join
    // it.
    EXPECT_FALSE(c.inTransaction());
}

TEST_P(Shift, WorkstationsOpeningAtOnceLeaveOneShift)
{
    // Several logins at one workstation released together: exactly one shift is opened.
    const QString pos = G().PosNo;
    const int workers = 6;
    // Sized before the workers start, so each writes only its own slot and needs no lock.
    QVector<QString> results(workers);
    const QStringList errors = test::RunAtOnce(accountSet_, workers, [&](int i, Connection& c) {
        // The index is padded to two digits to keep ids at 15 characters: worker 3 asks for
        // 200000000000003.
        results[i] = OpenShift(c, QStringLiteral("2000000000000%1").arg(i, 2, 10, QLatin1Char('0')), pos, QStringLiteral("0002"),
                               QStringLiteral("Ann"), Decimal(), QStringLiteral("2026-12-16 09:00"));
    });
    for (const QString& e : errors) EXPECT_EQ(e, QString());
    EXPECT_EQ(std::count(results.cbegin(), results.cend(), QString()), 1);
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& c = use.connection();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM IC班次")).toInt(), 1);
    // Which worker wins is not fixed, so the two tables are compared with each other.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = ?"), {pos}).toString(),
              c.scalar(QStringLiteral("SELECT 班次ID FROM IC班次")).toString());
}

TEST(ShiftId, FifteenDigitsFromTheRange)
{
    for (int i = 0; i < 200; ++i) {
        const QString id = NewShiftId();
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{15}$")).match(id).hasMatch()) << id.toStdString();
        const qint64 head = id.left(10).toLongLong();
        // A head of 7654321 has only seven digits, so it must appear as 0007654321 for the id to
        // reach 15 characters; the highest head allowed is 2147450880.
        EXPECT_GE(head, 7654321);
        EXPECT_LE(head, 2139796560LL + 7654321 - 1);
    }
}

SALON_ENGINE_TESTS(Shift);
