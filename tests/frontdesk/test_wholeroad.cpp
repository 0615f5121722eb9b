// The front desk's whole day on one account set: a shift opened, a member and a walk-in guest
// registered, their consumption taken (a gift and a return among it), the two desks grouped and
// checked out in one sales bill paid part by stored-value card and part in cash, the desks closed
// and the shift handed over; then every row the day wrote is checked.
#include "aisconnection.h"
#include "boardcommands.h"
#include "cardissue.h"
#include "deskboard.h"
#include "deskboardcommands.h"
#include "deskcommands.h"
#include "deskdialog.h"
#include "boardfixture.h"
#include "deskfixture.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "dlgdeskhzfz.h"
#include "dlgposset.h"
#include "dlgsltjzdesk.h"
#include "enginetest.h"
#include "frmjb.h"
#include "frmpos.h"
#include "frmsales.h"
#include "printer.h"
#include "salesconnect.h"
#include "shift.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using namespace salon::test;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kShift = S("202612170000001");
const QString kCard = S("0000000008");

// Types into a box of the input dialog as the cashier does.
// The input dialog of kind 加单: the item looked up by its code, the quantity, OK.
std::function<int(QDialog&)> addItem(const char* code, const char* qty)
{
    return [code, qty](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        type(d, AddField::Code, S(code));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        type(d, AddField::Qty, S(qty));
        d.pressOk();
        return d.result();
    };
}

// Rows as one text: each row "a|b|c" (amounts as plain decimals) on its own line, the lines sorted.
std::string lines(QStringList rows)
{
    rows.sort();
    return rows.join(u'\n').toStdString();
}

// Every row of a query as lines().
std::string rows(Connection& c, const QString& sql, const QVariantList& binds = {})
{
    const Recordset r = c.query(sql, binds);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int col = 0; col < r.columnCount(); ++col) {
            const QVariant v = r.at(i, col);
            const auto d = v.typeId() == QMetaType::QString ? std::nullopt : Decimal::parse(v.toString());
            cells << (d ? d->toString() : variantText(v));
        }
        out << cells.join(u'|');
    }
    return lines(out);
}

} // namespace

