#include "dlgposset.h"

#include "lookups.h"

#include "aisconnection.h"
#include "catalog.h"
#include "decimal.h"
#include "entryfields.h"
#include "dlgprnsetup.h"
#include "dlggoods.h"
#include "dlgset.h"
#include "prompts.h"
#include "deskhold.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace salon {

namespace {

// Number boxes take an amount (digits, one point, a sign), Digits boxes digits only, the others text.
enum FieldFlag : unsigned { Text = 0, Number = 1, ReadOnly = 2, Hidden = 4, Digits = 8 };

struct FieldDef {
    const char* label;  // "%D" stands for the desk word
    int maxBytes = 0;  // in the ANSI code page; 0: no limit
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
    int propertyField = -1;  // the field the desk-property list lies over
};

const QVector<KindDef>& Kinds()
{
    static const QVector<KindDef> kinds{
        {"加单", "宾客消费 - 加单",
         {{"商品编码：", 8},
          {"商品名称：", 20, ReadOnly},
          {"计量单位：", 10, ReadOnly},
          {"  钟长度：", 0, Number | ReadOnly | Hidden},
          {"商品属性：", 0, ReadOnly},
          {"单价：", 0, Number},
          {"数量：", 0, Number},
          {"金额：", 0, Number | ReadOnly},
          {"折扣：", 0, Number},
          {"技师：", 4},
          {"服务生：", 4},
          {"备注：", 40},
          {"%D号码[／]：", 10},
          {"类型[＊]：", 0, Hidden}},
         6, AddField::Type, {QStringLiteral("加单"), QStringLiteral("赠单")}},
        {"赠单原因", "赠单操作", {{"%D号码：", 10, ReadOnly}, {"赠单原因：", 40}}, 7, -1, {}, true},
        {"退单信息", "消费退单", {{"退单数量：", 0, Number}, {"退单原因：", 40}, {"原数量：", 0, Number | ReadOnly | Hidden}}},
        {"退客原因", "取消顾客登记操作", {{"%D号码：", 10, ReadOnly}, {"退客原因：", 40}}, 7, -1, {}, true},
        {"定位顾客", "快速通道定位%D", {{"%D号码：", 10}}, 7, -1, {}, true},
        {"刷新间隔", "刷新间隔时间设置", {{"刷新间隔：", 0, Digits}}, 7, -1, {}, true},
        {"计时状态", "计时状态", {{"计时状态：", 0, Number | Hidden}}, 7, 0, {QStringLiteral("完成"), QStringLiteral("计时进行中")}},
        // The staff kinds carry the names in hidden boxes; the number boxes take a number or an alias.
        {"技师", "指定技师", {{"技师编号/别名：  ", 4}, {"技师名称：", 10, Hidden}, {"服务生编号/别名：", 4}, {"技师名称：", 10, Hidden}}},
        {"服务生", "指定服务生", {{"", 0, Hidden}, {"", 0, Hidden}, {"编号/别名：", 4}, {"服务生名称：", 10, Hidden}}},
        {"加锁解锁", "加锁解锁", {{"锁定状态：", 0, Number | Hidden}}, 7, 0, {QStringLiteral("锁定"), QStringLiteral("不锁定")}, true},
        {"会员登记", "会员登记",
         {{"会员卡号：", 10, ReadOnly},
          {"会员名称：", 20, ReadOnly},
          {"性别：", 10, Hidden},
          {"卡类型：", 20, ReadOnly},
          {"卡片说明：", 20, ReadOnly},
          {"属性：", 20, Hidden},
          {"备注：", 30}},
         7, 2, {QStringLiteral("女"), QStringLiteral("男")}, false, 5},
        {"顾客登记", "顾客登记", {{"顾客编号：", 10}, {"名称：", 20}, {"性别：", 10, Hidden}, {"属性：", 20, Hidden}, {"备注：", 30}},
         7, 2, {QStringLiteral("女"), QStringLiteral("男")}, false, 3},
    };
    return kinds;
}

const KindDef* FindKind(const QString& word)
{
    for (const KindDef& k : Kinds())
        if (word == QString::fromUtf8(k.kind)) return &k;
    return nullptr;
}

// The layout of a kind in twips: the size the dialog is centred with and its size after the kind's
// setup, the button frame, and the widths of the boxes in units of kLabelGap (0: as designed).
struct KindLayout {
    int width = 5000, height = 2220;
    int finalWidth = 5000, finalHeight = 2220;
    int frameLeft = 3400, frameTop = 150, frameWidth = 3465;
    bool cancelBeside = false;  // 取消 beside 确定 rather than under it
    bool boxAtLabel = false;    // each box at its label's right edge + kLabelGap
    QVector<int> widths;
    int listWidth = 0;          // the list over a box, in kLabelGap units; 0: the box's width + 200
};

// The design: label 0 and box 0, the box's height, the second column's offset, the unit of widths.
constexpr double kLabelLeft = 300, kLabelTop = 285, kBoxLeft = 1305, kBoxTop = 195, kBoxWidth = 825, kBoxHeight = 315;
constexpr double kColumnOffset = 3700, kLabelGap = kBoxWidth / 8;
constexpr double kButtonWidth = 1275, kButtonHeight = 360, kFrameHeight = 1320;

KindLayout LayoutOf(const QString& kind)
{
    KindLayout l;
    auto sized = [&](int w, int h) {
        l.finalWidth = w;
        l.finalHeight = h;
    };
    if (kind == u"加单") {
        l.width = l.finalWidth = 7700;
        l.height = l.finalHeight = 4800;  // the top row's shift is added to it
        l.frameLeft = 800, l.frameTop = 3750, l.frameWidth = 6000;
        l.widths = {10, 20, 12, 8, 12, 12, 12, 12, 12, 5, 5, 17, 10, 11};
    } else if (kind == u"赠单原因" || kind == u"退单信息" || kind == u"退客原因") {
        sized(6000, 2000);
        l.frameLeft = 4400;
        l.boxAtLabel = true;
        l.widths = {12, 25};
    } else if (kind == u"定位顾客" || kind == u"刷新间隔" || kind == u"计时状态" || kind == u"加锁解锁") {
        sized(5000, 1900);
        l.boxAtLabel = true;
        l.widths = {12};
    } else if (kind == u"技师" || kind == u"服务生") {
        const bool technician = kind == u"技师";
        l.width = l.finalWidth = technician ? 5200 : 4800;
        l.height = l.finalHeight = technician ? 2500 : 2000;
        l.frameLeft = technician ? 1300 : 1000, l.frameTop = technician ? 1450 : 1000, l.frameWidth = 5000;
        l.cancelBeside = true;
        l.boxAtLabel = true;
        l.widths = {technician ? 10 : 0, technician ? 15 : 0, 10, 15};
    } else if (kind == u"会员登记") {
        sized(5500, 4500);
        l.frameLeft = 3800;
        l.widths = {11, 12, 8, 20, 20, 10, 20};
        l.listWidth = 10;
    } else if (kind == u"顾客登记") {
        sized(5500, 3500);
        l.frameLeft = 3800;
        l.widths = {11, 12, 8, 10, 20};
        l.listWidth = 10;
    }
    return l;
}

int Px(double twips) { return int(std::lround(twips / 15.0)); }
double Twips(int pixels) { return pixels * 15.0; }

QString WithDeskWord(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("%D"), G().DeskWord); }

