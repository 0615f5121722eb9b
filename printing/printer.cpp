#include "printer.h"

#include "db.h"
#include "globals.h"
#include "params.h"
#include "uiseam.h"
#include "utilities.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>

#include <cups/cups.h>
#include <fcntl.h>
#include <iconv.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

namespace salon::print {

namespace {

// Compared exactly with the PRN value. The page and the receipt lookup both treat it like an empty
// name.
const QString DefaultPrinterWord = QStringLiteral("<系统默认打印机>");

// Hands out the pointer by reference, so that the constructor and destructor of PrintCapture can
// swap it. Null means that jobs go to the devices.
PrintCapture*& captureSlot()
{
    static PrintCapture* slot = nullptr;
    return slot;
}

ProgramStarter& starterSlot()
{
    static ProgramStarter starter = [](const QString& program, QString& error) {
        // The text is split like a command line, so a program path with blanks in it needs double
        // quotes. The first part is the program, the rest its arguments.
        QStringList args = QProcess::splitCommand(program);
        if (args.isEmpty()) return false;
        const QString exe = args.takeFirst();
        // Started detached: success means that the program was started, not that it did its work,
        // and it may outlive this process.
        if (!QProcess::startDetached(exe, args)) {
            error = QStringLiteral("无法启动 ") + exe;
            return false;
        }
        return true;
    };
    return starter;
}

// Without a reason the message stays as it is, with no empty line after it.
QString withReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + u'\n' + reason;
}

// Fonts are set by pixel size in twips (a point is 20 twips), so that measuring and drawing agree
// on every device: pages are drawn under a scale from twips to the device's dots.
// The face names of the settings are those of Chinese Windows systems; where such a face is not
// installed, a monospaced Chinese face stands in, whose Latin letters are half a Chinese character
// wide as the bills' columns expect.
QString faceOf(const QString& name)
{
    // Each name is looked up once and remembered, so a font installed while the program runs is
    // not noticed for a name already asked for. When neither the face nor a candidate is
    // installed, the name itself is kept and Qt chooses a substitute.
    static QHash<QString, QString> faces;
    const auto it = faces.constFind(name);
    if (it != faces.constEnd()) return *it;
    const QStringList installed = QFontDatabase::families();
    QString face = name;
    if (!installed.contains(name, Qt::CaseInsensitive))
        for (const char* candidate : {"Noto Sans Mono CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei Mono"})
            if (installed.contains(QString::fromLatin1(candidate))) {
                face = QString::fromLatin1(candidate);
                break;
            }
    faces.insert(name, face);
    return face;
}

QFont qtFont(const PageFont& f)
{
    QFont font(faceOf(f.name));
    // 9 points give 180 pixels, one pixel standing for one twip. The lower bound of 1 is there
    // because Qt does not accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(f.size * 20))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

QFontMetricsF metricsOf(const PageFont& f) { return QFontMetricsF(qtFont(f)); }

// An inch is 1440 twips or 25.4 mm, so 10 mm become 567 twips (566.93 rounded).
int toTwips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

double settingNumber(const QString& settings, const QString& key, double def)
{
    const QString v = GetParamLine(settings, key, QString());
    // A second lookup with a default that settings do not normally hold tells a missing key from
    // one with an empty value: just the missing key yields def.
    if (GetParamLine(settings, key, QStringLiteral("\x01")) == u"\x01") return def;
    return Decimal::leadingNumber(v).raw() / double(Decimal::Scale);
}

// When set, this stands in for the print system's printer names, default printer and paper. An
// answer with an empty name list is still an answer: it means that no printer is installed.
std::optional<SystemPrinters>& systemAnswer()
{
    static std::optional<SystemPrinters> answer;
    return answer;
}

QStringList pagePrinterNames()
{
    return systemAnswer() ? systemAnswer()->names : QPrinterInfo::availablePrinterNames();
}

// The system's default printer: the one its print system names, else (a print system with queues
// but no default of its own) its first printer, as a system with printers always has a default.
QString currentPrinterName()
{
    const QString named = systemAnswer() ? systemAnswer()->defaultName : QPrinterInfo::defaultPrinterName();
    // With no printers at all value(0) yields an empty string, which the callers take as "no
    // printer".
    return named.isEmpty() ? pagePrinterNames().value(0) : named;
}

// The printer of a page job: the installed printer of that name (any letter case), else the
// default printer.
QString resolvePagePrinter(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == DefaultPrinterWord) return currentPrinterName();
    // Returns the installed spelling rather than that of the settings, as the result is used to
    // look the printer up by name.
    for (const QString& p : pagePrinterNames())
        if (p.compare(n, Qt::CaseInsensitive) == 0) return p;
    return currentPrinterName();
}

// Without apply the printer keeps its own paper and orientation. A width or height under 1 mm
// leaves the paper alone; orientation 2 is landscape and every other value portrait.
void applySetup(QPrinter& printer, const PageSetup& setup)
{
    if (!setup.apply) return;
    if (setup.widthMm >= 1 && setup.heightMm >= 1)
        printer.setPageSize(QPageSize(QSizeF(setup.widthMm, setup.heightMm), QPageSize::Millimeter, QString(),
                                      QPageSize::FuzzyMatch));
    printer.setPageOrientation(setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void renderDocument(QPagedPaintDevice& device, QPainter& painter, const PageDocument& document, double dpi)
{
    for (int i = 0; i < document.pages.size(); ++i) {
        // The device already has its first page once the painter has begun, so a new page is asked
        // for only between pages; asking before the first one would print a blank sheet.
        if (i > 0) device.newPage();
        RenderPage(painter, document.pages[i], dpi);
    }
}

// A separate base class, listed first in PagePreviewDialog, because bases are constructed in
// order: the printer must exist before QPrintPreviewDialog gets its pointer, and it is destroyed
// after the dialog.
struct PrinterHolder {
    explicit PrinterHolder(const PageDocument& document)
        : ownedPrinter(std::make_unique<QPrinter>(QPrinterInfo::printerInfo(resolvePagePrinter(document.setup.printer)),
                                             QPrinter::HighResolution))
    {
        // When no printer was found the printer has no name; PDF output still gives the preview
        // something to lay its pages out on.
        if (ownedPrinter->printerName().isEmpty()) ownedPrinter->setOutputFormat(QPrinter::PdfFormat);
        applySetup(*ownedPrinter, document.setup);
        ownedPrinter->setDocName(document.title);
    }
    std::unique_ptr<QPrinter> ownedPrinter;
};

// The print preview of a page document: pages as they will print, with the printer's own buttons.
class PagePreviewDialog : private PrinterHolder, public QPrintPreviewDialog {
public:
    explicit PagePreviewDialog(const PageDocument& document)
        : PrinterHolder(document), QPrintPreviewDialog(ownedPrinter.get()), document_(document)
    {
        setObjectName(QStringLiteral("PagePreview"));
        setWindowTitle(document.title);
        // The pages want room: the preview may be resized and maximised, and opens most of the
        // screen's height tall (the screen keeps it inside when it is shown).
        setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
        if (const QScreen* s = screen()) {
            const QRect free = s->availableGeometry();
            // On a free area of 1920 x 1080 the width is min(1536, max(720, 810)) = 810 and the
            // height 972. The four fifths cap the width on narrow screens.
            resize(std::min(free.width() * 4 / 5, std::max(720, free.height() * 3 / 4)), free.height() * 9 / 10);
        }
        // Runs again whenever the preview needs its pages, so the resolution is taken from the
        // printer handed in each time.
        connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
            QPainter painter(p);
            renderDocument(*p, painter, document_, p->resolution());
        });
    }

private:
    // A copy of its own, because the pages are drawn again while the dialog is open and the job
    // clears its document after sending.
    PageDocument document_;
};

// Files and previews are handled before the printer check and so work without a printer. A preview
// counts as success however it is closed.
bool printDocument(const PageDocument& document, const JobOptions& options, QString& error)
{
    if (options.output == PageOutput::Pdf) return WritePdf(document, options.pdfFile, error);
    if (options.output == PageOutput::Preview) {
        PagePreviewDialog preview(document);
        if (!options.previewTitle.isEmpty()) preview.setWindowTitle(options.previewTitle);
        ui::ShowModal(preview);
        return true;
    }
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // The printers went away while the job was made: the end of the job says so.
        ui::ShowCritical(PrintFailureText(QStringLiteral("系统未安装打印机！")), QStringLiteral("结束打印"));
        // The message has been shown, and report() stays silent on a failure without error text,
        // so the user is not told twice.
        error.clear();
        return false;
    }
    PrinterHolder holder(document);
    QPainter painter;
    if (!painter.begin(holder.ownedPrinter.get())) {
        error = QStringLiteral("打印机 ") + holder.ownedPrinter->printerName() + QStringLiteral(" 未能开始打印");
        return false;
    }
    renderDocument(*holder.ownedPrinter, painter, document, holder.ownedPrinter->resolution());
    // end() is checked as well as begin(), because a failure may only show up when the document is
    // closed.
    if (!painter.end()) {
        error = QStringLiteral("打印机 ") + holder.ownedPrinter->printerName() + QStringLiteral(" 未能完成打印");
        return false;
    }
    return true;
}

