/*
 * Loads a sales bill, a return or a desk's open order from the database and prints it as a
 * receipt, either as a stream of lines or as pages. PrintSalesReceipt() rejects unknown kinds,
 * loads the data and passes it to PrintReceipt(), which opens the job, looks up the style's
 * measures, runs ReceiptPrinter and ends the job. The printer's methods share a cursor over the
 * lines, a row counter, the open desk group and running sums, so they depend on the order in which
 * printPage() calls them. The page count is recomputed during printing, as group lines and wrapped
 * names add rows.
 */
#include "receipt.h"

#include "aisconnection.h"
#include "db.h"
#include "globals.h"
#include "printsettings.h"
#include "settings.h"
#include "uiseam.h"

namespace salon::print {

namespace {

const QString AddOrder = QStringLiteral("加单单");
const QString TitleBox = QStringLiteral("打印单据");

// The measures of one print style.
struct Style {
    int columns;              // characters per line
    QString header;           // the column header with its optional columns
    int nameWidth, qtyWidth, priceWidth, amountWidth;
    int priceDecimals;        // -1: the plain form
    int amountDecimals;
    int discountWidth = 0, technicianWidth = 0, noteWidth = 0;
    int indent;               // before the subtotal and total labels
    int itemWidth;            // totals items
    bool initialise;          // printer initialisation in line mode
};

// Appends the optional columns to the header text in step with their widths, because printRow()
// prints such a column when its width is above 0. An unknown name gives nullopt, which
// PrintReceipt() reports.
std::optional<Style> styleOf(const QString& name, bool discount, bool technician)
{
    Style s{};
    if (name == u"58mm") {
        // The cells fill the line exactly: 11 + 4 + 6 + 6 and a blank after each of the three
        // numbers make 30. Both flags are therefore ignored here.
        s = {30, QStringLiteral("品名        数量   单价   金额"), 11, 4, 6, 6, -1, -1, 0, 0, 0, 6, 15, false};
    } else if (name == u"75mm") {
        s = {40, QStringLiteral("品名        数量   单价    金额 "), 11, 4, 6, 7, 1, 2, 0, 0, 0, 10, 14, true};
        if (discount) s.header += QStringLiteral("折扣"), s.discountWidth = 4;
        if (technician) s.header += QStringLiteral("技师"), s.technicianWidth = 4;
        // The fixed cells take 31 columns (11 + 5 + 7 + 8, blanks included). One optional column
        // of 5 and the note of 4 bring the line to 40, so with both options the note is left out.
        if (!(discount && technician)) s.header += QStringLiteral(" 注 "), s.noteWidth = 4;
    } else if (name == u"120mm") {
        s = {55, QStringLiteral("品名               数量    单价     金额 "), 17, 5, 7, 8, 2, 2, 0, 0, 0, 18, 13, true};
        if (discount) s.header += QStringLiteral("折扣 "), s.discountWidth = 4;
        if (technician) s.header += QStringLiteral("技师 "), s.technicianWidth = 4;
        // The fixed cells take 40 columns. Both options add 10 and leave a note of 4, making 54;
        // with a single option the wider note of 9 also ends at 54.
        if (discount && technician) s.header += QStringLiteral(" 注 "), s.noteWidth = 4;
        else s.header += QStringLiteral(" 备注 "), s.noteWidth = 9;
    } else {
        return std::nullopt;
    }
    return s;
}

QString formatted(Decimal v, int decimals) { return decimals < 0 ? PlainNumber(v) : NumberWithDecimals(v, decimals); }

class ReceiptPrinter {
public:
    // Receipt, settings, job and context are held by reference and must outlive the printer; the
    // style is copied. A kind unknown to ReceiptSign() counts with sign 1.
    ReceiptPrinter(const SalesReceipt& r, const PrintSettings& settings, PrintJob& job, const Style& style,
                   const QString& styleName, const ReceiptContext& context)
        : r_(r), settings_(settings), job_(job), style_(style), styleName_(styleName), context_(context),
          sign_(ReceiptSign(r.kind).value_or(1)), addOrder_(r.kind == AddOrder),
          separator_(QString(style.columns, u'-'))
    {
        title_ = {settings.value(QStringLiteral("BT2")), settings.number(QStringLiteral("BT3")).raw() / 1e4};
        head_ = {settings.value(QStringLiteral("YBT2")), settings.number(QStringLiteral("YBT3")).raw() / 1e4};
        detail_ = {settings.value(QStringLiteral("XJ2")), settings.number(QStringLiteral("XJ3")).raw() / 1e4};
        left_ = settings.number(QStringLiteral("L")).raw() / 1e4;
        top_ = settings.number(QStringLiteral("T")).raw() / 1e4;
        fill_ = settings.value(QStringLiteral("对齐方式")) == u"两端对齐";
    }

