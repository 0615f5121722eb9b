#include "dlgsltjzdesk.h"

#include "lookups.h"

#include "aisconnection.h"
#include "boardcommands.h"
#include "deskboardcommands.h"
#include "deskhold.h"
#include "dispatcher.h"
#include "entryfields.h"
#include "frmjb.h"
#include "frmpos.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace salon {

namespace {

const QString kKeepFlag = QStringLiteral("※");
const QString kAllTab = QStringLiteral("%全部%");
const QString kCrLf = QStringLiteral("\r\n");

// Places and sizes at design, in twips (15 to a pixel).
constexpr int kWindowWidth = 12900, kWindowHeight = 7800;
constexpr int kStripLeft = 60, kStripTop = 60;  // the tab strip's corner
constexpr int kListLeft = 180, kListTop = 900;   // the tag list's left and top
constexpr int kHeadingTop = 600;                 // the kept list's heading
constexpr int kKeptWidth = 3600;
constexpr int kPanelWidth = 1800, kPanelHeight = 1320;
constexpr int kFrameWidth = 1800, kFrameHeight = 1800;

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// A column of a list: its alignment and the text whose width it takes (the heading and its blanks).
struct ListColumn {
    Qt::Alignment align;
    QString widthText;
};

void SizeColumns(QTableWidget* grid, const QVector<ListColumn>& columns, int from)
{
    const QFontMetrics fm(grid->font());
    for (int c = from; c < columns.size(); ++c) grid->setColumnWidth(c, fm.horizontalAdvance(columns[c].widthText) + 12);
}

// The blanks that widen the tag's column for tags as long as card numbers.
QString TagBlanks() { return QString(std::max(GetAisSetting(QStringLiteral("FCardLen")).toInt() - 4, 0), u' '); }

// The tag list: the flag, the hidden mark, then 顾客, 名称, 性别, 锁定, 属性 and 备注.
QVector<ListColumn> DeskListColumns()
{
    return {{Qt::AlignHCenter, {}},
            {Qt::AlignLeft, {}},
            {Qt::AlignLeft, QStringLiteral("顾客") + TagBlanks()},
            {Qt::AlignLeft, QStringLiteral("名称      ")},
            {Qt::AlignHCenter, QStringLiteral("性别")},
            {Qt::AlignHCenter, QStringLiteral("锁定")},
            {Qt::AlignHCenter, QStringLiteral("属性    ")},
            {Qt::AlignLeft, QStringLiteral("备注     ")}};
}

// The kept list: the keep flag, the tag and its 名称.
QVector<ListColumn> KeptListColumns()
{
    return {{Qt::AlignRight, QStringLiteral("保留") + G().DeskWord},
            {Qt::AlignLeft, QStringLiteral("顾客") + TagBlanks()},
            {Qt::AlignLeft, QStringLiteral("名称           ")}};
}

} // namespace

DeskCheckoutArgsRecord& DeskCheckoutArgs()
{
    static DeskCheckoutArgsRecord record;
    return record;
}