// Sends raw jobs to CUPS queues and device files.
class Devices : public RawSink {
public:
    bool send(const LineTarget& target, const QString& title, const QByteArray& bytes, QString& error) override
    {
        return target.kind == LineTarget::Kind::Cups ? sendCups(target.name, title, bytes, error)
                                                     : sendDevice(target, bytes, error);
    }

private:
    // Makes a job with one document and writes all bytes in one request. The raw option and the
    // raw format tell CUPS to pass the bytes on unfiltered, so that control sequences reach the
    // printer.
    static bool sendCups(const QString& queue, const QString& title, const QByteArray& bytes, QString& error)
    {
        const QByteArray q = queue.toUtf8();
        const QByteArray t = title.toUtf8();
        cups_option_t* options = nullptr;
        int count = cupsAddOption("raw", "true", 0, &options);
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, q.constData(), t.constData(), count, options);
        // Freed before the result is looked at, so that both ways out are covered. A job id of 0
        // means that the queue did not take the job.
        cupsFreeOptions(count, options);
        if (job == 0) {
            error = QString::fromUtf8(cupsLastErrorString());
            return false;
        }
        // The three calls depend on each other and must run in this order; the first that fails
        // stops the chain.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, q.constData(), job, t.constData(), CUPS_FORMAT_RAW, 1) !=
                HTTP_STATUS_CONTINUE ||
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE ||
            cupsFinishDocument(CUPS_HTTP_DEFAULT, q.constData()) != IPP_STATUS_OK) {
            // The reason is read before the cancel call, as that is a CUPS request too and may
            // replace the last error.
            error = QString::fromUtf8(cupsLastErrorString());
            cupsCancelJob(q.constData(), job);
            return false;
        }
        return true;
    }

    static speed_t speedOf(int baud)
    {
        static const std::map<int, speed_t> speeds{{1200, B1200},   {2400, B2400},   {4800, B4800},
                                                   {9600, B9600},   {19200, B19200}, {38400, B38400},
                                                   {57600, B57600}, {115200, B115200}};
        const auto it = speeds.find(baud);
        // B0 marks a rate that is not in the table. It must not reach the port, where B0 means
        // hanging up the line; sendDevice() turns it into an error.
        return it == speeds.end() ? B0 : it->second;
    }

    static bool sendDevice(const LineTarget& target, const QByteArray& bytes, QString& error)
    {
        const QByteArray path = target.name.toLocal8Bit();
        // O_NOCTTY keeps a serial port from becoming the controlling terminal of the process.
        // Without a baud rate the target is opened for appending, so jobs sent to a plain file
        // follow one another. The path must exist, as nothing creates it.
        const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (target.baud ? 0 : O_APPEND));
        if (fd < 0) {
            error = target.name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        bool ok = true;
        if (target.baud) {
            termios tio{};
            const speed_t speed = speedOf(target.baud);
            // A target given with a rate must be a terminal device: tcgetattr() fails on a plain
            // file, and nothing is written then.
            if (speed == B0 || tcgetattr(fd, &tio) != 0) {
                error = target.name + QStringLiteral(": 不支持的串口速率 ") + QString::number(target.baud);
                ok = false;
            } else {
                // Raw mode switches off output processing, which could otherwise change the line
                // ends and control bytes on their way out.
                cfmakeraw(&tio);
                cfsetispeed(&tio, speed);
                cfsetospeed(&tio, speed);
                // CLOCAL ignores the modem control lines, so a printer that does not raise carrier
                // detect does not hold up the job.
                tio.c_cflag |= CLOCAL;
                ok = tcsetattr(fd, TCSANOW, &tio) == 0;
                if (!ok) error = target.name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            }
        }
        qsizetype done = 0;
        // write() may take just a part of the bytes, so the loop goes on from done until all are
        // out. It is skipped when setting up the port failed.
        while (ok && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            // A signal interrupted the call before anything was written: simply try again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = target.name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
                ok = false;
                break;
            }
            done += n;
        }
        // Waits until the serial port has sent its buffered bytes before the port is closed.
        if (ok && target.baud) tcdrain(fd);
        // The file is closed on every path, but a close error is reported only when all went well
        // before, so that the first reason is kept.
        if (::close(fd) != 0 && ok) {
            error = target.name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
        }
        return ok;
    }
};

