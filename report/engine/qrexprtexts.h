#pragma once
// Texts of expression faults that the engine's message table does not hold.

namespace qrexpr {
inline constexpr const char* MissingOperand = "Missing operand";
inline constexpr const char* EmptyExpression = "Empty expression";
inline constexpr const char* TooLong = "Expression too long";
inline constexpr const char* TooDeep = "Expression nested too deeply";
inline constexpr const char* TooCostly = "Variable %s takes too many steps to compute (variables naming each other too often)";
inline constexpr const char* IntegerOverflow = "Value out of integer range in %s";
inline constexpr const char* FieldUnavailable = "Field %s is not available";
inline constexpr const char* MixedKinds = "%s - values of different kinds";
inline constexpr const char* NoCalculation = "Function %s has no calculation";
}  // namespace qrexpr
