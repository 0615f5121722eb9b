/*
 * Shows the purchase-sales-stock summary of one range in a grid and finds, prints and exports from
 * it. load() opens the account-set database, checks the operator's right and asks for the range;
 * chooseRange() turns the dialog's record into range_, and refreshSummary() builds rows_ from it
 * and has fillGrid() show them. The buttons all go through runCommand(), where a new range or a
 * refresh takes the same path again. Printing and export work from rows_ rather than from the
 * grid's cells, and both refuse until built_ says that a summary was once built.
 */
#include "frmjxc.h"

#include "dispatcher.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "export.h"
#include "globals.h"
#include "params.h"
#include "printer.h"
#include "printsettings.h"
#include "reportprint.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"
#include "utilities.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QVBoxLayout>

namespace salon::stock {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kCaption = QStringLiteral("商品进销存汇总表");
const QString kQueryTitle = QStringLiteral("查询导向");
// 1440 twips to the inch at 96 pixels to the inch. The window uses this fixed value; printing asks
// the screen for its real resolution.
constexpr int kTwipsPerPixel = 15;

// "ONLY" marks a column without a group just as an empty word does. The painted header and
// headerText() both ask here, so they agree on it.
bool standsAlone(const QString& group) { return group.isEmpty() || group == u"ONLY"; }

// The header of the summary grid: two rows, the group word of neighbouring columns of one group
// drawn once over them in the upper row, their captions in the lower row; a column without a group
// has its caption over both rows.
class GroupHeader : public QHeaderView {
public:
    // The words are indexed by grid column, with an entry for the marker column in front.
    GroupHeader(QStringList groups, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), groups_(std::move(groups)) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
        // Room for the group row above the caption row; the width stays as the base class gives
        // it.
        s.setHeight(2 * s.height());
        return s;
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const QString group = groups_.value(logicalIndex);
        if (standsAlone(group)) return paintCell(painter, rect, rect, model()->headerData(logicalIndex, orientation()).toString());
        // With an odd height the spare pixel goes to the lower row: 37 gives 18 above and 19
        // below.
        const int half = rect.height() / 2;
        // The group cell spans the shown neighbours of the same word; each section paints its part.
        int first = logicalIndex, last = logicalIndex;
        while (first > 0 && groups_.value(first - 1) == group) --first;
        while (last + 1 < count() && groups_.value(last + 1) == group) ++last;
        // Widens the rectangle from this section to the whole group, hidden columns counting
        // nothing. For three columns of 60 pixels, painting the middle one at 100 to 159, the
        // group cell runs from 40 to 219. Each section draws that same cell clipped to itself, so
        // the word appears once, centred over the group. This relies on the columns standing in
        // their logical order.
        int left = rect.left(), right = rect.right();
        for (int i = first; i < logicalIndex; ++i) left -= isSectionHidden(i) ? 0 : sectionSize(i);
        for (int i = logicalIndex + 1; i <= last; ++i) right += isSectionHidden(i) ? 0 : sectionSize(i);
        const QRect upper(rect.left(), rect.top(), rect.width(), half);
        paintCell(painter, QRect(QPoint(left, rect.top()), QPoint(right, rect.top() + half - 1)), upper, group);
        const QRect lower(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        paintCell(painter, lower, lower, model()->headerData(logicalIndex, orientation()).toString());
    }

private:
    // The cell sets the box and where the text is centred, the clip what may be painted of it.
    // Saving and restoring the painter keeps the clip from cutting off the next section.
    void paintCell(QPainter* painter, const QRect& cell, const QRect& clip, const QString& text) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        painter->save();
        painter->setClipRect(clip);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

    QStringList groups_;
};

// A missing value gives an empty text, not a zero.
QString plainNumber(const std::optional<Decimal>& v) { return v ? v->toString() : QString(); }

} // namespace

QString DefaultSummaryPrintSettings() { return QStringLiteral("YBT1=12"); }

// The arguments are kept by reference and written by load() and chooseRange(), so they must
// outlive the window.
frmJXC::frmJXC(StockSummaryArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("frmJXC"));
    build();
}

frmJXC::~frmJXC() = default;

