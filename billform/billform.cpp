/*
 * Builds and drives the dialog in which a bill is entered, saved, browsed, printed or deleted,
 * while the bill kinds add their parts through hooks such as newBillBody, checkBody and postBill.
 * The constructor lays out a frame that fits any kind; takeKind then has to settle kind_ before
 * loadForm fits header, word list and field types to it and opens a new or stored bill. state_
 * decides what buttons and keys do, and LockHeader opens or closes the boxes to match. Typed boxes
 * carry a change mark, which ValidateField consults on key moves, on leaving a box and before
 * saving.
 */
#include "billform.h"

#include "aisconnection.h"
#include "billnavigation.h"
#include "billnumbers.h"
#include "billprintstyles.h"
#include "cardswipe.h"
#include "cardseams.h"
#include "focuscodes.h"
#include "entryfields.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "textchecks.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon::billform {
namespace {

// Dynamic properties set on the controls: the change mark of a typed box, the mark that exempts a
// control from LockHeader, and the field index a check box or list is paired with.
const char* kChanged = "billChanged";
const char* kTabless = "tabless";
const char* kMirror = "mirrorIndex";

} // namespace

BillFormServices& BillServices()
{
    static BillFormServices services;
    return services;
}

// Nothing here may depend on the kind of bill, since kind_ is filled later by takeKind; titles,
// word list and toolbar keys therefore wait for loadForm.
BillForm::BillForm(BillFormArgs& args, QWidget* parent) : BillFormBase(parent), args_(args)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromBgr(0xEEFFFD));
    setPalette(pal);
    setAutoFillBackground(true);
    buildFrame();
}

BillForm::~BillForm() = default;

QString BillForm::today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Reads year, month and day split by a dash, slash or dot and returns them zero-padded: 2026/1/5
// becomes 2026-01-05. The result is empty for 2026-02-30, for a part that is no whole number, and
// for a year below 100, so 26-1-5 is refused rather than taken as year 26.
std::optional<QString> BillForm::dateText(const QString& text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[-/.]")));
    if (parts.size() != 3) return std::nullopt;
    bool a = false, b = false, c = false;
    const QDate d(parts[0].toInt(&a), parts[1].toInt(&b), parts[2].toInt(&c));
    if (!a || !b || !c || !d.isValid() || d.year() < 100) return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Fields 0 to 4 are the serial number, period, word, number and date, and the other methods
// address them by these indexes. The two numbers given with a control are its focus codes, next
// and previous.
void BillForm::buildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    outer->addWidget(makeToolbar(QStringLiteral("tb_")));

    // The header strip.
    auto* header = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    header->addWidget(label(QStringLiteral("期间：")), 0, 0);
    auto* periodRow = new QHBoxLayout;
    addField(1, QStringLiteral("FPeriod"), this, 501, 0);
    setFieldTag(field(1), DigitsOnlyTag);
    field(1)->setAlignment(Qt::AlignCenter);
    QToolButton* period = makePeriodButton(QStringLiteral("…"));
    period->setFixedSize(17, 17);
    periodRow->addWidget(field(1));
    periodRow->addWidget(period);
    header->addLayout(periodRow, 0, 1);
    header->addWidget(label(QStringLiteral("流水号：")), 1, 0);
    addField(0, QStringLiteral("FSerialNum"), this, 2, 500);
    field(0)->setAlignment(Qt::AlignRight);
    header->addWidget(field(0), 1, 1);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LblBillName"));
    QFont tf = title_->font();
    tf.setPointSize(18);
    tf.setBold(true);
    title_->setFont(tf);
    title_->setAlignment(Qt::AlignCenter);
    header->addWidget(title_, 0, 2, 2, 1);
    header->setColumnStretch(2, 1);

    header->addWidget(label(QStringLiteral("单字：")), 0, 3);
    auto* wordRow = new QHBoxLayout;
    addField(2, QStringLiteral("FGroup"), this, 501, 0);
    wordList_ = new QComboBox(this);
    wordList_->setObjectName(QStringLiteral("Combo_1"));
    setCodes(wordList_, 3, 2);
    wordList_->hide();
    wordRow->addWidget(field(2));
    wordRow->addWidget(wordList_);
    header->addLayout(wordRow, 0, 4);
    // Qt sends activated for a choice by the user, not for an index set in code, so filling the
    // list in loadForm starts no bill. The chosen word is written after NewBill, which puts its
    // own word into field 2.
    connect(wordList_, &QComboBox::activated, this, [this] {
        if (isCardValueBill()) NewBill();
        field(2)->setText(wordList_->currentText());
        PreviewBillNo(kind_.billType, field(2)->text());
        SetModeCaption();
    });
    header->addWidget(label(QStringLiteral("单号：")), 1, 3);
    auto* numRow = new QHBoxLayout;
    addField(3, QStringLiteral("FNum"), this, 4, 501);
    numRow->addWidget(field(3));
    numRow->addWidget(makeSpinner(14, 22));
    numRow->setSpacing(0);
    header->addLayout(numRow, 1, 4);
    header->addWidget(label(QStringLiteral("日期：")), 2, 3);
    // The date column differs between kinds, so the box starts without one and loadForm sets it.
    addField(4, QString(), this, 5, 3);
    header->addWidget(field(4), 2, 4);
    // LockHeader skips tabless boxes, so these three stay read-only even while a new bill is being
    // entered.
    for (int i : {0, 1, 2}) {
        setTabless(field(i));
        field(i)->setReadOnly(true);
    }
    for (int i : {3, 4}) field(i)->setReadOnly(true);
    outer->addLayout(header);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("BillBody"));
    outer->addWidget(body_, 1);

    hidden_ = new QFrame(this);
    hidden_->setObjectName(QStringLiteral("禁用项目"));
    hidden_->hide();

    footer_ = new QGridLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        int index;
        const char* caption;
        int next, prev;
    } foot[] = {{1, "保存并新增", 703, 11}, {3, "确定", 700, 701}, {0, "取消", -1, 703}};
    for (const auto& b : foot) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("Cmd_") + QString::number(b.index));
        // Qt makes push buttons in a dialog auto-default, and Enter in a box could then press one
        // instead of moving on.
        button->setAutoDefault(false);
        setCodes(button, b.next, b.prev);
        setTabless(button);
        buttons_[b.index] = button;
        buttons->addWidget(button);
    }
    // A click leaves the box typed into, and its check comes first (the one its leaving queued may
    // come after the click).
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        if (!checkTypedBox()) return;
        saveAndNew();
        SetModeCaption();
    });
    connect(buttons_[3], &QPushButton::clicked, this, [this] {
        if (checkTypedBox()) confirm();
    });
    connect(buttons_[0], &QPushButton::clicked, this, &BillForm::reject);
    footer_->addLayout(buttons, 0, 10);
    footer_->setColumnStretch(9, 1);
    outer->addLayout(footer_);
}

