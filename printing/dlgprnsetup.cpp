/*
 * Lets the user edit a print settings text in a tabbed dialog. The settings live in 43 boxes,
 * numbered as in PrintKeys(); boxes with no place on a page stay hidden and hold what lists, check
 * boxes and radio buttons write into them. The constructor runs build(), load() and setCodes() in
 * that order, and walk() later copies differing boxes back into the text. changed_ marks edited
 * controls, and ValidatePrintField passes unmarked ones unchecked. OpenPrintSetup runs the dialog
 * and returns the text, while save() also stores it for a bill type.
 */
#include "dlgprnsetup.h"

#include "aisconnection.h"
#include "db.h"
#include "entryfields.h"
#include "globals.h"
#include "params.h"
#include "printer.h"
#include "printsettings.h"
#include "settings.h"
#include "uiseam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace salon::print {

namespace {

const QString Title = QStringLiteral("打印设置");
const QString DefaultPrinter = QStringLiteral("<系统默认打印机>");
// Box i holds the value of PrintKeys().at(i), so that table needs at least 43 entries in this same
// order. The named numbers below are positions in both.
constexpr int BoxCount = 43;
constexpr int PrinterBox = 0, FromBox = 1, ToBox = 2, WidthBox = 3, HeightBox = 4, OrientationBox = 9,
              PaperBox = 10, ScopeBox = 11, CopiesBox = 22, ModeBox = 23, OwnSettingsBox = 25, SavePrintBox = 31,
              FooterBox = 33, HeaderBox = 34;
// The box each list writes into.
const char* const NextCode = "nextFocusCode";
// Names of dynamic properties: each holds the code that FocusByCode turns into the control to go
// to next or back to.
const char* const PrevCode = "prevFocusCode";
// Indexed by list number: list 9 writes box 39, list 14 box 42. List 1 is the exception in
// content, as its box 10 receives a paper code and not the shown text.
constexpr int ListBox[15] = {0, 10, 21, 26, 27, 28, 29, 30, 40, 39, 38, 37, 36, 41, 42};

QString keyOf(int index) { return QString::fromUtf8(PrintKeys().at(index).key); }

// Raw decimals count ten-thousandths, so a raw value of 2100000 reads as 210.
double numberOf(const QString& text) { return Decimal::leadingNumber(text).raw() / 1e4; }

// Rounds to four decimals, which drops the noise of double arithmetic: 209.99996 becomes raw
// 2100000 and prints as 210.
QString plain(double v) { return Decimal::fromRaw(std::llround(v * 1e4)).toString(); }

} // namespace

