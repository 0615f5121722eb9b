/*
 * Posts card initialisation bills and card sales and then reads back every table a posting
 * touches: bills, cards, members, top-ups and receipts. The two bill builders of the fixture give
 * complete bills, of which a test changes only the fields it is about. Many counts include the
 * three cards the data fixture already holds. Failures are checked by what is left behind, since a
 * posting writes all its rows or none. The arithmetic of card ranges is also tested alone, without
 * a database.
 */
#include "carddatafixture.h"
#include "cardissue.h"

#include <latch>
#include <thread>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class CardIssue : public test::CardDataFixture {
protected:
    Connection& c() { return AisConnection(); }
    int count(const QString& sql, const QVariantList& binds = {}) { return c().scalar(sql, binds).toInt(); }

    // The count "5" is simply the text stored on the bill. It does not bound the range: the wide
    // range below creates 2591 cards with the same value.
    CardInitBill initBill(const QString& begin, const QString& end, int len = 6, const QString& filter = {})
    {
        CardInitBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.beginNo = begin;
        b.endNo = end;
        b.count = S("5");
        b.validFrom = S("2026-12-16");
        b.maker = S("王五");
        b.cardLength = len;
        b.filterItems = CardNoFilterItems(filter);
        return b;
    }

    // Describes the sale of one card to a new member: the first and the last card number are the
    // same, and newMember keeps its default. Under that default a member number that already
    // exists makes the posting fail, so a test that sells to a known member has to set it to
    // false.
    CardSaleBill saleBill(const QString& card, const QString& member)
    {
        CardSaleBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.cardNo = b.endCardNo = card;
        b.cardTypeNo = S("01");
        b.beginDate = S("2026-12-16");
        b.note = S("新卡");
        b.memberNo = member;
        b.memberName = S("李四");
        b.sex = S("男");
        b.price = Decimal::fromInt(100);
        b.stored = Decimal::fromInt(500);
        b.cumulative = Decimal::fromInt(20);
        b.cash = Decimal::fromInt(60);
        b.count = 1;
        b.maker = S("王五");
        b.shiftId = S("202612160000001");
        b.addFlag = b.rebateFlag = true;
        b.cardLength = 10;
        return b;
    }
};

TEST_P(CardIssue, InitialisationCreatesTheRangeForSale)
{
    AisUse use(false);
    // This card lies inside the range posted below. 98 to 102, padded to six digits, gives five
    // numbers, of which one is skipped and four are created.
    c().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('000100', '使用')"));
    int calls = 0;
    const CardInitOutcome r = PostCardInit(c(), initBill(S("98"), S("102")), [&](qint64, qint64) { ++calls; });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.created, 4);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_GE(calls, 1);
    // The two patterns cover 000098 and 000099 as well as 000100 to 000102, and leave out the
    // fixture's ten-digit cards.
    Recordset cards = c().query(S("SELECT * FROM MMCard WHERE FCardNo LIKE '0001%' OR FCardNo LIKE '00009%' ORDER BY FCardNo"));
    QStringList numbers;
    for (int i = 0; i < cards.rowCount(); ++i) {
        cards.setPosition(i);
        numbers << cards.text(S("FCardNo"));
        if (cards.text(S("FCardNo")) == u"000100") continue;  // the card that existed stays as it was
        EXPECT_EQ(cards.text(S("FCardState")), CardState::ForSale);
        // A new card has no maximum yet, which is Null, while its balance is a real 0.
        EXPECT_TRUE(cards.isNull(S("FMaxMoney")));
        EXPECT_EQ(cards.decimal(S("FMoney")), Decimal());
        EXPECT_EQ(cards.text(S("FClientNo")), QString());
        EXPECT_EQ(cards.text(S("FBeginDate")), S("2026-12-16"));
        EXPECT_TRUE(VerifyCardPassword(QString(), cards.text(S("FPassWord"))));
        EXPECT_FALSE(cards.text(S("FPassWord")).isEmpty());  // stored through the password helper
    }
    EXPECT_EQ(numbers, (QStringList{S("000098"), S("000099"), S("000100"), S("000101"), S("000102")}));
    EXPECT_EQ(c().scalar(S("SELECT FCardState FROM MMCard WHERE FCardNo = '000100'")).toString(), CardState::InUse);

    Recordset bill = c().query(S("SELECT * FROM ICCardInit"));
    ASSERT_EQ(bill.rowCount(), 1);
    EXPECT_EQ(bill.text(S("FGroup")), S("初始"));
    EXPECT_EQ(bill.text(S("FNum")), QString::number(r.number));
    // The bill keeps the count entered on it, 5, although only four cards were created.
    EXPECT_EQ(bill.integer(S("FCount")), 5);
    EXPECT_TRUE(bill.isNull(S("FSnprc")));
    EXPECT_EQ(bill.text(S("F制单人")), S("王五"));
    // The group's counters must stand one past the numbers this bill used, or the next bill would
    // be offered a number already taken.
    EXPECT_EQ(count(S("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = '卡初始单' AND FGroup = '初始'")), r.serial + 1);
    EXPECT_EQ(count(S("SELECT FNumNext FROM MMBillGroup WHERE FBillType = '卡初始单' AND FGroup = '初始'")), r.number + 1);
}

