#pragma once
// The points and discount standards of the goods: the general items kept in the account set's
// settings, and the standards per goods property, class, sub-class and single goods. Each write is
// one short transaction; the standards window calls these and shows what they answer.
#include "db.h"

#include <QString>

namespace salon {

enum class StandardSubject { Points, Discount };

// The levels a standard is kept at, below the general items.
enum class StandardLevel { GoodsProperty, Class, Subclass, Goods };

// The caption of a level as its tab shows it ("商品属性级标准" …).
QString StandardLevelCaption(StandardLevel level);

// The settings column of a general item ("积分规则" → FMarkRule …), or "" for no such item.
QString GeneralStandardColumn(const QString& item);

// The refusal of a lowest discount outside 0 to 100, or "" when it is taken.
QString CheckLowestDiscount(const QString& text);

// Writes the edit of one general item by its label, in one transaction on the shared connection;
// the settings cache changes only after the commit. Returns "" or the failure as the settings
// service words it ("更新帐套设置表失败！", CR LF, the reason). The lowest discount is held to 0 to
// 100 only where `lowestInRange` says so (the goods-level tab, which reads the number its text begins
// with); the general tab takes any number, and a text that is no number is not written.
QString WriteGeneralStandard(const QString& item, const QString& value, bool lowestInRange = false);

// The values an edit of one standard row writes. `flag` and `level` belong to single goods only,
// `lowest` (a percent, 0 to 100) to the discount only.
struct GoodsStandardValues {
    QString flag;
    QString level;
    QString formula;
    QString lowest;
};

// The row a standard belongs to: the property's number, the class, the class and its sub-class, or
// the goods code.
struct GoodsStandardKey {
    QString first;
    QString second;
};

// Writes one standard in one short transaction: a conditional update of the row of its key. The
// first standard of a single goods makes its row; when another workstation makes that row at the
// same moment the insert turns into an update. Returns "" or the failure as the user reads it.
QString WriteGoodsStandard(Connection& c, StandardSubject subject, StandardLevel level, const GoodsStandardKey& key,
                           const GoodsStandardValues& values);

} // namespace salon