int SettingInt(const char* name) { return int(variantInteger(GetAisSetting(QString::fromUtf8(name)))); }

// The longest refresh interval whose milliseconds the timer and the INTEGER setting hold.
constexpr int kLongestRefreshSeconds = 2147483;

void Rule(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则")); }

void Tip(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示")); }

// A number box's text is read by its leading number; one beyond what an amount can hold is said
// and refused, so that no rule computes with it.
bool InRange(const QString& text)
{
    try {
        Decimal::leadingNumber(text);
        return true;
    } catch (const DecimalRangeError&) {
        Rule(DecimalRangeError::message());
    }
    return false;
}

// A box whose own rule holds its value between two bounds reads a number beyond every amount as the
// largest of its sign: beyond the bound, which the rule then says and corrects.
Decimal BoundedNumber(const QString& text)
{
    try {
        return Decimal::leadingNumber(text);
    } catch (const DecimalRangeError&) {
        return text.trimmed().startsWith(u'-') ? -Decimal::max() : Decimal::max();
    }
}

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

DlgPosSet::DlgPosSet(QWidget* parent)
    : QDialog(parent), refusals_(
                           RefusedClickFilter::CheckAt::Leave,
                           [this](QWidget* box, QWidget* to, Qt::FocusReason reason) {
                               if (leaving_ || (reason == Qt::MouseFocusReason && to == ok_)) return true;
                               leaving_ = true;
                               const bool accepted = validate(int(boxes_.indexOf(static_cast<QLineEdit*>(box))));
                               leaving_ = false;
                               return accepted;
                           },
                           {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason})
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

    const int n = int(def->fields.size());
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = def->fields[i];
        QString caption = WithDeskWord(f.label);
        if (kind_ == u"定位顾客" && !a[DeskSlot::Flag].isEmpty()) caption = a[DeskSlot::Flag] + QStringLiteral("：");
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("LblField_%1").arg(i));
        auto* box = new QLineEdit(a[DeskSlot::Values + i], this);
        box->setObjectName(QStringLiteral("txtField_%1").arg(i));
        // The key filter, the byte length and the focus highlight of every entry field; the
        // dialog's own keys are seen first.
        const QString tag = (f.flags & Number)   ? QString::number(FieldType::Currency)
                            : (f.flags & Digits) ? DigitsOnlyTag
                                                 : QString::number(FieldType::VarWChar);
        InstallEntryField(box, {}, tag, f.maxBytes);
        if (f.flags & (Number | Digits)) box->setAlignment(Qt::AlignRight);
        if (f.flags & ReadOnly) {
            box->setReadOnly(true);
            // The tag a reason is asked for stands out in the highlight colour.
            const bool tag = i == 0 && (kind_ == u"赠单原因" || kind_ == u"退客原因");
            box->setStyleSheet(tag ? QStringLiteral("background: palette(button); color: palette(highlight);")
                                   : QStringLiteral("background: palette(button);"));
        }
        box->installEventFilter(this);
        refusals_.watchBox(box);
        connect(box, &QLineEdit::textEdited, this, [this, i] { changed_[i] = true; });
        labels_.append(label);
        boxes_.append(box);
        // A list that takes a hidden box's place keeps the box's label.
        if ((f.flags & Hidden) && i != def->pickField && i != def->propertyField) label->hide();
        if (f.flags & Hidden) box->hide();
    }
    changed_ = QVector<bool>(n, false);

    if (def->pickField >= 0) {
        pickField_ = def->pickField;
        pick_ = new QComboBox(this);
        // The registration kinds' sex list is a list without typing (CboField2), the others' a combo.
        pick_->setObjectName(def->propertyField >= 0 ? QStringLiteral("CboField2_0") : QStringLiteral("CboField_0"));
        QStringList items = def->pickItems;
        pick_->addItems(items);
        QString current = a[DeskSlot::Values + pickField_];
        if (current.isEmpty())
            current = kind_ == u"加锁解锁" ? QStringLiteral("不锁定") : kind_ == u"计时状态" ? QStringLiteral("计时进行中") : items.value(0);
        pick_->setCurrentIndex(pick_->findText(current));  // a value the list lacks selects nothing
        // A combo shows a word it lacks as it came; the registration kinds' lists show nothing.
        if (pick_->currentIndex() < 0 && def->propertyField < 0) pick_->setPlaceholderText(current);
        boxes_[pickField_]->setText(kind_ == u"加锁解锁" && current == u"不锁定" ? QString() : current);
        connect(pick_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
            boxes_[pickField_]->setText(kind_ == u"加锁解锁" && t == u"不锁定" ? QString() : t);
        });
        pick_->installEventFilter(this);
        refusals_.watchClicks(pick_);
    }

    if (def->propertyField >= 0) {
        // The desk properties in their order; a value no longer among them stays as it came.
        propertyField_ = def->propertyField;
        properties_ = new QComboBox(this);
        properties_->setObjectName(QStringLiteral("CboField2_1"));
        try {
            properties_->addItems(DeskProperties(AisConnection()));
        } catch (const DbError& e) {
            ui::MsgBox(QStringLiteral("打开") + G().DeskWord + QStringLiteral("属性表失败！\r\n") + e.description(), ui::Buttons::Ok,
                       ui::Icon::Critical, windowTitle());
            return false;
        }
        properties_->setCurrentIndex(properties_->findText(a[DeskSlot::Values + propertyField_]));
        connect(properties_, &QComboBox::currentTextChanged, this, [this](const QString& t) { boxes_[propertyField_]->setText(t); });
        properties_->installEventFilter(this);
        refusals_.watchClicks(properties_);
    }

    if (kind_ == u"加单") {
        boxes_[AddField::Property]->setStyleSheet(QStringLiteral("background: palette(button); color: rgb(0, 0, 192);"));
        auto* percent = new QLabel(QStringLiteral("％"), this);
        percent->setObjectName(QStringLiteral("LblField_15"));
        QFont bold = percent->font();
        bold.setPointSize(10);
        bold.setBold(true);
        percent->setFont(bold);
        percent_ = percent;
        // The discount is the cashier's only with the right; the price until an item sets it.
        if (!HasRight(QStringLiteral("DPZKQX"), G().OperatorRights)) {
            boxes_[AddField::Discount]->setReadOnly(true);
            boxes_[AddField::Discount]->setStyleSheet(QStringLiteral("background: palette(button);"));
        }
        DeskDialogArgs()[DeskSlot::ListPrice] = QStringLiteral("0");
        DeskDialogArgs()[DeskSlot::LowPrice] = QStringLiteral("0");
    }
    if (kind_ == u"退单信息") boundQty_ = a[DeskSlot::Values + 2];

    if (kind_ == u"刷新间隔") {
        auto* unit = new QLabel(QStringLiteral("秒"), this);
        unit->setObjectName(QStringLiteral("LblField_1"));
        unit_ = unit;
    }

    // 确定 and 取消 stand in the button frame; the add-item kind's row also holds 计次查询 and 打印设置.
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("FrameButton"));
    ok_ = new QPushButton(adding ? (kind_ == u"加单" ? QStringLiteral("增加[＋]") : QStringLiteral("增加")) : QStringLiteral("确定"), frame_);
    ok_->setObjectName(QStringLiteral("Cmd_0"));
    cancel_ = new QPushButton(QStringLiteral("取消"), frame_);
    cancel_->setObjectName(QStringLiteral("Cmd_1"));
    buttons_ = {ok_, cancel_};
    addButtons();
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        refusals_.watchClicks(b);
    }
    // The kinds whose Enter confirms show 确定 as the default button (the key itself is ours, below).
    ok_->setDefault(def->okIsDefault);
    connect(ok_, &QPushButton::clicked, this, &DlgPosSet::pressOk);
    connect(cancel_, &QPushButton::clicked, this, &DlgPosSet::reject);

    place(def->rowsPerColumn);

    // The first field holds the focus, but the reason where a tag is only shown.
    const int first = (kind_ == u"赠单原因" || kind_ == u"退客原因") ? 1 : 0;
    control(first)->setFocus();
    if (kind_ == u"加单") lookUpDesk();
    // A member's card is read at once; no card, no registration.
    if (kind_ == u"会员登记" && !readCard(true)) return false;
    changed_.fill(false);
    return true;
}