    void print()
    {
        if (job_.isLine()) {
            // Zero rows per page stands for one endless page: details() runs until the lines are
            // used up and recount() answers 1. The width is counted in characters here, while the
            // other branch measures it in the job's own units.
            rowsPerPage_ = 0;
            lineWidth_ = style_.columns;
            if (style_.initialise) {
                job_.writeRaw(QByteArray("\x1b@", 2));
                job_.writeRaw(QByteArray("\x1cS\x02\x02", 4));
                job_.writeRaw(QByteArray("\x1b!\x01", 3));
            }
        } else {
            rowsPerPage_ = context_.rowsPerPage;
            // The font has to be set before the dashes are measured, because their width depends
            // on it.
            job_.setFont(head_);
            lineWidth_ = job_.width(separator_);
        }
        // A COPIES value below 1 prints nothing. The cursor, group and sums are reset per copy;
        // otherwise a second copy would find row_ at the end and print no items.
        const int copies = settings_.whole(QStringLiteral("COPIES"));
        for (int copy = 1; copy <= copies; ++copy) {
            row_ = 0;
            lastPage_ = false;
            groupOpen_ = false;
            groupDesk_.clear();
            subtotal_ = {};
            running_ = {};
            rowCount_ = int(r_.lines.size());
            recount();
            // pageCount_ is read again on each turn, since printing the rows of one page can raise
            // it.
            for (pageNo_ = 1; pageNo_ <= pageCount_; ++pageNo_) printPage();
        }
    }

private:
    PageFont bold(PageFont f) const { return f.bold = true, f; }

    // The minimum of 1 lets a receipt without lines still print its head and totals.
    void recount() { pageCount_ = job_.isLine() ? 1 : std::max(1, GetPageCount(rowCount_, rowsPerPage_)); }

    // Accounts for a printed row that is not a receipt line of its own, such as a group header, a
    // subtotal or the continuation of a name. The total goes up so that the page count follows,
    // and in page mode the position on the page moves too.
    void addRow()
    {
        ++rowCount_;
        recount();
        if (rowsPerPage_ > 0) ++rowCounter_;
    }

    void line(const QString& text) { job_.textAt(text, left_, true); }

    void printPage()
    {
        job_.moveForward(top_);
        job_.setFont(title_);
        titleBlock();
        job_.setFont(head_);
        headLines();
        line(separator_);
        line(style_.header);
        line(separator_);
        job_.setFont(detail_);
        details();
        job_.textAt(QString(), 0, true);
        // This test has to come after details(), as rows added there may have raised the page
        // count, so that another page follows this one.
        if (pageNo_ == pageCount_) lastPage_ = true;
        job_.setFont(head_);
        if (lastPage_) totals();
        else pageNumberLine();
        job_.textAt(QString(), 0, true);
        footNote();
        job_.textAt(QString(), 0, true);
        if (job_.isPage()) {
            // Each page goes to the printer as a document of its own.
            job_.endDocument();
        } else {
            QString feed;
            // One break is added to KHS, so a value of 2 sends three CR LF pairs.
            for (int i = settings_.whole(QStringLiteral("KHS")) + 1; i > 0; --i) feed += QStringLiteral("\r\n");
            job_.textAt(feed, 0, false);
        }
    }

    void titleBlock()
    {
        const QString corporation = context_.corporation;
        if (job_.isPage()) {
            // The title font is active while lineWidth_ was measured with the head font, so this
            // is the number of title characters that fit, less 2. A line of 6000 and an A of 200
            // give 28. The lower bound of 1 guards the division.
            const int n = lineWidth_ / std::max(1, job_.width(QStringLiteral("A"))) - 2;
            // The left margin is passed on in twips: millimetres times 1440 / 25.4, so a margin of
            // 10 becomes 567.
            const auto centred = [&](const QString& text) {
                for (const QString& chunk : SliceColumns(text, n))
                    job_.centredLine(chunk, lineWidth_, int(std::lround(left_ * 1440 / 25.4)));
            };
            centred(corporation);
            centred(r_.kind);
            job_.textAt(QStringLiteral(" "), 0, true);
            return;
        }
        // The title has a print mode of its own. The two commands after it set the mode again, and
        // without them the rest of the receipt would be printed like the title.
        job_.writeRaw(QByteArray("\x1b!\x10", 3));
        job_.writeRaw(QByteArray("\x1c!\x08", 3));
        const auto centred = [&](const QString& text) {
            for (const QString& chunk : SliceColumns(text, lineWidth_ - 4)) {
                job_.moveRight(left_);
                job_.writeText(PadColumnsCenter(chunk, lineWidth_) + QStringLiteral("\r\n"));
            }
        };
        centred(corporation);
        centred(r_.kind);
        job_.writeRaw("\r\n");
        job_.writeRaw(QByteArray("\x1b!\x01", 3));
        // The explicit length matters: the last byte is zero and would be lost if the array took
        // its length from the string.
        job_.writeRaw(QByteArray("\x1c!\x00", 3));
    }