// One raw job to a target: to the capture when one is in scope, else to the device.
bool sendRaw(const std::optional<LineTarget>& target, const QString& title, const QByteArray& bytes, QString& error)
{
    // A capture takes the job even with no target or no bytes, and so is asked before the checks
    // below. Its failRawWith simulates a printer that refuses.
    if (PrintCapture* capture = PrintCapture::current()) {
        if (!capture->failRawWith.isEmpty()) {
            error = capture->failRawWith;
            return false;
        }
        capture->rawJobs.append({target ? target->describe() : QString(), title, bytes});
        return true;
    }
    if (!target) {
        error = QStringLiteral("系统未安装打印机！");
        return false;
    }
    // Nothing to print counts as printed, and no empty job is put into a queue.
    if (bytes.isEmpty()) return true;
    return DeviceSink().send(*target, title, bytes, error);
}

// The receipt printer that a PRN value names on this workstation.
std::optional<LineTarget> resolveLineTarget(const QString& prn, QString& error)
{
    const QString name = prn.trimmed();
    const WorkstationPrinters ws = WorkstationPrinters::load();
    // Under a capture the machine's queues are not consulted, unless a printer answer was set;
    // then names are checked as in a real run.
    const bool capturing = PrintCapture::current() != nullptr && !systemAnswer();
    if (name.isEmpty() || name == DefaultPrinterWord) {
        // The workstation's own receipt printer comes before the system's default queue, and this
        // is the one place here where a device path is accepted.
        if (auto t = ParseLineTarget(ws.receiptPrinter)) return t;
        if (capturing) return std::nullopt;
        // The print system's default queue, else its first one.
        QString queue = CupsDefaultQueue();
        if (queue.isEmpty()) queue = CupsQueues().value(0);
        if (queue.isEmpty()) {
            error = QStringLiteral("系统未安装打印机！");
            return std::nullopt;
        }
        return LineTarget{LineTarget::Kind::Cups, queue, 0};
    }
    if (capturing) return LineTarget{LineTarget::Kind::Cups, name, 0};
    // A named printer is looked for among the queues in any letter case, and the queue's own
    // spelling is used from then on.
    for (const QString& q : CupsQueues())
        if (q.compare(name, Qt::CaseInsensitive) == 0) return LineTarget{LineTarget::Kind::Cups, q, 0};
    // A queue that this machine lacks cannot be opened.
    error = QStringLiteral("指定打印机未准备好！");
    return std::nullopt;
}

// A blank title is replaced by a general one, so a job never carries the product name alone.
QString productTitled(const QString& title)
{
    const QString t = title.trimmed().isEmpty() ? QStringLiteral("单据打印") : title.trimmed();
    return G().ProductName + t;
}

} // namespace

// ---- Text ---------------------------------------------------------------------------------------

QByteArray PrinterBytes(const QString& text)
{
    // Opened at the first call and kept for the life of the process. Where the system cannot
    // convert to GB18030, the text goes out as UTF-8.
    static iconv_t cd = iconv_open("GB18030", "UTF-8");
    QByteArray in = text.toUtf8();
    if (cd == iconv_t(-1)) return in;
    QByteArray out;
    out.reserve(in.size() * 2);
    // Puts the shared converter back into its initial state, so that nothing of an earlier text,
    // perhaps one that ended in an error, affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char buffer[512];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // What was converted is kept before the error is looked at. E2BIG only means that the 512
        // bytes are full, and the next round goes on from src.
        out.append(buffer, qsizetype(sizeof buffer - dstLeft));
        if (r == size_t(-1) && errno != E2BIG) {  // not convertible: one "?"
            // The lead byte is skipped and then its continuation bytes (10xxxxxx), so a three-byte
            // character gives a single "?" and reading resumes at the next character.
            out.append('?');
            ++src;
            --srcLeft;
            while (srcLeft > 0 && (uchar(*src) & 0xC0) == 0x80) ++src, --srcLeft;
        }
    }
    return out;
}

// Counts ASCII as one column and everything else as two, the widths on a receipt: "A中" takes 3.
// Going through UCS-4 makes a surrogate pair one character of two columns instead of two of them.
int TextColumns(const QString& text)
{
    int n = 0;
    for (const char32_t c : text.toUcs4()) n += c < 0x80 ? 1 : 2;
    return n;
}

