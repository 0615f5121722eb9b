/*
 * Describes the record dialog's field layouts as plain data, one KindSpec per kind word, and looks
 * them up. Small helpers build slots and the lists or checks laid over them by value, a factory
 * per kind assembles these into a spec, and buildCatalogue() strings the specs together once, at
 * the first lookup. What data cannot express sits in a spec's finish function, which receives the
 * dialog and moves, hides or adds widgets, so its steps depend on the positions that earlier steps
 * left. Captions are not kept here: CaptionOf() takes them from the row that FindKindRow() finds
 * for the same word.
 */
#include "kinds.h"

#include "dlgset_dlg.h"
#include "goodscatalogue.h"
#include "kindcatalogue.h"
#include "mdtables.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace salon::masterdata {
namespace {

// Shared refusal text of the required slots. It is filled during static initialisation while the
// specs copy it at the first lookup, so no other unit's static initialiser may ask for a kind.
const QString Empty = QStringLiteral("数据项不能为空。");

// The geometry a kind sets beside the base form.
struct Shape {
    // These defaults hold for a kind that calls shape() and leaves the member out. A kind that
    // never calls shape() keeps the defaults of KindSpec itself.
    int rows = 7, gap = 200, offset = 3700;
    std::optional<QSize> form;
    std::optional<QPoint> frame;
    int cancel = -1;
    bool sizeAtOnce = false;
};
// Overwrites all seven geometry fields, also those the caller did not name. A field set directly
// on the spec must therefore be set after this call, or it falls back to the default of Shape.
void shape(KindSpec& k, const Shape& s)
{
    k.rowsPerColumn = s.rows;
    k.rowGap = s.gap;
    k.columnOffset = s.offset;
    k.formSize = s.form;
    k.sizeAtOnce = s.sizeAtOnce;
    k.framePos = s.frame;
    k.cancelBeside = s.cancel;
}

// The base of the labelled slots: it sets number, label, limit and width and leaves lock, tag,
// fill and Enter target at the defaults of SlotSpec. The other helpers wrap its result.
SlotSpec text(int slot, const char* label, int maxBytes, double width)
{
    SlotSpec s;
    s.slot = slot;
    s.label = QString::fromUtf8(label);
    s.maxBytes = maxBytes;
    s.width = width;
    return s;
}
// A text slot with a value tag, and optionally the right flag. The tag is one of the Tag
// constants, such as TagAmount for prices or TagDate for dates.
SlotSpec typed(int slot, const char* label, const QString& tag, int maxBytes, double width, bool right = false)
{
    SlotSpec s = text(slot, label, maxBytes, width);
    s.tag = tag;
    s.right = right;
    return s;
}
// Applies a change to its own copy and returns it, so a rarely used field can be set inside a slot
// list without a named variable or one more helper.
SlotSpec with(SlotSpec s, std::function<void(SlotSpec&)> change)
{
    change(s);
    return s;
}
// Writes both lock and grey, so in nested calls the outer one decides. Lock::Always holds in every
// use of the dialog, while the Flag variants depend on how it was opened.
SlotSpec locked(SlotSpec s, Lock lock, bool grey = false)
{
    s.lock = lock;
    s.grey = grey;
    return s;
}
// Marks the box hidden because a list or check stands in for it. The slot keeps its number, label
// and position: the widget above names the same slot, and finish functions still read the box's
// place.
SlotSpec covered(SlotSpec s)
{
    s.hidden = true;
    return s;
}
// The code says where Enter goes next: a plain number is a slot, a Code constant plus an index is
// another widget. So 12 means slot 12, CodeCbo + 1 the second combo box and CodeOk the OK button.
SlotSpec enter(SlotSpec s, int code)
{
    s.enter = code;
    return s;
}
// A slot with a number but no label, for a value the user does not enter there directly. It does
// not set the hidden flag, and its label and box still exist as anchors for finish functions.
SlotSpec hiddenSlot(int slot)
{
    SlotSpec s;
    s.slot = slot;
    return s;
}

// The index counts within one widget type, so Cbo 0 and Cbo2 0 are different widgets; the slot is
// the one the list works for. Fixed items given here can be joined by a query set on the source
// afterwards.
OverSpec list(Widget w, int index, int slot, double width, QStringList items = {})
{
    OverSpec o;
    o.widget = w;
    o.index = index;
    o.slot = slot;
    o.width = width;
    o.source.items = std::move(items);
    return o;
}
// The pick decides the stored form of the tick. A slot that must hold a word even when unticked
// takes Pick::TrueFalse together with a fill of "False", as the bill word's default flag does.
OverSpec check(int index, int slot, int enterCode, Pick pick = Pick::YesEmpty)
{
    OverSpec o;
    o.widget = Widget::Chk;
    o.index = index;
    o.slot = slot;
    o.enter = enterCode;
    o.pick = pick;
    return o;
}

QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* w : list) out << QString::fromUtf8(w);
    return out;
}

// A box placed right after its label.
void afterLabel(dlgSet_Dlg& d, int slot)
{
    // Uses the label's position and width at the time of the call, so a label has to be in its
    // final place first. The box keeps its own height on the form.
    d.box(slot)->move(d.label(slot)->x() + d.label(slot)->width(), d.box(slot)->y());
}

// The hint or sign to the right of a box.
void hintAfter(dlgSet_Dlg& d, int slot, const QString& hint, double fontSize)
{
    // Measured in twips from the box as it stands, 50 to the right and 40 down, so the call
    // belongs after the last move of that box.
    QLineEdit* b = d.box(slot);
    d.addLabel(hint, d.leftTw(b) + d.widthTw(b) + 50, d.topTw(b) + 40, fontSize, true);
}