CheckoutBillOpener& CheckoutBillHook()
{
    static CheckoutBillOpener opener = [](CheckoutBillArgs&) {
        ui::MsgBox(NotProvidedText(QStringLiteral("顾客结帐单")), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
        return QStringLiteral("CANCEL");
    };
    return opener;
}

dlgSltJZDesk::dlgSltJZDesk(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSltJZDesk"));
    setWindowTitle(QStringLiteral("手牌结帐"));
    buildWindow();
}

dlgSltJZDesk::~dlgSltJZDesk() = default;

QString dlgSltJZDesk::caption() const { return windowTitle(); }

void dlgSltJZDesk::buildWindow()
{
    // The tab strip is drawn round the lists: its pages stay empty and the lists, the status panel
    // and the entry frame stand on it (placeControls).
    strip_ = new QTabWidget(this);
    strip_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_ = strip_->tabBar();
    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("HFG"));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();

    heading_ = new QLineEdit(this);
    heading_->setObjectName(QStringLiteral("txtField_1"));
    heading_->setReadOnly(true);
    heading_->setFrame(false);
    heading_->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background: palette(button);"));
    kept_ = new QTableWidget(this);
    kept_->setObjectName(QStringLiteral("HFG2"));
    kept_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kept_->verticalHeader()->hide();
    kept_->resize(TwipsToPixels(kKeptWidth), kept_->height());

    // The status panel: the desk's state, the occupied tags and the chosen ones.
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("PicSts"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->resize(TwipsToPixels(kPanelWidth), TwipsToPixels(kPanelHeight));
    auto* counts = new QGridLayout(panel_);
    auto* status = new QLabel(panel_);
    status->setObjectName(QStringLiteral("LabTmp_0"));
    status->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    counts->addWidget(status, 0, 0, 1, 2);
    const char* labels[] = {"顾客总数：", "选择顾客："};
    for (int i = 0; i < 2; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(labels[i]), panel_);
        caption->setObjectName(QStringLiteral("LabTmp_%1").arg(i + 1));
        counts->addWidget(caption, i + 1, 0);
        auto* count = new QLabel(QStringLiteral("0"), panel_);
        count->setObjectName(QStringLiteral("LabZSts_%1").arg(i));
        counts->addWidget(count, i + 1, 1);
        (i == 0 ? total_ : chosen_) = count;
    }

    // Frame1: the number's label and box, then 选择组- and 结帐+ side by side, 取消 under them.
    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->resize(TwipsToPixels(kFrameWidth), TwipsToPixels(kFrameHeight));
    const int w = frame_->width();
    auto* numberLabel = new QLabel(frame_);
    numberLabel->setObjectName(QStringLiteral("LabTmp_7"));
    numberLabel->setGeometry(0, 0, w, 20);
    entry_ = new QLineEdit(frame_);
    entry_->setObjectName(QStringLiteral("txtField_0"));
    entry_->setGeometry(0, 22, w, 28);
    // Four characters counted in ANSI bytes, the entry fields' key filter and highlight.
    InstallEntryField(entry_, {}, {}, 4);
    connect(entry_, &QLineEdit::textEdited, this, [this] { entryChanged_ = true; });
    const char* captions[] = {"选择组-", "结帐+", "取消"};
    const int half = (w - 4) / 2;
    const QRect places[] = {{0, 56, half, 28}, {w - half, 56, half, 28}, {0, 88, w, 28}};
    for (int i = 0; i < 3; ++i) {
        cmd_[i] = new QPushButton(QString::fromUtf8(captions[i]), frame_);
        cmd_[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        cmd_[i]->setGeometry(places[i]);
        cmd_[i]->setAutoDefault(false);
        connect(cmd_[i], &QPushButton::clicked, this, [this, i] {
            if (entryLeft()) commandClick(i);
        });
    }
    refresh_ = new QPushButton(QStringLiteral("刷新"), this);
    refresh_->setObjectName(QStringLiteral("CmdRefresh"));
    refresh_->setToolTip(QStringLiteral("刷新网格数据"));
    refresh_->setAutoDefault(false);
    refresh_->resize(half, 28);
    connect(refresh_, &QPushButton::clicked, this, [this] {
        if (entryLeft()) refresh();
    });

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // A tag list that cannot be filled ends the dialog, its rows released.
        if (index >= 0 && !LoadDeskList(tabs_->tabData(index).toString())) cancel();
    });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= listRows_) return;
        const QTableWidgetItem* item = list_->item(row, 2);
        if (!item || item->text().isEmpty()) return;
        QString tag = item->text();
        SelectDesk(tag, {});
        refresh();
    });
    connect(kept_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggleKeep(row); });
    resize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight));
    placeControls();
    // The keypad's plus and minus reach the form wherever the focus is; the entry box sees its own
    // keys first, after its key filter was installed above.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != entry_) child->installEventFilter(this);
    entry_->installEventFilter(this);
}

