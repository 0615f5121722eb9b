#include "uiseam.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace salon::ui {
namespace {

QWidget* g_parent = nullptr;

} // namespace

int TitleWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int frameIconAndButtons = 150;
    return QFontMetrics(font).horizontalAdvance(title) + frameIconAndButtons;
}

namespace {

class QtHandler final : public Handler {
public:
    Answer message(const MessageRequest& r) override
    {
        QMessageBox box(g_parent);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        switch (r.icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        struct B { QMessageBox::StandardButton b; Answer a; QString caption; };
        QList<B> buttons;
        switch (r.buttons) {
        case Buttons::Ok: buttons = {{QMessageBox::Ok, Answer::Ok, QStringLiteral("确定")}}; break;
        case Buttons::OkCancel:
            buttons = {{QMessageBox::Ok, Answer::Ok, QStringLiteral("确定")}, {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("取消")}};
            break;
        case Buttons::YesNo:
            buttons = {{QMessageBox::Yes, Answer::Yes, QStringLiteral("是(&Y)")}, {QMessageBox::No, Answer::No, QStringLiteral("否(&N)")}};
            break;
        case Buttons::YesNoCancel:
            buttons = {{QMessageBox::Yes, Answer::Yes, QStringLiteral("是(&Y)")},
                       {QMessageBox::No, Answer::No, QStringLiteral("否(&N)")},
                       {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("取消")}};
            break;
        case Buttons::RetryCancel:
            buttons = {{QMessageBox::Retry, Answer::Retry, QStringLiteral("重试(&R)")}, {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("取消")}};
            break;
        case Buttons::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, Answer::Abort, QStringLiteral("中止(&A)")},
                       {QMessageBox::Retry, Answer::Retry, QStringLiteral("重试(&R)")},
                       {QMessageBox::Ignore, Answer::Ignore, QStringLiteral("忽略(&I)")}};
            break;
        }
        QMessageBox::StandardButtons set;
        for (const B& b : buttons) set |= b.b;
        box.setStandardButtons(set);
        for (int i = 0; i < buttons.size(); ++i) {
            box.button(buttons[i].b)->setText(buttons[i].caption);
            if (i + 1 == r.defaultButton) box.setDefaultButton(buttons[i].b);
        }
        // The window manager cuts a title wider than the box: the box is made as wide as its title
        // needs beside the frame's icon and buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(TitleWidth(r.title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                          grid->columnCount());
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const B& b : buttons)
            if (b.b == clicked) return b.a;
        return buttons.size() > 1 ? buttons.last().a : buttons.first().a;
    }

    std::optional<QString> input(const InputRequest& r) override
    {
        QInputDialog box(g_parent);
        box.setWindowTitle(r.title);
        box.setLabelText(r.prompt);
        box.setTextEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
        box.setTextValue(r.defaultText);
        if (r.topLeft) box.move(*r.topLeft);
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    }

    int form(QDialog& dialog) override { return dialog.exec(); }

    std::function<void()> busy() override
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return [] { QGuiApplication::restoreOverrideCursor(); };
    }

    std::optional<QString> saveFileName(const QString& title, const QString& proposedName, const QString& filter) override
    {
        const QString s = QFileDialog::getSaveFileName(g_parent, title, proposedName, filter, nullptr, QFileDialog::DontConfirmOverwrite);
        if (s.isEmpty()) return std::nullopt;
        return s;
    }

    std::optional<QString> openFileName(const QString& title, const QString& proposedName, const QString& filter) override
    {
        const QString s = QFileDialog::getOpenFileName(g_parent, title, proposedName, filter);
        if (s.isEmpty()) return std::nullopt;
        return s;
    }
};

// The program's handler from the first use of the seam's forms on.
QtHandler& qtHandler()
{
    static QtHandler handler;
    return handler;
}

} // namespace

void UseQtDialogs() { setProgramHandler(&qtHandler()); }

namespace {

// Every program that shows a form links this file, and so answers with the Qt dialogs.
[[maybe_unused]] const bool g_programUsesQt = (UseQtDialogs(), true);

} // namespace

void setParentWindow(QWidget* parent) { g_parent = parent; }

namespace {

// The program's main window while it shows: the active one, else the first shown.
QMainWindow* shownMainWindow(const QWidget* except)
{
    if (auto* active = qobject_cast<QMainWindow*>(QApplication::activeWindow()); active && active != except) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main != except && main->isVisible() && main->centralWidget())
            return main;
    return nullptr;
}

} // namespace

void PlaceInWorkArea(QDialog& dialog)
{
    QMainWindow* main = shownMainWindow(&dialog);
    if (!main || !main->centralWidget()) return;
    QWidget* work = main->centralWidget();
    const QRect area(work->mapToGlobal(QPoint(0, 0)), work->size());
    if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
    // A form placed by its own opener keeps its place as far as the area allows; one that was not
    // is centred in the area.
    QPoint at = dialog.testAttribute(Qt::WA_Moved) ? dialog.pos() : area.center() - QPoint(dialog.width() / 2, dialog.height() / 2);
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - dialog.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - dialog.height())));
    dialog.move(at);
}