// args is kept by reference and carries both input and result, so it must outlive the dialog.
// Without the right the constructor stops before any control exists and leaves "ERROR" as the
// result.
DlgPrnSetup::DlgPrnSetup(PrintSetupArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgPrnSetup"));
    setWindowTitle(QStringLiteral("打印参数设置"));
    if (!HasRight(QStringLiteral("YMSZ"), G().OperatorRights)) {
        ui::ShowCritical(QStringLiteral("您无［页面设置］权限！\n"), Title);
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    build();
    load();
    setCodes();
    // Filling the boxes fired textChanged and marked them; the marks go before the user starts,
    // otherwise leaving an untouched box would check it. The event filter stays idle until
    // loading_ is cleared after this.
    ClearPrintChanged();
    loading_ = false;
}

// Makes all boxes and lists first, hidden and in index order, because the pages below fetch them
// by number and show those they place. Values come later, in load().
void DlgPrnSetup::build()
{
    auto* root = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    root->addWidget(tabs_);
    for (int i = 0; i < BoxCount; ++i) {
        QWidget* box;
        // Header and footer may run over several lines. They are the two boxes that are not
        // QLineEdit, which is why the casts elsewhere test the type first.
        if (i == FooterBox || i == HeaderBox) box = new QPlainTextEdit(this);
        else box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtField_%1").arg(i));
        box->hide();
        boxes_ << box;
        // Text set by code marks a box just as typing does; ValidatePrintField therefore clears
        // the marks after its own writes.
        if (auto* e = qobject_cast<QLineEdit*>(box))
            connect(e, &QLineEdit::textChanged, this, [this, box] { changed_.insert(box); });
        else
            connect(static_cast<QPlainTextEdit*>(box), &QPlainTextEdit::textChanged, this, [this, box] { changed_.insert(box); });
    }
    for (int i = 0; i < 15; ++i) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("CboField_%1").arg(i));
        list->setEditable(false);
        list->hide();
        lists_ << list;
        // Lists 0 to 2 start empty: load() adds the printers and papers, arrangeByBillType() the
        // styles. The texts here are also the stored values, so changing one would stop older
        // settings from matching.
        const QStringList choices = i == 9   ? QStringList{QStringLiteral("顶端对齐"), QStringLiteral("两端对齐")}
                                    : i == 11 ? QStringList{QStringLiteral("不打印"), QStringLiteral("商品编码"), QStringLiteral("商品条码")}
                                    : i >= 3  ? QStringList{QStringLiteral("打印"), QStringLiteral("不打印")}
                                              : QStringList{};
        list->addItems(choices);
        list->setCurrentIndex(-1);
        // A choice is checked at once, which writes it into the list's box.
        connect(list, &QComboBox::activated, this, [this, list] {
            // The mark must come first, since ValidatePrintField returns at once for an unmarked
            // control and the choice would not reach its box.
            changed_.insert(list);
            ValidatePrintField(list);
        });
    }
    // The calls must run in index order, because the check box is appended to checks_ and later
    // found by position.
    const auto check = [this](int i, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QStringLiteral("ChkField_%1").arg(i));
        checks_ << c;
        return c;
    };
    check(0, QStringLiteral("页式打印"));
    check(1, QStringLiteral("行式打印"));
    check(2, QStringLiteral("使用系统默认打印机设置"));
    check(3, QStringLiteral("单据保存后打印"));
    // Reveals a box and sets its entry rules. The cast holds for single-line boxes, so the header
    // and footer boxes must not be passed here; their page shows them directly.
    const auto edit = [this](int i, int maxBytes, const QString& tag) {
        auto* e = static_cast<QLineEdit*>(boxes_[i]);
        e->show();
        InstallEntryField(e, {}, tag, maxBytes);
        return e;
    };
    const auto page = [this](const QString& caption) {
        auto* w = new QWidget;
        // The count is read before the tab is added, so the first page is picOptions_0.
        w->setObjectName(QStringLiteral("picOptions_%1").arg(tabs_->count()));
        tabs_->addTab(w, caption);
        return w;
    };

    // 打印
    {
        auto* w = page(QStringLiteral("打印"));
        auto* v = new QVBoxLayout(w);
        auto* printer = new QGroupBox(QStringLiteral(" 打印机 "), w);
        auto* pf = new QFormLayout(printer);
        lists_[0]->show();
        printerLabel_ = new QLabel(QStringLiteral("名称(&N)："), printer);
        printerLabel_->setBuddy(lists_[0]);  // the letter is the label's key to its list, never shown as "&"
        pf->addRow(printerLabel_, lists_[0]);
        pf->addRow(checks_[2]);
        v->addWidget(printer);
        auto* range = new QGroupBox(QStringLiteral(" 打印范围 "), w);
        rangeFrame_ = range;
        auto* rh = new QHBoxLayout(range);
        rangeAll_ = new QRadioButton(QStringLiteral("全部(&A)"), range);
        rangeAll_->setObjectName(QStringLiteral("Opt_0"));
        rangePages_ = new QRadioButton(QStringLiteral("页数(&G)："), range);
        rangePages_->setObjectName(QStringLiteral("Opt_1"));
        rh->addWidget(rangeAll_);
        rh->addWidget(rangePages_);
        for (const auto& [caption, box] : {std::pair{"从(&F)：", int(FromBox)}, std::pair{"到(&T)：", int(ToBox)}}) {
            auto* l = new QLabel(QString::fromUtf8(caption), range);
            // edit() returns the box, and making it the label's buddy lets the layout line below
            // fetch it back from the label.
            l->setBuddy(edit(box, 3, QStringLiteral("-3")));
            rh->addWidget(l);
            rh->addWidget(l->buddy());
        }
        v->addWidget(range);
        auto* copies = new QGroupBox(QStringLiteral(" 份数"), w);
        copiesFrame_ = copies;
        auto* cf = new QFormLayout(copies);
        cf->addRow(QStringLiteral("份数："), edit(CopiesBox, 2, QStringLiteral("-3")));
        v->addWidget(copies);
        auto* other = new QGroupBox(QStringLiteral(" 其他设置 "), w);
        otherFrame_ = other;
        (new QVBoxLayout(other))->addWidget(checks_[3]);
        v->addWidget(other);
        auto* local = new QGroupBox(QStringLiteral(" 本工作站 "), w);
        auto* lf = new QFormLayout(local);
        // These three fields are not in boxes_ and have no key in the settings text. They belong
        // to the machine, and load() and walk() exchange them with WorkstationPrinters.
        receiptPrinter_ = new QLineEdit(local);
        receiptPrinter_->setObjectName(QStringLiteral("txtReceiptPrinter"));
        receiptPrinter_->setPlaceholderText(QStringLiteral("cups:队列名 或 /dev/usb/lp0 或 /dev/ttyS0@9600"));
        cashDrawer_ = new QLineEdit(local);
        cashDrawer_->setObjectName(QStringLiteral("txtCashDrawer"));
        drawerProgram_ = new QLineEdit(local);
        drawerProgram_->setObjectName(QStringLiteral("txtDrawerProgram"));
        lf->addRow(QStringLiteral("小票打印机："), receiptPrinter_);
        lf->addRow(QStringLiteral("钱箱端口："), cashDrawer_);
        lf->addRow(QStringLiteral("钱箱驱动程序："), drawerProgram_);
        v->addWidget(local);
        v->addStretch();
    }
    // 纸张
    {
        auto* w = page(QStringLiteral("纸张"));
        auto* g = new QGridLayout(w);
        // Labels that follow the print mode: those of page mode, and the last one of line mode.
        const auto label = [&](const char* caption, int row, int column, QWidget* buddy = nullptr) {
            auto* l = new QLabel(QString::fromUtf8(caption), w);
            l->setBuddy(buddy);
            l->setObjectName(QStringLiteral("lblPaper_%1_%2").arg(row).arg(column));
            g->addWidget(l, row, column);
            modeLabels_ << l;
        };
        g->addWidget(checks_[0], 0, 0, 1, 2);
        portrait_ = new QRadioButton(QStringLiteral("纵向(&I)"), w);
        portrait_->setObjectName(QStringLiteral("OptOri_0"));
        landscape_ = new QRadioButton(QStringLiteral("横向(&C)"), w);
        landscape_->setObjectName(QStringLiteral("OptOri_1"));
        auto* ori = new QHBoxLayout;
        ori->addWidget(portrait_);
        ori->addWidget(landscape_);
        label("方向(&O)：", 1, 0, portrait_);
        g->addLayout(ori, 1, 1);
        lists_[1]->show();
        label("纸型(&P)：", 2, 0, lists_[1]);
        g->addWidget(lists_[1], 2, 1);
        label("宽度(&W)：", 3, 0, edit(WidthBox, 8, QStringLiteral("6")));
        g->addWidget(boxes_[WidthBox], 3, 1);
        label("毫米", 3, 2);
        label("高度(&H)：", 4, 0, edit(HeightBox, 8, QStringLiteral("6")));
        g->addWidget(boxes_[HeightBox], 4, 1);
        label("毫米", 4, 2);
        g->addWidget(checks_[1], 5, 0, 1, 2);
        // Must remain the last label made through this helper: applySwitches() enables the last
        // entry of modeLabels_ in line mode and the others in page mode.
        label("末尾打印空行数：", 6, 0);
        g->addWidget(edit(24, 8, QStringLiteral("-3")), 6, 1);
        g->setRowStretch(7, 1);
    }
    // 页面
    {
        auto* w = page(QStringLiteral("页面"));
        auto* f = new QFormLayout(w);
        const char* margins[] = {"上(&T)：", "下(&B)：", "左(&L)：", "右(&R)："};
        // Margins are boxes 5 to 8, in the order top, bottom, left, right.
        for (int i = 0; i < 4; ++i) f->addRow(QString::fromUtf8(margins[i]), edit(5 + i, 3, QStringLiteral("-3")));
        lists_[2]->show();
        f->addRow(QStringLiteral("打印样式："), lists_[2]);
        const char* reportCaptions[] = {"表格线：", "编制单位：", "页码：", "操作员：", "打印时间："};
        for (int i = 0; i < 5; ++i) {
            auto* label = new QLabel(QString::fromUtf8(reportCaptions[i]), w);
            f->addRow(label, lists_[3 + i]);
            // Lists 3 to 7 stay hidden until arrangeByBillType() decides, by the bill type,
            // whether the report options show.
            reportOptions_ << label << lists_[3 + i];
        }
        const std::pair<const char*, int> receipt[] = {{"对齐方式：", 9}, {"单品技师：", 14}, {"卡余额：", 13}, {"单品折扣：", 8}};
        for (const auto& [caption, list] : receipt) {
            auto* label = new QLabel(QString::fromUtf8(caption), w);
            label->setObjectName(QStringLiteral("lblReceipt_%1").arg(list));
            f->addRow(label, lists_[list]);
            // Label and list must alternate here, as arrangeByBillType() walks this collection in
            // pairs and reads the list number from the second one's object name.
            receiptOptions_ << label << lists_[list];
        }
    }
    // 字体
    {
        auto* w = page(QStringLiteral("字体"));
        auto* g = new QGridLayout(w);
        const char* rows[] = {"标题栏", "表头栏", "表体栏"};
        const char* first[] = {"行间距：", "行高度：", "行高度："};
        for (int r = 0; r < 3; ++r) {
            auto* label = new QLabel(QString::fromUtf8(rows[r]), w);
            fontRowLabels_ << label;
            g->addWidget(label, r, 0);
            g->addWidget(new QLabel(QString::fromUtf8(first[r]), w), r, 1);
            // A row takes three boxes in turn: height or spacing at 12 + 3r, font at 13 + 3r, size
            // at 14 + 3r. The last row, r = 2, uses 18, 19 and 20.
            g->addWidget(edit(12 + 3 * r, 10, QStringLiteral("-3")), r, 2);
            g->addWidget(new QLabel(QStringLiteral("字体："), w), r, 3);
            g->addWidget(edit(13 + 3 * r, 0, QStringLiteral("202")), r, 4);
            g->addWidget(new QLabel(QStringLiteral("字号："), w), r, 5);
            g->addWidget(edit(14 + 3 * r, 3, QStringLiteral("-3")), r, 6);
            auto* font = new QPushButton(QStringLiteral("…"), w);
            font->setObjectName(QStringLiteral("CmdFont_%1").arg(r));
            connect(font, &QPushButton::clicked, this, [this, r] { chooseFont(r); });
            g->addWidget(font, r, 7);
        }
        g->setRowStretch(3, 1);
    }
    // 单据格式
    {
        auto* w = page(QStringLiteral("单据格式"));
        auto* f = new QFormLayout(w);
        f->addRow(QStringLiteral("单据名称："), edit(32, 0, QStringLiteral("202")));
        boxes_[HeaderBox]->show();
        boxes_[FooterBox]->show();
        f->addRow(QStringLiteral("页眉："), boxes_[HeaderBox]);
        f->addRow(QStringLiteral("页脚："), boxes_[FooterBox]);
        auto* label = new QLabel(QStringLiteral("打印单品行数："), w);
        auto* hint = new QLabel(QStringLiteral("(0-不定长)"), w);
        auto* row = new QHBoxLayout;
        row->addWidget(edit(35, 0, QStringLiteral("-3")));
        row->addWidget(hint);
        f->addRow(label, row);
        lineCountWidgets_ << label << boxes_[35] << hint;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[] = {"确定", "取消", "应用"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        // Keeps Enter from pressing a button while the focus is in a field; keyPreview() presses a
        // button on Enter when that button has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        buttons_ << b;
    }
    root->addLayout(buttons);
    connect(buttons_[0], &QPushButton::clicked, this, &DlgPrnSetup::confirm);
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        // Cancelling does not restore the settings text, so whatever an earlier 应用 wrote into
        // args_ stays there.
        args_.Result = QStringLiteral("CANCEL");
        reject();
    });
    connect(buttons_[2], &QPushButton::clicked, this, &DlgPrnSetup::save);

    // Switches write their hidden boxes at once.
    connect(checks_[0], &QCheckBox::clicked, this, [this](bool on) {
        // The two modes exclude each other. setChecked() does not emit clicked, so the two
        // handlers do not call each other in a loop, and applySwitches() has to be called by hand.
        checks_[1]->setChecked(!on);
        applySwitches();
    });
    connect(checks_[1], &QCheckBox::clicked, this, [this](bool on) {
        checks_[0]->setChecked(!on);
        applySwitches();
    });
    connect(checks_[2], &QCheckBox::clicked, this, [this] { applySwitches(); });
    connect(checks_[3], &QCheckBox::clicked, this, [this] { applySwitches(); });
    connect(rangeAll_, &QRadioButton::clicked, this, [this] { applySwitches(); });
    connect(rangePages_, &QRadioButton::clicked, this, [this] { applySwitches(); });
    connect(portrait_, &QRadioButton::clicked, this, [this] { setBoxText(OrientationBox, QStringLiteral("1")); });
    connect(landscape_, &QRadioButton::clicked, this, [this] { setBoxText(OrientationBox, QStringLiteral("2")); });
}