void dlgSltJZDesk::placeControls()
{
    // The strip keeps its corner and fills the window less that margin on the right and 150 twips
    // below. On it: the panel 100 inside its right edge at the lists' top; the kept list 200 left of
    // the panel, its heading above it; the tag list up to 400 before the kept list; both lists down
    // to 50 above the strip's bottom; Frame1 centred 200 under the panel, 刷新 at its left below it.
    const int left = TwipsToPixels(kStripLeft), top = TwipsToPixels(kStripTop);
    strip_->setGeometry(left, top, std::max(0, width() - 2 * left), std::max(0, height() - top - TwipsToPixels(150)));
    const int right = strip_->x() + strip_->width(), bottom = strip_->y() + strip_->height();
    const int listTop = TwipsToPixels(kListTop), listHeight = std::max(0, bottom - TwipsToPixels(50) - listTop);
    panel_->move(right - TwipsToPixels(100) - panel_->width(), listTop);
    kept_->setGeometry(panel_->x() - TwipsToPixels(200) - kept_->width(), listTop, kept_->width(), listHeight);
    heading_->setGeometry(kept_->x(), TwipsToPixels(kHeadingTop), kept_->width(), listTop - TwipsToPixels(kHeadingTop));
    list_->setGeometry(TwipsToPixels(kListLeft), listTop, std::max(0, kept_->x() - TwipsToPixels(400)), listHeight);
    frame_->move(panel_->x() + (panel_->width() - frame_->width()) / 2, panel_->y() + panel_->height() + TwipsToPixels(200));
    refresh_->move(frame_->x(), frame_->y() + frame_->height() + TwipsToPixels(200));
}

void dlgSltJZDesk::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized() && strip_) placeControls();
}

void dlgSltJZDesk::load()
{
    DeskCheckoutArgsRecord& args = DeskCheckoutArgs();
    const QString w = G().DeskWord;
    QString step;
    try {
        use_ = std::make_unique<AisUse>(false);
        if (!use_->ok()) {
            step = QStringLiteral("打开帐套数据库失败！") + kCrLf + use_->error();
            throw DbError({});
        }
        if (!HasRight(QStringLiteral("JZ"), G().OperatorRights)) {
            step = QStringLiteral("您无“") + w + QStringLiteral("结帐”权限！");
            throw DbError({});
        }
        args.Result.clear();
        mark_ = DeskHold::NewDialogMark();
        checkout_ = std::make_unique<DeskCheckout>(use_->connection(), mark_, args.DeskNo.trimmed(), G().DeskWord);
        entry_->clear();
        step = QStringLiteral("打开") + w + QStringLiteral("属性表失败！");
        const QStringList props = DeskProperties(use_->connection());
        const QSignalBlocker block(tabs_);
        tabs_->setTabData(strip_->addTab(new QWidget, QStringLiteral("全部消费") + w), kAllTab);
        for (const QString& p : props) tabs_->setTabData(strip_->addTab(new QWidget, p), p);
        setWindowTitle(w + QStringLiteral("结帐"));
        heading_->setText(QStringLiteral("选择的") + w + QStringLiteral("："));
        findChild<QLabel*>(QStringLiteral("LabTmp_0"))->setText(w + QStringLiteral("状态"));
        findChild<QLabel*>(QStringLiteral("LabTmp_7"))->setText(w + QStringLiteral("号码："));
    } catch (const DbError& e) {
        ui::MsgBox(step + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, caption());
        args.Result = QStringLiteral("ERROR");
        return;
    }
    setupKeptList();
    QString main = args.DeskNo;
    if (SelectDesk(main, QStringLiteral("SELECT")) == QStringLiteral("ERROR")) {
        args.Result = QStringLiteral("ERROR");
        return;
    }
    args.DeskNo = main;
    checkout_->setMainDesk(main);
    RefreshDeskCounts();
    tabs_->setCurrentIndex(0);
    if (!LoadDeskList(kAllTab)) {
        // Not shown: the main desk and whatever it marked go back at once.
        try {
            checkout_->releaseAll();
        } catch (const DbError&) {
        }
        args.Result = QStringLiteral("ERROR");
    }
}

