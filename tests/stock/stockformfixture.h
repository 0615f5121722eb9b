#pragma once
// The fixture of the line-editing bill form tests: an operator with every right, the shared
// connection in use, period 202612, the bill printing connected; the form's controls driven as a
// user would (a list entry chosen, a box typed and left with Enter).
#include "aisconnection.h"
#include "billformprinting.h"
#include "cardseams.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"
#include "storedrows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace salon::test {

class StockFormTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        G().OperatorRights = QStringLiteral("ALL=T");
        G().OperatorLevel = QStringLiteral("A");
        G().OperatorName = QStringLiteral("小王");
        G().ProductName = QStringLiteral("美发管理");
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        ASSERT_TRUE(LoadAisSettings());
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FCurrPeriod"), 202612));
        print::ConnectBillFormPrinting();
    }
    void TearDown() override
    {
        billform::BillServices() = {};
        use_.reset();
        EngineTest::TearDown();
    }
    // Typed key by key (a character beyond ASCII as the text of a key event of its own), then Enter.
    static void typeEnter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        box->del();
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) QTest::keyClick(box, char(ch.unicode()));
            else QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void choose(QComboBox* list, const QString& startOfText)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).startsWith(startOfText)) {
                list->setCurrentIndex(i);
                Q_EMIT list->activated(i);
                return;
            }
        FAIL() << "no entry " << startOfText.toStdString();
    }
    QStringList rows(const char* sql) { return StoredRows(AisConnection(), sql); }
    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test
