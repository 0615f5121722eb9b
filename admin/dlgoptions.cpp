/*
 * Shows the options dialog and moves its values between the single row of MMAisSet and the
 * widgets. One table of option descriptions drives building, loading and saving, so an added entry
 * takes part in all three. OpenOptionsDialog sets the arguments, the constructor builds the
 * controls and then loads the row, and saveOptions writes back the differences. The maps loaded_
 * and current_ hold the stored and the edited text by column, changed_ marks line boxes typed in
 * since their last check, and columnNames_ holds the columns that the row really has. The rule
 * methods read current_ to show, hide or refill dependent options, and the event filter moves the
 * focus along fixed chains of option codes.
 */
#include "dlgoptions.h"


#include "aissettingswrite.h"
#include "catalog.h"
#include "decimal.h"
#include "dispatcher.h"
#include "entryfields.h"
#include "frmpassword.h"
#include "formutilities.h"
#include "globals.h"
#include "params.h"
#include "posconfig.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace salon {
namespace {

const QString kTitle = QStringLiteral("选项设置");
// One text column of the row holds several settings as key lines. The birthday switch, its days
// and 保留退单记录 are read from it and written to it instead of to columns of their own.
const QString kParas = QStringLiteral("FPARAS");
const QString kBirthday = QStringLiteral("生日提醒");
const QString kBirthdayDays = QStringLiteral("生日提醒天数");
const QString kKeepReturned = QStringLiteral("保留退单记录");
// A code, not a column. It gives the workstation box a place in the option table and in the focus
// chains, while its value comes from G().PosNo.
const QString kStation = QStringLiteral("#station");
const QString kInvalid = QStringLiteral("<无效>");

QStringList words(std::initializer_list<const char*> list)
{
    QStringList l;
    for (const char* w : list) l << QString::fromUtf8(w);
    return l;
}

// The serial ports of this machine, as device paths (the board and USB adapters).
QVector<OptionField> buildFields()
{
    using K = OptionField::Kind;
    // These word lists are shown in the order given here, and a stored value is matched by its
    // exact text. Changing the wording of an entry therefore leaves rows that hold the old word
    // without a selected entry.
    const QStringList required = words({"必须输入", "允许为空"}), onOff = words({"启用", "禁用"}),
                      need = words({"需要", "不需要"}), enable = words({"不启用", "启用"});
    QVector<OptionField> f;
    // The page number counts from 1, while pages_ and the tab bar count from 0. The order of the
    // calls matters too: options fill the cells of their frame in this order.
    auto add = [&](int page, const char* label, const char* column, K kind, const QStringList& w = {}) {
        f.append({page, QString::fromUtf8(label), QString::fromUtf8(column), kind, w});
    };
    add(1, "进价：", "FDecimalInprc", K::Whole);
    add(1, "售价：", "FDecimalSnprc", K::Whole);
    add(1, "加权价：", "FDecimalAvgPrc", K::Whole);
    add(1, "数量：", "FDecimalQty", K::Whole);
    add(1, "金额：", "FDecimalJE", K::Whole);
    add(1, "应收金额：", "FDecimalYSJE", K::Whole);
    add(1, "输入客户规则：", "FInputClientRule", K::Word, required);
    add(1, "输入供应商规则：", "FInputCustRule", K::Word, required);
    add(1, "输入部门规则：", "FInputDeptRule", K::Word, required);
    add(1, "输入经办人规则：", "FInputEmployeeRule", K::Word, required);
    add(1, "会员生日提醒/提前天数：", "生日提醒", K::Switch);
    // Has to come after the 生日提醒 switch, because buildControls looks up the cell of that switch to
    // put this box beside it. The empty label means that no label widget is made.
    add(1, "", "生日提醒天数", K::Days);
    add(1, "本机工作端编号：", "#station", K::Station);
    add(1, "货币格式：", "FCurrencyFormat", K::Text);
    add(2, "售价类型：", "FSnprcType", K::Word, words({"折扣", "变价", "变价+折扣"}));
    add(2, "变价设置：", "FChangeFlag", K::Word, words({"限价", "任意"}));
    add(2, "会员价设置：", "FSnprcCardFlag", K::Word, onOff);
    add(2, "POS设置：", "FPosFlag", K::Word, onOff);
    add(2, "保存后打印：", "FSalesPrintFlag", K::Word, words({"保存后不打印", "保存后打印"}));
    add(2, "每单打印单品数：", "FSalesPrintNum", K::Whole);
    add(2, "业务员规则：", "FSalesEmployeeRule", K::Word, required);
    add(2, "业务员方式：", "FSalesEmployeeOption", K::Word, words({"输入编号", "列表选择"}));
    add(2, "默认收款方式：", "FDefauleSK_Opt", K::Word, words({"自动", "现金", "会员卡"}));
    add(2, "添加明细方式：", "FSalesAddDetailOpt", K::Word, words({"编码自动添加", "步骤确认添加"}));
    add(2, "打印公司名称：", "FSalesPrintCorp", K::Text);
    add(2, "打印单据脚注：", "FSalesPrintFootNote", K::MultiLine);
    add(3, "会员卡状态：", "FCardFlag", K::Word, onOff);
    add(3, "密码规则：", "FCardPwdRule", K::Word, words({"启用", "不启用"}));
    add(3, "读卡规则：", "读卡规则", K::Word, words({"允许键盘输入", "只允许刷卡"}));
    add(3, "卡号位数：", "FCardLen", K::Whole);
    add(3, "卡号过滤：", "FCard4Flag", K::Text);
    add(3, "介绍人储值规则：", "FIntroducerAddRule", K::Word, onOff);
    add(3, "介绍人充值比例：", "FIntroducerAddRate", K::Decimal);
    add(3, "消费储值规则：", "FConsumeAddRule", K::Word, onOff);
    add(3, "计算方式：", "FConsumeAddOption", K::Word, words({"整单计算", "单品计算"}));
    add(3, "储值比例：", "FConsumeAddRate", K::Decimal);
    add(3, "折扣规则：", "FCardAddRebateRule", K::Word, words({"不折扣", "自动计算", "手工输入"}));
    add(3, "折扣公式：", "FCardAddRebateExp", K::Formula);
    add(3, "折扣最低：", "FCardAddRebateLowSet", K::Whole);
    add(4, "折扣规则：", "FRebateRule", K::Word, words({"不折扣", "自动计算", "手工输入"}));
    add(4, "折扣方式：", "FRebateOption", K::Word, words({"整单折扣", "单品折扣"}));
    // Has no words of its own. Its list is filled by setWords once the discount rule and the
    // discount method are known, and FMarkLevel works the same way.
    add(4, "折扣标准：", "FRebateLevel", K::Word);
    add(4, "折扣公式：", "FRebateExp", K::Formula);
    add(4, "折扣最低：", "FRebateLowSet", K::Whole);
    add(5, "积分规则：", "FMarkRule", K::Word, words({"不积分", "自动计算", "手工输入"}));
    add(5, "积分方式：", "FMarkOption", K::Word, words({"整单积分", "单品积分"}));
    add(5, "积分标准：", "FMarkLevel", K::Word);
    add(5, "积分公式：", "FMarkExp", K::Formula);
    add(5, "积分累加方式：", "FAddMarkExp", K::Word, words({"取整", "不取整"}));
    add(6, "钱箱规则：", "FDoorRule", K::Word, enable);
    add(6, "接口类型：", "FDoorIO", K::Word, words({"打印机驱动", "钱箱卡驱动"}));
    add(6, "驱动程序：", "FDoorPath", K::Text);
    add(6, "客显规则：", "FClientLED_Rule", K::Word, enable);
    add(6, "串型端口：", "FClientLED_Port", K::Word, words({"COM1", "COM2", "COM3", "COM4"}));
    add(6, "波特率：", "FClientLED_Baud", K::Word, words({"9600", "4800", "2400", "1200", "600", "300"}));
    add(6, "数字位数：", "FClientLED_Bit", K::Whole);
    add(7, "抹零规则：", "抹零规则", K::Word, words({"自动抹零", "不抹零"}));
    add(7, "抹零金额：", "抹零", K::Whole);
    add(7, "退客密码规则：", "退客密码规则", K::Word, need);
    add(7, "退单密码规则：", "退单密码规则", K::Word, need);
    add(7, "赠单密码规则：", "赠单密码规则", K::Word, need);
    add(7, "记帐密码规则：", "记帐密码规则", K::Word, need);
    add(7, "退客允许时间：", "退客允许时间", K::Whole);
    add(7, "退单允许时间：", "退单允许时间", K::Whole);
    add(7, "保留退单记录", "保留退单记录", K::Switch);
    add(8, "打印加单规则：", "打印加单规则", K::Word, words({"加单后打印", "加单不打印"}));
    return f;
}

// Returns a pointer into the static option table, so it stays valid. Codes that are no option,
// such as CboH_0, give null.
const OptionField* fieldOf(const QString& column)
{
    for (const OptionField& f : OptionFields())
        if (f.column == column) return &f;
    return nullptr;
}

// Tells the options stored as lines of FPARAS from those stored in a column of their own. Loading
// and saving both branch on it, so a new option of kind Switch or Days needs no column.
bool isParamKey(const OptionField& f) { return f.kind == OptionField::Switch || f.kind == OptionField::Days; }

const QStringList kDiscountFields = words({"本次积分", "当前积分", "累计积分", "消费次数", "消费金额", "未折扣金额", "应收金额",
                                           "成本金额", "会员卡号", "卡类型", "累计储值金额", "卡储值标志", "卡积分标志",
                                           "卡折扣标志", "卡计次标志", "卡消费储值标志"});
const QStringList kTopUpFields = words({"当前积分", "消费次数", "消费金额", "本次实收金额", "会员卡号", "卡类型", "累计储值金额",
                                        "卡储值标志", "卡积分标志", "卡折扣标志", "卡计次标志", "卡消费储值标志"});
// Three choices for a level list: this one while the points rule is none of the known words, the
// next for a per-item method, and the last for any other method.
const QStringList kAllLevels = words({"按单品设置", "单品级", "小类级", "大类级", "属性级", "商品级"});
const QStringList kPerItemLevels = words({"按单品设置", "单品级", "小类级", "大类级", "属性级", "商品级", "会员等级"});
const QStringList kWholeBillLevels = words({"商品级", "会员等级"});

// The password buttons: tool tip and column.
const std::pair<const char*, const char*> kPasswords[4] = {
    {"设置退台密码", "退客密码"}, {"设置退单密码", "退单密码"}, {"设置赠单密码", "赠单密码"}, {"设置记帐密码", "记帐密码"}};

// The focus chains of the keyboard: the option the focus goes to forward (Enter, Down, F5) and back
// (Up, F6) from each option. "#ok" is 确定; an empty text goes nowhere. An option without an entry
// goes forward to 确定 and back nowhere.
const QHash<QString, QString>& focusChain(bool forward)
{
    static const auto build = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        QHash<QString, QString> h;
        for (const auto& [from, to] : pairs) h.insert(QString::fromUtf8(from), QString::fromUtf8(to));
        return h;
    };
    // The chain is not a plain list of the page. FDecimalQty leads to FDecimalJE and then to
    // FInputClientRule, which leaves out FDecimalYSJE, although that option has its own way on to
    // FInputClientRule.
    static const QHash<QString, QString> next = build({
        {"FDecimalInprc", "FDecimalSnprc"}, {"FDecimalSnprc", "FDecimalAvgPrc"}, {"FDecimalAvgPrc", "FDecimalQty"},
        {"FDecimalQty", "FDecimalJE"}, {"FDecimalJE", "FInputClientRule"}, {"FInputClientRule", "FInputCustRule"},
        {"FInputCustRule", "FInputDeptRule"}, {"FInputDeptRule", "FInputEmployeeRule"},
        {"FInputEmployeeRule", "FCurrencyFormat"}, {"FDecimalYSJE", "FInputClientRule"}, {"#station", "FDecimalJE"},
        {"生日提醒天数", "FDecimalSnprc"},
        {"FSnprcType", "FChangeFlag"}, {"FChangeFlag", "FSnprcCardFlag"}, {"FSnprcCardFlag", "FPosFlag"},
        {"FPosFlag", "FSalesPrintFlag"}, {"FSalesPrintFlag", "FSalesPrintNum"}, {"FSalesPrintNum", "FSalesEmployeeRule"},
        {"FSalesEmployeeRule", "FSalesEmployeeOption"}, {"FSalesEmployeeOption", "FSalesPrintCorp"},
        {"FSalesPrintCorp", "FSalesPrintFootNote"}, {"FSalesAddDetailOpt", "FSalesPrintCorp"},
        {"FDefauleSK_Opt", "FSalesPrintCorp"},
        {"FCardFlag", "FCardLen"}, {"FConsumeAddRule", "FCardLen"}, {"FIntroducerAddRule", "FCardLen"},
        {"FRebateRule", "FRebateOption"}, {"FRebateOption", "FRebateLevel"}, {"FRebateLevel", "FRebateExp"},
        {"FRebateExp", "FRebateLowSet"}, {"CboH_0", "FRebateExp"},
        {"FMarkRule", "FMarkOption"}, {"FMarkOption", "FMarkLevel"}, {"FMarkLevel", "FMarkExp"}, {"FAddMarkExp", "FMarkExp"},
    });
    // Not the mirror of the forward chain. Forward goes from FDecimalQty to FDecimalJE, but back
    // from FDecimalJE goes to FDecimalAvgPrc, so a change in one table does not call for the same
    // change in the other.
    static const QHash<QString, QString> previous = build({
        {"FDecimalSnprc", "FDecimalInprc"}, {"FDecimalAvgPrc", "FDecimalSnprc"}, {"FDecimalQty", "FDecimalAvgPrc"},
        {"FDecimalJE", "FDecimalAvgPrc"}, {"FDecimalYSJE", "FDecimalAvgPrc"}, {"#station", "FDecimalAvgPrc"},
        {"FInputClientRule", "FDecimalJE"}, {"FInputCustRule", "FInputClientRule"}, {"FInputDeptRule", "FInputCustRule"},
        {"FInputEmployeeRule", "FInputDeptRule"}, {"FCurrencyFormat", "FInputEmployeeRule"},
        {"FChangeFlag", "FSnprcType"}, {"FSnprcCardFlag", "FChangeFlag"}, {"FPosFlag", "FSnprcCardFlag"},
        {"FSalesPrintFlag", "FPosFlag"}, {"FSalesPrintNum", "FSalesPrintFlag"}, {"FSalesEmployeeRule", "FSalesPrintNum"},
        {"FSalesEmployeeOption", "FSalesEmployeeRule"}, {"FSalesPrintCorp", "FSalesEmployeeOption"},
        {"FSalesPrintFootNote", "FSalesPrintCorp"}, {"FSalesAddDetailOpt", "FSalesEmployeeRule"},
        {"FDefauleSK_Opt", "FSalesEmployeeRule"},
        {"FCardLen", "FCardFlag"}, {"FIntroducerAddRate", "FCardFlag"}, {"FConsumeAddRate", "FCardFlag"},
        {"FCardPwdRule", "FCardLen"}, {"读卡规则", "FCardLen"},
        {"FRebateLevel", "FRebateOption"}, {"FRebateExp", "FRebateLevel"}, {"FRebateLowSet", "FRebateExp"},
        {"CboH_0", "FRebateOption"},
        {"FMarkOption", "FMarkRule"}, {"FMarkLevel", "FMarkOption"}, {"FMarkExp", "FMarkLevel"}, {"FAddMarkExp", "FMarkOption"},
    });
    return forward ? next : previous;
}