void dlgSltJZDesk::setupKeptList()
{
    kept_->clear();
    kept_->setColumnCount(3);
    kept_->setRowCount(0);
    keptRows_ = 0;
    appendEmptyRow(kept_);  // until the main desk is chosen
    kept_->setHorizontalHeaderLabels({QStringLiteral(">保留") + G().DeskWord, QStringLiteral("顾客"), QStringLiteral("名称")});
    SizeColumns(kept_, KeptListColumns(), 0);
}

void dlgSltJZDesk::appendEmptyRow(QTableWidget* grid)
{
    const QVector<ListColumn> columns = grid == kept_ ? KeptListColumns() : DeskListColumns();
    const int r = grid->rowCount();
    grid->insertRow(r);
    for (int col = 0; col < grid->columnCount(); ++col) grid->setItem(r, col, cell({}, columns.value(col).align));
}

void dlgSltJZDesk::addKept(const QString& tag, const QString& name)
{
    if (keptTags().contains(tag, Qt::CaseInsensitive)) return;
    const int r = keptRows_++;
    if (kept_->rowCount() < keptRows_) appendEmptyRow(kept_);
    kept_->item(r, 1)->setText(tag);
    kept_->item(r, 2)->setText(name);
}

void dlgSltJZDesk::removeKept(const QString& tag)
{
    for (int r = 1; r < keptRows_; ++r)
        if (kept_->item(r, 1)->text().compare(tag, Qt::CaseInsensitive) == 0) {
            kept_->removeRow(r--);
            --keptRows_;
        }
}

QStringList dlgSltJZDesk::keptTags() const
{
    QStringList tags;
    for (int r = 0; r < keptRows_; ++r) tags << kept_->item(r, 1)->text();
    return tags;
}

QStringList dlgSltJZDesk::keptOpen() const
{
    QStringList tags;
    for (int r = 0; r < keptRows_; ++r)
        if (kept_->item(r, 0)->text() == kKeepFlag) tags << kept_->item(r, 1)->text();
    return tags;
}

void dlgSltJZDesk::toggleKeep(int row)
{
    if (row < 0 || row >= keptRows_) return;
    QTableWidgetItem* flag = kept_->item(row, 0);
    flag->setText(flag->text() == kKeepFlag ? QString() : kKeepFlag);
}

QString dlgSltJZDesk::SelectDesk(QString& tag, const QString& mode)
{
    const QString title = QStringLiteral("结帐 - 选择") + G().DeskWord;
    try {
        if (mode == QStringLiteral("团队")) {
            const GroupOutcome g = checkout_->selectGroup();
            if (!g.refusal.isEmpty()) {
                ui::MsgBox(g.refusal + kCrLf, ui::Buttons::Ok, ui::Icon::Critical, title);
                return QStringLiteral("ERROR");
            }
            if (g.noGroup) return QStringLiteral("ERROR");
            while (kept_->rowCount() > 1) kept_->removeRow(kept_->rowCount() - 1);
            keptRows_ = 1;
            for (int i = 0; i < g.taken.size(); ++i) addKept(g.taken[i], g.names[i]);
            if (!g.held.isEmpty())
                ui::MsgBox(QStringLiteral("以下") + G().DeskWord + QStringLiteral("已经被其它用户‘锁定’，没有选择：") + kCrLf +
                               g.held.join(QStringLiteral("，")),
                           ui::Buttons::Ok, ui::Icon::Critical, title);
            return QStringLiteral("SELECT");
        }
        PickOutcome o;
        if (mode == QStringLiteral("SELECT")) o = checkout_->select(tag);
        else if (mode == QStringLiteral("UNSELECT")) o = checkout_->unselect(tag);
        else o = checkout_->toggle(tag);
        switch (o.result) {
        case CheckoutPick::Refused:
            ui::MsgBox(o.message + kCrLf, ui::Buttons::Ok, ui::Icon::Critical, title);
            return QStringLiteral("ERROR");
        case CheckoutPick::MainDesk: return {};
        case CheckoutPick::Released: removeKept(o.tag); return QStringLiteral("UNSELECT");
        case CheckoutPick::Taken:
            addKept(o.tag, o.name);
            tag = o.tag;
            return QStringLiteral("SELECT");
        }
    } catch (const DbError& e) {
        // A tag being released leaves the list first, whatever its write does.
        if (!checkout_->releasing().isEmpty()) removeKept(checkout_->releasing());
        ui::MsgBox(checkout_->step() + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, title);
    }
    return QStringLiteral("ERROR");
}