void frmJXC::build()
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // 779 by 520 pixels.
    resize(11685 / kTwipsPerPixel, 7800 / kTwipsPerPixel);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xFC, 0xE7, 0xD8));
    setPalette(back);
    setAutoFillBackground(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    lblBT_ = new QLabel(S("综合报表"), this);
    lblBT_->setObjectName(QStringLiteral("lblBT"));
    QFont font(S("宋体"));
    font.setPointSize(15);
    font.setBold(true);
    font.setUnderline(true);
    lblBT_->setFont(font);
    lblBT_->setAlignment(Qt::AlignCenter);
    lblBT_->setMinimumHeight(34);
    root->addWidget(lblBT_);

    const QVector<SummaryColumn>& cols = SummaryColumns();
    // The extra first entry belongs to the marker column. From here on summary column k, counted
    // from 1, is grid column k, and its description is entry k - 1 of SummaryColumns().
    QStringList groups{QString()}, captions{S("标志")};
    for (const SummaryColumn& c : cols) {
        groups << c.group;
        captions << c.caption;
    }
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("FG"));
    // Replaces the header before the resize mode and the widths are set, as those settings belong
    // to the header in place at the time.
    grid_->setHorizontalHeader(new GroupHeader(groups, grid_));
    grid_->setColumnCount(int(captions.size()));
    grid_->setHorizontalHeaderLabels(captions);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setColumnWidth(0, 600 / kTwipsPerPixel);
    for (int c = 0; c < cols.size(); ++c) grid_->setColumnWidth(c + 1, cols[c].widthTwips / kTwipsPerPixel);
    // Ties the marker to the current row, however that row is reached: by mouse, by keyboard or
    // from code.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { moveMarker(row); });
    InstallGridWheelPaging(grid_);
    root->addWidget(grid_, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PicButton"));
    bar->setAutoFillBackground(true);
    QPalette barColour = bar->palette();
    barColour.setColor(QPalette::Window, QColor(0xE3, 0xD3, 0xAE));
    bar->setPalette(barColour);
    auto* buttons = new QHBoxLayout(bar);
    auto* name = new QLabel(S("进销存汇总表"), bar);
    buttons->addWidget(name);
    buttons->addStretch();
    // The caption is the button's text, part of its object name and the key runCommand() compares
    // with, so a caption changed here has to be changed there too.
    const std::pair<const char*, const char*> commands[] = {
        {"查找", ""}, {"刷新", ""}, {"过滤", ""}, {"预览", ""}, {"打印", ""}, {"PDF", "报表输出为PDF文件"},
        {"页面", ""}, {"导出", "导出到EXCEL"}, {"关闭", ""}};
    for (const auto& [caption, tip] : commands) {
        auto* b = new QPushButton(S(caption), bar);
        b->setObjectName(QStringLiteral("Cmd_") + S(caption));
        b->setToolTip(S(tip));
        // Keeps Enter in the window from pressing one of the buttons.
        b->setAutoDefault(false);
        b->setMinimumWidth(60);
        connect(b, &QPushButton::clicked, this, [this, c = S(caption)] { runCommand(c); });
        buttons->addWidget(b);
        buttons_ << b;
    }
    root->addWidget(bar);
}

