#include "dlgset.h"
#include "saveoutcomereply.h"

#include "globals.h"
#include "kindcatalogue.h"
#include "params.h"
#include "recorddialogargs.h"
#include "settings.h"
#include "uiseam.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <algorithm>

namespace salon {

namespace {

const QString kPick = QStringLiteral("获取编码");
const QString kAddMode = QStringLiteral("增加");
const QString kDesignCaption = QStringLiteral("票据字管理");
constexpr int kTwips = 15;

int px(int twips) { return twips / kTwips; }

} // namespace

dlgSet::dlgSet(MasterListArgs& args, QWidget* parent) : ListWindow(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgSet"));
    setWindowTitle(kDesignCaption);
    // A window of rows: it may be resized, so it has a maximise button (and keeps its resize handle).
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMaximizeButtonHint);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setAutoFillBackground(true);
    // The list's label stands in the tab row, where the tab strip covers it.
    label_ = new QLabel(QStringLiteral("项目列表："), this);
    label_->setObjectName(QStringLiteral("Lab_0"));
    tabBody_ = new TabStripBody(tabs_, this);
    label_->lower();
    grid_ = new ListGrid(this);
    counts_ = new QTableWidget(this);
    counts_->setObjectName(QStringLiteral("HFG_TJ"));
    counts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    counts_->verticalHeader()->hide();
    counts_->verticalHeader()->setMinimumSectionSize(1);  // the row before the total is a thin one
    counts_->setFrameShape(QFrame::NoFrame);
    counts_->hide();
    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto button = [](QWidget* parent, const char* name, const char* caption, int left, int top) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(px(left), px(top), px(1215), px(315));
        return b;
    };
    cmdRefresh_ = button(this, "CmdRefresh", "刷新", 4095, 30);
    cmdRefresh_->setToolTip(QStringLiteral("刷新网格数据"));
    cmdClose_ = button(frame_, "cmdClose", "关闭", 0, 0);
    cmdAdd_ = button(frame_, "CmdAdd", "增加...", 0, 750);
    cmdEdit_ = button(frame_, "cmdEdit", "修改...", 0, 1215);
    cmdDel_ = button(frame_, "CmdDel", "删除", 0, 1680);
    cmdPrint_ = button(frame_, "cmdPrint", "打印", 15, 2115);
    // Where the window first stands; every resize places them again.
    tabs_->setGeometry(px(105), px(90), px(5400), tabs_->sizeHint().height());
    label_->move(px(135), px(210));
    label_->adjustSize();
    grid_->setGeometry(px(225), px(510), px(3750), px(2760));
    counts_->setGeometry(px(2445), px(2175), px(1560), px(1065));
    frame_->setGeometry(px(4080), px(480), px(1275), px(2475));

    connect(cmdRefresh_, &QPushButton::clicked, this, &dlgSet::Refresh);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { closeWith(true); });
    connect(cmdAdd_, &QPushButton::clicked, this, &dlgSet::Add);
    connect(cmdEdit_, &QPushButton::clicked, this, &dlgSet::Edit);
    connect(cmdDel_, &QPushButton::clicked, this, &dlgSet::Delete);
    connect(cmdPrint_, &QPushButton::clicked, this, &dlgSet::Print);
    connect(grid_, &ListGrid::deletePressed, this, [this] {
        if (grid_->isDataRow(grid_->currentRow()))
            Delete();
    });
    connect(grid_, &ListGrid::enterPressed, this, [this] {
        if (grid_->isDataRow(grid_->currentRow()))
            closeWith(true);
    });
    // A picker closes on a double-click wherever it falls in the grid, the heading too (a row that
    // holds no data hands back "").
    const auto doubleClicked = [this] {
        if (mode_.trimmed() == kPick)
            closeWith(true);
        else
            Edit();
    };
    connect(grid_, &ListGrid::gridDoubleClicked, this, doubleClicked);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        const QString key = tabs_->tabData(index).toStringList().value(0);
        if (key.isEmpty() || key == tabs_->property("shown").toString())
            return;
        tabs_->setProperty("shown", key);
        applyKind(tabs_->tabData(index).toStringList().value(1));
    });

    // Loading.
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        fail(QStringLiteral("打开帐套数据库失败！\r\n") + use_->error());
        return;
    }
    mode_ = args_.Mode;
    args_.Result.clear();
    args_.Kind = args_.Kind.toUpper();
    resize(px(5780), px(3870));
    context_.pick1 = args_.Pick1;
    context_.pick2 = args_.Pick2;
    context_.deskWord = G().DeskWord;
    context_.today = QDate::currentDate().toString(Qt::ISODate);
    const QString span =
        GetParamLine(GetAisSetting(QStringLiteral("FPARAS")).toString(), QStringLiteral("生日提醒天数"), QStringLiteral("0"));
    try {
        // Any span below zero, a fraction of a day as well, lists nobody.
        const Decimal days = NumberFieldValue(span);
        context_.birthdayDays = days < Decimal() ? -1 : int(std::min<int64_t>(days.truncated(), 366));
    } catch (const DecimalRangeError&) {
        // A span beyond every number kept reaches past the year's end, as does any over a year.
        context_.birthdayDays = span.trimmed().startsWith(u'-') ? -1 : 366;
    }

    // The word's own opening (rights, tabs, access, size), when the catalogue opens it in this window.
    const QString w = args_.Kind;
    const KindRow* row = FindKindRow(w);
    if (row && row->window != ListWindowKind::Master)
        row = nullptr;
    QVector<std::pair<QString, QString>> tabList;  // caption, kind
    if (row && !row->rights.isEmpty() &&
        std::none_of(row->rights.begin(), row->rights.end(), [](const QString& r) { return HasRight(r, G().OperatorRights); })) {
        fail(NoRightText(row->rightName));
        return;
    }
    if (row) {
        access_ = row->access;
        if (row->width > 0)
            resize(px(row->width), px(row->height));
        if (row->visibleRows > 0)
            rows_ = row->visibleRows;
        for (const KindTab& tab : row->tabs)
            tabList.append({tab.caption, tab.word});
        countQuery_ = row->countQuery;
        staffTitle_ = row->title;
    }
    if (tabList.isEmpty())
        tabList.append({QStringLiteral("无"), w});
    if (!countQuery_.isEmpty()) {
        counts_->show();
        RefreshCountTable();
    }
    tabs_->blockSignals(true);
    for (int i = 0; i < tabList.size(); ++i) {
        tabs_->addTab(tabList[i].first);
        tabs_->setTabData(i, QStringList{QStringLiteral("Group%1").arg(i + 1), tabList[i].second});
    }
    tabs_->blockSignals(false);
    tabs_->setCurrentIndex(0);
    tabs_->setProperty("shown", QStringLiteral("Group1"));
    applyKind(tabList[0].second);
    if (args_.Result.contains(u"ERROR"))
        return;

    if (mode_ == kAddMode) {
        Add();
        fail(QString());
        return;
    }
    if (mode_ == u"修改") {
        Edit();
    } else if (mode_ == kPick) {
        cmdClose_->setText(QStringLiteral("确定"));
        appendResult(QStringLiteral("CANCEL"));
        const int row = grid_->findRow(args_.Pick1, 1);
        if (row >= 0)
            grid_->selectRecord(row);
        else
            grid_->setCurrentCell(-1, -1);
    }
    if (access_ == u"浏览")
        for (QPushButton* b : {cmdAdd_, cmdEdit_, cmdDel_, cmdPrint_})
            b->setEnabled(false);
    loading_ = false;
}