std::optional<Recordset> dlgSltJZDesk::readDeskList(QString* error)
{
    try {
        const QString columns = QStringLiteral("SELECT 标记, 台号, 名称, 性别, 锁定, 属性, 备注 FROM MMDesk WHERE 状态 = '占用' AND ");
        return tabKey_ == kAllTab
                   ? use_->connection().query(columns + QStringLiteral("属性 <> '房间' ORDER BY 台号"))
                   : use_->connection().query(columns + QStringLiteral("属性 = ? ORDER BY 台号"), {tabKey_});
    } catch (const DbError& e) {
        if (error) *error = e.description();
        return std::nullopt;
    }
}

void dlgSltJZDesk::showDeskList(const Recordset& r)
{
    list_->setRowCount(0);
    list_->setColumnCount(8);
    list_->setHorizontalHeaderLabels({QStringLiteral(">选择"), QStringLiteral("标记"), QStringLiteral("顾客"), QStringLiteral("名称"),
                                      QStringLiteral("性别"), QStringLiteral("锁定"), QStringLiteral("属性"), QStringLiteral("备注")});
    list_->setColumnHidden(1, true);
    const QVector<ListColumn> columns = DeskListColumns();
    list_->setColumnWidth(0, 40);
    SizeColumns(list_, columns, 2);
    listRows_ = r.rowCount();
    // A tab without occupied tags shows one empty row.
    if (listRows_ == 0) appendEmptyRow(list_);
    list_->setRowCount(std::max(listRows_, 1));
    for (int i = 0; i < listRows_; ++i) {
        const bool ours = variantInteger(r.at(i, 0)) == mark_;
        list_->setItem(i, 0, cell(ours ? kKeepFlag : QString(), columns[0].align));
        for (int col = 0; col < 7; ++col) list_->setItem(i, col + 1, cell(variantText(r.at(i, col)), columns[col + 1].align));
    }
}

bool dlgSltJZDesk::LoadDeskList(const QString& tabKey)
{
    tabKey_ = tabKey.trimmed();
    // Once a list was read, choosing a tab closes it first: a failure then stands under that step.
    const QString step = listOpen_ ? QStringLiteral("关闭表失败！") : QString();
    QString error;
    const std::optional<Recordset> r = readDeskList(&error);
    listOpen_ = r.has_value();
    if (!r) {
        ui::MsgBox(step + kCrLf + error, ui::Buttons::Ok, ui::Icon::Critical, caption());
        return false;
    }
    showDeskList(*r);
    // The first tag is the current one, selected across the row.
    if (listRows_ > 0) list_->setCurrentCell(0, 2);
    return true;
}

void dlgSltJZDesk::RefreshDeskCounts()
{
    try {
        const DialogDeskCounts counts = CountDialogDesks(use_->connection(), mark_, true);
        total_->setText(QString::number(counts.all));
        chosen_->setText(QString::number(counts.held));
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("获取统计数字出错！") + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, caption());
    }
}

