#include "dlggoods.h"

#include <utility>

#include "kindcatalogue.h"

#include "lookups.h"

#include "dlggoods_dlg.h"
#include "formutilities.h"
#include "globals.h"
#include "params.h"
#include "recorddialogargs.h"
#include "settings.h"
#include "uiseam.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace salon {

namespace {

// The number columns of every goods list: right-aligned, their numbers as read.
QSet<QString> goodsNumberColumns()
{
    return {QStringLiteral("FSNPRC"), QStringLiteral("FSNPRCCARD"), QStringLiteral("FSNPRCLOW"), QStringLiteral("FINPRC"),
            QStringLiteral("FINPRCTAX"), QStringLiteral("FAVGINPRC"), QStringLiteral("FIAMT"), QStringLiteral("FIAMT0"),
            QStringLiteral("FJSMONEY"), QStringLiteral("FFWSMONEY"), QStringLiteral("FQTY"), QStringLiteral("FQTY0")};
}

// The places of amounts this workstation has read (setting FDecimalJE).
int AmountPlaces() { return GetAisSetting(QStringLiteral("FDecimalJE")).toInt(); }

const QString kPick = QStringLiteral("获取编码");
const QString kDesignCaption = QStringLiteral("商品管理");
constexpr int kTwips = 15;

} // namespace

GoodsListArgs& GoodsListArgsRecord()
{
    static GoodsListArgs args;
    return args;
}

