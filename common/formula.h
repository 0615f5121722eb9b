#pragma once
// Evaluator of the discount, points and top-up bonus formulas kept in the settings and goods records.
// Values are texts throughout, each with a type word: "number", "string", "boolean" or "null" (or
// whatever word the host gives a variable). Numbers are computed exactly in decimal and written with
// at most 15 significant digits. The evaluator touches no database and shows no message.
//
// Precedence, loosest first: OR; AND; comparisons (= <> < > <= >=); &; + -; * /. Operators of one
// level apply from left to right. A "-" in front of an operand negates it.
#include <QString>
#include <QVariant>
#include <functional>

namespace salon {

class CompStr {
public:
    // Raised for each bracketed name "[name]": No comes in as the name, Ret empty. The host puts the
    // value into Ret and its type word ("number" or "string") into No; a host that does not know the
    // name leaves Ret empty (and No unchanged, which makes the name the type word).
    std::function<void(QString& No, QString& Ret)> GetGrid;

    // The last error met. The evaluator never clears it: clear it before a call and read it after.
    // A formula that failed (a division by zero among others) leaves its text here.
    QString ErrorStr;

    // Evaluates the expression at the front of Str1 and returns its value. Str1 keeps whatever
    // followed the expression. Errors never stop the reading; they go to ErrorStr.
    QString GetExp(QString& Str1);
    // The same on a copy of the formula.
    QString Evaluate(const QString& formula);

    // Kept for the hosts that call it; it has no effect.
    void SetList(const QVariant&) {}

    // Type word of the value most recently read or computed.
    const QString& valueType() const { return ValueType; }

private:
    QString TakeChar();
    void UngetToken(const QString& token);
    QChar peek() const;
    void skipBlanks();
    void setError(const QString& text) { ErrorStr = text; }

    QString expression(int minLevel);
    QString ReadOperand();
    QString ReadNumber(const QString& first);
    QString ReadQuoted();
    QString ReadOperator();
    QString ReadVariable();
    QString ReadFunction();
    QString callFunction(const QString& name);
    bool expectComma(const QString& message);
    QString ApplyOperator(const QString& left, const QString& op, const QString& right, const QString& leftType,
                          const QString& rightType);

    QString ValueType;
    QString text_;
    int pos_ = 0;
};

} // namespace salon