TEST_P(CardIssue, InitialisationWithoutCardsSavesTheBillAlone)
{
    AisUse use(false);
    struct Case {
        const char *begin, *end, *filter;
    };
    // Each case leaves no card to create, for a different reason, and still counts as a success.
    // The item after the comma in "4," is empty, and an empty text is part of every number.
    const Case cases[] = {
        {"98", "102", "4,"},  // an empty item forbids every number
        {"102", "98", ""},    // end below begin
        {"98", "", ""},       // empty end
        {"99", "99", "9"},    // every number filtered
        {"12", "12", ""},     // every number is a card already
    };
    c().exec(S("INSERT INTO MMCard (FCardNo) VALUES ('000012')"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.begin);
        const CardInitOutcome r = PostCardInit(c(), initBill(S(k.begin), S(k.end), 6, S(k.filter)));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.created, 0);
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit")), 5);
    // The fixture's three cards and 000012 are all there is; the five bills added none.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard")), 4);
    // A range of any size is created whole: 30000 numbers, of which the filter keeps those without
    // an odd digit but 9.
    const CardInitOutcome big = PostCardInit(c(), initBill(S("100001"), S("130000"), 6, S("1,3,5,7")));
    ASSERT_TRUE(big.ok) << big.message.toStdString();
    EXPECT_EQ(big.created, CardRangeCount(S("100001"), S("130000"), 6, CardNoFilterItems(S("1,3,5,7"))));
    EXPECT_EQ(big.created, 0);  // every number begins with 1
    const CardInitOutcome wide = PostCardInit(c(), initBill(S("200001"), S("229999"), 6, S("1,3,5,7")));
    ASSERT_TRUE(wide.ok) << wide.message.toStdString();
    // The first two digits leave 20 and 22, and each of the other four has six choices: 2 x 6 x 6
    // x 6 x 6 = 2592. Less 200000, which lies below the range, that is 2591.
    EXPECT_EQ(wide.created, 2591);  // 20 or 22, then four digits of 0 2 4 6 8 9; not 200000
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardNo BETWEEN '200001' AND '229999'")), 2591);
    // Five bills from the cases and the two large ranges. The first of those created no card, but
    // its bill is stored too.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit")), 7);
    // A filter keeps only the numbers without its parts.
    const CardInitOutcome r = PostCardInit(c(), initBill(S("40"), S("52"), 4, S("4, 13")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // 0040 to 0049 all hold a 4, which leaves the last three numbers of the range.
    EXPECT_EQ(r.created, 3);  // 0050 0051 0052: the others hold a 4 or 13
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardNo IN ('0050', '0051', '0052')")), 3);
}

// The count of a range, worked out digit by digit, is the count a walk over the range gives.
TEST(CardRange, CountIsTheCountOfTheWalk)
{
    // The cases mix the ways a digit count can go wrong: numbers longer than the padding, such as
    // 123456 at length 2, padding zeros that a filter matches, and items that overlap, such as 99,
    // 9 and 919, where a number must be left out only once. From 1 to 20 the filter "4" drops 004
    // and 014 and leaves 18.
    const struct {
        const char *begin, *end;
        int length;
        const char* filter;
    } cases[] = {
        {"1", "20", 3, ""},       {"1", "20", 3, "4"},      {"1", "20", 3, "4,1"},     {"1", "20", 3, "4,"},
        {"0", "0", 0, ""},        {"0", "1234", 0, "4"},    {"7", "123456", 2, "13,4"}, {"98", "102", 6, "0"},
        {"95", "12000", 3, "99,9,919"}, {"1", "99999", 4, "00"}, {"500", "400", 3, ""},   {"5", "", 3, ""},
        {"1", "30000", 5, "x,4"}, {"990", "1010", 3, "10"}, {"0", "5000", 2, "121,212,1"},
    };
    for (const auto& k : cases) {
        const QStringList items = CardNoFilterItems(S(k.filter));
        qint64 walked = 0;
        // The callback returns true each time, so the walk goes on to the end of the range and
        // walked holds the full count.
        ForEachCardNumber(S(k.begin), S(k.end), k.length, items, [&](const QString&) { return ++walked > 0; });
        EXPECT_EQ(CardRangeCount(S(k.begin), S(k.end), k.length, items), walked)
            << k.begin << "-" << k.end << " len " << k.length << " filter " << k.filter;
    }
    // Numbers the walk could never reach are counted all the same.
    EXPECT_EQ(CardRangeCount(S("1"), S("9999999999"), 10, {}), Q_INT64_C(9999999999));
    // Ten places with nine digits allowed in each, and 0000000000 is part of the range. The result
    // is beyond 32 bits, hence the 64-bit count.
    EXPECT_EQ(CardRangeCount(S("0"), S("9999999999"), 10, {S("4")}), Q_INT64_C(3486784401));  // 9^10
}

TEST_P(CardIssue, InitialisationFailureOtherThanDuplicateUndoesEverything)
{
    AisUse use(false);
    // The last number outgrows the card number column: a refusal that is no duplicate.
    const CardInitOutcome r = PostCardInit(c(), initBill(S("9999999998"), S("10000000000"), 10));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(S("存入会员卡表失败！\r\n"))) << r.message.toStdString();
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardNo LIKE '99999%'")), 0);
    EXPECT_EQ(TransactionState(), S("ROLL"));
}

TEST_P(CardIssue, BillNumbersTakenElsewhereAreRenumberedOnce)
{
    AisUse use(false);
    // These bills are written without moving the group's counters, as if another workstation had
    // taken the numbers. The highest serial is 7 and the highest number 11, so the posting has to
    // settle on 8 and 12.
    c().exec(S("INSERT INTO ICCardInit (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202612, '初始', '1')"));
    c().exec(S("INSERT INTO ICCardInit (FSerialNum, FPeriod, FGroup, FNum) VALUES (7, 202612, '初始', '11')"));
    const CardInitOutcome r = PostCardInit(c(), initBill(S("5"), S("6")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.serial, 8);
    EXPECT_EQ(r.number, 12);
    // The counter follows the new number as well, so the next bill starts at 13 and does not meet
    // the same clash.
    EXPECT_EQ(count(S("SELECT FNumNext FROM MMBillGroup WHERE FBillType = '卡初始单' AND FGroup = '初始'")), 13);
}

TEST_P(CardIssue, SalePostsBillMemberCardTopUpAndReceipts)
{
    AisUse use(false);
    struct Case {
        int stored, cash;
        int topUps, cashRows;
    };
    // An amount of 0 leaves out its row: without a stored value there is no top-up, and without
    // cash no cash receipt. The 应收 row for the price is expected in all three cases.
    const Case cases[] = {{500, 60, 1, 1}, {0, 60, 0, 1}, {500, 0, 1, 0}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored * 1000 + k.cash);
        // n is raised only on the next line, so card and member share it: 0000000210 goes with
        // N000, 0000000211 with N001.
        const QString card = S("00000002") + QString::number(10 + n);
        const QString member = S("N00") + QString::number(n++);
        // The card starts with small amounts of its own, so that adding to them can be told from
        // overwriting them.
        c().exec(S("INSERT INTO MMCard (FCardNo, FMoney, FSumAddMoney, FCardState) VALUES (?, 5, 1, '待售')"), {card});
        CardSaleBill b = saleBill(card, member);
        b.stored = Decimal::fromInt(k.stored);
        b.cash = Decimal::fromInt(k.cash);
        const CardSaleOutcome r = PostCardSale(c(), b);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.sold, QStringList{card});

        Recordset row;
        ASSERT_EQ(LookUpCard(c(), card, &row), CardLookup::Sold);
        EXPECT_EQ(row.text(S("FCardState")), CardState::InUse);
        EXPECT_EQ(row.text(S("FClientName")), S("李四"));
        EXPECT_EQ(row.decimal(S("FMoney")), Decimal::fromInt(5 + k.stored));
        // The cumulative amount grows by the stored value and by the bill's cumulative part: 1 +
        // 500 + 20 = 521, or 21 when nothing is stored. The balance takes the stored value only, 5
        // + 500 = 505.
        EXPECT_EQ(row.decimal(S("FSumAddMoney")), Decimal::fromInt(1 + k.stored + 20));
        EXPECT_TRUE(row.boolean(S("FAddFlag")));
        EXPECT_FALSE(row.boolean(S("FSumMarkFlag")));
        EXPECT_EQ(row.text(S("FCardTypeNo")), S("01"));
        EXPECT_EQ(row.text(S("FEndDate")), QString());

        EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardSend WHERE FSerialNum = ? AND FClientNo = ?"), {r.serial, member}), 1);
        // The bill gives no birthday, and that has to arrive as Null and not as an empty date.
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMClient WHERE FNo = ? AND FFlag = 'Y' AND FBirthday IS NULL"), {member}), 1);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardAdd WHERE FCardNo = ? AND FGroup = '充' AND FAddMoney = 500 AND "
                          "FNote = '卡销售 - 充值'"),
                        {card}),
                  k.topUps);
        Recordset owed = c().query(S("SELECT * FROM CAGathering WHERE FCardNo = ? AND FGroup = '应收'"), {card});
        ASSERT_EQ(owed.rowCount(), 1);
        EXPECT_EQ(owed.decimal(S("FAmount")), Decimal::fromInt(100));
        // The receipt points back to its sale by the bill's serial and the group 销.
        EXPECT_EQ(owed.integer(S("FSerialNum0")), r.serial);
        EXPECT_EQ(owed.text(S("FGroup0")), S("销"));
        EXPECT_EQ(owed.text(S("FNote")), S("销售会员卡［") + card + S("］，实收金额：100"));
        EXPECT_EQ(owed.text(S("班次ID")), S("202612160000001"));
        Recordset paid = c().query(S("SELECT * FROM CAGathering WHERE FCardNo = ? AND FGroup = '现金'"), {card});
        ASSERT_EQ(paid.rowCount(), k.cashRows);
        if (k.cashRows) {
            // Cash received is booked with the opposite sign to the amount owed, so 100 and -60
            // leave 40 open.
            EXPECT_EQ(paid.decimal(S("FAmount")), -Decimal::fromInt(k.cash));
        }
    }
    // A known member is updated; the introducer stays.
    c().exec(S("UPDATE MMClient SET FIntroducerNo = '0000012345' WHERE FNo = 'N000'"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('0000000300', '待售')"));
    // N000 was created by the first case above. The quote in the new name shows that the text
    // reaches the table unchanged.
    CardSaleBill again = saleBill(S("0000000300"), S("N000"));
    again.newMember = false;
    again.memberName = S("李四'二");
    again.birthday = S("1990-02-03");
    ASSERT_TRUE(PostCardSale(c(), again).ok);
    Recordset m = c().query(S("SELECT * FROM MMClient WHERE FNo = 'N000'"));
    EXPECT_EQ(m.text(S("FName")), S("李四'二"));
    EXPECT_EQ(m.text(S("FIntroducerNo")), S("0000012345"));
    EXPECT_EQ(m.text(S("FBirthday")), S("1990-02-03"));
}

TEST_P(CardIssue, SaleWithoutCardsCommitsTheBillAndMemberAlone)
{
    AisUse use(false);
    c().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('0000000400', '待售')"));
    struct Case {
        const char *card, *end, *member;
        bool no4;
    };
    // In each case the range holds no card that may be sold. The posting still succeeds, with the
    // bill and the new member but without receipts or top-ups.
    const Case cases[] = {
        {"0000000400", "0000000400", "N1", true},   // 不许有4, a single card too
        {"0000000099", "", "N2", false},            // empty end card
        {"0000000099", "0000000098", "N3", false},  // end below the card
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.member);
        CardSaleBill b = saleBill(S(k.card), S(k.member));
        b.endCardNo = S(k.end);
        b.no4 = k.no4;
        const CardSaleOutcome r = PostCardSale(c(), b);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.sold.isEmpty());
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardSend")), 3);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMClient WHERE FNo IN ('N1', 'N2', 'N3')")), 3);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CAGathering")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardAdd")), 0);
    // The fixture's 0000000099 and the 0000000400 added above are both still for sale.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardState = '待售'")), 2);
}

