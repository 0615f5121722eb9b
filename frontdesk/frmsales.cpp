// The sales form: construction and loading, focus and keys, checks on leaving a box, commands, closing.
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
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon {

using namespace salesform;

FrmSales::FrmSales(SalesFormArgs& args, Seams seams, QWidget* parent)
    : BillFormBase(parent), args_(args), seams_(std::move(seams))
{
    setObjectName(QStringLiteral("FrmSales"));
    loadBill({args_.Mode, args_.BillName, {&args_.Group, &args_.Num, &args_.Period, &args_.SerialNum, &args_.DeskMark, &args_.MainDesk}});
}

FrmSales::~FrmSales() = default;

std::optional<billform::KindRight> FrmSales::takeKind(const QString& billName)
{
    for (const KindRow& k : Kinds) {
        if (billName != QString::fromUtf8(k.name)) continue;
        kind_.word = QString::fromUtf8(k.word);
        kind_.sign = k.sign;
        kind_.desk = k.desk;
        QString right = QString::fromUtf8(k.refusedRight);
        if (right.startsWith(QChar(1))) right = G().DeskWord + right.mid(1);
        return billform::KindRight{QString::fromUtf8(k.right), right.isEmpty() ? billName : right};
    }
    return std::nullopt;
}

bool FrmSales::loadForm(QString& error)
{
    args_.Group = kind_.word;
    if (args_.Mode == QStringLiteral("反结帐") || args_.Mode == QStringLiteral("消费退单")) reverseWord_ = args_.Mode;
    setWindowTitle(args_.BillName);
    build();
    if (error = bindEntryFields(); !error.isEmpty()) return false;
    readRules();
    draft_.calc.word = kind_.word;
    QString failure = loadLists();
    if (failure.isEmpty()) failure = loadWordCode();
    if (!failure.isEmpty()) {
        // A database failure ends the load like a refusal, with the database's words after the line break.
        error = QStringLiteral("\r\n") + failure;
        loadDescribed_ = true;
        return false;
    }
    display_.setUp(QStringLiteral("行业软件"));  // the form's design caption, its caption at this point
    return openByMode(error);
}

QString FrmSales::loadErrorText(const QString& error) const
{
    return loadDescribed_ ? error : error + QStringLiteral("\r\n");
}

bool FrmSales::openByMode(QString& error)
{
    if (editing()) {
        args_.Period = QString::number(settingInt("FCurrPeriod"));
        // In a past year's account set no bill is begun: the form stays empty, without a number,
        // and the save refuses it.
        if (!newBill()) showBill();
        if (deskKind()) {
            // The loaded lines are not shown on the display one by one: it shows the totals after them.
            bool loaded = false;
            {
                struct Muted {
                    CustomerDisplay& display;
                    explicit Muted(CustomerDisplay& d) : display(d) { display.setMuted(true); }
                    ~Muted() { display.setMuted(false); }
                } muted(display_);
                loaded = seams_.loadDesks && seams_.loadDesks(*this, args_.MainDesk, args_.DeskMark);
            }
            if (!loaded) {
                recalc();
                return false;  // the loader has said why
            }
            if (setting("FDefauleSK_Opt") == QStringLiteral("现金")) setWay(PayCash, true);
            recalc();
            endLineEdit();
        }
        return true;
    }
    if (browsing() || !reverseWord_.isEmpty()) {
        const QString group = reverseWord_.isEmpty() ? args_.Group : QStringLiteral("消费");
        if (args_.Num.isEmpty()) {
            // Without a number the first bill of the period; with none, an empty form, which a reverse
            // mode turns into an empty return bill.
            if (openForBrowse(args_.Period, group, args_.Num, false, {}, false) == BrowseOpened::NoBills) {
                clearBill();
                endLineEdit();
                if (reverseWord_.isEmpty()) return true;
            }
        } else {
            // A sales bill's number is its workstation's text: the bill of the word and that text.
            args_.Period = billform::BrowsePeriod(args_.Period);
            if (!openStored(args_.Period, group, args_.Num)) {
                error = billform::MissingBillText(group, args_.Num, args_.BillName);
                return false;
            }
        }
        if (!reverseWord_.isEmpty() && !takeOverAsReturn(deskKind() ? QStringLiteral("退消") : QStringLiteral("退卖"), true))
            args_.Mode = QStringLiteral("浏览");
        return true;
    }
    return true;  // any other mode word loads nothing
}

QString FrmSales::loadWordCode()
{
    draft_.wordCode.clear();
    word_->setText(draft_.calc.word);
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const Recordset rs = c.query(QStringLiteral("SELECT FCode FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"),
                                     {QStringLiteral("销货单"), draft_.calc.word});
        if (rs.rowCount() > 0) draft_.wordCode = rs.text(QStringLiteral("FCode")).trimmed();
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

QString FrmSales::loadLists()
{
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const QSignalBlocker b1(storage_), b2(employee_), b3(clientName_);
        // The words of the sales bills, in their order; none chosen. The spare list stays empty. Each
        // word's print settings are taken in turn: the last word's stand.
        spareWordList_->clear();
        Recordset words = c.query(QStringLiteral("SELECT FGroup, FPrnSetup FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"),
                                  {QStringLiteral("销货单")});
        for (; !words.eof(); words.moveNext()) {
            wordList_->addItem(words.text(QStringLiteral("FGroup")));
            setPrintSettings(words.text(QStringLiteral("FPrnSetup")));
        }
        wordList_->setCurrentIndex(-1);
        storageHome_ = -1;
        for (const Warehouse& w : Warehouses(c)) {
            storage_->addItem(WarehouseListItem(w), w.no);
            if (w.no == G().StorageNo.trimmed()) storageHome_ = storage_->count() - 1;
        }
        storage_->setCurrentIndex(storageHome_);
        employee_->addItems(EmployeeNames(c));
        employee_->setCurrentIndex(-1);
        for (const Workstation& w : Workstations(c)) workstations_->addItem(w.name, w.no);
        workstations_->setCurrentIndex(-1);
        clientName_->addItem(QString());
        Recordset rs = c.query(QStringLiteral("SELECT FName FROM MMClient ORDER BY FName"));
        for (; !rs.eof(); rs.moveNext()) clientName_->addItem(rs.text(QStringLiteral("FName")));
        clientName_->setCurrentIndex(0);
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

namespace {
// The price kinds that set the price and discount boxes: fixed prices, changeable prices, both.
bool isPriceKind(const QString& priceType)
{
    return priceType == QStringLiteral("折扣") || priceType == QStringLiteral("变价") || priceType == QStringLiteral("变价+折扣");
}
} // namespace

// The settings the totals read afresh at each run.
void FrmSales::readTotalsRules()
{
    SalesRules& r = draft_.calc.rules;
    // Lines are discounted only under a price kind that names 折扣; an empty one names none.
    r.priceType = setting("FSnprcType");
    r.amountPlaces = settingInt("FDecimalJE");
    r.rebateOption = setting("FRebateOption");
    r.rebateExp = setting("FRebateExp");
    r.rebateLow = GetAisSettingDecimal(QStringLiteral("FRebateLowSet"));
    r.markRule = setting("FMarkRule");
    r.markOption = setting("FMarkOption");
    r.markExp = setting("FMarkExp");
    r.addMarkExp = setting("FAddMarkExp");
}

void FrmSales::readRules()
{
    readTotalsRules();
    SalesRules& r = draft_.calc.rules;
    r.duePlaces = settingInt("FDecimalYSJE");
    r.roundRule = setting("抹零规则");
    r.roundUnit = Decimal::fromVariant(GetAisSetting(QStringLiteral("抹零")));
    // The card box takes the card reader only unless setting 读卡规则 allows typing.
    takeCardsFromReader(card_);
    // A price kind that is none of the three leaves the rule as the kind before set it (none at first).
    if (!isPriceKind(r.priceType)) return;
    // Changeable prices have no discount rule, on a return too.
    if (r.priceType == QStringLiteral("变价")) r.rebateRule.clear();
    else if (isReturnWord(draft_.calc.word)) r.rebateRule = QStringLiteral("手工输入");
    else r.rebateRule = setting("FRebateRule");
}

// Which of the price and discount boxes the cashier may change, by the price kind, the discount
// rule and the operator's discount right.
void FrmSales::applyPriceKind()
{
    const SalesRules& r = draft_.calc.rules;
    // A price kind that is none of the three changes nothing: the boxes stay as they are.
    if (!isPriceKind(r.priceType)) return;
    const bool fixedPrices = r.priceType == QStringLiteral("折扣");
    priceEditable_ = !fixedPrices;
    priceOpen_ = !fixedPrices;
    // Out of the tab order where it takes no input, and grey on the count-line tint; else in the
    // window's colours.
    price_->setFocusPolicy(fixedPrices ? Qt::ClickFocus : Qt::StrongFocus);
    if (fixedPrices) paintPrice(QColor(0x80, 0x80, 0x80), StoredCountLineColour);
    else if (r.priceType.startsWith(QStringLiteral("变价"))) paintPrice({}, {});
    if (r.priceType == QStringLiteral("变价")) {
        rate_->setEnabled(false);
        rate_->clear();
        // Nothing more: the line's rate keeps the lock the kind before gave it (no line is
        // discounted under changeable prices); the price box opens with the line mode.
        applyDetailLock();
        return;
    }
    rate_->setEnabled(true);
    // Every bill the kind is applied to starts without a whole-bill discount.
    draft_.calc.billRate = Decimal::fromInt(100);
    rate_->setText(QStringLiteral("100"));
    const bool manual = rateOpen();
    rateLocked_ = !manual;
    rate_->setReadOnly(rateLocked_);
    rate_->setFocusPolicy(manual ? Qt::StrongFocus : Qt::ClickFocus);
    lineRateOpen_ = manual;
    lineRate_->setFocusPolicy(manual ? Qt::StrongFocus : Qt::ClickFocus);
    applyDetailLock();
}

bool FrmSales::rateOpen() const
{
    return draft_.calc.rules.rebateRule == QStringLiteral("手工输入") && HasRight(QStringLiteral("ZKQX"), G().OperatorRights);
}

QLineEdit* FrmSales::addBox(const char* name, int code, bool readOnly)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(readOnly);
    // The entry-field kit filters the keys the form's own handling lets through (it comes first).
    InstallEntryField(e);
    e->installEventFilter(this);
    if (code >= 0) {
        codes_.insert(code, e);
        codeOf_.insert(e, code);
    }
    return e;
}

void FrmSales::chain(int code, int next, int previous) { links_.insert(code, {next, previous}); }

QString FrmSales::text(const QString& box) const
{
    if (auto* e = findChild<QLineEdit*>(box)) return e->text();
    return {};
}

QString FrmSales::abandonQuestion() const
{
    return QStringLiteral("放弃正在编辑") + args_.BillName + QStringLiteral("的保存吗？");
}

void FrmSales::done(int result)
{
    if (deskKind()) {
        args_.Mode = saved_ ? QStringLiteral("OK") : QStringLiteral("CANCEL");
    } else if (editing()) {
        if (!ConfirmAbandon()) return;
        args_.Mode = QStringLiteral("CANCEL");
    }
    QDialog::done(result);
    forgetOpeningArgs();
}

void FrmSales::forgetOpeningArgs()
{
    for (QString* field : {&args_.Group, &args_.Num, &args_.Period, &args_.SerialNum, &args_.BillName, &args_.DeskMark,
                           &args_.MainDesk, &args_.PackageMax})
        field->clear();
}

// Closing: a new counter bill given up answers "CANCEL" (its question asked first, and No keeps the
// form open); a desk kind answers whether its bill was saved.
void FrmSales::reject()
{
    const bool newCounterBill = !deskKind() && editing();
    leaving_ = true;
    const bool closed = closeForm();
    leaving_ = false;
    if (!closed) return;
    if (newCounterBill) args_.Mode = QStringLiteral("CANCEL");
    QDialog::reject();
}

void FrmSales::closeEvent(QCloseEvent* event)
{
    const bool newCounterBill = !deskKind() && editing();
    leaving_ = true;
    BillFormBase::closeEvent(event);
    leaving_ = false;
    if (!event->isAccepted()) return;
    if (newCounterBill) args_.Mode = QStringLiteral("CANCEL");
    if (deskKind()) args_.Mode = saved_ ? QStringLiteral("OK") : QStringLiteral("CANCEL");
    forgetOpeningArgs();
}

void FrmSales::command(const QString& key)
{
    if (key == u"保存") {
        if (editing()) save();
        else if (browsing() && !deskKind()) newBill();
    } else if (key == u"打印") {
        // Only while 保存 may be pressed: a stored bill prints, a new one is saved and printed.
        const QAction* saveButton = toolbarAction(QStringLiteral("保存"));
        const QAction* printButton = toolbarAction(QStringLiteral("打印"));
        if (saveButton && saveButton->isEnabled() && printButton && printButton->isEnabled()) {
            if (browsing()) printAgain();
            else if (editing()) saveBill(true);
        }
    } else if (key == u"页面") {
        QString settings = printSettings();
        print::OpenPrintSetup(settings, QStringLiteral("销货单"));
        setPrintSettings(settings);
    } else if (key == u"钱箱") {
        display_.show(QStringLiteral("实收金额"), boxNumber(due_));
        QAction* drawer = toolbarAction(QStringLiteral("钱箱"));
        if (drawer && drawer->isVisible()) print::OpenCashDrawer(setting("FDoorIO"), QString());
    } else if (key == u"帐单浏览") {
        browseBills();
    } else if (key == u"定位" || key == u"指定单号") {
        locateBill(args_.BillName, QStringLiteral("查找指定") + args_.BillName, args_.Group);
    } else if (!MoveDirection(key).isEmpty()) {
        moveBill(key, args_.Group);
    } else if (key == u"调阅") {
        memberRecords();
    } else if (key == u"引入单据") {
        importBill();
    } else if (key == u"设置") {
        billform::OpenOptions(QStringLiteral("2"));
        if (editing()) {
            readRules();
            applyPriceKind();
            recalc();
            // The editors go back to their state under the new settings.
            if (lineMode_ == u"增加") beginAddLine();
            else if (lineMode_ == u"浏览") showLine(std::max(0, grid_->currentRow()));
        }
    } else if (key == u"增加") {
        // A new line: the item code box takes the focus; pressed again ("更新") the line is written.
        if (toolbarAction(QStringLiteral("增加"))->text() == u"更新") {
            if (commitEditor()) endLineEdit();
        } else if (editing()) {
            beginAddLine();
            focusByCode(100);
        }
    } else if (key == u"取消") {
        endLineEdit();
        focusByCode(15);
    } else if (key == u"修改") {
        if (toolbarAction(QStringLiteral("修改"))->text() == u"更新") {
            if (commitEditor()) endLineEdit();
        } else {
            beginEditLine();
        }
    } else if (key == u"删除") {
        deleteCurrentLine();
    } else if (key == u"帮助") {
        ui::MsgBox(QStringLiteral("Ｆ１　　　帮助　　　　　　Ｆ７　　　增加明细　　　　　　\n\rＦ２　　　存盘　　　　　　Ｆ８　　　修改明细\n\r"
                                  "Ｆ３　　　查找商品　　　　Ｆ９　　　备用\n\rＦ４　　　收款　　　　　　Ｆ１０　　备用\n\r"
                                  "Ｆ５　　　卡号　　　　　　Ｆ１１　　调阅客户消费记录\n\rＦ６　　　输入商品信息　　Ｆ１２　　开钱箱"),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("帮助"));
    } else if (key == u"关闭") {
        reject();
        return;
    }
    setToolbarState();
}

QWidget* FrmSales::controlOfCode(int code) const { return codes_.value(code, nullptr); }

QWidget* FrmSales::focusByCode(int code)
{
    if (code == -1) return nullptr;
    if (code >= 800) {
        ui::MsgBox(QStringLiteral("不存在该控件种类!"));
        return nullptr;
    }
    QWidget* w = controlOfCode(code);
    if (!w) return nullptr;
    // Hidden with its frame counts as hidden: the desk kinds' line editors pass the focus on.
    if (!w->isVisibleTo(this) || !w->isEnabled()) return w;
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w); e && code < 500) e->setSelection(0, int(e->text().trimmed().size()));
    return nullptr;
}

