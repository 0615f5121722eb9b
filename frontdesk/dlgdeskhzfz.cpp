#include "dlgdeskhzfz.h"

#include "lookups.h"

#include "aisconnection.h"
#include "deskhold.h"
#include "entryfields.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "shift.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace salon {

DeskGroupArgsRecord& DeskGroupArgs()
{
    static DeskGroupArgsRecord args;
    return args;
}

namespace {

// The candidate list's columns: the mark of this dialog's picks, then the row as read.
enum CandidateColumn { CandPicked = 0, CandMark, CandTag, CandName, CandSex, CandLock, CandProperty, CandNote, CandidateColumns };
// The chosen list's: an empty first column, then the tag, its name and its property.
enum ChosenColumn { ChosenTag = 1, ChosenName, ChosenProperty, ChosenColumns };

// Places and sizes at design, in twips (15 to a pixel).
constexpr int kStripLeft = 60, kStripTop = 60;  // the tab strip's corner
constexpr int kListLeft = 180, kListTop = 900;   // the candidate list's left and top
constexpr int kCaptionTop = 600;                 // the chosen list's caption
constexpr int kChosenWidth = 3000;
constexpr int kPanelWidth = 1800, kPanelHeight = 1320;
constexpr int kEntryFrameWidth = 1800, kEntryFrameHeight = 1500;
constexpr int kRefreshTop = 4200;

} // namespace

DlgDeskHZFZ::DlgDeskHZFZ(QWidget* parent)
    : QDialog(parent),
      refusals_(RefusedClickFilter::CheckAt::Leave,
                // Once the dialog has given its result (OK or cancel) it takes no number any more:
                // the focus it loses as it closes would claim the typed tag for a finished mark.
                // Only a move to another control of the dialog leaves the number: another window or
                // the entry's context menu takes nothing.
                [this](QWidget*, QWidget*, Qt::FocusReason) { return !DeskGroupArgs().Result.isEmpty() || CommitTagEntry(); })
{
    setObjectName(QStringLiteral("dlgDeskHZFZ"));
    setWindowTitle(QStringLiteral("合组/分组"));
    DeskGroupArgs().Result.clear();
    if (!load()) DeskGroupArgs().Result = QStringLiteral("ERROR");
}

DlgDeskHZFZ::~DlgDeskHZFZ()
{
    if (DeskGroupArgs().Result.isEmpty()) reject();
    use_.reset();  // the use of the shared connection ends with the dialog
}

