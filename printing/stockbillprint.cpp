/*
 * Prints one saved stock bill as fixed-column text on a page printer. PrintStockBillPage picks the
 * bill's row in a table of kinds, reads the head row and the detail lines, and has a StockBillPage
 * lay out the pages one after another. The pages share one cursor over the lines, so each page
 * continues where the one before stopped and they must be laid out in order. A stage text is kept
 * up to date along the way, so that an exception is reported with the step it interrupted.
 */
#include "stockbillprint.h"

#include "aisconnection.h"
#include "capitals.h"
#include "db.h"
#include "params.h"
#include "printsettings.h"
#include "settings.h"
#include "uiseam.h"

namespace salon::print {

namespace {

const QString TitleBox = QStringLiteral("打印单据");
// Also the measure of the layout: the title is centred over this rule's width in the header font.
const QString Rule = QStringLiteral(" ───────────-────────────────────────────────────");

// The name is what the caller asks for; the type chooses the layout. A return kind shares its type
// and tables with the ordinary bill and differs in title, sign and, for 退料单, the person's label,
// so the layout branches test the type and cover both.
struct Kind {
    const char* name;
    const char* head;
    const char* detail;
    const char* type;
    const char* title;
    const char* person;
    // Multiplies quantities, amounts, totals and the payment, but not unit prices: with -1 a
    // stored -5 prints as 5.
    int sign;
};

const Kind Kinds[] = {
    {"调拨单", "Diaobo", "DiaoboDetail", "调拨单", "仓库调拨单", "经办人：", 1},
    {"领料单", "Ling", "LingDetail", "领料单", "领 料 单", "领料人：", 1},
    {"退料单", "Ling", "LingDetail", "领料单", "退 料 单", "退料人：", -1},
    {"盘点单", "Pandian", "PandianDetail", "盘点单", "库存盘点单", "盘点人：", 1},
    {"入库单", "Ruku", "RukuDetail", "入库单", "产品入库单", "经办人：", 1},
    {"入库退入单", "Ruku", "RukuDetail", "入库单", "入库退入单", "经办人：", -1},
    {"调价单", "Tiaojia", "TiaojiaDetail", "调价单", "库存货品调价单", "", 1},
    {"进货单", "Jinhuo", "JinhuoDetail", "进货单", "进货单", "采购员：", 1},
    {"进货退货单", "Jinhuo", "JinhuoDetail", "进货单", "进货退货单", "采购员：", -1},
};

QString u8(const char* text) { return QString::fromUtf8(text); }
// The figure and its wording in capitals both start from this two-decimal text, so the payment's
// two forms cannot differ by rounding.
QString fmt(Decimal v) { return NumberWithDecimals(v, 2); }

class StockBillPage {
public:
    // Keeps references to the kind, the head and the lines, which must outlive this object; the
    // settings are read here only.
    StockBillPage(const Kind& kind, const Recordset& head, Recordset& lines, const PrintSettings& s, int rowsPerPage)
        : kind_(kind), type_(u8(kind.type)), head_(head), lines_(lines), rowsPerPage_(rowsPerPage),
          sign_(Decimal::fromInt(kind.sign))
    {
        // The raw decimal counts ten-thousandths, so 120000 becomes 12 points.
        titleFont_ = {s.value(QStringLiteral("BT2")), s.number(QStringLiteral("BT3")).raw() / 1e4};
        // A stock bill's header and body fonts are 12 points unless its settings say otherwise.
        const auto size = [&](const char* key) {
            // Reads the settings text directly so that the fallback of 12 given here applies, not
            // a default of PrintSettings.
            return Decimal::leadingNumber(GetParamLine(s.text(), QString::fromLatin1(key), QStringLiteral("12"))).raw() / 1e4;
        };
        headFont_ = {s.value(QStringLiteral("YBT2")), size("YBT3")};
        bodyFont_ = {s.value(QStringLiteral("XJ2")), size("XJ3")};
    }