void DlgPosSet::addButtons()
{
    buttons_.resize(8);
    auto make = [this](int index, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, kind_ == u"加单" && (index == 4 || index == 7) ? frame_ : static_cast<QWidget*>(this));
        b->setObjectName(QStringLiteral("Cmd_%1").arg(index));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, index] { pressButton(index); });
        buttons_[index] = b;
        return b;
    };
    if (kind_ == u"加单") {
        make(2, QStringLiteral("查询[F3]"), QStringLiteral("商品编码查询"));
        make(4, QStringLiteral("打印设置"), {});
        make(5, QStringLiteral("查询[F5]"), QStringLiteral("技师查询"));
        make(6, QStringLiteral("查询[F6]"), QStringLiteral("服务生查询"));
        make(7, QStringLiteral("计次查询[F4]"), QStringLiteral("会员卡计次情况查询"))->hide();
        guestKind_ = new QLabel(QStringLiteral("［］"), this);
        guestKind_->setObjectName(QStringLiteral("LblField_14"));
        guestKind_->setStyleSheet(QStringLiteral("color: red;"));
    } else if (kind_ == u"会员登记") {
        make(2, QStringLiteral("读卡[F3]"), QStringLiteral("读会员卡"));
    } else if (kind_ == u"技师" || kind_ == u"服务生") {
        if (kind_ == u"技师") make(2, QStringLiteral("查询[F3]"), QStringLiteral("技师查询"));
        make(3, QStringLiteral("查询[F4]"), QStringLiteral("服务生查询"));
    }
}