dlgGoods::dlgGoods(GoodsListArgs& args, QWidget* parent) : ListWindow(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgGoods"));
    setWindowTitle(kDesignCaption);
    // A window of rows: it may be resized, so it has a maximise button (and keeps its resize handle).
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMaximizeButtonHint);
    resize(11760 / kTwips, 7200 / kTwips);
    setMinimumSize(size());

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabBody_ = new TabStripBody(tabs_, this);
    tabs_->move(TwipsToPixels(120), TwipsToPixels(135));
    // Every control is placed by its design place in twips (placeControls follows the window's size).
    const auto at = [](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
    };
    // A caption wider in this font than its design place pushes what stands right of it along, and
    // a button is never lower than its caption: the texts stay whole.
    int right = 0;  // where the last control placed in a panel ends
    const auto label = [&right](QWidget* panel, const char* caption, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(caption), panel);
        l->move(std::max(TwipsToPixels(left), right), TwipsToPixels(top));
        l->adjustSize();
        right = l->geometry().right() + 1;
    };
    auto combo = [&](QWidget* panel, const char* name, bool editable, int left, int top) {
        auto* c = new QComboBox(panel);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        if (editable) {
            // The box holds what is typed: no completion to a listed text, nothing added by Enter.
            c->setCompleter(nullptr);
            c->setInsertPolicy(QComboBox::NoInsert);
        }
        at(c, left, top, 2220, 300);
        c->move(std::max(c->x(), right), c->y());
        right = c->geometry().right() + 1;
        return c;
    };
    classPanel_ = new QWidget(this);
    classPanel_->setObjectName(QStringLiteral("Pic_0"));
    at(classPanel_, 3210, 510, 6765, 525);
    label(classPanel_, "大类：", 90, 135);
    cboClass_ = combo(classPanel_, "Cbo_0", true, 600, 75);
    label(classPanel_, "小类：", 2970, 135);
    cboSubClass_ = combo(classPanel_, "Cbo_1", true, 3495, 75);
    auto* cmdGo = new QPushButton(QStringLiteral("筛选>"), classPanel_);
    cmdGo->setObjectName(QStringLiteral("cmdGO"));
    cmdGo->setAutoDefault(false);
    at(cmdGo, 5850, 90, 645, 255);
    cmdGo->setGeometry(std::max(cmdGo->x(), right), cmdGo->y(), cmdGo->width(),
                       std::max(cmdGo->height(), cmdGo->fontMetrics().height() + 4));
    classPanel_->resize(std::max(classPanel_->width(), cmdGo->geometry().right() + 1), classPanel_->height());
    storagePanel_ = new QWidget(this);
    storagePanel_->setObjectName(QStringLiteral("Pic_3"));
    at(storagePanel_, 375, 570, 2760, 375);
    right = 0;
    label(storagePanel_, "仓库：", 0, 75);
    cboStorage_ = combo(storagePanel_, "Cbo_2", false, 525, 0);
    storagePanel_->hide();
    grid_ = new ListGrid(this);
    grid_->installEventFilter(this);
    at(grid_, 270, 1020, 9780, 4200);

    commandBar_ = new QWidget(this);
    commandBar_->setObjectName(QStringLiteral("Pic_2"));
    at(commandBar_, 705, 5400, 8745, 465);
    auto button = [&](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), commandBar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        at(b, left, 60, 1200, 300);
        return b;
    };
    QPushButton* cmdFind = button("CmdFind", "查找", 60);
    cmdAdd_ = button("CmdAdd", "增加...", 1557);
    cmdEdit_ = button("cmdEdit", "修改...", 3054);
    cmdDel_ = button("CmdDel", "删除", 4551);
    QPushButton* cmdPrint = button("cmdPrint", "打印", 6048);
    QPushButton* cmdClose = button("cmdClose", "关闭", 7545);

    connect(cmdFind, &QPushButton::clicked, this, &dlgGoods::Find);
    connect(cmdAdd_, &QPushButton::clicked, this, &dlgGoods::Add);
    connect(cmdEdit_, &QPushButton::clicked, this, &dlgGoods::Edit);
    connect(cmdDel_, &QPushButton::clicked, this, &dlgGoods::Delete);
    connect(cmdPrint, &QPushButton::clicked, this, &dlgGoods::Print);
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeWith(true); });
    connect(cmdGo, &QPushButton::clicked, this, &dlgGoods::Filter);
    // A class chosen from the list fills the sub-class box anew; Enter on a typed class, or leaving
    // the box with it typed, does not.
    connect(cboClass_, &QComboBox::activated, this, [this] { fillSubClasses(); });
    cboClass_->installEventFilter(this);  // it has the keys and the focus of its line edit
    for (QComboBox* box : {cboClass_, cboSubClass_, cboStorage_})
        box->view()->installEventFilter(this);  // Esc closes the window with the list down too
    connect(grid_, &ListGrid::deletePressed, this, &dlgGoods::Delete);
    connect(grid_, &ListGrid::enterPressed, this, [this] {
        if (args_.Command == kPick)
            closeWith(true);
    });
    // A double-click anywhere in the grid, its heading and the blank right of its columns too, acts
    // on the current row.
    connect(grid_, &ListGrid::gridDoubleClicked, this, &dlgGoods::gridDoubleClicked);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        const QString tag = tabs_->tabData(index).toString();
        if (tag.isEmpty() || tag == tabs_->property("shown").toString())
            return;
        tabs_->setProperty("shown", tag);
        applyKind(tag, tabs_->tabText(index));
    });

    // Loading.
    auto fail = [this](const QString& text) {
        if (!text.isEmpty())
            ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        args_.Command = QStringLiteral("ERROR");
    };
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        fail(QStringLiteral("打开帐套数据库失败！\r\n") + use_->error());
        return;
    }
    args_.Command = args_.Command.trimmed().toUpper();
    args_.Kind = args_.Kind.trimmed().toUpper();
    args_.Code = args_.Code.trimmed();
    args_.Name = args_.Name.trimmed();
    args_.StorageNo = args_.StorageNo.trimmed();
    Connection& c = use_->connection();
    QVector<std::pair<QString, QString>> tabList;  // caption, kind
    bool browse = false;
    try {
        cboClass_->addItems(GoodsClasses(c));
        cboClass_->setCurrentIndex(-1);
        cboClass_->setEditText(QString());
        cboStorage_->addItem(QStringLiteral("   |全部仓库"), QString());
        for (const Warehouse& w : Warehouses(c)) cboStorage_->addItem(WarehouseListItem(w), w.no);
        cboStorage_->setCurrentIndex(qMax(0, cboStorage_->findData(args_.StorageNo)));

        const KindRow* row = FindKindRow(args_.Kind);
        if (!row || row->window != ListWindowKind::Goods || row->tabs.isEmpty()) {
            fail(QStringLiteral("未指定选项"));
            return;
        }
        if (!row->rights.isEmpty() &&
            std::none_of(row->rights.begin(), row->rights.end(), [](const QString& r) { return HasRight(r, G().OperatorRights); })) {
            fail(NoRightText(row->rightName));
            return;
        }
        // The tabs of goods properties follow the properties' order, each under its property's name.
        QVector<CodedName> properties;
        if (std::any_of(row->tabs.begin(), row->tabs.end(), [](const KindTab& t) { return !t.propertyCode.isEmpty(); }))
            properties = GoodsProperties(c);
        for (const KindTab& tab : row->tabs) {
            if (!tab.propertyCode.isEmpty())
                continue;
            const QString caption = tab.serviceWordCaption && !G().ServiceItemsWord.isEmpty() ? G().ServiceItemsWord : tab.caption;
            tabList.append({caption, tab.word});
        }
        for (const CodedName& property : properties)
            for (const KindTab& tab : row->tabs)
                if (!tab.propertyCode.isEmpty() && tab.propertyCode == property.code)
                    tabList.append({property.name, tab.word});
        browse = row->access == u"浏览";
    } catch (const DbError&) {
        fail(QString());  // no step of the load has named itself yet: the load ends without a message
        return;
    }
    access_ = !browse && HasRight(QStringLiteral("SP"), G().OperatorRights) ? QStringLiteral("更新") : QStringLiteral("浏览");
    if (!updateMode()) {
        commandBar_->hide();
        commandBar_->setEnabled(false);
    }
    tabs_->blockSignals(true);
    for (int i = 0; i < tabList.size(); ++i) {
        tabs_->addTab(tabList[i].first);
        tabs_->setTabData(i, tabList[i].second);
    }
    tabs_->blockSignals(false);
    tabs_->setProperty("shown", tabList[0].second);
    placeControls();  // the grid has its height before its rows are sized to it
    applyKind(tabList[0].second, tabList[0].first);
    if (args_.Command == u"ERROR")
        return;
    // The opener's row becomes current, first in view; without it the list's first row stays current.
    const int row = grid_->findRow(args_.Code, 1);
    if (row >= 0)
        grid_->selectRecord(row, true);
    args_.Code.clear();
    loading_ = false;
}

