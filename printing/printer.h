#pragma once
// The printer layer: every print of the suite goes through a PrintJob.
//
// A job has one of two back ends, chosen by the print settings key PL:
//  - page mode ("P"): text placed in twips on pages with fonts; the pages are collected as a
//    PageDocument and, at the end of the job, printed through Qt Print Support, shown in a print
//    preview or written to a PDF file;
//  - line mode ("L"): raw bytes for a receipt printer, text encoded in GB18030 and measured in
//    display columns (an ASCII character 1, any other 2); sent at the end of the job as one raw
//    job to a CUPS queue or written to a device file (USB or serial printer).
// A PrintCapture in scope takes every finished job instead of the devices (tests, previews).
#include "decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QPagedPaintDevice;
class QPainter;

namespace salon::print {

// ---- Text for receipt printers ----------------------------------------------------------------

// The text as the receipt printer receives it: GB18030 bytes (GBK for every Chinese character).
QByteArray PrinterBytes(const QString& text);
// Display columns of a text on a receipt printer: an ASCII character 1, any other character 2.
int TextColumns(const QString& text);
// The longest beginning of the text within the columns; a character is never split.
QString LeftColumns(const QString& text, int columns);
// The text cut from the front into slices of at most `columns`; every slice holds at least one
// character, so a slice narrower than one character still moves on.
QStringList SliceColumns(const QString& text, int columns);
// The text filled with blanks to a width in columns: after it, before it, or around it (an odd
// blank after). A wider text comes back whole.
QString PadColumnsLeft(const QString& text, int width);
QString PadColumnsRight(const QString& text, int width);
QString PadColumnsCenter(const QString& text, int width);

// The clock of the prints' print times (tests fix it).
QDateTime PrintNow();
void SetPrintClock(std::function<QDateTime()> clock);
// Pages of rows: 1 when rowsPerPage is 0 or less, else rows / rowsPerPage rounded up (0 rows: 0).
int GetPageCount(int rows, int rowsPerPage);

// Number texts of the prints: the shortest form ("100", "12.5"), or at least `minDecimals` and at
// most four decimals ("0.00##": 100 gives "100.00", 1.2345 gives "1.2345").
QString PlainNumber(Decimal value);
QString NumberWithDecimals(Decimal value, int minDecimals);

// ---- Settings of this workstation -------------------------------------------------------------

// Kept in the program settings of the workstation, never in the shared account set.
struct WorkstationPrinters {
    // The receipt printer: "cups:QUEUE" (or a bare queue name) for a raw CUPS queue, or a device
    // file ("/dev/usb/lp0"; a serial port with its speed: "/dev/ttyS0@9600"). Empty: the CUPS
    // default destination.
    QString receiptPrinter;
    // Where the drawer pulse goes when no print settings name a printer: a target as above.
    // Empty: the receipt printer.
    QString cashDrawer;
    // The program a drawer card needs (way "钱箱卡驱动"); empty: none configured.
    QString drawerProgram;

    static WorkstationPrinters load();
    bool save() const;
};


// ---- Line-mode targets ------------------------------------------------------------------------

struct LineTarget {
    enum class Kind { Cups, Device } kind = Kind::Cups;
    QString name;  // the queue or the device path
    int baud = 0;  // serial speed, 0 to leave the port as it is
    QString describe() const;
};
// Parses a target text (see WorkstationPrinters); std::nullopt for an empty text.
std::optional<LineTarget> ParseLineTarget(const QString& text);

// Where finished raw jobs go.
class RawSink {
public:
    virtual ~RawSink() = default;
    // Sends one whole job; false with the reason in error.
    virtual bool send(const LineTarget& target, const QString& title, const QByteArray& bytes, QString& error) = 0;
};
// The sink of the devices: CUPS raw jobs and device files.
RawSink& DeviceSink();
// The CUPS queues of this machine, and its default queue ("" when none).
QStringList CupsQueues();
QString CupsDefaultQueue();

// ---- Page documents ---------------------------------------------------------------------------

struct PageFont {
    QString name = QStringLiteral("宋体");
    double size = 10;
    bool bold = false;
    bool italic = false;
};

// One text drawn on a page: (x, y) in twips from the top-left corner of the printable area, y the
// top of the line. With a box size the item is the outline of a rectangle of that size whose
// top-left corner is (x, y), and has no text.
struct PageItem {
    int x = 0;
    int y = 0;
    QString text;
    PageFont font;
    int boxWidth = 0;
    int boxHeight = 0;
    int clipHeight = 0;  // a text: cut this many twips below y; 0: shown whole
    bool isBox() const { return boxWidth > 0 && boxHeight > 0; }
};

// The paper of a page job. Applied to this job only: the system's printers keep their own settings.
struct PageSetup {
    bool apply = false;       // false: the printer's own settings (MRPRN other than "F")
    QString printer;          // a CUPS queue name; empty: the default printer
    int orientation = 1;      // 1 portrait, 2 landscape
    int paperCode = 0;
    double widthMm = 0;       // the paper size; 0: the printer's own
    double heightMm = 0;
};

struct PageDocument {
    QString title;
    PageSetup setup;
    QList<QList<PageItem>> pages;