void DlgPosSet::place(int rowsPerColumn)
{
    const KindLayout l = LayoutOf(kind_);
    const bool adding = kind_ == u"加单";
    const QStringList& a = DeskDialogArgs();

    // Placed with the size the kind dispatches, centred on the screen or at the twips given; the
    // kind's own setup resizes it afterwards without centring it again.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    const auto at = [](const QString& word, int screenSize, int size) {
        return word == u"居中" ? (screenSize - Px(size)) / 2 : Px(Decimal::leadingNumber(word).truncated());
    };
    move(screen.left() + at(a[DeskSlot::Left], screen.width(), l.width), screen.top() + at(a[DeskSlot::Top], screen.height(), l.height));

    // The rows: label and box pairs down the first column, then the second, 515 twips apart (565 for
    // the add-item kind); the add-item kind's boxes line up 300 twips right of the design place.
    const double gap = adding ? 250 : 200;
    const double step = kBoxHeight + gap;
    const double boxLeft = kBoxLeft + (adding ? 300 : 0);
    QVector<QRectF> labels(boxes_.size()), boxes(boxes_.size());
    for (int i = 0; i < boxes_.size(); ++i) {
        int r = i >= rowsPerColumn ? i - rowsPerColumn : i;
        const double offset = i >= rowsPerColumn ? kColumnOffset : 0;
        if (kind_ == u"技师" && i == 2) r = 1;   // the waiter's number on the technician name's row
        if (kind_ == u"服务生" && i == 2) r = 0;  // the waiter's number on the first row
        labels_[i]->adjustSize();
        labels[i] = QRectF(kLabelLeft + offset, kLabelTop + r * step, Twips(labels_[i]->width()), Twips(labels_[i]->height()));
        const double width = l.widths.value(i) > 0 ? l.widths.value(i) * kLabelGap : kBoxWidth;
        const double left = l.boxAtLabel ? labels[i].right() + kLabelGap : boxLeft + offset;
        boxes[i] = QRectF(left, kBoxTop + r * step, width, kBoxHeight);
    }
    double height = l.finalHeight;
    double frameTop = l.frameTop;
    if (adding) {
        using namespace AddField;
        // The hidden clock row is closed up: 单价 takes 商品属性's row and 商品属性 the clock's.
        const QRectF clockLabel = labels[Clock], clockBox = boxes[Clock];
        labels[Clock].moveTop(labels[Price].top()), boxes[Clock].moveTop(boxes[Price].top());
        labels[Price].moveTop(labels[Property].top()), boxes[Price].moveTop(boxes[Property].top());
        labels[Property].moveTop(clockLabel.top()), boxes[Property].moveTop(clockBox.top());
        // A top row for the number and the type: everything moves down by the shift.
        const double shift = std::round(kBoxHeight + gap + gap / 2);
        for (int i = 0; i < boxes_.size(); ++i) labels[i].translate(0, shift), boxes[i].translate(0, shift);
        height += shift;
        frameTop += shift;
        labels[Tag].moveTopLeft(QPointF(kLabelLeft, kLabelTop)), boxes[Tag].moveTopLeft(QPointF(boxLeft, kBoxTop));
        labels[Type].moveTopLeft(QPointF(kLabelLeft + kColumnOffset, kLabelTop));
        boxes[Type].moveTopLeft(QPointF(boxLeft + kColumnOffset, kBoxTop));
        // The separator between the top row and the item.
        line_ = new QFrame(this);
        line_->setObjectName(QStringLiteral("Line1_0"));
        line_->setFrameShape(QFrame::HLine);
        line_->setFrameShadow(QFrame::Sunken);
        const double lineTop = boxes[Code].top() - (gap / 2 + gap) / 2;
        line_->setGeometry(Px(kLabelLeft), Px(lineTop) - 1, Px(l.finalWidth - 2 * kLabelLeft), 2);
    }
    for (int i = 0; i < boxes_.size(); ++i) {
        labels_[i]->move(Px(labels[i].left()), Px(labels[i].top()));
        boxes_[i]->setGeometry(Px(boxes[i].left()), Px(boxes[i].top()), Px(boxes[i].width()), Px(boxes[i].height()));
    }
    // A list lies over its box, as wide as the box and 200 twips more unless the kind says.
    auto overBox = [&](QComboBox* list, int field, int units) {
        if (!list) return;
        const QRectF& b = boxes[field];
        list->setGeometry(Px(b.left()), Px(b.top()), Px(units > 0 ? units * kLabelGap : b.width() + 200), Px(b.height()));
    };
    overBox(pick_, pickField_, l.listWidth);
    overBox(properties_, propertyField_, 12);
    // A lookup button beside its box: 20 twips on, 10 down, 1000 wide (900 for 读卡) and 10 less high.
    auto beside = [&](int index, int field) {
        if (QPushButton* b = buttons_.value(index)) {
            const QRectF& box = boxes[field];
            b->setGeometry(Px(box.right() + 20), Px(box.top() + 10), Px(kind_ == u"会员登记" ? 900 : 1000), Px(box.height() - 10));
        }
    };
    if (adding) {
        beside(2, AddField::Code), beside(5, AddField::Technician), beside(6, AddField::Waiter);
        percent_->adjustSize();
        percent_->move(Px(boxes[AddField::Discount].right() + 80), Px(labels[AddField::Discount].top()));
        guestKind_->adjustSize();
        guestKind_->move(Px(boxes[AddField::Tag].right() + 80), Px(labels[AddField::Tag].top() - 30));
    } else if (kind_ == u"会员登记") {
        beside(2, 0);
    } else if (kind_ == u"技师" || kind_ == u"服务生") {
        beside(2, 0), beside(3, 2);
    }
    if (unit_) {
        unit_->adjustSize();
        unit_->move(Px(boxes[0].right() + 80), Px(labels[0].top()));
    }

    // The button frame: 确定 at its top left, 取消 765 twips under it or 500 beside it; the add-item
    // kind's row 增加[＋], 计次查询[F4] 300 on, 打印设置 1800 after 增加, 取消 300 after 打印设置.
    frame_->setGeometry(Px(l.frameLeft), Px(frameTop), Px(l.frameWidth), Px(kFrameHeight));
    const int bw = Px(kButtonWidth), bh = Px(kButtonHeight);
    ok_->setGeometry(0, 0, bw, bh);
    if (adding) {
        buttons_[7]->setGeometry(Px(kButtonWidth + 300), 0, bw, bh);
        buttons_[4]->setGeometry(Px(kButtonWidth + 1800), 0, bw, bh);
        cancel_->setGeometry(Px(2 * kButtonWidth + 1800 + 300), 0, bw, bh);
    } else if (l.cancelBeside) {
        cancel_->setGeometry(Px(kButtonWidth + 500), 0, bw, bh);
    } else {
        cancel_->setGeometry(0, Px(765), bw, bh);
    }
    setFixedSize(Px(l.finalWidth), Px(height));

    // Tab walks the fields in their order, a list in its box's place, then 确定 and 取消; where a
    // tag is only shown, the reason comes first.
    QVector<int> order;
    const int first = (kind_ == u"赠单原因" || kind_ == u"退客原因") ? 1 : 0;
    order << first;
    for (int i = 0; i < boxes_.size(); ++i)
        if (i != first) order << i;
    QWidget* previous = nullptr;
    for (int i : order) {
        QWidget* w = control(i);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, ok_);
    setTabOrder(ok_, cancel_);
}

void DlgPosSet::pressButton(int index)
{
    QPushButton* b = buttons_.value(index);
    if (!b || b->isHidden() || !b->isEnabled()) return;
    // The box being left is checked first; a refused box keeps the focus and nothing more happens.
    for (int i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->hasFocus() && !validate(i)) return;
    QStringList& a = DeskDialogArgs();
    if (kind_ == u"会员登记" && index == 2) {
        readCard(false);
    } else if (kind_ == u"加单" && index == 2) {
        // The row the list closed on is looked up; a list closed on no row leaves no item.
        boxes_[AddField::Code]->setText(pickGoods(boxes_[AddField::Code]->text()));
        const bool accepted = lookUpItem(true);
        changed_.fill(false);
        if (accepted) afterCode()->setFocus();
        else boxes_[AddField::Code]->setFocus();
    } else if (kind_ == u"加单" && (index == 5 || index == 6)) {
        if (index == 5) pickStaff(AddField::Technician, -1, QStringLiteral("GY_JS"), DeskSlot::TechnicianName);
        else pickStaff(AddField::Waiter, -1, QStringLiteral("GY_FWS"), DeskSlot::WaiterName);
    } else if ((kind_ == u"技师" || kind_ == u"服务生") && (index == 2 || index == 3)) {
        if (index == 2) pickStaff(0, 1, QStringLiteral("GY_JS"), -1);
        else pickStaff(2, 3, QStringLiteral("GY_FWS"), -1);
    } else if (kind_ == u"加单" && index == 7) {
        MasterListArgsRecord().Pick1.clear();
        MasterListArgsRecord().Pick2 = boxes_[AddField::Tag]->text().trimmed();
        OpenMasterList(QStringLiteral("CardCnt"), QStringLiteral("获取编码"), this);
    } else if (kind_ == u"加单" && index == 4) {
        QString settings = a[DeskSlot::PrintSettings];
        print::OpenPrintSetup(settings, QStringLiteral("加单单"));
        a[DeskSlot::PrintSettings] = settings;
    }
}