// A range of a sale has no size limit: its last number, past ten thousand numbers of missing cards,
// is sold at its own price and value.
TEST_P(CardIssue, ASaleRangeOfAnySizeReachesItsLastNumber)
{
    AisUse use(false);
    // The card carries its own price of 30 and value of 80, and these take the place of the bill's
    // 100 and 500.
    c().exec(S("INSERT INTO MMCard (FCardNo, FSnprc, FInitMoney, FCardState) VALUES ('10001', 30, 80, '待售')"));
    CardSaleBill b = saleBill(S("00001"), S("R1"));
    // From 00001 to 10001 there are 10001 numbers. The first 10000 belong to no card and must be
    // passed over without failing the sale.
    b.endCardNo = S("10001");
    b.cardLength = 5;
    const CardSaleOutcome r = PostCardSale(c(), b);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.sold, QStringList{S("10001")});
    EXPECT_EQ(c().query(S("SELECT FMoney FROM MMCard WHERE FCardNo = '10001'")).decimal(S("FMoney")), Decimal::fromInt(80));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CAGathering WHERE FCardNo = '10001' AND FAmount = -30")), 1);
}

TEST_P(CardIssue, SaleOfASoldCardOrAnExistingNewMemberWritesNothing)
{
    AisUse use(false);
    struct Case {
        const char *card, *member, *message;
    };
    // One case fails at the card and the other at the member, so the checks below cover what was
    // written before either failure. The new member N1 must be gone along with the bill of the
    // sold card.
    const Case cases[] = {
        {"0000012345", "N1", "已经销售"},              // sold already
        {"0000000099", "M001", "存入会员资料表失败！"},  // a new member that exists
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        const CardSaleOutcome r = PostCardSale(c(), saleBill(S(k.card), S(k.member)));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(S(k.message))) << r.message.toStdString();
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardSend")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMClient WHERE FNo = 'N1'")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CAGathering")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardState = '待售'")), 1);
}