// Line breaks leave a multi-line box as CR LF, the form in which the value is encoded and
// compared; setBoxText() drops the CR again on the way in.
QString DlgPrnSetup::boxText(int index) const
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(boxes_[index]))
        return p->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return static_cast<QLineEdit*>(boxes_[index])->text();
}

void DlgPrnSetup::setBoxText(int index, const QString& text)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(boxes_[index])) p->setPlainText(QString(text).remove(u'\r'));
    else static_cast<QLineEdit*>(boxes_[index])->setText(text);
}

// Fills the boxes in layers: the defaults, then the default printer's paper, then the settings
// text, where a missing key keeps the layer beneath. The lists and switches are set from the boxes
// afterwards.
void DlgPrnSetup::load()
{
    if (GetAisSetting(QStringLiteral("FClosingFlag"), QStringLiteral("处理NULL=T")).toBool())
        setWindowTitle(windowTitle() + QStringLiteral("（只读）"));
    args_.Page = args_.Page.trimmed();
    args_.SetupText = args_.SetupText.trimmed();
    args_.BillType = args_.BillType.trimmed();
    int page = args_.Page.toInt();
    // Text that is not a number converts to 0 and so also opens the first page.
    if (page < 1 || page > 5) page = 1;
    // With a bill type the third button also writes to the database, hence its other caption.
    if (!args_.BillType.isEmpty()) buttons_[2]->setText(QStringLiteral("保存"));

    // The one set of defaults, then this machine's printer for the paper.
    for (int i = 0; i < BoxCount; ++i) setBoxText(i, PrintKeys().at(i).defaultValue);
    const QPrinterInfo current = QPrinterInfo::defaultPrinter();
    // On a machine without a default printer the paper defaults from the table stay in place.
    if (!current.isNull()) {
        const QPageSize size = current.defaultPageSize();
        const QSizeF mm = size.size(QPageSize::Millimeter);
        setBoxText(PaperBox, QString::number(size.windowsId()));
        // Sizes go in as whole millimetres: a Letter sheet of 215.9 by 279.4 becomes 216 by 279.
        setBoxText(WidthBox, QString::number(std::lround(mm.width())));
        setBoxText(HeightBox, QString::number(std::lround(mm.height())));
    }
    // Has to come before the lists are matched to their boxes below, because it fills list 2 with
    // the styles of this bill type.
    arrangeByBillType();

    lists_[0]->addItem(DefaultPrinter);
    for (int i = 0; i < BoxCount; ++i) {
        const QString key = keyOf(i);
        // The box's present text serves as the fallback, encoded first because the result is
        // decoded whether it was stored or not.
        setBoxText(i, DecodeLines(GetParamLine(args_.SetupText, key, EncodeLines(boxText(i)))));
    }
    lists_[0]->addItems(QPrinterInfo::availablePrinterNames());
    lists_[0]->setCurrentIndex(0);
    // Starts at 1 to pass over the default entry. A match ignores case, and the box then takes the
    // system's spelling. If the stored printer is not found, the list shows the default entry
    // while the box keeps the stored name.
    for (int i = 1; i < lists_[0]->count(); ++i)
        if (lists_[0]->itemText(i).compare(boxText(PrinterBox), Qt::CaseInsensitive) == 0) {
            lists_[0]->setCurrentIndex(i);
            setBoxText(PrinterBox, lists_[0]->itemText(i));
        }
    // A stored text that is not among the choices leaves the list without a selection, and the box
    // keeps it. List 1 is left out because it shows paper names while its box holds a code.
    for (int i = 2; i < 15; ++i) lists_[i]->setCurrentIndex(lists_[i]->findText(boxText(ListBox[i]), Qt::MatchExactly));

    // Must precede selectPaperByCode(), which writes the remembered custom size back into the
    // boxes and would otherwise replace the stored one.
    if (numberOf(boxText(PaperBox)) == CustomPaperCode) {
        customWidth_ = numberOf(boxText(WidthBox));
        customHeight_ = numberOf(boxText(HeightBox));
    }
    // Rows are added in table order, so a list index is also an index into PaperTable();
    // selectPaperByCode() depends on that.
    for (const PaperRow& row : PaperTable()) lists_[1]->addItem(row.name, row.code);
    selectPaperByCode();

    checks_[3]->setChecked(boxText(SavePrintBox) == u"T");
    checks_[2]->setChecked(boxText(OwnSettingsBox) == u"T");
    // Anything other than "L" counts as page mode, and applySwitches() then writes "P" into the
    // box.
    checks_[1]->setChecked(boxText(ModeBox) == u"L");
    checks_[0]->setChecked(!checks_[1]->isChecked());
    (numberOf(boxText(OrientationBox)) == 2 ? landscape_ : portrait_)->setChecked(true);
    rangeAll_->setChecked(boxText(ScopeBox) == u"ALL");
    rangePages_->setChecked(boxText(ScopeBox) == u"PAGE");
    // Copies the switches back into their boxes, so it must wait until all of them have been set
    // from the stored values; run earlier, it would overwrite those values.
    applySwitches();
    // Any stored orientation other than 2 ends up as "1", portrait.
    setBoxText(OrientationBox, landscape_->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));

    const WorkstationPrinters ws = WorkstationPrinters::load();
    receiptPrinter_->setText(ws.receiptPrinter);
    cashDrawer_->setText(ws.cashDrawer);
    drawerProgram_->setText(ws.drawerProgram);

    lockFields(false);
    // A report has lost its fifth tab by now: page 5 gives min(5, 4) - 1 = 3, the last tab left.
    tabs_->setCurrentIndex(std::min(page, tabs_->count()) - 1);
}