// Looks the button up by its exact text; the result is null when no button has that caption.
QPushButton* frmJXC::button(const QString& caption) const
{
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

// Gives as text what GroupHeader paints: row 0 is the upper row, any other row the lower one. A
// column without a group answers with its caption for both. The column must be one of the grid's,
// since the list is read with at().
QString frmJXC::headerText(int row, int column) const
{
    if (column == 0) return S("标志");
    const SummaryColumn& c = SummaryColumns().at(column - 1);
    return row == 0 && !standsAlone(c.group) ? c.group : c.caption;
}

bool frmJXC::load()
{
    args_.Result = args_.Result.trimmed().toUpper();
    args_.StorageNo = args_.StorageNo.trimmed();
    args_.StorageName = args_.StorageName.trimmed();
    // The common way out for a failure with a message: it shows the text, marks the record and
    // yields the false that load() returns.
    const auto refuse = [this](const QString& message) {
        ui::ShowCritical(message, kCaption);
        args_.Result = QStringLiteral("ERROR");
        return false;
    };
    // Held as a member, because each later refresh and the print settings read through its
    // connection.
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) return refuse(S("打开帐套数据库失败！\r\n") + use_->error());
    if (!HasRight(QStringLiteral("JXCHZ"), G().OperatorRights)) return refuse(NoRightText(S("进销存汇总表查看")));
    range_ = {};
    // A starting value only; chooseRange() below replaces the period and the title with the chosen
    // ones.
    range_.period = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    title_ = args_.StorageName + S("进销存汇总表");
    try {
        printSettings_ = LoadPrintSettings(use_->connection(), QString::number(kSummaryReportId));
    } catch (const DbError& e) {
        return refuse(S("读取打印设置失败！\r\n") + e.description());
    }
    // Nothing stored yet, or only blanks: the summary's own default applies.
    if (printSettings_.trimmed().isEmpty()) printSettings_ = DefaultSummaryPrintSettings();
    // A cancelled range dialog ends the load too, without a further message, so the window does
    // not open without a range.
    if (!chooseRange()) {
        args_.Result = QStringLiteral("ERROR");
        return false;
    }
    return true;
}

bool frmJXC::chooseRange()
{
    StockRangeArgs& ra = StockRangeArgsRecord();
    // The record outlives the window and may still hold the "OK" of an earlier opening.
    ra.Result.clear();
    dlgSelect dialog(ra, this);
    // When loading fails the dialog is not shown; its message is out already and Result is
    // "ERROR", so the next line returns.
    if (dialog.load()) ui::ShowModal(dialog);
    if (ra.Result != u"OK") return false;
    // An empty period, or one that is not a number, becomes 0 here.
    range_.period = ra.Period.toInt();
    // The clamp keeps the number within the three scopes before the cast.
    range_.scope = SummaryScope(std::clamp(ra.Scope.toInt(), 0, 2));
    range_.code = ra.Code;
    range_.name = ra.Name;
    // Empty for all warehouses, which is also what fillGrid() tests for.
    range_.storageNo = StorageNoOfItem(ra.Storage);
    args_.StorageNo = range_.storageNo;
    args_.StorageName = StorageNameOfItem(ra.Storage);
    // All warehouses in period 202405 give "全部仓库(第202405期)进销存汇总表".
    title_ = args_.StorageName + S("(第") + QString::number(range_.period) + S("期)进销存汇总表");
    // A failed build has shown its own message; the range still counts as chosen, so load() goes
    // on and the window opens.
    refreshSummary();
    return true;
}

bool frmJXC::refreshSummary()
{
    SetStatusText(S("正在生成库存数据....."), this, MousePointer::Hourglass);
    // The formats and the current period are read anew at each refresh, so changed settings take
    // effect without reopening the window.
    moneyFormat_ = GetAisSetting(QStringLiteral("FCurrencyFormat")).toString();
    amountDecimals_ = std::clamp(GetAisSetting(QStringLiteral("FDecimalJE")).toInt(), 0, 4);
    const int current = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    try {
        // The rows are assigned only once the build has returned. When it throws, rows_ and the
        // grid keep what they held before.
        rows_ = StockSummary::build(use_->connection(), range_, current, amountDecimals_);
    } catch (const std::exception& e) {
        // The failure's number (the database's own code; 0 for one that has none) and its text.
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString number = db && !db->nativeCode().isEmpty() ? db->nativeCode() : S("0");
        // Before the message, so that the hourglass does not stand while the box waits for an
        // answer.
        SetStatusText(S("就绪"), this);
        ui::MsgBox(S("程序在汇总数据时发生错误！\r\n错误号：") + number + S("  信息：") + (db ? db->description() : QString::fromUtf8(e.what())),
                   ui::Buttons::Ok, ui::Icon::Information, kQueryTitle);
        return false;
    }
    // Stays set from the first success on, also for a summary without rows; printing and export
    // test this and not the number of rows.
    built_ = true;
    fillGrid();
    lblBT_->setText(title_);
    SetStatusText(S("就绪"), this);
    return true;
}

