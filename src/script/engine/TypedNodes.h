// Typed nodes: arithmetic, comparisons and stores whose operand types the compiler knows.
// They read and write raw payloads (invariant 2 of Interpreter.h) and never build a Value, and
// each is specialised at compile time by operator, by a constant right operand ("n - 1",
// "i < 10", "x * 0.5") and by slot kind (local or global), so no switch or branch on those
// remains on the hot path: the shapes of nearly every loop and recursion.
//
// Profile note (callgrind, 10^6 steps of "x := x + i * 0.5; i := i + 1"): the generic float
// node spent 84 instructions per evaluation of the right side, most of them saving registers
// for its rarely used fallback; the specialised nodes spend under 20.
#pragma once

#include "script/engine/Nodes.h"

namespace orv::script {

// Integer arithmetic (Add, Sub, Mul specialised; the other operators share IntBinary) and
// comparisons; both operands Integer or Int64.
ExprPtr makeIntBinary(BinOp op, ExprPtr a, ExprPtr b);
ExprPtr makeIntCompare(BinOp op, ExprPtr a, ExprPtr b);
// Float arithmetic (Add, Sub, Mul, Div); both operands numeric, at least one Float.
ExprPtr makeFloatBinary(BinOp op, ExprPtr a, ExprPtr b);

// "v := e" for an Integer/Int64 variable in slot `index` (global or local) and an integer e;
// `wrap32` stores Integer's 32 bits.
StmtPtr makeIntSlotStore(bool global, int index, bool wrap32, ExprPtr value);
// "v := v + e" / "v := v - e" for the same kind of variable; e is evaluated first.
StmtPtr makeIntSlotAdd(bool global, int index, bool wrap32, bool subtract, ExprPtr delta);
// "v := e" for a Float variable and a numeric e.
StmtPtr makeFloatSlotStore(bool global, int index, ExprPtr value);
// "v := v + e" / "v := v - e" for a Float variable and a numeric e; v is read first, as in
// the expression it replaces.
StmtPtr makeFloatSlotAdd(bool global, int index, bool subtract, ExprPtr delta);

} // namespace orv::script
