#include "dlgposset.h"

#include "aisconnection.h"
#include "decimal.h"
#include "deskhold.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace salon {

namespace {

enum FieldFlag : unsigned { Text = 0, Number = 1, ReadOnly = 2, Hidden = 4, CardLength = 8 };

struct FieldDef {
    const char* label;  // "%D" stands for the desk word
    int maxLength = 0;  // 0: no limit
    unsigned flags = Text;
};

struct KindDef {
    const char* kind;
    const char* caption;  // "%D" stands for the desk word
    QVector<FieldDef> fields;
    int rowsPerColumn = 7;
    int pickField = -1;       // the field a pick list lies over
    QStringList pickItems;    // its items; empty: the desk properties
    bool okIsDefault = false;
};

const QVector<KindDef>& Kinds()
{
    static const QVector<KindDef> kinds{
        {"加单", "宾客消费 - 加单",
         {{"商品编码：", 8},
          {"商品名称：", 20, ReadOnly},
          {"计量单位：", 10, ReadOnly},
          {"  钟长度：", 0, Number | ReadOnly | Hidden},
          {"商品属性：", 12, ReadOnly},
          {"单价：", 0, Number},
          {"数量：", 0, Number},
          {"金额：", 0, Number | ReadOnly},
          {"折扣：", 0, Number},
          {"技师：", 4},
          {"服务生：", 4},
          {"备注：", 40},
          {"%D号码[／]：", 0, CardLength},
          {"类型[＊]：", 0, Hidden}},
         6, AddField::Type, {QStringLiteral("加单"), QStringLiteral("赠单")}},
        {"赠单原因", "赠单操作", {{"%D号码：", 0, ReadOnly}, {"赠单原因：", 40}}, 7, -1, {}, true},
        {"退单信息", "消费退单", {{"退单数量：", 0, Number}, {"退单原因：", 40}, {"原数量：", 0, Number | ReadOnly | Hidden}}},
        {"退客原因", "取消顾客登记操作", {{"%D号码：", 0, ReadOnly}, {"退客原因：", 40}}, 7, -1, {}, true},
        {"定位顾客", "快速通道定位%D", {{"%D号码：", 0, CardLength}}, 7, -1, {}, true},
        {"刷新间隔", "刷新间隔时间设置", {{"刷新间隔(秒)：", 0, Number}}, 7, -1, {}, true},
        {"计时状态", "计时状态", {{"结束时间：", 19}}},
        {"技师", "指定技师", {{"技师编号：", 4}, {"技师姓名：", 0, ReadOnly}, {"服务生编号：", 4}, {"服务生姓名：", 0, ReadOnly}}},
        {"服务生", "指定服务生", {{"技师编号：", 4}, {"技师姓名：", 0, ReadOnly}, {"服务生编号：", 4}, {"服务生姓名：", 0, ReadOnly}}},
        {"加锁解锁", "加锁解锁", {{"锁定状态：", 0, Hidden}}, 7, 0, {QStringLiteral("锁定"), QStringLiteral("不锁定")}, true},
        {"会员登记", "会员登记",
         {{"会员卡号：", 0, CardLength},
          {"会员姓名：", 20},
          {"性别：", 2, Hidden},
          {"卡类型：", 0, ReadOnly},
          {"卡备注：", 0, ReadOnly},
          {"属性：", 20},
          {"备注：", 30}},
         7, 2, {QStringLiteral("女"), QStringLiteral("男")}},
        {"顾客登记", "顾客登记", {{"%D号码：", 0, CardLength}, {"顾客名称：", 20}, {"性别：", 2, Hidden}, {"属性：", 20}, {"备注：", 30}},
         7, 2, {QStringLiteral("女"), QStringLiteral("男")}},
    };
    return kinds;
}

const KindDef* FindKind(const QString& word)
{
    for (const KindDef& k : Kinds())
        if (word == QString::fromUtf8(k.kind)) return &k;
    return nullptr;
}

QString WithDeskWord(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("%D"), G().DeskWord); }