// The boxes of one column moved right together until each stands clear of its slot's caption.
void clearOfCaptions(dlgSet_Dlg& d, std::initializer_list<int> slots)
{
    // Starts at 0, so boxes never move left. With a gap of 4 pixels, boxes at 120 and captions
    // ending at 110 and 130, the overlaps are -6 and 14, and both boxes move by 14. The text is
    // measured in the label's font because the label itself may be narrower than its caption.
    int overlap = 0;
    for (int slot : slots)
        overlap = std::max(overlap, d.label(slot)->x() + d.label(slot)->fontMetrics().horizontalAdvance(d.label(slot)->text()) +
                                        dlgSet_Dlg::px(60) - d.box(slot)->x());
    // One common shift keeps the column aligned; moving each box by its own overlap would leave a
    // ragged edge.
    if (overlap > 0)
        for (int slot : slots) d.box(slot)->move(d.box(slot)->x() + overlap, d.box(slot)->y());
}

// ---- Goods and service items --------------------------------------------------------------------

KindSpec goodsKind(const char* word, bool services)
{
    // Goods and service items share one layout; the services flag matters only in the finish
    // function, which hides the goods property for plain goods.
    KindSpec k;
    k.word = QString::fromUtf8(word);
    // Must match the slots below, numbered 0 to 17.
    k.fieldCount = 18;
    k.goodsClasses = true;
    shape(k, {.rows = 9, .gap = 150, .form = QSize(7700, 5300), .frame = QPoint(4000, 4300), .cancel = 500, .sizeAtOnce = true});
    // Enter skips what the user cannot fill here: slot 9 goes on to 12 because 10 and 11 are
    // hidden by the finish function, and slot 2 goes to the class list because 3 and 4 are covered
    // by lists.
    k.slots = {
        locked(text(0, "编号：", 8, 9), Lock::FlagY),
        text(1, "名称：", 20, 20),
        enter(text(2, "单位：", 10, 10), CodeCbo + 0),
        covered(text(3, "大类：", 50, 16)),
        covered(text(4, "小类：", 50, 16)),
        typed(5, "商品属性：", TagInteger, 0, 15),
        typed(6, "综合成本：", TagAmount, 0, 12, true),
        typed(7, "售价：", TagAmount, 0, 12, true),
        typed(8, "会员价：", TagAmount, 0, 12, true),
        enter(typed(9, "最低售价：", TagAmount, 0, 12, true), 12),
        covered(text(10, "消费对象：", 10, 8)),
        covered(text(11, "基本品项：", 10, 4)),
        text(12, "别名：", 20, 12),
        typed(13, "技师提成：", TagAmount, 0, 12, true),
        typed(14, "服务生提成：", TagAmount, 0, 12, true),
        enter(text(15, "备注：", 30, 20), CodeOk),
        with(covered(text(16, "免浴资：", 0, 5)), [](SlotSpec& s) { s.fill = Fill::YesOnly; }),
        with(covered(text(17, "时价：", 0, 5)), [](SlotSpec& s) { s.fill = Fill::YesOnly; }),
    };
    OverSpec classes = list(Widget::Cbo, 0, 3, 20);
    classes.enter = CodeCbo + 1;
    classes.source.sql = QStringLiteral("SELECT * FROM MMClass1 ORDER BY FClass1No");
    classes.source.textColumn = QStringLiteral("FClass1");
    classes.pick = Pick::Class;
    // Has no source of its own: its entries belong to the chosen main class and are filled by
    // refillSubClasses(), first called in the finish function.
    OverSpec subs = list(Widget::Cbo, 1, 4, 20);
    subs.enter = 6;
    // Shows the property's name while slot 5, an integer, works with its number from the data
    // column. The list is locked and left out of the tab order, and Enter in the sub-class list
    // passes it by.
    OverSpec property = list(Widget::Cbo2, 0, 5, 16);
    property.enter = 6;
    property.locked = true;
    property.darkBlue = true;
    property.tabStop = false;
    property.source.sql = QStringLiteral("SELECT * FROM MMGoodsProperty");
    property.source.textColumn = QStringLiteral("FGoodsProperty");
    property.source.dataColumn = QStringLiteral("FGoodsPropertyNo");
    property.select = Select::Data2;
    property.pick = Pick::ItemData;
    // The fixed entry 不限 stands before the desk properties read from the table, and is also what
    // an empty slot picks. The list is later hidden, yet it remains part of the spec.
    OverSpec scope = list(Widget::Cbo, 2, 10, 8, words({"不限"}));
    scope.enter = CodeChk + 0;
    scope.source.sql = QStringLiteral("SELECT * FROM MMDeskProperty ORDER BY FSN");
    scope.source.textColumn = QStringLiteral("FDeskProperty");
    scope.select = Select::MatchText;
    scope.emptyPick = QStringLiteral("不限");
    k.overs = {classes, subs, property, scope, check(0, 11, 12), check(1, 16, 17), check(2, 17, CodeOk)};
    k.required = {{0, Empty}, {1, Empty}};
    // The flag is captured by value because the function is kept in the spec and runs long after
    // goodsKind() has returned.
    k.finish = [services](dlgSet_Dlg& d) {
        d.refillSubClasses();
        if (!services)
            for (QWidget* w : {static_cast<QWidget*>(d.label(5)), static_cast<QWidget*>(d.box(5)), static_cast<QWidget*>(d.cbo2(0))})
                w->hide();
        // The compact layout: scope, base item and the bath flag hidden, the prices moved up.
        for (QWidget* w : {static_cast<QWidget*>(d.label(10)), static_cast<QWidget*>(d.box(10)), static_cast<QWidget*>(d.cbo(2)),
                           static_cast<QWidget*>(d.label(11)), static_cast<QWidget*>(d.box(11)), static_cast<QWidget*>(d.chk(0)),
                           static_cast<QWidget*>(d.label(16)), static_cast<QWidget*>(d.box(16)), static_cast<QWidget*>(d.chk(1))})
            w->hide();
        // The three prices 7, 8 and 9 take the top three rows of the right column, where 9, 10 and
        // 11 stood. Slot 9's place is read before anything moves, because slot 9 itself then goes
        // down to the row of 11.
        const QPoint label9 = d.label(9)->pos(), box9 = d.box(9)->pos();
        d.label(7)->move(label9);
        d.box(7)->move(box9);
        d.label(8)->move(d.label(10)->pos());
        d.box(8)->move(d.cbo(2)->pos());
        d.label(9)->move(d.label(9)->x(), d.label(11)->y());
        d.box(9)->move(d.box(9)->x(), d.chk(0)->y());
        // The market-price flag takes slot 6's place, so it has to be placed before slot 6 moves
        // down 450 twips below.
        d.label(17)->move(d.label(6)->pos());
        d.chk(2)->move(d.box(6)->pos());
        d.label(6)->move(d.label(6)->x(), d.label(6)->y() + dlgSet_Dlg::px(450));
        d.box(6)->move(d.box(6)->x(), d.box(6)->y() + dlgSet_Dlg::px(450));
        // Closes the space left by the hidden rows; the form's height is cut by the same 600 twips
        // at the end.
        d.frame()->move(d.frame()->x(), d.frame()->y() - dlgSet_Dlg::px(600));
        // The right column's boxes stand clear of its longest caption (服务生提成：).
        clearOfCaptions(d, {7, 8, 9, 12, 13, 14, 15});
        // The commission hint beside the technician's commission, in two lines.
        QLineEdit* b13 = d.box(13);
        // The text is one string, and the wrap has to fall before 大. The blanks and the first 大 in
        // it are what the width calculation below relies on.
        const QString rule = QStringLiteral("提成规则：  小于1=按比例大于1=按定额");
        QLabel* hint = d.addLabel(rule, d.leftTw(b13) + d.widthTw(b13) + 100, d.topTw(b13) + 70);
        hint->setWordWrap(true);
        // Wrapped where its second rule begins (大于1=按定额 on the second line).
        int hintWidth = std::max(dlgSet_Dlg::px(1095), hint->fontMetrics().horizontalAdvance(rule.left(rule.indexOf(u'大'))) + 2);
        // Two lines of the label's font, but at least 540 twips. While the wrapped text is taller
        // than that the width grows by 4 pixels a step, so a wide font gives a wider hint and not
        // a third line.
        const int twoLines = std::max(dlgSet_Dlg::px(540), 2 * hint->fontMetrics().lineSpacing() + 2);
        while (hint->heightForWidth(hintWidth) > twoLines) hintWidth += 4;
        hint->setFixedSize(hintWidth, twoLines);
        // The width only grows, to 150 twips beyond the hint's right edge, so this must follow the
        // sizing of the hint.
        d.resizeFormTw(std::max(d.widthTw(&d), d.leftTw(hint) + d.widthTw(hint) + 150), d.heightTw(&d) - 600);
    };
    return k;
}