// Fits the dialog to the bill type's layout. Reports get the page range and their own options,
// other bills the copies and those receipt options whose keys the layout names.
void DlgPrnSetup::arrangeByBillType()
{
    const BillTypeLayout layout = LayoutOfBillType(args_.BillType);
    lists_[2]->addItems(layout.styles);
    for (QWidget* w : reportOptions_) w->setVisible(layout.report);
    for (qsizetype i = 0; i + 1 < receiptOptions_.size(); i += 2) {
        // The list's number comes from its name: "CboField_14" gives 14, ListBox[14] is 42, and
        // the key of box 42 decides whether the pair shows.
        const int list = receiptOptions_[i + 1]->objectName().section(u'_', 1).toInt();
        const int key = ListBox[list];
        const bool shown = !layout.report && layout.receiptOptions.contains(keyOf(key));
        receiptOptions_[i]->setVisible(shown);
        receiptOptions_[i + 1]->setVisible(shown);
    }
    if (layout.report) {
        copiesFrame_->setEnabled(false);
        otherFrame_->hide();
        // Takes the page out of the tabs without deleting it, so its boxes keep their values and
        // walk() still handles them.
        tabs_->removeTab(4);
    } else {
        rangeFrame_->setEnabled(false);
        const char* captions[] = {"单据标题", "单据表头", "单据表体"};
        for (int r = 0; r < 3; ++r) fontRowLabels_[r]->setText(QString::fromUtf8(captions[r]));
        for (QWidget* w : lineCountWidgets_) w->setVisible(layout.showLineCount);
    }
}