    // The first part followed by the second right-aligned in the rest of the line.
    QString spread(const QString& first, const QString& second) const
    {
        // The difference needs width() to answer in the unit of lineWidth_. On a line of 55
        // columns, a first part of 20 leaves 35 for the second.
        return first + job_.padRight(second, lineWidth_ - job_.width(first));
    }

    QString now() const { return PrintNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

    // An open order has no stored head, so its block is built from the desk number, the operator
    // and the current time. The other kinds print what LoadSalesReceipt() read from the bill.
    void headLines()
    {
        const SalesReceiptHead& h = r_.head;
        if (addOrder_) {
            // At most two characters of the desk word are kept, and the number of an open order is
            // the desk itself.
            const QString desk = context_.deskWord.left(2) + QStringLiteral("号:") + r_.number;
            if (styleName_ == u"120mm") {
                line(spread(desk + QStringLiteral("     制单:") + context_.operatorName,
                            QStringLiteral("打印时间:") + now()));
            } else {
                job_.textAt(PadColumnsLeft(desk, 17), left_, false);
                job_.textAt(PadColumnsLeft(QStringLiteral("制单:") + context_.operatorName, 13), 0, true);
                line(job_.padLeft(QStringLiteral("时间:") + now(), lineWidth_));
            }
            return;
        }
        const bool named = !h.clientName.isEmpty();
        // In the narrow style a card with a client name gets the short label, which frees two
        // Chinese characters' width in the 17-column cell for the name.
        QString card = (styleName_ == u"58mm" && named ? QStringLiteral("卡:") : QStringLiteral("会员卡:")) + h.cardNo;
        if (named) card += u'(' + h.clientName + u')';
        if (styleName_ == u"58mm") {
            job_.textAt(PadColumnsLeft(card, 17), left_, false);
            job_.textAt(PadColumnsRight(QStringLiteral("收银:") + h.maker, 13), 0, true);
            line(job_.padLeft(QStringLiteral("时间:") + h.date, lineWidth_));
            line(job_.padLeft(QStringLiteral("单号:") + h.num, lineWidth_));
        } else if (styleName_ == u"75mm") {
            job_.textAt(PadColumnsLeft(card, 25), left_, false);
            job_.textAt(PadColumnsLeft(QStringLiteral("收款员:") + h.maker, 15), 0, true);
            line(job_.padLeft(QStringLiteral("结帐时间:") + h.date, lineWidth_));
            line(job_.padLeft(QStringLiteral("单据字号:") + h.num, lineWidth_));
        } else {
            line(spread(QStringLiteral("收款员:") + h.maker, QStringLiteral("结帐时间:") + h.date));
            job_.moveForward(1);
            line(spread(card, QStringLiteral("单字号:") + h.num));
        }
    }

    // Prints lines from row_ on until the page is full or, without a row limit, until none are
    // left. row_ and the open group survive the call, so the next page goes on inside the same
    // desk. The limit is tested before a line and not within it, so an item with a wrapped name
    // stays together on its page.
    void details()
    {
        rowCounter_ = 1;
        while (rowsPerPage_ == 0 || rowCounter_ <= rowsPerPage_) {
            if (row_ >= r_.lines.size()) {
                // The last group has no following line to close it, so that happens here. Clearing
                // groupOpen_ keeps the later turns of the same page from printing the subtotal
                // again.
                if (groupOpen_) {
                    subtotalLine();
                    job_.setFont(detail_);
                    addRow();
                    groupOpen_ = false;
                    groupDesk_.clear();
                }
                if (rowsPerPage_ == 0) return;
                // With 两端对齐 the unused rows are printed as blank lines, which keeps the totals of
                // a short page near the bottom. Otherwise the rows are just counted and the totals
                // move up.
                if (fill_) job_.textAt(QString(), 0, true);
                ++rowCounter_;
                continue;
            }
            const SalesReceiptLine& l = r_.lines[row_];
            if (!addOrder_) group(l);
            printRow(l);
            ++row_;
            if (rowsPerPage_ > 0) ++rowCounter_;
        }
    }

    // Leaves the bold head font set, so a caller that needs another font has to choose it again.
    // For a return the sign turns a stored sum of 120 into -120.00.
    void subtotalLine()
    {
        job_.setFont(bold(head_));
        job_.moveForward(1.5);
        line(QString(style_.indent, u' ') + QStringLiteral("消费小计:") + NumberWithDecimals(subtotal_ * sign(), 2));
    }

    Decimal sign() const { return Decimal::fromInt(sign_); }

    // Groups by desk: with the desk list by the desk a line belongs to now (with the desk's open
    // time), without it by the desk the line was registered on. Lines without a desk form none.
    void group(const SalesReceiptLine& l)
    {
        // An absent desk list and an empty one differ: the empty one still groups by the present
        // desk, merely without times.
        const bool listed = r_.desks.has_value();
        // Take a line registered on desk 3 and moved to 5, so desk is 5 and movedFrom is 3. With
        // the list it counts for 5, without it for 3.
        const QString desk = listed || l.movedFrom.isEmpty() ? l.desk : l.movedFrom;
        // Neighbouring lines with the same desk are joined, so the order of the lines decides how
        // many groups there are.
        if (groupOpen_ && desk == groupDesk_) {
            subtotal_ += l.amount;
            return;
        }
        if (!listed && desk.isEmpty() && !groupOpen_) return;
        if (groupOpen_) {
            subtotalLine();
            if (listed) job_.setFont(detail_);
            line(separator_);
            addRow();
            addRow();
            groupOpen_ = false;
        }
        // Without the list, a line lacking a desk has just closed the group before it and opens no
        // new one; it prints below the separator.
        if (desk.isEmpty() && !listed) return;
        std::optional<QString> opened;
        // The list is flat, desk and time in turn, and k + 1 < size() skips a desk left without a
        // time at the end. The first match counts, and a desk not found gets a header with no
        // time.
        if (listed)
            for (qsizetype k = 0; k + 1 < r_.desks->size(); k += 2)
                if (r_.desks->at(k) == desk) {
                    opened = r_.desks->at(k + 1);
                    break;
                }
        groupOpen_ = true;
        groupDesk_ = desk;
        job_.setFont(bold(head_));
        job_.moveForward(1.5);
        QString header;
        if (styleName_ == u"58mm") header = PadColumnsLeft(desk.trimmed(), 5) + QStringLiteral("来客:");
        else header = PadColumnsLeft(desk.trimmed(), styleName_ == u"120mm" ? 14 : 10) + QStringLiteral("来客时间:");
        line(header + opened.value_or(QString()));
        job_.moveForward(1.5);
        // The sum starts with this line; the early return for a matching desk adds the ones after
        // it.
        subtotal_ = l.amount;
        addRow();
    }

    void printRow(const SalesReceiptLine& l)
    {
        job_.setFont(detail_);
        job_.moveRight(left_);
        // A name wider than its cell wraps, and the number cells follow its last piece: a plain
        // name of 12 columns in a cell of 11 takes two rows. An empty name still runs through the
        // loop once, so that its blank cell keeps the numbers in their columns.
        const QStringList chunks = SliceColumns(l.name, style_.nameWidth);
        for (qsizetype i = 0; i < std::max<qsizetype>(1, chunks.size()); ++i) {
            if (i > 0) {
                job_.textAt(QString(), 0, true);
                addRow();
            }
            job_.textAt(PadColumnsLeft(chunks.value(i), style_.nameWidth), 0, false);
        }
        job_.textAt(PadColumnsRight(PlainNumber(l.qty * sign()), style_.qtyWidth) + u' ', 0, false);
        job_.textAt(PadColumnsRight(formatted(l.priceOriginal, style_.priceDecimals), style_.priceWidth) + u' ', 0,
                    false);
        // This is the original price times the quantity, which can differ from the stored l.amount
        // that the desk subtotals add up. A 赠单 line prints 0.
        const QString amount =
            l.kind == u"赠单" ? QStringLiteral("0") : formatted(l.priceOriginal * l.qty * sign(), style_.amountDecimals);
        job_.textAt(PadColumnsRight(amount, style_.amountWidth) + u' ', 0, false);
        // Adding the printed text instead of the exact product makes an open order's total agree
        // with the column above it: with two decimals, three amounts of 0.333 print as 0.33 and
        // add up to 0.99.
        running_ += Decimal::leadingNumber(amount);
        if (style_.discountWidth > 0) {
            const QString rate = l.rebateRate == Decimal::fromInt(-1) ? QString() : PlainNumber(l.rebateRate) + u'%';
            job_.textAt(PadColumnsCenter(rate, style_.discountWidth) + u' ', 0, false);
        }
        if (style_.technicianWidth > 0) job_.textAt(PadColumnsLeft(l.technician, style_.technicianWidth) + u' ', 0, false);
        if (style_.noteWidth > 0) {
            QString note;
            // A line with a package number shows the opening bracket and the one character after
            // it, so a note containing (A12) gives (A). The package comes before the move, and the
            // line's kind appears when neither applies.
            if (!l.packageNo.isEmpty()) {
                const qsizetype open = l.note.indexOf(u'(');
                if (open >= 0) note = l.note.mid(open, 2) + u')';
            } else if (!l.movedFrom.isEmpty()) {
                note = QStringLiteral("转单");
            } else {
                note = l.kind;
            }
            job_.textAt(PadColumnsCenter(note, style_.noteWidth), 0, false);
        }
        job_.textAt(QString(), 0, true);
    }

    QString printTime() const { return PrintNow().toString(QStringLiteral("yy-MM-dd hh:mm")); }
    QString printTimeLabel() const { return styleName_ == u"58mm" ? QStringLiteral("打印:") : QStringLiteral("打印时间:"); }
    QString pageNumberText() const
    {
        return (styleName_ == u"58mm" ? QStringLiteral(" 页码:") : QStringLiteral("   页码:")) + QString::number(pageNo_);
    }

    // Cut first and padded afterwards, so a long value cannot push the cells behind it. In 15
    // columns 实收: uses 5 and leaves 10 for the value.
    QString item(const QString& label, const QString& value, int width) const
    {
        return PadColumnsLeft(LeftColumns(label + value.trimmed(), width), width);
    }

    void totals()
    {
        const SalesReceiptHead& h = r_.head;
        line(separator_);
        job_.setFont(bold(head_));
        // An open order has no head to take a total from, so it uses the sum gathered by
        // printRow(). That sum is complete here because totals() runs after the details of the
        // last page.
        if (addOrder_) line(QStringLiteral("消费合计:") + NumberWithDecimals(running_ * sign(), 2));
        else line(QString(style_.indent, u' ') + QStringLiteral("消费合计:") + NumberWithDecimals(h.amount * sign(), 2));
        job_.setFont(detail_);
        job_.moveForward(1.5);
        if (addOrder_) return;
        // Rates of 100 and -1 leave the label without a value; 85 becomes 85折.
        const QString rate = h.rebateRate == Decimal::fromInt(100) || h.rebateRate == Decimal::fromInt(-1)
                                 ? QString()
                                 : PlainNumber(h.rebateRate) + QStringLiteral("折");
        const auto s = [&](Decimal v) { return PlainNumber(v * sign()); };
        const bool card = !h.cardNo.trimmed().isEmpty();
        if (styleName_ != u"120mm") {
            const int perLine = styleName_ == u"58mm" ? 2 : 3;
            const int w = style_.itemWidth;
            // The received amount and the discount label are printed in any case, the other items
            // when their amount is not zero, so the remaining ones close up without gaps. The two
            // items for points also need a card number.
            QStringList items{item(QStringLiteral("实收:"), s(h.received), w)};
            const auto add = [&](bool when, const QString& label, const QString& value) {
                if (when) items << item(label, value, w);
            };
            add(!h.countCard.isZero(), QStringLiteral("计次额:"), s(h.countCard));
            add(!h.roundOff.isZero(), QStringLiteral("抹零:"), s(h.roundOff));
            add(true, QStringLiteral("折扣:"), rate);
            add(!h.cash.isZero(), QStringLiteral("现金:"), s(h.cash));
            add(!h.storedValue.isZero(), QStringLiteral("储值卡:"), s(h.storedValue));
            // The balance is cardMoney less what the card paid here, for example 500 - 120 = 380.
            add(!h.storedValue.isZero(), QStringLiteral("卡余额:"), PlainNumber(h.cardMoney - h.storedValue));
            add(card && !h.addMark.isZero(), QStringLiteral("积分:"), PlainNumber(h.addMark));
            add(card && !h.addMark.isZero(), QStringLiteral("总积分:"), PlainNumber(h.sumMark + h.addMark));
            add(!h.free.isZero(), QStringLiteral("免单:"), s(h.free));
            add(!h.voucher.isZero(), QStringLiteral("现金券:"), s(h.voucher));
            add(!h.creditCard.isZero(), QStringLiteral("信用卡:"), s(h.creditCard));
            add(!h.onAccount.isZero(), QStringLiteral("记  帐:"), PlainNumber(h.onAccount));
            add(!h.change.isZero(), QStringLiteral("找零:"), PlainNumber(h.change));
            // A full row ends its line and moves to the margin, which is why later items start at
            // offset 0. With two per row, five items make rows of 2, 2 and 1.
            for (qsizetype i = 0; i < items.size(); ++i) {
                job_.textAt(items[i], i == 0 ? left_ : 0, false);
                if ((i + 1) % perLine == 0) {
                    job_.textAt(QString(), 0, true);
                    job_.moveRight(left_);
                }
            }
            // Closes a row left unfinished. A full one was already closed in the loop, and a
            // second break would leave a blank line.
            if (items.size() % perLine != 0) {
                job_.textAt(QString(), 0, true);
                job_.moveRight(left_);
            }
        } else {
            struct Part {
                QString label, value;
                int width;
            };
            // Prints one row of cells with a blank between them. The argument first is the offset
            // of the leading cell, 0 when the margin has been moved to already, and lineEnd tells
            // whether the last cell ends the line.
            const auto rowOf = [&](const QList<Part>& parts, double first, bool lineEnd) {
                for (qsizetype i = 0; i < parts.size(); ++i) {
                    const QString text = item(parts[i].label, parts[i].value, parts[i].width);
                    job_.textAt(i == 0 ? text : u' ' + text, i == 0 ? first : 0, lineEnd && i == parts.size() - 1);
                }
            };
            rowOf({{QStringLiteral("实收:"), s(h.received), 13}, {QStringLiteral("抹零:"), s(h.roundOff), 13},
                   {QStringLiteral("折扣:"), rate, 12}},
                  left_, true);
            job_.moveForward(1);
            QList<Part> second{{QStringLiteral("现金:"), s(h.cash), 13},
                               {QStringLiteral("储值卡:"), s(h.storedValue), 13},
                               {QStringLiteral("卡余额:"), PlainNumber(h.cardMoney - h.storedValue), 13}};
            // With this part the row takes 13 + 13 + 13 + 12 and three blanks, 54 of the 55
            // columns.
            if (card) second.append({QStringLiteral("积分:"), PlainNumber(h.addMark), 12});
            rowOf(second, left_, false);
            job_.textAt(QString(), 0, true);
            job_.moveRight(left_);
            rowOf({{QStringLiteral("免单:"), s(h.free), 13}, {QStringLiteral("现金券:"), s(h.voucher), 13},
                   {QStringLiteral("记  帐:"), PlainNumber(h.onAccount), 13},
                   {QStringLiteral("找零:"), PlainNumber(h.change), 12}},
                  0, true);
            job_.moveRight(left_);
        }
        job_.moveForward(1);
        // The offset is 0 because both branches above end by moving to the left margin.
        job_.textAt(printTimeLabel() + printTime() + (pageCount_ > 1 ? pageNumberText() : QString()), 0, true);
    }

    void pageNumberLine()
    {
        line(separator_);
        job_.moveForward(2);
        if (addOrder_) line(QString());
        else line(printTimeLabel() + printTime() + pageNumberText());
    }

    void footNote()
    {
        // An open order takes its foot note from the print settings, the other kinds from the
        // context. The note is repeated on each page.
        const QString text = addOrder_ ? settings_.lines(QStringLiteral("页脚")) : context_.footNote;
        const QStringList parts = text.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QString part = parts[i];
            // A blank line inside the text becomes a space so that there is something to slice and
            // print. An empty last part, left by a closing line break or an empty text, is
            // dropped.
            if (part.isEmpty()) {
                if (i == parts.size() - 1) break;
                part = QStringLiteral(" ");
            }
            for (const QString& chunk : SliceColumns(part, style_.columns)) line(chunk);
        }
    }