// ---- Card types and cards -----------------------------------------------------------------------

QVector<SlotSpec> flagSlots(int first)
{
    // The five flags take consecutive slots from first on: 4 to 8 for a card type, 6 to 10 for a
    // card. flagChecks() relies on the same order and must be given the same start.
    const char* labels[] = {"储值：", "积分：", "折扣：", "计次：", "消费储值："};
    QVector<SlotSpec> out;
    for (int i = 0; i < 5; ++i) {
        SlotSpec s = covered(text(first + i, labels[i], 0, 5));
        s.fill = Fill::YesOnly;
        out << s;
    }
    return out;
}
QVector<OverSpec> flagChecks(int first)
{
    QVector<OverSpec> out;
    // Enter runs through the checks in turn: check 0 leads to CodeChk + 1, check 3 to CodeChk + 4,
    // and the last one to OK.
    for (int i = 0; i < 5; ++i) out << check(i, first + i, i < 4 ? CodeChk + i + 1 : CodeOk);
    return out;
}

KindSpec cardTypeKind()
{
    // Four slots of its own and the five flags make the nine fields, so a new slot here shifts the
    // start passed to both flag helpers.
    KindSpec k;
    k.word = QStringLiteral("MMCARDTYPE");
    k.fieldCount = 9;
    shape(k, {.rows = 4, .gap = 250, .offset = 3900, .form = QSize(7700, 4100), .frame = QPoint(4000, 3100), .cancel = 300});
    k.slots = {locked(text(0, "类型编码：", 3, 4), Lock::FlagY), text(1, "类型名称：", 20, 21),
               typed(2, "售价：", TagAmount, 0, 12, true), enter(typed(3, "面额：", TagAmount, 0, 12, true), CodeChk)};
    k.slots += flagSlots(4);
    k.overs = flagChecks(4);
    k.required = {{0, Empty}, {1, QStringLiteral("卡片类型名称不能为空。")}};
    return k;
}

// The read-only look of the card number and the card state.
void flatLook(dlgSet_Dlg& d, int slot)
{
    // Drops the frame, which leaves the box looking like plain text, then makes it 250 twips tall
    // and lowers it by 30.
    QLineEdit* b = d.box(slot);
    b->setFrame(false);
    b->setFixedHeight(dlgSet_Dlg::px(250));
    b->move(b->x(), b->y() + dlgSet_Dlg::px(30));
}

KindSpec cardKind()
{
    // Six slots of its own and the five flags make eleven fields. The card number and state are
    // locked for good; the remaining fields stay open.
    KindSpec k;
    k.word = QStringLiteral("MMCARD_EDIT");
    k.fieldCount = 11;
    shape(k, {.rows = 6, .offset = 3900, .form = QSize(7200, 4400), .frame = QPoint(3800, 3300), .cancel = 300});
    k.slots = {enter(locked(text(0, "会员卡号：", 0, 16), Lock::Always, true), CodeCbo2),
               covered(text(1, "卡片类型：", 0, 16)),
               with(enter(locked(text(2, "卡片状态：", 0, 8), Lock::Always, true), CodeOk), [](SlotSpec& s) { s.centre = true; }),
               typed(3, "售价：", TagAmount, 0, 16, true),
               typed(4, "面额：", TagAmount, 0, 16, true),
               enter(text(5, "备注：", 0, 16), CodeChk)};
    k.slots += flagSlots(6);
    // The list shows type names but finds its entry by code, so both columns are read and the code
    // is padded on loading.
    OverSpec types = list(Widget::Cbo2, 0, 1, 16);
    types.enter = 2;
    types.source.sql = QStringLiteral("SELECT * FROM MMCardType ORDER BY FCardTypeNo");
    types.source.codeColumn = QStringLiteral("FCardTypeNo");
    types.source.padCode = true;
    types.source.textColumn = QStringLiteral("FCardType");
    types.select = Select::MatchCode;
    types.pick = Pick::TypeCode;
    k.overs = {types};
    k.overs += flagChecks(6);
    k.required = {{0, Empty}, {1, Empty}};
    k.finish = [](dlgSet_Dlg& d) {
        flatLook(d, 0);
        flatLook(d, 2);
    };
    return k;
}

