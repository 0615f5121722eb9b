// The kind catalogue holds together: every word a list window opens reaches a kind (or is refused on
// purpose), and every kind whose rows are added, edited or shown names a kind of the record dialog.
#include "globals.h"
#include "kindcatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace salon;

namespace {

// Why a tab's word shows nothing in `window`; "" when it shows its kind.
QString tabFault(ListWindowKind window, const QString& word)
{
    const KindRow* row = FindKindRow(word);
    if (!row) return QStringLiteral("no row");
    if (row->refused) return {};
    if (window == ListWindowKind::Master && !row->master) return QStringLiteral("no kind of the master-data list");
    if (window == ListWindowKind::Goods && !row->goods) return QStringLiteral("no kind of the goods list");
    return {};
}

// Why the record dialog cannot open a kind's rows; "" when it can.
QString recordFault(const QString& word)
{
    const KindRow* row = FindKindRow(word);
    if (!row) return QStringLiteral("no row");
    if (!row->record) return QStringLiteral("the record dialog does not edit it");
    return {};
}

} // namespace

TEST(KindCatalogue, WordsAreUniqueAndLookedUpExactly)
{
    QSet<QString> seen;
    for (const KindRow& r : KindRows()) {
        EXPECT_FALSE(seen.contains(r.word)) << r.word.toStdString();
        seen.insert(r.word);
        EXPECT_EQ(r.word, r.word.toUpper()) << r.word.toStdString();
        EXPECT_EQ(FindKindRow(r.word), &r);
    }
    EXPECT_EQ(FindKindRow(QStringLiteral("mmvip")), nullptr);  // the record dialog compares exactly
    EXPECT_EQ(FindKindRow(QString()), nullptr);
    // The list windows take any letter case.
    EXPECT_EQ(FindMasterKind(QStringLiteral("CardCnt"), {})->word, QStringLiteral("CARDCNT"));
    EXPECT_EQ(FindGoodsKind(QStringLiteral("MMGOODS"), QString(), false)->word, QStringLiteral("MMGOODS"));
}

// Every word that opens a list window (by a command or from a form) shows a kind on each of its tabs,
// and every kind whose rows the window adds, edits or shows has a record dialog: a kind word without
// a handler fails here, not in front of an operator.
TEST(KindCatalogue, EveryWordReachesItsKindAndItsRecordDialog)
{
    KindContext ctx;
    ctx.deskWord = QStringLiteral("手牌");
    for (const KindRow& r : KindRows()) {
        const std::string word = r.word.toStdString();
        if (r.refused) {
            EXPECT_TRUE(!r.master && !r.goods) << word << ": refused, yet a kind";
        } else if (r.window != ListWindowKind::None) {
            EXPECT_TRUE(r.master || r.goods || !r.tabs.isEmpty()) << word << ": opens a window that shows nothing";
        }
        if (r.window == ListWindowKind::None) {
            EXPECT_TRUE(r.record) << word << ": a row no window opens";
            EXPECT_TRUE(r.commands.isEmpty()) << word;
        }
        if (!r.commands.isEmpty() || !r.tabs.isEmpty()) {
            EXPECT_NE(r.window, ListWindowKind::None) << word;
            if (r.tabs.isEmpty()) {
                EXPECT_EQ(tabFault(r.window, r.word), QString()) << word;
            }
            for (const KindTab& t : r.tabs)
                EXPECT_EQ(tabFault(r.window, t.word), QString()) << word << " tab " << t.word.toStdString();
        }
        if (r.record) {
            EXPECT_FALSE(RecordCaption(r).isEmpty()) << word;
        }
        if (r.master) {
            const MasterKind k = *FindMasterKind(r.word, ctx);
            if (!k.table.isEmpty() && (k.add || k.edit)) {
                EXPECT_EQ(recordFault(RecordWordOf(k)), QString()) << word;
            }
            for (const KindReference& ref : k.references)
                EXPECT_LT(ref.keyColumn, k.map.size()) << word;
        }
        if (r.goods) {
            const GoodsKind k = *FindGoodsKind(r.word, QString(), true);
            if (!k.goodsDialog && (k.add || k.edit)) {
                EXPECT_EQ(recordFault(k.word), QString()) << word;
            }
        }
    }
}

TEST(KindCatalogue, RecordCaptionsComposeTheSystemsWords)
{
    G().DeskWord = QStringLiteral("床位");
    G().ServiceItemsWord = QStringLiteral("美发项目");
    EXPECT_EQ(RecordCaption(*FindKindRow(QStringLiteral("MMDESKPROPERTY"))), QStringLiteral("床位属性设置"));
    EXPECT_EQ(RecordCaption(*FindKindRow(QStringLiteral("MMSERVICES"))), QStringLiteral("美发项目设置"));
    EXPECT_EQ(RecordCaption(*FindKindRow(QStringLiteral("品项折扣详细设置-批量修改状态"))), QStringLiteral("品项折扣详细设置"));
    G().DeskWord.clear();
    G().ServiceItemsWord.clear();
}

// The birthday reminder lists members with the member's columns, so the member's record shows a row.
TEST(KindCatalogue, TheBirthdayListShowsItsRowsInTheMembersRecord)
{
    const MasterKind birthdays = *FindMasterKind(QStringLiteral("生日提醒查询"), {});
    const MasterKind members = *FindMasterKind(QStringLiteral("MMVIP"), {});
    EXPECT_EQ(RecordWordOf(birthdays), QStringLiteral("MMVIP"));
    ASSERT_EQ(birthdays.map.size(), members.map.size());
    for (int i = 0; i < members.map.size(); ++i)
        EXPECT_EQ(birthdays.map[i].column, members.map[i].column) << i;
    EXPECT_EQ(RecordWordOf(members), QStringLiteral("MMVIP"));
}