// Rebuilds all cells from rows_. Repainting is held back meanwhile, so the grid is drawn once and
// not cell by cell.
void frmJXC::fillGrid()
{
    const QVector<SummaryColumn>& cols = SummaryColumns();
    grid_->setUpdatesEnabled(false);
    grid_->clearContents();
    // Clearing the contents deleted the marker's cell as well, so the remembered row no longer
    // means anything.
    markedRow_ = -1;
    // Sets the row count first, as an item can only be placed in a row that exists.
    padRows();
    for (int r = 0; r < rows_.size(); ++r) {
        const StockSummaryRow& row = rows_[r];
        for (int k = 1; k <= kSummaryColumnCount; ++k) {
            const SummaryColumn& c = cols[k - 1];
            QString text;
            Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter;
            // Columns 1 to 3 are code, name and unit; from column 4 on the values come from
            // numbers, column 4 being its entry 0.
            if (k == 1 || k == 2) {
                text = k == 1 ? row.code : row.name;
                align = Qt::AlignLeft | Qt::AlignVCenter;
            } else if (k == 3) {
                text = row.unit;
                align = Qt::AlignCenter;
            } else {
                const std::optional<Decimal>& v = row.numbers[k - 4];
                // Type 6 is shown in the money format, other numbers as they are; a missing value
                // leaves the cell empty in both cases.
                text = c.type == 6 ? (v ? FormatSummaryAmount(*v, moneyFormat_) : QString()) : plainNumber(v);
            }
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align);
            grid_->setItem(r, k, item);
        }
    }
    // The net transfers mean something only for one warehouse.
    const bool oneStorage = !range_.storageNo.isEmpty();
    // Two neighbouring columns. kTransferColumn counts the summary's columns from 0, and the added
    // 1 steps over the marker column.
    for (int k = kTransferColumn; k <= kTransferColumn + 1; ++k) grid_->setColumnHidden(k + 1, !oneStorage);
    grid_->setUpdatesEnabled(true);
    // Making the first goods row current also sets its marker, through currentCellChanged.
    if (!rows_.isEmpty()) grid_->setCurrentCell(0, 1);
    else moveMarker(-1);
}

// A grid taller than the summary shows empty rows down to its bottom; the summary's rows stay.
void frmJXC::padRows()
{
    // A resize may come while there is no grid yet.
    if (!grid_) return;
    // At least 1, since the height is divided by it below.
    const int rowHeight = std::max(1, grid_->verticalHeader()->defaultSectionSize());
    // Rounded up so that no gap stays at the bottom: 400 pixels with rows of 18 give 23 rows,
    // where 22 would cover only 396.
    const int visible = (grid_->viewport()->height() + rowHeight - 1) / rowHeight;
    // Never fewer rows than the summary has, and one even when there is nothing to show.
    grid_->setRowCount(std::max({1, int(rows_.size()), visible}));
}

void frmJXC::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    padRows();
}

void frmJXC::moveMarker(int row)
{
    // The old row is checked against the present row count, because the grid may have become
    // shorter since it was marked.
    if (markedRow_ >= 0 && markedRow_ < grid_->rowCount() && grid_->item(markedRow_, 0)) grid_->item(markedRow_, 0)->setText(QString());
    markedRow_ = -1;
    // The empty rows that padRows() adds below the summary get no marker.
    if (row < 0 || row >= rows_.size()) return;
    // fillGrid() leaves column 0 without items, so the cell is made the first time its row is
    // marked.
    if (!grid_->item(row, 0)) grid_->setItem(row, 0, new QTableWidgetItem);
    grid_->item(row, 0)->setText(S(" >> "));
    markedRow_ = row;
}

// Compares without outer blanks and without regard to case, so " a01 " finds "A01". Returns the
// first match, or -1.
int frmJXC::findGoodsRow(const QString& code) const
{
    const QString wanted = code.trimmed().toUpper();
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_[r].code.trimmed().toUpper() == wanted) return r;
    return -1;
}