KindSpec cardStateKind()
{
    // Slot 0 has no caption and is still required, so the record must bring its value along; the
    // user only chooses the state.
    KindSpec k;
    k.word = QStringLiteral("修改卡状态");
    k.fieldCount = 2;
    k.slots = {hiddenSlot(0), text(1, "卡片状态设置为：", 10, 10)};
    OverSpec states = list(Widget::Cbo, 0, 1, 10, words({"待售", "使用", "停用", "收回"}));
    states.enter = CodeOk;  // Enter in the list goes on to OK
    states.pick = Pick::CardState;
    k.overs = {states};
    k.required = {{0, Empty}, {1, Empty}};
    // Slot 0's label and box serve as anchors for the one visible row. The list is put on box 1
    // after that box has moved, and only then is the box hidden, since slot 1 is not marked as
    // covered.
    k.finish = [](dlgSet_Dlg& d) {
        d.label(1)->move(d.label(0)->x(), d.label(0)->y() + dlgSet_Dlg::px(200));
        QLineEdit* b = d.box(1);
        b->move(d.label(1)->x() + d.label(1)->width() + dlgSet_Dlg::px(d.charUnit()), d.box(0)->y() + dlgSet_Dlg::px(200));
        d.cbo(0)->move(b->pos());
        b->hide();
    };
    return k;
}

// ---- Members and clients ------------------------------------------------------------------------

KindSpec memberKind(bool member)
{
    KindSpec k;
    k.word = member ? QStringLiteral("MMVIP") : QStringLiteral("MMCLIENT");
    k.fieldCount = member ? 18 : 17;
    shape(k, {.rows = 9, .gap = 150, .form = QSize(8200, 5400), .frame = QPoint(4400, 4500), .cancel = 500});
    // Member slot m is client slot m - 1, but for the name and the number, which change places.
    const int shift = member ? 0 : 1;
    // Only for member slots 3 and up: at(3) is 3 for a member and 2 for a client, at(17) is 17 and
    // 16. That gives slots 0 to 17 and 0 to 16, matching the counts of 18 and 17 above. Name and
    // number have their own constants.
    const auto at = [shift](int memberSlot) { return memberSlot - shift; };
    const int nameSlot = 1, numberSlot = member ? 2 : 0;
    // For a client the vector begins with slot 1 and then 0, so an entry's place in it is not its
    // slot number.
    k.slots = {
        text(nameSlot, member ? "会员名称：" : "名称：", 20, 20),
        locked(text(numberSlot, member ? "会员编号：" : "编号：", 10, member ? 10 : 11), Lock::FlagY),
        text(at(3), "电话：", 20, 15),
        text(at(4), "手机：", 20, 15),
        text(at(5), "传真：", 20, 15),
        enter(text(at(6), "联系人：", 15, 15), CodeCbo + 0),
        covered(text(at(7), "客户类型：", 6, 6)),
        covered(text(at(8), "性别：", 2, 2)),
        enter(typed(at(9), "出生日期：", TagDate, 10, member ? 11 : 10), CodeCbo + 2),
        covered(text(at(10), "会员等级：", 10, member ? 14 : 12)),
        typed(at(11), "开户日期：", TagDate, 10, member ? 10 : 12),
        text(at(12), "地址：", 50, 25),
        text(at(13), "概况：", 50, 25),
        locked(typed(at(14), "消费次数：", TagInteger, 0, member ? 10 : 12), Lock::Always, true),
        locked(typed(at(15), "消费金额：", TagAmount, 0, member ? 15 : 12), Lock::Always, true),
        enter(text(at(16), "备注：", 50, 25), CodeOk),
        hiddenSlot(at(17)),
    };
    // Only a member has a card number, locked for good; it takes slot 0, which a client uses for
    // its number.
    if (member) k.slots.prepend(locked(text(0, "会员卡号：", 10, 9), Lock::Always, true));
    // Enter goes from this list to the sex list and from there to the date of birth, past the two
    // covered slots.
    OverSpec type = list(Widget::Cbo, 0, at(7), 10, words({"个人", "单位"}));
    type.enter = CodeCbo + 1;
    OverSpec sex = list(Widget::Cbo, 1, at(8), member ? 6 : 10, words({"女", "男"}));
    sex.enter = at(9);
    OverSpec level = list(Widget::Cbo, 2, at(10), 0);
    level.enter = at(11);
    // The whole level code is kept (codes of more than one character included). The member kind
    // lists the levels in the table's own order, the client kind by code; a level without a code or
    // a name ends the load.
    level.source.sql = member ? QStringLiteral("SELECT * FROM MMVipLevel") : QStringLiteral("SELECT * FROM MMVipLevel ORDER BY FLevel");
    level.source.textColumn = QStringLiteral("FLevelName");
    level.source.codeColumn = QStringLiteral("FLevel");
    // With this set, a row lacking its code or name stops the load, so the levels after it are not
    // listed.
    level.source.nullFails = true;
    level.select = Select::MatchCode;
    // The name shown belongs to at(10) and the code to the unlabelled at(17). Matching by code
    // keeps the right level chosen even where two levels share a name.
    level.matchSlot = at(17);
    level.pick = Pick::Level;
    k.overs = {type, sex, level};
    // A member is added without a card: its name and number are what it needs.
    k.required = {{nameSlot, Empty}, {numberSlot, Empty}};
    // Puts the client's number, slot 0, ahead of its name, slot 1. A member keeps name 1 before
    // number 2, so both lists run in slot order.
    if (!member) std::swap(k.required[0], k.required[1]);
    return k;
}

// ---- Simple master data -------------------------------------------------------------------------