bool DlgDeskHZFZ::load()
{
    const QString d = G().DeskWord;
    const QString mode = DeskGroupArgs().Mode;
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        ui::MsgBox(QStringLiteral("打开帐套数据库失败！\r\n") + use_->error(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        return false;
    }
    if (!HasRight(QStringLiteral("JRTD"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(QStringLiteral("合组/分组")) + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        return false;
    }
    setWindowTitle(mode);
    mark_ = DeskHold::NewDialogMark();
    Connection& c = use_->connection();
    if (mode == u"分组") {
        // A tag that cannot be read stops the dialog with its reason, never with a made-up mark.
        const QString tag = DeskGroupArgs().DeskNo.trimmed();
        QString refusal;
        QString title = mode;  // a refusal of the tag; a failure to read it is the selection's
        if (tag.isEmpty()) refusal = QStringLiteral("没有指定") + d + QStringLiteral("号码！");  // nothing read
        else try {
            Recordset r = c.query(QStringLiteral("SELECT 并单标识, 锁定, 标记, 属性, 状态 FROM MMDesk WHERE 台号 = ?"), {tag});
            if (r.isEmpty()) refusal = d + QStringLiteral("号码“") + tag + QStringLiteral("”不存在！");
            else if (r.text(QStringLiteral("锁定")) == kDeskLockWord)
                refusal = QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”当前已经被其它用户‘锁定’！");
            else if (r.text(QStringLiteral("属性")) == u"房间")
                refusal = QStringLiteral("指定号码“") + tag + QStringLiteral("”为‘房间’！");
            else if (r.text(QStringLiteral("状态")) == u"空闲")
                refusal = QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”当前的状态为‘空闲’！");
            else groupToSplit_ = r.text(QStringLiteral("并单标识"));
        } catch (const DbError& e) {
            refusal = QStringLiteral("读取") + d + QStringLiteral("信息失败！\r\n") + e.description();
            title = QStringLiteral("合组/分组 - 选择") + d;
        }
        if (refusal.isEmpty() && groupToSplit_.isEmpty()) refusal = QStringLiteral("选定") + d + QStringLiteral("没有同组成员");
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, title);
            return false;
        }
    }

    // The tab strip lies under every other control: the lists and the panel stand inside it.
    strip_ = new QTabWidget(this);
    strip_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_ = strip_->tabBar();
    tabs_->setExpanding(false);
    const auto addTab = [this](const QString& caption, const QString& key) { tabs_->setTabData(strip_->addTab(new QWidget, caption), key); };
    addTab((mode == u"分组" ? QStringLiteral("指定组全部") : QStringLiteral("全部")) + d, QStringLiteral("%全部%"));
    if (mode != u"分组") {
        // The rows come with the query: a failure is the opening of the table.
        try {
            for (const QString& property : DeskProperties(c)) addTab(property, property);
        } catch (const DbError& e) {
            ui::MsgBox(QStringLiteral("打开") + d + QStringLiteral("属性表失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical,
                       mode);
            return false;
        }
    }
    SetupCandidateGrid();
    SetupChosenGrid();
    connect(candidates_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < 0 || row >= candidates_->rowCount() || !candidates_->item(row, CandTag)) return;  // the empty row holds no tag
        toggle(candidates_->item(row, CandTag)->text());
    });
    connect(chosen_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < 0 || row >= chosenCount_) return;
        toggle(chosen_->item(row, ChosenTag)->text());
    });
    // The borderless frame of the number and its two buttons.
    entryFrame_ = new QFrame(this);
    entryFrame_->setObjectName(QStringLiteral("EntryFrame"));
    entryFrame_->resize(TwipsToPixels(kEntryFrameWidth), TwipsToPixels(kEntryFrameHeight));
    auto* numberCaption = new QLabel(d + QStringLiteral("号码："), entryFrame_);
    numberCaption->setObjectName(QStringLiteral("Labtmp_7"));
    numberCaption->setGeometry(0, 0, entryFrame_->width(), 20);
    entry_ = new QLineEdit(entryFrame_);
    entry_->setGeometry(0, 22, entryFrame_->width(), 30);
    entry_->setObjectName(QStringLiteral("txtField_0"));
    entry_->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    InstallEntryField(entry_, QString(), QString(), 4);  // a text of at most four bytes, its key filter and highlight
    connect(entry_, &QLineEdit::returnPressed, this, [this] { CommitTagEntry(); });
    connect(entry_, &QLineEdit::textChanged, this, [this] { entryChanged_ = true; });
    refusals_.watchBox(entry_);
    const int buttonWidth = (entryFrame_->width() - 4) / 2;
    auto* ok = new QPushButton(QStringLiteral("确定+"), entryFrame_);
    ok->setGeometry(0, 62, buttonWidth, 30);
    ok->setObjectName(QStringLiteral("Cmd_0"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), entryFrame_);
    cancel->setGeometry(entryFrame_->width() - buttonWidth, 62, buttonWidth, 30);
    cancel->setObjectName(QStringLiteral("Cmd_1"));
    refresh_ = new QPushButton(QStringLiteral("刷新"), this);
    refresh_->setObjectName(QStringLiteral("CmdRefresh"));
    refresh_->setToolTip(QStringLiteral("刷新网格数据"));
    refresh_->resize(buttonWidth, 30);
    for (QPushButton* b : {ok, cancel, refresh_}) b->setAutoDefault(false);
    // A refused number keeps the focus: the click that would have left it, on any control that
    // takes the focus, does not happen. A tab takes the focus from a click as the other controls do.
    tabs_->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(refresh_), candidates_->viewport(),
                       chosen_->viewport(), static_cast<QWidget*>(tabs_)})
        refusals_.watchClicks(w);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A tag typed and not yet taken is taken first; one refused as the click took the focus
        // keeps the dialog open (that click is held back), and the next click goes on.
        if (entryChanged_ && !CommitTagEntry()) return;
        pressOk();
    });
    connect(cancel, &QPushButton::clicked, this, &DlgDeskHZFZ::reject);
    connect(refresh_, &QPushButton::clicked, this, &DlgDeskHZFZ::RefreshCandidates);

    // The counts panel: the desk's state in head counts.
    auto* countsPanel = new QFrame(this);
    countsPanel->setObjectName(QStringLiteral("PicSts"));
    countsPanel->resize(TwipsToPixels(kPanelWidth), TwipsToPixels(kPanelHeight));
    countsPanel->setFrameShape(QFrame::StyledPanel);
    auto* cl = new QGridLayout(countsPanel);
    auto* countsTitle = new QLabel(d + QStringLiteral("状态"), countsPanel);
    countsTitle->setObjectName(QStringLiteral("Labtmp_0"));
    QPalette red = countsTitle->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    countsTitle->setPalette(red);
    QFont bold = countsTitle->font();
    bold.setBold(true);
    countsTitle->setFont(bold);
    cl->addWidget(countsTitle, 0, 0, 1, 2);
    const char* countCaptions[] = {"顾客总数：", "选择人数："};
    for (int i = 0; i < 2; ++i) {
        auto* countCaption = new QLabel(QString::fromUtf8(countCaptions[i]), countsPanel);
        countCaption->setObjectName(QStringLiteral("Labtmp_%1").arg(i + 1));
        cl->addWidget(countCaption, i + 1, 0);
        counts_[i] = new QLabel(QStringLiteral("0"), countsPanel);
        counts_[i]->setObjectName(QStringLiteral("LabZSts_%1").arg(i));
        QPalette blue = counts_[i]->palette();
        blue.setColor(QPalette::WindowText, fromBgr(0xC00000));
        counts_[i]->setPalette(blue);
        cl->addWidget(counts_[i], i + 1, 1);
    }

    panel_ = countsPanel;
    caption_ = new QLabel(QStringLiteral("选择的") + d + QStringLiteral("："), this);
    caption_->setObjectName(QStringLiteral("txtField_1"));
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPointSizeF(10.5);
    captionFont.setBold(true);
    caption_->setFont(captionFont);
    caption_->setPalette(red);
    resize(680, 419);  // 10200 × 6285 twips
    placeControls();
    RefreshGroupCounts();
    if (!LoadCandidateTags(QStringLiteral("%全部%"))) return false;
    // A tab shows its own candidates; the tab shown again reloads nothing.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        const QString key = tabs_->tabData(index).toString();
        if (key == tabKey_) return;
        LoadCandidateTags(key);
    });
    // The dialog sees every key before its controls: the keypad's + is OK wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    entry_->setFocus();
    return true;
}