TEST_P(CardIssue, TwoWorkstationsSellingOneCardSellItOnce)
{
    constexpr int kStations = 2;
    // Holds each thread until both have opened their connection, so that the two postings start
    // together and really compete for the card.
    std::latch ready(kStations);
    CardSaleOutcome outcome[kStations];
    std::vector<std::thread> stations;
    for (int i = 0; i < kStations; ++i) {
        CardSaleBill b = saleBill(S("0000000099"), S("W") + QString::number(i));
        // The index and the bill are copied into the thread because both belong to one turn of the
        // loop. The outcomes are shared by reference, but each thread writes only its own element.
        stations.emplace_back([&, i, b] {
            Connection own;
            const QString e = own.open(accountSet_);
            // Comes before the look at the error: a thread that failed to open and did not arrive
            // would leave the other waiting forever.
            ready.arrive_and_wait();
            if (e.isEmpty()) outcome[i] = PostCardSale(own, b);
            else outcome[i].message = e;
        });
    }
    // The outcomes may be read only after both threads have ended.
    for (std::thread& t : stations) t.join();
    int sold = 0;
    for (const CardSaleOutcome& o : outcome) sold += o.ok ? 1 : 0;
    EXPECT_EQ(sold, 1) << outcome[0].message.toStdString() << " / " << outcome[1].message.toStdString();
    AisUse use(false);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardSend")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '应收'")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardAdd")), 1);
    const QString owner = c().scalar(S("SELECT FClientNo FROM MMCard WHERE FCardNo = '0000000099'")).toString();
    // The losing sale must take its new member back with it, so only one of W0 and W1 remains, and
    // the card and the bill below name the same owner.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMClient WHERE FNo IN ('W0', 'W1')")), 1);
    EXPECT_EQ(c().scalar(S("SELECT FClientNo FROM ICCardSend")).toString(), owner);
}

// Covers the TEST_P cases of the fixture. The card range test above is a plain TEST and runs
// without an engine.
SALON_ENGINE_TESTS(CardIssue);