KindSpec simple(const char* word, int fields)
{
    // A bare spec without slots: the caller adds as many as the count it passes here, and geometry
    // it does not set stays as KindSpec has it.
    KindSpec k;
    k.word = QString::fromUtf8(word);
    k.fieldCount = fields;
    return k;
}

QVector<KindSpec> simpleKinds()
{
    QVector<KindSpec> out;
    KindSpec cust = simple("MMCUST", 10);
    // Rows are not named, so shape() sets 7 per column, and the ten slots need a second column for
    // slots 7 to 9.
    shape(cust, {.form = QSize(8200, 4700), .frame = QPoint(6435, 2610)});
    cust.slots = {locked(text(0, "编号：", 6, 7), Lock::FlagY), text(1, "名称：", 20, 20), text(2, "电话：", 20, 20),
                  text(3, "手机：", 20, 20), text(4, "传真：", 20, 20), text(5, "联系人：", 15, 20),
                  text(6, "银行帐号：", 30, 25), text(7, "税号：", 30, 25), text(8, "地址：", 50, 25), text(9, "备注：", 50, 25)};
    cust.required = {{0, Empty}, {1, Empty}};
    out << cust;

    KindSpec dept = simple("MMDEPT", 2);
    dept.slots = {locked(text(0, "编号：", 3, 4), Lock::FlagY), text(1, "名称：", 20, 15)};
    dept.required = {{0, Empty}, {1, Empty}};
    out << dept;

    // Income and expense types differ only in their word, so one layout is added twice.
    for (const char* word : {"MMINGATHERTYPE", "MMPAYOUTTYPE"}) {
        KindSpec type = simple(word, 1);
        type.slots = {text(0, "类型名称：", 12, 12)};
        type.required = {{0, Empty}};
        out << type;
    }

    KindSpec class1 = simple("MMCLASS1", 2);
    shape(class1, {.form = QSize(5600, 2220), .frame = QPoint(4000, 150)});
    class1.slots = {text(0, "编码：", 2, 3), text(1, "名称：", 50, 22)};
    class1.required = {{0, Empty}, {1, Empty}};
    out << class1;

    KindSpec class2 = simple("MMCLASS2", 3);
    shape(class2, {.form = QSize(5600, 2420), .frame = QPoint(4000, 150)});
    class2.slots = {text(0, "编码：", 10, 6), enter(text(1, "名称：", 50, 22), CodeCbo + 0), covered(text(2, "所属大类：", 30, 22))};
    // The source has a text column and no code column, so the sub-class is tied to its main class
    // by the class name.
    OverSpec owners = list(Widget::Cbo, 0, 2, 22);
    owners.enter = CodeOk;
    owners.source.sql = QStringLiteral("SELECT * FROM MMClass1");
    owners.source.textColumn = QStringLiteral("FClass1");
    class2.overs = {owners};
    class2.required = {{0, Empty}, {1, QStringLiteral("小类名称不能为空。")}, {2, QStringLiteral("所属大类不能为空。")}};
    out << class2;

    KindSpec storage = simple("MMSTORAGE", 2);
    storage.slots = {locked(text(0, "编号：", 3, 4), Lock::FlagY), text(1, "名称：", 20, 20)};
    storage.required = {{0, Empty}, {1, Empty}};
    // Both boxes move left by the same three character units and stay aligned.
    storage.finish = [](dlgSet_Dlg& d) {
        for (int i = 0; i < 2; ++i) d.box(i)->move(d.box(i)->x() - dlgSet_Dlg::px(3 * d.charUnit()), d.box(i)->y());
    };
    out << storage;

    KindSpec words_ = simple("MMBILLGROUP", 4);
    words_.formSize = QSize(5000, 2720);
    // Slots 1 and 3 are covered and have a fill for the empty case, so a new word for which
    // neither the list nor the check is touched still carries a bill type and a default flag.
    words_.slots = {enter(text(0, "字名称：", 4, 5), CodeCbo + 0),
                    with(covered(text(1, "所属单据：", 10, 10)), [](SlotSpec& s) {
                        s.fill = Fill::EmptyTo;
                        s.fillText = QStringLiteral("进货单");
                    }),
                    enter(text(2, "标识：", 2, 6), CodeChk + 0),  // the default flag lies under its check box
                    with(covered(text(3, "默认：", 10, 6)), [](SlotSpec& s) {
                        s.fill = Fill::EmptyTo;
                        s.fillText = QStringLiteral("False");
                    })};
    OverSpec types = list(Widget::Cbo, 0, 1, 16);
    types.enter = CodeChk + 0;
    // Runs with the connection handed to it, not while the catalogue is built. The types have no
    // codes, so the code half of each pair stays empty.
    types.source.reader = [](Connection& c) {
        QVector<CodedName> rows;
        for (const QString& type : BillTypes(c)) rows.push_back({QString(), type});
        return rows;
    };
    words_.overs = {types, check(0, 3, CodeOk, Pick::TrueFalse)};
    words_.required = {{0, Empty}, {1, Empty}};
    words_.finish = [](dlgSet_Dlg& d) {
        // A reserved word of the system keeps its name and bill type.
        const bool reserved = d.args().value(4).contains(QStringLiteral("保留")) || d.args().Flag == u"Y";
        // Both are set whichever way the test went, so an ordinary word is left editable. The
        // remaining fields of a reserved word can still be changed.
        d.box(0)->setReadOnly(reserved);
        d.cbo(0)->locked = reserved;
    };
    out << words_;

    KindSpec pos = simple("POS", 4);
    pos.slots = {enter(locked(text(0, "编号：", 4, 5), Lock::FlagY), CodeCbo + 0), hiddenSlot(1),
                 covered(text(2, "所属仓：", 20, 12)), hiddenSlot(3)};
    // The list works for the code in slot 3 but is placed over slot 2, where the warehouse's name
    // goes; Pick::CodeAndName serves both.
    OverSpec stores = list(Widget::Cbo, 0, 3, 16);
    stores.at = 2;
    stores.enter = CodeOk;
    stores.source.sql = QStringLiteral("SELECT * FROM MMStorage");
    stores.source.codeColumn = QStringLiteral("FStorageNo");
    stores.source.padCode = true;
    stores.source.textColumn = QStringLiteral("FName");
    stores.select = Select::MatchCode;
    stores.pick = Pick::CodeAndName;
    pos.overs = {stores};
    // The chosen warehouse's name, which only choosing one fills.
    pos.required = {{0, Empty}, {2, QStringLiteral("工作端所属部门不能为空。")}};
    // Moves slot 2 up into the row of the unlabelled slot 1. The list comes last because it takes
    // the box's new position.
    pos.finish = [](dlgSet_Dlg& d) {
        d.label(2)->move(d.label(2)->x(), d.label(1)->y());
        d.box(2)->move(d.box(2)->x(), d.box(1)->y());
        d.cbo(0)->move(d.box(2)->pos());
    };
    out << pos;

    KindSpec desk = simple("MMDESKPROPERTY", 2);
    // Here the name carries the FlagY lock while the order number stays open, the reverse of the
    // other simple kinds with a locked code.
    desk.slots = {typed(0, "顺序号：", TagDigits, 0, 5), locked(text(1, "属性名称：", 20, 12), Lock::FlagY)};
    desk.required = {{0, Empty}};
    out << desk;
    return out;
}