    // The texts of a page, line by line (items of one y joined by blanks in x order); boxes are
    // no text.
    QStringList pageLines(int page) const;
    // The boxes of a page, in the order they were drawn.
    QList<PageItem> pageBoxes(int page) const;
    // Every page's lines, pages separated by a line "\f".
    QString text() const;
};

// Draws one page on a painter whose device has the given resolution (dots per inch).
void RenderPage(QPainter& painter, const QList<PageItem>& page, double dpi);
// Writes the document to a PDF file; false with the reason in error.
bool WritePdf(const PageDocument& document, const QString& fileName, QString& error);

// The print preview of a document (pages as they print, with the preview's own print button).
std::unique_ptr<QDialog> MakePagePreview(const PageDocument& document);

// Where a page job goes at its end.
enum class PageOutput { Printer, Preview, Pdf };
struct JobOptions {
    PageOutput output = PageOutput::Printer;
    QString pdfFile;  // for PageOutput::Pdf
    // The preview window's title; none: the document's title.
    QString previewTitle;
    // What a failure says before its cause, and its title; empty: the bill prints' words.
    QString failureText;
    QString failureTitle;
    // How a failure is said: the text with its cause in a critical box; the text alone in an
    // information box (the cause is not told); or not at all, left to the caller (the end's result).
    // `AsStage`: as the bill prints say a failure, the stage reached (the text), a line feed, a
    // carriage return and the cause, in a critical box.
    enum class FailureSay { WithCause, Plain, ByCaller, AsStage };
    FailureSay failureSay = FailureSay::WithCause;
};

// ---- Capture ----------------------------------------------------------------------------------

struct CapturedRawJob {
    QString target;  // LineTarget::describe(), or "" when the settings named none
    QString title;
    QByteArray bytes;
};

// While one is in scope, a job that fails is said only when it is the first failure since the last
// job that printed; `failing` is the caller's memory of that (a slip printed at every added line
// does not raise the same box at every line).
class FailureSaidOnce {
public:
    explicit FailureSaidOnce(bool& failing);
    ~FailureSaidOnce();
    FailureSaidOnce(const FailureSaidOnce&) = delete;
    FailureSaidOnce& operator=(const FailureSaidOnce&) = delete;
    static FailureSaidOnce* current();
    // Whether the failure is to be said now; records it as said.
    bool sayFailure();
    void printed() { failing_ = false; }

private:
    bool& failing_;
    FailureSaidOnce* previous_;
};

// While one is in scope, finished jobs go to it instead of printers, previews and files.
class PrintCapture {
public:
    PrintCapture();
    ~PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    QList<CapturedRawJob> rawJobs;
    QList<PageDocument> pageJobs;
    // Set to make every raw job fail with this reason (a printer that refuses).
    QString failRawWith;
    // The same for every page job sent to the printer.
    QString failPageWith;

    static PrintCapture* current();

private:
    PrintCapture* previous_;
};

// The printers of this machine as its print system names them, and its default ("" where none is
// set). Tests set them (std::nullopt: the print system's own); with them set, a capture in scope
// still resolves printer names as the devices would.
// The paper a printer prints on as it stands: its size in millimetres (the shorter side across)
// and its orientation, 1 portrait, 2 landscape.
struct PrinterPaper {
    double widthMm = 210;
    double heightMm = 297;
    int orientation = 1;
};
struct SystemPrinters {
    QStringList names;
    QString defaultName;
    PrinterPaper paper;  // the paper of every printer
};
void SetSystemPrintersAnswer(std::optional<SystemPrinters> printers);

// Whether the machine has a printer installed: the answer set for it (tests), else a capture in scope
// counts as one, else the printers the system knows.
bool PrinterInstalled();
void SetPrinterInstalledAnswer(std::optional<bool> installed);
// The current paper of the installed printer of that name (empty or "<系统默认打印机>": the default
// printer); A4 portrait where none tells its own (no printer; a capture in scope, unless the
// printers' answer is set).
PrinterPaper CurrentPrinterPaper(const QString& name = {});

// ---- Jobs -------------------------------------------------------------------------------------

enum class BackEnd { Page, Line, None };
// "P" page, "L" line, compared exactly; anything else (also "p" or "l") prints nothing.
BackEnd BackEndOf(const QString& word);

class PrintJob {
public:
    // Starts a job. Page mode reads the printer keys (MRPRN, PRN, O, P, W, H) of the settings;
    // line mode resolves the receipt printer from PRN and this workstation's settings. nullptr
    // after the reason was shown (titled "初始化打印"). An empty title becomes "单据打印".
    static std::unique_ptr<PrintJob> begin(BackEnd backEnd, const QString& settingsText, const QString& title,
                                           const JobOptions& options = {});
    // A line job to a known target (the cash drawer's port).
    static std::unique_ptr<PrintJob> beginLine(const std::optional<LineTarget>& target, const QString& title,
                                               const JobOptions& options = {});
    ~PrintJob();

