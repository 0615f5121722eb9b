// Checkouts through the real sales form and the real posting, one table row per case: after every
// save the salon's money is followed (each payment way as typed, the change, the card's money,
// points and counts, the stock of each line's warehouse) and, at the end, the shift's handover
// totals against the bills. A row is a counter sale when its lines name no desk, else a checkout
// of the desks its lines name, taken through the checkout dialog; or the reverse checkout (反结帐,
// from the report window) of an earlier row's bill; or a sales return (销售退货单) taking over an
// earlier counter sale by 引入单据.
#include "boardcommands.h"
#include "deskboard.h"
#include "deskboardcommands.h"
#include "deskcommands.h"
#include "deskdialog.h"
#include "frmpos.h"
#include "deskfixture.h"
#include "dialogscript.h"
#include "dlgsltjzdesk.h"
#include "formdriving.h"
#include "frmsales.h"
#include "passwords.h"
#include "reportwindow.h"
#include "salesconnect.h"
#include "salesdata.h"
#include "salesformsteps.h"
#include "shifthandover.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QTableWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <set>
#include <span>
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
    const char* returned = nullptr;  // taken back on the board (退单), kept on the desk as a negative line
    bool takenOff = false;  // deleted from the checkout's grid: it stays on its desk, unsettled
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
    // The earlier counter sale this row returns by 引入单据; the row's lines are the ones returned,
    // the others are taken off the return's grid.
    const char* takesBack = nullptr;
    const char* warehouse = nullptr;  // chosen in the warehouse list before the save
    const char* credit = nullptr;     // the consumption credit the card takes
    const char* laterCard = nullptr;  // another card typed into the bill after the payments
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
        c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FDecFlag, FAddFlag) "
                   "VALUES ('8002', 'M1', '使用', 200, 0, FALSE, TRUE)"));  // barred from paying
        c().exec(S("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('8001', 'C01', 5, 88)"));
        c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W9', '二号仓', 'N')"));
        c().exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('S01', 'W9', 1000, 4000)"));
        c().exec(S("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES ('0001', '主管', '系统操作员', ?, 'QDQX=T')"),
                 {HashPassword(S("boss"))});
        // Nothing ticked by itself; points of a tenth of the due; no passwords but the on-account one, empty.
        c().exec(S("UPDATE MMAisSet SET FDefauleSK_Opt = '不指定', FCardPwdRule = '禁用', FMarkRule = '自动计算', "
                   "FMarkOption = '整单积分', FMarkExp = '0.1', FAddMarkExp = '', 记帐密码 = '', "
                   "FPARAS = '保留退单记录=T'"));
        ASSERT_TRUE(LoadAisSettings());
        savedHook_ = CheckoutBillHook();
        ConnectSalesForm();
    }
    void TearDown() override
    {
        if (savedHook_) CheckoutBillHook() = savedHook_;
        SalesData::TearDown();
    }

    // Desk F9 with one line f1 of 4 × 12.5 (`kind`, `amount`), no password asked for a return or a gift.
    void deskF9WithOneLine(const char* kind, const char* amount)
    {
        QApplication::setQuitOnLastWindowClosed(false);
        RegisterDeskBoardCommands();
        test::insertDesk(c(), {S("F9")});
        test::insertLine(c(), {S("f1"), S("F9"), {}, S("S01"), S("12.5"), S("4"), S(amount), S(kind)});
        c().exec(S("UPDATE ICSalesingDetail SET FStorageNo = 'W1' WHERE FGUID = 'f1'"));
        c().exec(S("UPDATE MMAisSet SET 退单密码规则 = '不需要', 赠单密码规则 = '不需要'"));
        ASSERT_TRUE(LoadAisSettings());
    }
    // The board on F9 with its first line chosen; `act` works it with the script.
    void onTheBoard(const std::function<void(FrmPos&, test::DialogScript&)>& act)
    {
        test::DialogScript s;
        DeskBoardArgs().ProgramMode = kFrontMode;
        FrmPos board;
        board.load();
        board.show();
        board.ShowDeskInfo(S("F9"));
        board.detailGrid()->setCurrentCell(0, ColName);
        act(board, s);
        EXPECT_TRUE(s.finished());
        board.close();
    }
    // Keypad − on the chosen line, Yes, and `qty` in the dialog.
    static void takeBack(FrmPos& board, test::DialogScript& s, const char* qty)
    {
        s.message(S("确认要退单吗？"), ui::Answer::Yes);
        s.form(test::answer([qty](DlgPosSet& d) { test::type(d, 0, S(qty)); }));
        board.handleKey(Qt::Key_Minus, Qt::KeypadModifier);
    }
    // The one kept counter-line of F9: −3 at no price.
    void expectOneCounterLineAtNoPrice()
    {
        const Recordset back = c().query(S("SELECT FQty, FSnprc, FIamt FROM ICSalesingDetail WHERE 台号 = 'F9' AND 类型 = '退单'"));
        ASSERT_EQ(back.rowCount(), 1);
        EXPECT_EQ(back.decimal(S("FQty")), D("-3"));
        EXPECT_EQ(back.decimal(S("FSnprc")), Decimal());
        EXPECT_EQ(back.decimal(S("FIamt")), Decimal());
    }
    Decimal value(const QString& sql, const QVariantList& binds = {})
    {
        return Decimal::fromVariant(c().scalar(sql, binds));
    }
    // What the books hold of the card, the stock and the bills.
    struct Footprint {
        Decimal cardMoney, cardPoints, cardCounts, itemCounts, barredCardMoney;
        std::map<QString, Decimal> stock;  // of the shampoo, by warehouse
        int bills = 0;
        bool operator==(const Footprint&) const = default;
    };
    Footprint footprint()
    {
        Footprint f;
        f.cardMoney = value(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"));
        f.cardPoints = value(S("SELECT FSumMark FROM MMCard WHERE FCardNo = '8001'"));
        f.cardCounts = value(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = '8001'"));
        f.itemCounts = value(S("SELECT FQty FROM ICCardCnt WHERE FCardNo = '8001' AND FIncode = 'C01'"));
        f.barredCardMoney = value(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8002'"));
        for (const char* w : {"W1", "W9"})
            f.stock[S(w)] = value(S("SELECT FQty FROM ICStorage WHERE FIncode = 'S01' AND FStorageNo = ?"), {S(w)});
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
        if (k.laterCard) typeInto(card, S(k.laterCard));
        script.message(S(k.refusal ? k.refusal : "保存成功！"));
        return form.save();
    }
    static void chooseWarehouse(FrmSales& form, const char* warehouse)
    {
        if (!warehouse) return;
        auto* list = form.findChild<QComboBox*>(S("仓库"));
        list->setCurrentIndex(list->findData(S(warehouse)));
    }
    // The warehouse a row's goods leave (or, on a return, come back to): a return's is the one its
    // list shows, its sale's unless the cashier chose another.
    const char* goodsWarehouse(const Row& k) const
    {
        if (k.takesBack) return k.warehouse ? k.warehouse : goodsWarehouse(*rows_.at(S(k.takesBack)));
        if (k.reverses) return goodsWarehouse(*rows_.at(S(k.reverses)));
        return k.warehouse ? k.warehouse : "W1";
    }

    // One row through the form: answers whether it was saved.
    bool run(const Row& k)
    {
        test::DialogScript script;
        QStringList desks, keptOpen;
        for (const Line& l : k.lines) {
            if (l.desk && l.takenOff && !keptOpen.contains(S(l.desk))) keptOpen << S(l.desk);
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
            const QString id = S("g") + QString::number(++guid_);
            const Decimal amount = QString::fromUtf8(l.kind) == u"赠单" ? Decimal() : D(l.price) * D(l.qty);
            test::insertLine(c(), {id, tag, {}, S(l.code), S(l.price), S(l.qty), amount.toString(), S(l.kind)});
            c().exec(S("UPDATE ICSalesingDetail SET FStorageNo = 'W1', FBJ = ? WHERE FGUID = ?"),
                     {l.count ? S("计次") : QString(), id});
            if (!l.returned) continue;
            const DeskOutcome back = ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, id, D(l.qty)},
                                                D(l.returned), S("退"), G().KeepReturnedLines);
            EXPECT_TRUE(back.ok) << back.message.toStdString();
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
        } else if (k.takesBack) {
            SalesFormArgs args;
            args.BillName = S("销售退货单");
            FrmSales form(args, RealSalesSeams());
            test::ImportSale(form, bills_.at(S(k.takesBack)));
            // The lines the row does not return come off the grid.
            std::multiset<QString> returned;
            for (const Line& l : k.lines) returned.insert(S(l.code));
            for (const Line& l : rows_.at(S(k.takesBack))->lines) {
                if (auto it = returned.find(S(l.code)); it != returned.end()) returned.erase(it);
                else test::TakeOffLine(form, S(l.code));
            }
            chooseWarehouse(form, k.warehouse);
            saved = settle(form, k, script);
        } else if (desks.isEmpty()) {
            SalesFormArgs args;
            FrmSales form(args, RealSalesSeams());
            chooseWarehouse(form, k.warehouse);
            for (const Line& l : k.lines) {
                form.findChild<QLineEdit*>(S("编码"))->setText(S(l.code));
                form.findChild<QLineEdit*>(S("数量"))->setText(S(l.qty));
                form.findChild<QPushButton*>(S("Update"))->click();
            }
            saved = settle(form, k, script);
        } else {
            script.form([&](QDialog& d) {
                auto& form = test::as<FrmSales>(d);
                for (const Line& l : k.lines)
                    if (l.takenOff) test::TakeOffLine(form, S(l.code));
                saved = settle(form, k, script);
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
            const bool expected = (k.refusal ? m.text.trimmed() == S(k.refusal) : m.text.contains(S("保存成功！")))
                                  || (k.roundOffMessage && m.text == S(k.roundOffMessage));
            if (!expected) ADD_FAILURE() << m.text.toStdString();
        }
        // A refused checkout leaves its desks on the board, a saved one the desks of the lines it
        // took off; the next row starts without the others.
        for (const QString& tag : desks) {
            const bool stays = !saved || keptOpen.contains(tag);
            EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk WHERE 台号 = ?"), {tag}).toInt(), stays ? 1 : 0) << k.name;
            if (saved && stays) {
                EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = ? AND COALESCE(状态, '') = ''"), {tag})
                              .toInt(),
                          int(std::count_if(k.lines.begin(), k.lines.end(),
                                            [&](const Line& l) { return l.takenOff && S(l.desk) == tag; })));
                continue;
            }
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
        const bool back = k.reverses || k.takesBack;
        const Decimal d = Decimal::fromInt(back ? -1 : 1);
        auto amount = [&](const char* column) { return d * h.decimal(S(column)); };
        EXPECT_EQ(h.text(S("FGroup")), k.reverses    ? S("退消")
                                       : k.takesBack ? S("退卖")
                                       : k.lines.front().desk ? S("消费")
                                                               : S("外卖"));
        std::map<QString, Decimal> typed;
        for (const Pay& p : k.pays) typed[S(p.way)] = D(p.amount);
        for (const auto& [way, column] : WayColumns)
            EXPECT_EQ(amount(column), typed.count(way) ? typed[way] : Decimal()) << column;
        const Decimal due = amount("FIamt") - amount("FCntJE") - amount("免浴资") - amount("抹零");
        const Decimal change = amount("FGiveChange");
        Decimal paid;
        for (const auto& [way, column] : WayColumns) paid += amount(column);
        EXPECT_EQ(paid - change, due);
        // The change is the cash beyond the due, out of the cash alone.
        EXPECT_EQ(change, D(k.change));
        if (!change.isZero()) {
            EXPECT_EQ(change, amount("FCashGathering") - due);
        }

        const Footprint after = footprint();
        EXPECT_EQ(after.bills, before.bills + 1);
        // The card moves by exactly its payment (and its consumption credit) and never below 0; its
        // points by the bill's. The barred card never moves.
        EXPECT_EQ(after.cardMoney, before.cardMoney - d * amount("FCardGathering") + d * D(k.credit ? k.credit : "0"));
        EXPECT_EQ(after.barredCardMoney, before.barredCardMoney);
        EXPECT_GE(after.cardMoney, Decimal());
        const Decimal points = k.card ? (due * D("0.1")).roundedHalfUp(2) : Decimal();
        EXPECT_EQ(amount("FAddMark"), points);
        EXPECT_EQ(after.cardPoints, before.cardPoints + d * points);
        // Counts of the card's count lines; the stock of the shampoo out of the lines' warehouse,
        // once, less what was returned on the desk and nothing of a line taken off the bill; a
        // return's back into the warehouse its list shows. A reverse checkout takes back the lines
        // of the bill it reverses.
        Decimal counted, shampoo;
        for (const Line& l : k.reverses ? rows_.at(S(k.reverses))->lines : k.lines) {
            if (l.takenOff) continue;
            const Decimal net = D(l.qty) - D(l.returned ? l.returned : "0");
            if (l.count) counted += net;
            if (S(l.code) == u"S01") shampoo += net;
        }
        EXPECT_EQ(after.cardCounts, before.cardCounts - d * counted);
        EXPECT_EQ(after.itemCounts, before.itemCounts - d * counted);
        for (const auto& [w, stock] : after.stock)
            EXPECT_EQ(stock, before.stock.at(w) - (w == S(goodsWarehouse(k)) ? d * shampoo : Decimal())) << w.toStdString();

        // A counter bill opened again shows its own warehouse.
        if (k.lines.empty() || k.lines.front().desk) return;
        SalesFormArgs browse;
        browse.Mode = S("浏览");
        if (k.takesBack) browse.BillName = S("销售退货单");
        browse.Group = h.text(S("FGroup"));
        browse.Num = h.text(S("FNum"));
        FrmSales stored(browse, RealSalesSeams());
        EXPECT_EQ(stored.findChild<QComboBox*>(S("仓库"))->currentData().toString(),
                  S(k.warehouse ? k.warehouse : goodsWarehouse(k)));
    }

    // Runs the rows in order, each checked after its save (a refused one changed nothing), then the
    // shift's handover: every way's total is the bills' own.
    void runTable(std::span<const Row> rows)
    {
        for (const Row& k : rows) {
            SCOPED_TRACE(k.name);
            rows_[S(k.name)] = &k;
            const Footprint before = footprint();
            const bool saved = run(k);
            EXPECT_EQ(saved, k.refusal == nullptr);
            if (saved) checkSaved(k, before);
            else EXPECT_TRUE(footprint() == before);
        }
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

    CheckoutBillOpener savedHook_;
    std::map<QString, QString> bills_;       // the number of each saved row's bill, by the row's name
    std::map<QString, const Row*> rows_;     // the rows run so far, by name
    int guid_ = 0;                           // the last desk line's number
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
        {"voucher over and a note: the cash is below the due, no change", counter, false, nullptr, nullptr,
         {{"现金券", "120"}, {"现金", "10"}}, "收款金额［130］不能大于应收金额［113］"},
        {"voucher and a note for the rest: the change is the cash's alone", counter, false, nullptr, nullptr,
         {{"现金券", "100"}, {"现金", "20"}}, "收款金额［120］不能大于应收金额［113］"},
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
        {"a count line: cash beyond what is left is change", {{"8001", "C01", "1", "88", "加单", true}, {"8001", "S01", "2", "12.5"}},
         true, nullptr, nullptr, {{"现金", "113"}}, nullptr, "88"},
        {"a count line", {{"8001", "C01", "1", "88", "加单", true}, {"8001", "S01", "2", "12.5"}}, true, nullptr, nullptr,
         {{"储值卡", "25"}}},
        // Returned lines kept on the desk take their money and goods off the bill, and come back so.
        {.name = "returned lines kept on the desk",
         .lines = {{.desk = "R1", .code = "C01", .qty = "1", .price = "88", .returned = "1"},
                   {.desk = "R1", .code = "S01", .qty = "4", .price = "12.5", .returned = "2"}},
         .pays = {{"现金", "25"}}},
        {.name = "their reverse checkout", .pays = {{"现金", "25"}}, .reverses = "returned lines kept on the desk"},
        {.name = "the desk put back with its returned lines",
         .lines = {{.desk = "R1", .code = "C01", .qty = "1", .price = "88", .onBoard = true, .returned = "1"},
                   {.desk = "R1", .code = "S01", .qty = "4", .price = "12.5", .onBoard = true, .returned = "2"}},
         .pays = {{"信用卡", "25"}}},
        // A line taken off a checkout stays on its desk for the next one.
        {.name = "a line taken off the checkout",
         .lines = {{.desk = "T1", .code = "C01", .qty = "1", .price = "88"},
                   {.desk = "T1", .code = "S01", .qty = "2", .price = "12.5", .takenOff = true}},
         .pays = {{"现金", "88"}}},
        {.name = "the next checkout of its desk bills it",
         .lines = {{.desk = "T1", .code = "S01", .qty = "2", .price = "12.5", .onBoard = true}},
         .pays = {{"现金", "25"}}},
        // Returns by 引入单据: never more than the sale sold, in parts too.
        {.name = "a sale returned whole", .lines = counter, .pays = {{"现金", "113"}}, .takesBack = "cash, exact"},
        {.name = "the same sale returned again", .lines = counter, .pays = {{"现金", "113"}},
         .refusal = "商品［C01-剪发］退货数量超出原单据可退数量（0）。", .takesBack = "cash, exact"},
        {.name = "part of a sale returned", .lines = {{nullptr, "S01", "2"}}, .pays = {{"现金", "25"}},
         .takesBack = "cash, over: the change"},
        {.name = "the rest of it returned", .lines = {{nullptr, "C01", "1"}}, .pays = {{"现金", "88"}},
         .takesBack = "cash, over: the change"},
        {.name = "and nothing more", .lines = {{nullptr, "S01", "2"}}, .pays = {{"现金", "25"}},
         .refusal = "商品［S01-洗发水］退货数量超出原单据可退数量（0）。", .takesBack = "cash, over: the change"},
        {.name = "a card sale returned to the card", .lines = counter, .card = true, .pays = {{"储值卡", "113"}},
         .takesBack = "card alone"},
        // The warehouse: a bill keeps its own, a return's goods go back where they left.
        {.name = "a sale out of the second warehouse", .lines = counter, .pays = {{"现金", "113"}}, .warehouse = "W9"},
        {.name = "its return, the list turned to the first", .lines = counter, .pays = {{"现金", "113"}},
         .takesBack = "a sale out of the second warehouse", .warehouse = "W1"},
    };
    runTable(rows);
}

// The card's own refusals at the save: a card barred from paying typed after the card's payment,
// and a return that would take back a consumption credit already spent.
TEST_P(CheckoutTable, ACardBarredFromPayingOrTakenBelowZeroByAReturnIsRefused)
{
    c().exec(S("UPDATE MMAisSet SET FConsumeAddRule = '启用', FConsumeAddOption = '单品计算'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("UPDATE ICGoods_Stock SET FConsumeAddRate = 0.1 WHERE FIncode = 'C01'"));
    c().exec(S("UPDATE MMCard SET FMoney = 20, FConsumeAddFlag = TRUE WHERE FCardNo = '8001'"));
    const std::vector<Line> counter{{nullptr, "C01", "1"}, {nullptr, "S01", "2"}};
    const Row rows[] = {
        {.name = "a barred card typed after the card's payment", .lines = {{nullptr, "S01", "2"}}, .card = true,
         .pays = {{"储值卡", "20"}, {"现金", "5"}}, .refusal = "本卡不能用于结算，其“减值”属性被禁止。", .laterCard = "8002"},
        {.name = "a sale credits the card a tenth of the haircut", .lines = counter, .card = true, .pays = {{"现金", "113"}},
         .credit = "8.8"},
        {.name = "the card spent", .lines = {{nullptr, "S01", "4"}}, .card = true, .pays = {{"储值卡", "28.8"}, {"现金", "21.2"}}},
        {.name = "the sale returned would take the spent credit back", .lines = counter, .card = true,
         .pays = {{"现金", "113"}},
         .refusal = "存入会员卡表失败！\r\n会员卡［8001］储值金额为：0.00，扣回消费储值8.80后将小于零，不能退单！",
         .takesBack = "a sale credits the card a tenth of the haircut"},
    };
    runTable(rows);
}

// A free line taken back on the board, the returned lines kept: the counter-line refunds nothing at
// the checkout, whether the whole line or part of it comes back, and the goods return to stock.
TEST_P(CheckoutTable, AFreeLineReturnedOnTheBoardRefundsNothingAtTheCheckout)
{
    deskF9WithOneLine("赠单", "0");
    onTheBoard([](FrmPos& board, test::DialogScript& s) { takeBack(board, s, "3"); });
    expectOneCounterLineAtNoPrice();
    const Row rows[] = {{.name = "a free line, three of four returned on the board",
                         .lines = {{.desk = "F9", .code = "S01", .qty = "4", .price = "12.5", .kind = "赠单", .onBoard = true,
                                    .returned = "3"}}}};
    runTable(rows);
    EXPECT_EQ(value(S("SELECT FIamt FROM ICSales ORDER BY FSerialNum DESC")), Decimal());
}

// Three of four paid lines taken back on the board (the counter-line kept, priced), then the line
// given free: the goods taken back were never paid for, so the checkout pays nothing back.
TEST_P(CheckoutTable, ALineGivenFreeAfterAPartReturnRefundsNothingAtTheCheckout)
{
    deskF9WithOneLine("加单", "50");
    ASSERT_TRUE(G().KeepReturnedLines);
    onTheBoard([this](FrmPos& board, test::DialogScript& s) {
        takeBack(board, s, "3");
        EXPECT_EQ(value(S("SELECT FSnprc FROM ICSalesingDetail WHERE 类型 = '退单'")), D("12.5"));
        // The line of four chosen again (the refreshed list may put the counter-line first).
        board.ShowDeskInfo(S("F9"));
        for (int r = 0; r < board.detailGrid()->rowCount(); ++r)
            if (board.detailGrid()->item(r, ColQty) && board.detailGrid()->item(r, ColQty)->text().startsWith(u'4'))
                board.detailGrid()->setCurrentCell(r, ColName);
        s.message(S("确认要赠单吗？"), ui::Answer::Yes);
        s.form(test::answer([](DlgPosSet& d) { test::type(d, 1, S("老客")); }));
        board.handleKey(Qt::Key_F8, Qt::NoModifier);
    });
    expectOneCounterLineAtNoPrice();
    EXPECT_EQ(value(S("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'f1' AND 类型 = '赠单'")), D("1"));
    const Row rows[] = {{.name = "a paid line partly returned on the board, then given free",
                         .lines = {{.desk = "F9", .code = "S01", .qty = "4", .price = "12.5", .kind = "赠单", .onBoard = true,
                                    .returned = "3"}}}};
    runTable(rows);
    EXPECT_EQ(value(S("SELECT FIamt FROM ICSales ORDER BY FSerialNum DESC")), Decimal());
}

SALON_ENGINE_TESTS(CheckoutTable);