    // Lays out page i of pages on the job; stage tells a failure where it happened. False when the
    // printer refused the page (and it was said).
    bool page(PrintJob& job, int i, int pages, QString& stage)
    {
        // The helpers below write through this pointer, so it is set before any of them runs.
        job_ = &job;
        stage = QStringLiteral("读取") + type_ + QStringLiteral("表失败！");
        const bool last = i == pages;
        job_->setFont(headFont_);
        // A width depends on the font in force, so the rule is measured in the header font before
        // the title font is set.
        const int ruleWidth = job_->width(Rule);
        job_->setFont(titleFont_);
        job_->centredLine(u8(kind_.title), ruleWidth);

        job_->setFont(headFont_);
        at(76, QStringLiteral("单号：") + text("FGroup") + u'-' + text("FNum"));
        job_->newLine();
        headLine();
        at(76, QStringLiteral("日期：") + text("FDate").left(10));
        job_->newLine();
        rule();
        job_->writeText(columnHeader());
        job_->newLine();
        rule();

        // Starts afresh on every page: a 小计 covers its own page and carries nothing over.
        Decimal subtotal;
        // Without a row limit one page takes all the lines. With 10 rows a page and 3 lines left,
        // the loop prints 3 rows and 7 blank ones, which keeps the footer at the same height.
        const int slots = rowsPerPage_ > 0 ? rowsPerPage_ : lines_.rowCount();
        for (int slot = 0; slot < slots; ++slot) {
            if (lines_.eof()) {
                job_->newLine();
                continue;
            }
            stage = QStringLiteral("读取") + type_ + QStringLiteral("明细表失败！");
            subtotal += row();
            lines_.moveNext();
        }
        rule();
        stage = QStringLiteral("读取") + type_ + QStringLiteral("表失败！");
        // The last page shows the total stored in the head row, not a sum of the printed lines;
        // earlier pages show their own subtotal.
        const Decimal v = last ? head_.decimal(amountColumn()) * sign_ : subtotal;
        at(3, (last ? QStringLiteral("合计") : QStringLiteral("小计")) + QStringLiteral("大写：￥") + AmountInCapitals(fmt(v)));
        job_->setX(job_->width(QString(68, u' ')));
        job_->writeText((last ? QStringLiteral("合计金额") : QStringLiteral("小计")) + QStringLiteral("：") + PadNumber(v, 13));
        job_->newLine();
        // Covers the purchase return too, which has the same type: there a stored payment of -200
        // prints as 200.00 under 收款金额.
        if (last && type_ == u"进货单") {
            const Decimal paid = head_.decimal(QStringLiteral("FPayment")) * sign_;
            at(3, (kind_.sign > 0 ? QStringLiteral("付款金额：￥") : QStringLiteral("收款金额：￥")) + fmt(paid));
            at(37, QStringLiteral("大写：￥") + AmountInCapitals(fmt(paid)));
            job_->newLine();
        }
        at(3, QStringLiteral("打印时间：") + PrintNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        at(69, QStringLiteral("页码："));
        job_->setFont(PageFont{bodyFont_.name, headFont_.size});
        job_->writeText(QString::number(i) + u'/' + QString::number(pages));
        job_->newLine();
        // Back to the header font before the rule, or its length would no longer match the rules
        // above.
        job_->setFont(headFont_);
        rule();
        signatures();
        job_->writeText(QStringLiteral(" "));
        job_->newLine();
        // Every page goes to the printer as a document of its own.
        return job_->endDocument();
    }

private:
    QString text(const char* column) const { return head_.text(u8(column)); }
    // Serves both the head's total and the lines' amounts, so the two come from columns of the
    // same name.
    QString amountColumn() const
    {
        return type_ == u"调拨单" || type_ == u"领料单" || type_ == u"盘点单" ? QStringLiteral("FInIamt") : QStringLiteral("FIamt");
    }
    void at(int column, const QString& text)
    {
        job_->column(column);
        job_->writeText(text);
    }
    void rule()
    {
        job_->writeText(Rule);
        job_->newLine();
    }

    // A price adjustment matches no branch, so its line carries only the date that page() adds.
    void headLine()
    {
        const auto pair = [&](const char* l1, const char* c1, const char* l2, const char* c2, int n2) {
            // Cut to 22 columns to stay clear of the second pair: column 3, 8 for a label such as
            // 调出仓：, and 22 make 33, short of 35.
            at(3, u8(l1) + LeftColumns(text(c1), 22));
            if (l2) at(35, u8(l2) + LeftColumns(text(c2), n2));
        };
        if (type_ == u"调拨单") pair("调出仓：", "FStorageName", "调入仓：", "FStorageName2", 22);
        else if (type_ == u"领料单") pair("领料仓：", "FStorageName", "部门：", "FDeptName", 30);
        else if (type_ == u"盘点单") pair("盘点仓：", "FStorageName", nullptr, nullptr, 0);
        else if (type_ == u"入库单") pair("仓库：", "FStorageName", "部门：", "FDeptName", 30);
        else if (type_ == u"进货单") pair("进货仓：", "FStorageName", "供应商：", "FCustName", 30);
    }

    // The blanks in these headings are matched by hand to the columns row() writes at; change both
    // together.
    QString columnHeader() const
    {
        if (type_ == u"盘点单") return QStringLiteral("  商品编码  商品名称                   计量单位     成本价        盈亏数量      金额           ");
        if (type_ == u"调价单") return QStringLiteral("  商品编码  商品名称                   计量单位  数量       原加权价   新加权价   调价金额     ");
        return QStringLiteral("  商品编码  商品名称                   计量单位     单价          数量          金额           ");
    }

    // One bill line; answers its amount with the sign.
    Decimal row()
    {
        at(3, lines_.text(QStringLiteral("FIncode")));
        // Ends by column 38, ahead of the unit at 40.
        at(13, LeftColumns(lines_.text(QStringLiteral("FName")), 25));
        at(40, lines_.text(QStringLiteral("FUnit")));
        const Decimal qty = lines_.decimal(QStringLiteral("FQty")) * sign_;
        Decimal amount;
        // An adjustment shows the average price before and after, so four figures share the space
        // of three. Its fields run 49-59, 60-70, 71-81 and 81-92, the others 53-65, 67-79 and
        // 80-92; the last figure ends at 92 either way.
        if (type_ == u"调价单") {
            amount = lines_.decimal(QStringLiteral("FIamt")) * sign_;
            at(49, PadNumber(qty, 10));
            at(60, PadNumber(lines_.decimal(QStringLiteral("FAvgInprc0")), 10));
            at(71, PadNumber(lines_.decimal(QStringLiteral("FAvgInprc")), 10));
            at(81, PadNumber(amount, 11));
        } else {
            amount = lines_.decimal(amountColumn()) * sign_;
            at(53, PadNumber(lines_.decimal(QStringLiteral("FInprc")), 12));
            at(67, PadNumber(qty, 12));
            at(80, PadNumber(amount, 12));
        }
        job_->newLine();
        return amount;
    }

    // Labels take the header face at body size and names the body font. The header font is
    // restored at the end because page() goes on writing.
    void signatures()
    {
        struct Sig {
            QString label;
            const char* column;
        };
        QList<Sig> sigs;
        const QString person = u8(kind_.person);
        if (type_ == u"调拨单" || type_ == u"入库单")
            sigs = {{person, "FEmployee"}, {QStringLiteral("发货人："), "F发货人"}, {QStringLiteral("收货人："), "F收货人"},
                    {QStringLiteral("制单人："), "F制单人"}};
        else if (type_ == u"进货单")
            sigs = {{QStringLiteral("采购员："), "F业务员"}, {QStringLiteral("发货人："), "F发货人"},
                    {QStringLiteral("收货人："), "F收货人"}, {QStringLiteral("制单人："), "F制单人"}};
        else if (type_ == u"领料单")
            sigs = {{person, "FEmployee"}, {QStringLiteral("发货人："), "F发货人"}, {QStringLiteral("审核人："), "F审核人"},
                    {QStringLiteral("制单人："), "F制单人"}};
        else if (type_ == u"盘点单")
            sigs = {{QStringLiteral("盘点人："), "FEmployee"}, {QStringLiteral("审核人："), "F审核人"},
                    {QStringLiteral("制单人："), "F制单人"}};
        else
            sigs = {{QStringLiteral("审核人："), "F审核人"}, {QStringLiteral("制单人："), "F制单人"}};
        // One place per signature: a list longer than four would read past this array.
        static const int columns[] = {3, 26, 49, 72};
        for (qsizetype i = 0; i < sigs.size(); ++i) {
            job_->setFont(PageFont{headFont_.name, bodyFont_.size});
            at(columns[i], sigs[i].label);
            job_->setFont(bodyFont_);
            job_->writeText(text(sigs[i].column));
        }
        job_->newLine();
        job_->setFont(headFont_);
    }

    PrintJob* job_ = nullptr;
    const Kind& kind_;
    QString type_;
    const Recordset& head_;
    // Not const, because printing a page moves its cursor.
    Recordset& lines_;
    int rowsPerPage_;
    Decimal sign_;
    PageFont titleFont_, headFont_, bodyFont_;
};

} // namespace

bool PrintStockBillPage(const QString& billName, int serial, const QString& settingsText, const JobOptions& options)
{
    const Kind* kind = nullptr;
    // The names are distinct, so running on after a match changes nothing.
    for (const Kind& k : Kinds)
        if (billName == u8(k.name)) kind = &k;
    if (!kind) {
        ui::ShowCritical(QStringLiteral("指定打印模式不存在！"), TitleBox);
        return false;
    }
    const QString type = u8(kind->type);
    QString stage = QStringLiteral("打开") + type + QStringLiteral("表失败！");
    // Declared outside the try so that the handler can pass it on; still null when the failure
    // came before printing began.
    std::unique_ptr<PrintJob> job;
    try {
        // A setting that is no number gives 0, which means one page for the whole bill.
        const int rowsPerPage = GetAisSetting(QStringLiteral("FSalesPrintNum"), QStringLiteral("处理NULL=T")).toInt();
        Connection& c = AisConnection();
        // A table name cannot be a bound parameter, so it comes from the fixed kinds; the serial
        // number is bound.
        const Recordset head = c.query(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(kind->head) +
                                           QStringLiteral(" WHERE FSerialNum = ?"),
                                       {serial});
        if (head.isEmpty()) {
            ui::ShowCritical(PrintFailureText(QStringLiteral("该单不存在！")), TitleBox);
            return false;
        }
        stage = QStringLiteral("打开") + type + QStringLiteral("明细表失败！");
        // The lines hang on the bill's period, group and number, not on its serial number; their
        // own serial number fixes the order across pages.
        Recordset lines = c.query(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(kind->detail) +
                                      QStringLiteral(" WHERE FPeriod = ? AND FGroup = ? AND FNum = ? ORDER BY FSerialNum"),
                                  {head.integer(QStringLiteral("FPeriod")), head.text(QStringLiteral("FGroup")),
                                   head.text(QStringLiteral("FNum"))});
        const int pages = rowsPerPage > 0 ? GetPageCount(lines.rowCount(), rowsPerPage) : 1;
        StockBillPage layout(*kind, head, lines, PrintSettings(settingsText, KeyDefaults::PagePrint), rowsPerPage);
        if (!PagePrinterReady(options)) return false;
        // The layout only moves forward, so the cursor is put on the first line once, before page
        // 1.
        lines.moveFirst();
        // A printer that refuses a page says the stage reached, "读取…表失败！", and why; the pages
        // after it are not printed.
        JobOptions says = options;
        says.failureSay = JobOptions::FailureSay::AsStage;
        // Equals the stage page() has reached when it ends its document, since it returns to the
        // head's text after the rows.
        says.failureText = QStringLiteral("读取") + type + QStringLiteral("表失败！");
        job = PrintJob::begin(BackEnd::Page, settingsText, QString(), says);
        if (!job) return false;
        for (int i = 1; i <= pages; ++i)
            if (!layout.page(*job, i, pages, stage)) return false;
        return job->end();
    } catch (const std::exception& e) {
        ReportPrintFailure(job.get(), stage, e);
        return false;
    }
}

} // namespace salon::print