dlgSet::~dlgSet()
{
    done(QDialog::Rejected);
}

bool dlgSet::fail(const QString& text)
{
    if (!text.isEmpty())
        ui::MsgBox(text + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    args_.Result += QStringLiteral("ERROR");
    return false;
}

void dlgSet::appendResult(const QString& word)
{
    if (word == u"CANCEL" || word == u"OK" || !args_.Result.contains(word))
        args_.Result += word;
}

void dlgSet::applyKind(const QString& word)
{
    const int fitting = grid_->visibleRows();  // as the grid counted them at its last resize
    grid_->unbind();  // nothing of the kind shown before stays in the grid, whatever follows
    const std::optional<MasterKind> found = FindMasterKind(word, context_);
    args_.Kind = word.toUpper();
    QString text, description;  // the step's text; the database's reason
    bool refused = false;
    if (!found) {
        text = QStringLiteral("指定数据表不存在！");
        refused = true;
    } else if (!found->right.isEmpty() && !found->employee && !HasRight(found->right, G().OperatorRights)) {
        text = NoRightText(found->rightName);
        refused = true;
    }
    if (!refused) {
        kind_ = *found;
        if (kind_.employee && !staffTitle_.isEmpty())
            kind_.title = staffTitle_;  // the employee list's tabs are one list, under its title
        query_ = MasterListQuery(kind_, context_, use_->connection().engine());
        // The kind's size and captions come before its list: a list that cannot be read is
        // reported under the kind's caption.
        // A size the kind does not give stays as it was (the small lists only widen the window).
        if (kind_.width > 0 || kind_.height > 0)
            resize(kind_.width > 0 ? px(kind_.width) : width(), kind_.height > 0 ? px(kind_.height) : height());
        if (kind_.visibleRows > 0)
            rows_ = kind_.visibleRows;
        else if (activated_ && fitting > 0)
            rows_ = fitting;  // the rows the window holds now, grown or shrunk since it opened
        placeControls();  // the grid takes the window's new size before its rows are fitted
        setWindowTitle(kind_.windowTitle.isEmpty() ? kind_.title + QStringLiteral("管理") : kind_.windowTitle);
        label_->setText(kind_.listLabel.isEmpty() ? kind_.title + QStringLiteral("列表：") : kind_.listLabel);
        label_->adjustSize();
        if (tabs_->count() > 0 && tabs_->tabText(0) == u"无")
            tabs_->setTabText(0, kind_.title + QStringLiteral("列表"));
        try {
            const Recordset rows = use_->connection().query(query_.sql, query_.binds);
            grid_->bind(rows, kind_.map, rows_);  // the rows fitted to the grid as it stands
        } catch (const DbError& e) {
            text = QStringLiteral("打开") + kind_.title + QStringLiteral("表失败！");
            description = e.description();
            refused = true;
        }
    }
    if (refused) {
        ui::MsgBox(text + QStringLiteral("\r\n") + description, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        if (loading_)
            args_.Result = QStringLiteral("ERROR");
        else
            reject();
        return;
    }

    // Buttons of the kind; an employee kind needs the employee right to change anything.
    const bool employeeRight = HasRight(QStringLiteral("YG"), G().OperatorRights);
    if (kind_.employee) {
        if (employeeRight && access_ != u"浏览")
            access_ = QStringLiteral("更新");
        const bool maySave = employeeRight && access_ != u"浏览";
        // A picker leaves the buttons as they are, unless they would let an operator without the
        // employee right change employees (a browse-only picker has them all off anyway).
        if (mode_ != kPick || (!employeeRight && access_ != u"浏览")) {
            cmdAdd_->setEnabled(kind_.add && maySave);
            cmdDel_->setEnabled(kind_.del && maySave);
            cmdEdit_->setEnabled(true);
            // Without the right the record is only shown; a browse-only list turns every button off
            // afterwards and keeps the kind's caption.
            const bool showOnly = kind_.viewOnly || (!employeeRight && access_ != u"浏览");
            cmdEdit_->setText(showOnly ? QStringLiteral("查看...") : QStringLiteral("修改..."));
        }
    } else {
        if (kind_.maintained)
            access_ = access_ == u"浏览" ? access_ : QStringLiteral("更新");
        cmdAdd_->setEnabled(kind_.add);
        cmdDel_->setEnabled(kind_.del);
        cmdEdit_->setEnabled(kind_.edit);
        cmdPrint_->setEnabled(kind_.print);
        cmdEdit_->setText(kind_.viewOnly ? QStringLiteral("查看...") : QStringLiteral("修改..."));
    }
    for (QPushButton* b : {cmdAdd_, cmdEdit_, cmdDel_, cmdPrint_})
        b->setVisible(!kind_.searchOnly);
    cmdRefresh_->setVisible(!kind_.searchOnly);
    if (kind_.searchOnly)
        frame_->hide();  // a search list closes by Enter, a double click or Esc
}

void dlgSet::RefreshCountTable()
{
    if (countQuery_.isEmpty())
        return;
    try {
        const Recordset rows = use_->connection().query(countQuery_);
        counts_->clear();
        counts_->setColumnCount(2);
        counts_->setHorizontalHeaderLabels({QStringLiteral("工作"), QStringLiteral("数量")});
        // Each column as wide as its heading in the format, trailing blanks included; both headings
        // stand at the left, as the counts under them.
        const QString formats[] = {QStringLiteral("工作      "), QStringLiteral("数量  ")};
        for (int c = 0; c < 2; ++c) {
            counts_->setColumnWidth(c, counts_->fontMetrics().horizontalAdvance(formats[c]) + 6);
            counts_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        counts_->setRowCount(rows.rowCount() + 2);
        Decimal sum;
        for (int r = 0; r < rows.rowCount(); ++r) {
            counts_->setItem(r, 0, new QTableWidgetItem(variantText(rows.at(r, 0))));
            counts_->setItem(r, 1, new QTableWidgetItem(variantText(rows.at(r, 1))));
            sum += Decimal::fromVariant(rows.at(r, 1));
        }
        counts_->setRowHeight(rows.rowCount(), px(80));
        counts_->setItem(rows.rowCount() + 1, 0, new QTableWidgetItem(QStringLiteral("合计")));
        counts_->setItem(rows.rowCount() + 1, 1, new QTableWidgetItem(sum.toString()));
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("获取统计数字出错！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    }
}

void dlgSet::Refresh()
{
    const int first = grid_->rowAt(0);
    try {
        const Recordset rows = use_->connection().query(query_.sql, query_.binds);
        // The count follows the rows read again; the rows keep their height.
        grid_->bind(rows, kind_.map, ListGrid::KeepRows);
    } catch (const DbError&) {
        // Every step of the refresh goes on past its own failure without a word: the grid keeps
        // what it showed.
    }
    if (first >= 0 && first < grid_->rowCount())
        grid_->scrollToItem(grid_->item(first, 1), QAbstractItemView::PositionAtTop);  // column 0 is hidden
    RefreshCountTable();
}

void dlgSet::placeDialog(RecordDialogArgs& a) const
{
    a.Top = QString::number((activated_ ? home_.y() * kTwips : 0) + kind_.dialogTop);
    a.Left = QString::number((activated_ ? home_.x() * kTwips : 0) + kind_.dialogLeft);
}

QStringList dlgSet::keyOf(const QStringList& cells, const QVector<int>& columns) const
{
    QStringList key;
    for (int c : columns)
        key.append(cells.value(c));
    return key;
}

void dlgSet::Add()
{
    if (kind_.table.isEmpty())
        return;
    const int fields = int(kind_.map.size()) - 1;
    RecordDialogArgs& a = RecordDialogArgsRecord();
    const bool atOnce = mode_ == kAddMode;
    for (int i = 0; i < fields; ++i)
        if (!atOnce || i >= 2)
            a.setValue(i, QString());
    while (a.Values.size() > fields)
        a.Values.removeLast();
    placeDialog(a);
    for (;;) {
        a.Mode = kAddMode;
        a.Flag = QStringLiteral("N");
        a.Kind = RecordWordOf(kind_);
        OpenRecordDialog(a, this);
        if (a.Kind == u"CANCEL" || a.Kind == u"ERROR" || a.Kind != u"OK")
            return;
        QStringList cells = QStringList{QStringLiteral("N")} + a.Values.mid(0, fields);
        while (cells.size() < kind_.map.size())
            cells.append(QString());
        if (grid_->findKey(keyOf(cells, kind_.addDupColumns), kind_.addDupColumns) >= 0) {
            ui::MsgBox(kind_.title + QStringLiteral("已经存在!"), ui::Buttons::Ok, ui::Icon::Information,
                       QStringLiteral("提示"));
            a.setValue(0, PreviousCode(a.value(0)));
            continue;
        }
        const SaveResult r = AddMasterRecord(use_->connection(), kind_, cells);
        // A value the table refused gives the dialog again with the code it
        // came with; a key the table already holds, the dialog again as it
        // stands.
        const AfterSave next = TellSaveOutcome(
            r,
            {{SaveOutcome::InvalidDate, ui::Icon::Information, QStringLiteral("提示"), AfterSave::AgainAsTyped},
             {SaveOutcome::InvalidText, ui::Icon::Information, QStringLiteral("提示"), AfterSave::AgainAsTyped},
             {SaveOutcome::Duplicate, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Again}},
            windowTitle());
        if (next == AfterSave::Stop) return;
        if (next != AfterSave::Saved) {
            if (next == AfterSave::AgainAsTyped) a.setValue(0, PreviousCode(a.value(0)));
            continue;
        }
        appendResult(QStringLiteral("UPDATE"));
        appendResult(QStringLiteral("ADD"));
        if (atOnce)
            return;
        grid_->appendRecord(cells);
        RefreshCountTable();
        const QString code = a.value(0);
        for (int i = 0; i < fields; ++i)
            a.setValue(i, i == 0 ? code : QString());
    }
}

void dlgSet::Edit()
{
    const int row = grid_->currentRow();
    if (!cmdEdit_->isEnabled() || !grid_->isDataRow(row))
        return;
    const bool view = cmdEdit_->text() == u"查看...";
    const QStringList oldCells = grid_->cells(row);
    const int fields = int(kind_.map.size()) - 1;
    RecordDialogArgs& a = RecordDialogArgsRecord();
    a.Values = oldCells.mid(1, fields);
    placeDialog(a);
    for (;;) {
        a.Mode = view ? QStringLiteral("浏览") : QStringLiteral("修改");
        a.Kind = RecordWordOf(kind_);
        a.Flag = oldCells.value(0);
        OpenRecordDialog(a, this);
        if (a.Kind != u"OK")
            return;
        QStringList cells = QStringList{oldCells.value(0)} + a.Values.mid(0, fields);
        while (cells.size() < kind_.map.size())
            cells.append(QString());
        const QStringList newKey = keyOf(cells, kind_.editDupColumns);
        const int found = grid_->findKey(newKey, kind_.editDupColumns);
        if (newKey != keyOf(oldCells, kind_.editDupColumns) && found >= 0 && found != row) {
            ui::MsgBox(kind_.title + QStringLiteral("已经存在!"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            continue;
        }
        if (view)
            return;
        const SaveResult r = UpdateMasterRecord(use_->connection(), kind_, oldCells, cells);
        const AfterSave next = TellSaveOutcome(
            r,
            {{SaveOutcome::InvalidDate, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Again},
             {SaveOutcome::InvalidText, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Again},
             {SaveOutcome::Duplicate, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Stop},
             {SaveOutcome::Refused, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Stop}},
            kind_.title + QStringLiteral("设置-修改"));
        if (next == AfterSave::Again) continue;
        if (next == AfterSave::Stop) return;
        appendResult(QStringLiteral("UPDATE"));
        appendResult(QStringLiteral("EDIT"));
        grid_->setCells(row, cells);
        RefreshCountTable();
        return;
    }
}

void dlgSet::Delete()
{
    const int row = grid_->currentRow();
    if (!cmdDel_->isEnabled() || !grid_->isDataRow(row))
        return;
    const QStringList cells = grid_->cells(row);
    if (kind_.deleteChecksReferences && cells.value(0) == u"Y") {
        ui::MsgBox(ReferencedText(kind_), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        return;
    }
    if (!kind_.deleteQuestion.isEmpty()) {
        const QString question = kind_.deleteQuestion.arg(cells.value(2));
        if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("询问")) != ui::Answer::Yes)
            return;
    }
    // The box stands a third across and half down the screen.
    const std::optional<QString> answer = ui::InputBox(QStringLiteral("\r\n请在下面的输入框中输入“Yes”以确定您要删除此") +
                                                           kind_.title + QStringLiteral("设置。"),
                                                       {}, {}, false, QPointF(1.0 / 3, 0.5));
    if (!answer || answer->trimmed().toUpper() != u"YES")
        return;
    const SaveResult r = DeleteMasterRecord(use_->connection(), kind_, cells);
    if (r.outcome == SaveOutcome::Refused) {
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        return;
    }
    if (r.outcome != SaveOutcome::Saved) {
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Critical, kind_.title + QStringLiteral("设置-删除"));
        return;
    }
    appendResult(QStringLiteral("UPDATE"));
    appendResult(QStringLiteral("DEL"));
    grid_->removeRecord(row);
    RefreshCountTable();
}

void dlgSet::Print()
{
    if (kind_.reportId == 0 || !kind_.print)
        return;
    PrintListReport(kind_.reportId, kind_.word, this);
}

void dlgSet::choose() { args_.Result += QStringLiteral("OK"); }

void dlgSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    if (nTop != -1 || nLeft != -1)
        move(nLeft != -1 ? nLeft / kTwips : x(), nTop != -1 ? nTop / kTwips : y());
    home_ = pos();
    setMinimumSize(size());
    placeControls();
    grid_->fitRows(rows_);  // the grid as it shows: styled and laid out
}

void dlgSet::resizeEvent(QResizeEvent* event)
{
    ListWindow::resizeEvent(event);
    placeControls();
}

void dlgSet::placeControls()
{
    // In twips of the window's inside: the tab strip 105 from the sides, 90 from the top and 100
    // from the bottom; the button frame 100 inside its right edge, as wide as the count table when
    // that shows; the grid from 225 to 200 before the frame, down to 50 above the strip's bottom.
    // The grid and the frame stand at 510, or at 663 when the strip is higher than 5000.
    const int inner = width() * kTwips, innerHeight = height() * kTwips;
    const int stripLeft = 105, stripTop = 90, stripWidth = inner - 2 * stripLeft, stripHeight = innerHeight - stripTop - 100;
    const int tabRow = std::max(tabs_->sizeHint().height(), label_->geometry().bottom() + 1 - px(stripTop));
    tabs_->setGeometry(px(stripLeft), px(stripTop), std::max(0, px(stripWidth)), tabRow);
    tabBody_->span(px(stripTop + stripHeight));
    // The frame is as wide as the larger of the count table (1560) and itself (1275).
    const int frameWidth = counts_->isHidden() ? 1275 : 1560;
    // The counts stand under the frame where it stood before this placing.
    if (!counts_->isHidden())
        counts_->move(counts_->x(), frame_->y() + px(2475 + 100));
    const int frameTop = stripHeight > 5000 ? 663 : 510;
    const int frameLeft = stripLeft + stripWidth - frameWidth - 100;
    frame_->setGeometry(px(frameLeft), px(frameTop), px(frameWidth), px(2475));
    const int gridHeight = stripTop + stripHeight - 50 - frameTop;
    grid_->setGeometry(px(225), px(frameTop), std::max(0, px(frameLeft - 225 - 200)), std::max(0, px(gridHeight)));
    if (!counts_->isHidden())
        counts_->setGeometry(px(frameLeft), counts_->y(), px(1560), std::max(0, px(gridHeight - 2475 - 200)));
    cmdRefresh_->move(px(frameLeft), cmdRefresh_->y());
}

void dlgSet::done(int r)
{
    if (!unloaded_) {
        unloaded_ = true;
        // The current row goes back however the window closes, also after a failed load; a row that
        // holds no data gives "".
        const int row = grid_->currentRow();
        const bool pick = grid_->isDataRow(row);
        const QStringList cells = pick ? grid_->cells(row) : QStringList();
        QString* picks[] = {&args_.Pick1, &args_.Pick2, &args_.Pick3, &args_.Pick4};
        for (int i = 0; i < 4; ++i) {
            if (!pick)
                *picks[i] = QString();
            else if (grid_->columnCount() > i + 1)
                *picks[i] = cells.value(i + 1);
        }
    }
    if (use_) {
        use_.reset();
    }
    if (isVisible())
        QDialog::done(r);
    else
        setResult(r);
}

namespace {
void ShowMasterList(MasterListArgs& args, QWidget* parent)
{
    dlgSet window(args, parent);
    if (!args.Result.contains(u"ERROR"))
        ui::ShowModal(window);
}
} // namespace

MasterListArgs& OpenMasterList(const QString& kind, const QString& mode, QWidget* parent)
{
    MasterListArgs& args = MasterListArgsRecord();
    args.Kind = kind;
    args.Mode = mode;
    ShowMasterList(args, parent);
    return args;
}

void RegisterMasterList() { SetMasterListOpener(ShowMasterList); }

} // namespace salon