dlgGoods::~dlgGoods() { done(QDialog::Rejected); }

void dlgGoods::applyKind(const QString& word, const QString& title)
{
    grid_->unbind();  // nothing of the kind shown before stays in the grid, whatever follows
    // The window takes the tab's word and caption first, so that a refusal stands under them.
    args_.Kind = word;
    setWindowTitle(title + QStringLiteral(" - 基础资料"));
    const std::optional<GoodsKind> found = FindGoodsKind(word, title, updateMode());
    QString text;
    if (!found) {
        text = QStringLiteral("未指定选项\r\n");  // a word that is no kind has no database error to add
    } else {
        kind_ = *found;
        // Where the window was when it last became active (the screen's corner while the window
        // loads): the kind's dialogs stand by it.
        dialogTop_ = QString::number(active_.y() * kTwips + kind_.dialogTop);
        dialogLeft_ = QString::number(active_.x() * kTwips + kind_.dialogLeft);
        setWindowTitle(kind_.caption);
        storagePanel_->setVisible(kind_.warehousePanel);
        placeControls();  // the class filter beside the warehouse filter, or in its place
        cmdAdd_->setEnabled(kind_.add);
        cmdEdit_->setEnabled(kind_.edit);
        cmdDel_->setEnabled(kind_.del);
        query_ = GoodsListQuery(kind_, args_.Code, use_->connection().engine());
        try {
            grid_->setNumberColumns(goodsNumberColumns());
            grid_->bind(use_->connection().query(query_.sql, query_.binds), kind_.map, visibleRows());
            return;
        } catch (const DbError& e) {
            text = QStringLiteral("打开") + kind_.title + QStringLiteral("表失败！\r\n") + e.description();
        }
    }
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    if (loading_)
        args_.Command = QStringLiteral("ERROR");
    else
        reject();
}

// 15 rows at load; afterwards as many as the grid's last resize found room for.
int dlgGoods::visibleRows() const { return loading_ ? 15 : grid_->visibleRows(); }

void dlgGoods::fillSubClasses()
{
    const QString keep = cboSubClass_->currentText();
    cboSubClass_->clear();
    try {
        cboSubClass_->addItems(GoodsSubclasses(use_->connection(), cboClass_->currentText()));
    } catch (const DbError&) {
        // The sub-class box stays empty without a word; the filter says when the table cannot be read.
    }
    // Filled anew with an empty text; a sub-class that is still among them is put back.
    cboSubClass_->setCurrentIndex(cboSubClass_->findText(keep));
    if (cboSubClass_->currentIndex() < 0) cboSubClass_->setEditText(QString());
}

