#include "billformbase.h"

#include "aisconnection.h"
#include "billform.h"
#include "billnumbers.h"
#include "formutilities.h"
#include "globals.h"
#include "utilities.h"
#include "billformsave.h"
#include "billnavigation.h"
#include "cardswipe.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolBar>
#include <QToolButton>

namespace salon::billform {

namespace {

// The number a text reads as: blanks anywhere are passed over, then a sign, digits and one point
// ("-5" is -5, " 1 2" is 12, "abc" is 0).
Decimal NumberOfText(const QString& text)
{
    QString packed = text;
    packed.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    return Decimal::leadingNumber(packed);
}

// A bill number asked for, as the text of its number ("0012" is 12, "12.5" stays 12.5 and names
// no bill, "abc" is 0); a number beyond every amount by its leading digits.
QString BillNumberText(const QString& text)
{
    try {
        return NumberOfText(text).toString();
    } catch (const DecimalRangeError&) {
        return QString::number(LeadingBillNumber(text));
    }
}

} // namespace

QString BrowsePeriod(const QString& period)
{
    return period.isEmpty() || period == u"*" ? QStringLiteral("*") : QString::number(LeadingBillNumber(period));
}

QString MissingBillText(const QString& word, const QString& number, const QString& name)
{
    return QStringLiteral("'") + word + QStringLiteral("-") + number + QStringLiteral("'号") + name + QStringLiteral("不存在！");
}

QString ToolbarImageKey(const QString& key)
{
    static const QHash<QString, QString> images{
        {QStringLiteral("上一张"), QStringLiteral("back")},   {QStringLiteral("下一张"), QStringLiteral("next")},
        {QStringLiteral("首张单"), QStringLiteral("top")},    {QStringLiteral("末张单"), QStringLiteral("end")},
        {QStringLiteral("定位"), QStringLiteral("locate")},   {QStringLiteral("调阅"), QStringLiteral("locate")},
        {QStringLiteral("引入单据"), QStringLiteral("locate")}, {QStringLiteral("往来帐"), QStringLiteral("locate")},
        {QStringLiteral("保存"), QStringLiteral("save")},     {QStringLiteral("打印"), QStringLiteral("printer")},
        {QStringLiteral("页面"), QStringLiteral("page")},     {QStringLiteral("钱箱"), QStringLiteral("open")},
        {QStringLiteral("设置"), QStringLiteral("copy")},     {QStringLiteral("类型"), QStringLiteral("copy")},
        {QStringLiteral("积分显示"), QStringLiteral("sql")},  {QStringLiteral("增加"), QStringLiteral("new")},
        {QStringLiteral("修改"), QStringLiteral("edit")},     {QStringLiteral("删除"), QStringLiteral("del")},
        {QStringLiteral("取消"), QStringLiteral("undo")},     {QStringLiteral("帮助"), QStringLiteral("help")},
        {QStringLiteral("关闭"), QStringLiteral("close")}};
    return images.value(key);
}

QIcon ToolbarIcon(const QString& imageKey)
{
    if (imageKey.isEmpty()) return {};
    const QString file = QStringLiteral(":/toolbar/") + imageKey + QStringLiteral(".xpm");
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

QString SaveButtonImageKey(const QString& caption)
{
    return caption == u"开单" ? QStringLiteral("new") : QStringLiteral("save");
}

BillFormBase::BillFormBase(QWidget* parent) : QDialog(parent) {}

void BillFormBase::loadBill(OpenerTexts texts)
{
    QString error;
    const bool loaded = [&] {
        use_ = std::make_unique<AisUse>(false);
        if (!use_->ok()) {
            error = QStringLiteral("打开帐套数据库失败！\r\n") + use_->error();
            return false;
        }
        if (const std::optional<KindRight> form = formRight(); form && !HasRight(form->code, G().OperatorRights)) {
            error = NoRightText(form->name);
            return false;
        }
        texts.mode = texts.mode.trimmed().toUpper();
        if (!billNameAsGiven()) texts.billName = texts.billName.trimmed();
        for (QString* t : std::as_const(texts.others)) *t = t->trimmed();
        const std::optional<KindRight> right = takeKind(texts.billName);
        if (!right) {
            error = QStringLiteral("制定单据名称错误！");
            return false;
        }
        if (!HasRight(right->code, G().OperatorRights)) {
            error = NoRightText(right->name);
            return false;
        }
        return loadForm(error);
    }();
    if (loaded) return;
    if (!error.isEmpty()) ui::MsgBox(loadErrorText(error), ui::Buttons::Ok, ui::Icon::Critical, loadErrorTitle());
    texts.mode = QStringLiteral("ERROR");
}

BillFormBase::BrowseOpened BillFormBase::openForBrowse(QString& period, const QString& word, QString& number, bool numberAsked,
                                                       const QString& serial, bool firstBillFirst)
{
    period = BrowsePeriod(period);
    if (!numberAsked || firstBillFirst)
        if (openBill({QStringLiteral("TOP"), word, {}, 0}) != Opened::Found) return BrowseOpened::NoBills;
    if (!numberAsked) return BrowseOpened::Shown;
    number = BillNumberText(number);
    return openBill({{}, word, number, LeadingBillNumber(serial)}) == Opened::Found ? BrowseOpened::Shown : BrowseOpened::Missing;
}

BillFormBase::~BillFormBase()
{
    // The window hides as it goes and its boxes lose the focus: nothing of the form, already gone in
    // part, may answer them.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, NoOffset, NoOffset, true, {});
}

bool BillFormBase::mayGiveUp() const
{
    return !entering() || !hasEntries() || ui::AskYesNo(abandonQuestion(), abandonTitle());
}

bool BillFormBase::ConfirmAbandon()
{
    if (!mayGiveUp()) return false;
    if (entering() && clearsOnAbandon()) ClearBill();
    enterBrowse();
    return true;
}

BillFormBase::Opened BillFormBase::openBill(const BillMove& move)
{
    if (!ConfirmAbandon()) return Opened::Refused;
    return showStoredBill(move) ? Opened::Found : Opened::NotFound;
}

BillFormBase::Opened BillFormBase::moveBill(const QString& key, const QString& word)
{
    QString direction = MoveDirection(key);
    const bool step = direction == u"PREV" || direction == u"NEXT";
    const int serial = step ? stepSerial() : 0;
    if (step) direction = stepDirection(direction, serial);
    if (direction.isEmpty()) return Opened::Refused;
    const bool stepped = direction == u"PREV" || direction == u"NEXT";
    const Opened opened = openBill({direction, word, {}, stepped ? serial : 0});
    if (opened == Opened::NotFound && direction == u"NEXT") noNextBill();
    afterMove();
    return opened;
}

QString BillFormBase::stepDirection(const QString& direction, int serial) const
{
    Q_UNUSED(serial);
    return direction;
}

int BillFormBase::stepSerial() const { return LeadingBillNumber(field(0)->text()); }

void BillFormBase::choosePeriod(int periodCode)
{
    if (!periodOpensBill()) {
        setBrowsePeriod(periodCode);
        afterMove();
        return;
    }
    if (!ConfirmAbandon()) return;
    setBrowsePeriod(periodCode);
    if (!showStoredBill({QStringLiteral("TOP"), browseWord(), {}, 0})) ClearBill();
    afterMove();
}

QToolBar* BillFormBase::makeToolbar(const QString& namePrefix)
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("ToolBar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(16, 16));
    // The buttons stand close to the toolbar's edges, so that the fixed windows keep their room.
    toolbar_->layout()->setContentsMargins(1, 1, 1, 1);
    toolbarPrefix_ = namePrefix;
    return toolbar_;
}

void BillFormBase::buildToolbar(const QList<ToolbarButton>& buttons)
{
    toolbar_->clear();
    for (const ToolbarButton& button : buttons) {
        if (button.key == u"|") {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = toolbar_->addAction(button.caption);
        a->setObjectName(toolbarPrefix_ + button.key);
        a->setData(button.key);
        a->setToolTip(button.tip);
        const QString image = button.image.value_or(ToolbarImageKey(button.key));
        a->setIcon(ToolbarIcon(image));
        a->setProperty("imageKey", image);
        if (button.key == u"保存") {
            // The save button reads "开单" while a stored bill shows: its picture goes with the caption.
            connect(a, &QAction::changed, this, [a] {
                const QString face = SaveButtonImageKey(a->text());
                if (a->property("imageKey").toString() == face) return;
                a->setProperty("imageKey", face);
                a->setIcon(ToolbarIcon(face));
            });
        }
        const QString key = button.key;
        connect(a, &QAction::triggered, this, [this, key] { toolbarPressed(key); });
        if (button.menu.isEmpty()) continue;
        auto* menu = new QMenu(this);
        for (const auto& [caption, itemKey] : button.menu) {
            if (caption == u"-") {
                menu->addSeparator();
                continue;
            }
            QAction* item = menu->addAction(caption);
            item->setObjectName(QStringLiteral("menu_") + itemKey);
            const QString k = itemKey;
            connect(item, &QAction::triggered, this, [this, k] { menuKey(k); });
        }
        a->setMenu(menu);
        if (auto* b = qobject_cast<QToolButton*>(toolbar_->widgetForAction(a))) b->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

QAction* BillFormBase::toolbarAction(const QString& key) const
{
    return toolbar_ ? toolbar_->findChild<QAction*>(toolbarPrefix_ + key) : nullptr;
}

void BillFormBase::enableToolbar(const QList<std::pair<QString, bool>>& states)
{
    for (const auto& [key, on] : states)
        if (QAction* a = toolbarAction(key)) a->setEnabled(on);
}

void BillFormBase::applyDoorRule()
{
    QAction* drawer = toolbarAction(QStringLiteral("钱箱"));
    if (!drawer) return;
    const QString door = GetAisSetting(QStringLiteral("FDoorRule")).toString().trimmed();
    if (door == u"不启用") drawer->setVisible(false);
    else if (door == u"启用") drawer->setVisible(true);
}

void BillFormBase::PreviewBillNo(const QString& billType, const QString& word)
{
    int serial = 0, number = 0;
    if (AllocBillNumbers(QString(), billType, word, serial, number).isEmpty()) {
        field(0)->setText(QString::number(serial));
        field(3)->setText(QString::number(number));
    } else {
        field(0)->clear();
        field(3)->clear();
    }
}

void BillFormBase::locateBill(const QString& name, const QString& title, const QString& word)
{
    const auto answer = ui::InputBox(QStringLiteral("\r\n 请在下面的输入框中输入") + name + QStringLiteral("号码。\r\n\n（注意：") + name
                                         + QStringLiteral("号码为数字格式）"),
                                     title, {}, false, QPointF(1.0 / 3, 0.5));  // a third across, half down the screen
    if (!answer || answer->trimmed().isEmpty()) return;
    openLocated({{}, word, answer->trimmed(), 0}, name);
}

void BillFormBase::openLocated(const BillMove& move, const QString& name)
{
    if (openBill(move) == Opened::NotFound)
        ui::MsgBox(QStringLiteral("指定的") + name + QStringLiteral("不存在。"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("提示"));
    afterMove();
}

std::optional<Recordset> BillFormBase::readStoredBill(Connection& c, const QString& table, const QString& source,
                                                      const QString& period, const BillMove& move, const QString& title) const
{
    QString direction = move.direction.trimmed().toUpper();
    const QString word = move.word.trimmed();
    if (direction.isEmpty() && word.isEmpty()) direction = QStringLiteral("TOP");
    const auto fail = [&](const QString& prompt, const DbError& e, bool navigation) {
        ui::MsgBox(prompt + (describesQueryErrors(navigation) ? QStringLiteral("\r\n") + e.description() : QString()),
                   ui::Buttons::Ok, ui::Icon::Critical, title);
        return std::nullopt;
    };
    QVariantList binds;
    QString where = PeriodCondition(period, binds);
    if (!direction.isEmpty()) {
        // The four move words find their serial; any other word opens the serial given.
        std::optional<int> found = move.serial;
        if (direction == u"TOP" || direction == u"NEXT" || direction == u"PREV" || direction == u"END") {
            try {
                found = findStoredBill(c, table, period, word, direction, move.serial);
            } catch (const DbError& e) {
                return fail(QStringLiteral("程序在执行OPTION操作时发生错误。"), e, true);
            }
        }
        if (!found) return std::nullopt;
        where += QStringLiteral(" AND FSerialNum = ?");
        binds << *found;
    } else {
        // A number is matched by its value against the stored text (by default without its blanks).
        where += QStringLiteral(" AND FGroup = ? AND ") + numberColumn() + QStringLiteral(" = ?");
        binds << word << BillNumberText(move.number);
    }
    try {
        Recordset row = c.query(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" WHERE ") + where, binds);
        if (row.isEmpty()) return std::nullopt;
        return row;
    } catch (const DbError& e) {
        return fail(QStringLiteral("程序在执行打开指定单号操作时发生错误。"), e, false);
    }
}

namespace {

// The period button acts on the release of any mouse button pressed on it, let go over it or not,
// as the left button's click; the keys that press a button (Space) do nothing on it.
class PeriodChoiceButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The left button let go over the button clicks it already.
        const bool clicks = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        QToolButton::mouseReleaseEvent(event);
        if (!clicks) Q_EMIT clicked();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!pressesButton(event)) QToolButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!pressesButton(event)) QToolButton::keyReleaseEvent(event);
    }

private:
    static bool pressesButton(const QKeyEvent* event) { return event->key() == Qt::Key_Space || event->key() == Qt::Key_Select; }
};

} // namespace

QToolButton* BillFormBase::makePeriodButton(const QString& text)
{
    periodButton_ = new PeriodChoiceButton(this);
    periodButton_->setObjectName(QStringLiteral("CmdPeriod"));
    periodButton_->setText(text);
    periodButton_->setToolTip(QStringLiteral("选择期间"));
    connect(periodButton_, &QToolButton::clicked, this, &BillFormBase::periodButton);
    return periodButton_;
}

void BillFormBase::periodButton()
{
    // The menu's corner 75 pixels left of the button's left edge and 17 below its top, wherever the
    // button was clicked.
    const QPoint within = periodButton_->mapFromGlobal(QCursor::pos());
    choosePeriod(PeriodPopupMenu(QStringLiteral("弹出"), periodMenu_, -within.x() - 75, 17 - within.y(), true, AisPeriodRange()));
}

namespace {

// The number spinner: one notch of the wheel is one step, as an arrow is.
class NumberSpinner : public QScrollBar {
public:
    explicit NumberSpinner(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        notches_ += event->angleDelta().y();
        const int steps = notches_ / 120;
        notches_ %= 120;
        if (steps != 0) setValue(value() - steps);  // the wheel turned down raises the number, as the down arrow
        event->accept();
    }

private:
    int notches_ = 0;
};

} // namespace

QScrollBar* BillFormBase::makeSpinner(int width, int height)
{
    spinner_ = new NumberSpinner(this);
    spinner_->setObjectName(QStringLiteral("VScroll1"));
    spinner_->setRange(-32767, 32767);
    spinner_->setValue(0);
    spinner_->setFixedSize(width, height);
    spinner_->setFocusPolicy(Qt::NoFocus);
    connect(spinner_, &QScrollBar::valueChanged, this, &BillFormBase::spin);
    return spinner_;
}

void BillFormBase::spin(int value)
{
    if (value == 0) return;
    {
        const QSignalBlocker block(spinner_);
        spinner_->setValue(0);
    }
    try {
        const Decimal n = NumberOfText(field(3)->text()) + Decimal::fromInt(value);
        field(3)->setText(n < Decimal() ? QStringLiteral("0") : n.toString());
    } catch (const DecimalRangeError&) {
        // A number beyond every amount stays as typed.
    }
}

bool BillFormBase::closeForm()
{
    if (closing_) return true;
    if (isVisible() && !ConfirmAbandon()) return false;
    closing_ = true;
    use_.reset();
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, NoOffset, NoOffset, true, {});
    return true;
}

void BillFormBase::reject()
{
    if (closeForm()) QDialog::reject();
}

void BillFormBase::closeEvent(QCloseEvent* event)
{
    if (closing_ || closeForm()) event->accept();
    else event->ignore();
}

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

void BillFormBase::printShownBill(BillPrintRequest request, const QString& defaultStyle, bool pageOnly)
{
    const BillPrintStyle style = printStyle(defaultStyle);
    if (pageOnly ? !style.page() : !style.known()) {
        ui::MsgBox(QStringLiteral("指定打印模式不存在！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("单据打印"));
        return;
    }
    request.style = style.style;
    request.backEnd = style.backEnd;
    request.serial = LeadingBillNumber(field(0)->text());
    request.settings = printSettings_;
    const QString error = BillServices().print ? BillServices().print(request) : QStringLiteral("单据打印功能没有安装！");
    if (!error.isEmpty()) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("单据打印"));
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

} // namespace salon::billform
