/*
 * Compiles infix text into a flat list of postfix operations and runs that list on a stack of
 * doubles. The parser has one method per precedence level, and each emits its operator after its
 * operands, so 2-3*4 becomes 2 3 4 * - and evaluates to -10. Names are resolved to kind and index
 * while compiling, which leaves evaluation free of text lookups. Values of variables come from a
 * callback at run time, so one compiled expression serves many sites.
 */
#include "msxexpr.h"
#include "msxtext.h"

#include "engine/numtext.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace zarvo::msx {
namespace {

// FunctionBase must stay last: codes from it upwards mean a function, coded as FunctionBase plus
// its place in functionNames. SQRT has place 6, giving 8 + 6 = 14.
enum OpCode : int { Number = 0, Load, Add, Subtract, Multiply, Divide, Power, Negate, FunctionBase };

// The order is tied to the case numbers in applyFunction; a name inserted in the middle would
// shift the ones after it.
constexpr std::array<std::string_view, 19> functionNames{"COS", "SIN", "TAN", "COT", "ABS", "SGN",
    "SQRT", "LOG", "EXP", "ASIN", "ACOS", "ATAN", "ACOT", "SINH", "COSH", "TANH", "COTH", "LOG10",
    "STEP"};

// Must follow the order of the Hydraulic enumerators, because the place found here becomes the
// variable's index. Names are in capitals since name() compares the upper-case form.
constexpr std::array<std::string_view, hydraulicVariableCount> hydraulicNames{
    "D", "Q", "U", "RE", "US", "FF", "AV", "KC", "LEN"};

template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& names, const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// Arguments are not checked against a function's domain: the logarithm of a negative number gives
// NaN, which the rate and residual code in msxchem.cpp detects.
double applyFunction(int function, double x)
{
    switch (function) {
    case 0: return std::cos(x);
    case 1: return std::sin(x);
    case 2: return std::tan(x);
    case 3: return 1.0 / std::tan(x);
    case 4: return std::fabs(x);
    case 5: return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    case 6: return std::sqrt(x);
    case 7: return std::log(x);
    case 8: return std::exp(x);
    case 9: return std::asin(x);
    case 10: return std::acos(x);
    case 11: return std::atan(x);
    // This form needs no division, so x = 0 gives pi/2 directly.
    case 12: return M_PI / 2 - std::atan(x);
    case 13: return std::sinh(x);
    case 14: return std::cosh(x);
    case 15: return std::tanh(x);
    case 16: return 1.0 / std::tanh(x);
    case 17: return std::log10(x);
    default: return x > 0 ? 1.0 : 0.0;
    }
}

// Recursive descent; emits postfix operations as it goes.
class Compiler {
public:
    // Both arguments are kept by reference and must live until run has returned.
    Compiler(const std::string& text, const NameResolver& resolve) : text_(text), resolve_(resolve) {}

    bool run(Expression& out)
    {
        skipSpace();
        // Text left over after a complete expression is an error, so "a b" fails although "a"
        // alone would parse.
        const bool ok = expression() && atEnd();
        if (ok) out.ops = std::move(ops_);
        return ok;
    }

private:
    bool atEnd()
    {
        skipSpace();
        return pos_ == text_.size();
    }

