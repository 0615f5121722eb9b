/*
 * Keeps two static tables, the ordered list of right codes and the check boxes laid out by page
 * and column, and turns a map of right values into the string stored in MMEmployee. Both tables
 * are built on first use and handed out by reference. The code is the link between them: a box
 * names a code, BuildRightsString picks the codes set to T in list order, and SaveOperatorRights
 * writes the string it is given. Report codes are RP plus a number, which ReportIdOfCode takes
 * apart.
 */
#include "rightscatalogue.h"

#include "params.h"

namespace salon {
namespace {

// The order here is data: RightCodePosition returns the index, so SP is 0, POS 1 and SERVER 2, and
// BuildRightsString writes in the same order. Inserting or moving an entry shifts the position of
// those after it.
const char* const kCodes[] = {
    "SP", "POS", "SERVER", "DL", "XL", "GYS", "BM", "SKJ", "DPZKQX", "TP", "YG", "PXZK", "TD", "JD", "RP330", "QTBB",
    "HY", "WM", "JJKCTX", "JZ", "TT", "KT", "ZD", "JS", "KCC", "JSJS", "XFZD", "RP162", "RP161", "RP160", "KLXSZ",
    "KXGMM", "KCZ", "HYZL", "KXS", "KZL", "KCSH", "RP163", "RP164", "RP165", "RP166", "RP167", "RP168", "RP118",
    "RP117", "RP116", "RP115", "RP114", "RP113", "JH", "TH", "KCCX", "RP110", "RP111", "RP112", "RP188", "RP187",
    "RP186", "RP185", "RP184", "RP183", "RP180", "RP181", "RP182", "LL", "TL", "CKDB", "CHTJ", "SRTX", "CKPD",
    "JXCHZ", "RP132", "RP131", "RP130", "RP133", "RP134", "RP135", "RP136", "RP137", "RP138", "RP142", "RP141",
    "YFZK", "XJFK", "CZKSK", "YSZK", "XJSK", "RP140", "RP143", "RP144", "RP145", "RP146", "RP147", "RP148", "RP345",
    "RP344", "RP343", "RP342", "RP341", "FYZC", "QTSR", "RP346", "RP411", "RP410", "RP409", "RP402", "RP401",
    "RP400", "RP412", "RP413", "RP414", "RP415", "RP416", "RP417", "RP405", "RP404", "RP403", "RP408", "XTMMXG",
    "QDQX", "ZKQX", "RYML", "HF", "BF", "QXSZ", "ZT-INIT", "ZTSX", "XTSZ", "SJBB", "QMJZ", "RP128", "RP122",
    "RP121", "RP120", "RP127", "RP126", "QTCK", "RP123", "RP124", "RP125", "WMTM", "SPSXSZ", "JSPXHZ", "SJYSZ",
    "JRTD", "JDGBDJ", "TQTP", "KH", "HYCZYECX", "CK", "RP340", "RP406", "RP407", "QYZT", "FJZ", "ALL", "YMSZ",
    "SP-查看",
};

QVector<RightBox> buildBoxes()
{
    // Boxes are appended in display order, so the sequence of the calls below decides how the
    // boxes of one page and column follow each other.
    QVector<RightBox> boxes;
    auto add = [&](int page, int column, const char* caption, const char* code, bool hidden = false, bool red = false) {
        boxes.append({QString::fromUtf8(caption), QString::fromUtf8(code), page, column, hidden, red});
    };
    // Adds one box per report id with both ends included: 120 to 128 gives nine boxes, RP120 to
    // RP128, with the same placeholder caption.
    auto reports = [&](int page, int column, int first, int last, const char* placeholder) {
        for (int id = first; id <= last; ++id)
            boxes.append({QString::fromUtf8(placeholder), QStringLiteral("RP%1").arg(id), page, column, false, false});
    };
    using namespace RightsPage;
    // 基础资料
    for (const auto& [caption, code] : {std::pair{"维护", "SP"}, {"查看", "SP-查看"}, {"大类设置", "DL"},
                                         {"小类设置", "XL"}, {"折扣设置", "PXZK"}, {"员  工", "YG"}})
        add(Basic, 0, caption, code);
    for (const auto& [caption, code] : {std::pair{"部  门", "BM"}, {"仓  库", "CK"}, {"工作端", "SKJ"}, {"顾客类型设置", "SPSXSZ"}})
        add(Basic, 1, caption, code);
    // This is the only box for TP; though hidden, it keeps the code in the box list.
    add(Basic, 1, "套餐设置", "TP", true);
    // 营业管理
    add(Business, 0, "前台查看", "QTCK");
    add(Business, 0, "收银查询", "RP340");
    add(Business, 0, "客  户", "KH");
    reports(Business, 1, 120, 128, "报表");
    // 会员管理
    for (const auto& [caption, code] :
         {std::pair{"会员卡初始化", "KCSH"}, {"会员卡资料", "KZL"}, {"会员卡销售", "KXS"}, {"会员资料", "HYZL"},
          {"储值卡充值", "KCZ"}, {"计次卡充次", "KCC"}, {"会员修改密码", "KXGMM"}, {"卡片类型设置", "KLXSZ"},
          {"会员储值余额查询", "HYCZYECX"}})
        add(Members, 0, caption, code);
    reports(Members, 1, 160, 168, "报表");
    // 进货管理
    add(Buying, 0, "进货开单", "JH");
    add(Buying, 0, "进货退货", "TH");
    add(Buying, 0, "供应商", "GYS");
    reports(Buying, 1, 110, 118, "报表");
    // 仓库管理
    for (const auto& [caption, code] : {std::pair{"库存查询", "KCCX"}, {"领料", "LL"}, {"退料", "TL"}, {"仓库调拨", "CKDB"},
                                         {"存货调价", "CHTJ"}, {"库存盘点", "CKPD"}, {"进销存汇总表", "JXCHZ"}})
        add(Stock, 0, caption, code);
    reports(Stock, 1, 180, 188, "报表");
    // 财务管理
    for (const auto& [caption, code] : {std::pair{"挂帐结算单", "XJSK"}, {"应收帐款单", "YSZK"}, {"付款单", "XJFK"},
                                         {"应付帐款单", "YFZK"}, {"其他收入", "QTSR"}, {"费用支出", "FYZC"}})
        add(Finance, 0, caption, code);
    reports(Finance, 1, 130, 138, "报表");
    // 报表中心
    reports(Reports, 0, 400, 408, "报表");
    reports(Reports, 1, 409, 417, "报表");
    // 系统维护
    add(System, 0, "系统设置", "XTSZ");
    add(System, 0, "帐套属性", "ZTSX");
    add(System, 0, "帐务数据初始化", "ZT-INIT", false, true);
    add(System, 0, "连接数据库设置", "SJYSZ");
    add(System, 0, "启用帐套", "QYZT");
    add(System, 0, "备    份", "BF");
    add(System, 0, "恢    复", "HF", false, true);
    add(System, 0, "期末结帐", "QMJZ", false, true);
    add(System, 1, "允许任意抹零", "RYML");
    add(System, 1, "拥有折扣权限", "ZKQX");
    add(System, 1, "拥有免单权限", "QDQX");
    add(System, 1, "系统密码修改权限", "XTMMXG");
    add(System, 1, "设计报表", "SJBB");
    add(System, 1, "页面设置", "YMSZ");
    add(System, 1, "生日提醒", "SRTX");
    add(System, 1, "库存提醒", "JJKCTX", true);
    add(System, 2, "权限设置", "QXSZ");
    // 前台营业
    for (const auto& [caption, code] :
         {std::pair{"来客登记", "KT"}, {"退客（取消登记）", "TT"}, {"结帐", "JZ"}, {"销售单", "WM"}, {"会员", "HY"},
          {"报表", "QTBB"}, {"合组/分组", "JRTD"}})
        add(FrontDesk, 0, caption, code);
    add(FrontDesk, 0, "消费转单", "XFZD", true);
    add(FrontDesk, 1, "反结帐", "FJZ");
    add(FrontDesk, 1, "销售退单", "WMTM");
    for (const auto& [caption, code] :
         {std::pair{"加单", "JD"}, {"退单", "TD"}, {"赠单", "ZD"}, {"技师", "JS"}, {"加锁解锁", "JSJS"},
          {"加单改变单价权限", "JDGBDJ"}, {"拥有单品折扣权限", "DPZKQX"}})
        add(FrontDesk, 1, caption, code);
    // 现金管理 (no tab)
    const char* cash[] = {"当日现金收款明细", "本期现金收款明细", "当日卡收款明细", "本期卡收款明细", "当日现金付款明细", "本期现金付款明细"};
    // The captions pair with consecutive ids from 341, so the first is RP341 and the sixth RP346;
    // reordering the array would put a caption on another report's right.
    for (int i = 0; i < 6; ++i)
        boxes.append({QString::fromUtf8(cash[i]), QStringLiteral("RP%1").arg(341 + i), Cash, 0, false, false});
    reports(Cash, 1, 140, 148, "报表");
    // 隐藏
    add(Hidden, 0, "计时品项换钟", "JSPXHZ", true);
    add(Hidden, 0, "提前退牌/补交手牌", "TQTP", true);
    add(Hidden, 0, "报表2", "RP330", true);
    add(Hidden, 0, "储值卡收款单", "CZKSK", true);
    // XJSK, KCZ, KXS and HYCZYECX already have visible boxes on the finance and member pages, so a
    // code does not identify a single box and a search by code can meet either one.
    add(Hidden, 1, "挂帐结算单", "XJSK", true);
    add(Hidden, 1, "储值卡充值", "KCZ", true);
    add(Hidden, 1, "会员卡销售", "KXS", true);
    add(Hidden, 1, "会员余额查询", "HYCZYECX", true);
    // 操作员信息
    add(Operator, 0, "完全权限", "ALL");
    return boxes;
}

} // namespace

const QStringList& RightCodes()
{
    // Filled once, on the first call; later calls return the same list, so callers can hold the
    // reference.
    static const QStringList codes = [] {
        QStringList l;
        for (const char* c : kCodes) l << QString::fromUtf8(c);
        return l;
    }();
    return codes;
}

// The search is exact and case-sensitive, so sp is not found although SP is at 0.
int RightCodePosition(const QString& code) { return int(RightCodes().indexOf(code)); }

const QVector<RightsTab>& RightsTabs()
{
    using namespace RightsPage;
    static const QVector<RightsTab> tabs = {
        {QStringLiteral("基础资料"), Basic},   {QStringLiteral("营业管理"), Business}, {QStringLiteral("会员管理"), Members},
        {QStringLiteral("进货管理"), Buying},  {QStringLiteral("仓库管理"), Stock},    {QStringLiteral("财务管理"), Finance},
        {QStringLiteral("报表中心"), Reports}, {QStringLiteral("系统维护"), System},   {QStringLiteral("前台营业"), FrontDesk},
    };
    return tabs;
}

QString RightsPageTitle(int page)
{
    // Cash is answered first because it has no entry in RightsTabs(). Hidden, Operator and unknown
    // indexes match no tab and give an empty title.
    if (page == RightsPage::Cash) return QStringLiteral("现金管理");
    for (const RightsTab& t : RightsTabs())
        if (t.page == page) return t.caption + QStringLiteral(">>");
    return {};
}

const QVector<RightBox>& RightBoxes()
{
    static const QVector<RightBox> boxes = buildBoxes();
    return boxes;
}

const QStringList& CodesWithoutBox()
{
    static const QStringList codes = {QStringLiteral("DJZ"), QStringLiteral("JSZT"), QStringLiteral("KJF"),
                                      QStringLiteral("KXG"), QStringLiteral("QJSZ"), QStringLiteral("QKTX"),
                                      QStringLiteral("RK"),  QStringLiteral("RKTR"), QStringLiteral("SPFJ"),
                                      QStringLiteral("SPHFZT")};
    return codes;
}

int ReportIdOfCode(const QString& code)
{
    // The size test rejects a bare RP before the digits are read. RP330 gives 330, while RP33X
    // fails the conversion and gives -1.
    if (!code.startsWith(QStringLiteral("RP")) || code.size() < 3) return -1;
    bool ok = false;
    const int id = code.mid(2).toInt(&ok);
    return ok ? id : -1;
}

QString BuildRightsString(const QMap<QString, QString>& values)
{
    QStringList items;
    // Walking the catalogue and not the map fixes the order and drops keys that are not catalogue
    // codes. With JZ=T, SP=T and KT=F the result is SP=T,JZ=T; with nothing set to T it is empty.
    for (const QString& code : RightCodes())
        if (values.value(code) == u"T") items << code + QStringLiteral("=T");
    return items.join(u',');
}

QString SaveOperatorRights(Connection& c, const QString& operatorNo, const QString& rights)
{
    try {
        // The row must match both the number and the job 系统操作员, so an employee of the same number
        // with another job is left alone. A count of 0 means there was no such operator and is
        // reported as text, as a DbError is.
        const int n = c.exec(QStringLiteral("UPDATE MMEmployee SET 权限 = ? WHERE FNo = ? AND 工作 = ?"),
                             {rights, operatorNo, QStringLiteral("系统操作员")});
        if (n != 1) return QStringLiteral("系统操作员不存在！");
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

} // namespace salon
