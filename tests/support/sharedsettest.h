#pragma once
// What the account-set tests share: a fixture that holds a use of the shared connection for an
// operator with every right on an open account set, and the rows of a query as one text for
// comparing what the rules leave behind (columns joined by "/", rows by " ", amounts without
// trailing zeros ("25.5") and flags as 0 or 1 on both engines).
#include "aisconnection.h"
#include "db.h"
#include "decimal.h"
#include "enginetest.h"
#include "globals.h"

#include <QStringList>
#include <memory>

namespace salon::test {

inline QString Cell(const QVariant& x)
{
    if (x.typeId() == QMetaType::QString) {
        const QString t = x.toString();
        const auto d = t.contains(u'.') ? Decimal::parse(t) : std::nullopt;
        return d ? d->toString() : t;
    }
    return x.isNull() ? QString() : Decimal::fromVariant(x).toString();
}

inline QString TableRows(Connection& c, const QString& sql)
{
    const Recordset r = c.query(sql);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList v;
        for (int col = 0; col < r.columnCount(); ++col) v << Cell(r.at(i, col));
        out << v.join(u'/');
    }
    return out.join(u' ');
}

class SharedSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        G().OperatorRights = QStringLiteral("ALL=T");
        G().AisCaption = QStringLiteral("样板帐套");
    }
    void TearDown() override
    {
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    QString rows(const QString& sql) { return TableRows(c(), sql); }
    QString count(const char* table) { return rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)); }

    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test
