#pragma once

// Expressions of reaction rates, formulas, equilibria and terms, compiled to
// a postfix program over numbered variables.

#include <functional>
#include <string>
#include <vector>

namespace zarvo::msx {

// What a name in an expression stands for.
enum class VariableKind { Species, Term, Parameter, Constant, Hydraulic };

struct VariableRef {
    VariableKind kind = VariableKind::Constant;
    int index = 0;
};

// Hydraulic variables, in this order: D, Q, U, Re, Us, Ff, Av, Kc, Len.
namespace Hydraulic {
enum : int { Diameter = 0, Flow, Velocity, Reynolds, ShearVelocity, FrictionFactor, AreaPerVolume, Roughness, Length };
}
inline constexpr int hydraulicVariableCount = 9;

struct ExprOp {
    int code = 0;
    double value = 0;
    VariableRef ref;
};

struct Expression {
    std::vector<ExprOp> ops;
    bool empty() const { return ops.empty(); }
};

// Looks a user name up exactly; false when the name is unknown.
using NameResolver = std::function<bool(const std::string& name, VariableRef& ref)>;
// Value of a variable during one evaluation.
using VariableValue = std::function<double(const VariableRef& ref)>;

// Compiles text; false with an empty expression on a syntax error or an
// unknown name.
bool compileExpression(const std::string& text, const NameResolver& resolve, Expression& out);
double evaluateExpression(const Expression& expression, const VariableValue& value);
// Calls visit for every variable the expression reads.
void forEachVariable(const Expression& expression, const std::function<void(const VariableRef&)>& visit);

} // namespace zarvo::msx