namespace {

// "FCardLen" − 4 blanks after the tag's heading, none for a length of 4 or less.
QString TagBlanks() { return QString(std::max(0, int(variantInteger(GetAisSetting(QStringLiteral("FCardLen")))) - 4), u' '); }

// Each column as wide as its heading with its blanks.
int HeadingWidth(const QTableWidget* grid, const QString& heading) { return grid->fontMetrics().horizontalAdvance(heading) + 12; }

void SetupList(QTableWidget* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
}

} // namespace

void DlgDeskHZFZ::SetupCandidateGrid()
{
    candidates_ = new QTableWidget(0, CandidateColumns, this);
    candidates_->setObjectName(QStringLiteral("HFG"));
    candidates_->setHorizontalHeaderLabels({QStringLiteral(">选择"), QStringLiteral("标记"), QStringLiteral("顾客"), QStringLiteral("名称"),
                                            QStringLiteral("性别"), QStringLiteral("锁定"), QStringLiteral("属性"), QStringLiteral("备注")});
    candidates_->setColumnHidden(CandMark, true);
    SetupList(candidates_);
    // The mark column 600 twips.
    const QStringList headings{{}, {}, QStringLiteral("顾客") + TagBlanks(), QStringLiteral("名称      "), QStringLiteral("性别"),
                               QStringLiteral("锁定"), QStringLiteral("属性    "), QStringLiteral("备注    ")};
    candidates_->setColumnWidth(CandPicked, 40);
    for (int col = CandTag; col < CandidateColumns; ++col) candidates_->setColumnWidth(col, HeadingWidth(candidates_, headings[col]));
}