// The change mark hangs on textEdited, which Qt sends for typing but not for setText. Code that
// fills boxes therefore leaves them unmarked, and ValidateField passes them by.
QLineEdit* BillForm::addField(int index, const QString& column, QWidget* parent, int next, int prev)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtField_") + QString::number(index));
    InstallEntryField(box, column);
    setCodes(box, next, prev);
    connect(box, &QLineEdit::textEdited, this, [this, box] { setChanged(box, true); });
    setField(index, box);
    return box;
}

// The index is remembered in makerIndex_: NewBill writes the operator's name there and
// showStoredBill the stored one. Being tabless, the box stays read-only when LockHeader unlocks
// the rest.
QLineEdit* BillForm::addMakerBox(int index, const QString& column, int next, int prev)
{
    auto* box = addField(index, column, this, next, prev);
    box->setFrame(false);
    box->setReadOnly(true);
    setTabless(box);
    footer_->addWidget(new QLabel(QStringLiteral("制单："), this), 0, 2);
    footer_->addWidget(box, 0, 3);
    makerIndex_ = index;
    return box;
}

QCheckBox* BillForm::addCheck(int index, int mirror, const QString& caption, QWidget* parent, int next, int prev)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("chkField_") + QString::number(index));
    box->setProperty(kMirror, mirror);
    setCodes(box, next, prev);
    checks_[index] = box;
    connect(box, &QCheckBox::toggled, this, [this, mirror](bool on) {
        if (QLineEdit* m = field(mirror)) m->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    return box;
}

// Unlike addCheck this records the mirror index without connecting anything; keeping the mirror
// field in step is left to the caller.
QComboBox* BillForm::addCombo(int index, int mirror, QWidget* parent, int next, int prev)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("Combo_") + QString::number(index));
    list->setProperty(kMirror, mirror);
    setCodes(list, next, prev);
    return list;
}

void BillForm::setCodes(QWidget* control, int next, int prev) { SetFocusCodes(control, next, prev); }

QLineEdit* BillForm::addShownBox(QHash<int, QLineEdit*>& boxes, const QString& array, int index, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(array + QString::number(index));
    b->setReadOnly(true);
    if (parent != hiddenFrame()) b->setFocusPolicy(Qt::NoFocus);
    boxes.insert(index, b);
    shownBoxes_ << b;
    return b;
}

void BillForm::carryCardBoxes(QHash<int, QLineEdit*>& boxes, std::span<const CardBox> table)
{
    for (const CardBox& b : table)
        if (!boxes.contains(b.index)) addShownBox(boxes, QStringLiteral("txtCard_"), b.index, hiddenFrame());
}

// Needs a box for each entry of the table, as a missing index would yield a null pointer here.
// Calling carryCardBoxes with the same table beforehand ensures that, since it adds a hidden box
// wherever the form shows none.
void BillForm::fillCardBoxes(const QHash<int, QLineEdit*>& boxes, std::span<const CardBox> table, const Recordset& card)
{
    for (const CardBox& b : table) boxes.value(b.index)->setText(CardColumnText(card, QString::fromUtf8(b.column)));
}

