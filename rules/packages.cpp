/*
 * Keeps package rows in MMTp, their lines in MMTpDetail and the stored total of each package
 * consistent with one another. Adding and updating go through saving, which commits only a Saved
 * result and turns a unique violation into Duplicate; the deletions and the order swap handle
 * their own transaction. Each change to a line calls RecomputePackageTotal before the commit, so
 * line and total become visible together.
 */
#include "packages.h"

namespace salon::rules {

namespace {

// The order must match the columns FTP_BellMinutes, FTP_Snprc, FTP_Qty, FTP_Samt, FTP_JSMoney,
// FTP_FWSMoney in both statements that use it.
QVariantList lineValues(const PackageLine& l)
{
    return {l.bellMinutes.toVariant(), l.price.toVariant(), l.quantity.toVariant(), l.amount.toVariant(),
            l.technician.toVariant(), l.waiter.toVariant()};
}

// One change in its own transaction: committed when saved; a duplicate key answers Duplicate.
template <class Work>
SaveResult saving(Connection& c, Work work)
{
    // The transaction lives inside the try block, so it has ended by the time the catch clause
    // runs. Errors other than a duplicate key go on to the caller.
    try {
        Transaction t(c);
        const SaveResult result = work();
        if (result == SaveResult::Saved) t.commit();
        return result;
    } catch (const DbError& e) {
        if (e.isUniqueViolation()) return SaveResult::Duplicate;
        throw;
    }
}

} // namespace

// SUM over no rows is NULL, so COALESCE makes the total 0 once the last line is gone.
void RecomputePackageTotal(Connection& c, const QString& code)
{
    c.exec(QStringLiteral("UPDATE MMTp SET FTP_HSamt = COALESCE((SELECT SUM(d.FTP_Samt) FROM MMTpDetail d "
                          "WHERE d.FTP_No = MMTp.FTP_No), 0) WHERE FTP_No = ?"),
           {code});
}

SaveResult AddPackage(Connection& c, const Package& p)
{
    return saving(c, [&] {
        c.exec(QStringLiteral("INSERT INTO MMTp (FFlag, FTP_No, FTP_Name, FTP_State, FTP_Order, FTP_HSamt) "
                              "VALUES ('N', ?, ?, ?, ?, 0)"),
               {p.code, p.name, p.state, p.order});
        return SaveResult::Saved;
    });
}

SaveResult UpdatePackage(Connection& c, const QString& oldCode, const Package& p, bool* linesStep)
{
    // Cleared before any statement runs, so a failure in the package row itself reads as false.
    if (linesStep) *linesStep = false;
    return saving(c, [&] {
        const int rows = c.exec(QStringLiteral("UPDATE MMTp SET FTP_No = ?, FTP_Name = ?, FTP_State = ?, FTP_Order = ? "
                                               "WHERE FTP_No = ?"),
                                {p.code, p.name, p.state, p.order, oldCode});
        // No row carries the old code, so nothing is committed and the lines are not touched.
        if (rows == 0) return SaveResult::Missing;
        if (p.code != oldCode) {
            // Set before the statement, because an exception from it would skip anything after. It
            // also stays true when a changed code is saved successfully, so it means something
            // only together with a failure.
            if (linesStep) *linesStep = true;
            c.exec(QStringLiteral("UPDATE MMTpDetail SET FTP_No = ? WHERE FTP_No = ?"), {p.code, oldCode});
        }
        return SaveResult::Saved;
    });
}

bool DeletePackage(Connection& c, const QString& code)
{
    Transaction t(c);
    // COALESCE lets a row with a NULL flag be deleted; a bare comparison with NULL would not match
    // it.
    const int rows = c.exec(QStringLiteral("DELETE FROM MMTp WHERE FTP_No = ? AND COALESCE(FFlag, '') <> 'Y'"), {code});
    // The lines go only if the package row went, so a package kept for its flag keeps its lines
    // too.
    if (rows > 0) c.exec(QStringLiteral("DELETE FROM MMTpDetail WHERE FTP_No = ?"), {code});
    t.commit();
    return rows > 0;
}

SaveResult AddPackageLine(Connection& c, const PackageLine& line)
{
    return saving(c, [&] {
        // A line belongs to a package that exists: claimed with the insert itself.
        const int rows = c.exec(
            QStringLiteral("INSERT INTO MMTpDetail (FFlag, FIncode, FTP_BellMinutes, FTP_Snprc, FTP_Qty, FTP_Samt, "
                           "FTP_JSMoney, FTP_FWSMoney, FTP_No) SELECT 'N', ?, ?, ?, ?, ?, ?, ?, FTP_No FROM MMTp WHERE FTP_No = ?"),
            QVariantList{line.incode} + lineValues(line) + QVariantList{line.package});
        // The SELECT found no package with this code, so no line was inserted.
        if (rows == 0) return SaveResult::Missing;
        RecomputePackageTotal(c, line.package);
        return SaveResult::Saved;
    });
}

SaveResult UpdatePackageLine(Connection& c, const QString& oldIncode, const PackageLine& line)
{
    return saving(c, [&] {
        // The line is found by package and old item code. Only the item code can change here; the
        // line stays in its package.
        const int rows = c.exec(QStringLiteral("UPDATE MMTpDetail SET FIncode = ?, FTP_BellMinutes = ?, FTP_Snprc = ?, "
                                               "FTP_Qty = ?, FTP_Samt = ?, FTP_JSMoney = ?, FTP_FWSMoney = ? "
                                               "WHERE FTP_No = ? AND FIncode = ?"),
                                QVariantList{line.incode} + lineValues(line) + QVariantList{line.package, oldIncode});
        if (rows == 0) return SaveResult::Missing;
        RecomputePackageTotal(c, line.package);
        return SaveResult::Saved;
    });
}

bool DeletePackageLine(Connection& c, const QString& package, const QString& incode)
{
    Transaction t(c);
    const int rows = c.exec(
        QStringLiteral("DELETE FROM MMTpDetail WHERE FTP_No = ? AND FIncode = ? AND COALESCE(FFlag, '') <> 'Y'"), {package, incode});
    // Runs even when no line was deleted; the sum then simply comes out again from the same lines.
    RecomputePackageTotal(c, package);
    t.commit();
    return rows > 0;
}

void SwapPackageOrder(Connection& c, const QString& code, const QString& neighbour)
{
    // Both rows are held while their orders are read and written back crosswise (SQLite holds the
    // whole file from the start of the transaction).
    Transaction t(c);
    const QString lock = c.engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    const Recordset rs = c.query(QStringLiteral("SELECT FTP_No, FTP_Order FROM MMTp WHERE FTP_No = ? OR FTP_No = ?") + lock,
                                 {code, neighbour});
    // With one of the packages gone, or the same code given twice, fewer than two rows come back
    // and no order is written.
    if (rs.rowCount() == 2) {
        // Orders 3 and 4 become 4 and 3: row 0 takes order(1), row 1 takes order(0). Both values
        // come from the rows read before the first update.
        const auto order = [&](int row) { return variantInteger(rs.at(row, QStringLiteral("FTP_Order"))); };
        for (int r = 0; r < 2; ++r)
            c.exec(QStringLiteral("UPDATE MMTp SET FTP_Order = ? WHERE FTP_No = ?"),
                   {order(1 - r), variantText(rs.at(r, QStringLiteral("FTP_No")))});
    }
    t.commit();
}

void TogglePackageState(Connection& c, const QString& code)
{
    // The new state is worked out inside the statement, without reading it first. A NULL state
    // fails the comparison and so becomes enabled.
    c.exec(QStringLiteral("UPDATE MMTp SET FTP_State = CASE WHEN FTP_State = ? THEN '' ELSE ? END WHERE FTP_No = ?"),
           {PackageEnabled, PackageEnabled, code});
}

} // namespace salon::rules