    const SalesReceipt& r_;
    const PrintSettings& settings_;
    PrintJob& job_;
    Style style_;
    QString styleName_;
    const ReceiptContext& context_;
    int sign_;
    bool addOrder_;
    QString separator_;
    PageFont title_, head_, detail_;
    double left_ = 0, top_ = 0;
    bool fill_ = false;

    int lineWidth_ = 0;
    int rowsPerPage_ = 0;
    // rowCount_ starts as the number of receipt lines and grows with addRow(), while rowCounter_
    // starts at 1 on each page and stands for the row to be printed next.
    int rowCount_ = 0, pageCount_ = 1, pageNo_ = 1, rowCounter_ = 1;
    qsizetype row_ = 0;
    bool lastPage_ = false;
    bool groupOpen_ = false;
    QString groupDesk_;
    Decimal subtotal_, running_;
};

SalesReceiptLine lineOf(const Recordset& rs)
{
    SalesReceiptLine l;
    // The names here are the aliases set in LineColumns, not the table's columns of the same name:
    // 台号 holds the present desk and 转单 the earlier one.
    l.desk = rs.text(QStringLiteral("台号"));
    l.movedFrom = rs.text(QStringLiteral("转单"));
    l.incode = rs.text(QStringLiteral("FIncode"));
    l.name = rs.text(QStringLiteral("FName"));
    l.unit = rs.text(QStringLiteral("FUnit"));
    l.kind = rs.text(QStringLiteral("类型"));
    l.note = rs.text(QStringLiteral("FNote"));
    l.priceOriginal = rs.decimal(QStringLiteral("FSnprcOriginal"));
    l.price = rs.decimal(QStringLiteral("FSnprc"));
    l.qty = rs.decimal(QStringLiteral("FQty"));
    l.amount = rs.decimal(QStringLiteral("FIamt"));
    l.rebateRate = rs.decimal(QStringLiteral("FRebateRate"));
    l.start = rs.text(QStringLiteral("开始时间"));
    l.packageNo = rs.text(QStringLiteral("FTP_No"));
    l.technician = rs.text(QStringLiteral("FJSNo"));
    return l;
}

// The line columns, the desk a line belongs to now first and the desk it came from second.
const QString LineColumns = QStringLiteral(
    "CASE WHEN COALESCE(转单, '') <> '' THEN 转单 ELSE 台号 END AS 台号, "
    "CASE WHEN COALESCE(转单, '') <> '' THEN 台号 ELSE COALESCE(转单, '') END AS 转单, "
    "FIncode, FName, FUnit, 类型, FNote, FSnprcOriginal, FSnprc, FQty, FIamt, FRebateRate, 开始时间, FTP_No, FJSNo");

} // namespace

ReceiptContext ReceiptContext::fromSettings()
{
    ReceiptContext c;
    c.corporation = GetAisSetting(QStringLiteral("FSalesPrintCorp"), QStringLiteral("处理NULL=T")).toString();
    c.footNote = GetAisSetting(QStringLiteral("FSalesPrintFootNote"), QStringLiteral("处理NULL=T")).toString();
    // A value that does not convert to a number gives 0, which details() takes as no row limit.
    c.rowsPerPage = GetAisSetting(QStringLiteral("FSalesPrintNum"), QStringLiteral("处理NULL=T")).toInt();
    c.deskWord = G().DeskWord;
    c.operatorName = G().OperatorName;
    return c;
}

// Gives the factor for the amounts and also serves as the list of printable kinds: returns count
// -1, and nullopt makes PrintSalesReceipt() refuse the kind.
std::optional<int> ReceiptSign(const QString& kind)
{
    if (kind == u"顾客消费退单" || kind == u"销售退货单") return -1;
    if (kind == u"顾客结帐单" || kind == u"销售单" || kind == AddOrder) return 1;
    return std::nullopt;
}

std::optional<SalesReceipt> LoadSalesReceipt(const QString& kind, const QString& number)
{
    Connection& c = AisConnection();
    SalesReceipt r;
    r.kind = kind;
    r.number = number;
    // The query takes the lines registered on the desk and not moved away as well as those moved
    // to it, so the number is bound twice. No head is read, and a desk without lines is not an
    // error.
    if (kind == AddOrder) {
        Recordset rs = c.query(QStringLiteral("SELECT ") + LineColumns +
                                   QStringLiteral(" FROM SalesingDetail WHERE (台号 = ? AND COALESCE(转单, '') = '') "
                                                  "OR 转单 = ? ORDER BY 1, 开始时间, FIncode"),
                               {number, number});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) r.lines << lineOf(rs);
        return r;
    }
    const Recordset head = c.query(QStringLiteral("SELECT * FROM Sales WHERE FNum = ?"), {number});
    // The message is shown here, so the caller can stop on nullopt without a second one.
    if (head.isEmpty()) {
        ui::ShowCritical(PrintFailureText(QStringLiteral("该单不存在！")), TitleBox);
        return std::nullopt;
    }
    SalesReceiptHead& h = r.head;
    h.period = int(head.integer(QStringLiteral("FPeriod")));
    h.group = head.text(QStringLiteral("FGroup"));
    h.num = head.text(QStringLiteral("FNum"));
    h.maker = head.text(QStringLiteral("F制单人"));
    h.date = head.text(QStringLiteral("FDate"));
    h.cardNo = head.text(QStringLiteral("FCardNo"));
    h.clientName = head.text(QStringLiteral("FClientName"));
    h.amount = head.decimal(QStringLiteral("FIamt"));
    h.received = head.decimal(QStringLiteral("实收金额"));
    h.countCard = head.decimal(QStringLiteral("FCntJE"));
    h.roundOff = head.decimal(QStringLiteral("抹零"));
    h.rebateRate = head.decimal(QStringLiteral("FRebateRate"));
    h.cash = head.decimal(QStringLiteral("FCashGathering"));
    h.storedValue = head.decimal(QStringLiteral("FCardGathering"));
    h.cardMoney = head.decimal(QStringLiteral("FCardMoney"));
    h.addMark = head.decimal(QStringLiteral("FAddMark"));
    h.sumMark = head.decimal(QStringLiteral("FSumMark"));
    h.free = head.decimal(QStringLiteral("FQDGathering"));
    h.voucher = head.decimal(QStringLiteral("FJQGathering"));
    h.creditCard = head.decimal(QStringLiteral("FXYGathering"));
    h.onAccount = head.decimal(QStringLiteral("FJZGathering"));
    h.change = head.decimal(QStringLiteral("FGiveChange"));
    // The lines are found by period, group and number, so the head has to be read first. Sorting
    // by the first column, the present desk, keeps the lines of a desk together for group().
    Recordset rs = c.query(QStringLiteral("SELECT ") + LineColumns +
                               QStringLiteral(" FROM SalesDetail WHERE FPeriod = ? AND FGroup = ? AND FNum = ? "
                                              "ORDER BY 1, 开始时间, FIncode"),
                           {h.period, h.group, h.num});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) r.lines << lineOf(rs);
    return r;
}