// ---- Employees and operators --------------------------------------------------------------------

// An employee kind: the operators have a discount and a login password and no alias, the
// technicians an order.
enum class StaffLayout { Plain, Operator, Technician };

KindSpec staffKind(const char* word, const char* job, StaffLayout layout = StaffLayout::Plain)
{
    // The plain layout has 12 slots. An operator loses the alias and gains discount and password,
    // a technician gains the order, so both come to 13.
    const bool op = layout == StaffLayout::Operator, tech = layout == StaffLayout::Technician;
    KindSpec k = simple(word, op || tech ? 13 : 12);
    shape(k, {.gap = 250, .offset = 4700, .form = QSize(9500, 5000), .frame = QPoint(5000, 4000), .cancel = 500});
    // Each slot line must take exactly one number: an optional slot that is left out takes none,
    // and the later ones close up.
    int i = 0;
    // One slot a statement: the index counts up in the order the slots are added.
    k.slots << locked(text(i++, "编号：", 4, 5), Lock::FlagYOrBrowse);
    k.slots << text(i++, "姓名：", 10, 11);
    if (!op) k.slots << text(i++, "别名：", 20, 20);
    k.slots << text(i++, "分机号码：", 20, 20);
    k.slots << text(i++, "住址：", 50, 30);
    k.slots << text(i++, "联系电话：", 30, 30);
    k.slots << typed(i++, "聘用日期：", TagDate, 10, 11);
    k.slots << typed(i++, "出生日期：", TagDate, 10, 11);
    k.slots << enter(text(i++, "身份证号：", 20, 20), CodeCbo + 0);
    // Kept because the list below needs it: 9 for plain staff and technicians, 8 for operators,
    // who have no alias. The slot after it is the state, or the discount for an operator.
    const int jobSlot = i++;
    k.slots << covered(text(jobSlot, "工作：", 10, 10));
    if (op) k.slots << typed(i++, "折扣：", TagAmount, 10, 10, true);
    k.slots << with(locked(text(i++, "状态：", 10, 10), Lock::Always, true), [](SlotSpec& s) { s.centre = true; });
    if (tech) k.slots << locked(typed(i++, "排序：", TagInteger, 10, 10, true), Lock::Always, true);
    // For an operator the password comes after the remark, so Enter must lead there first.
    k.slots << enter(text(i++, "备注：", 50, 30), op ? CodePassword + 0 : CodeOk);
    // The word fixes the job: the list is locked, and a record without a job picks the one passed
    // in. That text has to be one of the four entries to be matched.
    OverSpec jobs = list(Widget::Cbo, 0, jobSlot, 12, words({"系统操作员", "技师", "服务生", "营业员"}));
    jobs.enter = jobSlot + 1;
    jobs.locked = true;
    jobs.darkBlue = true;
    jobs.select = Select::MatchText;
    jobs.emptyPick = QString::fromUtf8(job);
    k.overs = {jobs};
    if (op) {
        // Taken after the remark, so the password is always the operator's last slot, 12.
        const int passwordSlot = i++;
        k.slots << covered(text(passwordSlot, "登录密码：", 255, 12));
        OverSpec password = list(Widget::Password, 0, passwordSlot, 12);
        password.enter = CodeOk;
        password.pick = Pick::Password;
        k.overs << password;
        k.loginPassword = true;
    }
    k.required = {{0, Empty}, {1, Empty}};
    return k;
}

// ---- Package deals ------------------------------------------------------------------------------

KindSpec packageKind()
{
    KindSpec k = simple("MMTP", 5);
    k.rowGap = 250;
    k.forbidden = QStringLiteral("',=、");
    // The total is locked for good and shown only; Enter there goes to the state list, which
    // covers slot 3.
    k.slots = {locked(text(0, "编号：", 8, 10), Lock::FlagYOrBrowse), text(1, "名称：", 20, 20),
               enter(locked(typed(2, "合计金额：", TagAmount, 10, 10, true), Lock::Always, true), CodeCbo + 0),
               covered(text(3, "状态：", 4, 5)), typed(4, "排序：", TagInteger, 0, 8, true)};
    OverSpec state = list(Widget::Cbo, 0, 3, 10, words({"启用", "禁用"}));
    state.enter = 4;
    state.pick = Pick::StateWord;
    k.overs = {state};
    k.required = {{0, Empty}, {1, Empty}};
    k.finish = [](dlgSet_Dlg& d) {
        d.resizeFormTw(5500, 3700);
        d.moveTw(d.frame(), 3700, 400);
        // A new package starts enabled. For an existing one only the exact word 启用 gives entry 0;
        // a different word shows 禁用.
        const bool on = d.mode() == RecordDialogMode::Add || d.args().value(3) == u"启用";
        d.cbo(0)->setCurrentIndex(on ? 0 : 1);
        // Qt sends activated() only when the user chooses, so setCurrentIndex() alone would leave
        // the slot as it was.
        Q_EMIT d.cbo(0)->activated(on ? 0 : 1);  // writes the state's stored form into its slot
    };
    return k;
}