bool DlgPosSet::readCard(bool loading)
{
    for (;;) {
        QString card, name, sex, type, info;
        if (!cards::PromptCardNumber(card, name, sex, type, info)) {
            for (int i = 0; i <= 4; ++i) boxes_[i]->clear();
            return !loading;
        }
        boxes_[0]->setText(card);
        boxes_[1]->setText(name);
        const QString shown = sex.trimmed().isEmpty() ? QStringLiteral("女") : sex.trimmed();
        if (pick_->findText(shown) >= 0) pick_->setCurrentText(shown);
        boxes_[2]->setText(pick_->findText(shown) >= 0 ? shown : sex);
        boxes_[3]->setText(type);
        boxes_[4]->setText(GetParamDefaultSep(info, QStringLiteral("FCardNote"), QString(), QString()));
        qint64 onBoard = 0;
        try {
            onBoard = variantInteger(AisConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = ?"), {card}));
        } catch (const DbError& e) {
            ui::MsgBox(QStringLiteral("读取") + G().DeskWord + QStringLiteral("信息失败！\r\n") + e.description(), ui::Buttons::Ok,
                       ui::Icon::Critical, windowTitle());
            return !loading;
        }
        if (onBoard == 0) return true;
        for (int i = 0; i <= 4; ++i) boxes_[i]->clear();
        ui::MsgBox(G().DeskWord + QStringLiteral("已经登记！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("会员登记"));
    }
}

bool DlgPosSet::lookUpDesk()
{
    // The desk in the number box must be on the board, open, not a room taken through its group,
    // and not held. It gives the property the item lookups test, the guest kind shown beside it,
    // and the count list for a member. An empty box passes.
    const QString tag = boxes_[AddField::Tag]->text().trimmed();
    QString property, kind, refusal, error;
    bool readFailed = false;
    if (!tag.isEmpty()) {
        const QString named = QStringLiteral("指定") + G().DeskWord + QStringLiteral("号码“") + tag + QStringLiteral("”");
        try {
            const Recordset r =
                AisConnection().query(QStringLiteral("SELECT 台号, 状态, 属性, 锁定, 并单标识, 属性2 FROM MMDesk WHERE 台号 = ?"), {tag});
            if (r.isEmpty())
                refusal = named + QStringLiteral("不存在！");
            else if (r.text(QStringLiteral("状态")) == u"空闲")
                refusal = named + QStringLiteral("还没有开台！");
            else if (r.text(QStringLiteral("属性")) == u"房间")
                refusal = QStringLiteral("请找到“") + r.text(QStringLiteral("并单标识")) + QStringLiteral("”") + G().DeskWord +
                          QStringLiteral("执行操作！");
            else if (r.text(QStringLiteral("锁定")) == kDeskLockWord)
                refusal = named + QStringLiteral("当前已经被‘锁定’！");
            else {
                boxes_[AddField::Tag]->setText(r.text(QStringLiteral("台号")));
                property = r.text(QStringLiteral("属性"));
                kind = r.text(QStringLiteral("属性2"));
            }
        } catch (const DbError& e) {
            readFailed = true;
            error = e.description();
        }
    }
    // The refusal (none for a database failure), a line break and the database's text.
    const bool passed = refusal.isEmpty() && !readFailed;
    if (!passed) {
        ui::MsgBox(refusal + QStringLiteral("\r\n") + error, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        boxes_[AddField::Tag]->clear();
    }
    DeskDialogArgs()[DeskSlot::Flag] = property;
    guestKind_->setText(passed ? QStringLiteral("［") + kind + QStringLiteral("］") : QString());
    guestKind_->adjustSize();
    buttons_[7]->setVisible(kind == u"会员");
    return passed;
}

bool DlgPosSet::validate(int i)
{
    if (i < 0 || i >= boxes_.size() || !changed_[i]) return true;
    const FieldDef& f = FindKind(kind_)->fields[i];
    QLineEdit* box = boxes_[i];
    bool ok = true;
    const bool bounded = (kind_ == u"加单" && i == AddField::Discount) || (kind_ == u"退单信息" && i == 0);
    if (kind_ == u"加单" && i == AddField::Price) {
        ok = checkPrice();
    } else if ((f.flags & (Number | Digits)) && !bounded && !box->text().trimmed().isEmpty() && !InRange(box->text().trimmed())) {
        ok = false;
    } else if (kind_ == u"加单") {
        if (i == AddField::Code) {
            // A code that is no item's opens the goods picker on what was typed.
            // A code that is no item's, or an item this desk may not take, opens the goods picker on
            // what was typed; nothing picked keeps the focus here.
            const QString typed = box->text().remove(u'\r').remove(u'\n').trimmed();
            box->setText(typed);
            if (!lookUpItem(false)) {
                box->setText(typed);
                const QString picked = pickFromGoodsMasterList(typed);
                if (!picked.isEmpty()) box->setText(picked);
                ok = !picked.isEmpty() && lookUpItem(true);
            }
        } else if (i == AddField::Technician) {
            ok = lookUpStaff(i, -1, QStringLiteral("GY_JS"), DeskSlot::TechnicianName);
        } else if (i == AddField::Waiter) {
            ok = lookUpStaff(i, -1, QStringLiteral("GY_FWS"), DeskSlot::WaiterName);
        } else if (i == AddField::Qty) {
            // Nothing or less is one; the quantity then shows its decimals.
            Decimal q = Decimal::leadingNumber(box->text().trimmed());
            if (q <= Decimal()) {
                Rule(QStringLiteral("数量不能小于或等于0！"));
                q = Decimal::fromInt(1);
            }
            const int places = std::clamp(SettingInt("FDecimalQty"), 0, 4);
            box->setText(q.roundedHalfUp(places).toString(places));
            // A quantity whose amount no amount can hold is refused here, and said once.
            ok = recomputeAmount(true);
        } else if (i == AddField::Discount) {
            // A percent from 0 to 100; outside it the line carries no discount.
            const Decimal rate = BoundedNumber(box->text());
            if (rate < Decimal() || rate > Decimal::fromInt(100)) {
                Tip(rate < Decimal() ? QStringLiteral("折扣不能小于0！") : QStringLiteral("折扣不能大于100%"));
                box->clear();
            }
        } else if (i == AddField::Tag) {
            ok = lookUpDesk();
        }
    } else if (kind_ == u"技师" || kind_ == u"服务生") {
        if (i == 0) ok = lookUpStaff(0, 1, QStringLiteral("GY_JS"), -1);
        if (i == 2) ok = lookUpStaff(2, 3, QStringLiteral("GY_FWS"), -1);
    } else if (kind_ == u"退单信息" && i == 0) {
        // Never below 0 nor above the line's quantity: the box then offers the whole quantity.
        const Decimal q = BoundedNumber(box->text());
        const Decimal bound = Decimal::leadingNumber(boundQty_);
        Decimal taken = q;
        if (q < Decimal() || q > bound) {
            Rule(q < Decimal() ? QStringLiteral("数量不能小于0！") : QStringLiteral("退单数量不能大于消费数量！"));
            taken = bound;
        }
        const int places = std::clamp(SettingInt("FDecimalQty"), 0, 4);
        box->setText(taken.roundedHalfUp(places).toString(places));
    } else if (kind_ == u"刷新间隔" && i == 0) {
        const Decimal x = Decimal::leadingNumber(box->text().trimmed());
        if (x < Decimal::fromInt(5) && x != Decimal()) {
            Rule(QStringLiteral("刷新间隔时间必须大于等于5秒，如果设置为0则不刷新。"));
            box->setText(QStringLiteral("0"));
        } else if (x > Decimal::fromInt(kLongestRefreshSeconds)) {
            // The refresh timer and the setting count milliseconds in 32 bits.
            Rule(QStringLiteral("刷新间隔时间不能大于%1秒。").arg(kLongestRefreshSeconds));
            box->setText(QString::number(kLongestRefreshSeconds));
        }
    }
    changed_.fill(false);
    if (!ok) {
        changed_[i] = true;
        box->setFocus();
    }
    return ok;
}

bool DlgPosSet::checkPrice()
{
    // Out of range, or under the lowest price where the account set keeps prices at or above it:
    // back to the list price, and the box keeps the focus.
    QLineEdit* box = boxes_[AddField::Price];
    const QStringList& a = DeskDialogArgs();
    const int places = SettingInt("FDecimalSnprc");
    QString refusal;
    Decimal price;
    try {
        price = Decimal::leadingNumber(box->text().trimmed());
        if (GetAisSetting(QStringLiteral("FChangeFlag")).toString() == u"限价" && Decimal::leadingNumber(a[DeskSlot::LowPrice]) > price)
            refusal = QStringLiteral("单价不得低于最低价格！");
    } catch (const DecimalRangeError&) {
        refusal = QStringLiteral("单价超出范围。");
    }
    bool productRefused = false;
    if (refusal.isEmpty()) {
        box->setText(price.roundedHalfUp(places).toString(places));
        if (recomputeAmount()) return true;
        refusal = QStringLiteral("单价超出范围。");  // the price times the quantity is beyond every amount
        productRefused = true;
    }
    // The list price comes back as stored; the amount stays, unless the product above emptied it.
    Tip(refusal);
    box->setText(a[DeskSlot::ListPrice]);
    if (productRefused) recomputeAmount();
    return false;
}

void DlgPosSet::setPriceEditable(bool editable)
{
    QLineEdit* box = boxes_[AddField::Price];
    box->setReadOnly(!editable);
    box->setStyleSheet(editable ? QString() : QStringLiteral("background: palette(button);"));
}

QLineEdit* DlgPosSet::afterCode() const { return boxes_[itemPriced_ ? AddField::Price : AddField::Qty]; }

QString DlgPosSet::pickGoods(const QString& code)
{
    return OpenGoodsList(QStringLiteral("GET_GOODS"), QStringLiteral("获取编码"), code.trimmed(), QString(), this).Code.trimmed();
}

QString DlgPosSet::pickFromGoodsMasterList(const QString& code)
{
    // The master list of the goods, at the dialog's top and 2400 twips right of its left edge.
    MasterListArgs& args = MasterListArgsRecord();
    args.Kind = QStringLiteral("GET_GOODS");
    args.Mode = QStringLiteral("获取编码");
    args.Pick1 = code.trimmed();
    dlgSet list(args, this);
    list.nTop = y() * 15;
    list.nLeft = x() * 15 + 2400;
    if (!args.Result.contains(u"ERROR")) ui::ShowModal(list);
    return args.Pick1.trimmed();
}

bool DlgPosSet::lookUpItem(bool reportMissing)
{
    QLineEdit* code = boxes_[AddField::Code];
    const QString typed = code->text().trimmed();
    QStringList& a = DeskDialogArgs();
    // A refused or empty code leaves no item behind: its boxes and prices are emptied.
    auto clear = [&] {
        for (int f = AddField::Code; f <= AddField::Discount; ++f) boxes_[f]->clear();
        a[DeskSlot::ListPrice].clear();
        a[DeskSlot::LowPrice].clear();
        a[DeskSlot::House].clear();
    };
    auto refuse = [&](const QString& text) {
        // The message, a line break and the database's text (empty for the lookup's own refusals).
        ui::MsgBox(text.contains(QStringLiteral("\r\n")) ? text : text + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical,
                   QStringLiteral("查找商品"));
        clear();
        changed_.fill(false);
        return false;
    };
    if (typed.isEmpty()) {
        clear();
        changed_.fill(false);
        return true;
    }
    try {
        Recordset r = AisConnection().query(
            QStringLiteral("SELECT FIncode, FName, FUnit, FBellMinutes, FGoodsProperty, FSnprc, FSnprcLow, FHouseNo, FSalesScope, "
                           "FBaseItemFlag, FEditSnprcFlag FROM Goods_Stock "
                           "WHERE FIncode = ? OR (FBarCode = ? AND FBarCode <> '') "
                           "ORDER BY CASE WHEN FIncode = ? THEN 0 ELSE 1 END, FIncode"),
            {typed, typed, typed});  // the item of that code before any whose bar code it is
        if (r.isEmpty()) {
            if (reportMissing) return refuse(QStringLiteral("此商品编码不存在！"));
            clear();
            changed_.fill(false);
            return false;
        }
        // An item sold only at desks of one property, or a base item, is not added here.
        const QString scope = r.text(QStringLiteral("FSalesScope"));
        if (scope != u"不限" && scope != a[DeskSlot::Flag])
            return refuse(QStringLiteral("此品项不能用于“") + a[DeskSlot::Flag] + QStringLiteral("”消费！"));
        if (r.boolean(QStringLiteral("FBaseItemFlag"))) return refuse(QStringLiteral("基本品项不能“加单”！"));
        // An item sold at the day's price opens its price to every cashier; the right JDGBDJ
        // opens every item's. Enter from the code leads to the price only for the former.
        itemPriced_ = r.boolean(QStringLiteral("FEditSnprcFlag"));
        setPriceEditable(itemPriced_ || HasRight(QStringLiteral("JDGBDJ"), G().OperatorRights));
        code->setText(r.text(QStringLiteral("FIncode")));
        boxes_[AddField::Name]->setText(r.text(QStringLiteral("FName")));
        boxes_[AddField::Unit]->setText(r.text(QStringLiteral("FUnit")));
        boxes_[AddField::Clock]->setText(r.text(QStringLiteral("FBellMinutes")));
        boxes_[AddField::Property]->setText(r.text(QStringLiteral("FGoodsProperty")));
        // The price and the amount of one as stored; they are formatted once the cashier edits them.
        const QString listPrice = r.decimal(QStringLiteral("FSnprc")).toString();
        boxes_[AddField::Price]->setText(listPrice);
        boxes_[AddField::Qty]->setText(QStringLiteral("1"));
        boxes_[AddField::Amount]->setText(listPrice);
        boxes_[AddField::Discount]->clear();
        a[DeskSlot::ListPrice] = listPrice;
        a[DeskSlot::LowPrice] = r.decimal(QStringLiteral("FSnprcLow")).toString();
        a[DeskSlot::House] = r.text(QStringLiteral("FHouseNo"));
        // The room bound to the item must be free and not held; a room no longer on the board is
        // forgotten.
        if (!a[DeskSlot::House].isEmpty()) {
            const Recordset room = AisConnection().query(QStringLiteral("SELECT 状态, 锁定 FROM MMDesk WHERE 台号 = ?"), {a[DeskSlot::House]});
            if (room.isEmpty())
                a[DeskSlot::House].clear();
            else if (room.text(QStringLiteral("状态")) != u"空闲")
                return refuse(QStringLiteral("选择的房间正处于“") + room.text(QStringLiteral("状态")) + QStringLiteral("”状态，不能再选择！"));
            else if (room.text(QStringLiteral("锁定")) == kDeskLockWord)
                return refuse(QStringLiteral("选择的房间正处于“锁定”状态，不能再选择！"));
        }
    } catch (const DbError& e) {
        return refuse(QStringLiteral("\r\n") + e.description());
    }
    changed_.fill(false);
    return true;
}

bool DlgPosSet::lookUpStaff(int numberField, int nameField, const QString& view, int nameSlot)
{
    // By number, else by alias; the box then holds the number, and an unknown code leaves it empty
    // so that the next Enter takes "nobody". The employee's state is not asked.
    QLineEdit* box = boxes_[numberField];
    const QString code = box->text().trimmed();
    QString number, name;
    bool found = true;
    if (!code.isEmpty()) {
        try {
            // The view is ours, never typed.
            Recordset r = AisConnection().query(QStringLiteral("SELECT FNo, FName FROM %1 WHERE FNo = ?").arg(view), {code});
            if (r.isEmpty())
                r = AisConnection().query(QStringLiteral("SELECT FNo, FName FROM %1 WHERE 别名 = ?").arg(view), {code});
            found = !r.isEmpty();
            if (found) {
                number = r.text(QStringLiteral("FNo"));
                name = r.text(QStringLiteral("FName"));
            } else {
                ui::MsgBox(QStringLiteral("员工不存在！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找技师"));
            }
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找技师"));
            return false;
        }
    }
    box->setText(number);
    if (nameField >= 0) boxes_[nameField]->setText(name);
    if (nameSlot >= 0) DeskDialogArgs()[nameSlot] = name;
    return found;
}

void DlgPosSet::pickStaff(int numberField, int nameField, const QString& view, int nameSlot)
{
    // The list opens on the box's code; the row it closes on replaces it, a list closed on no row
    // leaves nobody. The focus goes to the box only when nobody has that code.
    MasterListArgs& args = MasterListArgsRecord();
    args.Pick1 = boxes_[numberField]->text().trimmed();
    OpenMasterList(view, QStringLiteral("获取编码"), this);
    boxes_[numberField]->setText(args.Pick1.trimmed());
    const bool found = lookUpStaff(numberField, nameField, view, nameSlot);
    changed_.fill(false);
    if (!found) boxes_[numberField]->setFocus();
}

bool DlgPosSet::recomputeAmount(bool tell, bool write)
{
    try {
        // The discount is carried with the line; the amount is the price times the quantity, its
        // halves rounded away from zero.
        const Decimal price = Decimal::leadingNumber(boxes_[AddField::Price]->text().trimmed());
        const Decimal qty = Decimal::leadingNumber(boxes_[AddField::Qty]->text().trimmed());
        const int places = std::clamp(SettingInt("FDecimalJE"), 0, 4);
        const Decimal amount = (price * qty).roundedHalfUp(places);
        if (write) boxes_[AddField::Amount]->setText(amount.toString(places));
        return true;
    } catch (const DecimalRangeError&) {
        if (tell) Rule(DecimalRangeError::message());
        boxes_[AddField::Amount]->clear();
    }
    return false;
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
    if (kind_ == u"顾客登记" && boxes_[2]->text().isEmpty()) {
        info(QStringLiteral("性别不能为空！"));
        return false;
    }
    if (kind_ == u"加单") {
    }
    return true;
}

void DlgPosSet::pressOk()
{
    // The box being left first, then every box edited since it was last checked.
    for (int i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->hasFocus() && !validate(i)) return;
    QVector<int> edited;
    for (int i = 0; i < boxes_.size(); ++i)
        if (changed_[i]) edited << i;
    for (int i : edited) {
        changed_[i] = true;  // each check clears every flag
        if (!validate(i)) return;
    }
    if (kind_ == u"加单") {
        if (boxes_[AddField::Type]->text().isEmpty()) boxes_[AddField::Type]->setText(QStringLiteral("加单"));
        if (boxes_[AddField::Type]->text() == u"赠单") {
            // A free line takes the gift right and, where the account set asks for it, its password.
            if (!HasRight(QStringLiteral("ZD"), G().OperatorRights)) {
                ui::MsgBox(NoRightText(QStringLiteral("赠单")), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("权限检测"));
                return;
            }
            if (GetAisSetting(QStringLiteral("赠单密码规则")).toString() == u"需要" &&
                !cards::ConfirmOperatorPassword(GetAisSetting(QStringLiteral("赠单密码")).toString(), QStringLiteral("请输入赠单密码：")))
                return;
            boxes_[AddField::Amount]->setText(QStringLiteral("0"));
            boxes_[AddField::Discount]->clear();
        } else if (!recomputeAmount(true, false)) {
            // A line whose amount no amount can hold is not taken: said once, the dialog stays.
            boxes_[AddField::Qty]->setFocus();
            return;
        }
    }
    if (!checkRequired()) {
        control(0)->setFocus();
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
        if (k->key() == Qt::Key_Plus) QApplication::processEvents();  // the keypad's + lets pending events run first
        pressOk();
        return true;
    }
    if (k->key() == Qt::Key_F1 || (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier))) return true;
    // The keypad's +, * and / are the add-item kind's keys; elsewhere they do nothing.
    if (kind_ != u"加单" && (k->modifiers() & Qt::KeypadModifier) &&
        (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Asterisk || k->key() == Qt::Key_Slash))
        return true;
    // F3 to F6 press the kind's buttons (查询, 计次查询 or 读卡); where it has none the key is swallowed.
    const int keyButton = k->key() == Qt::Key_F3 ? 2
                          : k->key() == Qt::Key_F4 ? (kind_ == u"加单" ? 7 : 3)
                          : k->key() == Qt::Key_F5 ? (kind_ == u"加单" ? 5 : -1)
                          : k->key() == Qt::Key_F6 ? (kind_ == u"加单" ? 6 : -1)
                                                   : 0;
    if (keyButton != 0) {
        if (keyButton > 0) pressButton(keyButton);
        return true;
    }
    // The keypad's * and / lead to the type list and the number box once the box being left is
    // accepted; their characters never reach a box.
    if (kind_ == u"加单" && (k->modifiers() & Qt::KeypadModifier) && (k->key() == Qt::Key_Asterisk || k->key() == Qt::Key_Slash)) {
        QApplication::processEvents();
        for (int i = 0; i < boxes_.size(); ++i)
            if (boxes_[i]->hasFocus() && !validate(i)) return true;
        if (k->key() == Qt::Key_Asterisk) pick_->setFocus();
        else boxes_[AddField::Tag]->setFocus();
        return true;
    }
    // The lists step through their items with Left and Right and take no typing.
    auto* list = qobject_cast<QComboBox*>(watched);
    if (list && (list == pick_ || list == properties_)) {
        if (plain && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)) {
            const int step = k->key() == Qt::Key_Left ? -1 : 1;
            list->setCurrentIndex(std::clamp(list->currentIndex() + step, 0, list->count() - 1));
            return true;
        }
        // Only the moves of the dialog reach a list (and Backspace and Delete the registration
        // kinds' lists); no other key picks an item.
        const bool registration = kind_ == u"会员登记" || kind_ == u"顾客登记";
        const int key = k->key();
        const bool moves = plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up);
        const bool leaves = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape;
        const bool passes = registration && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
        if (!moves && !leaves && !passes) return true;
    }
    if ((watched == ok_ || watched == cancel_) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // Enter presses the focused button, never the default 确定 from 取消.
        if (watched == ok_) pressOk();
        else reject();
        return true;
    }
    const bool forward = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
    const bool back = k->key() == Qt::Key_Up;
    if (!plain || !(forward || back)) return QDialog::eventFilter(watched, event);
    // Along the focus codes; a hidden or disabled control passes on along its own code.
    auto walkFrom = [&](int j) {
        for (int hops = 0; hops < 100 && j >= 0; ++hops) {
            if (j == kOkCode) return ok_->setFocus();
            QWidget* w = controlOf(j);
            if (!w) return;
            if (!w->isHidden() && w->isEnabled()) return w->setFocus();
            j = nextCode(j, forward);
        }
    };
    // 确定 and 取消 lead to the first box both ways (Enter on 确定 confirms, above).
    if ((watched == ok_ || watched == cancel_) && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) {
        walkFrom(0);
        return true;
    }
    const int code = codeOf(watched);
    if (code < 0) return QDialog::eventFilter(watched, event);
    // Where OK is the kind's default button, Enter confirms from anywhere (OK checks the box).
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (const KindDef* def = FindKind(kind_); enter && def && def->okIsDefault) {
        pressOk();
        return true;
    }
    if (code < kComboCode && !validate(code)) return true;
    walkFrom(nextCode(code, forward));
    return true;
}

int DlgPosSet::codeOf(const QObject* control) const
{
    if (control && control == pick_) return propertyField_ >= 0 ? kSexListCode : kComboCode;
    if (control && control == properties_) return kPropertyListCode;
    return int(boxes_.indexOf(qobject_cast<QLineEdit*>(const_cast<QObject*>(control))));
}

QWidget* DlgPosSet::controlOf(int code) const
{
    if (code >= 0 && code < kComboCode) return boxes_.value(code);
    if (code == kComboCode && propertyField_ < 0) return pick_;
    if (code == kSexListCode && propertyField_ >= 0) return pick_;
    if (code == kPropertyListCode) return properties_;
    return nullptr;
}

QWidget* DlgPosSet::control(int field) const
{
    if (field == pickField_ && pick_) return pick_;
    if (field == propertyField_ && properties_) return properties_;
    return boxes_[field];
}

int DlgPosSet::nextCode(int code, bool forward) const
{
    // The lists' own codes: the add-item kind's type list leads to the code, the lock and timing
    // lists to OK; the registration lists lead from the sex to the property and on to the remark.
    if (code == kComboCode) return forward ? (kind_ == u"加单" ? AddField::Code : kOkCode) : -1;
    if (code == kSexListCode) return forward ? kPropertyListCode : 1;
    if (code == kPropertyListCode) return forward ? propertyField_ + 1 : kSexListCode;
    // The boxes' codes where the kinds leave the order of the fields; the last box leads to OK.
    if (kind_ == u"加单") {
        using namespace AddField;
        if (forward) {
            switch (code) {
            case Code: return itemPriced_ ? Price : Qty;
            case Qty: return Discount;
            case Note: return kOkCode;
            case Tag:
            case Type: return Code;
            default: break;
            }
        } else {
            switch (code) {
            case Code: return Note;
            case Tag:
            case Type: return -1;
            default: break;
            }
        }
    }
    const bool member = kind_ == u"会员登记", walkIn = kind_ == u"顾客登记";
    if ((member || walkIn) && !forward && code == propertyField_ + 1) return kPropertyListCode;  // the remark
    if (member && forward && code == 0) return kPropertyListCode;  // the card
    if (walkIn && forward && code == 1) return kSexListCode;       // the name
    if (forward) return code + 1 < boxes_.size() ? code + 1 : kOkCode;
    return code - 1;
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