// The frames of the pages: title, and the place in the page's grid.
struct OptionFrame {
    // Counts from 1, like the page of an option; row and column count from 0 within the grid of
    // the page.
    int page;
    const char* title;
    int row, column, columnSpan;
};
// The title is also the key by which frameOf finds the frame, so the blanks around some titles
// must be the same in both places and no two pages may share a title. Pages 4, 5 and 8 have no
// entry, and their options stand on the page itself.
const OptionFrame kFrames[] = {
    {1, "小数位设置", 0, 0, 1},  {1, " 输入规则设置 ", 0, 1, 1}, {2, "销售设置", 0, 0, 2},
    {3, "会员卡设置", 0, 0, 1},  {3, "会员管理", 0, 1, 1},       {3, "充值折扣设置", 1, 0, 2},
    {6, " 钱箱设置 ", 0, 0, 2}, {6, " 客显设置 ", 1, 0, 2},     {7, "抹零设置", 0, 0, 2},
    {7, "密码规则", 1, 0, 2},
};

// The frame an option stands in, or "" for one that stands on the page itself.
QString frameOf(const QString& column)
{
    // The frame follows from the page and the start of the column name. A new option on a page
    // with frames lands in one by its prefix: on page 3, FCardAddRebateExp goes to 充值折扣设置, while
    // FCardLen matches no prefix and goes to 会员卡设置.
    const OptionField* f = fieldOf(column);
    if (!f) return {};
    switch (f->page) {
    case 1:
        if (column.startsWith(QStringLiteral("FDecimal"))) return QStringLiteral("小数位设置");
        if (column.startsWith(QStringLiteral("FInput"))) return QStringLiteral(" 输入规则设置 ");
        return {};
    case 2:
        return QStringLiteral("销售设置");
    case 3:
        if (column.startsWith(QStringLiteral("FCardAddRebate"))) return QStringLiteral("充值折扣设置");
        if (column.startsWith(QStringLiteral("FIntroducer")) || column.startsWith(QStringLiteral("FConsumeAdd")))
            return QStringLiteral("会员管理");
        return QStringLiteral("会员卡设置");
    case 6:
        return column.startsWith(QStringLiteral("FDoor")) ? QStringLiteral(" 钱箱设置 ") : QStringLiteral(" 客显设置 ");
    case 7:
        if (column.startsWith(QStringLiteral("抹零"))) return QStringLiteral("抹零设置");
        // Everything else on this page goes to the password frame, the two allowed times included.
        // Only 保留退单记录 is left to stand below the frames.
        return column == u"保留退单记录" ? QString() : QStringLiteral("密码规则");
    default:
        return {};
    }
}