void dlgSltJZDesk::refresh()
{
    // A list that cannot be read again keeps its rows; the counts say their own failure.
    if (const std::optional<Recordset> r = readDeskList(nullptr)) {
        const int top = list_->verticalScrollBar()->value();
        const int current = list_->currentRow();
        showDeskList(*r);
        if (current >= 0 && current < listRows_) list_->setCurrentCell(current, 2);
        list_->verticalScrollBar()->setValue(top);
    }
    RefreshDeskCounts();
}

bool dlgSltJZDesk::validateEntry()
{
    if (!entryChanged_ || !checkout_) return true;
    const QString typed = entry_->text().trimmed();
    bool taken = true;
    if (!typed.isEmpty()) {
        QString tag = typed;
        taken = SelectDesk(tag, QStringLiteral("SELECT")) != QStringLiteral("ERROR");
        if (taken) refresh();
    }
    entry_->clear();
    // A refused tag keeps the box changed and the focus in it; the next leave finds it empty.
    entryChanged_ = !taken;
    return taken;
}

bool dlgSltJZDesk::entryLeft()
{
    if (entryRefused_) {
        // The press that left the box was refused: the button does not act.
        entryRefused_ = false;
        return false;
    }
    if (validateEntry()) return true;
    entry_->setFocus();
    return false;
}

DeskClosing dlgSltJZDesk::closing() const
{
    DeskClosing k;
    k.mark = mark_;
    k.mainDesk = DeskCheckoutArgs().DeskNo;
    k.keptOpen = keptOpen();
    k.period = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    k.shiftId = G().ShiftInfo.ShiftId;
    k.operatorNo = G().OperatorNo;
    k.operatorName = G().OperatorName;
    return k;
}

bool dlgSltJZDesk::closeDesks()
{
    // Nothing is left to close when the bill closed its desks in its own transaction.
    ClosingStep at = ClosingStep::Lines;
    try {
        CloseSettledDesks(use_->connection(), closing(), [&at](ClosingStep s) { at = s; });
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(ClosingStepText(at, G().DeskWord) + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, caption());
        return false;
    }
}

void dlgSltJZDesk::finish(const QString& result)
{
    DeskCheckoutArgs().Result = result;
    if (result == QStringLiteral("OK")) accept();
    else reject();
}

void dlgSltJZDesk::cancel()
{
    if (billPosted_) {
        // Never release the desks of a posted bill: close them, or leave them held when that fails.
        closeDesks();
        finish(QStringLiteral("OK"));
        return;
    }
    try {
        checkout_->releaseAll();
    } catch (const DbError& e) {
        ui::MsgBox(checkout_->step() + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, caption());
    }
    finish(QStringLiteral("CANCEL"));
}

void dlgSltJZDesk::commandClick(int index)
{
    if (!checkout_) return;
    if (index == 0) {
        QString main = DeskCheckoutArgs().DeskNo;
        if (SelectDesk(main, QStringLiteral("团队")) != QStringLiteral("ERROR")) refresh();
        return;
    }
    if (index == 2) {
        cancel();
        return;
    }
    if (!billPosted_) {
        bool hasLines = false;
        try {
            hasLines = HasOpenMarkedLines(use_->connection(), mark_);
        } catch (const DbError& e) {
            ui::MsgBox(ClosingStepText(ClosingStep::Lines, G().DeskWord) + kCrLf + e.description(), ui::Buttons::Ok,
                       ui::Icon::Critical, caption());
            cancel();  // every marked row goes back
            return;
        }
        if (!hasLines) {
            if (ui::MsgBox(QStringLiteral("无消费明细，是否取消顾客登记？"), ui::Buttons::YesNo, ui::Icon::Question,
                           QStringLiteral("提示")) != ui::Answer::Yes)
                return;
            // No bill stands behind these desks: a failed closing gives them all back.
            if (closeDesks()) finish(QStringLiteral("OK"));
            else cancel();
            return;
        }
        CheckoutBillArgs bill;
        bill.Period = GetAisSetting(QStringLiteral("FCurrPeriod")).toString();
        bill.DeskMark = QString::number(mark_);
        bill.MainDesk = DeskCheckoutArgs().DeskNo;
        bill.Closing = closing();
        bill.Parent = this;
        if (CheckoutBillHook()(bill) != QStringLiteral("OK")) return;  // the selection stays for another try
        billPosted_ = true;
    }
    if (closeDesks()) finish(QStringLiteral("OK"));
}

