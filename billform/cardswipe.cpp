/*
 * Collects the keys of a card reader into a swipe, checks its form and speed, and writes the
 * number into the card box. Keys are first reduced to codes, then go to a buffer that decides at
 * "?" whether the swipe counts. The event filter adds the moment of reading: Enter, or leaving a
 * changed box, emits readRequested. The time comes from a replaceable clock, and the buffer itself
 * only sees milliseconds of the day.
 */
#include "cardswipe.h"

#include "entryfields.h"
#include "settings.h"
#include "uiseam.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace salon::billform {
namespace {

std::function<QTime()>& clockSlot()
{
    static std::function<QTime()> clock;
    return clock;
}

bool allDigits(const QString& text)
{
    // Only ASCII digits pass; an empty text passes too, so the caller tests for that itself.
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

int TypedKeyCode(const QKeyEvent* e)
{
    // Enter and Backspace are decided before the modifier test, so they keep their codes even with
    // Ctrl held.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return KeyEnter;
    if (e->key() == Qt::Key_Backspace) return KeyBackspace;
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return -1;
    const QList<uint> chars = e->text().toUcs4();
    if (chars.size() != 1 || chars.first() < 32 || chars.first() == 127) return -1;
    return int(chars.first());
}

QString PadCardNumber(const QString& number, int cardLength)
{
    if (cardLength <= 0 || number.isEmpty() || number.size() >= cardLength || !allDigits(number)) return number;
    return QString(cardLength - number.size(), u'0') + number;
}

// A setting that is no number reads as 0, which turns padding off; 12 is cut to 10.
int CardNumberLength() { return std::clamp(GetAisSetting(QStringLiteral("FCardLen")).toInt(), 0, 10); }

QString PadCardNumber(const QString& number) { return PadCardNumber(number.trimmed(), CardNumberLength()); }

QString CardReadRuleSetting() { return GetAisSetting(QStringLiteral("读卡规则")).toString(); }

bool CardKeyboardEntryAllowed(const QString& readRule) { return readRule.trimmed() == u"允许键盘输入"; }

void SetSwipeClock(std::function<QTime()> clock) { clockSlot() = std::move(clock); }

QTime SwipeClockNow() { return clockSlot() ? clockSlot()() : QTime::currentTime(); }

void ShowUseCardReader()
{
    ui::MsgBox(QStringLiteral("请使用读卡器读取会员卡号！"), ui::Buttons::Ok, ui::Icon::Information);
}

SwipeBuffer::Step SwipeBuffer::key(char32_t key, int msecOfDay)
{
    // A full buffer takes no "?" either, so the longest swipe is ";", 13 keys and "?". It stays
    // full until clear().
    if (keys_.size() >= Capacity) return Step::Ignored;
    if (keys_.isEmpty() && key != U';' && key != char32_t(KeyEnter)) {
        keys_.clear();
        return Step::Refused;
    }
    if (keys_.isEmpty() && key == U';') start_ = msecOfDay;
    keys_.append(key);
    if (key != U'?') return Step::Buffered;

    Step step = Step::Incomplete;
    // Elapsed time, across midnight too.
    constexpr int day = 24 * 60 * 60 * 1000;
    // From 86,399,800 to 300 the difference is -86,399,500; adding a day gives 500 ms.
    const int elapsed = ((msecOfDay - start_) % day + day) % day;
    if (elapsed >= MaxSwipeMsecs) step = Step::TooSlow;  // a whole second or more
    else if (keys_.size() > 1 && keys_.first() == U';') {
        number_.clear();
        // Skips the ";" in front and the "?" at the end: ";123?" gives "123".
        for (int i = 1; i < keys_.size() - 1; ++i) number_ += QString::fromUcs4(&keys_[i], 1);
        step = Step::Completed;
    }
    keys_.clear();
    return step;
}

CardSwipeEntry::CardSwipeEntry(QLineEdit* box, bool keyboardEntry) : QObject(box), box_(box), keyboard_(keyboardEntry)
{
    InstallEntryField(box, QStringLiteral("FCardNo"), DigitsOnlyTag, 10);
    box->setMaxLength(10);
    box->setReadOnly(!keyboardEntry);
    // textEdited comes from the user's editing only, not from setText, so a form filling the box
    // does not mark it changed.
    connect(box, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    box->installEventFilter(this);
}

void CardSwipeEntry::requestRead()
{
    // Both are reset before the signal, so leaving the box while the form reads the card does not
    // ask again.
    buffer_.clear();
    changed_ = false;
    Q_EMIT readRequested();
}

bool ApplySwipeKey(SwipeBuffer& buffer, QLineEdit* box, char32_t key)
{
    switch (buffer.key(key, SwipeClockNow().msecsSinceStartOfDay())) {
    case SwipeBuffer::Step::Refused:
        ShowUseCardReader();
        return false;
    case SwipeBuffer::Step::TooSlow:
        // The reader's remaining keys (and its Enter) reach the box before the message.
        QTimer::singleShot(0, box, &ShowUseCardReader);
        return false;
    case SwipeBuffer::Step::Completed:
        box->setText(buffer.number());
        return true;
    default:
        return false;
    }
}

bool ReaderBoxKey(SwipeBuffer& buffer, QLineEdit* box, const QKeyEvent* e, bool accepting, bool* completed)
{
    if (completed) *completed = false;
    const int code = TypedKeyCode(e);
    if (code < 0 || code == KeyEnter) return false;
    if (accepting && ApplySwipeKey(buffer, box, char32_t(code))) {
        // setText clears the modified flag, so it is set again after the number is written.
        box->setModified(true);
        if (completed) *completed = true;
    }
    return true;
}

void CardSwipeEntry::swipeKey(char32_t key)
{
    // setText sends no textEdited, so a completed swipe has to set the flag here.
    if (ApplySwipeKey(buffer_, box_, key)) changed_ = true;
}

bool CardSwipeEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = TypedKeyCode(static_cast<QKeyEvent*>(event));
        if (key == KeyEnter) {
            requestRead();
            return true;
        }
        // Keyboard mode leaves typing to the box; in reader mode keys without a code, such as Tab,
        // still pass on.
        if (keyboard_ || key < 0) return false;
        swipeKey(char32_t(key));
        return true;
    }
    case QEvent::FocusIn:
        // Half a swipe from an earlier focus must not join the next one.
        buffer_.clear();
        return false;
    case QEvent::FocusOut: {
        buffer_.clear();
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a popup is not leaving the box. The read waits for the
        // event loop and tests the flag again, since a read or setChanged(false) may have settled
        // it meanwhile.
        if (changed_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (changed_) requestRead();
            });
        return false;
    }
    default:
        return false;
    }
}

} // namespace salon::billform