// Makes the paper list and the size boxes follow the code in the paper box. A code outside the
// table clears the selection and leaves the size as it is.
void DlgPrnSetup::selectPaperByCode()
{
    const int code = int(numberOf(boxText(PaperBox)));
    const int index = lists_[1]->findData(code);
    lists_[1]->setCurrentIndex(index);
    if (index < 0) return;
    const PaperRow& row = PaperTable().at(index);
    const bool custom = code == CustomPaperCode;
    setBoxText(WidthBox, plain(custom ? customWidth_ : row.widthMm));
    setBoxText(HeightBox, plain(custom ? customHeight_ : row.heightMm));
}

// Finds the paper for a typed size by comparing whole millimetres, with halves rounded to even:
// 210.5 counts as 210, 211.5 as 212. Width and height must both fit, and the first such row wins.
// Without a match the rounded size becomes the custom paper.
void DlgPrnSetup::selectPaperBySize()
{
    const auto whole = [](const QString& text) {
        return double(Decimal::leadingNumber(text).roundedHalfEven(0).truncated());
    };
    const double w = whole(boxText(WidthBox)), h = whole(boxText(HeightBox));
    int code = CustomPaperCode;
    bool found = false;
    for (const PaperRow& row : PaperTable()) {
        const bool custom = row.code == CustomPaperCode;
        if ((custom ? customWidth_ : row.widthMm) == w && (custom ? customHeight_ : row.heightMm) == h) {
            code = row.code;
            found = true;
            break;
        }
    }
    if (!found) customWidth_ = w, customHeight_ = h;
    setBoxText(PaperBox, QString::number(code));
    // Writes the size back, so the boxes show the whole millimetres that were matched and not the
    // fraction typed.
    selectPaperByCode();
}

