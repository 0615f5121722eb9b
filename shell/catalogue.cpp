/*
 * Holds the fixed list of back-office functions and derives from it what one operator may see.
 * BuildFunctionCatalogue must run first, since BuildMenuCatalogue filters its entries through
 * EntryGranted and looks its group ids up with GroupIdByName. LoadReportSchemes works apart from
 * these and reads the report schemes from the OUTINI table. The results stay in file-level lists,
 * which the accessors hand out by reference, so callers see later rebuilds and can also change
 * them.
 */
#include "catalogue.h"

#include "aisconnection.h"
#include "globals.h"
#include "params.h"
#include "boxes.h"

#include <algorithm>

namespace salon {

namespace {

const QString kComma = QStringLiteral(",");

QVector<FunctionGroup> functionGroups;
QVector<FunctionEntry> functionCatalogue;
QVector<MenuGroup> menuGroups;
QVector<FunctionEntry> menuEntries;
// Starts with one blank element so that the schemes can be counted from 1 even before the first
// load.
QVector<ReportScheme> reportSchemes(1);

} // namespace

QVector<FunctionGroup>& FunctionGroups() { return functionGroups; }
QVector<FunctionEntry>& FunctionCatalogue() { return functionCatalogue; }
QVector<MenuGroup>& MenuGroups() { return menuGroups; }
QVector<FunctionEntry>& MenuEntries() { return menuEntries; }
int MenuGroupCount() { return int(menuGroups.size()); }
int MenuEntryCount() { return int(menuEntries.size()); }
QVector<ReportScheme>& ReportSchemes() { return reportSchemes; }

// The desk word is copied into a caption here, so the branding must be loaded before this call,
// and a later change of it shows only after another build.
void BuildFunctionCatalogue()
{
    const QString basic = QStringLiteral("基础资料"), buying = QStringLiteral("进货管理"),
                  business = QStringLiteral("营业管理"), finance = QStringLiteral("财务管理"),
                  members = QStringLiteral("会员管理"), stock = QStringLiteral("仓库管理"),
                  reports = QStringLiteral("报表中心"), period = QStringLiteral("期末处理"),
                  system = QStringLiteral("系统维护");

    // The period and system groups have no slot here, so GroupIdByName answers -1 for them, the
    // same value the basic group carries explicitly.
    functionGroups = {{basic, -1}, {buying, 110}, {business, 120}, {finance, 130},
                      {members, 160}, {stock, 180}, {reports, 400}};

    // The order of the rows decides the order of the menus. Captions must match the dispatcher's
    // words character for character, including the wide blanks (U+3000) inside some of them. "付款单"
    // stands in two groups with different pictures, but both entries lead to the same command
    // word.
    functionCatalogue = {
        {basic, QStringLiteral("SP,SP-查看"), QStringLiteral("商\u3000\u3000品"), 27},
        {basic, QStringLiteral("PXZK"), QStringLiteral("折扣设置"), 47},
        {basic, QStringLiteral("DL"), QStringLiteral("大类设置"), 38},
        {basic, QStringLiteral("XL"), QStringLiteral("小类设置"), 38},
        {basic, QStringLiteral("CK"), QStringLiteral("仓\u3000库"), 56},
        {basic, QStringLiteral("SKJ"), QStringLiteral("工作端"), 53},
        {basic, QStringLiteral("BM"), QStringLiteral("部\u3000门"), 43},
        {basic, QStringLiteral("YG"), QStringLiteral("员\u3000工"), 41},
        {basic, QStringLiteral("SPSXSZ"), G().DeskWord + QStringLiteral("类型设置"), 84},
        {business, QStringLiteral("QTCK"), QStringLiteral("前台查看"), 85},
        {business, QStringLiteral("RP340"), QStringLiteral("收银查询"), 70},
        {business, QStringLiteral("KH"), QStringLiteral("客\u3000户"), 69},
        {buying, QStringLiteral("JH"), QStringLiteral("进货开单"), 66},
        {buying, QStringLiteral("TH"), QStringLiteral("进货退货"), 65},
        {buying, QStringLiteral("XJFK"), QStringLiteral("付款单"), 58},
        {buying, QStringLiteral("GYS"), QStringLiteral("供应商"), 3},
        {stock, QStringLiteral("RK"), QStringLiteral("商品入库"), 66},
        {stock, QStringLiteral("KCCX"), QStringLiteral("库存查询"), 33},
        {stock, QStringLiteral("LL"), QStringLiteral("领料"), 16},
        {stock, QStringLiteral("TL"), QStringLiteral("退料"), 11},
        {stock, QStringLiteral("CKDB"), QStringLiteral("仓库调拨"), 18},
        {stock, QStringLiteral("CKPD"), QStringLiteral("库存盘点"), 35},
        {stock, QStringLiteral("CHTJ"), QStringLiteral("存货调价"), 25},
        {stock, QStringLiteral("JXCHZ"), QStringLiteral("进销存汇总表"), 70},
        {members, QStringLiteral("KCSH"), QStringLiteral("会员卡初始化"), 54},
        {members, QStringLiteral("KZL"), QStringLiteral("会员卡资料"), 49},
        {members, QStringLiteral("KXS"), QStringLiteral("会员卡销售"), 55},
        {members, QStringLiteral("HYZL"), QStringLiteral("会员资料"), 69},
        {members, QStringLiteral("KCZ"), QStringLiteral("储值卡充值"), 50},
        {members, QStringLiteral("KCC"), QStringLiteral("计次卡充次"), 37},
        {members, QStringLiteral("KJF"), QStringLiteral("积分增减单"), 14},
        {members, QStringLiteral("HYCZYECX"), QStringLiteral("会员余额查询"), 68},
        {members, QStringLiteral("KXGMM"), QStringLiteral("会员修改密码"), 49},
        {members, QStringLiteral("KLXSZ"), QStringLiteral("卡片类型设置"), 51},
        {finance, QStringLiteral("XJSK"), QStringLiteral("挂帐结算单"), 34},
        {finance, QStringLiteral("YSZK"), QStringLiteral("应收帐款单"), 15},
        {finance, QStringLiteral("XJFK"), QStringLiteral("付款单"), 36},
        {finance, QStringLiteral("YFZK"), QStringLiteral("应付帐款单"), 23},
        {finance, QStringLiteral("QTSR"), QStringLiteral("其他收入"), 62},
        {finance, QStringLiteral("FYZC"), QStringLiteral("费用支出"), 61},
        {reports, QStringLiteral("RP=400-417"), QStringLiteral("报表"), 67},
        {period, QStringLiteral("QMJZ"), QStringLiteral("期末结帐"), 8},
        {system, QStringLiteral("XTSZ"), QStringLiteral("系统设置"), 46},
        {system, QStringLiteral("ZTSX"), QStringLiteral("帐套属性"), 47},
        {system, QStringLiteral("BF"), QStringLiteral("备份"), 39},
        {system, QStringLiteral("HF"), QStringLiteral("恢复"), 40},
        {system, QStringLiteral("QXSZ"), QStringLiteral("权限设置"), 4},
        {system, QString(), QStringLiteral("操作员密码"), 5},
    };
}

// One granted code is enough. Plain codes are tested as they stand, and a report range is expanded
// and tested number by number.
bool EntryGranted(const QString& rightCodes, const QString& rights)
{
    QStringList items;
    const int count = SplitText(rightCodes, items, kComma);
    // The pieces are read from index 1 to count inclusive, so this relies on SplitText putting the
    // first piece at 1.
    for (int i = 1; i <= count; ++i) {
        const QString& item = items.at(i);
        // Only an item of the form "RP=..." yields a value here. "SP-查看" has none and is tested as
        // a plain right, hyphen included.
        const QString range = GetParam(item, QStringLiteral("RP"), QString(), kComma);
        if (range.isEmpty()) {
            if (HasRight(item, rights))
                return true;
            continue;
        }
        // "RP=400-417" gives the bounds 400 and 417, so RP400 to RP417 are tried until one is
        // granted. A single number serves as both bounds, and a range whose end lies below its
        // start grants nothing.
        const QStringList bounds = range.split(QLatin1Char('-'));
        const int first = bounds.at(0).trimmed().toInt();
        const int last = bounds.size() > 1 ? bounds.at(1).trimmed().toInt() : first;
        for (int n = first; n <= last; ++n) {
            if (HasRight(QStringLiteral("RP%1").arg(n), rights))
                return true;
        }
    }
    return false;
}

// The two lists are output only; the catalogue itself is not changed. They must not be the
// catalogue's own list, because they are emptied before it is read.
int BuildMenuCatalogue(QVector<MenuGroup>& groups, QVector<FunctionEntry>& entries, const QString& rights)
{
    // A build for another operator starts afresh: nothing of an earlier operator's menus remains.
    groups.clear();
    entries.clear();
    // The right ALL is tested once and then bypasses the check of the single codes, so it also
    // admits an entry that has no right code.
    const bool all = HasRight(QStringLiteral("ALL"), rights);
    for (const FunctionEntry& entry : functionCatalogue) {
        if (entry.GroupCaption.isEmpty() || !(all || EntryGranted(entry.Rights, rights)))
            continue;
        entries.append(entry);
        // A group is added with its first granted entry and not again. An operator holding only KH
        // and GYS gets 营业管理 before 进货管理, because the KH row stands earlier in the catalogue,
        // although the group table lists them the other way round.
        const bool seen = std::any_of(groups.cbegin(), groups.cend(),
                                      [&](const MenuGroup& g) { return g.Caption == entry.GroupCaption; });
        if (!seen)
            groups.append({entry.GroupCaption, GroupIdByName(entry.GroupCaption)});
    }
    return int(groups.size());
}

// Uses the rights as they are at the time of the call, so the menus need a new build after another
// operator logs in.
int BuildMenuCatalogue() { return BuildMenuCatalogue(menuGroups, menuEntries, G().OperatorRights); }

// Captions are compared exactly. An id of -1 can therefore mean an unknown caption as well as a
// group listed with -1.
int GroupIdByName(const QString& caption)
{
    for (const FunctionGroup& group : functionGroups) {
        if (group.Caption == caption)
            return group.GroupId;
    }
    return -1;
}

void LoadReportSchemes()
{
    // A non-empty answer counts as a failed opening. The return comes before the list is replaced
    // and before the closing call at the end.
    if (!OpenAisDb(true).isEmpty())
        return;
    // The old schemes are dropped only once the account set is open. If the query then fails, the
    // list is left with its blank first element and whatever was appended before the error.
    reportSchemes = QVector<ReportScheme>(1);
    const QString& rights = G().OperatorRights;
    const bool all = HasRight(QStringLiteral("ALL"), rights);
    try {
        // The record set is local to the try block, so it is destroyed before the account set is
        // closed below.
        Recordset rs = AisConnection().query(
            QStringLiteral("SELECT ID, Example FROM OUTINI WHERE ID >= ? AND ID <= ? AND Node = ? ORDER BY ID"),
            {ReportSchemeFirstId, ReportSchemeLastId, QStringLiteral("方案")});
        for (; !rs.eof(); rs.moveNext()) {
            const auto id = qint32(rs.integer(QStringLiteral("ID")));
            // Each scheme needs the report right of its own number: the scheme with ID 405 is
            // listed for an operator with RP405 or ALL.
            if (all || HasRight(QStringLiteral("RP%1").arg(id), rights))
                reportSchemes.append({id, rs.text(QStringLiteral("Example"))});
        }
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("打开OUTINI表失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical,
                   G().ProductName);
    }
    // Reached after a database error too, since the catch clause does not return. This pairs with
    // the opening at the top.
    CloseAisDb(true);
}

} // namespace salon
