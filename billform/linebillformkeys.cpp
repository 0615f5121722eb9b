// The line-editing form's checks and keys: change marks, field checks, focus moves and key handling.
#include "linebillform.h"
#include "linebillformparts.h"

#include "aisconnection.h"
#include "billnavigation.h"
#include "billnumbers.h"
#include "billprintstyles.h"
#include "cardseams.h"
#include "entryfields.h"
#include "focuscodes.h"
#include "formutilities.h"
#include "globals.h"
#include "lookups.h"
#include "masterlistargs.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace salon::billform {

using namespace linebillparts;

// ---- Checks and keys ---------------------------------------------------------------------------

bool LineBillForm::changed(QWidget* w) const { return w && w->property(kChanged).toBool(); }
void LineBillForm::setChanged(QWidget* w, bool on)
{
    if (w) w->setProperty(kChanged, on);
}
void LineBillForm::resetChanged()
{
    for (const QHash<int, QLineEdit*>* array : {&fields(), &std::as_const(details_), &std::as_const(goods_),
                                                &std::as_const(custs_), &std::as_const(depts_)})
        for (QLineEdit* b : *array) setChanged(b, false);
}

bool LineBillForm::refuse(const QString& text, int focus, const QString& title, bool selectText)
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, title.isEmpty() ? S("提示") : title);
    if (focus >= 0) FocusByCode(focus, selectText);
    return false;
}

bool LineBillForm::ValidateField(QWidget* control)
{
    if (!control || !changed(control)) return true;
    bool ok = true;
    const auto info = [](const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, S("提示")); };
    const auto range = [&](QLineEdit* box, const char* setting, const QString& message, int fallback = 2) {
        try {
            const Decimal v = numberOf(box->text());
            box->setText(fixed(v, places(setting, fallback)));
        } catch (const DecimalRangeError&) {
            box->clear();
            info(message);
            ok = false;
        }
    };
    if (control == partnerList_) {
        if (kind_.supplier) ok = FindCust(QStringLiteral("FName"), partnerList_->currentText());
        else if (kind_.department) ok = FindDept(QStringLiteral("FName"), partnerList_->currentText());
    } else if (control == field(4)) {
        if (const auto d = BillForm::dateText(field(4)->text())) {
            field(4)->setText(*d);
        } else {
            info(S("输入单据日期无效。"));
            field(4)->setText(BillForm::today());
            ok = false;
        }
    } else if (control == field(5)) {
        if (kind_.supplier) ok = FindCust(QStringLiteral("FNO"), field(5)->text());
        else if (kind_.department) ok = FindDept(QStringLiteral("FNO"), field(5)->text());
    } else if (control == field(7)) {
        // The sign is tested on the cash as typed; only cash that goes is rounded and sets what
        // stays on account.
        try {
            const Decimal cash = numberOf(field(7)->text());
            const QString refused = kind_.cashRule(cash, numberOf(field(6)->text()));
            if (!refused.isEmpty()) {
                field(7)->clear();
                info(refused);
                ok = false;
            } else {
                const int amountPlaces = places("FDecimalJE", 2);
                field(7)->setText(cash.roundedHalfUp(amountPlaces).isZero() ? QString() : fixed(cash, amountPlaces));
                UpdateTotals();
            }
        } catch (const DecimalRangeError&) {
            field(7)->clear();
            info(DecimalRangeError::message());
            ok = false;
        }
    } else if (control == field(9)) {
        if (field(9)->text().trimmed().isEmpty()) combo(0)->setCurrentIndex(-1);
        else if (kind_.personLookup || kind_.personCheckedOnOpen) ok = FindEmployee(QStringLiteral("FNO"), field(9)->text());
    } else if (control == detail(0)) {
        ok = FindGoods(withoutBreaks(detail(0)->text()));
    } else if (control == detail(1) && !kind_.revaluation && (kind_.priceTyped || kind_.costRounded)) {
        // A price typed, or a cost shown at the price places; a cost as looked up has no check.
        const QString typed = detail(1)->text();
        range(detail(1), "FDecimalInprc", kind_.priceRangeText);
        if (ok) typedPrice_ = numberOf(typed);  // the box shows it rounded; the line takes it as typed
    } else if (control == detail(2) && !kind_.revaluation) {  // a revaluation's quantity and old cost only show
        range(detail(2), "FDecimalQty", kind_.qtyRangeText);
    } else if (control == detail(4)) {
        range(detail(4), "FDecimalAvgPrc", args_.BillName + S("价超出范围。"), 4);
    }
    resetChanged();
    if (!ok) setChanged(control, true);
    return ok;
}