void dlgGoods::reloadClasses()
{
    const QString keep = cboClass_->currentText();
    cboClass_->clear();
    try {
        cboClass_->addItems(GoodsClasses(use_->connection()));
    } catch (const DbError&) {
        // The class box stays empty without a word; the filter that follows says what failed.
    }
    const int at = cboClass_->findText(keep);
    cboClass_->setCurrentIndex(at);
    if (at < 0) {
        cboClass_->setEditText(QString());
        cboSubClass_->setEditText(QString());
    }
    fillSubClasses();
    Filter();
}

void dlgGoods::Filter()
{
    cboClass_->setCurrentText(cboClass_->currentText().trimmed());
    cboSubClass_->setCurrentText(cboSubClass_->currentText().trimmed());
    QString storage;
    if (cboStorage_->currentIndex() > 0 && storagePanel_->isVisibleTo(this) && G().ModuleStorages)
        storage = cboStorage_->currentText().left(3).trimmed();
    const ListQuery q = GoodsFilterQuery(kind_, storage, cboClass_->currentText(), cboSubClass_->currentText());
    try {
        grid_->setNumberColumns(goodsNumberColumns());
        grid_->bind(use_->connection().query(q.sql, q.binds), kind_.map, visibleRows());
    } catch (const DbError&) {
        // The filter's failure names its step alone.
        ui::MsgBox(QStringLiteral("打开") + kind_.title + QStringLiteral("表失败！"), ui::Buttons::Ok, ui::Icon::Critical,
                   windowTitle());
        reject();
    }
}