// The hint beside a box.
QString hintOf(const QString& column)
{
    if (column == u"FCurrencyFormat") return QStringLiteral("例如：'￥0.00'");
    if (column == u"FSalesPrintNum") return QStringLiteral("(0-不定长)");
    if (column == u"抹零") return QStringLiteral("（即抹去多少元以下零头）");
    if (column == u"退客允许时间" || column == u"退单允许时间") return QStringLiteral("分钟");
    if (column == u"FCardAddRebateLowSet") return QStringLiteral("％");
    return {};
}

// Gives the text that is both shown in the editor and kept as the loaded value for the comparison
// at saving. Numbers go through Decimal so that all four numeric column types get their text in
// the same way, and null becomes an empty text.
QString valueText(const QVariant& v, int type)
{
    if (v.isNull() || !v.isValid()) return {};
    if (type == FieldType::Numeric || type == FieldType::Currency || type == FieldType::Double || type == FieldType::Single)
        return Decimal::fromVariant(v).toString();
    return variantText(v);
}

} // namespace

OptionsArgsRecord& OptionsArgs()
{
    // One record for the whole process. The dialog keeps a reference to it, so what the dialog
    // writes to Result is what OpenOptionsDialog reads afterwards.
    static OptionsArgsRecord args;
    return args;
}