void DlgDeskHZFZ::SetupChosenGrid()
{
    chosen_ = new QTableWidget(1, ChosenColumns, this);  // one empty row until a tag is chosen
    chosen_->setObjectName(QStringLiteral("HFG2"));
    chosen_->setHorizontalHeaderLabels({QStringLiteral(">>>"), QStringLiteral("顾客"), QStringLiteral("名称"), QStringLiteral("属性")});
    SetupList(chosen_);
    chosenCount_ = 0;
    const QStringList headings{QStringLiteral(" "), QStringLiteral("顾客") + TagBlanks(), QStringLiteral("名称          "), QStringLiteral("属性")};
    for (int col = 0; col < ChosenColumns; ++col) chosen_->setColumnWidth(col, HeadingWidth(chosen_, headings[col]));
}

bool DlgDeskHZFZ::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
            pressOk();
            return true;
        }
        // The number takes no operator keys (the keypad's among them).
        const QString t = k->text();
        if (watched == entry_ && (t == u"*" || t == u"+" || t == u"-" || t == u"/")) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DlgDeskHZFZ::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) return pressOk();
    QDialog::keyPressEvent(event);
}

bool DlgDeskHZFZ::LoadCandidateTags(const QString& key)
{
    tabKey_ = key.trimmed();
    // The query of the list runs under the step named last: the closing of the list shown before,
    // or at loading the reading of the property table (mode "合组"; in mode "分组" the reading of the
    // board's tag left no step named).
    const QString context = candidatesOpen_ ? QStringLiteral("关闭表失败！")
                            : DeskGroupArgs().Mode == u"分组" ? QString()
                                                               : QStringLiteral("读取") + G().DeskWord + QStringLiteral("属性表失败！");
    try {
        reloadCandidates();
        candidatesOpen_ = true;
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(context + QStringLiteral("\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    }
    // Shown, the dialog unloads itself, which frees what it holds; still loading, it is not shown.
    if (isVisible()) reject();
    return false;
}

void DlgDeskHZFZ::RefreshCandidates()
{
    try {
        reloadCandidates();
    } catch (const DbError&) {
        // The list keeps what it showed; the next refresh tries again.
    }
    RefreshGroupCounts();
}

void DlgDeskHZFZ::RefreshGroupCounts()
{
    try {
        const DialogDeskCounts counts = CountDialogDesks(use_->connection(), mark_);
        counts_[0]->setText(QString::number(counts.all));
        counts_[1]->setText(QString::number(counts.held));
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("获取统计数字出错！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    }
}

void DlgDeskHZFZ::placeControls()
{
    // The strip keeps its corner and fills the window less its left margin on the right and 150
    // below; the panel stands 100 inside its right edge, the chosen list 200 left of the panel and
    // down to 50 above the strip's bottom, the candidates from their left to 400 before the chosen
    // list's left position; the frame centred 200 under the panel, the refresh button at its left.
    const int left = TwipsToPixels(kStripLeft), top = TwipsToPixels(kStripTop);
    strip_->setGeometry(left, top, width() - 2 * left, height() - top - TwipsToPixels(150));
    const int right = strip_->x() + strip_->width(), bottom = strip_->y() + strip_->height();
    const int listTop = TwipsToPixels(kListTop), listHeight = std::max(0, bottom - TwipsToPixels(50) - listTop);
    panel_->move(right - TwipsToPixels(100) - panel_->width(), listTop);
    chosen_->setGeometry(panel_->x() - TwipsToPixels(200) - TwipsToPixels(kChosenWidth), listTop, TwipsToPixels(kChosenWidth), listHeight);
    caption_->setGeometry(chosen_->x(), TwipsToPixels(kCaptionTop), chosen_->width(), listTop - TwipsToPixels(kCaptionTop));
    candidates_->setGeometry(TwipsToPixels(kListLeft), listTop, std::max(0, chosen_->x() - TwipsToPixels(400)), listHeight);
    entryFrame_->move(panel_->x() + (panel_->width() - entryFrame_->width()) / 2, panel_->y() + panel_->height() + TwipsToPixels(200));
    refresh_->move(entryFrame_->x(), TwipsToPixels(kRefreshTop));
}

void DlgDeskHZFZ::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized() && strip_) placeControls();
}

void DlgDeskHZFZ::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (minimumSize() == QSize(0, 0)) setMinimumSize(size());  // never smaller than at first showing
}

void DlgDeskHZFZ::reloadCandidates()
{
    Connection& c = use_->connection();
    const bool everyTag = tabKey_ == u"%全部%";
    const bool split = everyTag && DeskGroupArgs().Mode == u"分组";
    QString where;
    QVariantList binds;
    if (split) where = QStringLiteral(" WHERE 并单标识 = ?"), binds = {groupToSplit_};
    else if (!everyTag) where = QStringLiteral(" WHERE 属性 = ?"), binds = {tabKey_};
    Recordset r = c.query(QStringLiteral("SELECT 标记, 台号, 名称, 性别, 锁定, 属性, 备注 FROM MMDesk") + where + QStringLiteral(" ORDER BY 台号"),
                          binds);
    const int top = candidates_->verticalScrollBar()->value();
    candidates_->setUpdatesEnabled(false);
    // No rows: the heading and one empty row.
    candidates_->clearContents();
    candidates_->setRowCount(std::max(1, r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        const bool mine = variantInteger(r.at(i, QStringLiteral("标记"))) == mark_;
        QStringList cells{mine ? QStringLiteral("※") : QString()};
        for (int k = 0; k < r.columnCount(); ++k) cells << variantText(r.at(i, k));
        for (int k = 0; k < cells.size(); ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            if (k == CandPicked || k == CandSex || k == CandLock || k == CandProperty) item->setTextAlignment(Qt::AlignCenter);
            candidates_->setItem(i, k, item);
        }
    }
    candidates_->verticalScrollBar()->setValue(top);
    candidates_->setUpdatesEnabled(true);
}

void DlgDeskHZFZ::showChosen(const Recordset& row, bool add)
{
    const QString tag = row.text(QStringLiteral("台号"));
    int at = -1;
    for (int i = 0; i < chosenCount_; ++i)
        if (chosen_->item(i, ChosenTag) && chosen_->item(i, ChosenTag)->text() == tag) at = i;
    if (add) {
        if (at >= 0) return;  // chosen already: no second row
        if (chosenCount_ >= chosen_->rowCount()) chosen_->insertRow(chosen_->rowCount());
        const QStringList cells{QString(), tag, row.text(QStringLiteral("名称")), row.text(QStringLiteral("属性"))};
        for (int k = 0; k < cells.size(); ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            if (k == 0 || k == ChosenName) item->setTextAlignment(Qt::AlignCenter);
            chosen_->setItem(chosenCount_, k, item);
        }
        ++chosenCount_;
        return;
    }
    if (at < 0) return;
    if (chosenCount_ == 1) {
        for (int k = 0; k < ChosenColumns; ++k) delete chosen_->takeItem(at, k);  // the one empty row stays
    } else {
        chosen_->removeRow(at);
    }
    --chosenCount_;
}

bool DlgDeskHZFZ::toggle(const QString& typed)
{
    const bool done = SelectGroupTag(typed, false);
    RefreshCandidates();  // whatever the result: the list shows what others hold now
    return done;
}

bool DlgDeskHZFZ::SelectGroupTag(const QString& typed, bool choose)
{
    const QString tag = typed.trimmed();
    Connection& c = use_->connection();
    const QString title = QStringLiteral("合组/分组 - 选择") + G().DeskWord;
    const auto refuse = [&](const QString& text) {
        ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, title);
        return false;
    };
    QString context = QStringLiteral("读取") + G().DeskWord + QStringLiteral("信息失败！");
    try {
        // Held for this dialog already: a toggle gives it back, a choice keeps it.
        const Recordset held = c.query(QStringLiteral("SELECT 台号, 名称, 属性, 状态, 锁定, 标记 FROM MMDesk WHERE 台号 = ?"), {tag});
        const bool mine = !held.isEmpty() && held.text(QStringLiteral("锁定")) == kDeskLockWord &&
                          variantInteger(held.value(QStringLiteral("标记"))) == mark_;
        context = QStringLiteral("合组/分组并发操作时锁定记录失败，请重新开台！");
        if (mine && !choose) {
            // Given back only after the same checks as a pick: a room or a free tag stays held.
            if (const QString refusal = GroupTagRefusal(held, G().DeskWord, tag, mark_); !refusal.isEmpty())
                return refuse(refusal + QStringLiteral("\r\n"));
            showChosen(held, false);
            // The row changed since it was read: the write is lost, and told so.
            if (!DeskHold(c).releaseForDialog(held.text(QStringLiteral("台号")), mark_)) throw DbError(kDeskChangedElsewhere);
        } else {
            if (const QString refusal = PickGroupTag(c, G().DeskWord, tag, mark_); !refusal.isEmpty())
                return refuse(refusal + QStringLiteral("\r\n"));
            showChosen(c.query(QStringLiteral("SELECT 台号, 名称, 属性 FROM MMDesk WHERE 台号 = ?"), {tag}), true);
        }
    } catch (const DbError& e) {
        return refuse(context + QStringLiteral("\r\n") + e.description());
    }
    return true;
}

bool DlgDeskHZFZ::CommitTagEntry()
{
    if (!entryChanged_) return true;
    entryChanged_ = false;  // a box raised here takes the focus: no second commit
    const QString tag = entry_->text().trimmed();
    const bool ok = tag.isEmpty() || SelectGroupTag(tag, true);  // a chosen tag typed again stays chosen
    if (ok && !tag.isEmpty()) RefreshCandidates();
    entry_->clear();
    entryChanged_ = !ok;  // a refused number counts as changed still
    return ok;
}

void DlgDeskHZFZ::pressOk()
{
    const QString mode = DeskGroupArgs().Mode;
    const QString groupMark = mode == u"合组" ? NewShiftId() : QString(QStringLiteral(""));
    try {
        const int changed = FinishGrouping(use_->connection(), mark_, groupMark);
        DeskGroupArgs().Changed = QString::number(changed);
        DeskGroupArgs().GroupId = groupMark;
        DeskGroupArgs().Result = QStringLiteral("OK");
        accept();
    } catch (const DbError& e) {
        ui::MsgBox(mode + QStringLiteral("状态失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, mode);
    }
}

void DlgDeskHZFZ::reject()
{
    if (DeskGroupArgs().Result == u"ERROR" || DeskGroupArgs().Result == u"OK") return QDialog::reject();
    try {
        DeskHold(use_->connection()).releaseAllForDialog(mark_);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("更新") + G().DeskWord + QStringLiteral("信息表失败，请稍后再重新操作。\r\n") + e.description(),
                   ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        return;
    }
    DeskGroupArgs().Result = QStringLiteral("CANCEL");
    QDialog::reject();
}

} // namespace salon
