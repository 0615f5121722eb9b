// The sales form's lines: goods lookup, the line editor and its checks, the grid's line modes, deleting.
#include "frmsales.h"
#include "frmsalesparts.h"

#include "aisconnection.h"
#include "billformsave.h"
#include "billprintstyles.h"
#include "cardacceptance.h"
#include "cardseams.h"
#include "carddata.h"
#include "catalog.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "formutilities.h"
#include "frmlogin.h"
#include "globals.h"
#include "lookups.h"
#include "params.h"
#include "profile.h"
#include "prompts.h"
#include "receipt.h"
#include "reportwindow.h"
#include "salesbillno.h"
#include "salesconnect.h"
#include "salesposting.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon {

using namespace salesform;

namespace {
SalesGoodsPicker& goodsPicker()
{
    static SalesGoodsPicker picker;
    return picker;
}
} // namespace

void SetSalesGoodsPicker(SalesGoodsPicker picker) { goodsPicker() = std::move(picker); }

void FrmSales::loadDeskLine(const SalesLine& line) { draft_.calc.lines.push_back(line); }

void FrmSales::addLine(const SalesLine& line)
{
    loadDeskLine(line);
    display_.show(QStringLiteral("单价"), line.price);
    recalc();
}

void FrmSales::setNote(const QString& note)
{
    draft_.note = note;
    note_->setText(note);
}

// The goods lookup of the line editor: by code, then by bar code. Fills the editor's name and price
// (the member price for a card that gets it) and keeps the item for the line.
bool FrmSales::findGoods(const QString& codeText)
{
    QString code = codeText;
    code.remove(u'\r');
    code.remove(u'\n');
    code = code.trimmed();
    auto clear = [this] {
        editorItem_.reset();
        for (QLineEdit* e : {code_, goodsName_, goodsUnit_, price_, lineRate_, linePoints_}) e->clear();
        lowestPrice_ = Decimal();
        // The item's discount state stays as it was.
        editorTexts_.listPriceText.clear();
        editorTexts_.memberPriceText.clear();
        editorTexts_.consumeRateText.clear();
    };
    auto notFound = [&] {
        clear();
        ui::MsgBox(QStringLiteral("此商品编码不存在！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找商品"));
        return false;
    };
    // No code empties the editors without a word (and must not match an item without a bar code).
    if (code.isEmpty()) {
        clear();
        return true;
    }
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const QString sql = QStringLiteral(
            "SELECT FIncode, FName, FUnit, FSnprc, FSnprcCard, FSnprcLow, FAvgInprc, FInprc, FStockFlag, FEditSnprcFlag, "
            "FMarkExp, FRebateFlag, FRebateExp, FRebateLowSet, FJSMoney, FFWSMoney, FConsumeAddRate FROM Goods_Stock WHERE ");
        Recordset rs = c.query(sql + QStringLiteral("FIncode = ?"), {code});
        if (rs.isEmpty()) rs = c.query(sql + QStringLiteral("FBarCode = ?"), {code});
        if (rs.isEmpty()) return notFound();
        SalesLine l;
        l.code = rs.text(QStringLiteral("FIncode"));
        l.name = rs.text(QStringLiteral("FName"));
        l.unit = rs.text(QStringLiteral("FUnit"));
        l.price = rs.decimal(QStringLiteral("FSnprc"));
        if (setting("FSnprcCardFlag") == QStringLiteral("启用") && !draft_.cardNo.isEmpty()
            && draft_.calc.card.rebateFlag.toUpper() == QStringLiteral("TRUE"))
            l.price = rs.decimal(QStringLiteral("FSnprcCard"));
        l.cost = rs.decimal(QStringLiteral("FAvgInprc"));  // a line costs the item's average
        l.stockGoods = rs.boolean(QStringLiteral("FStockFlag"));
        // The line's formulas: the bill's under the whole-bill options, the item's under the per-item ones.
        const SalesRules& rules = draft_.calc.rules;
        if (rules.markOption == QStringLiteral("整单积分")) l.pointsFormula = rules.markExp;
        else if (rules.markOption == QStringLiteral("单品积分")) l.pointsFormula = rs.text(QStringLiteral("FMarkExp"));
        const QString rebateFlag = rs.text(QStringLiteral("FRebateFlag"));
        l.discountEnabled = rebateFlag.trimmed() == QStringLiteral("启用");
        l.discountFormula = QStringLiteral("100");
        if (rules.rebateOption == QStringLiteral("整单折扣")) l.discountFormula = rules.rebateExp;
        else if (rules.rebateOption == QStringLiteral("单品折扣")) l.discountFormula = rs.text(QStringLiteral("FRebateExp"));
        l.bounds = rs.decimal(QStringLiteral("FRebateLowSet")).toString();
        l.technicianRule = rs.decimal(QStringLiteral("FJSMoney"));
        l.waiterRule = rs.decimal(QStringLiteral("FFWSMoney"));
        lowestPrice_ = rs.decimal(QStringLiteral("FSnprcLow"));
        l.lowestPrice = lowestPrice_;
        editorTexts_.listPriceText = rs.decimal(QStringLiteral("FSnprc")).toString();
        editorTexts_.memberPriceText = rs.decimal(QStringLiteral("FSnprcCard")).toString();
        editorTexts_.rebateFlagText = rebateFlag;
        // The share credited to a stored-value card: the bill's under 整单计算, the item's under 单品计算.
        const QString creditOption = setting("FConsumeAddOption");
        editorTexts_.consumeRateText = QStringLiteral("0");
        if (creditOption == QStringLiteral("整单计算"))
            editorTexts_.consumeRateText = Decimal::fromVariant(GetAisSetting(QStringLiteral("FConsumeAddRate"))).toString();
        else if (creditOption == QStringLiteral("单品计算"))
            editorTexts_.consumeRateText = rs.decimal(QStringLiteral("FConsumeAddRate")).toString();
        code_->setText(l.code);
        goodsName_->setText(l.name);
        goodsUnit_->setText(l.unit);
        // The price in the number format: its decimals, halves away from zero.
        const int pricePlaces = settingInt("FDecimalSnprc");
        price_->setText(l.price.roundedHalfUp(pricePlaces).toString(pricePlaces));
        priceOpen_ = rs.boolean(QStringLiteral("FEditSnprcFlag")) || priceEditable_;
        applyDetailLock();
        code_->setModified(false);
        price_->setModified(false);
        editorItem_ = l;
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找商品"));
    } catch (const DecimalRangeError&) {
        ui::ShowCritical(DecimalRangeError::message(), QStringLiteral("查找商品"));
    }
    return false;
}