OptionsRuleForms& OptionsRuleFormHooks()
{
    // The record is returned as a changeable reference, so other code can put real forms in place
    // of these defaults. Until then the first entry only shows a message and the second sends the
    // command 折扣设置.
    static OptionsRuleForms hooks{
        [](QWidget*) {
            ui::MsgBox(NotProvidedText(QStringLiteral("储值比例设置")), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
        },
        [](QWidget*) { DispatchCommand(QStringLiteral("折扣设置")); },
    };
    return hooks;
}

const QVector<OptionField>& OptionFields()
{
    // Built at the first call and not changed after that, which is what lets fieldOf hand out
    // pointers into it.
    static const QVector<OptionField> fields = buildFields();
    return fields;
}

// The click filter gets validateBox as its check, so a refused box answers in the same way whether
// it is left by a click, by a key or through a save.
dlgOptions::dlgOptions(OptionsArgsRecord& args, QWidget* parent)
    : QDialog(parent), args_(args),
      refusals_(RefusedClickFilter::CheckAt::Press,
                [this](QWidget* box, QWidget*, Qt::FocusReason) { return validateBox(static_cast<QLineEdit*>(box)); })
{
    // The controls must exist first, because load fills the editors and then shows or hides them
    // by the rules.
    buildControls();
    QString failure;
    if (!load(&failure)) {
        ui::MsgBox(failure, ui::Buttons::Ok, ui::Icon::Critical, kTitle);
        // A constructor cannot return a failure, so it is left in Result for the caller. The
        // dialog object still exists at this point, with its pages hidden and its editors
        // unfilled.
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    args_.Result.clear();
}

dlgOptions::~dlgOptions() = default;

// Builds in a fixed order: tabs and pages, the frames, one editor per option, and then the extra
// lists and buttons. The last group finds its place through the cells recorded while the editors
// were placed.
void dlgOptions::buildControls()
{
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("选项"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(760, 530);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setGeometry(8, 8, 744, 28);
    // Keeps the tab bar out of the focus order. The keyboard changes pages with Ctrl+Tab instead.
    tabs_->setFocusPolicy(Qt::NoFocus);
    const char* captions[8] = {"常规", "销售", "会员卡", "折扣", "积分", "外设", "", "其它设置"};
    const char* tips[8] = {"选项--常规选项", "选项-销售设置", "选项-会员卡设置", "选项--折扣设置", "选项--积分设置", "", "", ""};
    for (int i = 0; i < 8; ++i) {
        const QString caption = i == 6 ? G().DeskWord + QStringLiteral("操作相关设置") : QString::fromUtf8(captions[i]);
        tabs_->addTab(caption);
        tabs_->setTabToolTip(i, QString::fromUtf8(tips[i]));
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("PicOptions_%1").arg(i + 1));
        // Every page panel stands at the common page place, 210 and 570 twips in.
        page->setGeometry(TwipsToPixels(210), TwipsToPixels(570), 744 - 2 * (TwipsToPixels(210) - 8), 440);
        // All pages start hidden, and only a currentChanged signal shows one. The first tab became
        // current before that signal was connected, so load has to bring about the first showing.
        page->hide();
        new QGridLayout(page);
        pages_.append(page);
    }
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        for (int p = 0; p < pages_.size(); ++p) pages_[p]->setVisible(p == i);
    });

    // Each page holds its frames and, below them, the options that stand in no frame.
    QMap<QString, QGridLayout*> frames;
    for (const OptionFrame& fr : kFrames) {
        QWidget* page = pages_[fr.page - 1];
        auto* box = new QGroupBox(QString::fromUtf8(fr.title), page);
        // The number joins row and column: 充值折扣设置 on page 3 stands in row 1, column 0 and becomes
        // Frame_3_2.
        box->setObjectName(QStringLiteral("Frame_%1_%2").arg(fr.page).arg(fr.row * 2 + fr.column));
        new QGridLayout(box);
        static_cast<QGridLayout*>(page->layout())->addWidget(box, fr.row, fr.column, 1, fr.columnSpan);
        frames.insert(QString::fromUtf8(fr.title), static_cast<QGridLayout*>(box->layout()));
    }
    QVector<QGridLayout*> loose(8, nullptr);
    QHash<QGridLayout*, int> count;
    // Gives the grid an option goes into. For an option without a frame the page's shared
    // container is made at its first use and put in the next free row, so the frames must already
    // be in the page grid by then.
    const auto containerOf = [&](const OptionField& f) {
        const QString frame = frameOf(f.column);
        if (!frame.isEmpty()) return frames.value(frame);
        QGridLayout*& rest = loose[f.page - 1];
        if (!rest) {
            QWidget* page = pages_[f.page - 1];
            auto* w = new QWidget(page);
            rest = new QGridLayout(w);
            rest->setContentsMargins(0, 0, 0, 0);
            auto* pageGrid = static_cast<QGridLayout*>(page->layout());
            pageGrid->addWidget(w, pageGrid->rowCount(), 0, 1, 2);
        }
        return rest;
    };
    struct Place {
        QGridLayout* grid;
        int row, col;
    };
    // Remembers the cell of each option so that the buttons, the percent sign and the field-name
    // lists can be set beside or below it later.
    QHash<QString, Place> placed;
    for (const OptionField& f : OptionFields()) {
        QWidget* page = pages_[f.page - 1];
        QGridLayout* grid = containerOf(f);
        QWidget* holder = grid->parentWidget();
        // Options run down a column and then start the next one. Each such column takes three grid
        // columns: label, editor and hint. In the sales frame, with 6 rows, FSalesEmployeeRule is
        // the seventh option, so slot 6 gives row 0 and grid column 3.
        const int rowsPerColumn = frameOf(f.column) == u"销售设置" ? 6 : 9;
        // The days box takes no slot of its own since it shares the row of its switch; counting it
        // would leave an empty row.
        const int slot = f.kind == OptionField::Days ? 0 : count[grid]++;
        const int row = slot % rowsPerColumn, col = (slot / rowsPerColumn) * 3;
        QWidget* editor = nullptr;
        QLabel* label = nullptr;
        switch (f.kind) {
        case OptionField::Word: {
            auto* c = new QComboBox(holder);
            c->setObjectName(QStringLiteral("CboField_") + f.column);
            c->addItems(f.words);
            // Unlike a change of index made by the program, activated is sent when the user picks
            // an entry. Filling and refilling the lists therefore does not run listPicked.
            connect(c, &QComboBox::activated, this, [this, col = f.column] { listPicked(col); });
            editor = c;
            break;
        }
        case OptionField::Switch: {
            auto* b = new QCheckBox(f.label, holder);
            b->setObjectName(QStringLiteral("ChkField_") + f.column);
            // Uses clicked rather than toggled, so ticking the box from load does not pass through
            // here; load sets current_ itself.
            connect(b, &QCheckBox::clicked, this, [this, key = f.column](bool on) {
                current_[key] = on ? QStringLiteral("T") : QStringLiteral("F");
            });
            editor = b;
            break;
        }
        case OptionField::MultiLine: {
            auto* t = new QPlainTextEdit(holder);
            t->setObjectName(QStringLiteral("txtField_") + f.column);
            t->setFixedHeight(60);
            t->setTabChangesFocus(true);
            // Also runs when the program sets the text. That is how the trimmed note set during a
            // save gets back into current_.
            connect(t, &QPlainTextEdit::textChanged, this, [this, t, col = f.column] { current_[col] = t->toPlainText(); });
            editor = t;
            break;
        }
        default: {
            auto* t = new QLineEdit(holder);
            // The workstation box has no link to current_; saveOptions reads it directly. Its
            // object name does not hold a column either, so validateBox has to know it by its
            // pointer.
            if (f.kind == OptionField::Station) {
                t->setObjectName(QStringLiteral("txtField_47"));
                InstallEntryField(t, {}, {}, 4);
                station_ = t;
            } else if (f.kind == OptionField::Days) {
                t->setObjectName(QStringLiteral("txtDay"));
                InstallEntryField(t, {}, DigitsOnlyTag, 1);
                days_ = t;
                connect(t, &QLineEdit::textChanged, this, [this, t, key = f.column] {
                    // An emptied box counts as 0 days, so a blank line is not stored for this key.
                    current_[key] = t->text().trimmed().isEmpty() ? QStringLiteral("0") : t->text().trimmed();
                });
            } else {
                t->setObjectName(QStringLiteral("txtField_") + f.column);
                // Bound to its column when the row is read; a number box keeps the kind it has here:
                // a whole number takes digits only (no sign, no point).
                const QString tag = f.kind == OptionField::Whole     ? DigitsOnlyTag
                                    : f.kind == OptionField::Decimal ? QString::number(FieldType::Numeric)
                                                                     : QString();
                InstallEntryField(t, f.column, tag);
                connect(t, &QLineEdit::textChanged, this, [this, t, col = f.column] { current_[col] = t->text(); });
            }
            // textEdited reports typing only, so texts set by the program do not mark a box for
            // checking. The days box is left out here and never enters changed_, which means that
            // validateBox passes it at once.
            if (f.kind != OptionField::Days) {
                connect(t, &QLineEdit::textEdited, this, [this, t] { changed_[t] = true; });
                t->installEventFilter(this);
                refusals_.watchBox(t);
            }
            editor = t;
            break;
        }
        }
        // A check box carries its label as its own text and needs no separate one.
        if (f.kind != OptionField::Switch && !f.label.isEmpty()) {
            label = new QLabel(f.label, holder);
            label->setObjectName(QStringLiteral("Label_") + f.column);
            grid->addWidget(label, row, col);
        }
        if (f.kind == OptionField::Days) {
            // Beside the birthday switch.
            const Place sw = placed.value(kBirthday);
            days_->setFixedWidth(40);
            // The switch covers two grid columns, its own and the next, so the third is free for
            // the days box.
            sw.grid->addWidget(editor, sw.row, sw.col + 2);
        } else if (f.kind == OptionField::Switch) {
            grid->addWidget(editor, row, col, 1, 2);
        } else {
            grid->addWidget(editor, row, col + 1);
        }
        placed.insert(f.column, {grid, row, col});
        editors_.insert(f.column, editor);
        if (label) labels_.insert(f.column, label);
        // The line boxes got their filter above. This covers the lists, check boxes, the foot note
        // and the days box, so that every editor answers to the navigation keys.
        if (!qobject_cast<QLineEdit*>(editor) || f.kind == OptionField::Days) {
            editor->installEventFilter(this);
            refusals_.watchClicks(editor);
        }
        const QString hint = hintOf(f.column);
        if (!hint.isEmpty()) grid->addWidget(new QLabel(hint, holder), row, col + 2);
        Q_UNUSED(page);
    }
    // The field-name lists of the two formulas, below their formula boxes, and the buttons of the pages.
    const QString formulaOf[2] = {QStringLiteral("FRebateExp"), QStringLiteral("FCardAddRebateExp")};
    for (int i = 0; i < 2; ++i) {
        QGridLayout* grid = placed.value(formulaOf[i]).grid;
        QWidget* holder = grid->parentWidget();
        auto* c = new QComboBox(holder);
        c->setObjectName(QStringLiteral("CboH_%1").arg(i));
        c->addItems(i == 0 ? kDiscountFields : kTopUpFields);
        c->setCurrentIndex(-1);
        c->setStyleSheet(QStringLiteral("color: blue;"));
        auto* l = new QLabel(QStringLiteral("可引用字段："), holder);
        l->setObjectName(QStringLiteral("LabH_%1").arg(i));
        const int row = grid->rowCount();
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row, 1);
        labels_.insert(QStringLiteral("CboH_%1").arg(i), l);
        fieldLists_[i] = c;
        // Being in editors_ lets the focus chains and showOption reach the list by its code. The
        // loading and saving loops go through the option table, which does not hold this code, so
        // the list itself is never stored.
        editors_.insert(QStringLiteral("CboH_%1").arg(i), c);
        c->installEventFilter(this);
        refusals_.watchClicks(c);
        // Adds the picked name in brackets at the end of the formula: with the box at "[消费金额]",
        // picking 消费次数 gives "[消费金额][消费次数]". The box's textChanged then takes the new formula into
        // current_. Picking the same entry again adds it again.
        connect(c, &QComboBox::activated, this, [this, c, target = formulaOf[i]] {
            auto* box = qobject_cast<QLineEdit*>(editors_.value(target));
            if (!box || c->currentIndex() < 0) return;
            box->setText(box->text() + u'[' + c->currentText() + u']');
        });
    }
    {
        const Place lowest = placed.value(QStringLiteral("FRebateLowSet"));
        // Kept as a member rather than given by hintOf, because applyDiscountRule has to hide it
        // together with its box.
        percentLabel_ = new QLabel(QStringLiteral("％"), lowest.grid->parentWidget());
        lowest.grid->addWidget(percentLabel_, lowest.row, lowest.col + 2);
    }
    {
        // The button and the rate box are alternatives: applyCardRule shows the box for 整单计算 and
        // the button for 单品计算.
        const Place rate = placed.value(QStringLiteral("FConsumeAddRate"));
        cmdConsumeAdd_ = new QPushButton(QStringLiteral("储值比例设置"), rate.grid->parentWidget());
        cmdConsumeAdd_->setObjectName(QStringLiteral("CmdConsumeAdd"));
        rate.grid->addWidget(cmdConsumeAdd_, rate.grid->rowCount(), rate.col + 1);
        connect(cmdConsumeAdd_, &QPushButton::clicked, this, [this] { ruleButton(false); });
    }
    {
        const Place lowest = placed.value(QStringLiteral("FRebateLowSet"));
        cmdRebate_ = new QPushButton(QStringLiteral("折扣详细设置"), lowest.grid->parentWidget());
        cmdRebate_->setObjectName(QStringLiteral("CmdRebate"));
        lowest.grid->addWidget(cmdRebate_, lowest.grid->rowCount(), lowest.col + 1);
        connect(cmdRebate_, &QPushButton::clicked, this, [this] { ruleButton(true); });
    }
    {
        // The points page's detail button is kept hidden and does nothing.
        const Place formula = placed.value(QStringLiteral("FMarkExp"));
        auto* cmdMark = new QPushButton(QStringLiteral("积分详细设置"), formula.grid->parentWidget());
        cmdMark->setObjectName(QStringLiteral("CmdMark"));
        formula.grid->addWidget(cmdMark, formula.grid->rowCount(), formula.col + 1);
        cmdMark->hide();
    }
    // The index ties four things together: the rule here, the button, and the tool tip and
    // password column in kPasswords. Both arrays must keep the same order.
    const char* rules[4] = {"退客密码规则", "退单密码规则", "赠单密码规则", "记帐密码规则"};
    for (int i = 0; i < 4; ++i) {
        const Place rule = placed.value(QString::fromUtf8(rules[i]));
        cmdPwd_[i] = new QPushButton(QStringLiteral("设置"), rule.grid->parentWidget());
        cmdPwd_[i]->setObjectName(QStringLiteral("CmdPwd_%1").arg(i));
        cmdPwd_[i]->setToolTip(QString::fromUtf8(kPasswords[i].first));
        rule.grid->addWidget(cmdPwd_[i], rule.row, rule.col + 2);
        connect(cmdPwd_[i], &QPushButton::clicked, this, [this, i] { passwordButton(i); });
        cmdPwd_[i]->installEventFilter(this);
        refusals_.watchClicks(cmdPwd_[i]);
    }
    // The rule buttons move the focus by the keys as the check boxes and password buttons do.
    for (QPushButton* b : {cmdConsumeAdd_, cmdRebate_}) {
        b->installEventFilter(this);
        refusals_.watchClicks(b);
    }
    // Frames and loose options keep to the top left of their page.
    for (QWidget* p : pages_) {
        auto* grid = static_cast<QGridLayout*>(p->layout());
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(2, 1);
        // The stretch goes to a column past the last used one, so spare width gathers at the right
        // instead of pulling labels and editors apart.
        for (auto* inner : p->findChildren<QGridLayout*>())
            if (inner != grid) inner->setColumnStretch(inner->columnCount(), 1);
    }

    const char* bottom[3] = {"确定", "取消", "应用"};
    for (int i = 0; i < 3; ++i) {
        cmd_[i] = new QPushButton(QString::fromUtf8(bottom[i]), this);
        cmd_[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        cmd_[i]->setGeometry(500 + i * 84, 490, 76, 30);
        // Push buttons in a dialog are auto-default, which lets Enter press them. Here Enter moves
        // the focus on.
        cmd_[i]->setAutoDefault(false);
        cmd_[i]->installEventFilter(this);
        refusals_.watchClicks(cmd_[i]);
    }
    connect(cmd_[0], &QPushButton::clicked, this, [this] { saveOptions(SaveBy::Ok); });
    connect(cmd_[1], &QPushButton::clicked, this, [this] { reject(); });
    connect(cmd_[2], &QPushButton::clicked, this, [this] { saveOptions(SaveBy::Apply); });
}