bool dlgSltJZDesk::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::KeypadModifier && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            QCoreApplication::processEvents();
            commandClick(key->key() == Qt::Key_Plus ? 1 : 0);
            return true;
        }
        if (watched == entry_) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return validateEntry(), true;
            const QString t = key->text();
            if (t == QStringLiteral("+") || t == QStringLiteral("-") || t == QStringLiteral("*") || t == QStringLiteral("/"))
                return true;
        }
    }
    if (watched == entry_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the box takes what was typed; a refusal keeps the focus in it.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && !validateEntry()) {
            entryRefused_ = true;
            QTimer::singleShot(0, entry_, [this] {
                entry_->setFocus();
                entryRefused_ = false;
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgSltJZDesk::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Plus) return commandClick(1);
        if (event->key() == Qt::Key_Minus) return commandClick(0);
    }
    if (event->key() == Qt::Key_Escape) return commandClick(2);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // no default button
    QDialog::keyPressEvent(event);
}

void dlgSltJZDesk::showEvent(QShowEvent* event)
{
    // The size at the first showing is the least the window may take.
    if (!shownOnce_) setMinimumSize(size());
    shownOnce_ = true;
    QDialog::showEvent(event);
}

void dlgSltJZDesk::closeEvent(QCloseEvent* event)
{
    if (DeskCheckoutArgs().Result.isEmpty() && checkout_) cancel();
    QDialog::closeEvent(event);
}

void dlgSltJZDesk::reject()
{
    if (DeskCheckoutArgs().Result.isEmpty() && checkout_) return cancel();  // cancel() ends the dialog
    QDialog::reject();
}

// ---- The board's commands ------------------------------------------------------------------------

namespace {

void CheckoutTag(FrmPos& board, const QString& tag)
{
    DeskCheckoutArgs() = {QString(), tag};
    dlgSltJZDesk dialog(&board);
    dialog.load();
    if (!ui::OpenFormModal(dialog, DeskCheckoutArgs().Result)) return;
    if (DeskCheckoutArgs().Result == QStringLiteral("OK")) board.refreshAfterCommand('B', DeskCheckoutArgs().DeskNo);
    // The board takes the keys again, whichever window the system activated as the forms closed
    // (another program's, say), so that End, F3 and the rest work without a click.
    board.raise();
    board.activateWindow();
}

} // namespace

void OpenDeskCheckout(FrmPos& board)
{
    const QString tag = AskDeskNumber(board, {});
    if (tag == u"CANCEL") return;
    if (tag == u"FAIL") {
        ui::MsgBox(QStringLiteral("指定") + G().DeskWord + QStringLiteral("号码不存在！\r\n"), ui::Buttons::Ok, ui::Icon::Critical,
                   G().ProductName);
        return;
    }
    CheckoutTag(board, tag);
}

void OpenShiftHandover(FrmPos& board)
{
    if (OpenShiftHandoverForm(QStringLiteral("开单"), {}) == QStringLiteral("OK")) board.close();
}

void RegisterCheckoutCommands()
{
    RegisterBoardCommand(QStringLiteral("结帐"), OpenDeskCheckout);
    RegisterBoardCommand(MenuCommandKey(QStringLiteral("结帐"), QStringLiteral("顾客结帐")), OpenDeskCheckout);
    RegisterBoardCommand(QStringLiteral("交班"), OpenShiftHandover);
    RegisterBoardCommand(DeskPopupKey(5), [](FrmPos& board) { CheckoutTag(board, board.selectedTag()); });
}

} // namespace salon