void FrmSales::keyNav(QWidget* from, int key)
{
    if (!validateField(from)) return;
    const int code = codeOf_.value(from, -1);
    if (code < 0) return;
    const bool forward = key != Qt::Key_Up;
    int next = forward ? links_.value(code, {-1, -1}).first : links_.value(code, {-1, -1}).second;
    // The note of a counter line commits it with Enter (a return's only while points are not shown).
    // So do the line's rate and, on a return, its points.
    if (key != Qt::Key_Down && key != Qt::Key_Up && (code == 103 || code == 112 || code == 111)) {
        const QAction* points = toolbarAction(QStringLiteral("积分显示"));
        const QString& word = draft_.calc.word;
        if ((word == QStringLiteral("外卖") && code != 111)
            || (word == QStringLiteral("退卖") && (code == 111 || !(points && points->isChecked()))))
            next = 701;
    }
    for (int hops = 0; hops < 100 && next != -1; ++hops) {
        QWidget* passed = focusByCode(next);
        if (!passed) return;
        const int c = codeOf_.value(passed, next);
        next = forward ? links_.value(c, {-1, -1}).first : links_.value(c, {-1, -1}).second;
    }
}

bool FrmSales::eventFilter(QObject* watched, QEvent* event)
{
    if (totalsBar_ && (watched == grid_->viewport() || watched == totalsBar_) && event->type() == QEvent::Resize) setupGrid();
    // The rate's caption is greyed with its box: under changeable prices and on a bill without a bill rate.
    if (watched == rate_ && event->type() == QEvent::EnabledChange && rateCaption_) {
        rateCaption_->setEnabled(rate_->isEnabled());
        if (auto* percent = findChild<QLabel*>(QStringLiteral("Label_7_percent"))) percent->setEnabled(rate_->isEnabled());
    }
    // A stored bill's warehouse and salesperson lists are locked: they keep their choice.
    if ((watched == storage_ || watched == employee_) && !editing()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            // Enter, the arrows and Tab still move on; the form's own keys still reach it; no key
            // changes the choice.
            auto* k = static_cast<QKeyEvent*>(event);
            const int key = k->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab
                || key == Qt::Key_Backtab)
                break;
            keyPressEvent(k);
            return true;
        }
        default:
            break;
        }
    }
    // Delete takes the current line off when the key is let go: once, however long it is held.
    if (watched == grid_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) deleteCurrentLine();
        return true;
    }
    // The round-off and waiver boxes lead on to their amounts: Enter and Down go there.
    if ((watched == roundBox_ || watched == waiverBox_) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)
            && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            focusByCode(watched == roundBox_ ? 26 : 28);
            return true;
        }
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The reader's keys, as every card box of the card bills takes them, on a bill on show too (where
    // leaving the box reads no card); Enter reads the card.
    if (swipeEvent(watched, event, true)) return true;
    if (w && codeOf_.contains(w)) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool nav = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down
                             || k->key() == Qt::Key_Up;
            // With Shift, Ctrl or Alt held the key stays with the box.
            if (nav && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
                keyNav(w, k->key() == Qt::Key_Up || k->key() == Qt::Key_Down ? k->key() : int(Qt::Key_Return));
                return true;
            }
            // The space bar in a payment amount ticks or unticks its way.
            if (k->key() == Qt::Key_Space) {
                for (int way = 0; way < PayWayCount; ++way)
                    if (w == amounts_[way] && editing()) {
                        ways_[way]->setFocus();
                        setWay(way, !ways_[way]->isChecked());
                        return true;
                    }
                if (w == roundOff_ && editing()) {
                    // Leaving the amount for its box checks what was typed.
                    roundBox_->setFocus();
                    roundBox_->setChecked(!roundBox_->isChecked());
                    onRoundOffClicked(roundBox_->isChecked());
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut && !validating_) {
            // Leaving a changed box validates it; a refusal brings the cursor back.
            auto* e = qobject_cast<QLineEdit*>(w);
            if (e && e->isModified() && editing() && !validateField(w))
                QTimer::singleShot(0, e, [e] { e->setFocus(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The form keeps its first width and never becomes lower than at first.
void FrmSales::showEvent(QShowEvent* event)
{
    BillFormBase::showEvent(event);
    if (firstSize_.isValid()) return;
    firstSize_ = size();
    setFixedWidth(firstSize_.width());
    setMinimumHeight(firstSize_.height());
}

void FrmSales::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_F1:
        command(QStringLiteral("帮助"));
        return;
    case Qt::Key_F2:
        if (editing()) command(QStringLiteral("保存"));
        return;
    case Qt::Key_F3:
        if (!picker_->isHidden() && picker_->isEnabled()) pickGoods();
        return;
    case Qt::Key_F4:
        if (!plain) break;
        focusByCode(15);
        return;
    case Qt::Key_F5:
        if (!plain) break;
        focusByCode(14);
        return;
    case Qt::Key_F6:
        if (!plain) break;
        [[fallthrough]];
    case Qt::Key_F7:
        // On a stored bill too: Update commits nothing there.
        beginAddLine();
        focusByCode(100);
        return;
    case Qt::Key_F8:
        if (!plain) break;
        if (focusWidget() == grid_) beginEditLine();
        else endLineEdit();
        return;
    case Qt::Key_Escape:
        if (!plain) break;
        pressEscape();
        return;
    case Qt::Key_F11:
        if (!plain) break;
        command(kind_.sign < 0 ? QStringLiteral("引入单据") : QStringLiteral("调阅"));
        return;
    case Qt::Key_F12:
        if (!plain) break;
        command(QStringLiteral("钱箱"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (QWidget* f = focusWidget(); plain && f && codeOf_.contains(f)) {
            keyNav(f, event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key());
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool FrmSales::validateField(QWidget* box)
{
    auto* e = qobject_cast<QLineEdit*>(box);
    if (!e || !editing() || !e->isModified() || validating_) return true;
    validating_ = true;
    bool ok = true;
    try {
        const int code = codeOf_.value(box, -1);
        int way = -1;
        for (int w = 0; w < PayWayCount; ++w)
            if (WayCodes[w] == code) way = w;
        if (code == 600) {
            readCard(QString());
            ok = findClient(QStringLiteral("FClientName"), clientName_->currentText());
        } else if (code == 5) {
            readCard(QString());
            ok = findClient(QStringLiteral("FClientNo"), clientNo_->text());
        } else if (code == 14) {
            ok = readCard(card_->text());
            focusByCode(14);
        } else if (way == PayCard) {
            ok = validateCardAmount();
        } else if (way >= 0) {
            ok = validateAmount(e, way);
        } else if (code == 26) {
            ok = validateRoundOff();
        } else if (code == 15) {
            ok = validateRate();
        } else if (code == 9) {
            if (employeeNo_->text().trimmed().isEmpty()) employee_->setCurrentIndex(-1);
            else ok = findEmployee(QStringLiteral("FNo"), employeeNo_->text());
        } else if (code == 100) {
            ok = validateCode();
        } else if (code == 101) {
            ok = validatePrice();
        } else if (code == 102) {
            ok = validateQty();
        } else if (code == 112) {
            ok = validateLineRate();
        } else if (code == 111) {
            ok = validateLinePoints();
        }
    } catch (const DecimalRangeError&) {
        ui::ShowInfo(DecimalRangeError::message(), Tip);
        e->clear();
        ok = false;
    }
    for (QLineEdit* other : findChildren<QLineEdit*>()) other->setModified(false);
    if (!ok) e->setModified(true);
    validating_ = false;
    return ok;
}

} // namespace salon