// Checks access first, then reads the row, fills the editors, applies the rules and opens the
// asked page. On false, failure holds the text for the constructor to show.
bool dlgOptions::load(QString* failure)
{
    // Held as a member so that this use of the database lasts as long as the dialog, since saving
    // needs it as well.
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        // A failure that raised no database error ends with the line break of the empty error text.
        *failure = QStringLiteral("打开帐套数据库失败！\r\n") + use_->error() + QStringLiteral("\r\n");
        return false;
    }
    if (!HasRight(QStringLiteral("XTSZ"), G().OperatorRights)) {
        *failure = NoRightText(QStringLiteral("系统设置")) + QStringLiteral("\r\n");
        return false;
    }
    args_.Page = args_.Page.trimmed();
    // The field types first, then the row.
    QList<QWidget*> bound;
    // Only line boxes that carry a column name get a type bound to them. Lists, check boxes and
    // the foot note are left out.
    for (QWidget* e : std::as_const(editors_))
        if (qobject_cast<QLineEdit*>(e) && !DataField(e).isEmpty()) bound << e;
    if (const QString error = BindFieldTypes(AisConnection(), QStringLiteral("MMAisSet"), bound, false); !error.isEmpty()) {
        *failure = error + QStringLiteral("\r\n");
        return false;
    }
    Recordset rs;
    QVector<ColumnType> types;
    try {
        types = tableColumns(AisConnection(), QStringLiteral("MMAisSet"));
        rs = AisConnection().query(QStringLiteral("SELECT * FROM MMAisSet"));
        // An empty table is thrown as a database error, so it ends in the same message as a failed
        // query. After this point row 0 exists, which the reads below depend on.
        if (rs.isEmpty()) throw DbError(QStringLiteral("访问帐套信息设置表记录失败！"));
    } catch (const DbError& e) {
        *failure = QStringLiteral("程序打开帐套设置表失败。\r\n") + e.description();
        return false;
    }
    // The names are compared without regard to case. A column that is not found gives a default
    // ColumnType instead of a failure.
    auto typeOf = [&](const QString& name) {
        for (const ColumnType& t : types)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
        return ColumnType{};
    };
    const int closing = rs.columnIndex(QStringLiteral("FClosingFlag"));
    // A row without this column counts as open for changes.
    readOnly_ = closing >= 0 && variantBoolean(rs.at(0, closing));
    if (readOnly_) setWindowTitle(QStringLiteral("选项（只读）"));

    const int parasColumn = rs.columnIndex(kParas);
    const QString paras = parasColumn >= 0 ? variantText(rs.at(0, parasColumn)) : QString();
    for (const OptionField& f : OptionFields()) {
        QWidget* editor = editors_.value(f.column);
        if (f.kind == OptionField::Station) {
            station_->setText(G().PosNo);
            continue;
        }
        if (isParamKey(f)) {
            const QString v = GetParamLine(paras, f.column, f.kind == OptionField::Days ? QStringLiteral("0") : QStringLiteral("F"));
            loaded_[f.column] = v;
            if (f.kind == OptionField::Days) days_->setText(v);
            else static_cast<QCheckBox*>(editor)->setChecked(v == u"T");
            // Set after the editor on purpose. Filling the days box runs its textChanged, which
            // turns an empty text into "0"; writing the loaded value here keeps current_ equal to
            // loaded_, so that an untouched option is not saved as a change.
            current_[f.column] = v;
            if (parasColumn < 0) editor->setEnabled(false);
            continue;
        }
        const int c = rs.columnIndex(f.column);
        if (c < 0) {
            // A column the row lacks: shown as invalid and never written.
            if (auto* box = qobject_cast<QLineEdit*>(editor)) box->setText(kInvalid);
            if (auto* list = qobject_cast<QComboBox*>(editor)) list->setCurrentIndex(-1);
            editor->setEnabled(false);
            if (QLabel* l = labels_.value(f.column)) l->setEnabled(false);
            continue;
        }
        const ColumnType t = typeOf(rs.columnName(c));
        // Keeps the name as the row spells it for writing, and at the same time marks the column
        // as present.
        columnNames_[f.column] = rs.columnName(c);
        const QString v = valueText(rs.at(0, c), t.type);
        loaded_[f.column] = v;
        current_[f.column] = v;
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setText(v);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(v);
        } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // A stored word that the list lacks gives index -1, so the list shows nothing. The
            // word stays in current_ and equals the loaded value, so a save leaves it as it is
            // until another entry is picked or a rule replaces it.
            list->setCurrentIndex(list->findText(v, Qt::MatchExactly));
        }
    }
    // The workstation number is not part of the row. Its change is found by comparing the box with
    // G().PosNo.
    current_.remove(kStation);
    // The rules run after the loop because they read several options at once, and some of those
    // stand later in the table than the ones they control.
    applyPointsRule();
    applyDiscountRule();
    applyCardRule();
    changed_.clear();

    if (readOnly_) {
        // A past year's settings: no box takes typing and no list another entry. The check boxes,
        // the field-name lists and the buttons stay active, so a save writes what they changed.
        for (QWidget* e : std::as_const(editors_)) {
            if (auto* box = qobject_cast<QLineEdit*>(e)) box->setReadOnly(true);
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(e)) memo->setReadOnly(true);
            else if (auto* list = qobject_cast<QComboBox*>(e); list && list != fieldLists_[0] && list != fieldLists_[1]) LockList(list, true);
        }
    }

    // Only the digits at the start count, so "3abc" opens page 3. Without any digit the number is
    // 0, and that, like a page above 8, opens the first page.
    qsizetype digits = 0;
    while (digits < args_.Page.size() && args_.Page[digits].isDigit()) ++digits;
    const int page = args_.Page.left(digits).toInt();
    if (page < 1 || page > tabs_->count()) args_.Page = QStringLiteral("1");
    const int tab = (page < 1 || page > tabs_->count()) ? 0 : page - 1;
    // Setting the index that is already current sends no signal, and the page would stay hidden.
    // For page 1 the tab is already at index 0, so the signal is sent by hand.
    if (tabs_->currentIndex() == tab) Q_EMIT tabs_->currentChanged(tab);
    else tabs_->setCurrentIndex(tab);
    return true;
}