// The Update button: the editor's line goes into the bill.
bool FrmSales::commitEditor()
{
    if (lineMode_ != u"增加" && lineMode_ != u"修改") return false;
    QString code = code_->text();
    code.remove(u'\r');
    code.remove(u'\n');
    if (code.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("没有指定销售项！"), ui::Buttons::Ok, ui::Icon::Critical);
        code_->setFocus();
        return false;
    }
    if (!editorItem_ || editorItem_->code.compare(code.trimmed(), Qt::CaseInsensitive) != 0) {
        const QString typedPrice = price_->isReadOnly() ? QString() : price_->text();
        if (!findGoods(code)) {
            code_->setFocus();
            return false;
        }
        if (!typedPrice.trimmed().isEmpty()) price_->setText(typedPrice);
    }
    try {
        const Decimal qty = boxNumber(qty_);
        if (qty.isZero()) {
            ui::MsgBox(QStringLiteral("数量不能为零。"), ui::Buttons::Ok, ui::Icon::Critical);
            qty_->setFocus();
            return false;
        }
        SalesLine l = *editorItem_;
        l.price = boxNumber(price_);
        l.qty = qty;
        // The rate typed for the line (the manual per-item rule keeps it); its points count only for
        // a card that earns points.
        l.rate.reset();
        // A line changed that had no rate (shown as 0) stays without one unless another rate is typed.
        const bool noRateKept = lineMode_ == u"修改" && !editorItem_->rate && boxNumber(lineRate_).isZero();
        if (!lineRate_->text().trimmed().isEmpty() && !noRateKept) l.rate = boxNumber(lineRate_);
        // A stored line changed in its price or rate is priced afresh.
        if (l.price != editorItem_->price || l.rate != editorItem_->rate) l.soldRate = false;
        // Its commissions follow a changed quantity: they are so much per unit.
        if (l.soldRate && qty != editorItem_->qty && !editorItem_->qty.isZero()) {
            for (std::optional<Decimal>* money : {&l.technicianMoney, &l.waiterMoney})
                if (*money) *money = *(**money * qty).dividedBy(editorItem_->qty);
        }
        l.points = !draft_.cardNo.isEmpty() && draft_.calc.card.earnsPoints ? boxNumber(linePoints_) : Decimal();
        (void)(l.price * l.qty);  // an amount beyond the range is refused here
        auto keepTexts = [this](SalesLineSource& s) {
            s.note = lineNote_->text();
            s.listPriceText = editorTexts_.listPriceText;
            s.memberPriceText = editorTexts_.memberPriceText;
            s.consumeRateText = editorTexts_.consumeRateText;
            s.rebateFlagText = editorTexts_.rebateFlagText;
        };
        if (lineMode_ == u"修改" && editRow_ >= 0 && editRow_ < draft_.calc.lines.size()) {
            // The changed line keeps where it came from, whatever item it now names.
            l.source = draft_.calc.lines[editRow_].source;
            keepTexts(l.source);
            l.source.stored = false;
            draft_.calc.lines[editRow_] = l;
            recalc();
        } else {
            l.source = SalesLineSource();
            keepTexts(l.source);
            addLine(l);
            showBill();
        }
    } catch (const DecimalRangeError&) {
        ui::ShowInfo(QStringLiteral("销货金额超出范围。"), Tip);
        return false;
    }
    return true;
}

