#pragma once
// The per-item rules of the goods table: the share of an item's consumption credited to a stored-
// value card (FConsumeAddRate) and the item's own discount rule (FRebateFlag, FRebateLevel,
// FRebateExp, FRebateLowSet). One item, or every item of a class filter, in one transaction.
#include "db.h"
#include "decimal.h"

#include <QString>

namespace salon::rules {

inline const QString ItemLevel = QStringLiteral("单品级");
inline const QString AllClasses = QStringLiteral("<全部>");

// The class filter of the rule windows: an empty class (or "<全部>") takes every item; a sub-class
// counts only together with a class.
struct GoodsFilter {
    QString class1, class2;
    // " WHERE ..." with its bound values, or "" for every item.
    QString where(QVariantList& binds) const;
};

// Each returns the number of items changed.
int SetConsumeAddRate(Connection& c, const QString& incode, Decimal rate);
int SetRebateRule(Connection& c, const QString& incode, const QString& state, const QString& formula, Decimal lowest);
int SetConsumeAddRates(Connection& c, const GoodsFilter& filter, Decimal rate);
int SetRebateStates(Connection& c, const GoodsFilter& filter, const QString& state);
int SetRebateFormulas(Connection& c, const GoodsFilter& filter, const QString& formula);
int SetRebateLowest(Connection& c, const GoodsFilter& filter, Decimal lowest);

} // namespace salon::rules