int dlgOptions::currentPage() const { return tabs_->currentIndex() + 1; }

// Hides or shows an editor together with its label. A code with no editor or label is passed over.
void dlgOptions::showOption(const QString& column, bool visible)
{
    if (QWidget* e = editors_.value(column)) e->setVisible(visible);
    if (QLabel* l = labels_.value(column)) l->setVisible(visible);
}

// Refills a list and selects the current value again by its text. A value missing from the new
// words leaves nothing selected but stays in current_.
void dlgOptions::setWords(const QString& column, const QStringList& words)
{
    auto* list = qobject_cast<QComboBox*>(editors_.value(column));
    if (!list) return;
    list->clear();
    list->addItems(words);
    list->setCurrentIndex(list->findText(current_.value(column), Qt::MatchExactly));
}

// Fits the level list to the chosen method. The lists differ, so the level must be corrected
// before the words are set if the new list does not hold it.
void dlgOptions::rebuildLevel(const QString& levelColumn, const QString& perItemWord, const QString& optionColumn)
{
    if (current_.value(optionColumn) == perItemWord) {
        setWords(levelColumn, kPerItemLevels);
    } else {
        // With 整单积分 and a stored level of 单品级, the level becomes 商品级. It then differs from
        // loaded_, so the next save writes it. The test with contains keeps a column that the row
        // lacks from getting a value.
        if (!kWholeBillLevels.contains(current_.value(levelColumn)) && current_.contains(levelColumn))
            current_[levelColumn] = QStringLiteral("商品级");
        setWords(levelColumn, kWholeBillLevels);
    }
}

// Runs at loading and again after each pick in an FMark list. It decides from current_ alone, so
// that must be up to date before the call.
void dlgOptions::applyPointsRule()
{
    const QString rule = current_.value(QStringLiteral("FMarkRule"));
    const QStringList dependent = {QStringLiteral("FMarkOption"), QStringLiteral("FMarkLevel"), QStringLiteral("FMarkExp"),
                                   QStringLiteral("FAddMarkExp")};
    if (rule == u"不积分" || rule == u"手工输入") {
        for (const QString& c : dependent) showOption(c, false);
    } else if (rule == u"自动计算") {
        // The level stays hidden under automatic points, yet its value is still kept in step with
        // the method by the call below.
        for (const QString& c : dependent) showOption(c, c != u"FMarkLevel");
        rebuildLevel(QStringLiteral("FMarkLevel"), QStringLiteral("单品积分"), QStringLiteral("FMarkOption"));
    } else {
        // Reached when the rule is none of the three words, for example empty: everything is
        // shown, so that the points can still be set up.
        for (const QString& c : dependent) showOption(c, true);
        setWords(QStringLiteral("FMarkLevel"), kAllLevels);
    }
}