namespace {

// What the window manager adds around a window: known once it was shown with its frame, else a
// title bar and a border estimated from the style.
QMargins frameOf(const QWidget& window)
{
    if (window.windowFlags() & Qt::FramelessWindowHint) return {};
    if (const QWindow* handle = window.windowHandle(); handle && handle->isVisible()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull()) return known;
    }
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {border, title + border, border, border};
}

QScreen* screenOf(const QWidget& window)
{
    if (QScreen* at = QGuiApplication::screenAt(window.geometry().center())) return at;
    if (window.parentWidget())
        if (QScreen* parent = window.parentWidget()->screen()) return parent;
    return window.screen();
}

// Without `shrink` the window is only moved: a window the program makes bigger once it shows keeps
// the size it asked for.
void keepOnScreen(QWidget& window, bool shrink);

// Enter that a focused button left to its window presses that button: a button that is no default
// button takes only the space bar itself. A form that gives Enter on a button another meaning (a
// move along its keyboard order) takes the key before the window sees it.
//
// A key is the focused button's only when it was sent to that button and came up to its window
// unanswered: a key sent straight to another control (a box that lets Enter pass) presses nothing.
const QEvent* keyAtFocus = nullptr;

bool pressFocusedButton(QObject* watched, QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (!watched->isWidgetType()) return false;
    auto* at = static_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    if (at == focused) {
        keyAtFocus = key;
        return false;
    }
    if (!at->isWindow()) {
        if (!focused || !at->isAncestorOf(focused)) keyAtFocus = nullptr;
        return false;
    }
    const bool fromFocus = key == keyAtFocus;
    keyAtFocus = nullptr;
    if (!fromFocus) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!focused || focused->window() != at) return false;
    if (!qobject_cast<QPushButton*>(focused) && !qobject_cast<QToolButton*>(focused)) return false;
    auto* button = static_cast<QAbstractButton*>(focused);
    if (!button->isEnabled() || !button->isVisible()) return false;
    key->accept();
    button->click();
    return true;
}

// Every window the program shows is kept on its screen as it is shown, after its layout set its
// size; Enter on a focused button presses it.
class ProgramWindowsFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) return pressFocusedButton(watched, static_cast<QKeyEvent*>(event));
        // Shown, or grown by its own layout once shown (a page that appears later); a size the person
        // gives the window by hand comes from the window system and is left alone.
        const bool shown = event->type() == QEvent::Show;
        const bool grown = event->type() == QEvent::Resize && !event->spontaneous();
        if ((shown || grown) && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && (shown || w->isVisible()))
                keepOnScreen(*w, shown);
        }
        return false;
    }
};

void installProgramWindowsFilter()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->installEventFilter(new ProgramWindowsFilter(app));
}

void keepOnScreen(QWidget& window, bool shrink)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QScreen* screen = screenOf(window);
    if (!screen) return;
    const QMargins frame = frameOf(window);
    const QRect free = screen->availableGeometry();
    // The room the window's own area has once its frame is drawn.
    const QSize room(free.width() - frame.left() - frame.right(), free.height() - frame.top() - frame.bottom());
    if (shrink && window.minimumSize() != window.maximumSize() && (window.width() > room.width() || window.height() > room.height()))
        window.resize(std::max(window.minimumWidth(), std::min(window.width(), room.width())),
                      std::max(window.minimumHeight(), std::min(window.height(), room.height())));
    // pos() is the frame's top left corner; a window bigger than the screen keeps its top left in it.
    const QSize outer(window.width() + frame.left() + frame.right(), window.height() + frame.top() + frame.bottom());
    QPoint at = window.pos();
    at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - outer.width())));
    at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - outer.height())));
    if (at != window.pos()) window.move(at);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProgramWindowsFilter)

void KeepOnScreen(QWidget& window) { keepOnScreen(window, true); }

void FixDialogSize(QDialog& dialog)
{
    if (dialog.windowFlags() & Qt::WindowMaximizeButtonHint) return;  // meant to be resized
    if (dialog.minimumSize() == dialog.maximumSize()) return;          // fixed already
    if (dialog.layout() && !dialog.testAttribute(Qt::WA_Resized)) {
        // The form follows its content (a page or panel shown later still fits) and no more.
        dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
        dialog.adjustSize();
    } else {
        if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
        // A size its opener gave never squeezes the form's layout below what its controls need.
        dialog.setFixedSize(dialog.size().expandedTo(dialog.minimumSizeHint()));
    }
}

int ShowModal(QDialog& dialog)
{
    FixDialogSize(dialog);
    PlaceInWorkArea(dialog);
    KeepOnScreen(dialog);
    return currentHandler().form(dialog);
}

bool OpenFormModal(QDialog& dialog, const QString& resultAfterLoad)
{
    if (resultAfterLoad == u"ERROR") return false;
    ShowModal(dialog);
    return true;
}

} // namespace salon::ui
