#pragma once
// The short lists of master data that several forms offer: each read by one function, in the order
// the master data keeps. They throw DbError; the form says what failed.
#include "db.h"

#include <QStringList>

namespace salon {

// The desk properties (MMDeskProperty), in their order (FSN).
QStringList DeskProperties(Connection& c);
// The goods classes (MMClass1), by their number.
QStringList GoodsClasses(Connection& c);
// The subclasses of a goods class (MMClass2), by their number.
QStringList GoodsSubclasses(Connection& c, const QString& goodsClass);

} // namespace salon