// Cuts only between characters, so the result may be a column short: "A中B" cut to 2 columns gives
// "A", as 1 + 2 exceeds 2. A surrogate pair is kept together.
QString LeftColumns(const QString& text, int columns)
{
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size();
        const int w = text.at(end).unicode() < 0x80 ? 1 : 2;
        if (used + w > columns) break;
        used += w;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QStringList SliceColumns(const QString& text, int columns)
{
    QStringList slices;
    QString rest = text;
    while (!rest.isEmpty()) {
        QString slice = LeftColumns(rest, columns);
        // A width too small for the first character, such as 1 for "中", gives an empty slice.
        // Taking that character whole makes rest shorter in every round; otherwise the loop would
        // not end. Such a slice is wider than asked for.
        if (slice.isEmpty()) slice = rest.left(rest.at(0).isHighSurrogate() && rest.size() > 1 ? 2 : 1);
        slices << slice;
        rest = rest.mid(slice.size());
    }
    return slices;
}

// The text stands at the left and the blanks follow: "中" at width 5 gets 3 blanks. Text that is
// already wider is returned uncut.
QString PadColumnsLeft(const QString& text, int width)
{
    return text + QString(std::max(0, width - TextColumns(text)), u' ');
}

// The counterpart for right-aligned values: the blanks come first, and here too nothing is cut.
QString PadColumnsRight(const QString& text, int width)
{
    return QString(std::max(0, width - TextColumns(text)), u' ') + text;
}

QString PadColumnsCenter(const QString& text, int width)
{
    // An odd blank goes to the right: "中" at width 5 has 3 to share out, 1 before and 2 after.
    const int m = std::max(0, width - TextColumns(text));
    return QString(m / 2, u' ') + text + QString(m - m / 2, u' ');
}

namespace {
std::function<QDateTime()>& clockSlot()
{
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}
} // namespace

QDateTime PrintNow() { return clockSlot()(); }
void SetPrintClock(std::function<QDateTime()> clock)
{
    // An empty function brings back the system clock, so the slot always holds something that can
    // be called.
    clockSlot() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

// Rounds up: 21 rows at 10 a page make 3 pages. No rows give 0 pages, while a page size of zero or
// less means one page for everything and avoids a division by zero.
int GetPageCount(int rows, int rowsPerPage)
{
    if (rowsPerPage <= 0) return 1;
    return rows / rowsPerPage + (rows % rowsPerPage ? 1 : 0);
}

QString PlainNumber(Decimal value) { return value.toString(); }

// Drops trailing zeros down to minDecimals places. "2.5000" with 2 becomes "2.50", with 0 "2.5";
// "3.0000" with 0 loses its point as well and becomes "3".
QString NumberWithDecimals(Decimal value, int minDecimals)
{
    QString s = value.toString(4);
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0) return minDecimals > 0 ? s + u'.' + QString(minDecimals, u'0') : s;
    qsizetype keep = s.size();
    while (keep > dot + 1 + minDecimals && s.at(keep - 1) == u'0') --keep;
    if (keep == dot + 1) --keep;
    return s.left(keep);
}

// ---- Workstation settings -----------------------------------------------------------------------

WorkstationPrinters WorkstationPrinters::load()
{
    WorkstationPrinters w;
    w.receiptPrinter = RegReadString(QStringLiteral("Printing/ReceiptPrinter")).trimmed();
    w.cashDrawer = RegReadString(QStringLiteral("Printing/CashDrawer")).trimmed();
    w.drawerProgram = RegReadString(QStringLiteral("Printing/DrawerProgram")).trimmed();
    return w;
}

bool WorkstationPrinters::save() const
{
    // Stops at the first value that cannot be written; those before it stay stored. Blanks are
    // trimmed here and again in load().
    return RegWriteString(QStringLiteral("Printing/ReceiptPrinter"), receiptPrinter.trimmed()) &&
           RegWriteString(QStringLiteral("Printing/CashDrawer"), cashDrawer.trimmed()) &&
           RegWriteString(QStringLiteral("Printing/DrawerProgram"), drawerProgram.trimmed());
}

// Writes a target in the form that ParseLineTarget() reads back: "cups:" and the queue, or a path
// with "@" and the rate when it has one.
QString LineTarget::describe() const
{
    if (kind == Kind::Cups) return QStringLiteral("cups:") + name;
    return baud ? name + u'@' + QString::number(baud) : name;
}

// A leading slash makes a device, anything else a queue name with or without "cups:".
// "/dev/ttyS0@9600" gives the path "/dev/ttyS0" and baud 9600. Whether a rate is supported shows
// only when the device is opened.
std::optional<LineTarget> ParseLineTarget(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (t.startsWith(u'/')) {
        LineTarget target{LineTarget::Kind::Device, t, 0};
        const qsizetype at = t.lastIndexOf(u'@');
        if (at > 0) {
            bool ok = false;
            const int baud = t.mid(at + 1).toInt(&ok);
            // An "@" that no whole number follows is part of the path, and the target then has no
            // rate.
            if (ok) {
                target.name = t.left(at);
                target.baud = baud;
            }
        }
        return target;
    }
    return LineTarget{LineTarget::Kind::Cups, t.startsWith(u"cups:") ? t.mid(5) : t, 0};
}

// Writes to the device even while a capture is in scope; choosing between the two is the work of
// sendRaw().
RawSink& DeviceSink()
{
    static Devices devices;
    return devices;
}

void SetSystemPrintersAnswer(std::optional<SystemPrinters> printers) { systemAnswer() = std::move(printers); }

QStringList CupsQueues()
{
    if (systemAnswer()) return systemAnswer()->names;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    // An instance is a further set of options for the same queue. Leaving instances out lists each
    // queue once.
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance) names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    return names;
}

QString CupsDefaultQueue()
{
    if (systemAnswer()) return systemAnswer()->defaultName;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // Asked without a name, CUPS picks the default destination. The result points into dests, so
    // the name is copied before the list is freed.
    const cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests);
    const QString name = d ? QString::fromUtf8(d->name) : QString();
    cupsFreeDests(n, dests);
    return name;
}

