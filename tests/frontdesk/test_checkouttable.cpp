// Checkouts through the real sales form and the real posting, one table row per case: after every
// save the salon's money is followed (each payment way as typed, the change, the card's money,
// points and counts, the stock of each line's warehouse) and, at the end, the shift's handover
// totals against the bills. A row is a counter sale when its lines name no desk, else a checkout
// of the desks its lines name, taken through the checkout dialog; or the reverse checkout (反结帐,
// from the report window) of an earlier row's bill.
#include "deskfixture.h"
#include "dialogscript.h"
#include "dlgsltjzdesk.h"
#include "formdriving.h"
#include "frmsales.h"
#include "passwords.h"
#include "reportwindow.h"
#include "salesconnect.h"
#include "salesdata.h"
#include "shifthandover.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <set>
#include <vector>

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

// A line of the row: typed at the counter (desk nullptr: code and quantity) or open on a desk
// (price, "赠单" for a free line, paid from the card's counts).
struct Line {
    const char* desk;
    const char* code;
    const char* qty;
    const char* price = nullptr;
    const char* kind = "加单";
    bool count = false;
    bool onBoard = false;  // already open on its desk (put back by a reverse checkout)
};
// A payment way ticked and its amount typed, in this order.
struct Pay {
    const char* way;
    const char* amount;
};
struct Row {
    const char* name;
    std::vector<Line> lines;
    bool card = false;             // card 8001 typed into the bill
    const char* roundOff = nullptr;  // typed into the 抹零 box after ticking it
    const char* roundOffMessage = nullptr;  // its refusal at the box (the round-off stays as it was)
    std::vector<Pay> pays;
    const char* refusal = nullptr;  // the save's refusal; nullptr: saved
    const char* change = "0";       // the change stored
    const char* reverses = nullptr;  // the earlier row whose checkout this row reverses
};

// The header column of each way.
const std::map<QString, const char*> WayColumns = {{S("储值卡"), "FCardGathering"}, {S("现金"), "FCashGathering"},
                                                    {S("记帐"), "FJZGathering"},    {S("免单"), "FQDGathering"},
                                                    {S("现金券"), "FJQGathering"},  {S("信用卡"), "FXYGathering"}};

} // namespace