int SettingInt(const char* name) { return int(variantInteger(GetAisSetting(QString::fromUtf8(name)))); }

void Rule(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则")); }

} // namespace

QStringList& DeskDialogArgs()
{
    static QStringList args = QStringList(QVector<QString>(DeskSlot::Count).toList());
    while (args.size() < DeskSlot::Count) args.append(QString());
    return args;
}

void ResetDeskDialogArgs(const QString& mode, const QString& kind)
{
    QStringList& a = DeskDialogArgs();
    for (QString& s : a) s.clear();
    a[DeskSlot::Mode] = mode;
    a[DeskSlot::Kind] = kind;
    a[DeskSlot::Top] = QStringLiteral("居中");
    a[DeskSlot::Left] = QStringLiteral("居中");
}

DlgPosSet::DlgPosSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPosSet_Dlg"));
    setWindowTitle(QStringLiteral("前台设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    kind_ = DeskDialogArgs()[DeskSlot::Kind];
    if (!load()) DeskDialogArgs()[DeskSlot::Kind] = QStringLiteral("ERROR");
}

bool DlgPosSet::load()
{
    const KindDef* def = FindKind(kind_);
    if (!def) {
        ui::MsgBox(QStringLiteral("前台设置对话框不识别！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("前台设置"));
        return false;
    }
    setWindowTitle(WithDeskWord(def->caption));
    const QStringList& a = DeskDialogArgs();
    const bool adding = a[DeskSlot::Mode] == u"增加";
    const int cardLength = qMax(4, SettingInt("FCardLen"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(kind_ == u"加单" ? 8 : 6);
    const int n = int(def->fields.size());
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = def->fields[i];
        auto* label = new QLabel(WithDeskWord(f.label), this);
        label->setObjectName(QStringLiteral("LblField_%1").arg(i));
        auto* box = new QLineEdit(a[DeskSlot::Values + i], this);
        box->setObjectName(QStringLiteral("txtField_%1").arg(i));
        const int maxLength = (f.flags & CardLength) ? cardLength : f.maxLength;
        if (maxLength > 0) box->setMaxLength(maxLength);
        if (f.flags & Number) box->setAlignment(Qt::AlignRight);
        if (f.flags & ReadOnly) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setStyleSheet(QStringLiteral("background: palette(button);"));
        }
        const int row = i % def->rowsPerColumn, column = (i / def->rowsPerColumn) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i] { changed_[i] = true; });
        labels_.append(label);
        boxes_.append(box);
        if ((f.flags & Hidden) && i != def->pickField) label->hide();
        if (f.flags & Hidden) box->hide();
    }
    changed_ = QVector<bool>(n, false);

    if (def->pickField >= 0) {
        pickField_ = def->pickField;
        pick_ = new QComboBox(this);
        pick_->setObjectName(QStringLiteral("CboField_0"));
        QStringList items = def->pickItems;
        pick_->addItems(items);
        QString current = a[DeskSlot::Values + pickField_];
        if (kind_ == u"加锁解锁") current = current == kDeskLockWord ? current : QStringLiteral("不锁定");
        if (current.isEmpty()) current = items.value(0);
        pick_->setCurrentText(current);
        boxes_[pickField_]->setText(kind_ == u"加锁解锁" && current == u"不锁定" ? QString() : current);
        connect(pick_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
            boxes_[pickField_]->setText(kind_ == u"加锁解锁" && t == u"不锁定" ? QString() : t);
        });
        const int row = pickField_ % def->rowsPerColumn, column = (pickField_ / def->rowsPerColumn) * 2;
        grid->addWidget(pick_, row, column + 1);
        pick_->installEventFilter(this);
    }

    if (kind_ == u"加单") {
        // The discount is the cashier's only with the right; the price until an item sets it.
        if (!HasRight(QStringLiteral("DPZKQX"), G().OperatorRights)) {
            boxes_[AddField::Discount]->setReadOnly(true);
            boxes_[AddField::Discount]->setFocusPolicy(Qt::NoFocus);
        }
        DeskDialogArgs()[DeskSlot::ListPrice] = QStringLiteral("0");
        DeskDialogArgs()[DeskSlot::LowPrice] = QStringLiteral("0");
    }
    if (kind_ == u"退单信息") boundQty_ = a[DeskSlot::Values + 2];

    ok_ = new QPushButton(adding ? (kind_ == u"加单" ? QStringLiteral("增加[＋]") : QStringLiteral("增加")) : QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("Cmd_0"));
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName(QStringLiteral("Cmd_1"));
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    connect(ok_, &QPushButton::clicked, this, &DlgPosSet::pressOk);
    connect(cancel_, &QPushButton::clicked, this, &DlgPosSet::reject);

    auto* buttons = new QBoxLayout(kind_ == u"加单" ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* outer = new QBoxLayout(kind_ == u"加单" ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    // The first box that takes the cashier's typing gets the focus.
    for (int i = 0; i < n; ++i)
        if (!boxes_[i]->isHidden() && !boxes_[i]->isReadOnly()) {
            boxes_[i]->setFocus();
            break;
        }
    if (kind_ == u"加单" && !a[DeskSlot::Values + AddField::Tag].isEmpty()) boxes_[AddField::Code]->setFocus();
    return true;
}

bool DlgPosSet::validate(int i)
{
    if (i < 0 || i >= boxes_.size() || !changed_[i]) return true;
    const FieldDef& f = FindKind(kind_)->fields[i];
    QLineEdit* box = boxes_[i];
    bool ok = true;
    if ((f.flags & Number) && !box->text().trimmed().isEmpty() && !Decimal::parse(box->text().trimmed())) {
        Rule(QStringLiteral("请输入数字！"));
        ok = false;
    } else if (kind_ == u"加单") {
        if (i == AddField::Code) {
            lookUpItem();
            ok = !boxes_[AddField::Name]->text().isEmpty() || box->text().trimmed().isEmpty();
        } else if (i == AddField::Technician) {
            lookUpStaff(i, -1, QStringLiteral("GY_JS"), DeskSlot::TechnicianName);
            ok = box->text().trimmed().isEmpty() || !DeskDialogArgs()[DeskSlot::TechnicianName].isEmpty();
        } else if (i == AddField::Waiter) {
            lookUpStaff(i, -1, QStringLiteral("GY_FWS"), DeskSlot::WaiterName);
            ok = box->text().trimmed().isEmpty() || !DeskDialogArgs()[DeskSlot::WaiterName].isEmpty();
        } else if (i == AddField::Price || i == AddField::Qty || i == AddField::Discount) {
            recomputeAmount();
        }
    } else if (kind_ == u"技师" || kind_ == u"服务生") {
        if (i == 0) lookUpStaff(0, 1, QStringLiteral("GY_JS"), -1);
        if (i == 2) lookUpStaff(2, 3, QStringLiteral("GY_FWS"), -1);
        ok = box->text().trimmed().isEmpty() || !boxes_[i + 1]->text().isEmpty();
    } else if (kind_ == u"退单信息" && i == 0) {
        const Decimal q = Decimal::leadingNumber(box->text().trimmed());
        const Decimal bound = Decimal::leadingNumber(boundQty_);
        if (q < Decimal() || q > bound) {
            Rule(QStringLiteral("退单数量必须在0与%1之间！").arg(bound.toString()));
            ok = false;
        }
    }
    changed_.fill(false);
    if (!ok) {
        changed_[i] = true;
        box->setFocus();
    }
    return ok;
}

void DlgPosSet::lookUpItem()
{
    QLineEdit* code = boxes_[AddField::Code];
    const QString typed = code->text().trimmed();
    for (int f : {AddField::Name, AddField::Unit, AddField::Clock, AddField::Property}) boxes_[f]->clear();
    if (typed.isEmpty()) return;
    try {
        Recordset r = AisConnection().query(
            QStringLiteral("SELECT FIncode, FName, FUnit, FBellMinutes, FGoodsProperty, FSnprc, FSnprcLow, FHouseNo FROM Goods_Stock "
                           "WHERE FIncode = ? OR (FBarCode = ? AND FBarCode <> '') ORDER BY FIncode"),
            {typed, typed});
        if (r.isEmpty()) {
            Rule(QStringLiteral("商品编码“%1”不存在！").arg(typed));
            return;
        }
        QStringList& a = DeskDialogArgs();
        code->setText(r.text(QStringLiteral("FIncode")));
        boxes_[AddField::Name]->setText(r.text(QStringLiteral("FName")));
        boxes_[AddField::Unit]->setText(r.text(QStringLiteral("FUnit")));
        boxes_[AddField::Clock]->setText(QString::number(r.integer(QStringLiteral("FBellMinutes"))));
        boxes_[AddField::Property]->setText(r.text(QStringLiteral("FGoodsProperty")));
        const int places = SettingInt("FDecimalSnprc");
        boxes_[AddField::Price]->setText(r.decimal(QStringLiteral("FSnprc")).toString(places));
        // The price is the item's unless the account set lets the cashier change it.
        const bool free = GetAisSetting(QStringLiteral("FChangeFlag")).toString() == u"任意";
        boxes_[AddField::Price]->setReadOnly(!free);
        if (boxes_[AddField::Qty]->text().trimmed().isEmpty()) boxes_[AddField::Qty]->setText(QStringLiteral("1"));
        a[DeskSlot::ListPrice] = r.decimal(QStringLiteral("FSnprc")).toString();
        a[DeskSlot::LowPrice] = r.decimal(QStringLiteral("FSnprcLow")).toString();
        a[DeskSlot::House] = r.text(QStringLiteral("FHouseNo"));
        recomputeAmount();
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("读取商品资料失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    }
}

void DlgPosSet::lookUpStaff(int numberField, int nameField, const QString& view, int nameSlot)
{
    const QString number = boxes_[numberField]->text().trimmed();
    QString name;
    if (!number.isEmpty()) {
        try {
            name = variantText(AisConnection().scalar(QStringLiteral("SELECT FName FROM %1 WHERE FNo = ?").arg(view), {number}));
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
            return;
        }
        if (name.isEmpty())
            Rule((view == u"GY_JS" ? QStringLiteral("技师编号“%1”不存在！") : QStringLiteral("服务生编号“%1”不存在！")).arg(number));
    }
    if (nameField >= 0) boxes_[nameField]->setText(name);
    if (nameSlot >= 0) DeskDialogArgs()[nameSlot] = name;
}

void DlgPosSet::recomputeAmount()
{
    const bool free = boxes_[AddField::Type]->text() == u"赠单";
    if (free) {
        boxes_[AddField::Amount]->setText(QStringLiteral("0"));
        boxes_[AddField::Discount]->clear();
        return;
    }
    const Decimal price = Decimal::leadingNumber(boxes_[AddField::Price]->text().trimmed());
    const Decimal qty = Decimal::leadingNumber(boxes_[AddField::Qty]->text().trimmed());
    const QString discount = boxes_[AddField::Discount]->text().trimmed();
    try {
        Decimal amount = price * qty;
        if (!discount.isEmpty()) amount = *(amount * Decimal::leadingNumber(discount)).dividedBy(Decimal::fromInt(100));
        boxes_[AddField::Amount]->setText(amount.toString(SettingInt("FDecimalJE")));
    } catch (const DecimalRangeError&) {
        Rule(DecimalRangeError::message());
        boxes_[AddField::Amount]->clear();
    }
}

bool DlgPosSet::checkRequired()
{
    for (QLineEdit* b : boxes_) b->setText(b->text().trimmed());
    if (kind_ == u"加锁解锁" || kind_ == u"技师" || kind_ == u"服务生") return true;
    auto info = [](const QString& t) { ui::MsgBox(t, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示")); };
    if (boxes_[0]->text().isEmpty()) {
        QString caption = labels_[0]->text();
        if (caption.endsWith(u'：') || caption.endsWith(u':')) caption.chop(1);
        info(caption + QStringLiteral("不能为空！"));
        return false;
    }
    if ((kind_ == u"顾客登记" || kind_ == u"会员登记") && boxes_[2]->text().isEmpty()) {
        info(QStringLiteral("性别不能为空！"));
        return false;
    }
    if (kind_ == u"加单") {
        if (boxes_[AddField::Name]->text().isEmpty()) {
            info(QStringLiteral("请输入有效的商品编码！"));
            return false;
        }
        if (boxes_[AddField::Tag]->text().isEmpty()) {
            info(G().DeskWord + QStringLiteral("号码不能为空！"));
            return false;
        }
    }
    return true;
}

void DlgPosSet::pressOk()
{
    // The box being left first, then every box edited since it was last checked.
    for (int i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->hasFocus() && !validate(i)) return;
    for (int i = 0; i < boxes_.size(); ++i)
        if (changed_[i] && !validate(i)) return;
    if (kind_ == u"加单") {
        if (boxes_[AddField::Type]->text().isEmpty()) boxes_[AddField::Type]->setText(QStringLiteral("加单"));
        recomputeAmount();
    }
    if (!checkRequired()) {
        for (QLineEdit* b : boxes_)
            if (b->isVisible() && !b->isReadOnly()) {
                b->setFocus();
                break;
            }
        return;
    }
    QStringList& a = DeskDialogArgs();
    for (int i = 0; i < boxes_.size(); ++i) a[DeskSlot::Values + i] = boxes_[i]->text();
    a[DeskSlot::Kind] = QStringLiteral("OK");
    accept();
}

void DlgPosSet::reject()
{
    QString& result = DeskDialogArgs()[DeskSlot::Kind];
    if (result != u"OK" && result != u"ERROR") result = QStringLiteral("CANCEL");
    QDialog::reject();
}

void DlgPosSet::closeEvent(QCloseEvent* event)
{
    QString& result = DeskDialogArgs()[DeskSlot::Kind];
    if (result != u"OK" && result != u"ERROR") result = QStringLiteral("CANCEL");
    QDialog::closeEvent(event);
}

bool DlgPosSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool plain = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (k->key() == Qt::Key_F2 || (kind_ == u"加单" && k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier))) {
        pressOk();
        return true;
    }
    if (k->key() == Qt::Key_F1 || (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier))) return true;
    if (kind_ == u"加单" && k->key() == Qt::Key_Asterisk && (k->modifiers() & Qt::KeypadModifier)) {
        pick_->setFocus();
        return true;
    }
    if (kind_ == u"加单" && k->key() == Qt::Key_Slash && (k->modifiers() & Qt::KeypadModifier)) {
        boxes_[AddField::Tag]->setFocus();
        return true;
    }
    if (watched == ok_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        pressOk();
        return true;
    }
    const bool forward = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
    const bool back = k->key() == Qt::Key_Up;
    if (!plain || !(forward || back)) return QDialog::eventFilter(watched, event);
    int i = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
    if (watched == pick_) i = pickField_;
    if (i < 0) return QDialog::eventFilter(watched, event);
    if (!validate(i)) return true;
    // Along the fields, passing over what the cashier cannot type into; after the last, OK.
    for (int j = i + (forward ? 1 : -1); j >= 0 && j < boxes_.size(); j += forward ? 1 : -1) {
        if (j == pickField_) {
            pick_->setFocus();
            return true;
        }
        if (!boxes_[j]->isHidden() && !boxes_[j]->isReadOnly()) {
            boxes_[j]->setFocus();
            return true;
        }
    }
    if (forward) ok_->setFocus();
    return true;
}

QString AskDeskDialog()
{
    DlgPosSet dialog;
    ui::OpenFormModal(dialog, DeskDialogArgs()[DeskSlot::Kind]);
    QString& result = DeskDialogArgs()[DeskSlot::Kind];
    if (result != u"OK" && result != u"ERROR") result = QStringLiteral("CANCEL");
    return result;
}

} // namespace salon