KindSpec packageLineKind()
{
    KindSpec k = simple("MMTPDETAIL", 10);
    k.goodsLine = true;
    shape(k, {.rows = 5, .gap = 250, .form = QSize(7200, 4200), .frame = QPoint(3500, 3150), .cancel = 500, .sizeAtOnce = true});
    // Name, unit, property and amount are locked for good, so the user enters the code, minutes,
    // price, quantity and the two commissions. With five rows per column, slots 5 to 9 form the
    // right column.
    k.slots = {locked(text(0, "编码/别名：", 8, 10), Lock::FlagY),
               locked(text(1, "商品名称：", 20, 20), Lock::Always, true),
               locked(text(2, "计量单位：", 10, 10), Lock::Always, true),
               typed(3, "  钟长度：", TagAmount, 0, 8, true),
               locked(text(4, "商品属性：", 0, 12), Lock::Always, true),
               typed(5, "单价：", TagAmount, 0, 12, true),
               typed(6, "数量：", TagAmount, 0, 12, true),
               locked(typed(7, "金额：", TagAmount, 0, 12, true), Lock::Always, true),
               typed(8, "技师提成：", TagAmount, 0, 12, true),
               typed(9, "服务生提成：", TagAmount, 0, 12, true)};
    k.required = {{0, Empty}, {1, Empty}};
    k.finish = [](dlgSet_Dlg& d) {
        // Works on a copy of the box's own palette and changes the text colour alone, so its other
        // colours stay.
        QPalette p = d.box(4)->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 192));
        d.box(4)->setPalette(p);
        QLineEdit* code = d.box(0);
        QPushButton* lookup = d.cmd(2);
        lookup->setToolTip(QStringLiteral("商品编码查询"));
        // Sits 20 twips right of the code box and 10 lower, and is made 10 shorter so that both
        // end on the same line.
        lookup->setGeometry(code->x() + code->width() + dlgSet_Dlg::px(20), code->y() + dlgSet_Dlg::px(10), lookup->width(),
                            code->height() - dlgSet_Dlg::px(10));
        lookup->show();
        QLineEdit* bell = d.box(3);
        d.addLabel(QStringLiteral("分钟"), d.leftTw(bell) + d.widthTw(bell) + 80, d.topTw(d.label(3)));
        // Must come before the resize below, which measures the right edge of box 9 after this
        // shift.
        clearOfCaptions(d, {5, 6, 7, 8, 9});  // the right column, clear of 服务生提成：
        d.resizeFormTw(std::max(d.widthTw(&d), d.leftTw(d.box(9)) + d.widthTw(d.box(9)) + 300), d.heightTw(&d));
    };
    return k;
}

// ---- Per-item and batch rules -------------------------------------------------------------------

const QString RatioRange = QStringLiteral("储值比例不能小于0。");

void formulaBelow(dlgSet_Dlg& d, int slot) { d.showFormulaList(slot); }

KindSpec ratioKind()
{
    KindSpec k = simple("消费储值比例设置", 4);
    shape(k, {.rows = 3, .gap = 300, .offset = 3400, .form = QSize(7000, 2800), .frame = QPoint(3100, 1800), .cancel = 500});
    // The three locked slots only show which item is being set; the ratio is the one field to type
    // in.
    k.slots = {locked(text(0, "编号：  ", 8, 9), Lock::Always), locked(text(1, "名称：  ", 20, 20), Lock::Always),
               locked(text(2, "单位：  ", 10, 10), Lock::Always), typed(3, "储值比例：", TagAmount, 8, 8, true)};
    k.required = {{0, Empty}};
    // Has a lower bound and no upper one: 0.8 passes, and so does 1.2, which means 120%.
    k.ranges = {{3, 0.0, std::nullopt, RatioRange}};
    k.finish = [](dlgSet_Dlg& d) {
        for (int i = 0; i < 3; ++i) afterLabel(d, i);
        hintAfter(d, 3, QStringLiteral("(0.8=80%)"), 10);
    };
    return k;
}

KindSpec rebateKind()
{
    KindSpec k = simple("品项折扣详细设置", 7);
    shape(k, {.rows = 4, .gap = 300, .offset = 3400, .form = QSize(7600, 3800), .frame = QPoint(3700, 2800), .cancel = 500});
    // Slot 4 has no label and is filled with 单品级 each time, whatever it held, which marks the
    // record as an item-level rule. The formula box is three times the normal height.
    k.slots = {locked(text(0, "编号：  ", 8, 9), Lock::Always), locked(text(1, "名称：  ", 20, 20), Lock::Always),
               enter(locked(text(2, "单位：  ", 10, 10), Lock::Always), CodeCbo + 0), covered(text(3, "状态：  ", 10, 10)),
               with(hiddenSlot(4), [](SlotSpec& s) {
                   s.fill = Fill::Always;
                   s.fillText = QStringLiteral("单品级");
               }),
               with(text(5, "折扣公式：", 255, 24), [](SlotSpec& s) { s.heightFactor = 3; }),
               enter(typed(6, "折扣最低：", TagDigits, 8, 10, true), CodeOk)};
    OverSpec state = list(Widget::Cbo, 0, 3, 10, words({"启用", "禁用"}));
    state.enter = 5;
    state.emptyPick = QStringLiteral("启用");
    k.overs = {state};
    k.required = {{0, Empty}, {1, Empty}};
    k.finish = [](dlgSet_Dlg& d) {
        for (int i = 0; i < 4; ++i) afterLabel(d, i);
        d.cbo(0)->move(d.box(3)->pos());
        // One row step: a box plus the 300 twips passed to shape() as the gap. The two figures
        // must be changed together.
        const int pitch = d.box(0)->height() + dlgSet_Dlg::px(300);
        // The formula takes the row of the unlabelled slot 4 at the top of the right column. Slot
        // 6 then goes one step down to clear the tall box, and its percent sign is added last,
        // from the box's final place.
        d.label(5)->move(d.label(5)->x(), d.label(4)->y());
        d.box(5)->move(d.box(5)->x(), d.box(4)->y());
        formulaBelow(d, 5);
        d.label(6)->move(d.label(6)->x(), d.label(6)->y() + pitch);
        d.box(6)->move(d.box(6)->x(), d.box(6)->y() + pitch);
        hintAfter(d, 6, QStringLiteral("％"), 11);
    };
    return k;
}

