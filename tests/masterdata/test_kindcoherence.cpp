// The words that reach the list and record windows and the rows that handle them: the record
// dialog's field layouts cover exactly the catalogue's record kinds, every command word of the list
// windows is a catalogue row's, and the words other forms send find their rows.
#include "dispatcher.h"
#include "kindcatalogue.h"
#include "kinds.h"
#include "mdregistration.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace salon;

namespace {

QSet<QString> setOf(const QStringList& words) { return QSet<QString>(words.begin(), words.end()); }

const char* windowForm(ListWindowKind window)
{
    return window == ListWindowKind::Goods ? "dlgGoods" : window == ListWindowKind::Master ? "dlgSet" : "";
}

} // namespace

TEST(KindCoherence, TheRecordLayoutsCoverExactlyTheCatalogueRecordKinds)
{
    const QSet<QString> layouts = setOf(masterdata::KindWords()), records = setOf(RecordKindWords());
    EXPECT_EQ(layouts.size(), masterdata::KindWords().size()) << "a word laid out twice";
    for (const QString& w : records - layouts) ADD_FAILURE() << w.toStdString() << ": edited, but no field layout";
    for (const QString& w : layouts - records) ADD_FAILURE() << w.toStdString() << ": laid out, but no record kind";
}

TEST(KindCoherence, EveryCommandWordOfTheListWindowsIsACatalogueRow)
{
    QHash<QString, const KindRow*> commands;
    for (const KindRow& r : KindRows())
        for (const KindCommand& c : r.commands) {
            EXPECT_FALSE(commands.contains(c.word)) << c.word.toStdString() << ": sent by two rows";
            commands.insert(c.word, &r);
        }
    ResetCommandRegistry();
    RegisterMasterDataCommands();
    int listWords = 0;
    for (const CommandWord& w : CommandWords()) {
        if (w.form != u"dlgSet" && w.form != u"dlgGoods") continue;
        ++listWords;
        const KindRow* row = commands.value(w.canonical);
        if (!row) {
            ADD_FAILURE() << w.word.toStdString() << ": no catalogue row sends it";
            continue;
        }
        EXPECT_EQ(w.form, QString::fromLatin1(windowForm(row->window))) << w.word.toStdString();
        EXPECT_TRUE(IsCommandConnected(w.canonical)) << w.word.toStdString();
    }
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        const CommandWord* w = FindCommandWord(it.key());
        EXPECT_TRUE(w && w->canonical == it.key()) << it.key().toStdString() << ": no word of the dispatcher";
    }
    EXPECT_GE(listWords, commands.size());
    ResetCommandRegistry();
}

// The words the other forms pass to the list and record windows, as they pass them.
TEST(KindCoherence, TheWordsOtherFormsSendFindTheirRows)
{
    // The master-data list (any letter case): pickers of the bill forms, the card forms and the desks.
    for (const char* w : {"MMCust", "CardCnt", "MMVIP", "Card", "GatheringGroup", "PaymentGroup", "MMClass1", "MMClass2",
                          "GY_JS", "GY_FWS", "GY_SYSTEM"})
        EXPECT_TRUE(FindMasterKind(QString::fromUtf8(w), {})) << w;
    // The goods list: the goods pickers.
    for (const char* w : {"GET_GOODS", "GOODS"}) {
        const KindRow* row = FindKindRow(QString::fromUtf8(w));
        ASSERT_TRUE(row) << w;
        EXPECT_EQ(row->window, ListWindowKind::Goods) << w;
    }
    // The record dialog (exactly): the card register, the member editor, the package deals, the item
    // rules and their batch changes, the report designer.
    for (const char* w : {"MMCARD_EDIT", "修改卡状态", "MMCLIENT", "MMTP", "MMTPDETAIL", "品项折扣详细设置", "消费储值比例设置",
                          "品项折扣详细设置-批量修改状态", "品项折扣详细设置-批量修改最低折扣率",
                          "品项折扣详细设置-批量修改折扣公式", "消费储值比例设置-批量修改比例", "报表定义-设置", "MMBILLGROUP"}) {
        const KindRow* row = FindKindRow(QString::fromUtf8(w));
        EXPECT_TRUE(row && row->record) << w;
        EXPECT_TRUE(masterdata::FindKind(QString::fromUtf8(w))) << w;
    }
}