bool FrmSales::beginEditLine()
{
    const int row = grid_->currentRow();
    if (deskKind() || row < 0 || row >= draft_.calc.lines.size()) return false;
    if (lineMode_ == u"浏览") showLine(row);
    lineMode_ = QStringLiteral("修改");
    editRow_ = row;
    editorItem_ = draft_.calc.lines[row];
    editorTexts_ = draft_.calc.lines[row].source;
    applyLineMode();
    lockDetail(false);
    focusByCode(100);
    setToolbarState();
    return true;
}

void FrmSales::beginAddLine()
{
    // A line being changed is let go unwritten; the editors start empty with a quantity of one.
    lineMode_ = QStringLiteral("增加");
    editRow_ = -1;
    {
        const QSignalBlocker quiet(grid_);
        if (draft_.calc.lines.isEmpty()) grid_->setCurrentCell(-1, -1);
        else grid_->setCurrentCell(int(draft_.calc.lines.size()) - 1, CCode);
    }
    applyLineMode();
    editorItem_.reset();
    editorTexts_ = SalesLineSource();
    lowestPrice_ = Decimal();
    for (QLineEdit* e : {code_, goodsName_, goodsUnit_, price_, qty_, lineNote_, lineRate_, linePoints_}) e->clear();
    qty_->setText(QStringLiteral("1"));
    lockDetail(false);
    setToolbarState();
}

void FrmSales::endLineEdit()
{
    lineMode_ = QStringLiteral("浏览");
    editRow_ = -1;
    showLine(std::max(0, grid_->currentRow()));
    applyLineMode();
    lockDetail(true);
    setToolbarState();
    if (grid_->isVisible()) grid_->setFocus();
}

bool FrmSales::showLine(int row)
{
    if (lineMode_ != u"浏览") return true;
    if (row < 0 || row >= grid_->rowCount()) return false;
    {
        const QSignalBlocker quiet(grid_);
        grid_->setCurrentCell(row, CCode);
        grid_->selectRow(row);
    }
    if (QTableWidgetItem* item = grid_->item(row, CDesk)) grid_->scrollToItem(item);
    auto cell = [this, row](int column) { return grid_->item(row, column) ? grid_->item(row, column)->text() : QString(); };
    const std::pair<QLineEdit*, int> shown[] = {{code_, CCode},  {goodsName_, CName}, {goodsUnit_, CUnit}, {price_, CPrice},  {qty_, CQty},
                                                {lineNote_, CNote}, {linePoints_, CPoints}};
    for (const auto& [box, column] : shown) box->setText(cell(column));
    // The rate as a number: a line without one reads 0.
    QString rate = cell(CRate);
    lineRate_->setText(Decimal::leadingNumber(rate.remove(u'%').trimmed()).toString());
    if (row < draft_.calc.lines.size()) {
        editorItem_ = draft_.calc.lines[row];
        editorTexts_ = draft_.calc.lines[row].source;
        lowestPrice_ = editorItem_->lowestPrice;
    } else {
        editorItem_.reset();
        editorTexts_ = SalesLineSource();
    }
    for (QLineEdit* e : {code_, goodsName_, price_, qty_, lineNote_, lineRate_, linePoints_}) e->setModified(false);
    return true;
}