class CheckoutTable : public test::SalesData {
protected:
    void SetUp() override
    {
        SalesData::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        test::prepareFrontDesk(c());
        G().OperatorNo = S("E01");
        c().exec(S("UPDATE MMPos SET 班次ID = 'S1' WHERE FPosNo = '01'"));
        c().exec(S("INSERT INTO IC班次 (班次ID, FEmpNo, FEmpName, FPosNo, FBeginDate, FEndDate, 备用金) "
                   "VALUES ('S1', 'E01', 'Ann', '01', '2026-12-18 08:00', '', 0)"));
        c().exec(S("UPDATE ICStorage SET FQty = 1000, FIamt = 4000 WHERE FIncode = 'S01'"));
        c().exec(S("UPDATE ICGoods_Stock SET FQty = 1000, FIamt = 4000 WHERE FIncode = 'S01'"));
        c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'Y')"));
        c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FDecFlag, FAddFlag, FSumMarkFlag, "
                   "FCountFlag, FSumMark, FCntRemain) VALUES ('8001', 'M1', '使用', 400, 0, TRUE, TRUE, TRUE, TRUE, 0, 5)"));
        c().exec(S("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('8001', 'C01', 5, 88)"));
        c().exec(S("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES ('0001', '主管', '系统操作员', ?, 'QDQX=T')"),
                 {HashPassword(S("boss"))});
        // Nothing ticked by itself; points of a tenth of the due; no passwords but the on-account one, empty.
        c().exec(S("UPDATE MMAisSet SET FDefauleSK_Opt = '不指定', FCardPwdRule = '禁用', FMarkRule = '自动计算', "
                   "FMarkOption = '整单积分', FMarkExp = '0.1', FAddMarkExp = '', 记帐密码 = ''"));
        ASSERT_TRUE(LoadAisSettings());
        savedHook_ = CheckoutBillHook();
        ConnectSalesForm();
    }
    void TearDown() override
    {
        if (savedHook_) CheckoutBillHook() = savedHook_;
        SalesData::TearDown();
    }

    Decimal value(const QString& sql, const QVariantList& binds = {})
    {
        return Decimal::fromVariant(c().scalar(sql, binds));
    }
    // What the books hold of the card, the stock and the bills.
    struct Footprint {
        Decimal cardMoney, cardPoints, cardCounts, itemCounts, stock;
        int bills = 0;
    };
    Footprint footprint()
    {
        Footprint f;
        f.cardMoney = value(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"));
        f.cardPoints = value(S("SELECT FSumMark FROM MMCard WHERE FCardNo = '8001'"));
        f.cardCounts = value(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = '8001'"));
        f.itemCounts = value(S("SELECT FQty FROM ICCardCnt WHERE FCardNo = '8001' AND FIncode = 'C01'"));
        f.stock = value(S("SELECT FQty FROM ICStorage WHERE FIncode = 'S01' AND FStorageNo = 'W1'"));
        f.bills = c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt();
        return f;
    }

    static void typeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->setText(text);
        e->setModified(true);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // The cashier's part on the open bill: the card, the round-off, the ways; then the save.
    bool settle(FrmSales& form, const Row& k, test::DialogScript& script)
    {
        auto* card = form.findChild<QLineEdit*>(S("会员卡号"));
        if (k.card && card->text().isEmpty()) typeInto(card, S("8001"));
        if (k.roundOff) {
            form.findChild<QCheckBox*>(S("ChkYSOpt_0"))->click();
            if (k.roundOffMessage) script.message(S(k.roundOffMessage));
            typeInto(form.findChild<QLineEdit*>(S("抹零额")), S(k.roundOff));
        }
        for (const Pay& p : k.pays) {
            const QString way = S(p.way);
            if (way == u"记帐")
                script.form([](QDialog& d) {
                    QTest::keyClick(d.findChild<QLineEdit*>(S("txtField_0")), Qt::Key_Return);
                    return d.result();
                });
            if (way == u"免单")
                script.form([](QDialog& d) {
                    d.findChild<QLineEdit*>(S("txtField_0"))->setText(S("0001"));
                    d.findChild<QLineEdit*>(S("txtField_1"))->setText(S("boss"));
                    d.findChild<QPushButton*>(S("cmd_0"))->click();
                    return int(QDialog::Accepted);
                });
            auto* box = form.findChild<QCheckBox*>(way);
            if (!box->isChecked()) box->click();
            EXPECT_TRUE(box->isChecked()) << p.way;
            typeInto(form.findChild<QLineEdit*>(way + S("额")), S(p.amount));
        }
        script.message(S(k.refusal ? k.refusal : "保存成功！"));
        return form.save();
    }

    // One row through the form: answers whether it was saved.
    bool run(const Row& k)
    {
        test::DialogScript script;
        QStringList desks;
        int guid = 0;
        for (const Line& l : k.lines) {
            if (!l.desk) continue;
            if (l.onBoard) {
                if (!desks.contains(S(l.desk))) desks << S(l.desk);
                continue;
            }
            const QString tag = S(l.desk);
            if (!desks.contains(tag)) {
                desks << tag;
                test::insertDesk(c(), {tag});
            }
            const QString id = S("g") + QString::number(++guid);
            const Decimal amount = QString::fromUtf8(l.kind) == u"赠单" ? Decimal() : D(l.price) * D(l.qty);
            test::insertLine(c(), {id, tag, {}, S(l.code), S(l.price), S(l.qty), amount.toString(), S(l.kind)});
            c().exec(S("UPDATE ICSalesingDetail SET FStorageNo = 'W1', FBJ = ? WHERE FGUID = ?"),
                     {l.count ? S("计次") : QString(), id});
        }
        bool saved = false;
        if (k.reverses) {
            SetReportWindowOpener([&](ReportArgs&, QWidget* parent) {
                EXPECT_TRUE(OpenReverseCheckout(S("202612"), S("消费"), bills_[S(k.reverses)], parent));
            });
            script.form([&](QDialog& d) {
                saved = settle(test::as<FrmSales>(d), k, script);
                return int(saved ? QDialog::Accepted : QDialog::Rejected);
            });
            ReportArgs report;
            report.Mode = S("BROWSER");
            OpenReportWindow(report, nullptr);
            SetReportWindowOpener({});
        } else if (desks.isEmpty()) {
            SalesFormArgs args;
            FrmSales form(args, RealSalesSeams());
            for (const Line& l : k.lines) {
                form.findChild<QLineEdit*>(S("编码"))->setText(S(l.code));
                form.findChild<QLineEdit*>(S("数量"))->setText(S(l.qty));
                form.findChild<QPushButton*>(S("Update"))->click();
            }
            saved = settle(form, k, script);
        } else {
            script.form([&](QDialog& d) {
                saved = settle(test::as<FrmSales>(d), k, script);
                return int(saved ? QDialog::Accepted : QDialog::Rejected);
            });
            DeskCheckoutArgs() = {QString(), desks.first()};
            dlgSltJZDesk dialog;
            dialog.load();
            auto* entry = dialog.findChild<QLineEdit*>(S("txtField_0"));
            for (int i = 1; i < desks.size(); ++i) {
                QTest::keyClicks(entry, desks[i]);
                QTest::keyClick(entry, Qt::Key_Return);
            }
            QTest::keyClick(entry, Qt::Key_Plus, Qt::KeypadModifier);
            if (!saved) dialog.close();
        }
        EXPECT_TRUE(script.finished());
        // No message but the ones the row expects.
        for (const ui::MessageRequest& m : script.shownMessages) {
            const bool expected = (k.refusal ? m.text == S(k.refusal) : m.text.contains(S("保存成功！")))
                                  || (k.roundOffMessage && m.text == S(k.roundOffMessage));
            if (!expected) ADD_FAILURE() << m.text.toStdString();
        }
        // A refused checkout leaves its desks on the board; the next row starts without them.
        for (const QString& tag : desks) {
            EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk WHERE 台号 = ?"), {tag}).toInt(), saved ? 0 : 1) << k.name;
            c().exec(S("DELETE FROM MMDesk WHERE 台号 = ?"), {tag});
            c().exec(S("DELETE FROM ICSalesingDetail WHERE 台号 = ?"), {tag});
        }
        if (saved) bills_[S(k.name)] = c().scalar(S("SELECT FNum FROM ICSales ORDER BY FSerialNum DESC")).toString();
        return saved;
    }

    // Checks the bill just saved against the row, and the books against what they held before.
    void checkSaved(const Row& k, const Footprint& before)
    {
        const Recordset h = c().query(S("SELECT * FROM ICSales ORDER BY FSerialNum DESC"));
        ASSERT_GT(h.rowCount(), 0);
        // A return is stored negative: its amounts as the form showed them.
        const Decimal d = Decimal::fromInt(k.reverses ? -1 : 1);
        auto amount = [&](const char* column) { return d * h.decimal(S(column)); };
        EXPECT_EQ(h.text(S("FGroup")), k.reverses ? S("退消") : k.lines.front().desk ? S("消费") : S("外卖"));
        std::map<QString, Decimal> typed;
        for (const Pay& p : k.pays) typed[S(p.way)] = D(p.amount);
        for (const auto& [way, column] : WayColumns)
            EXPECT_EQ(amount(column), typed.count(way) ? typed[way] : Decimal()) << column;
        const Decimal due = amount("FIamt") - amount("FCntJE") - amount("免浴资") - amount("抹零");
        const Decimal cash = amount("FCashGathering");
        const Decimal change = amount("FGiveChange");
        // The change comes out of the cash beyond the due, and out of nothing else.
        EXPECT_EQ(change, D(k.change));
        EXPECT_EQ(change, std::max(Decimal(), std::min(cash - due, cash)));
        Decimal paid;
        for (const auto& [way, column] : WayColumns) paid += amount(column);
        EXPECT_EQ(paid - change, due);

        const Footprint after = footprint();
        EXPECT_EQ(after.bills, before.bills + 1);
        // The card moves by exactly its payment and never below 0; its points by the bill's.
        EXPECT_EQ(after.cardMoney, before.cardMoney - d * amount("FCardGathering"));
        EXPECT_GE(after.cardMoney, Decimal());
        const Decimal points = k.card ? (due * D("0.1")).roundedHalfUp(2) : Decimal();
        EXPECT_EQ(amount("FAddMark"), points);
        EXPECT_EQ(after.cardPoints, before.cardPoints + d * points);
        // Counts of the card's count lines; the stock of the shampoo out of W1, the lines' warehouse.
        // A reverse checkout takes back the lines of the bill it reverses.
        Decimal counted, shampoo;
        for (const Line& l : k.reverses ? rows_.at(S(k.reverses))->lines : k.lines) {
            if (l.count) counted += D(l.qty);
            if (S(l.code) == u"S01") shampoo += D(l.qty);
        }
        EXPECT_EQ(after.cardCounts, before.cardCounts - d * counted);
        EXPECT_EQ(after.itemCounts, before.itemCounts - d * counted);
        EXPECT_EQ(after.stock, before.stock - d * shampoo);
    }

    CheckoutBillOpener savedHook_;
    std::map<QString, QString> bills_;       // the number of each saved row's bill, by the row's name
    std::map<QString, const Row*> rows_;     // the rows run so far, by name
};

TEST_P(CheckoutTable, EveryCheckoutPaysExactlyWhatItOwesAndTheHandoverEqualsTheBills)
{
    // The counter lines: a haircut and two bottles of shampoo, 113.
    const std::vector<Line> counter{{nullptr, "C01", "1"}, {nullptr, "S01", "2"}};
    const char* short113 = "收款金额［100］不能小于应收金额［113］";
    const char* nothingToPay = "折后额为0的单据不能收款，各结算金额都必须为0。";
    const char* roundOffOver = "抹零金额不能小于0，也不能大于应收金额［113］，请重新输入。";
    const Row rows[] = {
        {"cash, exact", counter, false, nullptr, nullptr, {{"现金", "113"}}},
        {"cash, over: the change", counter, false, nullptr, nullptr, {{"现金", "150"}}, nullptr, "37"},
        {"cash, under", counter, false, nullptr, nullptr, {{"现金", "100"}}, short113},
        {"card alone", counter, true, nullptr, nullptr, {{"储值卡", "113"}}},
        {"voucher alone", counter, false, nullptr, nullptr, {{"现金券", "113"}}},
        {"voucher over: no change out of it", counter, false, nullptr, nullptr, {{"现金券", "150"}},
         "收款金额［150］不能大于应收金额［113］"},
        {"credit card alone", counter, false, nullptr, nullptr, {{"信用卡", "113"}}},
        {"on account", counter, true, nullptr, nullptr, {{"记帐", "113"}}},
        {"free of charge, signed off", counter, false, nullptr, nullptr, {{"免单", "113"}}},
        {"card and voucher over", counter, true, nullptr, nullptr, {{"储值卡", "100"}, {"现金券", "30"}},
         "收款金额［130］不能大于应收金额［113］"},
        {"card and cash over: no change out of the card", counter, true, nullptr, nullptr, {{"储值卡", "100"}, {"现金", "20"}},
         "收款金额［120］不能大于应收金额［113］"},
        {"card and cash", counter, true, nullptr, nullptr, {{"储值卡", "100"}, {"现金", "13"}}},
        {"voucher, credit card and cash", counter, false, nullptr, nullptr, {{"现金券", "30"}, {"信用卡", "50"}, {"现金", "33"}}},
        {"round-off", counter, false, "13", nullptr, {{"现金", "100"}}},
        {"round-off above the due, refused at its box", counter, false, "200", roundOffOver, {{"现金", "113"}}},
        {"a free line only: nothing to pay", {{"F1", "C01", "1", "88", "赠单"}}, true, nullptr, nullptr, {}},
        {"a free line only: no card cashed out", {{"F2", "C01", "1", "88", "赠单"}}, true, nullptr, nullptr,
         {{"储值卡", "100"}, {"现金", "-100"}}, nothingToPay},
        {"a free line beside a paid one", {{"F3", "C01", "1", "88", "赠单"}, {"F3", "S01", "2", "12.5"}}, false, nullptr,
         nullptr, {{"现金", "25"}}},
        {"two desks in one bill", {{"D1", "C01", "1", "88"}, {"D2", "S01", "2", "12.5"}}, true, nullptr, nullptr,
         {{"现金", "120"}}, nullptr, "7"},
        {"its reverse checkout pays the cash back", {}, true, nullptr, nullptr, {{"现金", "113"}}, nullptr, "0",
         "two desks in one bill"},
        {"the desks put back are checked out again",
         {{"D1", "C01", "1", "88", "加单", false, true}, {"D2", "S01", "2", "12.5", "加单", false, true}}, false, nullptr,
         nullptr, {{"信用卡", "113"}}},
        {"a count line: the card pays only what is left", {{"8001", "C01", "1", "88", "加单", true}, {"8001", "S01", "2", "12.5"}},
         true, nullptr, nullptr, {{"储值卡", "113"}}, "收款金额［113］不能大于应收金额［25］"},
        {"a count line", {{"8001", "C01", "1", "88", "加单", true}, {"8001", "S01", "2", "12.5"}}, true, nullptr, nullptr,
         {{"储值卡", "25"}}},
    };
    for (const Row& k : rows) {
        SCOPED_TRACE(k.name);
        rows_[S(k.name)] = &k;
        const Footprint before = footprint();
        const bool saved = run(k);
        EXPECT_EQ(saved, k.refusal == nullptr);
        if (saved) {
            checkSaved(k, before);
            continue;
        }
        const Footprint after = footprint();
        EXPECT_EQ(after.bills, before.bills);
        EXPECT_EQ(after.cardMoney, before.cardMoney);
        EXPECT_EQ(after.cardPoints, before.cardPoints);
        EXPECT_EQ(after.cardCounts, before.cardCounts);
        EXPECT_EQ(after.stock, before.stock);
    }

    // The shift's handover: every way's total is the bills' own.
    QString error;
    const auto totals = ComputeShiftTotals(c(), S("01"), AccountSetShiftLedger(), 2, error);
    ASSERT_TRUE(totals.has_value()) << error.toStdString();
    auto sum = [&](const char* expression) {
        return value(S("SELECT SUM(") + S(expression) + S(") FROM ICSales WHERE 班次ID = 'S1'"));
    };
    EXPECT_EQ(totals->cash, sum("FCashGathering - FGiveChange"));
    EXPECT_EQ(totals->card, sum("FCardGathering"));
    EXPECT_EQ(totals->voucher, sum("FJQGathering"));
    EXPECT_EQ(totals->creditCard, sum("FXYGathering"));
    EXPECT_EQ(totals->signedOff, sum("FQDGathering"));
    EXPECT_EQ(totals->onAccount, sum("FJZGathering"));
    EXPECT_EQ(totals->dropped, sum("抹零"));
    EXPECT_EQ(totals->due, sum("FIamt - FCntJE - 免浴资"));
}

SALON_ENGINE_TESTS(CheckoutTable);