class WholeRoad : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Connection& c = this->c();
        G().PosNo = S("01");
        G().StorageNo = S("W1");
        G().OperatorNo = S("E01");
        const struct {
            const char* column;
            QVariant value;
        } settings[] = {{"FCurrPeriod", 202612},       {"FDecimalYSJE", 2},           {"FSnprcType", S("折扣")},
                        {"FRebateOption", S("整单折扣")}, {"FRebateRule", S("手工输入")},   {"抹零规则", S("自动抹零")},
                        {"抹零", 1},                     {"FDefauleSK_Opt", S("现金")},   {"FClientLED_Rule", S("不启用")},
                        {"FSalesPrintFlag", S("不打印")}, {"读卡规则", S("允许键盘输入")},
                        // The return comes within the hour its line was added, so no return password is due
                        // however slowly the test runs (a new set asks it after 0 minutes).
                        {"退单允许时间", 60}};
        for (const auto& s : settings) c.exec(S("UPDATE MMAisSet SET %1 = ?").arg(S(s.column)), {s.value});
        ASSERT_TRUE(LoadAisSettings());
        c.exec(S("DELETE FROM MMPos WHERE FPosNo = '01'"));
        c.exec(S("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', '前台一', 'XF-01-202612170000')"));
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W1', '总仓', 'N')"));
        c.exec(S("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅')"));
        // A service and a stocked goods item: 10 bottles at a cost of 4.
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FAvgInprc, FGoodsPropertyNo, FRebateFlag, "
                 "FRebateLowSet, FQty, FIamt) VALUES ('C01', '剪发', '次', 88, 0, 0, 2, '启用', 80, 0, 0), "
                 "('S01', '洗发水', '瓶', 12.5, 4, 4, 1, '启用', 80, 10, 40)"));
        c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('S01', 'W1', 10, 40)"));

        // The member's stored-value card, sold in the back office before the day began.
        c.exec(S("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty) VALUES ('01', '金卡', '会员卡')"));
        cards::CardInitBill init;
        init.period = 202612;
        init.date = init.validFrom = S("2026-12-16");
        init.beginNo = init.endNo = kCard;
        init.count = S("1");
        init.maker = S("Boss");
        init.cardLength = 10;
        ASSERT_TRUE(cards::PostCardInit(c, init).ok);
        cards::CardSaleBill sale;
        sale.period = 202612;
        sale.date = sale.beginDate = S("2026-12-16");
        sale.cardNo = sale.endCardNo = kCard;
        sale.cardTypeNo = S("01");
        sale.memberNo = S("M01");
        sale.memberName = S("李四");
        sale.sex = S("男");
        sale.stored = sale.cash = Decimal::fromInt(300);
        sale.maker = S("Boss");
        sale.addFlag = sale.decFlag = true;
        sale.cardLength = 10;
        const cards::CardSaleOutcome sold = cards::PostCardSale(c, sale);
        ASSERT_TRUE(sold.ok) << sold.message.toStdString();

        // The front-desk login opens the shift with a float of 100.
        ASSERT_EQ(OpenShift(c, kShift, S("01"), S("E01"), S("Ann"), Decimal::fromInt(100), S("2026-12-17 08:00")), QString());
        G().ShiftInfo.ShiftId = kShift;

        RegisterDeskBoardCommands();
        RegisterCheckoutCommands();
        savedHook_ = CheckoutBillHook();
        ConnectSalesForm();
    }
    void TearDown() override
    {
        if (savedHook_) CheckoutBillHook() = savedHook_;
        SetCancelBillWriter(nullptr);
        BoardFixture::TearDown();
    }
    std::string table(const char* sql) { return rows(c(), S(sql), {}); }

    // Makes the line of an item on a tag the board's current line.
    static void chooseLine(FrmPos& board, const QString& tag, const QString& name)
    {
        board.ShowDeskInfo(tag);
        QTableWidget* grid = board.detailGrid();
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, ColName) && grid->item(row, ColName)->text() == name) {
                grid->setCurrentCell(row, ColName);
                return;
            }
        ADD_FAILURE() << "no line " << name.toStdString() << " on " << tag.toStdString();
    }

    CheckoutBillOpener savedHook_;
};