KindSpec batchKind(const char* word)
{
    // A batch change sets a single value for many records, so there is one slot, numbered 0, and
    // none to identify an item.
    KindSpec k = simple(word, 1);
    return k;
}

QVector<KindSpec> batchKinds()
{
    QVector<KindSpec> out;
    KindSpec state = batchKind("品项折扣详细设置-批量修改状态");
    state.slots = {enter(covered(text(0, "启用标志：", 10, 10)), CodeOk)};
    // The trailing underscore is needed: a local called words would hide the helper words() in its
    // own initialiser.
    OverSpec words_ = list(Widget::Cbo, 0, 0, 10, words({"启用", "禁用"}));
    words_.enter = CodeOk;
    words_.emptyPick = QStringLiteral("启用");
    state.overs = {words_};
    out << state;

    KindSpec lowest = batchKind("品项折扣详细设置-批量修改最低折扣率");
    // Not required, unlike the batch ratio below, so leaving it empty is not refused by this spec.
    lowest.slots = {typed(0, "折扣最低：", TagDigits, 8, 10, true)};
    lowest.finish = [](dlgSet_Dlg& d) { hintAfter(d, 0, QStringLiteral("％"), 11); };
    out << lowest;

    KindSpec formula = batchKind("品项折扣详细设置-批量修改折扣公式");
    formula.slots = {with(text(0, "折扣公式：", 255, 24), [](SlotSpec& s) { s.heightFactor = 3; })};
    shape(formula, {.form = QSize(5600, 2220), .frame = QPoint(4000, 150)});
    formula.finish = [](dlgSet_Dlg& d) { formulaBelow(d, 0); };
    out << formula;

    KindSpec ratio = batchKind("消费储值比例设置-批量修改比例");
    ratio.slots = {typed(0, "储值比例：", TagAmount, 0, 10)};
    shape(ratio, {.form = QSize(5600, 2220), .frame = QPoint(4000, 150)});
    ratio.required = {{0, Empty}};
    // The same bound and message as in the single-item kind, so a batch change cannot store a
    // ratio that the other dialog would refuse.
    ratio.ranges = {{0, 0.0, std::nullopt, RatioRange}};
    ratio.finish = [](dlgSet_Dlg& d) { hintAfter(d, 0, QStringLiteral("(0.8=80%)"), 10); };
    out << ratio;
    return out;
}

KindSpec reportColumnKind()
{
    KindSpec k = simple("报表定义-设置", 1);
    k.slots = {with(covered(text(0, "货币格式化显示：", 10, 6)), [](SlotSpec& s) {
        s.fill = Fill::EmptyTo;
        s.fillText = QStringLiteral("False");
    })};
    k.overs = {check(0, 0, CodeOk, Pick::TrueFalse)};
    // The box is first set at the label's right edge, then both go down 200 twips. The check
    // follows last, as it copies the box's final position.
    k.finish = [](dlgSet_Dlg& d) {
        QLabel* l = d.label(0);
        QLineEdit* b = d.box(0);
        b->move(l->x() + l->width(), b->y());
        l->move(l->x(), l->y() + dlgSet_Dlg::px(200));
        b->move(b->x(), b->y() + dlgSet_Dlg::px(200));
        d.chk(0)->move(b->pos());
    };
    return k;
}

QVector<KindSpec> buildCatalogue()
{
    // The order here is the order KindWords() returns. Words must be unique, since FindKind()
    // stops at the first match, and a new kind needs its row in the other catalogue as well to
    // have a caption.
    QVector<KindSpec> out = simpleKinds();
    out << staffKind("MMEMPLOYEE", "") << staffKind("GY_SYSTEM", "系统操作员", StaffLayout::Operator)
        << staffKind("GY_JS", "技师", StaffLayout::Technician) << staffKind("GY_FWS", "服务生")
        << staffKind("GY_YYY", "营业员");
    out << memberKind(false) << memberKind(true);
    out << cardTypeKind() << cardKind() << cardStateKind();
    out << goodsKind("MMSERVICES", true) << goodsKind("MMGOODSITEM", false);
    out << packageKind() << packageLineKind();
    out << reportColumnKind() << rebateKind() << ratioKind();
    out << batchKinds();
    return out;
}

const QVector<KindSpec>& catalogue()
{
    // Built once, at the first call, and never changed after that, so the pointers FindKind()
    // hands out stay valid while the program runs.
    static const QVector<KindSpec> kinds = buildCatalogue();
    return kinds;
}

} // namespace

// Compares exactly, case included: "MMVIP" is found, "mmvip" gives nullptr. Callers must test for
// that and must not delete the result.
const KindSpec* FindKind(const QString& word)
{
    for (const KindSpec& k : catalogue())
        if (k.word == word) return &k;
    return nullptr;
}

QString CaptionOf(const KindSpec& kind)
{
    // A layout whose word has no row gets an empty caption and no error. The text is composed at
    // each call, so it follows the words set in the system at that time.
    const KindRow* row = FindKindRow(kind.word);
    return row ? RecordCaption(*row) : QString();
}

QStringList KindWords()
{
    QStringList out;
    for (const KindSpec& k : catalogue()) out << k.word;
    return out;
}

const QStringList& FormulaVariables()
{
    // Built once and returned by reference, in this fixed order. Stored formulas can contain these
    // names, so renaming one here does not change formulas already saved.
    static const QStringList names = words({"本次积分", "当前积分", "累计积分", "消费次数", "消费金额", "未折扣金额",
                                            "应收金额", "成本金额", "会员卡号", "卡类型", "累计储值金额", "卡储值标志",
                                            "卡积分标志", "卡折扣标志", "卡计次标志", "卡消费储值标志", "单品数量",
                                            "单品金额", "单品编码", "单品名称", "单品积分", "单品单位",
                                            "单品库存商品标志"});
    return names;
}

} // namespace salon::masterdata