// The grid follows the line mode: disabled while a line is entered or changed, the line being
// changed (or, between lines, the current one) highlighted.
void FrmSales::applyLineMode()
{
    const int row = grid_->currentRow();
    if (row >= 0 && row < grid_->rowCount())
        if (QTableWidgetItem* item = grid_->item(row, CDesk)) grid_->scrollToItem(item);
    grid_->setEnabled(lineMode_ == u"浏览");
    if (lineMode_ == u"增加") {
        grid_->clearSelection();
    } else if (row >= 0 && (lineMode_ == u"修改" || !draft_.calc.lines.isEmpty())) {
        const QSignalBlocker quiet(grid_);
        grid_->selectRow(row);
    }
}

void FrmSales::lockDetail(bool locked)
{
    detailLocked_ = locked;
    applyDetailLock();
    for (QLineEdit* e : {code_, price_, qty_, lineNote_, lineRate_, linePoints_}) e->setModified(false);
}

void FrmSales::applyDetailLock()
{
    for (QLineEdit* e : {code_, qty_, lineNote_, linePoints_}) e->setReadOnly(detailLocked_);
    price_->setReadOnly(detailLocked_ || !priceOpen_);
    lineRate_->setReadOnly(detailLocked_ || !lineRateOpen_);
    picker_->setEnabled(!detailLocked_);
    rateKey_->setEnabled(!detailLocked_);
}

void FrmSales::pressUpdate()
{
    if (browsing()) return;
    if (lineMode_ == u"增加") {
        if (commitEditor()) {
            beginAddLine();
            focusByCode(100);
        }
    } else if (lineMode_ == u"修改") {
        if (commitEditor()) endLineEdit();
    }
    setToolbarState();
}

void FrmSales::pressEscape()
{
    if (lineMode_ == u"修改") {
        endLineEdit();
        if (setting("FSnprcType").contains(QStringLiteral("折扣"))) focusByCode(15);
        else if (ways_[PayCard]->isChecked()) focusByCode(WayCodes[PayCard]);
        else if (ways_[PayCash]->isChecked()) focusByCode(WayCodes[PayCash]);
    } else if (lineMode_ == u"浏览" || lineMode_ == u"增加") {
        reject();
    }
}

bool FrmSales::addGoods(const QString& code, Decimal qty, std::optional<Decimal> price)
{
    if (!editing()) return false;
    if (lineMode_ != u"增加") beginAddLine();
    code_->setText(code);
    editorItem_.reset();
    if (!findGoods(code)) return false;
    if (price) price_->setText(price->toString());
    qty_->setText(qty.toString());
    if (!commitEditor()) return false;
    beginAddLine();
    return true;
}

void FrmSales::pickGoods()
{
    // On a stored bill too, once F7 has opened the editors: Update writes nothing there.
    if (deskKind()) return;
    if (!goodsPicker()) {
        ui::ShowCritical(QStringLiteral("商品资料程序没有安装！"), windowTitle());
        return;
    }
    // The code the list hands back is looked up (none empties the editors), also after a list that
    // could not open has said why, and the quantity takes the cursor.
    findGoods(goodsPicker()(code_->text().trimmed(), storage_->currentData().toString().trimmed()));
    focusByCode(102);
}