QLineEdit* BillForm::addOnAccountBox(QWidget* parent, QGridLayout* grid, int row, int column)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text1"));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(QStringLiteral("color: red;"));
    auto* account = new QHBoxLayout;
    account->addWidget(new QLabel(QStringLiteral("（记帐："), parent));
    account->addWidget(box);
    account->addWidget(new QLabel(QStringLiteral("元）"), parent));
    grid->addLayout(account, row, column);
    return box;
}

bool BillForm::refuseBox(const QString& text, int focusCode)
{
    ui::MsgBox(text, ui::Buttons::Ok, saveMessageIcon());
    FocusByCode(focusCode);
    return false;
}

// Looks for an exact match and returns a copy of base with the name, fixed word and label
// replaced; the remaining settings, such as table and rights, stay those of base. An unknown name
// gives an empty result, not base itself.
std::optional<BillKind> KindByName(const QString& billName, BillKind base, std::initializer_list<BillKindName> names)
{
    for (const BillKindName& n : names)
        if (billName == QString::fromUtf8(n.name)) {
            base.billName = billName;
            base.fixedWord = QString::fromUtf8(n.word);
            base.label = QString::fromUtf8(n.label);
            return base;
        }
    return std::nullopt;
}

void BillForm::setTabless(QWidget* control, bool tabless) { control->setProperty(kTabless, tabless); }

bool BillForm::isChanged(QLineEdit* box) const { return box && box->property(kChanged).toBool(); }
void BillForm::setChanged(QLineEdit* box, bool changed)
{
    if (box) box->setProperty(kChanged, changed);
}