// Checks one control if it is marked as changed, and writes what follows from it into other boxes.
// Unmarked controls and those outside boxes_ and lists_ pass. False means the value was refused;
// the control stays marked, so leaving it again repeats the check.
bool DlgPrnSetup::ValidatePrintField(QWidget* control)
{
    auto* list = qobject_cast<QComboBox*>(control);
    const int index = boxes_.indexOf(control);
    if ((!list && index < 0) || (list && !lists_.contains(list)) || !changed_.contains(control)) return true;
    bool ok = true;
    if (list == lists_[1]) {
        // The paper: its code, and the size its row holds (the custom row its current size).
        const int code = list->currentData().toInt();
        setBoxText(PaperBox, QString::number(code));
        for (const PaperRow& row : PaperTable())
            if (row.code == code) {
                const bool custom = code == CustomPaperCode;
                setBoxText(WidthBox, plain(custom ? customWidth_ : row.widthMm));
                setBoxText(HeightBox, plain(custom ? customHeight_ : row.heightMm));
            }
    } else if (list) {
        setBoxText(ListBox[lists_.indexOf(list)], list->currentText());
    } else if (!HoldsNumberWithinAmounts(control)) {
        // A number beyond every amount is refused at its box.
        ui::ShowInfo(DecimalRangeError::message());
        // This test stands before the numeric branches below, so those convert just numbers that
        // are within range.
        setBoxText(index, QString());
        ok = false;
    } else if (index == WidthBox || index == HeightBox) {
        const double v = std::fabs(numberOf(boxText(index)));
        // A minus sign is dropped, so -210 becomes 210, before the size is tested. Exactly 50
        // passes; a smaller value stays in the box for correction.
        setBoxText(index, plain(v));
        if (v < 50) {
            ui::ShowInfo(QStringLiteral("纸张尺寸不能小于50毫米！"));
            ok = false;
        } else {
            selectPaperBySize();
        }
    } else if (index == ToBox) {
        // From 3 to 3 passes; from 4 to 3 is refused and both numbers stay as typed.
        if (numberOf(boxText(FromBox)) > numberOf(boxText(ToBox))) {
            ui::ShowInfo(QStringLiteral("打印结束页码必须大于打印开始页码！"));
            ok = false;
        }
    } else if (index == CopiesBox) {
        if (numberOf(boxText(CopiesBox)) < 1) {
            ui::ShowInfo(QStringLiteral("打印份数不能小于1份！"));
            // The value is corrected to 1 yet still reported as refused, which keeps the user at
            // the box to see the change.
            setBoxText(CopiesBox, QStringLiteral("1"));
            ok = false;
        }
    }
    // The writes above have marked further boxes through textChanged, so the marks are cleared as
    // a whole and a refused control is marked again.
    ClearPrintChanged();
    if (!ok) changed_.insert(control);
    return ok;
}

// The navigation codes: every control 0 (the hidden printer box, so the walk stops where it
// began); the printer and paper lists 101 and 4, the other lists 110 and 4 (Up leads to the height
// box); the buttons codes that name no control.
void DlgPrnSetup::setCodes()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        w->setProperty(NextCode, 0);
        w->setProperty(PrevCode, 0);
        // Routes the control's events through eventFilter(). This reaches controls that exist by
        // now, so a control added later would have neither codes nor checks.
        w->installEventFilter(this);
    }
    // Must follow the loop above, which has just set these lists and the buttons to 0.
    for (int i = 0; i < lists_.size(); ++i) {
        lists_[i]->setProperty(NextCode, i < 2 ? 101 : 110);
        lists_[i]->setProperty(PrevCode, 4);
    }
    const int codes[3][2] = {{201, 100}, {202, 200}, {0, 201}};
    for (int i = 0; i < 3; ++i) {
        buttons_[i]->setProperty(NextCode, codes[i][0]);
        buttons_[i]->setProperty(PrevCode, codes[i][1]);
    }
}

// Focuses the control a code names: 0 to 99 a box, 500 to 599 a list, 700 to 799 a button, so 4 is
// the height box and 501 the paper list. A hidden or disabled control is returned for the caller
// to step past. Null ends the walk: the focus was set, or the code names nothing.
QWidget* DlgPrnSetup::FocusByCode(int code)
{
    if (code >= 800) {
        ui::MsgBox(QStringLiteral("不存在该控件种类!"));
        return nullptr;
    }
    QWidget* w = nullptr;
    if (code >= 0 && code <= 99) w = boxes_.value(code);
    else if (code >= 100 && code <= 599) w = code >= 500 ? lists_.value(code - 500) : nullptr;
    else if (code >= 600 && code <= 799) w = code >= 700 ? buttons_.value(code - 700) : nullptr;
    if (!w) return nullptr;
    // A control on a tab that is not in front also counts as hidden here.
    if (!w->isVisibleTo(this) || !w->isEnabled()) return w;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(w)) box->setSelection(0, int(box->text().trimmed().size()));
    return nullptr;
}