QWidget* LineBillForm::FocusByCode(int code, bool selectText)
{
    // This form has no check boxes: every code from 800 on names a kind of control it lacks.
    if (code >= 800) {
        ui::MsgBox(S("不存在该控件种类!"));
        return nullptr;
    }
    // The second warehouse box is a transfer's: beyond the last box of every other kind.
    if (code == 14 && !kind_.transfer) return nullptr;
    return FocusControlByCode(this, code, 900, selectText && kind_.focusSelectsText);
}

void LineBillForm::KeyNav(QWidget* control, const QString& direction)
{
    if (!ValidateField(control)) return;
    if (direction == u"ENTER" && control == detail(3)) {
        FocusByCode(701);
        return;
    }
    // The walk moves the focus as FocusByCode does: the kind's own selection of the text.
    FollowFocusCodes(this, control, direction, 900, kind_.focusSelectsText);
}

bool LineBillForm::keyDown(QKeyEvent* e)
{
    QWidget* active = FocusCodeControl(this, QApplication::focusWidget());
    const bool walkHeld = kind_.walkKeysWithCtrlAlt ? !(e->modifiers() & Qt::ShiftModifier) : NoKeyModifiers(e);
    switch (e->key()) {
    case Qt::Key_F1:
        ui::MsgBox(S("Ｆ１　　　帮助　　　　　　Ｆ７　　　新增明细　　　　　　\n\rＦ２　　　保存／开单　　　Ｆ８　　　修改明细\n\r"
                     "Ｆ３　　　商品资料　　　　ＤＥＬ　　删除明细")
                       + (kind_.cashLabel.isEmpty() ? QString() : S("\n\rＦ４　　　结算　　　　　　")),
                   ui::Buttons::Ok, ui::Icon::Information, S("帮助"));
        return true;
    case Qt::Key_F2:
        toolbarKey(QStringLiteral("保存"));
        return true;
    case Qt::Key_F3:
        if (cmd(2)->isEnabled()) click(2);
        return true;
    case Qt::Key_F4:
        if (!walkHeld) return false;
        if (!kind_.cashLabel.isEmpty()) FocusByCode(7);
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8: {
        const QString key = e->key() == Qt::Key_F7 ? QStringLiteral("增加") : QStringLiteral("修改");
        if (toolbarAction(key)->isEnabled()) {
            toolbarAction(QStringLiteral("增加"))->setChecked(key == u"增加");
            toolbarAction(QStringLiteral("修改"))->setChecked(key == u"修改");
            toolbarKey(key);
        }
        return true;
    }
    case Qt::Key_F11:
        if (kind_.browseKey) SetToolbarState();
        return true;
    case Qt::Key_Plus:
        if (!(e->modifiers() & Qt::KeypadModifier)) return false;
        // Without the key the plus reaches the focused box, whose line editors drop it.
        if (!kind_.keypadPlusCommits)
            return std::find(details_.cbegin(), details_.cend(), active) != details_.cend();
        if (ValidateField(active) && cmd(1)->isEnabled() && cmd(1)->isVisibleTo(this)) {
            QApplication::processEvents();
            click(1);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!walkHeld || !active) return false;
        KeyNav(active, e->key() == Qt::Key_Up ? QStringLiteral("UP") : e->key() == Qt::Key_Down ? QStringLiteral("DOWN")
                                                                                                 : QStringLiteral("ENTER"));
        return true;
    default:
        return false;
    }
}

bool LineBillForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->property(kNoTip).toBool()) return true;
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (watched == grid_ && e->key() == Qt::Key_Delete) return true;  // its release removes the line
        if (keyDown(e)) return true;
    }
    if (event->type() == QEvent::KeyRelease && watched == grid_) {
        // Delete acts once as it is let go, however long it is held. A stored bill loses the line
        // from the display only.
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Delete) {
            if (!e->isAutoRepeat() && (kind_.deleteKeyWhileBrowsing || args_.Mode == BillFormMode::New)) DeleteLine();
            return true;
        }
    }
    // The word box keeps to the place of the word list it stands under.
    if (watched == combo(1) && !kind_.switchWords.isEmpty() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        field(2)->setGeometry(combo(1)->geometry());
    // The totals row keeps under the columns when the grid is laid out anew.
    if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &LineBillForm::placeTotals);
    if (event->type() == QEvent::FocusOut && args_.Mode == BillFormMode::New) {
        auto* w = qobject_cast<QWidget*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* box = w == partnerList_->lineEdit() ? partnerList_ : w;
        if (box && changed(box) && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            leaving_ = box;
            QPointer<QWidget> guard(box);
            QTimer::singleShot(0, this, [this, guard] {
                if (!guard || leaving_ != guard) return;  // checked already (by a click on ＋)
                leaving_.clear();
                if (changed(guard) && !ValidateField(guard)) guard->setFocus();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace salon::billform