TEST_P(WholeRoad, ADayAtTheFrontDeskFromRegistrationToHandover)
{
    print::PrintCapture capture;  // the add-on tickets, on this workstation's receipt printer
    print::WorkstationPrinters printers;
    printers.receiptPrinter = S("/dev/usb/lp0");
    ASSERT_TRUE(printers.save());
    DialogScript s;
    auto board = openBoard();
    ASSERT_TRUE(board);

    // A walk-in guest takes the proposed number; the line dialog follows at once: a haircut and two bottles.
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        EXPECT_EQ(d.box(0)->text(), S("001"));
        d.pressOk();
        return d.result();
    });
    s.form(addItem("C01", "1"));
    s.form(addItem("S01", "2"));
    s.form(cancelForm);
    QTest::keyClick(board.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
    ASSERT_TRUE(s.finished());
    const QString walkIn = S("001");
    ASSERT_EQ(board->selectedTag(), walkIn);

    // The member comes with the card as the tag's number, then a haircut and a bottle on the tag.
    ASSERT_TRUE(RegisterGuest(c(), ProgramWorkContext(), {S("会员"), kCard, S("李四"), S("男"), S("大厅"), {}}).ok);
    board->refreshBoard();
    board->ShowDeskInfo(kCard);
    s.form(addItem("C01", "1"));
    s.form(addItem("S01", "1"));
    s.form(cancelForm);
    QTest::keyClick(board.get(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(s.finished());

    // The member's bottle is given free; the walk-in brings one bottle back.
    chooseLine(*board, kCard, S("洗发水"));
    s.message(S("确认要赠单吗？"), ui::Answer::Yes);
    s.form(password({}));  // a new account set asks the gift password, which is blank
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        type(d, 1, S("老客"));
        d.pressOk();
        return d.result();
    });
    board->handleKey(Qt::Key_F8, Qt::NoModifier);
    ASSERT_TRUE(s.finished());
    chooseLine(*board, walkIn, S("洗发水"));
    s.message(S("确认要退单吗？"), ui::Answer::Yes);
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        type(d, 0, S("1"));
        d.pressOk();
        return d.result();
    });
    QTest::keyClick(board.get(), Qt::Key_Minus, Qt::KeypadModifier);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(table("SELECT 台号, FIncode, FQty, FIamt, 类型, 状态 FROM ICSalesingDetail ORDER BY 台号, FIncode"),
              lines({S("0000000008|C01|1|88|加单|"), S("0000000008|S01|1|0|赠单|"), S("001|C01|1|88|加单|"),
                           S("001|S01|1|12.5|加单|")}));

    // The two desks become one group.
    board->ShowDeskInfo(walkIn);
    s.form([&](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        for (const QString& tag : {walkIn, kCard}) {
            d.entry()->setText(tag);
            QTest::keyClick(d.entry(), Qt::Key_Return);
        }
        d.pressOk();
        return d.result();
    });
    board->handleKey(Qt::Key_F2, Qt::NoModifier);
    ASSERT_TRUE(s.finished());
    ASSERT_FALSE(DeskGroupArgs().GroupId.isEmpty());

    // Checkout of the group in one bill: 188.50, the half dropped, 100 from the card and 88 in cash.
    board->ShowDeskInfo(walkIn);
    QString billNo;
    s.form(answer([&](DlgPosSet& d) { type(d, 0, walkIn); }));  // the tag to check out
    s.form([&](QDialog& dialog) {
        auto& d = test::as<dlgSltJZDesk>(dialog);
        d.commandClick(0);  // 选择组-
        EXPECT_EQ(d.keptTags(), (QStringList{walkIn, kCard}));
        d.commandClick(1);  // 结帐+
        return d.result();
    });
    s.form([&](QDialog& dialog) {
        auto& f = test::as<FrmSales>(dialog);
        billNo = f.text(S("单据号"));
        EXPECT_EQ(f.draft().calc.lines.size(), 4);
        EXPECT_TRUE(f.readCard(kCard));
        f.setWay(PayCard, true);
        f.setWayAmount(PayCard, Decimal::fromInt(100));
        f.setWay(PayCash, true);
        s.message(S("保存成功！"));
        EXPECT_TRUE(f.save());
        return int(QDialog::Accepted);
    });
    s.form(password({}));  // the card's password, asked while the card is read: blank on a new card
    board->handleKey(Qt::Key_F5, Qt::NoModifier);
    ASSERT_TRUE(s.finished()) << (s.shownMessages.isEmpty() ? std::string() : s.shownMessages.last().text.toStdString());
    EXPECT_EQ(DeskCheckoutArgs().Result, S("OK"));
    EXPECT_EQ(billNo, S("XF-01-202612170001"));

    // The handover: the totals shown, the question, the end of the front desk.
    s.form([](QDialog& dialog) {
        auto field = [&](int i) { return dialog.findChild<QLineEdit*>(S("txtField_%1").arg(i))->text(); };
        EXPECT_EQ(field(3), S("188.50"));  // due, with the dropped half
        EXPECT_EQ(field(19), S("0.50"));
        EXPECT_EQ(field(4), S("88.00"));
        EXPECT_EQ(field(5), S("100.00"));
        EXPECT_EQ(field(7), S("0.00"));
        EXPECT_EQ(field(12), S("188.00"));  // cash and float
        EXPECT_EQ(field(13), S("2"));
        EXPECT_EQ(field(15), S("2"));
        dialog.findChild<QLineEdit*>(S("txtField_2"))->setText(S("2026-12-17 18:00"));
        // SALON_SCREENSHOTS=<dir> keeps a picture of the handover window for the documentation.
        const QString pictures = test::ScreenshotFolder();
        if (!pictures.isEmpty() && GetParam() == Engine::SQLite) {
            dialog.show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog.grab().save(pictures + S("/handover.png")));
        }
        static_cast<frmJB&>(dialog).commandClick(0);
        return dialog.result();
    });
    s.message(S("确认交班吗？"), ui::Answer::Yes);
    s.message(S("系统将自动退出，请重新登录！"));
    board->handleKey(Qt::Key_End, Qt::NoModifier);
    ASSERT_TRUE(s.finished());
    EXPECT_FALSE(board->isVisible());

    // ---- Every row the day wrote ----
    const QVariantList bill{billNo};
    EXPECT_EQ(table("SELECT 台号 FROM MMDesk"), "");
    EXPECT_EQ(table("SELECT FGUID FROM ICSalesingDetail"), "");
    EXPECT_EQ(table("SELECT 台号, 操作, 人数, 属性, 班次ID FROM IC人数"),
              lines({S("0000000008|来客|1|大厅|") + kShift, S("0000000008|结帐|1|大厅|") + kShift, S("001|来客|1||") + kShift,
                           S("001|结帐|1||") + kShift}));
    EXPECT_EQ(rows(c(), S("SELECT FGroup, FNum, 台号, FCardNo, FClientNo, FIamt, FSamt, FRebateRate, 抹零, FCashGathering, FCardGathering, "
                          "FPosNo, FStorageNo, 班次ID FROM ICSales")),
              lines({S("消费|") + billNo + S("|001|0000000008|M01|188.5|188.5|100|0.5|88|100|01|W1|") + kShift}));
    EXPECT_EQ(rows(c(), S("SELECT 台号, FIncode, FQty, FSnprc, FIamt, FInprc, 类型, FStorageNo FROM ICSalesDetail WHERE FNum = ? "
                          "ORDER BY 台号, FIncode"),
                   bill),
              lines({S("0000000008|C01|1|88|88|0|加单|W1"), S("0000000008|S01|1|0|0|4|赠单|W1"), S("001|C01|1|88|88|0|加单|W1"),
                           S("001|S01|1|12.5|12.5|4|加单|W1")}));
    EXPECT_EQ(rows(c(), S("SELECT 台号 FROM ICSalesDesk WHERE FNum = ? ORDER BY 台号"), bill),
              lines({S("0000000008"), S("001")}));
    EXPECT_EQ(rows(c(), S("SELECT FGroup, FAmount, FCardNo, FNum0 FROM CAGathering WHERE 班次ID = ? ORDER BY FSerialNum"), {kShift}),
              lines({S("应收|188|0000000008|") + billNo, S("现金|-88|0000000008|") + billNo,
                           S("储值卡|-100|0000000008|") + billNo}));
    // The card's bills: the sale's top-up, then the bill's payment beside the balance it found.
    EXPECT_EQ(table("SELECT FGroup, FAddMoney, FCardNo, FMoney FROM ICCardAdd"),
              lines({S("充|300|0000000008|0"), S("减|-100|0000000008|300")}));
    EXPECT_EQ(table("SELECT FMoney FROM MMCard"), lines({S("200")}));
    // Two bottles left the shelf: the one sold and the one given.
    EXPECT_EQ(table("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'S01'"), lines({S("8|32")}));
    EXPECT_EQ(table("SELECT FQty, FIamt FROM ICGoods_Stock WHERE FIncode = 'S01'"), lines({S("8|32")}));
    EXPECT_EQ(table("SELECT FEndDate, 备用金, FYS_JE, 抹零, FCashGathering, FCardGathering, FQDGathering, FJQGathering, FJZGathering, "
                    "FXYGathering, FCashJS_JE, 未结帐金额, 来客人数, 退客人数, 结帐人数, 未结帐人数, 人均消费额 FROM IC班次"),
              lines({S("2026-12-17 18:00|100|188.5|0.5|88|100|0|0|0|0|188|0|2|0|2|0|94.25")}));
    EXPECT_EQ(table("SELECT 班次ID, FBillNo FROM MMPos"), lines({S("|") + billNo}));
    EXPECT_EQ(table("SELECT FClientSN FROM MMAisSet"), lines({S("2")}));  // the walk-in took number 1
    EXPECT_EQ(capture.rawJobs.size(), 4);  // one add-on ticket per line added
}