void frmJXC::runCommand(const QString& caption)
{
    // Compares with the captions given in build(); an unknown one does nothing. Preview and print
    // go through the print settings first, while the PDF goes straight to printSummary().
    if (caption == u"查找") findGoods();
    else if (caption == u"刷新") refreshSummary();
    else if (caption == u"过滤") chooseRange();
    else if (caption == u"预览" || caption == u"打印") editPrintSettings(caption == u"预览" ? S("2") : QString(), caption);
    else if (caption == u"页面") editPrintSettings(S("2"), QString());
    else if (caption == u"PDF") printSummary(caption);
    else if (caption == u"导出") exportSummary();
    else if (caption == u"关闭") reject();
}

void frmJXC::findGoods()
{
    const std::optional<QString> answer =
        ui::InputBox(S("\r\n 请在下面的输入框中输入编号。\r\n\n（注意：编号为8位长度的字符）"), S("按编号查找指定商品"), {},
                     false, QPointF(1.0 / 3, 0.5));  // a third across, half down the screen
    // No answer or a blank one ends the search without a message.
    if (!answer || answer->trimmed().isEmpty()) return;
    const int row = findGoodsRow(*answer);
    if (row < 0) {
        ui::MsgBox(S("指定的商品编号不存在。"), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
        return;
    }
    // Brings the row into view and moves the marker along with the current cell.
    grid_->setCurrentCell(row, 1);
    grid_->setFocus();
}

void frmJXC::editPrintSettings(const QString& page, const QString& thenMode)
{
    const bool ok = print::OpenPrintSetup(printSettings_, QString::number(kSummaryReportId), page);
    // Prints only when the settings were confirmed. The page command passes an empty mode and so
    // only edits them.
    if (ok && !thenMode.isEmpty()) printSummary(thenMode);
}

void frmJXC::printSummary(const QString& mode)
{
    // Without a built summary there is nothing to lay out, for instance when the first build
    // failed.
    if (!built_) return ui::ShowCritical(S("报表没有打开！"), S("报表打印"));
    std::optional<print::JobOptions> options = reports::ReportPrintOutput(mode, lblBT_->text());
    // No options means that no output was settled on, and nothing is printed.
    if (!options) return;
    // Without a printer neither the preview nor the print goes on (a PDF needs none).
    if (options->output != print::PageOutput::Pdf && !print::PrinterInstalled()) {
        ui::MsgBox(S("系统未安装打印机！"), ui::Buttons::Ok, ui::Icon::Information, S("设置打印机"));
        return;
    }
    reports::ReportPrintData data = reports::ReportPrintHead(lblBT_->text());
    // The summary's own defaults; its cell boxes, company line and page numbers always print.
    data.defaults = S("BT1=5\r\nYBT1=12\r\nXJ1=7");
    data.fixed = S("BGX=打印\r\nBZDW=打印\r\nYM=打印");
    // The company line at 12 points and the page numbers and the closing line at 11 whatever the
    // heading's size; a column alone centred over both rows.
    data.companyPoints = 12;
    data.pagePoints = 11;
    data.footPoints = 11;
    data.aloneOverBothRows = true;
    // The header rows as high as YBT1 and the rows as XJ1, a taller text cut at its cell's bottom;
    // a caption wider than its cell stands on one line in a box as wide as the cell.
    data.rowsAsSet = true;
    // A row's text box stands 5 twips lower than the row where the text fits, and the rows keep
    // that apart.
    data.rowAllowance = 5;
    data.wideCaptionsBreak = false;
    data.columnSlots = kSummaryColumnCount;
    data.edgeLimit = 0;
    const QVector<SummaryColumn>& cols = SummaryColumns();
    // A column prints as wide as the grid shows it per point of the grid's font, times the
    // heading's size: the grid's proportions at the print's size.
    const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
    // A font set in pixels reports a point size of -1; 9 points are assumed then.
    const double gridPoints = grid_->font().pointSizeF() > 0 ? grid_->font().pointSizeF() : 9.0;
    for (int k = 1; k <= kSummaryColumnCount; ++k) {
        const SummaryColumn& c = cols[k - 1];
        data.captions << c.caption;
        data.groups << c.group;
        // At 96 dots per inch a column of 100 pixels is 1500 twips, which for a grid font of 9
        // points is about 167 twips per point. A hidden column gets width 0 but keeps its place,
        // because the rows below hold a cell for every column.
        const double twips = grid_->isColumnHidden(k) ? 0 : grid_->columnWidth(k) * twipsPerPixel;
        data.widths << reports::ReportPrintWidth(twips / gridPoints, printSettings_);
        data.rightAligned << (SummaryPrintAlignment(c.type) == SummaryPrintAlign::Right);
        data.centred << (SummaryPrintAlignment(c.type) == SummaryPrintAlign::Centre);
    }
    // The values print as the summary delivers them: amounts as plain numbers, whatever money
    // format the grid shows them in.
    for (const StockSummaryRow& row : rows_) {
        // The same order as the columns: code, name and unit, then the numbers.
        QStringList cells{row.code, row.name, row.unit};
        for (const std::optional<Decimal>& v : row.numbers) cells << plainNumber(v);
        data.rows << cells;
    }
    // The hourglass stands while the pages are laid out; the output (a modal preview) finds "就绪".
    SetStatusText(S("正在生成打印数据....."), this, MousePointer::Hourglass);
    data.laidOut = [this] { SetStatusText(S("就绪"), this); };
    reports::ReportPrintRefusal refused;
    const bool printed = reports::PrintReportPages(data, printSettings_, *options, &refused);
    // Set once more in case the pages were never laid out and the callback did not run.
    SetStatusText(S("就绪"), this);
    // A print that fails, whatever the cause, is put down to the paper; a failed preview says nothing.
    if (!printed) reports::ReportPrintFailed(refused, *options);
}

void frmJXC::exportSummary()
{
    if (!built_) return ui::ShowCritical(S("报表没有打开！\r\n"), S("报表导出"));
    const std::optional<QString> path = AskExportFileName(FileNameOfTitle(title_));
    // No file name chosen: the export ends before the hourglass or the wait notice appears.
    if (!path) return;
    SetStatusText(S("正在报表导出数据....."), this, MousePointer::Hourglass);
    // Held in an optional so that the notice can be taken down by reset() before the closing
    // message, not only at the end of the method.
    std::optional<ui::WaitScope> wait(std::in_place, S("正在进行数据导出，请稍等......"));
    GroupedTable table;
    table.sheetName = title_;
    for (const SummaryColumn& c : SummaryColumns()) {
        table.captions << c.caption;
        table.groups << c.group;
        table.numberFormats << QString();
        // Types 5 and 6 stand on the right, the others do not.
        table.rightAligned << (c.type == 5 || c.type == 6);
    }
    // The rows as the summary gives them: quantities as numbers, amounts as the texts the money
    // format makes of them (as the grid shows them).
    const QVector<SummaryColumn>& columns = SummaryColumns();
    for (const StockSummaryRow& row : rows_) {
        QVariantList values;
        for (int k = 1; k <= kSummaryColumnCount; ++k) {
            const QVariant v = row.value(k);
            // A missing amount is passed on as a null value and is not formatted. Because type 6
            // arrives as text, its cells carry the money format themselves.
            if (columns.value(k - 1).type == 6 && !v.isNull())
                values << FormatSummaryAmount(v.value<Decimal>(), moneyFormat_);
            else
                values << v;
        }
        table.rows << values;
    }
    const bool ok = ExportGroupedTable(*path, table);
    wait.reset();
    SetStatusText(S("就绪"), this);
    // The completion message comes only after a successful export.
    if (ok) ui::MsgBox(S("报表导出完成。"));
}

// Returns when the window is closed, or at once when load() refuses. The arguments are declared
// before the window, so they are destroyed after it, as its reference to them requires.
void OpenStockSummary(QWidget* parent)
{
    StockSummaryArgs args;
    frmJXC window(args, parent);
    if (window.load()) ui::ShowModal(window);
}

void RegisterStockSummaryCommand()
{
    // The command's argument is ignored. The window opens without a parent, and the empty text is
    // returned after it has closed.
    RegisterCommand(S("进销存汇总表"), [](const QString&) {
        OpenStockSummary();
        return QString();
    });
}

} // namespace salon::stock
