/*
 * Each exported function changes the rules with one UPDATE on ICGoods_Stock, built from an
 * assignment list and a condition. The single-item functions give update their own condition on
 * FIncode, while the class-wide ones go through updateFiltered, which asks the GoodsFilter for its
 * clause. Values travel as bound parameters, so the order of the question marks in the joined text
 * must match the order of the binds.
 */
#include "itemrules.h"

namespace salon::rules {

namespace {

int update(Connection& c, const QString& assignments, QVariantList binds, const QString& where, const QVariantList& whereBinds)
{
    // An exception from exec leaves before the commit is reached. The assignment values precede
    // the condition's values because SET stands before WHERE in the text.
    Transaction t(c);
    const int rows = c.exec(QStringLiteral("UPDATE ICGoods_Stock SET ") + assignments + where, binds + whereBinds);
    t.commit();
    return rows;
}

int updateFiltered(Connection& c, const GoodsFilter& filter, const QString& assignments, const QVariantList& binds)
{
    QVariantList whereBinds;
    const QString where = filter.where(whereBinds);
    return update(c, assignments, binds, where, whereBinds);
}

} // namespace

// Adds one value to binds for each question mark it writes. Class "A" with sub-class "<全部>" binds
// only A.
QString GoodsFilter::where(QVariantList& binds) const
{
    const QString c1 = class1.trimmed(), c2 = class2.trimmed();
    if (c1.isEmpty() || c1 == AllClasses) return {};
    binds << c1;
    if (c2.isEmpty() || c2 == AllClasses) return QStringLiteral(" WHERE FClass1 = ?");
    binds << c2;
    return QStringLiteral(" WHERE FClass1 = ? AND FClass2 = ?");
}

int SetConsumeAddRate(Connection& c, const QString& incode, Decimal rate)
{
    return update(c, QStringLiteral("FConsumeAddRate = ?"), {rate.toVariant()}, QStringLiteral(" WHERE FIncode = ?"), {incode});
}

int SetRebateRule(Connection& c, const QString& incode, const QString& state, const QString& formula, Decimal lowest)
{
    return update(c, QStringLiteral("FRebateFlag = ?, FRebateLevel = ?, FRebateExp = ?, FRebateLowSet = ?"),
                  {state, ItemLevel, formula, lowest.toVariant()}, QStringLiteral(" WHERE FIncode = ?"), {incode});
}

int SetConsumeAddRates(Connection& c, const GoodsFilter& filter, Decimal rate)
{
    return updateFiltered(c, filter, QStringLiteral("FConsumeAddRate = ?"), {rate.toVariant()});
}

// The formula and the lowest value of the items stay as they are.
int SetRebateStates(Connection& c, const GoodsFilter& filter, const QString& state)
{
    return updateFiltered(c, filter, QStringLiteral("FRebateLevel = ?, FRebateFlag = ?"), {ItemLevel, state});
}

int SetRebateFormulas(Connection& c, const GoodsFilter& filter, const QString& formula)
{
    return updateFiltered(c, filter, QStringLiteral("FRebateLevel = ?, FRebateExp = ?"), {ItemLevel, formula});
}

int SetRebateLowest(Connection& c, const GoodsFilter& filter, Decimal lowest)
{
    return updateFiltered(c, filter, QStringLiteral("FRebateLevel = ?, FRebateLowSet = ?"), {ItemLevel, lowest.toVariant()});
}

} // namespace salon::rules