void FrmSales::deleteCurrentLine()
{
    const int row = grid_->currentRow();
    // A stored bill's lines stay: removing one would recompute its totals from lines loaded
    // without their formulas.
    if (!editing() || row < 0 || row >= draft_.calc.lines.size()) return;
    // A checkout line goes back to its desk unsettled: the posting settles only the lines it is
    // given, and hands the desks back the lines taken off.
    if (const QString guid = draft_.calc.lines[row].source.guid; deskKind() && !guid.isEmpty()) draft_.unbilledLines << guid;
    draft_.calc.lines.removeAt(row);
    lineNumbers_.clear();  // a counter bill's lines are numbered afresh
    recalc();
    // The editors keep the removed line when none is left.
    lineMode_ = QStringLiteral("浏览");
    editRow_ = -1;
    const int lines = int(draft_.calc.lines.size());
    if (lines > 0) showLine(std::min(lines - 1, row));
    applyLineMode();
    lockDetail(true);
    grid_->setFocus();
    setToolbarState();
}

bool FrmSales::validateCode()
{
    QString code = code_->text();
    code.remove(u'\r');
    code.remove(u'\n');
    if (code.trimmed().isEmpty()) return true;
    if (!findGoods(code)) return false;
    if (setting("FSalesAddDetailOpt") != QStringLiteral("编码自动添加")) return true;
    // Added at once when the price and quantity are known; else Enter goes to what is missing.
    if (boxNumber(price_) <= Decimal()) {
        chain(100, 101, 14);
        return true;
    }
    if (boxNumber(qty_).isZero()) {
        chain(100, 102, 14);
        return true;
    }
    // Added at once: where Enter goes from the code box stays as it was.
    pressUpdate();
    return false;
}

bool FrmSales::validatePrice()
{
    Decimal price;
    try {
        price = boxNumber(price_);
    } catch (const DecimalRangeError&) {
        price_->clear();
        ui::ShowInfo(args_.BillName + QStringLiteral("价超出范围。"), Tip);
        return false;
    }
    const int places = settingInt("FDecimalSnprc");
    if (setting("FChangeFlag") == QStringLiteral("限价") && lowestPrice_ > price) {
        price_->setText(lowestPrice_.toString());  // as the item holds it
        ui::ShowInfo(args_.BillName + QStringLiteral("价不得低于最低价格！"), Tip);
        return false;
    }
    price_->setText(price.roundedHalfUp(places).toString(places));
    return true;
}

bool FrmSales::validateQty()
{
    try {
        const Decimal qty = boxNumber(qty_);
        qty_->setText(qty.roundedHalfUp(settingInt("FDecimalQty")).toString(settingInt("FDecimalQty")));
        return true;
    } catch (const DecimalRangeError&) {
        qty_->clear();
        ui::ShowInfo(QStringLiteral("销货数量超出范围。"), Tip);
        return false;
    }
}

// The line's rate: refused for an item whose discount is disabled, and on a sale or checkout not
// below the item's lowest rate; a return keeps what is typed.
bool FrmSales::validateLineRate()
{
    const QString text = lineRate_->text().trimmed();
    if (text.isEmpty()) return true;
    if (editorItem_ && editorItem_->discountFormula.trimmed() == QStringLiteral("禁用")) {
        lineRate_->clear();
        ui::ShowInfo(QStringLiteral("本单品折扣禁用！"), Tip);
        return false;
    }
    const Decimal rate = boxNumber(lineRate_);
    const QString& word = draft_.calc.word;
    if (editorItem_ && (word == QStringLiteral("消费") || word == QStringLiteral("外卖"))) {
        const Decimal lowest = ParseDiscountBounds(editorItem_->bounds).min;
        if (rate < lowest) {
            lineRate_->setText(lowest.toString());
            ui::ShowInfo(QStringLiteral("指定折扣率超过最低折扣！"), Tip);
            return false;
        }
    }
    if (text.contains(u'.')) lineRate_->setText(rate.roundedHalfUp(2).toString());
    return true;
}

bool FrmSales::validateLinePoints()
{
    try {
        linePoints_->setText(boxNumber(linePoints_).roundedHalfUp(2).toString(2));
        return true;
    } catch (const DecimalRangeError&) {
        linePoints_->clear();
        ui::ShowInfo(QStringLiteral("积分值超出范围。"), Tip);
        return false;
    }
}

} // namespace salon