void BillForm::setCheck(int index, bool checked)
{
    if (QCheckBox* box = check(index)) {
        box->setChecked(checked);
        const int mirror = box->property(kMirror).toInt();
        // toggled is not sent when the state stays the same. A new box is unchecked already, so
        // setCheck(i, false) would leave the mirror empty without this line; with it the mirror
        // reads 0.
        if (QLineEdit* m = field(mirror)) m->setText(checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

QStringList BillForm::toolbarKeys() const
{
    return {QStringLiteral("钱箱"), QStringLiteral("打印"), QStringLiteral("页面"), QStringLiteral("|"),
            QStringLiteral("首张单"), QStringLiteral("上一张"), QStringLiteral("下一张"), QStringLiteral("末张单"),
            QStringLiteral("|"), QStringLiteral("设置")};
}

QString BillForm::helpText() const
{
    return QStringLiteral("F1       帮助   \n\rF2       存盘\n\rF5       向下\n\rF6       向上\n\r");
}

ToolbarButton BillForm::toolbarButton(const QString& key) const
{
    static const QHash<QString, QString> tips{
        {QStringLiteral("钱箱"), QStringLiteral("钱箱开启")},       {QStringLiteral("打印"), QStringLiteral("打印单据")},
        {QStringLiteral("页面"), QStringLiteral("打印单据页面设置")}, {QStringLiteral("首张单"), QStringLiteral("第一张单据")},
        {QStringLiteral("上一张"), QStringLiteral("上一张单据")},     {QStringLiteral("下一张"), QStringLiteral("下一张单据")},
        {QStringLiteral("末张单"), QStringLiteral("最后一张单据")},   {QStringLiteral("设置"), QStringLiteral("会员卡设置")},
        {QStringLiteral("调阅"), QStringLiteral("调阅计次品项明细表")}, {QStringLiteral("删除"), QStringLiteral("删除单据")},         {QStringLiteral("定位"), QStringLiteral("查找单据")},
        {QStringLiteral("关闭"), QStringLiteral("关闭")}};
    // The card value bills' print key carries blanks and names the top-up bill on all three forms.
    if (key == u"打印" && isCardValueBill()) return {key, QStringLiteral(" 打印 "), QStringLiteral("打印充值单"), {}};
    // Their 设置 (the card options) shows the picture of a new page.
    if (key == u"设置" && isCardValueBill()) return {key, key, tips.value(key), {}, QStringLiteral("new")};
    return {key, key == u"钱箱" ? QStringLiteral(" 钱箱 ") : key, tips.value(key, key), {}};
}

void BillForm::buildToolbar()
{
    QList<ToolbarButton> buttons;
    for (const QString& key : toolbarKeys()) buttons.append(toolbarButton(key));
    BillFormBase::buildToolbar(buttons);
}

void BillForm::toolbarPressed(const QString& key)
{
    toolbarKey(key);
    if (isVisible() || !closing()) SetModeCaption();
}

void BillForm::readCardsFromReader(int index)
{
    takeCardsFromReader(field(index));
}

void BillForm::keepWords(const QStringList& words)
{
    const QString chosen = wordList_->currentText();
    const int was = wordList_->currentIndex();
    for (int i = wordList_->count() - 1; i >= 0; --i)
        if (!words.contains(wordList_->itemText(i))) wordList_->removeItem(i);
    // Found again by text since its index may have moved: of A, B and C with C chosen, dropping B
    // moves C from 2 to 1. Setting -1 explicitly undoes the neighbour Qt selects when the chosen
    // item is removed.
    wordList_->setCurrentIndex(was >= 0 && words.contains(chosen) ? wordList_->findText(chosen) : -1);
    // With no word chosen, the serial and bill number on show belong to no word either, so they
    // are cleared with it.
    if (kind_.fixedWord.isEmpty() && wordList_->currentIndex() < 0) {
        field(2)->clear();
        field(0)->clear();
        field(3)->clear();
    }
}

void BillForm::load()
{
    loadBill({args_.Mode, args_.BillName, {&args_.Group, &args_.Num, &args_.Period, &args_.SerialNum}});
}

std::optional<KindRight> BillForm::takeKind(const QString& billName)
{
    const std::optional<BillKind> kind = kindOf(billName);
    if (!kind) return std::nullopt;
    kind_ = *kind;
    return KindRight{kind_.rightCode, kind_.rightName};
}

// The order matters: lists and boxes must exist before their types are bound, and the mode is
// handled last because NewBill and browsing fill those boxes. False comes with a text in error,
// except for a browse refusal already shown to the user.
bool BillForm::loadForm(QString& error)
{
    setDataField(field(4), kind_.dateColumn);
    title_->setText(kind_.label);
    setWindowTitle(kind_.label);
    wordList_->hide();
    // A browse opening that names a word asks for the bill of its number.
    const bool wordAsked = !args_.Group.isEmpty();
    if (!kind_.fixedWord.isEmpty()) {
        args_.Group = kind_.fixedWord;
        setTabless(wordList_);
    } else {
        // A bill to browse keeps the word its opener named; a new bill takes the list's.
        if (args_.Mode != BillFormMode::Browse) args_.Group.clear();
        wordList_->show();
        setTabless(wordList_, false);
        field(2)->hide();
    }
    buildToolbar();
    if (isCardValueBill()) {
        // The drawer key is hidden until setting FDoorRule turns it on; Up from the period stops.
        if (QAction* drawer = toolbarAction(QStringLiteral("钱箱"))) drawer->setVisible(false);
        setCodes(field(1), 501, -1);
        setCodes(buttons_[1], 703, 10);  // Up from 保存并新增 goes to the operator box
    }
    applyDoorRule();
    loadExtra();
    state_ = EditState::Browse;

    Connection& c = use_->connection();
    try {
        Recordset rs = c.query(QStringLiteral("SELECT * FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"), {kind_.billType});
        int startup = -1;
        wordList_->clear();
        for (int i = 0; i < rs.rowCount(); ++i) {
            rs.setPosition(i);
            setPrintSettings(rs.text(QStringLiteral("FPrnSetup")));
            wordList_->addItem(rs.text(QStringLiteral("FGroup")));
            // A startup word counts when args_.Group is empty, so not for a kind with a fixed
            // word. If several rows are flagged, the last in FOrder wins.
            if (rs.boolean(QStringLiteral("FStartup")) && args_.Group.isEmpty()) {
                startup = i;
                field(2)->setText(rs.text(QStringLiteral("FGroup")));
            }
        }
        // Qt selects the first item added to an empty list; without a startup word this -1 takes
        // that selection back.
        wordList_->setCurrentIndex(startup);
        if (startup >= 0 && kind_.fixedWord.isEmpty()) PreviewBillNo(kind_.billType, field(2)->text());
    } catch (const DbError& e) {
        error = e.description();
        return false;
    }
    loadLists();
    QList<QWidget*> boxes;
    for (QLineEdit* box : fields()) boxes << box;
    error = BindFieldTypes(c, kind_.table, boxes, false);
    if (!error.isEmpty()) return false;
    setFieldTag(field(3), DigitsOnlyTag);
    afterBinding();

    // Key preview: the form sees every key of its controls first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    if (args_.Mode == BillFormMode::New) {
        args_.Period = QString::number(GetAisSetting(QStringLiteral("FCurrPeriod")).toInt());
        // state_ is still Browse here, so a refused new bill leaves a locked form in browse state.
        if (!NewBill()) LockHeader(true);
    } else if (args_.Mode == BillFormMode::Browse) {
        if (args_.Group.isEmpty()) args_.Num.clear();
        // The first bill of the period and word opens first; a word then asks for its bill by number
        // (an empty number is number 0), while without a word the first bill stays shown.
        const auto refuse = [&](const QString& text) {
            // What the lambda returns becomes the result of loadForm: false with error set for a
            // load error, false with error empty once the user has been told, or true with
            // closedAtLoad_ set, which keeps OpenBillForm from showing the form.
            if (browseRefusalsAreLoadErrors()) {
                error = text;
                return false;
            }
            // The card value bills report a bill that cannot be opened as any failure of the load.
            ui::MsgBox(text, ui::Buttons::Ok, isCardValueBill() ? ui::Icon::Critical : ui::Icon::Information, windowTitle());
            // The form closes itself, its mode staying "浏览", or the load fails with "ERROR".
            if (!browseMissClosesForm()) return false;
            closedAtLoad_ = true;
            return true;
        };
        const BrowseOpening opening = browseOpening(wordAsked);
        const QString numberPassed = args_.Num;
        switch (openForBrowse(args_.Period, opening.word, args_.Num, opening.numberAsked, args_.SerialNum, true)) {
        case BrowseOpened::NoBills:
            return refuse(args_.BillName + QStringLiteral("单据没有记录。"));
        case BrowseOpened::Missing:
            if (opening.numberAsPassed) args_.Num = numberPassed;
            return refuse(MissingBillText(args_.Group, args_.Num, QStringLiteral("单")));
        case BrowseOpened::Shown:
            break;
        }
        wordList_->hide();
        spinner()->setEnabled(false);
    } else if (const QString refused = unknownModeText(); !refused.isEmpty()) {
        error = refused;
        return false;
    } else {
        LockHeader(true);
    }
    SetModeCaption();
    // A card value bill that opens browsing (a stored bill, or no new bill allowed) is captioned
    // with its label alone until a move or a new bill shows its state.
    if (isCardValueBill() && state_ == EditState::Browse) setWindowTitle(kind_.label);
    return true;
}

// Starts a bill in the current period, or returns false before touching a box when the past-year
// check refuses or the kind demands that args_.Period be the current period. The steps before
// state_ changes still see the old state, which the date rule below depends on.
bool BillForm::NewBill()
{
    if (refusedInPastYear(closedYearText())) return false;
    const int current = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    if (newBillNeedsCurrentPeriod() && current != LeadingBillNumber(args_.Period)) return false;
    field(0)->clear();
    field(1)->setText(QString::number(current));
    field(2)->setText(args_.Group.isEmpty() ? wordList_->currentText() : args_.Group);
    field(3)->clear();
    if (QLineEdit* maker = field(makerIndex_)) maker->setText(G().OperatorName);
    newBillBody();
    PreviewBillNo(kind_.billType, field(2)->text());
    // When one new bill follows another, a date still in the box is kept. Coming from browsing, or
    // with the box empty, today's date is used; the next line falls back to today for unreadable
    // text.
    if (state_ != EditState::Add || field(4)->text().trimmed().isEmpty()) field(4)->setText(today());
    field(4)->setText(dateText(field(4)->text()).value_or(today()));
    state_ = EditState::Add;
    LockHeader(false);
    SetModeCaption();
    focusNewBill();
    return true;
}

void BillForm::SetModeCaption()
{
    setWindowTitle(kind_.label + QStringLiteral(" — ") + state_);
    // Past this point are the card value bills whose word comes from a list. While a bill is
    // entered without a given word the list shows, otherwise the plain word box, so just one of
    // the two is visible.
    if (!isCardValueBill() || !kind_.fixedWord.isEmpty()) return;
    const bool listed = state_ != EditState::Browse && args_.Group.isEmpty();
    wordList_->setVisible(listed);
    field(2)->setVisible(!listed);
}

void BillForm::ClearBill()
{
    field(0)->clear();
    for (auto it = fields().cbegin(); it != fields().cend(); ++it)
        if (it.key() >= 2) it.value()->clear();
    if (isCardValueBill())
        for (QLineEdit* box : std::as_const(shownBoxes_)) box->clear();
    resetLists();
}

// Opens or closes the form for entry and drops all change marks, so it must not run while a typed
// value still awaits its check. The reader's box stays read-only even when unlocked, because its
// text comes from a whole card swipe and not from single keys.
void BillForm::LockHeader(bool locked)
{
    for (QLineEdit* box : fields())
        if (!box->property(kTabless).toBool()) box->setReadOnly(locked || box == readerBox());
    if (!wordList_->property(kTabless).toBool()) wordList_->setEnabled(!locked);
    lockLists(locked);
    spinner()->setEnabled(!locked);
    for (QCheckBox* box : std::as_const(checks_)) box->setEnabled(!locked);
    ResetChanged();
}

void BillForm::ResetChanged()
{
    for (QLineEdit* box : fields()) setChanged(box, false);
}

void BillForm::enterBrowse()
{
    state_ = EditState::Browse;
    LockHeader(true);
    browseBody();
}

// Period 0 stands for all periods: the box shows 全部 while args_ holds *, and 202601 appears as
// itself in both. showStoredBill takes the period from args_, as the box text may be no number.
void BillForm::setBrowsePeriod(int periodCode)
{
    field(1)->setText(periodCode == 0 ? QStringLiteral("全部") : QString::number(periodCode));
    args_.Period = periodCode == 0 ? QStringLiteral("*") : field(1)->text();
}

bool BillForm::hasEntries() const
{
    for (int i : abandonBoxes())
        if (field(i) && !field(i)->text().trimmed().isEmpty()) return true;
    return false;
}

// Fills the header from the row found for the move and lets showBody do the rest. Returns false
// with the shown boxes untouched if no row is found. An unreadable stored date shows as an empty
// box.
bool BillForm::showStoredBill(const BillMove& move)
{
    const std::optional<Recordset> found = readStoredBill(AisConnection(), kind_.table, kind_.view, args_.Period, move, windowTitle());
    if (!found) return false;
    const Recordset& row = *found;
    {
        field(0)->setText(row.text(QStringLiteral("FSerialNum")));
        field(1)->setText(row.text(QStringLiteral("FPeriod")));
        field(2)->setText(row.text(QStringLiteral("FGroup")));
        field(3)->setText(row.text(QStringLiteral("FNum")).trimmed());
        field(4)->setText(dateText(row.text(kind_.dateColumn)).value_or(QString()));
        if (QLineEdit* maker = field(makerIndex_)) maker->setText(row.text(DataField(maker)));
        showBody(row);
    }
    ResetChanged();
    return true;
}

// Checks a registered box that was typed into; any other control, or an unmarked box, passes at
// once. An impossible date is replaced by today's and still fails, so the user sees the new value
// before going on.
bool BillForm::ValidateField(QWidget* control)
{
    auto* box = qobject_cast<QLineEdit*>(control);
    if (!box || fields().key(box, -1) < 0) return true;
    if (!isChanged(box)) return true;
    const int index = fields().key(box);
    bool ok = true;
    if (index == 4) {
        if (const auto d = dateText(box->text())) {
            box->setText(*d);
        } else {
            ui::MsgBox(QStringLiteral("输入单据日期无效。"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            box->setText(today());
            ok = false;
        }
    }
    // The kind's own rule (after the date's: a kind may work its amounts out again from a new date).
    // A number beyond every amount is refused at its box, whatever the kind's own check.
    try {
        if (const std::optional<bool> r = validateBox(index, box)) ok = ok && *r;
    } catch (const DecimalRangeError&) {
        ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        if (index != 4) box->clear();
        ok = false;
    }
    // Drops the marks of all boxes, then marks a refused one again; without that the next attempt
    // would let it through as unchanged.
    ResetChanged();
    if (!ok) setChanged(box, true);
    return ok;
}

QWidget* BillForm::FocusByCode(int code) { return FocusControlByCode(this, code, noControlKindFrom()); }

void BillForm::KeyNav(QWidget* control, const QString& direction)
{
    if (!control || !ValidateField(control)) return;
    FollowFocusCodes(this, control, direction, noControlKindFrom());
}

void BillForm::PrintBill()
{
    if (!kind_.prints) return;
    BillPrintRequest request;
    request.billType = kind_.billType;
    printShownBill(request, defaultPrintStyle());
}

bool BillForm::checkTypedBox()
{
    if (state_ == EditState::Browse) return true;
    // The focused box goes first. If it is unmarked, say because a click has moved the focus to a
    // button, the last marked field is checked instead, and with no mark at all the answer is
    // true.
    auto* typing = qobject_cast<QLineEdit*>(controlOf(QApplication::focusWidget()));
    if (!typing || !isChanged(typing))
        for (QLineEdit* box : fields())
            if (isChanged(box)) typing = box;
    return !typing || ValidateField(typing);
}

// Trims and checks the header, then the texts to be stored, then the kind's body; postBill is
// reached once all of them pass. True means the bill was posted, and callers print or start a new
// bill on that alone.
bool BillForm::SaveBill()
{
    if (checksTypedBoxOnSave() && !checkTypedBox()) return false;
    for (auto it = fields().cbegin(); it != fields().cend(); ++it)
        if (it.key() >= 1) it.value()->setText(it.value()->text().trimmed());
    const struct {
        int index;
        const char* message;
        int focus;
    } checks[] = {{0, "单据流水号未指定！", 0},
                  {1, "单据期间未指定！", -1},
                  {2, "单据字未指定！", 2},
                  {3, "单据号未指定！", 3},
                  {4, "单据日期未指定！", 4}};
    for (const auto& k : checks)
        if (field(k.index)->text().isEmpty()) {
            ui::MsgBox(QString::fromUtf8(k.message), ui::Buttons::Ok, saveMessageIcon());
            if (k.focus >= 0) FocusByCode(k.focus);
            return false;
        }
    // True from this call means nothing was refused and saving goes on.
    if (!refuseUnstorableTexts()) return false;
    BillSaveResult r;
    try {
        if (!checkBody()) return false;
        // Comes after checkBody, so a plain refusal there can return without restoring the status;
        // the normal path and the catch below both restore it.
        SetStatusText(saveStatusText(), this, MousePointer::Hourglass);
        r = postBill();
    } catch (const DecimalRangeError&) {  // a number of the bill beyond every amount: nothing is saved
        SetStatusText(QStringLiteral("就绪"), this, MousePointer::Default);
        ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        return false;
    }
    // The numbers that come back replace the ones shown. They are taken over before ok is looked
    // at, so a failed save can change the shown numbers too.
    if (r.serial > 0) {
        field(0)->setText(QString::number(r.serial));
        field(3)->setText(QString::number(r.number));
    }
    SetStatusText(QStringLiteral("就绪"), this, MousePointer::Default);
    if (!r.ok) {
        ui::MsgBox(r.message, ui::Buttons::Ok, saveMessageIcon(), G().ProductName);
        return false;
    }
    return true;
}

namespace {
// The caption a box stands under: the label placed just before it in its layout, without its colon;
// the box's column when it has none.
QString captionOf(QWidget* box)
{
    // Searches outwards through the parents and, in each, through the nested layouts. The date box
    // follows the label 日期： in the header grid and gives 日期; the number box comes first in its own
    // row, with nothing before it, so its column FNum is returned.
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
        QList<QLayout*> layouts{w->layout()};
        while (!layouts.isEmpty()) {
            QLayout* l = layouts.takeFirst();
            if (!l) continue;
            const int at = l->indexOf(box);
            if (at > 0)
                if (auto* label = qobject_cast<QLabel*>(l->itemAt(at - 1)->widget()))
                    return label->text().remove(QRegularExpression(QStringLiteral("[：:\\s]")));
            for (int i = 0; i < l->count(); ++i)
                if (QLayout* inner = l->itemAt(i)->layout()) layouts.append(inner);
        }
    }
    return DataField(box);
}
} // namespace

// Returns true when saving may go on, despite what the name suggests. A database error counts as a
// refusal as well, since the texts could not be checked.
bool BillForm::refuseUnstorableTexts()
{
    QList<TextToStore> texts;
    // Kept in step with texts, so the position of a refused text leads back to its field for the
    // focus.
    QList<int> indexes;
    for (auto it = fields().cbegin(); it != fields().cend(); ++it) {
        QLineEdit* box = it.value();
        if (DataField(box).isEmpty() || box->isReadOnly()) continue;
        texts.append({DataField(box), captionOf(box), box->text()});
        indexes.append(it.key());
    }
    try {
        if (const auto refused = RefuseUnstorableText(use_->connection(), kind_.table, texts)) {
            ui::MsgBox(refused->message, ui::Buttons::Ok, saveMessageIcon());
            FocusByCode(indexes[refused->index]);
            return false;
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, saveMessageIcon());
        return false;
    }
    return true;
}

bool BillForm::newBillFromBrowse()
{
    // Browsing may have left another period in args_, say 202512 or *. NewBill would refuse that
    // for a kind that needs the current period, so it is corrected first.
    const QString current = QString::number(GetAisSetting(QStringLiteral("FCurrPeriod")).toInt());
    if (args_.Period != current) args_.Period = current;
    return NewBill();
}

// While browsing, the same button and F2 simply start a new bill with nothing to save. After a
// refused save the entries stay on screen; NewBill would replace them.
void BillForm::saveAndNew()
{
    if (state_ == EditState::Browse) {
        newBillFromBrowse();
        return;
    }
    if (!SaveBill()) return;
    if (printsAfterSave()) PrintBill();
    NewBill();
}

void BillForm::confirm()
{
    if (state_ != EditState::Browse) {
        if (!SaveBill()) return;
        // The saved bill is the one shown as the form closes.
        state_ = EditState::Browse;
        args_.Mode = BillFormMode::Browse;
    }
    // closeForm can refuse, and the dialog then stays open, already in browse state.
    if (closeForm()) QDialog::accept();
}

void BillForm::toolbarKey(const QString& key)
{
    if (key == u"钱箱") {
        // Also reached by F12, so the hidden drawer key of a card value bill must be tested here.
        if (QAction* a = toolbarAction(key); a && a->isVisible()) {
            const QString way = GetAisSetting(QStringLiteral("FDoorIO")).toString();
            const QString e = BillServices().cashDrawer ? BillServices().cashDrawer(way, QString())
                                                        : QStringLiteral("钱箱功能没有安装！");
            if (!e.isEmpty()) ui::MsgBox(e, ui::Buttons::Ok, ui::Icon::Information);
        }
    } else if (key == u"打印") {
        // A kind that is never printed has a key that does nothing (it saves nothing either).
        if (!kind_.prints) return;
        // A bill still being entered has to be saved before it is printed, and a refused save
        // prints nothing. The form then goes on to a new bill.
        if (state_ == EditState::Add) {
            if (SaveBill()) {
                PrintBill();
                NewBill();
            }
        } else {
            PrintBill();
        }
    } else if (key == u"页面") {
        editPrintSettings(kind_.billType);
    } else if (!MoveDirection(key).isEmpty()) {
        moveBill(key, args_.Group);
    } else if (key == u"设置") {
        OpenOptions(QStringLiteral("3"));
        optionsChanged();
    } else if (key == u"删除") {
        deleteShownBill();
    } else if (key == u"定位") {
        locateBill(QStringLiteral("单据"), QStringLiteral("查找指定") + kind_.label, field(2)->text());
    } else if (key == u"关闭") {
        reject();
    }
}

void BillForm::deleteShownBill()
{
    const int serial = LeadingBillNumber(field(0)->text());
    if (state_ != EditState::Browse || serial <= 0) return;
    // A bill that posted rows elsewhere (cards, receipts, stock) is never removed by its row alone.
    if (!kind_.deletable) {
        ui::MsgBox(QStringLiteral("已经过帐的单据不能删除！"), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        return;
    }
    const auto answer = ui::InputBox(QStringLiteral("\r\n请在下面的输入框中输入“Yes”以确定\r\n您要删除此'") + field(2)->text()
                                         + QStringLiteral("-") + field(3)->text() + QStringLiteral("'号单据。"),
                                     windowTitle());
    // Yes is accepted in upper or lower case and with blanks around it; cancelling or any other
    // text keeps the bill.
    if (!answer || answer->trimmed().toUpper() != u"YES") return;
    try {
        DeleteBillRow(AisConnection(), kind_.table, serial);
    } catch (const DbError& e) {
        ShowError(QStringLiteral("删除单据失败！"), e, windowTitle());
        return;
    }
    // Shows the first bill of the same word in place of the deleted one. When none is left the
    // boxes are emptied and the form closes.
    if (openBill({QStringLiteral("TOP"), args_.Group, {}, 0}) != Opened::Found) {
        ui::MsgBox(QStringLiteral("单据没有记录。"), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        ClearBill();
        if (closeForm()) QDialog::reject();
    }
}

// F3 and F4 arrive here too and do nothing, yet keyPreview still reports them as used.
void BillForm::functionKey(int key)
{
    if (key != Qt::Key_F2) return;
    saveAndNew();
    SetModeCaption();
}

QWidget* BillForm::controlOf(QObject* object) const { return FocusCodeControl(const_cast<BillForm*>(this), object); }

// True means the key is used up and the control does not get it. F1 to F4 work with modifiers
// held, the rest without, so Alt+Down still reaches a list to open it.
bool BillForm::keyPreview(QWidget* control, QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        ui::MsgBox(helpText(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("帮助"));
        return true;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
        functionKey(e->key());
        return true;
    default:
        break;
    }
    if (!NoKeyModifiers(e)) return false;
    switch (e->key()) {
    case Qt::Key_F5:
    case Qt::Key_Down:
        KeyNav(control, QStringLiteral("DOWN"));
        return true;
    case Qt::Key_F6:
    case Qt::Key_Up:
        KeyNav(control, QStringLiteral("UP"));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        KeyNav(control, QStringLiteral("ENTER"));
        return true;
    case Qt::Key_F12:
        // The card value bills take the key whether or not their drawer is shown; another form
        // without a drawer button leaves it to its box.
        if (!isCardValueBill() && !toolbarAction(QStringLiteral("钱箱"))) return false;
        toolbarKey(QStringLiteral("钱箱"));
        return true;
    default:
        return false;
    }
}

bool BillForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Left to the dialog, which treats Escape as a cancel.
        if (e->key() == Qt::Key_Escape) return false;
        if (keyPreview(controlOf(watched), e)) return true;
        // A typed key of the reader's box is a key of a swipe; only a whole swipe changes the box.
        bool swiped = false;
        if (!swipeEvent(watched, event, state_ == EditState::Add, &swiped)) return false;
        if (swiped) setChanged(readerBox(), true);
        return true;
    }
    swipeEvent(watched, event, false);
    if (event->type() == QEvent::FocusOut && state_ != EditState::Browse) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup is not leaving the box, so a check there
        // would interrupt the user.
        if (box && fields().key(box, -1) >= 0 && isChanged(box) && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason) {
            QPointer<QLineEdit> guard(box);
            // Waits until the focus change is over, as a message box or setFocus in the middle of
            // it would upset it. By then a button's checkTypedBox may have done the check, hence
            // the second look at the mark; the guard covers a box deleted in between.
            QTimer::singleShot(0, this, [this, guard] {
                if (guard && isChanged(guard) && !ValidateField(guard)) guard->setFocus();
            });
        }
    }
    return false;
}

// An empty period means the current one. The values fill BillFormArgs by position, so their order
// has to follow its members; the serial number starts empty.
BillFormArgs MakeBillFormArgs(const QString& billName, const QString& mode, const QString& word, const QString& number,
                              const QString& period)
{
    return {mode, word, number,
            period.isEmpty() ? QString::number(GetAisSetting(QStringLiteral("FCurrPeriod")).toInt()) : period, {}, billName};
}

// Empty text is a valid answer. Blanks alone count as empty when blanksAreEmpty is set; otherwise
// they fail as a date. A readable date is rewritten, 2026.1.5 as 2026-01-05, and a wrong one is
// cleared after the message.
bool ValidateOptionalDate(QLineEdit* box, const QString& invalidText, bool blanksAreEmpty)
{
    if (box->text().isEmpty() || (blanksAreEmpty && box->text().trimmed().isEmpty())) {
        box->clear();
        return true;
    }
    if (const auto d = BillForm::dateText(box->text())) {
        box->setText(*d);
        return true;
    }
    ui::MsgBox(invalidText, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
    box->clear();
    return false;
}

bool OpenBillForm(BillForm& form, BillFormArgs& args)
{
    form.load();
    // A form that closed itself while loading is not shown.
    if (form.closedAtLoad()) return false;
    return ui::OpenFormModal(form, args.Mode);
}

// A column counts as a flag by its type or by a name ending in Flag, which covers a flag that
// arrives as another type. Flags read True or False; other text is trimmed.
QString CardColumnText(const Recordset& card, const QString& column)
{
    if (card.value(column).typeId() == QMetaType::Bool || column.endsWith(u"Flag"))
        return card.boolean(column) ? QStringLiteral("True") : QStringLiteral("False");
    return card.text(column).trimmed();
}

} // namespace salon::billform
