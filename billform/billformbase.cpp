#include "billformbase.h"

#include "billform.h"
#include "billformsave.h"
#include "billnavigation.h"
#include "cardacceptance.h"
#include "params.h"
#include "uiseam.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace salon::cards {

BillFormBase::BillFormBase(QWidget* parent) : QDialog(parent) {}

QString BillFormBase::wordCondition(const QString& word, QVariantList& binds) const
{
    binds << word;
    return QStringLiteral(" AND FGroup = ?");
}

QString BillFormBase::MoveDirection(const QString& key)
{
    if (key == u"首张单") return QStringLiteral("TOP");
    if (key == u"上一张") return QStringLiteral("PREV");
    if (key == u"下一张") return QStringLiteral("NEXT");
    if (key == u"末张单") return QStringLiteral("END");
    return {};
}

std::optional<int> BillFormBase::findStoredBill(Connection& c, const QString& table, const QString& period, const QString& word,
                                                const QString& direction, int serial) const
{
    StoredBillScope scope{table, period, {}, {}};
    if (!word.isEmpty()) scope.wordCondition = wordCondition(word, scope.wordBinds);
    return FindStoredBillSerial(c, scope, direction, serial);
}

bool BillFormBase::refusedInPastYear(const QString& text)
{
    if (!PastYearAccountSet()) return false;
    if (!text.isEmpty()) ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
    return true;
}

BillPrintStyle BillFormBase::printStyle(const QString& defaultStyle) const
{
    return BillPrintStyleOf(printSettings_, defaultStyle);
}

bool BillFormBase::printsAfterSave() const
{
    return GetParamLine(printSettings_, QStringLiteral("SAVE&PRINT"), QStringLiteral("F")) == u"T";
}

void BillFormBase::editPrintSettings(const QString& billType)
{
    if (!BillServices().printSetup) {
        ui::MsgBox(QStringLiteral("打印设置功能没有安装！"), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    QString settings = printSettings_;
    if (BillServices().printSetup(billType, settings)) printSettings_ = settings;
}

bool BillFormBase::takeCardsFromReader(QLineEdit* box)
{
    readerBox_ = CardKeyboardEntryAllowed(CardReadRuleSetting()) ? nullptr : box;
    if (readerBox_) readerBox_->setReadOnly(true);
    return readerBox_ != nullptr;
}

bool BillFormBase::swipeEvent(QObject* watched, QEvent* event, bool accepting, bool* swiped)
{
    if (!readerBox_ || watched != readerBox_) return false;
    if (event->type() == QEvent::KeyPress)
        return ReaderBoxKey(swipe_, readerBox_, static_cast<const QKeyEvent*>(event), accepting, swiped);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) swipe_.clear();
    return false;
}

} // namespace salon::cards