// Moves the focus along the codes, after the present control has passed its check; a refused value
// keeps the focus. Any direction other than "UP" goes forward.
void DlgPrnSetup::KeyNav(QWidget* control, const QString& direction)
{
    if (!control || !ValidatePrintField(control)) return;
    const char* prop = direction == u"UP" ? PrevCode : NextCode;
    int code = control->property(prop).isValid() ? control->property(prop).toInt() : -1;
    // The limit is needed because box 0 is hidden and its own code is 0: a walk that reaches it
    // would circle there forever. After 100 steps it ends with the focus where it was.
    for (int step = 0; step < 100 && code != -1; ++step) {
        QWidget* passed = FocusByCode(code);
        if (!passed) return;
        code = passed->property(prop).isValid() ? passed->property(prop).toInt() : -1;
    }
}

// The keys the dialog sees before its controls.
bool DlgPrnSetup::keyPreview(QWidget* control, QKeyEvent* e)
{
    // Keys of the number pad carry this extra modifier; without it they compare like the main
    // keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
        // Wraps round: with five tabs, index 4 gives 5 % 5 = 0.
        tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
        return true;
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        // Goes through the cancel button so that the result becomes "CANCEL" as well.
        buttons_[1]->click();
        return true;
    }
    const QString direction = NavKeyDirection(e);
    if (!direction.isEmpty()) {
        // Guards against the control being destroyed while KeyNav() runs, as its check may open a
        // message.
        QPointer<QWidget> guard(control);
        KeyNav(control, direction);
        // Enter acts on the control itself only if the walk left the focus there; once it has
        // moved, the key is used up.
        if (direction != u"ENTER" || !guard || guard != focusWidget()) return true;
        // Enter still presses a button and breaks a line in the boxes of several lines.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->click();
            return true;
        }
        return !qobject_cast<QPlainTextEdit*>(control);
    }
    // In a list Left and Right choose the previous and the next entry; only Backspace, Delete and
    // the focus keys pass on.
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (mods == Qt::NoModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            const int to = list->currentIndex() + (e->key() == Qt::Key_Left ? -1 : 1);
            // Stops at both ends without wrapping, and a locked list does not move. The key is
            // consumed in either case.
            if (!isLocked(list) && to >= 0 && to < list->count() && to != list->currentIndex()) {
                list->setCurrentIndex(to);
                // Setting the index by code does not emit activated, so the mark and the check are
                // made here.
                changed_.insert(list);
                ValidatePrintField(list);
            }
            return true;
        }
        return !(e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Tab ||
                 e->key() == Qt::Key_Backtab);
    }
    return false;
}

// Returning true withholds the event from the control. Only key presses can be withheld; focus
// events are watched and passed on.
bool DlgPrnSetup::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (loading_ || !control) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPreview(control, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // A box shows its text selected from its start over the length of its trimmed text.
        if (auto* box = qobject_cast<QLineEdit*>(control); box && boxes_.contains(box))
            QTimer::singleShot(0, box, [box] { box->setSelection(0, int(box->text().trimmed().size())); });
        // The selection is set by a zero timer so that it takes effect after the control's own
        // handling of this event.
        return false;
    case QEvent::FocusOut: {
        // Leaving a changed box or list checks it; a refused value keeps the focus.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup, such as a list's own drop-down, does not
        // count as leaving the control.
        if (!changed_.contains(control) || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The check waits until the focus change is over, so that a refused value can take the
        // focus back. The control may be gone by then, hence the guard.
        QPointer<QWidget> guard(control);
        QTimer::singleShot(0, this, [this, guard] {
            // Not when the focus came back meanwhile (确定 checked the box and kept it there).
            if (guard && guard != focusWidget() && changed_.contains(guard) && !ValidatePrintField(guard))
                guard->setFocus();
        });
        return false;
    }
    default:
        return false;
    }
}