// ---- Page documents -----------------------------------------------------------------------------

QStringList PageDocument::pageLines(int page) const
{
    QStringList lines;
    if (page < 0 || page >= pages.size()) return lines;
    QList<PageItem> items = pages[page];
    std::stable_sort(items.begin(), items.end(),
                     [](const PageItem& a, const PageItem& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    int lastY = -1;
    for (const PageItem& item : items) {
        if (item.isBox()) continue;
        if (item.y != lastY) lines << QString();
        else lines.last() += u' ';
        lines.last() += item.text;
        lastY = item.y;
    }
    return lines;
}

QList<PageItem> PageDocument::pageBoxes(int page) const
{
    QList<PageItem> boxes;
    // value() gives an empty page for a number out of range, so no check is needed here.
    for (const PageItem& item : pages.value(page))
        if (item.isBox()) boxes << item;
    return boxes;
}

QString PageDocument::text() const
{
    QStringList all;
    for (int i = 0; i < pages.size(); ++i) {
        // A form feed on a line of its own separates the pages.
        if (i > 0) all << QStringLiteral("\f");
        all << pageLines(i);
    }
    return all.join(u'\n');
}

// Works in twips throughout: at 600 dpi the scale is 600 / 1440, so an inch of 1440 twips covers
// 600 dots. Painter state is saved and restored around the page, leaving the caller's scale as it
// was.
void RenderPage(QPainter& painter, const QList<PageItem>& page, double dpi)
{
    painter.save();
    painter.scale(dpi / 1440.0, dpi / 1440.0);
    painter.setPen(Qt::black);
    for (const PageItem& item : page) {
        if (item.isBox()) {
            painter.setPen(QPen(Qt::black, 10));  // a hairline of 10 twips
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(item.x, item.y, item.boxWidth, item.boxHeight));
            continue;
        }
        const QFont font = qtFont(item.font);
        painter.setFont(font);
        if (item.clipHeight > 0) {
            painter.save();
            // Limits the height only; the width of 1e7 twips is far beyond any paper. The inner
            // save and restore end the clipping with this item.
            painter.setClipRect(QRectF(item.x, item.y, 1e7, item.clipHeight));
        }
        // An item's y is the top of its line, while drawText() expects the baseline, hence the
        // ascent.
        painter.drawText(QPointF(item.x, item.y + QFontMetricsF(font).ascent()), item.text);
        if (item.clipHeight > 0) painter.restore();
    }
    painter.restore();
}

// A file has no printable area of its own: the page's items count from the paper's corner.
bool WritePdf(const PageDocument& document, const QString& fileName, QString& error)
{
    QPdfWriter writer(fileName);
    writer.setTitle(document.title);
    writer.setResolution(600);
    // A4 stands when the document has no usable size, as with settings that leave the paper to the
    // printer.
    QPageSize size(QPageSize::A4);
    if (document.setup.widthMm >= 1 && document.setup.heightMm >= 1)
        size = QPageSize(QSizeF(document.setup.widthMm, document.setup.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    writer.setPageLayout(QPageLayout(size,
                                     document.setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("无法写入 ") + fileName;
        return false;
    }
    renderDocument(writer, painter, document, writer.resolution());
    if (!painter.end()) {
        error = QStringLiteral("无法写入 ") + fileName;
        return false;
    }
    return true;
}

// The dialog holds its own copy of the document and its own printer, so the caller's document need
// not outlive it.
std::unique_ptr<QDialog> MakePagePreview(const PageDocument& document)
{
    return std::make_unique<PagePreviewDialog>(document);
}

// ---- Capture ------------------------------------------------------------------------------------

PrintCapture::PrintCapture() : previous_(captureSlot()) { captureSlot() = this; }
// Puts the outer capture back, so captures can be nested. They must end in the reverse order of
// their creation, as local variables do.
PrintCapture::~PrintCapture() { captureSlot() = previous_; }
PrintCapture* PrintCapture::current() { return captureSlot(); }

namespace {
std::optional<bool>& printerInstalledAnswer()
{
    static std::optional<bool> answer;
    return answer;
}
} // namespace

void SetPrinterInstalledAnswer(std::optional<bool> installed) { printerInstalledAnswer() = installed; }

// A set answer decides first; failing that, a capture counts as an installed printer, and only
// then are the printer names looked up.
bool PrinterInstalled()
{
    if (printerInstalledAnswer()) return *printerInstalledAnswer();
    return PrintCapture::current() || !pagePrinterNames().isEmpty();
}

// Gives the shorter side as the width and the longer one as the height, with the orientation
// apart: A4 in landscape is 210, 297 and 2. An empty result means that no printer or no valid
// layout was found.
PrinterPaper CurrentPrinterPaper(const QString& name)
{
    if (systemAnswer()) return systemAnswer()->paper;
    if (PrintCapture::current()) return {};
    const QString printer = resolvePagePrinter(name);
    if (printer.isEmpty()) return {};
    const QPageLayout layout = QPrinter(QPrinterInfo::printerInfo(printer)).pageLayout();
    if (!layout.isValid()) return {};
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    return {std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()),
            layout.orientation() == QPageLayout::Landscape ? 2 : 1};
}

// ---- Jobs ---------------------------------------------------------------------------------------

BackEnd BackEndOf(const QString& word)
{
    // Compared exactly, as a job begins: "p" or "l" prints nothing.
    if (word == u"P") return BackEnd::Page;
    if (word == u"L") return BackEnd::Line;
    return BackEnd::None;
}

// Returns null when no printer can be had; the message has been shown by then whatever failureSay
// asks for, as that setting only governs report(). Callers must check for null before laying
// anything out.
std::unique_ptr<PrintJob> PrintJob::begin(BackEnd backEnd, const QString& settingsText, const QString& title,
                                          const JobOptions& options)
{
    // A job for the printer begins only where a printer is installed, before the printer of its
    // settings is looked for (a receipt printer of this workstation counts for the other back ends
    // than pages). Previews and files need none.
    if (options.output == PageOutput::Printer && !PrinterInstalled()
        && (backEnd == BackEnd::Page || !ParseLineTarget(WorkstationPrinters::load().receiptPrinter))) {
        ui::ShowCritical(PrintFailureText(QStringLiteral("系统未安装打印机！")), QStringLiteral("初始化打印"));
        return nullptr;
    }
    std::unique_ptr<PrintJob> job(new PrintJob);
    job->backEnd_ = backEnd;
    job->title_ = productTitled(title);
    job->options_ = options;
    if (backEnd == BackEnd::Line) {
        QString error;
        job->target_ = resolveLineTarget(GetParamLine(settingsText, QStringLiteral("PRN"), DefaultPrinterWord), error);
        // The error decides, not the target: under a capture a missing target is valid and stands
        // for the default printer.
        if (!error.isEmpty()) {
            // The reason is a returned status, so the error description after it is empty.
            ui::ShowCritical(PrintFailureText(error), QStringLiteral("初始化打印"));
            return nullptr;
        }
    } else if (backEnd == BackEnd::Page) {
        PageSetup& s = job->document_.setup;
        job->document_.title = job->title_;
        // A missing MRPRN counts as "F", which applies the settings below. With another value the
        // default printer is used as it is set up, and PRN, O, P, W and H are not read.
        s.apply = GetParamLine(settingsText, QStringLiteral("MRPRN"), QStringLiteral("F")) == u"F";
        if (s.apply) {
            const bool capturing = PrintCapture::current() != nullptr && !systemAnswer();
            const QString prn = GetParamLine(settingsText, QStringLiteral("PRN"), DefaultPrinterWord);
            // Under a capture without a printer answer the name is kept as the settings give it,
            // the default word becoming empty, so the result does not depend on this machine's
            // printers.
            s.printer = capturing ? (prn == DefaultPrinterWord ? QString() : prn) : resolvePagePrinter(prn);
            // Without O, P, W and H the default printer's orientation and paper as they stand.
            const PrinterPaper current = CurrentPrinterPaper();
            // Built only to learn the Windows number of the current paper, which serves as the
            // default for P.
            const QPageSize own(QSizeF(current.widthMm, current.heightMm), QPageSize::Millimeter, QString(),
                                QPageSize::FuzzyMatch);
            s.orientation = int(std::lround(settingNumber(settingsText, QStringLiteral("O"), current.orientation)));
            s.paperCode = int(std::lround(settingNumber(settingsText, QStringLiteral("P"), own.windowsId())));
            // The default is rounded to whole millimetres, so Letter paper of 215.9 mm counts as
            // 216; a value from the settings is not rounded.
            s.widthMm = settingNumber(settingsText, QStringLiteral("W"), std::round(current.widthMm));
            s.heightMm = settingNumber(settingsText, QStringLiteral("H"), std::round(current.heightMm));
        }
    }
    return job;
}

// For callers that have already chosen the printer: nothing is checked or shown here. With no
// target, and no capture in scope, sending fails at end().
std::unique_ptr<PrintJob> PrintJob::beginLine(const std::optional<LineTarget>& target, const QString& title,
                                              const JobOptions& options)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    job->options_ = options;
    job->backEnd_ = BackEnd::Line;
    job->title_ = productTitled(title);
    job->target_ = target;
    return job;
}

PrintJob::~PrintJob()
{
    // Covers a job dropped half way, for instance by an exception: what was laid out is still
    // delivered, without a result for anyone to check.
    if (!ended_) abandon();
}

void PrintJob::setFont(const QString& name, double size, bool bold, bool italic)
{
    setFont(PageFont{name, size, bold, italic});
}

// Applies to text written from now on, since each item keeps a copy of its font, and also to
// width(), column() and lineHeight(). Receipts ignore it.
void PrintJob::setFont(const PageFont& font)
{
    if (isPage()) font_ = font;
}

// On receipts a column stands for 1.5 mm, so 30 mm are 20 blanks. The 1e-9 keeps a quotient that
// falls just short of a whole number from losing a blank. A negative distance moves back on a page
// and adds nothing to a receipt.
void PrintJob::moveRight(double mm)
{
    if (isPage()) x_ += toTwips(mm);
    else if (isLine()) bytes_.append(QByteArray(int(std::floor(mm / 1.5 + 1e-9)), ' '));
}

// Receipts have 8 lines to 24 mm and drop the remainder: 10 mm are 3 line feeds. On a page only y
// changes, while a line feed on a receipt also returns to the left edge.
void PrintJob::moveForward(double mm)
{
    if (isPage()) y_ += toTwips(mm);
    else if (isLine())
        for (int i = int(std::floor(8 * mm / 24 + 1e-9)); i > 0; --i) bytes_.append("\r\n");
}

// The distance counts from the current position, not from the left edge, so several calls along
// one line add up.
void PrintJob::textAt(const QString& text, double mm, bool lineEnd)
{
    if (isPage()) {
        x_ += toTwips(mm);
        writeText(text);
        if (lineEnd) newLine();
    } else if (isLine()) {
        bytes_.append(QByteArray(int(std::floor(mm / 1.5 + 1e-9)), ' '));
        bytes_.append(PrinterBytes(text));
        if (lineEnd) bytes_.append("\r\n");
    }
}

void PrintJob::writeText(const QString& text)
{
    if (isLine()) {
        bytes_.append(PrinterBytes(text));
    } else if (isPage() && !text.isEmpty()) {
        page_.append(PageItem{x_, y_, text, font_, 0, 0, clipHeight_});
        // Moves on by the measured width, so the next text joins directly. An empty text leaves no
        // item on the page.
        x_ += width(text);
    }
}

// Placed at the current position without moving it, so text written next starts at the box's upper
// left corner.
void PrintJob::box(int width, int height)
{
    if (isPage() && width > 0 && height > 0) page_.append(PageItem{x_, y_, QString(), font_, width, height});
}

void PrintJob::writeRaw(const QByteArray& bytes)
{
    // Bytes go in without conversion to GB18030, as control sequences need. Pages ignore them.
    if (isLine()) bytes_.append(bytes);
}

// The unit depends on the back end: columns on receipts, twips on pages. Widths handed to the pad
// methods must be in the same unit.
int PrintJob::width(const QString& text) const
{
    if (isLine()) return TextColumns(text);
    if (isPage()) return int(std::lround(metricsOf(font_).horizontalAdvance(text)));
    return 0;
}

namespace {
// Missing blanks, as a count in widths of "A" on pages and in columns on receipts; up or down.
int missingBlanks(const PrintJob& job, const QString& text, int width, bool roundUp)
{
    if (width <= 0 || job.backEnd() == BackEnd::None) return 0;
    const double m = job.isLine() ? double(width - TextColumns(text))
                                  : double(width - job.width(text)) / std::max(1, job.width(QStringLiteral("A")));
    if (m <= 0) return 0;
    return int(roundUp ? std::ceil(m - 1e-9) : std::floor(m + 1e-9));
}
} // namespace

QString PrintJob::padLeft(const QString& text, int width) const
{
    if (isLine()) return PadColumnsLeft(text, width);
    // Rounded up on pages, so that what follows does not start before the column's edge; it may
    // start up to one blank after it.
    return text + QString(missingBlanks(*this, text, width, true), u' ');
}

QString PrintJob::padRight(const QString& text, int width) const
{
    // Rounded down on pages, so the blanks do not push the text beyond the width; it may end up to
    // one blank short of it.
    return QString(missingBlanks(*this, text, width, false), u' ') + text;
}

QString PrintJob::padCenter(const QString& text, int width) const
{
    const int m = missingBlanks(*this, text, width, true);
    return QString(m / 2, u' ') + text + QString(m - m / 2, u' ');
}

// Columns count from 1 and are as wide as the digit 0 of the current font. When the position is
// already past the column, the text goes to that column on the next line rather than over what is
// there.
void PrintJob::column(int n)
{
    if (!isPage()) return;
    const int target = int(std::lround((n - 1) * metricsOf(font_).horizontalAdvance(u'0')));
    if (x_ > target) newLine();
    x_ = target;
}

int PrintJob::lineHeight() const { return int(std::lround(metricsOf(font_).lineSpacing())); }

// The step down on a page is the line height of the font set at this moment, so changing the font
// before ending a line changes the spacing.
void PrintJob::newLine()
{
    if (isLine()) {
        bytes_.append("\r\n");
        return;
    }
    x_ = 0;
    y_ += lineHeight();
}

void PrintJob::centredLine(const QString& text, int width, int left)
{
    int x = (width - this->width(text)) / 2;
    // Text wider than the given width would start left of the area; it starts 2 mm (113 twips)
    // inside instead and runs over at the right.
    if (x < 0) x = toTwips(2);
    setX(left + x);
    writeText(text);
    newLine();
}

// Adds the page even when nothing was written on it, which makes a blank page. The position
// returns to the corner, but the font stays.
void PrintJob::endPage()
{
    if (!isPage()) return;
    document_.pages.append(page_);
    page_.clear();
    x_ = 0;
    y_ = 0;
}

bool PrintJob::endDocument()
{
    if (!isPage()) return true;
    endPage();
    // Previews and files wait for end(), so that all documents of the job come out in one window
    // or one file. For a printer each document is sent at once.
    if (options_.output != PageOutput::Printer) return true;
    sentDocuments_ = true;
    return sendPages();
}

bool PrintJob::sendPages()
{
    if (!page_.isEmpty()) endPage();
    // After one refusal the later documents of this job are dropped without another attempt or
    // message.
    if (refused_) {
        document_.pages.clear();
        return false;
    }
    QString error;
    bool ok = true;
    PrintCapture* capture = PrintCapture::current();
    // A simulated page failure applies to printer output only. Otherwise the capture keeps the
    // document, also one meant for a preview or a file.
    if (capture && options_.output == PageOutput::Printer && !capture->failPageWith.isEmpty()) {
        error = capture->failPageWith;
        ok = false;
    } else if (capture) {
        capture->pageJobs.append(document_);
    } else if (!document_.pages.isEmpty()) {
        ok = printDocument(document_, options_, error);
    }
    // Cleared after success and failure alike, so that the next document of the job does not
    // repeat these pages.
    document_.pages.clear();
    refused_ = !ok;
    return report(ok, error);
}

bool PrintJob::end()
{
    if (ended_) return !refused_;
    // Set before sending, so the destructor does not deliver the job a second time.
    ended_ = true;
    if (isPage()) {
        // Pages sent one by one leave nothing to send unless some were laid out since.
        if (sentDocuments_ && page_.isEmpty() && document_.pages.isEmpty()) return !refused_;
        return sendPages();
    }
    QString error;
    bool ok = true;
    // A job with neither back end has nothing to send and reports success.
    if (isLine()) ok = sendRaw(target_, title_, bytes_, error);
    return report(ok, error);
}

// Passes ok through after noting the reason for failure() and showing at most one message. Plain
// leaves the reason out; AsStage and the remaining case add it to the text, each with its own
// layout and the same default title.
bool PrintJob::report(bool ok, const QString& error)
{
    failure_ = ok ? QString() : error;
    FailureSaidOnce* once = FailureSaidOnce::current();
    if (ok && once) once->printed();
    using Say = JobOptions::FailureSay;
    // sayFailure() must come last, because asking it marks the failure as said. A failure without
    // a reason, or one that the caller reports, does not use up the one message.
    const bool say = !ok && !error.isEmpty() && options_.failureSay != Say::ByCaller && (!once || once->sayFailure());
    if (say && options_.failureSay == Say::Plain)
        ui::MsgBox(options_.failureText, ui::Buttons::Ok, ui::Icon::Information, options_.failureTitle);
    else if (say && options_.failureSay == Say::AsStage)
        ui::ShowCritical(PrintFailureText(options_.failureText, error),
                         options_.failureTitle.isEmpty() ? QStringLiteral("打印单据") : options_.failureTitle);
    else if (say)
        ui::ShowCritical(withReason(options_.failureText.isEmpty() ? QStringLiteral("打印失败，单据未能送到打印机！")
                                                                   : options_.failureText,
                                    error),
                         options_.failureTitle.isEmpty() ? QStringLiteral("打印单据") : options_.failureTitle);
    return ok;
}

namespace {
FailureSaidOnce*& onceSlot()
{
    static FailureSaidOnce* slot = nullptr;
    return slot;
}
} // namespace

// The flag belongs to the caller and is held by reference, so it outlives the guard and must not
// be destroyed before it. Guards nest like captures.
FailureSaidOnce::FailureSaidOnce(bool& failing) : failing_(failing), previous_(onceSlot()) { onceSlot() = this; }
FailureSaidOnce::~FailureSaidOnce() { onceSlot() = previous_; }
FailureSaidOnce* FailureSaidOnce::current() { return onceSlot(); }
// True for the first failure only; afterwards false for as long as the caller's flag stays set.
bool FailureSaidOnce::sayFailure()
{
    if (failing_) return false;
    failing_ = true;
    return true;
}

// Delivers what was gathered so far but drops the result and the reason, so report() shows
// nothing. Pages are not sent once the job has been refused.
void PrintJob::abandon()
{
    if (ended_) return;
    ended_ = true;
    QString error;
    if (isLine()) sendRaw(target_, title_, bytes_, error);
    else if (isPage() && !refused_) {
        if (!page_.isEmpty()) endPage();
        if (PrintCapture* capture = PrintCapture::current()) capture->pageJobs.append(document_);
        else if (!document_.pages.isEmpty()) printDocument(document_, options_, error);
    }
}

// The separator is there even when the description is empty, so the text then ends in it.
QString PrintFailureText(const QString& message, const QString& description)
{
    return message + QStringLiteral("\n\r") + description;
}

// Lets a caller stop before it prepares any pages. Previews and files pass without a printer.
bool PagePrinterReady(const JobOptions& options)
{
    if (options.output != PageOutput::Printer || PrinterInstalled()) return true;
    ui::ShowCritical(QStringLiteral("系统未安装打印机！"), QStringLiteral("设置打印机"));
    return false;
}

void ReportPrintFailure(PrintJob* job, const QString& stage, const std::exception& error)
{
    // Comes before the message, so that the pages finished before the error are on their way while
    // the message waits for the user. The job may be null when it never began.
    if (job) job->abandon();
    // A database error is shown with its own description, any other exception with its what() text
    // read as UTF-8.
    const auto* db = dynamic_cast<const DbError*>(&error);
    ui::ShowCritical(PrintFailureText(stage, db ? db->description() : QString::fromUtf8(error.what())),
                     QStringLiteral("打印单据"));
}

// ---- Cash drawer --------------------------------------------------------------------------------

QByteArray DrawerPulse() { return QByteArray("\x1bp\x00\x3c\xff", 5); }

void SetProgramStarter(ProgramStarter starter) { starterSlot() = std::move(starter); }

// Opens the drawer through a printer or through a program of its own, as way says; an unknown way
// shows a message naming it. True means that the pulse was delivered or the program was started,
// not that the drawer opened.
bool OpenCashDrawer(const QString& way, const QString& settingsText)
{
    // The drawer's failure: its text, CR LF and the reason (empty after a job that did not start).
    const auto failed = [](const QString& reason = {}) {
        return QStringLiteral("驱动钱箱失败！\r\n") + reason;
    };
    if (way == u"打印机驱动") {
        JobOptions sayByCaller;
        // Keeps report() silent, so that a failed send shows the drawer's own message below
        // instead of the general one.
        sayByCaller.failureSay = JobOptions::FailureSay::ByCaller;
        const QString settings = settingsText.trimmed();
        std::unique_ptr<PrintJob> job;
        // Settings given by the caller decide the printer through their PRN. Without them the
        // workstation's drawer port is used, and where none is set, the receipt printer or the
        // default queue.
        if (!settings.isEmpty()) {
            job = PrintJob::begin(BackEnd::Line, settings, QStringLiteral("驱动钱箱"), sayByCaller);
        } else {
            const WorkstationPrinters ws = WorkstationPrinters::load();
            std::optional<LineTarget> target = ParseLineTarget(ws.cashDrawer);
            if (!target) {
                QString error;
                target = resolveLineTarget(QString(), error);
                // Under a capture both target and error may be empty; the job then goes on and is
                // captured without a target.
                if (!error.isEmpty()) {
                    ui::ShowCritical(failed(error));
                    return false;
                }
            }
            job = PrintJob::beginLine(target, QStringLiteral("驱动钱箱"), sayByCaller);
        }
        if (!job) {
            ui::ShowCritical(failed());
            return false;
        }
        // Written raw, because converting the pulse as text would change its bytes.
        job->writeRaw(DrawerPulse());
        if (job->end()) return true;
        ui::ShowCritical(failed(job->failure()));
        return false;
    }
    if (way == u"钱箱卡驱动") {
        const QString program = WorkstationPrinters::load().drawerProgram;
        // Checked here because the default starter returns false without a reason for an empty
        // command.
        if (program.isEmpty()) {
            ui::ShowCritical(QStringLiteral("没有指定钱箱驱动程序名字！"), G().ProductName);
            return false;
        }
        QString error;
        if (!starterSlot()(program, error)) {
            ui::ShowCritical(failed(error));
            return false;
        }
        return true;
    }
    ui::MsgBox(QStringLiteral("开钱箱方式'") + way + QStringLiteral("'未知！"));
    return false;
}


} // namespace salon::print
