#pragma once
// The card swipe entry of every card-number box that takes a card from the card reader. The reader
// types like a keyboard: ";", the card number, "?" and usually Enter. Unless the account set allows
// typing card numbers by hand, a box accepts a number only when "?" follows ";" within one second
// (elapsed time, so a swipe across the turn of a clock second counts); keys typed by hand are
// refused.
#include <QObject>
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace salon::billform {

// The card number padded with zeros in front to cardLength digits; a longer number, an empty text
// and a text that is not all digits stay as they are, and so does every text for a length of 0.
QString PadCardNumber(const QString& number, int cardLength);
// Setting FCardLen (0 to 10).
int CardNumberLength();
// PadCardNumber with the trimmed text and setting FCardLen.
QString PadCardNumber(const QString& number);
// Setting 读卡规则 as the account set holds it.
QString CardReadRuleSetting();
// Whether card numbers may be typed by hand instead of swiped: readRule is setting 读卡规则, which
// allows it when it reads "允许键盘输入" (outer blanks ignored).
bool CardKeyboardEntryAllowed(const QString& readRule);

// The time of day the swipe entry reads; tests install their own clock (an empty one restores the
// system clock).
void SetSwipeClock(std::function<QTime()> clock);
QTime SwipeClockNow();

// The keys of one swipe: at most 15, the first noted with its time of day in milliseconds.
class SwipeBuffer {
public:
    static constexpr int Capacity = 15;
    enum class Step {
        Ignored,    // the buffer is full
        Refused,    // a first key that is neither ";" nor Enter; the buffer is emptied
        Buffered,   // kept, no further effect
        Completed,  // "?" ended a swipe within one second: number() holds the keys between
        TooSlow,    // "?" came more than a second after ";": refused, the buffer is emptied
        Incomplete  // "?" without a well-formed swipe before it; the buffer is emptied
    };

    static constexpr int MaxSwipeMsecs = 1000;
    // key: a character's code point, 13 for Enter, 8 for Backspace; msecOfDay: when it came.
    Step key(char32_t key, int msecOfDay);
    void clear() { keys_.clear(); }
    int count() const { return int(keys_.size()); }
    const QString& number() const { return number_; }

private:
    QVector<char32_t> keys_;
    int start_ = -1;
    QString number_;
};

// The code of a typed key: a character, Enter (13) or Backspace (8); -1 for keys that type nothing.
int TypedKeyCode(const QKeyEvent* e);
// One key of a swipe into a card-number box that takes the reader only: a completed swipe writes
// its number into the box and answers true; a refused or too slow one says to use the reader.
bool ApplySwipeKey(SwipeBuffer& buffer, QLineEdit* box, char32_t key);

// A key pressed in a card-number box that takes the reader only. Typed keys are keys of a swipe
// (taken only while `accepting`, a new bill) and answer true: the box's own editing never sees them;
// a completed swipe writes its number into the box and marks it modified, so that Enter or leaving
// the box reads the card (and sets `completed` when given). Enter and keys that type nothing answer
// false and go their usual way.
bool ReaderBoxKey(SwipeBuffer& buffer, QLineEdit* box, const QKeyEvent* e, bool accepting, bool* completed = nullptr);

// The swipe entry of one card-number box, an event filter on it. In keyboard mode the box takes
// digits only (at most 10); otherwise it is read-only and takes swipes only. Enter, and leaving the
// box after its number changed, ask the form to read the card.
class CardSwipeEntry : public QObject {
    Q_OBJECT
public:
    // Installs itself on the box (after the box's entry-field filter, so that it sees keys first).
    CardSwipeEntry(QLineEdit* box, bool keyboardEntry);

    bool keyboardEntry() const { return keyboard_; }
    QLineEdit* box() const { return box_; }
    void clear() { buffer_.clear(); }
    int buffered() const { return buffer_.count(); }
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

Q_SIGNALS:
    void readRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void swipeKey(char32_t key);
    void requestRead();

    QLineEdit* box_;
    bool keyboard_;
    bool changed_ = false;
    SwipeBuffer buffer_;
};

// "请使用读卡器读取会员卡号！" with the information icon and the program's title.
void ShowUseCardReader();

} // namespace salon::billform