// The checkout dialog's bill and the closing of its desks are one transaction: when the desks
// cannot be closed after the bill's rows were written, neither the bill nor a closed desk is left,
// the desks stay held for this checkout, and the next try stores both.
TEST_P(WholeRoad, ACheckoutWhoseDesksCannotBeClosedLeavesNoBillAndTheNextTryStoresBoth)
{
    for (const char* tag : {"001", "002"}) insertDesk(c(), {S(tag), S("女"), S("大厅"), S("G1")});
    for (const char* tag : {"001", "002"}) {
        LineRow l{S("g") + S(tag), S(tag)};
        l.incode = S("S01");
        l.price = l.amount = S("12.5");
        insertLine(c(), l);
    }
    const auto footprint = [&] {
        return table("SELECT 'bill', FNum FROM ICSales UNION ALL SELECT 'receipt', FNum0 FROM CAGathering "
                     "UNION ALL SELECT 'desk', 台号 || '/' || 锁定 FROM MMDesk UNION ALL SELECT 'line', FGUID FROM ICSalesingDetail "
                     "UNION ALL SELECT 'count', 台号 FROM IC人数 UNION ALL SELECT 'stock', CAST(FQty AS VARCHAR(20)) FROM ICStorage");
    };
    DialogScript s;
    // The sales bill of the checkout, paid in cash; true when it was saved.
    const auto payCash = [&](bool expectSaved) {
        return [&s, expectSaved](QDialog& dialog) {
            auto& f = test::as<FrmSales>(dialog);
            EXPECT_EQ(f.draft().calc.lines.size(), 2);
            f.setWay(PayCash, true);
            s.message(expectSaved ? S("保存成功！") : QString());
            EXPECT_EQ(f.save(), expectSaved);
            return int(expectSaved ? QDialog::Accepted : QDialog::Rejected);
        };
    };

    DeskCheckoutArgs() = {QString(), S("001")};
    dlgSltJZDesk dialog;
    dialog.load();
    ASSERT_EQ(DeskCheckoutArgs().Result, QString());
    dialog.commandClick(0);  // the group
    ASSERT_EQ(dialog.keptTags(), (QStringList{S("001"), S("002")}));
    const std::string before = footprint();

    // The head counts of the closing cannot be written: the whole posting goes back.
    c().exec(S("ALTER TABLE IC人数 RENAME TO IC人数_away"));
    s.form(payCash(false));
    dialog.commandClick(1);
    ASSERT_TRUE(s.finished());
    EXPECT_FALSE(c().inTransaction());
    c().exec(S("ALTER TABLE IC人数_away RENAME TO IC人数"));
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(DeskCheckoutArgs().Result, QString());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk WHERE 锁定 = '锁定' AND 标记 = ?"), {dialog.checkoutMark()}).toInt(), 2);

    // Tried again: the bill and the closed desks together.
    s.form(payCash(true));
    dialog.commandClick(1);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(DeskCheckoutArgs().Result, S("OK"));
    EXPECT_EQ(table("SELECT FNum, FIamt FROM ICSales"), lines({S("XF-01-202612170001|25")}));
    EXPECT_EQ(table("SELECT COUNT(*) FROM MMDesk"), lines({S("0")}));
    EXPECT_EQ(table("SELECT COUNT(*) FROM ICSalesingDetail"), lines({S("0")}));
    EXPECT_EQ(table("SELECT 台号, 操作 FROM IC人数"), lines({S("001|结帐"), S("002|结帐")}));
}

SALON_ENGINE_TESTS(WholeRoad);