// Does for discounts what applyPointsRule does for points, and also steers the formula's
// field-name list, the percent sign and the detail button. The level is hidden in every branch.
void dlgOptions::applyDiscountRule()
{
    const QString rule = current_.value(QStringLiteral("FRebateRule"));
    auto formula = [this](bool visible) {
        showOption(QStringLiteral("FRebateExp"), visible);
        showOption(QStringLiteral("CboH_0"), visible);
        fieldLists_[0]->setVisible(visible);
    };
    auto lowest = [this](bool visible) {
        showOption(QStringLiteral("FRebateLowSet"), visible);
        percentLabel_->setVisible(visible);
    };
    // Manual entry keeps the method and the lowest discount in view, since only the calculation
    // falls away; without a discount everything below the rule is hidden.
    if (rule == u"不折扣" || rule == u"手工输入") {
        showOption(QStringLiteral("FRebateOption"), rule == u"手工输入");
        showOption(QStringLiteral("FRebateLevel"), false);
        formula(false);
        lowest(rule == u"手工输入");
        cmdRebate_->setEnabled(false);
    } else if (rule == u"自动计算") {
        showOption(QStringLiteral("FRebateOption"), true);
        cmdRebate_->setEnabled(true);
        // For a per-item discount the single formula and its lowest value are hidden, while the
        // detail button stays enabled.
        const bool perItem = current_.value(QStringLiteral("FRebateOption")) == u"单品折扣";
        formula(!perItem);
        lowest(!perItem);
        showOption(QStringLiteral("FRebateLevel"), false);
        rebuildLevel(QStringLiteral("FRebateLevel"), QStringLiteral("单品折扣"), QStringLiteral("FRebateOption"));
    } else {
        showOption(QStringLiteral("FRebateOption"), true);
        showOption(QStringLiteral("FRebateLevel"), false);
        formula(true);
        lowest(true);
        cmdRebate_->setEnabled(true);
    }
}

// Any other value changes nothing, so a row with an unlisted word shows both the rate box and the
// button, as they were built.
void dlgOptions::applyCardRule()
{
    const QString option = current_.value(QStringLiteral("FConsumeAddOption"));
    if (option == u"整单计算") {
        showOption(QStringLiteral("FConsumeAddRate"), true);
        cmdConsumeAdd_->setVisible(false);
    } else if (option == u"单品计算") {
        showOption(QStringLiteral("FConsumeAddRate"), false);
        cmdConsumeAdd_->setVisible(true);
    }
}

// Takes a pick into current_ before the rules run, because they read it from there. A locked list
// is ignored, so the settings of a read-only row do not change this way.
void dlgOptions::listPicked(const QString& column)
{
    auto* list = qobject_cast<QComboBox*>(editors_.value(column));
    if (!list || isLocked(list) || list->currentIndex() < 0) return;
    current_[column] = list->currentText();
    if (column.startsWith(QStringLiteral("FMark"))) applyPointsRule();
    if (column.startsWith(QStringLiteral("FRebate"))) applyDiscountRule();
    if (column == u"FConsumeAddOption") applyCardRule();
}

// Checks a box the user has typed in and returns true if the focus may leave it. An untouched box
// passes without a check, so an odd value that was already stored does not hold the user up.
bool dlgOptions::validateBox(QLineEdit* box)
{
    // A check already showing its refusal answers for this one.
    if (refusing_) return false;
    if (!changed_.value(box)) return true;
    // Cleared before the check and set again on refusal, so an accepted text is checked once and a
    // refused one again at the next try.
    changed_[box] = false;
    QString refusal;
    if (box == station_) {
        box->setText(box->text().trimmed());
        if (box->text().isEmpty()) {
            refusal = QStringLiteral("本机POS编号不能为空！");
            // The old number is put back, but the box is still refused, so the user sees what it
            // was reset to.
            box->setText(G().PosNo);
        }
    } else {
        // The object name carries the column after its prefix. Renaming these boxes would break
        // the check.
        const QString column = box->objectName().mid(QStringLiteral("txtField_").size());
        refusal = CheckOptionValue(column, box->text());
        // A number beyond every amount is refused at its box, as it could not be stored.
        for (const OptionField& f : OptionFields())
            if (refusal.isEmpty() && f.column == column && (f.kind == OptionField::Whole || f.kind == OptionField::Decimal)) {
                try {
                    Decimal::leadingNumber(box->text().trimmed());
                } catch (const DecimalRangeError&) {
                    refusal = DecimalRangeError::message();
                }
            }
        if (column == u"抹零" && !refusal.isEmpty()) box->setText(QStringLiteral("0"));
    }
    if (refusal.isEmpty()) return true;
    // While the message is open its event loop still runs queued focus checks. The flag makes them
    // return at once, so no second message opens over the first.
    refusing_ = true;
    ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, windowTitle());
    refusing_ = false;
    changed_[box] = true;
    // A save can refuse a box on a page that is not in front. The page must be shown first, as a
    // box on a hidden page cannot take the focus.
    for (int p = 0; p < pages_.size(); ++p)
        if (pages_[p]->isAncestorOf(box)) tabs_->setCurrentIndex(p);
    box->setFocus();
    return false;
}

// Goes through checking, collecting, writing, reloading and the workstation number in that order,
// and stops at the first step that fails. The result tells ruleButton whether it may go on.
dlgOptions::Saved dlgOptions::saveOptions(SaveBy by)
{
    // Every box still holding an unchecked change is checked first.
    for (auto it = changed_.cbegin(); it != changed_.cend(); ++it)
        if (it.value() && !validateBox(it.key())) return Saved::Refused;
    // The workstation number is written as typed (its box refuses only an empty one).
    const QString station = station_->text().trimmed();

    // Only what this dialog changed is written.
    AisSettingsChange change;
    for (const OptionField& f : OptionFields()) {
        if (f.kind == OptionField::Station || !current_.contains(f.column)) continue;
        if (!isParamKey(f) && !columnNames_.contains(f.column)) continue;  // a column the row lacks
        // Every box is saved without the blanks at its ends and shows what is saved; the foot note
        // keeps its line breaks.
        const QString now = TrimBlanks(current_.value(f.column));
        if (f.kind == OptionField::MultiLine) {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(editors_.value(f.column)); memo && memo->toPlainText() != now)
                memo->setPlainText(now);
        } else {
            if (auto* box = qobject_cast<QLineEdit*>(editors_.value(f.column)); box && box->text() != now) box->setText(now);
        }
        // Compares trimmed text: " ABC " typed over a loaded "ABC" counts as no change and is not
        // written.
        if (now == loaded_.value(f.column)) continue;
        if (isParamKey(f)) {
            change.setParamLine(f.column, now);
        } else if (f.kind == OptionField::Whole) {
            // Number columns are written as numbers, not as the text of the box; a whole number
            // loses any decimals here.
            change.set(columnNames_.value(f.column), qlonglong(Decimal::leadingNumber(now).truncated()));
        } else if (f.kind == OptionField::Decimal) {
            change.set(columnNames_.value(f.column), QVariant::fromValue(Decimal::leadingNumber(now)));
        } else {
            change.set(columnNames_.value(f.column), now);
        }
    }
    const QString error = WriteAisSettings(change);
    if (!error.isEmpty()) {
        showFailure(QStringLiteral("程序存储帐套设置表失败。\r") + error);
        return Saved::Failed;
    }
    // Done as soon as the row is written and before the reload, so that another save after a
    // failed reload does not write the same values again.
    for (auto it = current_.cbegin(); it != current_.cend(); ++it) loaded_[it.key()] = it.value();
    if (!LoadAisSettings()) return Saved::NotReloaded;  // it has said why; the dialog stays open

    // The number is kept apart from the row, in the POS settings. The row has already been written
    // by now, so a failure here does not undo it.
    if (station != G().PosNo) {
        bool opened = true;
        if (!UpdatePosSet({{QStringLiteral("FPosNo"), station}}, &opened, true).isEmpty()) {
            // The opening has shown its own box; the failure names its step alone.
            showFailure(opened ? QStringLiteral("更新POS设置表失败！") : QStringLiteral("打开POS设置数据库错误。"));
            return Saved::Failed;
        }
        // Changed only after the number is stored, so the running program and the stored setting
        // agree.
        G().PosNo = station;
    }
    // 应用 and the rule buttons leave the dialog open, which the rule forms need as it is their
    // parent.
    if (by == SaveBy::Ok) accept();
    return Saved::Yes;
}