// Brings the hidden boxes and the enabled state of the controls in line with the check boxes and
// radio buttons. It may be run repeatedly, since it reads the switches and changes none of them.
void DlgPrnSetup::applySwitches()
{
    const bool page = checks_[0]->isChecked();
    // Just the ticked mode can be clicked, so the user changes mode by clearing it: unticking 页式打印
    // ticks 行式打印 and enables that one instead.
    checks_[0]->setEnabled(page);
    checks_[1]->setEnabled(!page);
    setBoxText(ModeBox, page ? QStringLiteral("P") : QStringLiteral("L"));
    for (QWidget* w : {static_cast<QWidget*>(portrait_), static_cast<QWidget*>(landscape_), static_cast<QWidget*>(lists_[1]),
                       boxes_[WidthBox], boxes_[HeightBox]})
        w->setEnabled(page);
    boxes_[24]->setEnabled(!page);
    for (QLabel* l : modeLabels_) l->setEnabled(l == modeLabels_.last() ? !page : page);
    setBoxText(OwnSettingsBox, checks_[2]->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    lists_[0]->setEnabled(!checks_[2]->isChecked());
    printerLabel_->setEnabled(!checks_[2]->isChecked());
    setBoxText(SavePrintBox, checks_[3]->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    // Two separate tests, because a stored scope other than "ALL" or "PAGE" leaves both buttons
    // unset, and its text then stays in the box.
    if (rangeAll_->isChecked()) setBoxText(ScopeBox, QStringLiteral("ALL"));
    if (rangePages_->isChecked()) setBoxText(ScopeBox, QStringLiteral("PAGE"));
    boxes_[FromBox]->setEnabled(rangePages_->isChecked());
    boxes_[ToBox]->setEnabled(rangePages_->isChecked());
}

void DlgPrnSetup::lockFields(bool lock)
{
    // The closing flag wins over the argument, so lockFields(false) still locks while that flag is
    // set.
    const bool locked = lock || GetAisSetting(QStringLiteral("FClosingFlag"), QStringLiteral("处理NULL=T")).toBool();
    for (QWidget* box : boxes_) {
        if (auto* e = qobject_cast<QLineEdit*>(box)) e->setReadOnly(locked);
        else static_cast<QPlainTextEdit*>(box)->setReadOnly(locked);
    }
    // Locked, not disabled: no choosing, the list still shown as it reads.
    for (QComboBox* list : lists_) LockList(list, locked);
}

// Writes every box whose value differs from the text's into the text, in the boxes' order.
void DlgPrnSetup::walk()
{
    QString text = args_.SetupText;
    for (int i = 0; i < BoxCount; ++i) {
        const QString key = keyOf(i);
        const QString value = EncodeLines(boxText(i));
        // An absent key reads as empty here: an empty box adds nothing, while a box holding a
        // default such as "1" is written out. Values that are equal leave the text untouched.
        if (value != GetParamLine(text, key, QString())) text = SetParamLine(text, key, value);
    }
    args_.SetupText = text;
    // The workstation's printers are stored apart from the settings text, and just when one of the
    // three trimmed fields differs from what is stored.
    const WorkstationPrinters stored = WorkstationPrinters::load();
    WorkstationPrinters ws{receiptPrinter_->text().trimmed(), cashDrawer_->text().trimmed(), drawerProgram_->text().trimmed()};
    if (ws.receiptPrinter != stored.receiptPrinter || ws.cashDrawer != stored.cashDrawer ||
        ws.drawerProgram != stored.drawerProgram)
        ws.save();
}

void DlgPrnSetup::confirm()
{
    // The box being edited is checked first, as leaving it would.
    for (int i : {WidthBox, HeightBox, ToBox, CopiesBox})
        if (changed_.contains(boxes_[i]) && !ValidatePrintField(boxes_[i])) {
            // Taking the focus back also makes the pending check from eventFilter() skip this box,
            // so the message does not appear twice.
            boxes_[i]->setFocus();
            return;
        }
    // Confirming does not write the settings to the database; the caller receives the new text
    // through args_.
    walk();
    args_.Result = QStringLiteral("OK");
    accept();
}

// Writes the boxes into the settings text and, for a bill type, stores that text in the database.
// On success the dialog stays open; a failed connection or write is shown and closes it.
void DlgPrnSetup::save()
{
    walk();
    // With no bill type there is no record to store under, so the changes stay in args_.SetupText.
    if (args_.BillType.isEmpty()) return;
    AisUse use(false);
    if (!use.ok()) {
        ui::ShowCritical(use.error(), Title);
        reject();
        return;
    }
    try {
        SavePrintSettings(use.connection(), args_.BillType, args_.SetupText);
    } catch (const DbError& e) {
        ui::ShowCritical((IsReportType(args_.BillType) ? QStringLiteral("更新报表设置表失败！\n")
                                                       : QStringLiteral("更新单据字表失败！\n")) +
                             e.description(),
                         Title);
        reject();
    }
}

// Starts the font dialog from the row's font and size boxes and writes the choice back; row 1 uses
// boxes 16 and 17. Cancelling leaves both as they were.
void DlgPrnSetup::chooseFont(int row)
{
    QFontDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("字体设置"));
    QFont font(boxText(13 + 3 * row));
    // The range test comes before the conversion. A number out of range counts as 0, and for 0 or
    // less the font keeps its default size.
    const double size = HoldsNumberWithinAmounts(boxes_[14 + 3 * row]) ? numberOf(boxText(14 + 3 * row)) : 0;
    if (size > 0) font.setPointSizeF(size);
    dialog.setCurrentFont(font);
    if (ui::ShowModal(dialog) != QDialog::Accepted) return;
    setBoxText(13 + 3 * row, dialog.selectedFont().family());
    setBoxText(14 + 3 * row, plain(dialog.selectedFont().pointSizeF()));
}

// The text is handed back whatever the result, since 应用 may have changed it before a cancel; the
// return value is true for "OK" alone.
bool OpenPrintSetup(QString& settingsText, const QString& billType, const QString& page)
{
    PrintSetupArgs args{QString(), page, settingsText, billType};
    // args is declared before the dialog that refers to it, and so is destroyed after it. The
    // constructor may already have set args.Result to "ERROR" when the dialog is passed on below.
    DlgPrnSetup dialog(args);
    ui::OpenFormModal(dialog, args.Result);
    settingsText = args.SetupText;
    return args.Result == u"OK";
}

} // namespace salon::print