bool dlgGoods::openDialog(const QString& mode, QStringList& cells, const QString& flag, QVector<WarehouseQty>& stock,
                          bool& classesChanged, bool again)
{
    const int fields = int(kind_.map.size()) - 1;
    const QString& top = dialogTop_;
    const QString& left = dialogLeft_;
    if (kind_.goodsDialog) {
        GoodsDialogArgs& a = GoodsDialogArgsRecord();
        a = GoodsDialogArgs{mode, kind_.word, top, left, flag, cells.mid(1, fields), stock, again};
        try {
            dlgGoods_Dlg d(a, this);
            if (!a.Kind.contains(u"ERROR"))
                ui::ShowModal(d);
        } catch (const DbError& e) {
            // The dialog leaves a failed read of its lists to the command: the command ends with the
            // error under an empty line.
            ui::MsgBox(QStringLiteral("\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
            return false;
        }
        classesChanged = classesChanged || a.Kind.contains(u"CLASSUPDATE");
        if (!a.Kind.startsWith(u"OK"))
            return false;
        for (int i = 0; i < fields; ++i)
            cells[i + 1] = a.Values.value(i);
        stock = a.Stock;
        return true;
    }
    RecordDialogArgs& a = RecordDialogArgsRecord();
    a.Mode = mode;
    a.Kind = kind_.word;
    a.Top = top;
    a.Left = left;
    a.Flag = flag;
    a.Values = cells.mid(1, fields);
    OpenRecordDialog(a, this);
    if (a.Kind != u"OK")
        return false;
    for (int i = 0; i < fields; ++i)
        cells[i + 1] = a.value(i);
    return true;
}

void dlgGoods::Add()
{
    if (!updateMode() || !cmdAdd_->isEnabled())
        return;
    QStringList cells;
    for (int i = 0; i < kind_.map.size(); ++i)
        cells.append(QString());
    cells[4] = cboClass_->currentText();
    cells[5] = cboSubClass_->currentText();
    bool classesChanged = false;
    QVector<WarehouseQty> stock;
    bool again = false;
    for (;;) {
        if (!openDialog(QStringLiteral("增加"), cells, QStringLiteral("N"), stock, classesChanged, std::exchange(again, false)))
            break;
        cells[1] = cells[1].trimmed();
        const QStringList typed = cells;
        SaveResult r;
        if (grid_->findRow(cells[1], 1) >= 0)
            r = {SaveOutcome::Duplicate, QStringLiteral("编码已经存在!")};
        else
            r = AddGoods(use_->connection(), kind_, cells, AmountPlaces(),
                         kind_.goodsDialog ? std::optional<QVector<WarehouseQty>>(stock) : std::nullopt);
        const AfterSave next = tellSaveOutcome(r, QStringLiteral("增加"), ui::Icon::Critical, cells, typed, again);
        if (next == AfterSave::Stop) break;
        if (next != AfterSave::Saved) continue;
        grid_->appendRecord(cells);
        grid_->setFocus();
        for (int i = 0; i < cells.size(); ++i)
            if (i != 1 && i != 4 && i != 5)
                cells[i].clear();
        stock.clear();
    }
    grid_->setFocus();
    if (classesChanged)
        reloadClasses();
}

AfterSave dlgGoods::tellSaveOutcome(const SaveResult& r, const QString& command, ui::Icon refusedIcon,
                                    QStringList& cells, const QStringList& typed, bool& again)
{
    // A code already listed and a text its column cannot hold give the dialog
    // again; a stock that could not be written kept nothing: the dialog again
    // with what was typed, under its own caption.
    const AfterSave next = TellSaveOutcome(
        r,
        {{SaveOutcome::Duplicate, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Again,
          QStringLiteral("编码已经存在!")},
         {SaveOutcome::InvalidText, ui::Icon::Information, QStringLiteral("提示"), AfterSave::Again},
         {SaveOutcome::StockFailed, ui::Icon::Critical, QStringLiteral("商品--") + command, AfterSave::AgainAsTyped},
         {SaveOutcome::Refused, refusedIcon, windowTitle(), AfterSave::Stop}},
        windowTitle());
    if (next == AfterSave::AgainAsTyped) {
        cells = typed;
        again = true;
    }
    return next;
}

void dlgGoods::Edit()
{
    const int row = grid_->currentRow();
    if (!updateMode() || !cmdEdit_->isEnabled() || !grid_->isDataRow(row))
        return;
    QStringList cells = grid_->cells(row);
    const QString oldCode = cells.value(1);
    bool classesChanged = false;
    QVector<WarehouseQty> stock;
    bool again = false;
    for (;;) {
        if (!openDialog(QStringLiteral("修改"), cells, cells.value(0), stock, classesChanged, std::exchange(again, false)))
            break;
        cells[1] = cells[1].trimmed();
        const QStringList typed = cells;
        const int found = grid_->findRow(cells[1], 1);
        SaveResult r;
        if (found >= 0 && found != row)
            r = {SaveOutcome::Duplicate, QString()};
        else
            r = UpdateGoods(use_->connection(), kind_, oldCode, cells, AmountPlaces(),
                            kind_.goodsDialog ? std::optional<QVector<WarehouseQty>>(stock) : std::nullopt);
        const AfterSave next = tellSaveOutcome(r, QStringLiteral("修改"), ui::Icon::Information, cells, typed, again);
        if (next == AfterSave::Stop) break;
        if (next != AfterSave::Saved) continue;
        grid_->setCells(row, cells);
        break;
    }
    if (classesChanged)
        reloadClasses();
}

void dlgGoods::Delete()
{
    const int row = grid_->currentRow();
    if (!updateMode() || !cmdDel_->isEnabled() || !grid_->isDataRow(row))
        return;
    const QStringList cells = grid_->cells(row);
    if (cells.value(0) == u"Y") {
        ui::MsgBox(GoodsReferencedText(kind_, cells.value(1)), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        return;
    }
    if (ui::MsgBox(QStringLiteral("删除") + kind_.title + QStringLiteral("“") + cells.value(2) + QStringLiteral("”吗？"),
                   ui::Buttons::YesNo, ui::Icon::Question, windowTitle()) != ui::Answer::Yes)
        return;
    const SaveResult r = DeleteGoods(use_->connection(), kind_, cells);
    if (r.outcome == SaveOutcome::Refused) {
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Information, windowTitle());
    } else if (r.outcome != SaveOutcome::Saved) {
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
    } else {
        grid_->removeRecord(row);
    }
    grid_->setFocus();
}

void dlgGoods::Find()
{
    const std::optional<QString> answer = ui::InputBox(
        QStringLiteral("\r\n 请在下面的输入框中输入编码。\r\n\n（注意：编码为8位长度的字符）"), QStringLiteral("按编号查找"), {},
        false, QPointF(1.0 / 3, 0.5));  // a third across, half down the screen
    if (!answer || answer->trimmed().isEmpty())
        return;
    const int row = grid_->findRow(answer->trimmed(), 1);
    if (row < 0) {
        ui::MsgBox(QStringLiteral("指定的编码不存在。"), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        return;
    }
    grid_->selectRecord(row, true);  // the found row first in view
    grid_->setFocus();
}

void dlgGoods::Print() { PrintListReport(kind_.reportId, args_.Kind, this); }

void dlgGoods::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        CentreOnScreen(*this);  // whatever window opened it
    }
    active_ = pos();
    placeControls();
}

void dlgGoods::resizeEvent(QResizeEvent* event)
{
    ListWindow::resizeEvent(event);
    placeControls();
}

void dlgGoods::placeControls()
{
    // The command bar keeps its left and width and stands 50 twips above the window's bottom; the
    // tab strip keeps its left and top, as wide as the window less its left on both sides, down to
    // 100 twips above the bar, or above the window's bottom while the bar is hidden. The list stands
    // 150 twips inside the strip on the left, 200 on the right and 165 above its bottom.
    const int barTop = commandBar_->isHidden() ? height() : height() - commandBar_->height() - 50 / kTwips;
    commandBar_->move(commandBar_->x(), barTop);
    const QPoint strip = tabs_->pos();
    tabs_->setGeometry(strip.x(), strip.y(), std::max(0, width() - 2 * strip.x()), tabs_->sizeHint().height());
    const int stripBottom = barTop - 100 / kTwips;
    tabBody_->span(stripBottom);
    // The filters and the list stand under the tab row as drawn; a taller row moves them down with it.
    const int below = std::max(0, tabs_->height() - TwipsToPixels(375));
    storagePanel_->move(TwipsToPixels(375), TwipsToPixels(570) + below);
    const int classLeft = storagePanel_->isHidden() ? storagePanel_->x()
                                                    : storagePanel_->x() + storagePanel_->width() + TwipsToPixels(100);
    classPanel_->move(classLeft, TwipsToPixels(510) + below);
    const int gridLeft = strip.x() + 150 / kTwips, gridTop = TwipsToPixels(1020) + below;
    const int gridRight = strip.x() + tabs_->width() - 200 / kTwips, gridBottom = stripBottom - 165 / kTwips;
    grid_->setGeometry(gridLeft, gridTop, std::max(0, gridRight - gridLeft), std::max(0, gridBottom - gridTop));
}

bool dlgGoods::event(QEvent* event)
{
    // Where the window was when it last became active: the next kind applied places its dialogs by it.
    if (event->type() == QEvent::WindowActivate)
        active_ = pos();
    return ListWindow::event(event);
}

void dlgGoods::gridDoubleClicked()
{
    if (args_.Command == kPick)
        closeWith(true);
    else
        Edit();
}

bool dlgGoods::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees Esc first, also while a box's list is down: the list goes and the window closes.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        for (QComboBox* box : {cboClass_, cboSubClass_, cboStorage_})
            if (watched == box->view()) {
                box->hidePopup();
                closeWith(true);
                return true;
            }
    // Enter on a typed class and leaving the class box are no choice from its list.
    if (watched == cboClass_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (watched == cboClass_ && event->type() == QEvent::FocusOut) {
        const QSignalBlocker typed(cboClass_);  // the box takes up a typed listed class without a choice
        static_cast<QObject*>(cboClass_)->event(event);
        return true;
    }
    // The grid taking the focus with no row current starts on the first row under the heading (a
    // filler row when the list is empty), and the current row is selected whole.
    if (watched == grid_ && event->type() == QEvent::FocusIn && grid_->rowCount() > 0) {
        if (grid_->currentRow() < 0)
            grid_->selectRecord(0);
        else
            grid_->selectRow(grid_->currentRow());
    }
    return ListWindow::eventFilter(watched, event);
}

void dlgGoods::done(int r)
{
    if (!unloaded_) {
        unloaded_ = true;
        // The current row goes back however the window closes, also unshown after a failed load; a
        // filler row, or none, gives two empty texts.
        const int row = grid_->currentRow();
        const QStringList cells = grid_->isDataRow(row) ? grid_->cells(row) : QStringList();
        args_.Code = cells.value(1);
        args_.Name = cells.value(2);
    }
    use_.reset();
    if (isVisible())
        QDialog::done(r);
    else
        setResult(r);
}

GoodsListArgs& OpenGoodsList(const QString& kind, const QString& command, const QString& code, const QString& storageNo,
                             QWidget* parent)
{
    GoodsListArgs& args = GoodsListArgsRecord();
    args = GoodsListArgs{command, kind, code, QString(), storageNo};
    dlgGoods window(args, parent);
    if (args.Command != u"ERROR")
        ui::ShowModal(window);
    return args;
}

} // namespace salon