void dlgOptions::showFailure(const QString& text)
{
    // A save that fails closes the dialog, whichever button asked for it.
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, kTitle);
    reject();
}

// Opens the password form for one of the four passwords, n being the index in kPasswords and
// cmdPwd_. It asks for a right of its own, apart from the one that opened the dialog. The password
// does not pass through current_, so saving the options does not touch it.
void dlgOptions::passwordButton(int n)
{
    if (!HasRight(QStringLiteral("XTMMXG"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(QStringLiteral("系统密码修改")), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("权限检测"));
        return;
    }
    PasswordArgs args;
    args.Key = QString::fromUtf8(kPasswords[n].second);
    args.Title = cmdPwd_[n]->toolTip();
    args.Mode = PasswordMode::ChangeSystem;
    frmPassWord dialog(args, this);
    ui::OpenFormModal(dialog, args.Mode);
}

// Saves first, so the edits are in the row before the detail form opens.
void dlgOptions::ruleButton(bool rebate)
{
    // A failed save has said why and closed the dialog; a refused box keeps the focus. A reload
    // that failed after the row was written has said why, and the form opens all the same.
    const Saved saved = saveOptions(SaveBy::RuleButton);
    if (saved == Saved::Refused || saved == Saved::Failed) return;
    const OptionsRuleForms& hooks = OptionsRuleFormHooks();
    const auto& open = rebate ? hooks.rebate : hooks.consumeAdd;
    if (open) open(this);
}

void dlgOptions::keyNav(QWidget* from, bool forward)
{
    // A refused box keeps the focus, so the keys cannot get past a wrong value.
    if (auto* box = qobject_cast<QLineEdit*>(from); box && !validateBox(box)) return;
    // Check boxes and the password and rule buttons carry no codes of their own: both lead to
    // 进价, and on from it by its own codes where it cannot take the focus (to 确定, or nowhere).
    if (qobject_cast<QCheckBox*>(from) || qobject_cast<QPushButton*>(from)) focusWalk(QStringLiteral("FDecimalInprc"), forward);
    else focusWalk(nextInChain(editors_.key(from), forward), forward);
}

QString dlgOptions::nextInChain(const QString& code, bool forward)
{
    const QHash<QString, QString>& chain = focusChain(forward);
    return chain.contains(code) ? chain.value(code) : forward ? QStringLiteral("#ok") : QString();
}

// Follows the chain until an option can take the focus. On the points page under 不积分, Enter in
// FMarkRule passes FMarkOption, FMarkLevel and FMarkExp, all hidden, and ends at 确定. The limit of
// 100 steps ends the walk should the codes ever form a ring.
void dlgOptions::focusWalk(QString code, bool forward)
{
    for (int step = 0; step < 100 && !code.isEmpty(); ++step) {
        if (code == u"#ok") {
            cmd_[0]->setFocus();
            return;
        }
        QWidget* w = editors_.value(code);
        // Hidden and disabled options, and those of another page, are passed over by their own codes.
        if (w && !w->isHidden() && w->isEnabled() && pages_[tabs_->currentIndex()]->isAncestorOf(w)) {
            w->setFocus();
            // Selects the content so that typing replaces it.
            if (auto* box = qobject_cast<QLineEdit*>(w)) box->setSelection(0, int(box->text().trimmed().size()));
            return;
        }
        code = nextInChain(code, forward);
    }
}

void dlgOptions::buttonNav(int button, bool forward)
{
    // 确定 → 取消 → 应用 → 进价 on the first page (确定 elsewhere); back from 确定 to 货币格式 on the
    // first page (nowhere elsewhere).
    const bool first = tabs_->currentIndex() == 0;
    if (forward && button < 2) cmd_[button + 1]->setFocus();
    else if (!forward && button > 0) cmd_[button - 1]->setFocus();
    else if (first) focusWalk(forward ? QStringLiteral("FDecimalInprc") : QStringLiteral("FCurrencyFormat"), forward);
    else if (forward) cmd_[0]->setFocus();
}

void dlgOptions::keyPressEvent(QKeyEvent* event)
{
    // Catches Ctrl+Tab when it reaches the dialog itself; eventFilter does the same for the
    // watched widgets. From the last page, index 7, it goes on to index 0.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Watches the editors and buttons for navigation keys and the line boxes for losing the focus.
// Returning true keeps the key from the widget.
bool dlgOptions::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (w && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Enter breaks the line in the multi-line foot note.
        const bool forward = (enter && !qobject_cast<QPlainTextEdit*>(w)) || k == Qt::Key_Down || k == Qt::Key_F5;
        const bool back = k == Qt::Key_Up || k == Qt::Key_F6;
        if (k == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            // The next page, whatever field has the focus (a list would take the key for itself).
            tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
            return true;
        }
        // The keypad's Enter and arrows count as the main ones.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && (forward || back)) {
            // A widget that is none of the three bottom buttons gives index 3, the end of cmd_,
            // and goes by the option chains.
            if (const int b = int(std::find(std::begin(cmd_), std::end(cmd_), w) - std::begin(cmd_)); b < 3)
                buttonNav(b, forward);
            else
                keyNav(w, forward);
            return true;
        }
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            // A list takes Backspace and Delete, steps its entries with Left and Right, and drops
            // every other key, so no letter picks an entry.
            if (k == Qt::Key_Left || k == Qt::Key_Right) {
                // With nothing selected the index is -1, so Right picks the first entry and Left,
                // giving -2, is refused. The list does not wrap at its ends.
                const int next = list->currentIndex() + (k == Qt::Key_Left ? -1 : 1);
                if (next >= 0 && next < list->count() && list->isEnabled() && !isLocked(list)) {
                    list->setCurrentIndex(next);
                    // A change of index by the program does not send activated, so it is sent by
                    // hand. Without it the list would show the new word while current_ kept the
                    // old one.
                    Q_EMIT list->activated(next);
                }
                return true;
            }
            // Tab and Escape pass as well, so the focus can still move on and the dialog can still
            // be closed from a list.
            return !(k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Tab || k == Qt::Key_Escape);
        }
    }
    if (box && event->type() == QEvent::FocusOut && changed_.value(box)) {
        // Leaving a changed box checks it; a refusal brings the focus back.
        // A box that has the focus back (its refusal came at a click) is not checked again.
        QMetaObject::invokeMethod(this, [this, box] {
            if (focusWidget() != box) validateBox(box);
        }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the arguments before the dialog is made, because its constructor already reads the page.
// The returned text is "ERROR" if loading failed; whether the user confirmed or cancelled is not
// reported here.
QString OpenOptionsDialog(const QString& page, QWidget* parent)
{
    OptionsArgsRecord& args = OptionsArgs();
    args.Result.clear();
    args.Page = page;
    dlgOptions dialog(args, parent);
    ui::OpenFormModal(dialog, args.Result);
    return args.Result;
}

} // namespace salon