bool PrintReceipt(const SalesReceipt& receipt, const QString& settingsText, const QString& backEnd,
                  const QString& style, const ReceiptContext& context, const JobOptions& options)
{
    const BackEnd be = BackEndOf(backEnd);
    const PrintSettings settings(settingsText, KeyDefaults::ReceiptPrint);
    std::unique_ptr<PrintJob> job = PrintJob::begin(be, settingsText, receipt.kind, options);
    if (!job) return false;
    // Both options default to 不打印 for receipts, so the columns appear when the settings text says
    // 打印.
    const auto layout = styleOf(style, settings.value(QStringLiteral("单品折扣")) == u"打印",
                                settings.value(QStringLiteral("单品技师")) == u"打印");
    // The job is already open at this point and has to be ended before the message and the return.
    if (!layout) {
        job->end();
        ui::ShowCritical(PrintFailureText(QStringLiteral("指定的单据打印样式‘") + style + QStringLiteral("’不存在！")), TitleBox);
        return false;
    }
    // Any other back end begins no page.
    if (be != BackEnd::None) ReceiptPrinter(receipt, settings, *job, *layout, style, context).print();
    return job->end();
}

// Returns desk and time in turn, the form group() searches. The desks keep their given order,
// names match regardless of case, the last stored match wins, and a desk without a record gets an
// empty time.
QStringList CheckoutDesks(const QString& number, const QStringList& desks)
{
    const Recordset stored = AisConnection().query(QStringLiteral("SELECT 台号, 开台时间 FROM ICSalesDesk WHERE FNum = ?"), {number});
    QStringList out;
    for (const QString& desk : desks) {
        QString came;
        for (int r = 0; r < stored.rowCount(); ++r)
            if (variantText(stored.at(r, QStringLiteral("台号"))).compare(desk, Qt::CaseInsensitive) == 0)
                came = variantText(stored.at(r, QStringLiteral("开台时间")));
        // "yyyy-mm-dd hh:mm[:ss]" shows its time of day.
        out << desk << (came.size() >= 16 ? came.mid(11, 5) : came);
    }
    return out;
}

bool PrintSalesReceipt(const QString& kind, const QString& number, const QString& settingsText,
                       const std::optional<QStringList>& desks, const QString& backEnd, const QString& style,
                       const JobOptions& options)
{
    if (!ReceiptSign(kind)) {
        ui::ShowCritical(QStringLiteral("单据类型‘") + kind + QStringLiteral("’不能打印小票！"), TitleBox);
        return false;
    }
    // A standard exception from loading or printing ends here as a message and a false result
    // instead of reaching the caller.
    try {
        std::optional<SalesReceipt> receipt = LoadSalesReceipt(kind, number);
        if (!receipt) return false;
        receipt->desks = desks;
        return PrintReceipt(*receipt, settingsText, backEnd, style, ReceiptContext::fromSettings(), options);
    } catch (const std::exception& e) {
        ReportPrintFailure(nullptr, QStringLiteral("读取单据失败！"), e);
        return false;
    }
}

} // namespace salon::print