    void skipSpace()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    // Skips blanks first, so they may stand around operators and brackets. Only a matching
    // character is consumed.
    bool take(char c)
    {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void emit(int code, double value = 0, VariableRef ref = {}) { ops_.push_back({code, value, ref}); }

    bool expression()
    {
        if (!product()) return false;
        // Looping makes equal operators group from the left: 8-3-2 emits 8 3 - 2 - and gives 3,
        // not 7.
        for (;;) {
            if (take('+')) {
                if (!product()) return false;
                emit(Add);
            } else if (take('-')) {
                if (!product()) return false;
                emit(Subtract);
            } else {
                return true;
            }
        }
    }

    bool product()
    {
        if (!unary()) return false;
        for (;;) {
            if (take('*')) {
                if (!unary()) return false;
                emit(Multiply);
            } else if (take('/')) {
                if (!unary()) return false;
                emit(Divide);
            } else {
                return true;
            }
        }
    }

    // A sign binds less tightly than a power: -x^2 is -(x^2).
    bool unary()
    {
        if (take('-')) {
            if (!unary()) return false;
            emit(Negate);
            return true;
        }
        if (take('+')) return unary();
        return power();
    }

    bool power()
    {
        if (!primary()) return false;
        if (!take('^')) return true;
        // Reading the exponent with unary allows 2^-1 and groups from the right: 2^3^2 is 2^9 =
        // 512.
        if (!unary()) return false;
        emit(Power);
        return true;
    }

    bool primary()
    {
        skipSpace();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            return expression() && take(')');
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return name();
        return false;
    }

    bool number()
    {
        // scanfloat reports where the number ends, and pos_ moves there so that parsing goes on
        // behind it.
        const char* start = text_.c_str() + pos_;
        double value = 0;
        const char* end = zarvo::engine::scanfloat(start, text_.c_str() + text_.size(), &value);
        if (end == nullptr) return false;
        pos_ += static_cast<std::size_t>(end - start);
        emit(Number, value);
        return true;
    }

    bool name()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size()
            && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        const std::string word = text_.substr(start, pos_ - start);
        const std::string key = upper(word);
        // Functions are tried first, then hydraulic variables, then user names, so the built-in
        // names win. They match in any case, while user names go to the resolver as written.
        if (const int function = indexOf(functionNames, key); function >= 0) {
            if (!take('(') || !expression() || !take(')')) return false;
            emit(FunctionBase + function);
            return true;
        }
        VariableRef ref;
        if (const int hydraulic = indexOf(hydraulicNames, key); hydraulic >= 0) {
            ref = {VariableKind::Hydraulic, hydraulic};
        } else if (!resolve_(word, ref)) {
            return false;
        }
        emit(Load, 0, ref);
        return true;
    }

    const std::string& text_;
    const NameResolver& resolve_;
    std::size_t pos_ = 0;
    std::vector<ExprOp> ops_;
};

double binary(int code, double a, double b)
{
    switch (code) {
    case Add: return a + b;
    case Subtract: return a - b;
    case Multiply: return a * b;
    case Divide: return a / b;
    default: return std::pow(a, b);
    }
}

} // namespace

bool compileExpression(const std::string& text, const NameResolver& resolve, Expression& out)
{
    // Cleared first and filled only on success, so a failure cannot leave an older program behind.
    out.ops.clear();
    return Compiler(text, resolve).run(out);
}

double evaluateExpression(const Expression& expression, const VariableValue& value)
{
    // Small expressions are the rule; the stack grows only for long ones.
    std::vector<double> stack;
    stack.reserve(16);
    for (const ExprOp& op : expression.ops) {
        if (op.code == Number) {
            stack.push_back(op.value);
        } else if (op.code == Load) {
            stack.push_back(value(op.ref));
        } else if (op.code == Negate) {
            stack.back() = -stack.back();
        } else if (op.code >= FunctionBase) {
            stack.back() = applyFunction(op.code - FunctionBase, stack.back());
        } else {
            // The right operand was pushed last and is on top; swapping the two would break
            // subtraction, division and powers. Compiled programs have both operands on the stack
            // here.
            const double b = stack.back();
            stack.pop_back();
            stack.back() = binary(op.code, stack.back(), b);
        }
    }
    // An expression without operations counts as 0.
    return stack.empty() ? 0.0 : stack.back();
}

void forEachVariable(const Expression& expression, const std::function<void(const VariableRef&)>& visit)
{
    for (const ExprOp& op : expression.ops) {
        // A variable that occurs twice is visited twice.
        if (op.code == Load) visit(op.ref);
    }
}

} // namespace zarvo::msx
