/*
 * Keeps the callbacks through which lower-level forms open report windows, checkouts and bills
 * without linking to them. Each setter stores a function in a static slot, and the matching Open
 * call looks there, runs it, or answers that nothing is installed. Bill forms are kept per table
 * key instead of in one slot. ReportBillKindName stands apart from the callbacks and answers from
 * a fixed table which kind of bill a row's word means.
 */
#include "reportwindow.h"

#include "uiseam.h"

#include <QHash>

namespace salon {

namespace {
// A static inside a function is created at first use, so a setter may run even during the start-up
// of other static objects. The reference lets setter and caller share one slot.
ReportWindowOpener& reportOpener()
{
    static ReportWindowOpener opener;
    return opener;
}
ReportChildOpener& childOpener()
{
    static ReportChildOpener opener;
    return opener;
}
ReverseCheckoutOpener& reverseOpener()
{
    static ReverseCheckoutOpener opener;
    return opener;
}
QHash<QString, ReportBillOpener>& billOpeners()
{
    static QHash<QString, ReportBillOpener> openers;
    return openers;
}
} // namespace

void SetReportWindowOpener(ReportWindowOpener opener) { reportOpener() = std::move(opener); }

void OpenReportWindow(ReportArgs& args, QWidget* parent)
{
    // Calling an empty std::function throws, so the slot is tested first. Setting an empty opener
    // brings this message back.
    if (!reportOpener()) {
        ui::ShowCritical(QStringLiteral("报表程序没有安装！"), QStringLiteral("数据报表"));
        args.Mode = QStringLiteral("ERROR");
        return;
    }
    reportOpener()(args, parent);
}

void SetReportChildOpener(ReportChildOpener opener) { childOpener() = std::move(opener); }

// The && keeps an empty slot from being called; "not installed" and "refused" both give false.
bool OpenReportChild(const QString& mode, int reportId) { return childOpener() && childOpener()(mode, reportId); }

void SetReverseCheckoutOpener(ReverseCheckoutOpener opener) { reverseOpener() = std::move(opener); }

bool OpenReverseCheckout(const QString& period, const QString& group, const QString& num, QWidget* parent)
{
    return reverseOpener() && reverseOpener()(period, group, num, parent);
}

void SetReportBillOpener(const QString& tableKey, ReportBillOpener opener)
{
    const QString key = tableKey.trimmed().toUpper();
    // An empty opener removes the key, so the table never holds a function that cannot be called.
    if (opener) billOpeners().insert(key, std::move(opener));
    else billOpeners().remove(key);
}

bool OpenReportBill(const QString& tableKey, const QString& period, const QString& group, const QString& num,
                    QWidget* parent)
{
    // The opener must not register or remove openers while it runs, because the iterator points
    // into that table. True means that a form was found and called, not what the user did there.
    const auto it = billOpeners().constFind(tableKey.trimmed().toUpper());
    if (it == billOpeners().constEnd()) return false;
    (*it)(period, group, num, parent);
    return true;
}

// The three answers need care: an optional holding an empty string means the key opens no bill
// form, while std::nullopt means the key has one but not for this word.
std::optional<QString> ReportBillKindName(const QString& tableKey, const QString& word)
{
    using Words = QVector<std::pair<const char*, const char*>>;
    // Keys whose form takes one kind whatever the word ("*"), and keys whose word names the kind.
    static const QHash<QString, Words> kinds = [] {
        const Words sales{{"销", "销售单"},       {"退销", "销售退货单"}, {"消费", "顾客结帐单"}, {"退消", "顾客消费退单"},
                          {"退台", "顾客取消单"}, {"退客", "顾客取消单"}, {"外卖", "销售单"},     {"退卖", "销售退货单"}};
        const Words purchase{{"进", "进货单"}, {"退进", "进货退货单"}}, requisition{{"领", "领料单"}, {"退领", "退料单"}},
            receiving{{"入", "入库单"}, {"退入", "入库退入单"}};
        const auto one = [](const char* kind) { return Words{{"*", kind}}; };
        QHash<QString, Words> k{
            {QStringLiteral("CAGATHERING"), {{"应收", "应收帐款单"}, {"*", "挂帐结算单"}}},
            {QStringLiteral("CAPAYMENT"), {{"应付", "应付帐款单"}, {"*", "现金付款单"}}},
            {QStringLiteral("GLINGATHER"), one("其他收入单")},
            {QStringLiteral("GLPAYOUT"), one("费用支出单")},
            {QStringLiteral("ICCARDADD"), {{"充", "充值单"}, {"减", "减值单"}}},
            {QStringLiteral("ICCARDINIT"), one("初始化单")},
            {QStringLiteral("ICCARDSEND"), one("销售单")},
            {QStringLiteral("CARDCNTADD"), one("充减单")},
        };
        for (const QString& key : {QStringLiteral("SALES"), QStringLiteral("SALESDETAIL")}) k.insert(key, sales);
        // Each of these keys shares its words with its DETAIL key. The last branch below is the
        // fallback, so a key added to this list needs its own branch or it is taken for 调价单.
        for (const char* key : {"JINHUO", "RUKU", "LING", "DIAOBO", "PANDIAN", "TIAOJIA"}) {
            const QString base = QString::fromLatin1(key);
            const Words words = base == u"JINHUO" ? purchase : base == u"RUKU" ? receiving : base == u"LING" ? requisition
                              : base == u"DIAOBO" ? one("调拨单") : base == u"PANDIAN" ? one("盘点单") : one("调价单");
            k.insert(base, words);
            k.insert(base + QStringLiteral("DETAIL"), words);
        }
        return k;
    }();
    const auto it = kinds.constFind(tableKey.trimmed().toUpper());
    if (it == kinds.constEnd()) return QString();
    // The first match wins, so "*" has to stand last in a list: for CAGATHERING "应收" gives 应收帐款单
    // and any other word 挂帐结算单.
    for (const auto& [w, name] : *it)
        if (qstrcmp(w, "*") == 0 || QString::fromUtf8(w) == word.trimmed()) return QString::fromUtf8(name);
    return std::nullopt;
}

} // namespace salon