    BackEnd backEnd() const { return backEnd_; }
    bool isPage() const { return backEnd_ == BackEnd::Page; }
    bool isLine() const { return backEnd_ == BackEnd::Line; }

    // Page mode: the font of what follows. Line mode: nothing (receipts send commands).
    void setFont(const QString& name, double size, bool bold = false, bool italic = false);
    void setFont(const PageFont& font);
    // Moves right or down by millimetres: page mode in twips, line mode floor(mm / 1.5) blanks or
    // floor(8 × mm / 24) line ends.
    void moveRight(double mm);
    void moveForward(double mm);
    // The text `mm` to the right of the current position (line mode: floor(mm / 1.5) blanks
    // first), then a line end when lineEnd.
    void textAt(const QString& text, double mm = 0, bool lineEnd = false);
    // Line mode: text as GB18030 bytes where the line stands; page mode: printed where it stands.
    void writeText(const QString& text);
    // Line mode only: bytes as they are (printer commands, line ends).
    void writeRaw(const QByteArray& bytes);

    // Width of a text: line mode in columns, page mode in twips in the current font.
    int width(const QString& text) const;
    // Blanks that fill a text to a width (measured as `width` does; page mode counts in widths of
    // "A"): after it, before it, or around it (an odd blank goes after). Never cut.
    QString padLeft(const QString& text, int width) const;
    QString padRight(const QString& text, int width) const;
    QString padCenter(const QString& text, int width) const;

    // Page mode: the position in twips, character columns of the current font, lines and pages.
    // Page mode: the paper of the job (from the printer keys of its settings).
    const PageSetup& pageSetup() const { return document_.setup; }
    int x() const { return x_; }
    int y() const { return y_; }
    void setX(int twips) { x_ = twips; }
    void setY(int twips) { y_ = twips; }
    // Page mode: the outline of a rectangle of this size, its top-left corner where the job stands.
    void box(int width, int height);
    // Page mode: the texts that follow are cut this many twips below their top (a text in a cell
    // lower than the text); 0 shows them whole.
    void setClipHeight(int twips) { clipHeight_ = std::max(0, twips); }
    // Moves to character column n (1 = the left edge); past it, to column n of the next line.
    void column(int n);
    void newLine();
    int lineHeight() const;
    // A line of text centred over a width in twips, or 2 mm in when it is wider; `left` twips
    // further right.
    void centredLine(const QString& text, int width, int left = 0);
    void endPage();
    // Page mode: ends the page and sends it to the printer as a document of its own (a preview or a
    // file keeps the job's pages in one document). False once the printer refused (said once).
    bool endDocument();

    // Ends the job: the raw bytes go to the printer, the pages to their output. False after the
    // failure was shown (titled "打印单据").
    bool end();
    // Why the end failed (empty after a success): for a caller that says the failure itself.
    const QString& failure() const { return failure_; }
    // Ends the job quietly after a failure: what was laid out still goes out.
    void abandon();
    // Ends the job with nothing sent: what was laid out is dropped.
    void discard() { ended_ = true; }

    // The bytes written so far (line mode).
    const QByteArray& bytes() const { return bytes_; }

private:
    PrintJob() = default;
    double pageAdvance(double mm) const;
    // Sends the pages laid out so far (page mode) and says a refusal; false then.
    bool sendPages();
    bool report(bool ok, const QString& error);

    BackEnd backEnd_ = BackEnd::None;
    QString title_;
    JobOptions options_;
    QString failure_;
    // line mode
    std::optional<LineTarget> target_;
    QByteArray bytes_;
    // page mode
    PageDocument document_;
    QList<PageItem> page_;
    PageFont font_;
    int x_ = 0;
    int y_ = 0;
    int clipHeight_ = 0;
    bool ended_ = false;
    bool sentDocuments_ = false;  // endDocument sent pages already
    bool refused_ = false;        // a document of the job was refused (and said)
};

// A print failure as the prints say it: the message, a line feed, a carriage return and the error's
// description (empty for a failure the print finds itself).
QString PrintFailureText(const QString& message, const QString& description = {});

// The page prints of the bills look for a printer before they set it up: without one they say
// "系统未安装打印机！" (titled "设置打印机") and answer false. Previews and files need none.
bool PagePrinterReady(const JobOptions& options = {});

// The failure of a bill print: a job begun still sends what was laid out, then the stage reached
// and the error are shown (titled "打印单据").
void ReportPrintFailure(PrintJob* job, const QString& stage, const std::exception& error);

// ---- Cash drawer ------------------------------------------------------------------------------

// The drawer pulse ESC p 0 60 255.
QByteArray DrawerPulse();
// Opens the cash drawer. Way "打印机驱动": the pulse to the printer of the settings' PRN (settings
// given) or to this workstation's drawer port or receipt printer. Way "钱箱卡驱动": starts the
// drawer program configured on this workstation. Failures are shown; false then.
bool OpenCashDrawer(const QString& way, const QString& settingsText);
// The way a program is started (tests replace it); true when it started.
using ProgramStarter = std::function<bool(const QString& program, QString& error)>;
void SetProgramStarter(ProgramStarter starter);

} // namespace salon::print
